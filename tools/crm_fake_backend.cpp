// crm-fake-backend: serves a scenario file on 127.0.0.1 so that a person can
// run crm-client against it by hand.
//
//   crm-fake-backend SCENARIO.json [--log FILE]
//
// It prints the client's settings as `export NAME=value` lines on stdout
// (every service root and the IM socket pointed at itself), then serves until
// it is stopped, writing each request as one JSON line to FILE (default
// crm-fake-backend.jsonl in the current folder).
//
// The scenario is a JSON object:
//   "routes":   { "/path": REPLY or [REPLY, ...] }   (a list answers successive
//               requests, its last reply repeating; any method matches)
//   "fallback": REPLY for every other path (default: status 404)
//   "socket":   frames pushed over the IM socket:
//               "onConnect": [FRAME, ...]   to each client as it connects
//               "after": [{"delay": ms, "frame": FRAME}, ...]
//                           to every client, that long after the first connects
//               "answers": [{"containing": "text", "frames": [FRAME, ...]}, ...]
//                           to a client that sends a frame holding the text
//               a FRAME is a JSON object (sent as compact JSON) or a text (sent as is)
// where a REPLY is an object with one of
//   "crm": DATA          the CRM envelope, "data" as Base64 of compressed JSON
//                        ("crm": null leaves "data" out)
//   "account": {...}     an account-platform reply: these members beside the code
//   "json": VALUE        any JSON value
//   "body": "text"       a raw body ("contentType" names its type, default text/plain)
// and optionally "error_code" and "error_description" (crm and account
// replies; 0 and "" by default), "status" (200) and "delay" (milliseconds).
#include "FakeBackend.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "crm-fake-backend: %s\n", qPrintable(message));
    return 2;
}

std::optional<FakeReply> replyFrom(const QJsonValue& value, QString* error)
{
    if (!value.isObject()) {
        *error = QStringLiteral("a reply must be a JSON object");
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    const QJsonValue code = object.value(QStringLiteral("error_code"));
    const QJsonValue description = object.value(QStringLiteral("error_description"));
    const QJsonValue codeOrZero = code.isUndefined() ? QJsonValue(0) : code;
    const QJsonValue descriptionOrEmpty = description.isUndefined() ? QJsonValue(QString()) : description;
    FakeReply reply;
    if (object.contains(QStringLiteral("crm"))) {
        const QJsonValue data = object.value(QStringLiteral("crm"));
        reply = FakeBackend::crmEnvelope(codeOrZero, descriptionOrEmpty, data.isNull() ? QJsonValue::Undefined : data);
    } else if (object.contains(QStringLiteral("account"))) {
        reply = FakeBackend::accountReply(codeOrZero, descriptionOrEmpty, object.value(QStringLiteral("account")).toObject());
    } else if (object.contains(QStringLiteral("json"))) {
        reply = FakeBackend::jsonReply(object.value(QStringLiteral("json")));
    } else if (object.contains(QStringLiteral("body"))) {
        const QByteArray type = object.value(QStringLiteral("contentType")).toString(QStringLiteral("text/plain")).toUtf8();
        reply = FakeBackend::textReply(object.value(QStringLiteral("body")).toString().toUtf8(), type);
    } else {
        *error = QStringLiteral("a reply needs one of \"crm\", \"account\", \"json\" or \"body\"");
        return std::nullopt;
    }
    if (object.contains(QStringLiteral("status")))
        reply = reply.withStatus(object.value(QStringLiteral("status")).toInt(200));
    if (object.contains(QStringLiteral("delay")))
        reply = reply.withDelay(qMax(0, object.value(QStringLiteral("delay")).toInt()));
    return reply;
}

// Routes the scenario on `backend`; "" when it is sound, else what is wrong.
QString install(const QJsonObject& scenario, FakeBackend& backend)
{
    QString error;
    const QJsonObject routes = scenario.value(QStringLiteral("routes")).toObject();
    for (auto it = routes.begin(); it != routes.end(); ++it) {
        QList<FakeReply> replies;
        const QJsonArray list = it.value().isArray() ? it.value().toArray() : QJsonArray{it.value()};
        for (const QJsonValue& value : list) {
            const std::optional<FakeReply> reply = replyFrom(value, &error);
            if (!reply)
                return QStringLiteral("%1: %2").arg(it.key(), error);
            replies.append(*reply);
        }
        backend.onSequence(QByteArray(), it.key(), replies);
    }
    if (scenario.contains(QStringLiteral("fallback"))) {
        const std::optional<FakeReply> reply = replyFrom(scenario.value(QStringLiteral("fallback")), &error);
        if (!reply)
            return QStringLiteral("fallback: %1").arg(error);
        backend.setFallback(*reply);
    }
    return {};
}

QString frameText(const QJsonValue& frame)
{
    return frame.isString() ? frame.toString()
                            : QString::fromUtf8(QJsonDocument(frame.toObject()).toJson(QJsonDocument::Compact));
}

// Serves the scenario's "socket" section on `backend`; "" when it is sound.
QString installSocket(const QJsonObject& socket, FakeBackend& backend)
{
    const auto frames = [](const QJsonValue& value, QStringList* out) {
        for (const QJsonValue& frame : value.toArray()) {
            if (!frame.isObject() && !frame.isString())
                return false;
            out->append(frameText(frame));
        }
        return true;
    };
    QStringList onConnect;
    if (!frames(socket.value(QStringLiteral("onConnect")), &onConnect))
        return QStringLiteral("socket.onConnect: a frame must be a JSON object or a text");
    QList<QPair<int, QString>> later;
    for (const QJsonValue& value : socket.value(QStringLiteral("after")).toArray()) {
        const QJsonValue frame = value.toObject().value(QStringLiteral("frame"));
        if (!frame.isObject() && !frame.isString())
            return QStringLiteral("socket.after: each entry needs a \"frame\"");
        later.append({qMax(0, value.toObject().value(QStringLiteral("delay")).toInt()), frameText(frame)});
    }
    QList<QPair<QString, QStringList>> answers;
    for (const QJsonValue& value : socket.value(QStringLiteral("answers")).toArray()) {
        QStringList list;
        if (!frames(value.toObject().value(QStringLiteral("frames")), &list))
            return QStringLiteral("socket.answers: a frame must be a JSON object or a text");
        answers.append({value.toObject().value(QStringLiteral("containing")).toString(), list});
    }
    auto firstConnection = std::make_shared<bool>(true);
    QObject::connect(&backend, &FakeBackend::socketClientConnected, &backend, [&backend, onConnect, later, firstConnection] {
        for (const QString& frame : onConnect)
            backend.pushFrame(frame, FakeBackend::SocketTarget::Last);
        if (!*firstConnection)
            return;
        *firstConnection = false;
        for (const auto& [delay, frame] : later)
            QTimer::singleShot(delay, &backend, [&backend, frame] { backend.pushFrame(frame); });
    });
    QObject::connect(&backend, &FakeBackend::socketMessageReceived, &backend, [&backend, answers](const QString& message) {
        for (const auto& [containing, list] : answers)
            if (message.contains(containing))
                for (const QString& frame : list)
                    backend.pushFrame(frame, FakeBackend::SocketTarget::Sender);
    });
    return {};
}

QJsonObject logLine(const RecordedRequest& request)
{
    QJsonObject line{{"method", QString::fromLatin1(request.method)}, {"path", request.path}};
    QJsonObject query;
    for (const auto& [key, value] : request.query.queryItems(QUrl::FullyDecoded))
        query.insert(key, value);
    line.insert("query", query);
    const QByteArray type = request.mediaType();
    if (const QByteArray inflated = request.gunzippedBody(); !inflated.isNull()) {
        // A compressed body (the version query): what it carries.
        line.insert("inflated", QString::fromUtf8(inflated));
    } else if (type == "application/x-www-form-urlencoded") {
        QJsonObject form;
        for (const auto& [key, value] : request.formFields())
            form.insert(key, value);
        line.insert("form", form);
    } else if (type == "multipart/form-data") {
        QJsonArray parts;
        for (const MultipartPart& part : request.multipartParts()) {
            QJsonObject entry{{"name", part.name}};
            if (part.hasFileName)
                entry.insert("fileName", part.fileName);
            entry.insert(part.hasFileName ? "bytes" : "text",
                         part.hasFileName ? QJsonValue(qint64(part.bytes.size())) : QJsonValue(part.text()));
            parts.append(entry);
        }
        line.insert("parts", parts);
    } else if (!request.body.isEmpty()) {
        line.insert("bodyBytes", qint64(request.body.size()));
    }
    return line;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString scenarioPath;
    QString logPath = QStringLiteral("crm-fake-backend.jsonl");
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--log") && i + 1 < args.size())
            logPath = args[++i];
        else if (scenarioPath.isEmpty() && !args[i].startsWith(QLatin1String("--")))
            scenarioPath = args[i];
        else
            return fail(QStringLiteral("usage: crm-fake-backend SCENARIO.json [--log FILE]"));
    }
    if (scenarioPath.isEmpty())
        return fail(QStringLiteral("usage: crm-fake-backend SCENARIO.json [--log FILE]"));

    QFile file(scenarioPath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(scenarioPath));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject())
        return fail(QStringLiteral("%1 is not a JSON object: %2").arg(scenarioPath, parseError.errorString()));
    const QJsonObject scenario = document.object();

    FakeBackend backend;
    if (!backend.isListening())
        return fail(QStringLiteral("cannot listen on 127.0.0.1"));
    // The log file below keeps the requests; memory keeps none of them.
    backend.setRequestLog(FakeBackend::RequestLog::Off);
    if (const QString error = install(scenario, backend); !error.isEmpty())
        return fail(error);
    if (const QString error = installSocket(scenario.value(QStringLiteral("socket")).toObject(), backend); !error.isEmpty())
        return fail(error);

    QFile log(logPath);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("cannot write %1").arg(logPath));
    // Each request is written as it arrives, so the log is whole however the server is stopped.
    QObject::connect(&backend, &FakeBackend::requestReceived, &app, [&log](const RecordedRequest& request) {
        log.write(QJsonDocument(logLine(request)).toJson(QJsonDocument::Compact) + '\n');
        log.flush();
    });

    for (const auto& [name, value] : backend.settingsPointingAtSelf())
        std::printf("export %s=%s\n", qPrintable(name), qPrintable(value));
    std::fflush(stdout);
    std::fprintf(stderr, "crm-fake-backend: serving %s on %s; requests go to %s\n", qPrintable(scenarioPath),
                 qPrintable(backend.httpRoot()), qPrintable(logPath));
    return app.exec();
}
