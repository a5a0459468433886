#pragma once

// A service program of tools/ (crm-demo-service, crm-fake-backend) run as a
// person runs it, and raw HTTP/1.1 exchanges with it over 127.0.0.1.
#include "CrmTest.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrl>
#include <csignal>
#include <functional>
#include <sys/resource.h>

// Sets the time a service started with `--clock FILE` takes from FILE (it
// reads it again at each request, so a test moves the clock by calling this
// again); false when the file cannot be written.
inline bool setServiceClock(const QString& file, const QDateTime& time)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return out.write(time.toString(Qt::ISODate).toUtf8()) > 0 && out.flush();
}

// The moments of today at which a test that compares the data set's times
// with now lays the company down and pins the service's clock: just after
// midnight, early in the morning and late in the evening. The data set's
// entries of today keep their hours where the moment has passed them, so
// each moment shows a different split of the day.
inline QList<QDateTime> laidDownMomentsOfToday()
{
    const QDate today = QDate::currentDate();
    return {QDateTime(today, QTime(0, 5)), QDateTime(today, QTime(7, 0)), QDateTime(today, QTime(23, 30))};
}

struct RawAnswer {
    int status = 0;
    QByteArray head;
    QByteArray body;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    int code() const { return json().value(QStringLiteral("error_code")).toVariant().toInt(); }
    QString description() const { return json().value(QStringLiteral("error_description")).toString(); }
};

class ServiceProcess {
public:
    ~ServiceProcess() { stop(); }

    // Starts `program` and waits for the settings it prints; false when it
    // ended or printed none (its stderr is in errors() then).
    bool start(const QString& program, const QStringList& arguments)
    {
        printed_.clear();
        errors_.clear();
        settings_.clear();
        process_.start(program, arguments);
        if (!process_.waitForStarted(10000))
            return false;
        CrmTest::pumpUntil([this] {
            printed_ += process_.readAllStandardOutput();
            errors_ += process_.readAllStandardError();
            return process_.state() != QProcess::Running
                   || (printed_.contains("CRM_REACHABLE=") && printed_.endsWith('\n'));
        }, 30000);
        static const QRegularExpression exportLine(QStringLiteral("^export ([A-Z0-9_]+)=(.*)$"));
        for (const QString& line : QString::fromUtf8(printed_).split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch match = exportLine.match(line);
            if (match.hasMatch())
                settings_.append({match.captured(1), match.captured(2)});
        }
        return process_.state() == QProcess::Running && !settings_.isEmpty();
    }
    // The programs started from now on may write no file past `bytes` (0:
    // as large as the system allows): a write beyond fails as on a full
    // disk (SIGXFSZ is ignored, so it does not end the program).
    void setFileSizeLimit(qint64 bytes)
    {
        if (bytes <= 0) {
            process_.setChildProcessModifier({});
            return;
        }
        process_.setChildProcessModifier([bytes] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            if (::getrlimit(RLIMIT_FSIZE, &limit) == 0) {
                limit.rlim_cur = rlim_t(bytes);
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
        });
    }
    // Stops it by its process id and waits for the end.
    void stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
        errors_ += process_.readAllStandardError();
    }
    // Waits for it to end on its own; its exit code (-1 when it did not).
    int waitForExit(int ms = 10000)
    {
        if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(ms))
            return -1;
        errors_ += process_.readAllStandardError();
        return process_.exitCode();
    }
    bool isRunning() const { return process_.state() == QProcess::Running; }
    qint64 processId() const { return process_.processId(); }
    QString errors()
    {
        errors_ += process_.readAllStandardError();
        return QString::fromUtf8(errors_);
    }
    QList<QPair<QString, QString>> settings() const { return settings_; }
    QString setting(const QString& name) const
    {
        for (const auto& [key, value] : settings_)
            if (key == name)
                return value;
        return {};
    }
    quint16 httpPort() const { return quint16(QUrl(setting(QStringLiteral("CRM_ROOT_CRM"))).port()); }
    QString socketUrl() const
    {
        return QStringLiteral("ws://127.0.0.1:%1").arg(setting(QStringLiteral("CRM_IM_SOCKET_PORT")));
    }

    // One request on its own connection: the head lines are completed with
    // Host, Content-Length (unless given) and Connection: close.
    RawAnswer send(const QByteArray& method, const QByteArray& target, const QByteArray& body = {},
                   const QByteArray& contentType = "application/x-www-form-urlencoded",
                   const QByteArray& extraHead = {}) const
    {
        QByteArray head = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
        if (!contentType.isEmpty())
            head += "Content-Type: " + contentType + "\r\n";
        head += extraHead.isEmpty() ? "Content-Length: " + QByteArray::number(body.size()) + "\r\n" : extraHead;
        return exchange(head + "\r\n" + body);
    }
    RawAnswer exchange(const QByteArray& bytes) const
    {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), httpPort());
        RawAnswer answer;
        if (!socket.waitForConnected(5000))
            return answer;
        socket.write(bytes);
        QByteArray received;
        CrmTest::pumpUntil([&] {
            received += socket.readAll();
            return socket.state() != QAbstractSocket::ConnectedState;
        }, 20000);
        received += socket.readAll();
        const qsizetype end = received.indexOf("\r\n\r\n");
        answer.head = received.left(end);
        answer.body = end < 0 ? QByteArray() : received.mid(end + 4);
        answer.status = received.mid(9, 3).toInt();
        return answer;
    }

private:
    QProcess process_;
    QByteArray printed_;
    QByteArray errors_;
    QList<QPair<QString, QString>> settings_;
};
