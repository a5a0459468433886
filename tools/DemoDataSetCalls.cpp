// A call the demo user places rings everybody: the service answers the start
// at once, then the user's own phone picks up and, a moment later, the others
// join, each as the messenger's talk-state notice and in the call's log.
#include "DemoDataSet.h"

#include "RecordedRequest.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

namespace {

constexpr int kCallerPicksUpMs = 2500;
constexpr int kOthersJoinMs = 5000;

QString textOf(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : value.isDouble() ? QString::number(value.toInteger()) : QString();
}

// A part name "members[ID]" or "phones[NAME]": its kind and its key.
bool splitPart(const QString& name, QString* kind, QString* key)
{
    const qsizetype open = name.indexOf(QLatin1Char('['));
    if (open <= 0 || !name.endsWith(QLatin1Char(']')))
        return false;
    *kind = name.left(open);
    *key = name.mid(open + 1, name.size() - open - 2);
    return true;
}

} // namespace

void DemoDataSet::fillCalls(FakeBackend& backend)
{
    // This month's minutes of the company; each call record keeps the calls
    // with its people under "history", which the record's detail answers.
    const QJsonValue minutes = messages_.value(QStringLiteral("callMinutes"));
    if (minutes.isObject())
        im_.setTalkData(QStringLiteral("talk/getAccountInfo"), minutes.toObject());
    im_.onTalkPlaced = [this, &backend](const QString& session, const RecordedRequest& request) {
        QHash<QString, QString> colleagues;
        for (const QJsonValue& value : company_.value(QStringLiteral("colleagues")).toArray())
            colleagues.insert(textOf(value.toObject(), "id"), textOf(value.toObject(), "name"));
        const QJsonObject account = company_.value(QStringLiteral("account")).toObject();
        QJsonArray linker{QJsonObject{{"member_id", textOf(account, "muid")},
                                      {"linker_type", "member"},
                                      {"is_caller", 1},
                                      {"name", textOf(account, "name")},
                                      {"mobile", textOf(account, "phone")},
                                      {"type", "0"}}};
        for (const MultipartPart& part : request.multipartParts()) {
            QString kind;
            QString key;
            if (!splitPart(part.name, &kind, &key))
                continue;
            const bool member = kind == QLatin1String("members");
            linker.append(QJsonObject{{"member_id", member ? key : QStringLiteral("0")},
                                      {"linker_type", member ? "member" : "phone"},
                                      {"is_caller", 0},
                                      {"name", member ? colleagues.value(key) : key},
                                      {"mobile", part.text()},
                                      {"type", "0"}});
        }
        auto log = std::make_shared<QJsonObject>(QJsonObject{{"talkStatus", 0}, {"linker", linker}, {"record", QJsonArray()}});
        im_.setTalkLog(session, *log);
        // Sets a participant's state in the log and pushes it while the call runs.
        const auto join = [this, &backend, session, log](int index) {
            if (!im_.runningSessions().contains(session))
                return;
            QJsonArray people = log->value(QStringLiteral("linker")).toArray();
            if (index >= people.size())
                return;
            QJsonObject person = people.at(index).toObject();
            person.insert(QStringLiteral("type"), QStringLiteral("1"));
            people.replace(index, person);
            // The service lists a call's lines newest first.
            QJsonArray lines = log->value(QStringLiteral("record")).toArray();
            lines.prepend(QJsonObject{{"type", 1},
                                     {"name", person.value(QStringLiteral("name"))},
                                     {"mobile", person.value(QStringLiteral("mobile"))},
                                     {"time", QDateTime::currentSecsSinceEpoch()}});
            log->insert(QStringLiteral("linker"), people);
            log->insert(QStringLiteral("record"), lines);
            im_.setTalkLog(session, *log);
            const QJsonObject frame{{"type", "notice"},
                                    {"data", QJsonObject{{"type_detail", "talk_state"},
                                                         {"mobile", person.value(QStringLiteral("mobile"))},
                                                         {"type", 1}}}};
            backend.pushFrame(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
        };
        QTimer::singleShot(kCallerPicksUpMs, &backend, [join] { join(0); });
        for (int i = 1; i < linker.size(); ++i)
            QTimer::singleShot(kOthersJoinMs + 700 * (i - 1), &backend, [join, i] { join(i); });
    };
}
