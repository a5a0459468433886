/*
 * Turns a raw chat message into what its row shows: a normalised text or payload, a time group and
 * a height. parseMsg comes first, as calcHeight measures the text it leaves and getShowMsg keeps
 * its first non-empty result. A system payload is read as JSON, repaired if that fails, and its
 * action gives the notice line, which the conversation list shares through the static methods. The
 * height is cached with the content size and the own-message flag, so a changed input shows only
 * after cellHeight is back at 0.
 */
#include "im/store/IMMessageModel.h"

#include "im/store/DBUtil.h"
#include "im/store/FeedModel.h"
#include "im/store/IMAccountContext.h"
#include "im/store/ProfileModel.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/Utils.h"
#include "toolkit/data/NSDataJSON.h"
#include "toolkit/richtext/FaceLabel.h"
#include "ui/Style.h"
#include "ui/UIScreen.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kMeasureHeight = 1000000;
constexpr double kTextPadding = 20;
constexpr double kRowExtra = 40;
constexpr double kTimeLabel = 25;
constexpr double kSenderName = 25;
constexpr double kVoiceHeight = 40;
constexpr double kVoiceMinWidth = 65;
constexpr qint64 kVoiceMaxSeconds = 60;

// The font every chat text is measured in. On the main thread, where the
// chat lays its rows out, one font object is kept until the application
// ends instead of a new one per row: Qt keeps the font engines it resolved
// in the font's shared data, so the rows after the first skip the font
// database. It goes with the application, before the font caches do.
QFont messageFont()
{
    static QFont* kept = nullptr;
    const QCoreApplication* application = QCoreApplication::instance();
    // Another thread gets a font of its own; the kept one is made and read on the application's
    // thread alone, so it needs no lock.
    if (!application || application->thread() != QThread::currentThread())
        return Style::systemFont(16);
    if (!kept) {
        kept = new QFont(Style::systemFont(16));
        qAddPostRoutine([] {
            delete kept;
            kept = nullptr;
        });
    }
    return *kept;
}

bool isDictionary(const QVariant& value)
{
    return value.metaType().id() == QMetaType::QVariantMap;
}

// A member of a payload as text; "" when absent or null.
QString memberText(const QVariantMap& map, const char* key)
{
    return BaseModel::plainText(map.value(QString::fromLatin1(key)));
}

} // namespace

ZQAttributeMap IMMessageModel::mapAttributes() const
{
    static const ZQAttributeMap kTable =
        keyTable({"mid=id", "uid", "fid", "ftype", "qz_id", "msg", "name", "mtype", "avatar", "sendtime",
                  "readtime", "mh", "duration", "moreid", "sysMessage=msg"});
    return kTable;
}

// The raw value and its number change together; writing mtype_ alone would leave kind() at the old
// kind.
void IMMessageModel::setMtype(const QVariant& value)
{
    mtype_ = value;
    kind_ = integerValue(value);
}

// Drops the cached date, so that sendtimeDt makes it anew from these seconds. The flag tells a
// time of 0 from no time at all.
void IMMessageModel::setSendtimeSecs(qint64 secs)
{
    sendtimeSecs_ = secs;
    hasSendtime_ = true;
    sendtimeDt_ = QDateTime();
}

QDateTime IMMessageModel::sendtimeDt() const
{
    if (hasSendtime_ && !sendtimeDt_.isValid())
        sendtimeDt_ = QDateTime::fromSecsSinceEpoch(sendtimeSecs_);
    return sendtimeDt_;
}

QDateTime IMMessageModel::groupTime() const
{
    return grouped_ ? QDateTime::fromSecsSinceEpoch(groupSecs_) : QDateTime();
}

// A row without a send time ends up in no group, even if it was in one before.
void IMMessageModel::startGroup()
{
    grouped_ = hasSendtime_;
    groupSecs_ = sendtimeSecs_;
}

void IMMessageModel::joinGroupOf(const IMMessageModel& anchor)
{
    grouped_ = anchor.grouped_;
    groupSecs_ = anchor.groupSecs_;
}

QString IMMessageModel::msgText() const
{
    if (isDictionary(msg_))
        return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(msg_.toMap())).toJson(QJsonDocument::Compact));
    return textValue(msg_);
}

QVariantMap IMMessageModel::sysMessageMap() const
{
    return isDictionary(sysMessage_) ? sysMessage_.toMap() : QVariantMap();
}

QVariantMap IMMessageModel::jsonObjectOf(const QString& text)
{
    const QVariant json = NSDataJSON::toJson(text.toUtf8());
    return isDictionary(json) ? json.toMap() : QVariantMap();
}

// Example: {action = "msg"; msg = "hi";} becomes {action:"msg", msg:"hi",}, then {"action":"msg",
// "msg":"hi",} and at last {"action":"msg","msg":"hi"}.
QString IMMessageModel::repairedSystemPayload(const QString& text)
{
    // The entity goes first: turning ";" into "," before it would break
    // every "&quot;" of the payload.
    QString repaired = text;
    repaired.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    repaired.replace(QStringLiteral(" = "), QStringLiteral(":"));
    repaired.replace(u';', u',');
    // A key is found by the colon right after it, hence the earlier step from " = " to a colon. A
    // key already in quotes has its quote there and is not matched.
    for (const char* key : {"action", "data", "memberId", "memberName", "msg", "newName", "msgId"}) {
        const QString name = QString::fromLatin1(key);
        repaired.replace(name + u':', u'"' + name + QStringLiteral("\":"));
    }
    // Blanks and line feeds go before the last step, which finds a trailing comma only when it
    // touches the brace.
    repaired.remove(u' ');
    repaired.remove(u'\n');
    repaired.replace(QStringLiteral(",}"), QStringLiteral("}"));
    return repaired;
}

QVariantMap IMMessageModel::systemPayloadOf(const QString& content)
{
    // Only a payload that is not JSON already is repaired, so a valid one
    // keeps its blanks.
    const QVariantMap payload = jsonObjectOf(content);
    return payload.isEmpty() ? jsonObjectOf(repairedSystemPayload(content)) : payload;
}

QString IMMessageModel::systemNoticeText(const QVariantMap& payload)
{
    const QString action = textValue(payload.value(QStringLiteral("action")));
    // The order here gives the case numbers below: an action added in the middle shifts them, and
    // msg_del at 4 takes the default.
    static const QStringList kActions{QStringLiteral("tlz_rename"), QStringLiteral("tlz_exitMember"),
                                      QStringLiteral("tlz_joinMember"), QStringLiteral("msg"),
                                      QStringLiteral("msg_del")};
    const qsizetype index = kActions.indexOf(action);
    if (action.isEmpty() || index < 0)
        return QString();
    const QVariant dataValue = payload.value(QStringLiteral("data"));
    // A variant holding nullptr is still valid, so a null member needs its own test. The action
    // "msg" passes without data because its line stands in the payload itself.
    const bool hasData = dataValue.isValid() && dataValue.metaType().id() != QMetaType::Nullptr;
    if (!hasData && action != QLatin1String("msg"))
        return QStringLiteral("服务器消息内容为空");
    QVariantMap data;
    asContent(dataValue, data);
    switch (index) {
    case 0:
        return QStringLiteral("重命名讨论组：%1").arg(memberText(data, "newName"));
    case 1:
        return QStringLiteral("%1 退出了讨论组").arg(memberText(data, "memberName"));
    case 2:
        return QStringLiteral("%1 加入了讨论组").arg(memberText(data, "memberName"));
    case 3: {
        const QString line = memberText(payload, "msg");
        // Callers read null as an unknown payload, so an empty line must be "" and not null.
        return line.isNull() ? QStringLiteral("") : line;
    }
    default:
        return QStringLiteral("%1 撤销了一条消息").arg(memberText(data, "memberName"));
    }
}

QString IMMessageModel::noticeText(qint64 mtype, const QString& content)
{
    switch (mtype) {
    case Withdrawn:
        return QStringLiteral("撤销了一条消息");
    case System:
        return systemNoticeText(systemPayloadOf(content));
    default:
        return QString();
    }
}

void IMMessageModel::parseMsg()
{
    switch (kind()) {
    case File:
    case Position: {
        // A second run finds the payload already moved and leaves it.
        if (isDictionary(sysMessage_) && !isDictionary(msg_) && textValue(msg_).isEmpty())
            return;
        // Reads msg_ before it is cleared. Text that holds no JSON object leaves an empty
        // dictionary, which still marks the payload as moved.
        sysMessage_ = isDictionary(msg_) ? msg_.toMap() : jsonObjectOf(textValue(msg_));
        msg_ = QStringLiteral("");
        return;
    }
    case Withdrawn:
        msg_ = noticeText(Withdrawn, QString());
        return;
    case System:
        parseSystemMessage();
        return;
    default:
        return;
    }
}

void IMMessageModel::parseSystemMessage()
{
    // After a first run sysMessage_ is a dictionary, even if an empty one, so the notice line now
    // in msg_ is not parsed as a payload.
    if (!isDictionary(sysMessage_))
        sysMessage_ = systemPayloadOf(textValue(msg_));
    const QVariantMap payload = sysMessage_.toMap();
    const QString line = systemNoticeText(payload);
    if (line.isNull())
        return;
    msg_ = line;
    if (textValue(payload.value(QStringLiteral("action"))) != QLatin1String("msg_del"))
        return;
    // The withdrawn message is marked only when it is the notice's sender's
    // own (the record's `uid`, set by the server) in the notice's
    // conversation; a notice without a message id marks nothing.
    QVariantMap data;
    asContent(payload.value(QStringLiteral("data")), data);
    const QVariant msgId = data.value(QStringLiteral("msgId"));
    if (!msgId.isValid() || msgId.metaType().id() == QMetaType::Nullptr || textValue(msgId).isEmpty())
        return;
    if (const std::shared_ptr<DBUtil> db = DBUtil::sharedDB())
        db->updateMessageId(integerValue(msgId), Withdrawn, integerValue(fid_), integerValue(ftype_),
                            integerValue(uid_));
}

double IMMessageModel::calcHeight()
{
    // Comes before the cache, so a row measured earlier and withdrawn since also gives 0.
    if (kind() == Withdrawn)
        return 0;
    if (cellHeight_ > 0)
        return cellHeight_;

    isMySelf_ = false;
    if (IMAccountContext* delegate = IMAccountContext::current()) {
        const std::shared_ptr<ProfileModel> profile = delegate->profileModel();
        const QString muid = profile ? textValue(profile->muid()) : QString();
        // The empty check keeps a missing profile from matching a message without a uid.
        isMySelf_ = !muid.isEmpty() && textValue(uid_) == muid;
    }

    const double width = UIScreen::mainScreen().bounds().width();
    QSizeF content(0, 0);
    switch (kind()) {
    case System: {
        const QSizeF measured =
            FeedModel::calTextSize(QSizeF(width - 130, kMeasureHeight), msgText(), messageFont());
        // A notice takes the full width given to it, not the measured one, and returns early, so
        // no sender name is added. A text 20 high gives 60, or 35 with the time hidden.
        contentSize_ = QSizeF(width - 130, measured.height());
        cellHeight_ = contentSize_.height() + kRowExtra - (hideTime_ ? kTimeLabel : 0);
        return cellHeight_;
    }
    // The text cells draw every kind the chat does not know, so such a
    // message is measured as a text and gets a bubble that holds it.
    case Text:
    default: {
        const QSizeF measured =
            FeedModel::calTextSize(QSizeF(width - 150, kMeasureHeight), msgText(), messageFont());
        content = QSizeF(measured.width() + kTextPadding, measured.height() + kTextPadding);
        break;
    }
    case Picture: {
        const double side = (width - 30) / 2;
        content = imageSize_.height() > 0 ? imageSize_ : QSizeF(side, side);
        break;
    }
    case Voice: {
        qint64 seconds = integerValue(duration_);
        // Above 1000 the duration is taken as milliseconds and rounded up: 1500 gives 2 seconds.
        if (seconds > 1000)
            seconds = static_cast<qint64>(std::ceil(static_cast<double>(seconds) / 1000));
        // The bubble grows evenly from 65 at 0 seconds to width - 130 at 60: on a screen 375 wide,
        // 30 seconds give 65 + 180 * 30 / 60 = 155. The clamp holds longer and negative durations
        // in that range.
        const qint64 counted = std::clamp<qint64>(seconds, 0, kVoiceMaxSeconds);
        content = QSizeF(kVoiceMinWidth + (width - 195) * static_cast<double>(counted) / kVoiceMaxSeconds,
                         kVoiceHeight);
        break;
    }
    case Video:
    case Position:
        content = QSizeF(200, 150);
        break;
    case File:
        content = QSizeF(width - 130, 84);
        break;
    }
    contentSize_ = content;
    // 40 with the time label and 15 without; another's message with a non-zero ftype adds 25 for
    // the sender's name, so 65 or 40.
    double extra = kRowExtra - (hideTime_ ? kTimeLabel : 0);
    if (!isMySelf_ && integerValue(ftype_) != 0)
        extra += kSenderName;
    cellHeight_ = content.height() + extra;
    return cellHeight_;
}

QString IMMessageModel::getShowMsg()
{
    // An empty result is not kept and is worked out again on the next call. parseMsg does not
    // clear a kept one.
    if (!showMsg_.isEmpty())
        return showMsg_;
    showMsg_ = kind() == System ? memberText(sysMessageMap(), "msg") : plainText(FaceLabel::parseContent(msgText()));
    return showMsg_;
}
