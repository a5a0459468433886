#pragma once

#include "im/store/BaseModel.h"

#include <QDateTime>
#include <QSizeF>

// One chat message as the chat screen shows it, built from a message of the
// IM service's history or a row of the chat-message table. `parseMsg` turns
// the raw content into what the row shows; `calcHeight` lays the row out.
class IMMessageModel final : public BaseModel {
    Q_OBJECT
    ZQ_IM_FIELD(mid, Mid)
    ZQ_IM_FIELD(uid, Uid)
    ZQ_IM_FIELD(fid, Fid)
    ZQ_IM_FIELD(ftype, Ftype)
    ZQ_IM_FIELD(qz_id, Qz_id)
    ZQ_IM_FIELD(msg, Msg)
    ZQ_IM_FIELD(name, Name)
    ZQ_IM_FIELD_CONVERTED(mtype, Mtype)
    ZQ_IM_FIELD(avatar, Avatar)
    ZQ_IM_FIELD(sendtime, Sendtime)
    ZQ_IM_FIELD(readtime, Readtime)
    ZQ_IM_FIELD(mh, Mh)
    ZQ_IM_FIELD(duration, Duration)
    ZQ_IM_FIELD(moreid, Moreid)
    ZQ_IM_FIELD(sysMessage, SysMessage)
    ZQ_PLAIN_FIELD(QString, showMsg, ShowMsg, {})
    ZQ_PLAIN_FIELD(bool, hideTime, HideTime, false)
    ZQ_PLAIN_FIELD(QSizeF, imageSize, ImageSize, QSizeF(0, 0))
    ZQ_PLAIN_FIELD(QSizeF, contentSize, ContentSize, QSizeF(0, 0))
    ZQ_PLAIN_FIELD(double, cellHeight, CellHeight, 0)
    ZQ_PLAIN_FIELD(bool, isMySelf, IsMySelf, false)
public:
    // Message kinds (`mtype`).
    enum Kind { Text = 0, Picture = 1, Voice = 2, Video = 3, File = 4, Position = 5, Withdrawn = 254, System = 255 };

    ZQAttributeMap mapAttributes() const override;

    // `msg` as text: a dictionary as its JSON text.
    QString msgText() const;
    // `sysMessage` as a dictionary; empty when it holds anything else.
    QVariantMap sysMessageMap() const;
    // `mtype` as a number, read once when set: the table asks every row's
    // height at each change, and a cached height must stay that cheap.
    qint64 kind() const { return kind_; }

    // The send time and the time of the group the row belongs to, kept as
    // seconds since 1970: the time grouping compares them for every row of a
    // page. The local date is made from them only when asked for (a time
    // label shows it), as working out a local offset looks up the time zone.
    QDateTime sendtimeDt() const;
    void setSendtimeSecs(qint64 secs);
    // Invalid while the row belongs to no group.
    QDateTime groupTime() const;
    bool isGrouped() const { return grouped_; }
    // Starts a time group at the row's own send time.
    void startGroup();
    // Joins the time group of `anchor`: its group time, seconds and all.
    void joinGroupOf(const IMMessageModel& anchor);
    // 0 while the date is not valid.
    qint64 sendtimeSecs() const { return sendtimeSecs_; }
    qint64 groupSecs() const { return groupSecs_; }

    // Normalises `msg` and `sysMessage` by kind: file and position payloads
    // move to `sysMessage` (`msg` ""), a withdrawn message reads
    // "撤销了一条消息", a system message its display text. A withdrawal
    // notice also marks the withdrawn message in the IM database, when it is
    // the notice's sender's own message in the same conversation.
    void parseMsg();
    // The row height, computed and stored once until `cellHeight` is set
    // back to 0; 0 for a withdrawn message (never stored).
    double calcHeight();
    // The display text, made once and kept in `showMsg`.
    QString getShowMsg();

    // What the chat's notice row shows for a message of kind `mtype` whose
    // raw content is `content`: "撤销了一条消息" for a withdrawn message, the
    // line of a system payload the chat knows; null for another kind or
    // payload. The conversation list previews such a message by this text.
    static QString noticeText(qint64 mtype, const QString& content);
    // The line of a system payload whose action the chat knows (a rename, a
    // member leaving or joining, a text, a withdrawal); null for another.
    static QString systemNoticeText(const QVariantMap& payload);
    // The payload a system message's content holds: its JSON object, else
    // the object of its repaired text; empty when neither reads.
    static QVariantMap systemPayloadOf(const QString& content);

    // A system payload written in another notation made JSON: keys of the
    // payload without quotes, "&quot;" quotes, "key = value;" entries. Runs
    // over the whole text and removes every blank and line feed.
    static QString repairedSystemPayload(const QString& text);
    // The JSON object a text holds; empty when it holds none.
    static QVariantMap jsonObjectOf(const QString& text);

private:
    void parseSystemMessage();

    mutable QDateTime sendtimeDt_;   // made from sendtimeSecs_ when first asked for
    bool hasSendtime_ = false;
    bool grouped_ = false;
    qint64 sendtimeSecs_ = 0;
    qint64 groupSecs_ = 0;
    qint64 kind_ = 0;
};
