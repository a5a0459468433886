#pragma once

#include <QString>

// The speech SDK's shared utility object, made once at launch with the
// parameter text "appid=<speech application id>". The desktop recognises no
// speech through it; it keeps what it was given so tests can read it.
// Main thread.
class SpeechUtility final {
public:
    // Makes the shared object (again, when one exists: the new parameters
    // replace the old) and returns it.
    static SpeechUtility* createUtility(const QString& params);
    // The shared object; nullptr before createUtility().
    static SpeechUtility* getUtility();

    QString parameters() const;
    // The value of "appid" in the parameters ("key=value" pairs separated by ",").
    QString appId() const;

    // --- Tests: no shared object any more.
    static void resetForTesting();

private:
    explicit SpeechUtility(QString params);

    QString params_;
};
