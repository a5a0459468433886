#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

// Runs the scope in another time zone: sets TZ, re-reads it, and restores
// both when it ends, so tests of several zones share one executable.
class ZoneForTest final {
public:
    explicit ZoneForTest(const char* zone) : had_(qEnvironmentVariableIsSet("TZ")), old_(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneForTest()
    {
        if (had_)
            qputenv("TZ", old_);
        else
            qunsetenv("TZ");
        tzset();
    }
    ZoneForTest(const ZoneForTest&) = delete;
    ZoneForTest& operator=(const ZoneForTest&) = delete;

private:
    bool had_;
    QByteArray old_;
};
