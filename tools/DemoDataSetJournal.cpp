// The journal of the demo data set: what the user changed, kept in the
// state file and replayed onto the data set at the next start. It keeps the
// requests the service accepted (a refused one changed nothing), the
// sessions handed out, the pushed welcome, the record of each finished call,
// and a new password as a salted hash only.
#include "DemoDataSet.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QUrl>
#include <array>

namespace {

QString text(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

// The paths whose requests are not kept: the logins carry the password and
// change nothing a later start needs (the session they open is kept apart).
bool keptInJournal(const RecordedRequest& request)
{
    if (request.method == "GET" || request.method == "HEAD")
        return false;
    for (const char* path : {AccountPlatformModel::kLoginWithDevicePath, AccountPlatformModel::kLoginPath,
                             AccountPlatformModel::kDemoLoginPath})
        if (request.path == QLatin1String(path))
            return false;
    return true;
}

// The commands of a running call. A call lives only as long as the service
// runs; what is kept of it is its record, journalled when it ends with its
// own times. Replayed, these commands would ring the people again and
// remake the record as if the call had happened at the start.
bool isCallCommand(const ImModel& im, const QString& path)
{
    for (const char* command : {"talk/talk", "talk/reDial", "talk/addTalkUsers", "talk/deleteTalkUsers", "talk/closeTalk"})
        if (path == im.path(command))
            return true;
    return false;
}

// A 2xx reply whose "error_code", when it has one, is 0.
bool accepted(const FakeReply& reply)
{
    if (reply.status < 200 || reply.status > 299)
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(reply.body);
    const QJsonValue code = document.object().value(QStringLiteral("error_code"));
    return !document.isObject() || code.isUndefined() || code.toVariant().toInt() == 0;
}

RecordedRequest requestFromLine(const QJsonObject& line)
{
    RecordedRequest request;
    request.method = line.value(QStringLiteral("method")).toString().toLatin1();
    request.target = line.value(QStringLiteral("target")).toString().toUtf8();
    for (const QJsonValue& header : line.value(QStringLiteral("headers")).toArray())
        request.headers.append({header.toArray().at(0).toString().toUtf8(), header.toArray().at(1).toString().toUtf8()});
    request.body = QByteArray::fromBase64(line.value(QStringLiteral("body")).toString().toLatin1());
    const qsizetype mark = request.target.indexOf('?');
    request.path = QUrl::fromPercentEncoding(mark < 0 ? request.target : request.target.left(mark));
    if (mark >= 0)
        request.query = QUrlQuery(QString::fromUtf8(request.target.mid(mark + 1)));
    return request;
}

constexpr int kHashRounds = 100000;

QByteArray passwordHash(const QString& password, const QByteArray& salt)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, kHashRounds, 32);
}

// The form without its "password" value (the field stays, empty, so the
// request still reads as the same kind of request when it is replayed).
QByteArray formWithoutPassword(const RecordedRequest& request)
{
    QUrlQuery form;
    for (const auto& [name, value] : request.formFields())
        form.addQueryItem(name, name == QLatin1String("password") ? QString() : value);
    return form.query(QUrl::FullyEncoded).toUtf8();
}

} // namespace

QString DemoDataSet::replay(const QString& path, FakeBackend& backend)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    QList<QJsonObject> lines;
    int number = 0;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        ++number;
        if (raw.trimmed().isEmpty())
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(raw);
        const QString kind = document.object().value(QStringLiteral("kind")).toString();
        if (!document.isObject() || (kind != QLatin1String("token") && kind != QLatin1String("request")
                                     && kind != QLatin1String("welcome") && kind != QLatin1String("password")
                                     && kind != QLatin1String("call")))
            return QStringLiteral("第 %1 行不是可识别的记录").arg(number);
        lines.append(document.object());
    }
    for (const QJsonObject& line : std::as_const(lines)) {
        const QString kind = line.value(QStringLiteral("kind")).toString();
        if (kind == QLatin1String("token")) {
            platform_.adoptToken(text(line, "token"), text(line, "phone"));
            lastToken_ = text(line, "token");
        } else if (kind == QLatin1String("welcome")) {
            welcome(backend, line.value(QStringLiteral("time")).toInteger(), false);
        } else if (kind == QLatin1String("password")) {
            const QString phone = text(line, "phone");
            if (!platform_.hasUser(phone))
                continue;
            const QByteArray salt = QByteArray::fromBase64(text(line, "salt").toLatin1());
            const QByteArray hash = QByteArray::fromBase64(text(line, "hash").toLatin1());
            AccountPlatformModel::User& user = platform_.user(phone);
            user.password.clear();
            user.passwordMatches = [salt, hash](const QString& given) { return passwordHash(given, salt) == hash; };
        } else if (kind == QLatin1String("call")) {
            keepCallRecord(backend, line.value(QStringLiteral("record")).toObject());
        } else {
            const RecordedRequest request = requestFromLine(line);
            if (isCallCommand(im_, request.path))
                continue;
            // A message keeps the time it was sent at.
            im_.setSendTime(line.value(QStringLiteral("time")).toInteger());
            backend.answer(request);
            im_.setSendTime(0);
        }
    }
    backend.clearLog();
    return {};
}

QString DemoDataSet::openJournal(const QString& path, FakeBackend& backend)
{
    // It holds the sessions handed out: readable by the user only, from the
    // moment it exists.
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    journal_.setFileName(path);
    if (!journal_.open(QIODevice::WriteOnly | QIODevice::Append, ownerOnly))
        return QStringLiteral("无法写入状态文件 %1: %2").arg(path, journal_.errorString());
    journal_.setPermissions(ownerOnly);
    QObject::connect(&backend, &FakeBackend::requestAnswered, &backend,
                     [this](const RecordedRequest& request, const FakeReply& reply) {
                         if (!accepted(reply))
                             return;
                         noteRequest(request);
                         noteToken();
                     });
    return {};
}

void DemoDataSet::journal(const QJsonObject& line)
{
    if (!journal_.isOpen())
        return;
    journal_.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    journal_.flush();
}

void DemoDataSet::noteToken()
{
    const QString token = platform_.tokenOf(accountPhone());
    if (token.isEmpty() || token == lastToken_ || !platform_.isTokenActive(token) || platform_.isTokenPending(token))
        return;
    lastToken_ = token;
    journal({{"kind", "token"}, {"token", token}, {"phone", accountPhone()}});
}

void DemoDataSet::noteRequest(const RecordedRequest& request)
{
    if (!keptInJournal(request) || isCallCommand(im_, request.path))
        return;
    const std::optional<QString> password = request.field(QStringLiteral("password"));
    QByteArray body = request.body;
    if (password) {
        // Only a url-encoded form can be kept without it; another body
        // carrying a password is not kept, its new password is.
        if (request.mediaType() != "application/x-www-form-urlencoded")
            body.clear();
        else
            body = formWithoutPassword(request);
    }
    if (!password || !body.isEmpty()) {
        QJsonArray headers;
        for (const auto& [name, value] : request.headers)
            headers.append(QJsonArray{QString::fromUtf8(name), QString::fromUtf8(value)});
        journal({{"kind", "request"}, {"time", QDateTime::currentSecsSinceEpoch()},
                 {"method", QString::fromLatin1(request.method)}, {"target", QString::fromUtf8(request.target)},
                 {"headers", headers}, {"body", QString::fromLatin1(body.toBase64())}});
    }
    if (password) {
        std::array<quint32, 4> words;
        QRandomGenerator::system()->generate(words.begin(), words.end());
        const QByteArray salt(reinterpret_cast<const char*>(words.data()), qsizetype(sizeof(words)));
        journal({{"kind", "password"}, {"phone", request.field(QStringLiteral("phone")).value_or(QString())},
                 {"salt", QString::fromLatin1(salt.toBase64())},
                 {"hash", QString::fromLatin1(passwordHash(*password, salt).toBase64())}});
    }
}
