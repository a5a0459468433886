// crm-demo-service: every service the client talks to (account platform,
// CRM, its analyses, messenger and its socket) with a demo company's data,
// on 127.0.0.1, so that the client can be tried without a deployment.
//
//   crm-demo-service [--data DIR] [--dataset DIR] [--reset] [--push-delay MS] [--sms-interval S] [--clock FILE]
//   crm-demo-service --check-routes [--dataset DIR]
//
// --sms-interval sets the least time between two SMS codes to one number
// (60 seconds by default; 0 for none, as a test that asks for codes in a
// row needs); the other limits on codes stay.
//
// --clock FILE takes the service's time from FILE (an ISO 8601 date and
// time, local unless it names its offset) each time the service takes the
// time, so that a test sets and moves it by writing the file; a file that
// cannot be read then keeps the time last read.
//
// --check-routes installs the models, prints every route that two of them
// would serve (one "METHOD path" a line on stdout) and exits: 0 when there
// is none, 3 otherwise.
// It prints the client's settings as `export NAME=value` lines on stdout (as
// crm-fake-backend does), then the demo account on stderr, and serves until
// it is stopped. It sends no SMS: each code it would send is printed on
// stderr instead.
//
// The data set is the JSON files of --dataset (resources/demo of the source
// tree by default), read at every start; a file that is missing or broken is
// reported with its path and the service does not start. What the user
// changes is kept in DIR/state.jsonl (DIR: --data, by default
// "crm-demo-service" under the user's data folder, made for the user alone):
// one JSON object a line, the writes the service accepted with their times,
// what the account platform changed (registered accounts, bound numbers, a
// new password's salted hash, never the password), the sessions handed out,
// the pushed messages, the finished calls, the listings that read notices,
// and first the data set's version and when it was first laid down,
// replayed onto the data set at the next start. A state file that cannot be
// read, or of another version of the data set, is renamed aside and the
// data set loaded alone, with a line saying so; one damaged from a line on
// (cut short by a crash or a full disk, a tail of NULs, a line that is not
// one of the journal's) keeps the lines before it: the rest is moved to a
// file beside it, with a line saying so, and the journal goes on after the
// good part. --reset sets the state aside and starts again from the data set.
#include "DemoBreaks.h"
#include "DemoDataSet.h"

#include "ServiceHost.h"
#include "foundation/DebugLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <sys/stat.h>

namespace {

// The host name of the maker's site on the demo (see main).
constexpr char kDemoSiteHost[] = "www.corvane.localhost";

// A request body above this is refused with 413.
constexpr qsizetype kDemoMaxBodyBytes = 16 * 1024 * 1024;
// The HTTP connections open at once: a client and its web pages open a few
// each, and a connection that waits on its answer is never closed for another.
constexpr int kDemoMaxConnections = 64;
// A connection with no answer due that sends nothing for this long is closed.
constexpr int kDemoIdleTimeoutMs = 60 * 1000;
// A request must arrive whole this long after it began, so that a client
// sending a byte now and then holds no connection.
constexpr int kDemoRequestDeadlineMs = 30 * 1000;
// What all connections together may hold of requests not yet answered: a
// few of the largest bodies, not one each.
constexpr qsizetype kDemoMaxHeldRequestBytes = 4 * kDemoMaxBodyBytes;

void say(const QString& line)
{
    std::fprintf(stderr, "crm-demo-service: %s\n", qPrintable(line));
    std::fflush(stderr);
}

int failStart(const QString& message)
{
    say(message);
    return 2;
}

QString defaultDataFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("crm-demo-service"));
}

const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The data folder holds the sessions handed out and what the user typed:
// made for the user alone (0700) as it is created. A folder that exists
// already is left as its owner set it.
bool makeOwnerOnlyFolder(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return true;
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    return ::mkdir(QFile::encodeName(info.absoluteFilePath()).constData(), S_IRWXU) == 0 || QFileInfo(path).isDir();
}

// A name beside `path` for what is set aside from it, with why and the time
// in it, that no file has yet.
QString asideName(const QString& path, const char* why)
{
    const QString base = QStringLiteral("%1.%2-%3").arg(path, QLatin1String(why),
                                                        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")));
    QString name = base;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = QStringLiteral("%1-%2").arg(base).arg(n);
    return name;
}

// The time written in `path` (ISO 8601; local unless it names an offset), or none.
QDateTime readClock(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QDateTime::fromString(QString::fromUtf8(file.read(64)).trimmed(), Qt::ISODate);
}

// Renames `path` aside (kept beside it); the new name.
QString setAside(const QString& path, const char* why)
{
    const QString aside = asideName(path, why);
    QFile::rename(path, aside);
    return aside;
}

// Moves the bytes of `path` from `from` on into a file beside it (the user's
// alone, as the state file is) and cuts `path` there; the new file's name, ""
// when it could not be done (the state file is left as it was then).
QString setTailAside(const QString& path, qint64 from)
{
    const QString aside = asideName(path, "damaged");
    QFile state(path);
    QFile tail(aside);
    if (!state.open(QIODevice::ReadWrite) || !state.seek(from)
        || !tail.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly))
        return {};
    bool copied = true;
    while (copied && !state.atEnd()) {
        const QByteArray piece = state.read(1 << 20);
        copied = !piece.isEmpty() && tail.write(piece) == piece.size();
    }
    if (!copied || !tail.flush() || !state.resize(from)) {
        tail.remove();
        return {};
    }
    return aside;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("crm-demo-service"));
    const QStringList args = app.arguments().mid(1);
    QString dataFolder = defaultDataFolder();
    QString dataSet = QStringLiteral(CRM_DEMO_DATASET_DIR);
    bool reset = false;
    bool checkRoutes = false;
    int pushDelayMs = -1;
    int smsIntervalSeconds = -1;
    QString clockFile;
    const QString usage = QStringLiteral("用法: crm-demo-service [--data 目录] [--dataset 目录] [--reset] [--push-delay 毫秒] "
                                         "[--sms-interval 秒] [--clock 文件] [--check-routes]");
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--data") && hasValue)
            dataFolder = args.at(++i);
        else if (arg == QLatin1String("--dataset") && hasValue)
            dataSet = args.at(++i);
        else if (arg == QLatin1String("--push-delay") && hasValue)
            pushDelayMs = qMax(0, args.at(++i).toInt());
        else if (arg == QLatin1String("--sms-interval") && hasValue)
            smsIntervalSeconds = qMax(0, args.at(++i).toInt());
        else if (arg == QLatin1String("--clock") && hasValue)
            clockFile = args.at(++i);
        else if (arg == QLatin1String("--reset"))
            reset = true;
        else if (arg == QLatin1String("--check-routes"))
            checkRoutes = true;
#ifdef CRM_DEMO_BREAKS
        // The walk's copy with rules broken on purpose: which one.
        else if (arg == QLatin1String("--break") && hasValue && selectDemoBreak(args.at(++i)))
            continue;
#endif
        else
            return failStart(usage);
    }

    // The clock is set before the data set is laid down: its times count from it.
    if (!clockFile.isEmpty()) {
        if (!readClock(clockFile).isValid())
            return failStart(QStringLiteral("无法从 %1 读取时间").arg(clockFile));
        ServiceHost::setClock([clockFile, last = QDateTime()]() mutable {
            if (const QDateTime read = readClock(clockFile); read.isValid())
                last = read;
            return last;
        });
    }

    DemoDataSet demo;
    if (const QString error = demo.load(dataSet); !error.isEmpty())
        return failStart(error);
    if (pushDelayMs >= 0)
        demo.setWelcomeDelay(pushDelayMs);
    if (smsIntervalSeconds >= 0)
        demo.setSmsInterval(smsIntervalSeconds);

    ServiceHost backend;
    if (!backend.isListening())
        return failStart(QStringLiteral("无法在 127.0.0.1 上监听"));
    backend.setMaxBodyBytes(kDemoMaxBodyBytes);
    backend.setMaxConnections(kDemoMaxConnections);
    backend.setIdleTimeout(kDemoIdleTimeoutMs);
    backend.setRequestDeadline(kDemoRequestDeadlineMs);
    backend.setMaxHeldRequestBytes(kDemoMaxHeldRequestBytes);
    // It serves for days: nothing of the traffic is held in memory (the
    // request log below and the journal keep what is kept).
    backend.setRequestLog(ServiceHost::RequestLog::Off);
    if (checkRoutes) {
        demo.install(backend);
        for (const QString& route : demo.routesServedTwice())
            std::printf("%s\n", qPrintable(route));
        std::fflush(stdout);
        return demo.routesServedTwice().isEmpty() ? 0 : 3;
    }

    if (!makeOwnerOnlyFolder(dataFolder))
        return failStart(QStringLiteral("无法创建数据目录 %1").arg(dataFolder));
    const QString statePath = QDir(dataFolder).filePath(QStringLiteral("state.jsonl"));
    if (reset && QFile::exists(statePath))
        say(QStringLiteral("--reset: 原状态文件已移到 %1，从演示数据重新开始").arg(setAside(statePath, "reset")));
    // The whole file is checked before anything of it is applied, so one
    // that cannot be used leaves the models as the data set made them; it is
    // read before the models are filled, which date the conversations from
    // when the data set was first laid down.
    const DemoDataSet::StateCheck state = demo.readState(statePath);
    if (state.otherVersion) {
        say(QStringLiteral("状态文件 %1 属于另一版本的演示数据（%2），已移到 %3；从演示数据重新开始")
                .arg(statePath, state.unusable, setAside(statePath, "version")));
    } else if (!state.unusable.isEmpty()) {
        say(QStringLiteral("状态文件 %1 无法读取（%2），已移到 %3；从演示数据重新开始")
                .arg(statePath, state.unusable, setAside(statePath, "broken")));
    } else if (state.wholeBytes >= 0) {
        // What came before the damage is the user's and is kept; the
        // journal goes on after it.
        const QString aside = setTailAside(statePath, state.wholeBytes);
        if (aside.isEmpty())
            return failStart(QStringLiteral("状态文件 %1 自第 %2 行起已损坏，无法将损坏部分移开").arg(statePath).arg(state.damagedLine));
        say(QStringLiteral("状态文件 %1 自第 %2 行起已损坏（%3）：此前的记录照常恢复，该行及其后的内容已移到 %4")
                .arg(statePath)
                .arg(state.damagedLine)
                .arg(state.damage, aside));
    }
    demo.install(backend);
    if (!demo.routesServedTwice().isEmpty())
        say(QStringLiteral("注意: %1 条路径由两个模型应答: %2")
                .arg(demo.routesServedTwice().size())
                .arg(demo.routesServedTwice().join(QStringLiteral(", "))));
    if (const QString error = demo.replay(statePath, backend); !error.isEmpty())
        return failStart(QStringLiteral("状态文件 %1 无法读取: %2").arg(statePath, error));
    if (const QString error = demo.openJournal(statePath, backend); !error.isEmpty())
        return failStart(error);

    // One line per request, without secrets: the address with its secret
    // query items masked and the body's size (a body may carry any field).
    QFile log(QDir(dataFolder).filePath(QStringLiteral("requests.log")));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append, kOwnerOnly) || !log.setPermissions(kOwnerOnly))
        return failStart(QStringLiteral("无法写入 %1").arg(log.fileName()));
    QObject::connect(&backend, &ServiceHost::requestReceived, &app, [&log](const RecordedRequest& request) {
        QUrl address(QStringLiteral("http://127.0.0.1"));
        address.setPath(request.path);
        address.setQuery(request.query);
        const QString line = QStringLiteral("%1 %2 %3 (%4 bytes)\n")
                                 .arg(ServiceHost::now().toString(Qt::ISODate),
                                      QString::fromLatin1(request.method), DebugLog::redactedAddress(address))
                                 .arg(request.body.size());
        log.write(line.toUtf8());
        log.flush();
    });

    // The demo sends no SMS: the codes are shown here, so that registration,
    // a password reset or a number binding can be tried.
    qsizetype smsShown = demo.sentSms().size();
    QObject::connect(&backend, &ServiceHost::requestAnswered, &app, [&demo, &smsShown] {
        const QList<AccountPlatformModel::Sms> sent = demo.sentSms();
        for (; smsShown < sent.size(); ++smsShown)
            say(QStringLiteral("短信验证码 %1 已发往 %2").arg(sent.at(smsShown).code, sent.at(smsShown).phone));
    });

    for (auto [name, value] : backend.settingsPointingAtSelf()) {
        if (name == QLatin1String("CRM_ROOT_WEBSITE")) {
            // The maker's site under a name of its own, as "联系我们" shows
            // it: a name under "localhost", which the web view takes to this
            // machine, answered by this service.
            QUrl site(value);
            site.setHost(QString::fromLatin1(kDemoSiteHost));
            value = site.toString();
        }
        std::printf("export %s=%s\n", qPrintable(name), qPrintable(value));
    }
    std::fflush(stdout);
    say(QStringLiteral("演示服务已启动: %1（消息推送 %2），数据保存在 %3")
            .arg(backend.httpRoot(), backend.socketUrl(), dataFolder));
    say(QStringLiteral("演示账号: 手机号 %1  密码 %2").arg(demo.accountPhone(), demo.accountPassword()));
    // The second account is offered for trying the binding while she has not bound a number.
    if (const QString second = demo.unboundPhone(); !second.isEmpty() && demo.boundMobile(second).isEmpty())
        say(QStringLiteral("演示账号（未绑定手机号，可试绑定手机）: 登录名 %1  密码 %2").arg(second, demo.unboundPassword()));
    else if (!second.isEmpty())
        say(QStringLiteral("演示账号（已绑定手机号 %3）: 登录名 %1  密码 %2")
                .arg(second, demo.unboundPassword(), demo.boundMobile(second)));
    return app.exec();
}
