// Call commands: one row each; the participant lists become named parts.
#include "im/client/CmdBase.h"
#include "im/client/CmdTable.h"
#include "im/store/BaseModel.h"
#include "toolkit/data/NSDictionaryGetValue.h"

#include <QSet>

namespace {

using CmdTable::Command;
using CmdTable::Kind;

const Kind kTalkInt = Kind::Integer;

// The only row here that gives qz_id the TextOrZero kind, and the only one that sets receives, so
// both its request and what its success block is given differ from the plain rows. The upper bound
// max_id comes before min_id.
const Command kTalkRecent{.path = QStringLiteral("talk/getRecentTalkRecord"),
                          .fields = {{"qz_id", Kind::TextOrZero}, {"max_id", kTalkInt}, {"min_id", kTalkInt}},
                          .logText = QStringLiteral("获取最近通话记录成功！"),
                          .receives = CmdTable::Receives::DataElements};
const Command kTalkDeleteRecord{.path = QStringLiteral("talk/deleteTalkRecord"),
                                .fields = {{"qz_id"}, {"id", kTalkInt}},
                                .logText = QStringLiteral("删除单条通话记录！")};
const Command kTalkDeleteAll{.path = QStringLiteral("talk/deleteAllTalkRecord"),
                             .fields = {{"qz_id"}},
                             .logText = QStringLiteral("删除所有通话记录！")};
// Two integer ids appear in this row, id and talk_id, with the text tel_val between them. Keep
// that order in step with getTalkRecordInfo, as swapped ids would still compile.
const Command kTalkRecordInfo{.path = QStringLiteral("talk/getTalkRecordInfo"),
                              .fields = {{"qz_id"}, {"id", kTalkInt}, {"tel_val"}, {"talk_id", kTalkInt}},
                              .logText = QStringLiteral("与某位用户的通话详情！")};
const Command kTalkAccount{.path = QStringLiteral("talk/getAccountInfo"),
                           .fields = {{"qz_id"}},
                           .logText = QStringLiteral("获取用户通话账户的信息（剩余多少通话时间）")};
const Command kTalkStart{.path = QStringLiteral("talk/talk"), .fields = {{"qz_id"}}, .logText = QStringLiteral("发起通话")};
// The people to add are not fields of this row. They differ in number from call to call, so
// addTalkUsers passes them beside the row as named parts; kTalkStart and kTalkDeleteUsers work the
// same way.
const Command kTalkAddUsers{.path = QStringLiteral("talk/addTalkUsers"),
                            .fields = {{"qz_id"}, {"session_id"}},
                            .logText = QStringLiteral("添加通话人")};
const Command kTalkClose{.path = QStringLiteral("talk/closeTalk"),
                         .fields = {{"qz_id"}, {"session_id"}},
                         .logText = QStringLiteral("结束通话")};
const Command kTalkDeleteUsers{.path = QStringLiteral("talk/deleteTalkUsers"),
                               .fields = {{"qz_id"}, {"session_id"}},
                               .logText = QStringLiteral("删除(踢出)通话人")};
const Command kTalkLog{.path = QStringLiteral("talk/getTalkLog"),
                       .fields = {{"qz_id"}, {"session_id"}},
                       .logText = QStringLiteral("通话日志")};
// A redial names the call by the integer talk_id, while the rows that act on a running call use
// the text session_id. The two are different fields and cannot replace each other.
const Command kTalkRedial{.path = QStringLiteral("talk/reDial"),
                          .fields = {{"qz_id"}, {"talk_id", kTalkInt}},
                          .logText = QStringLiteral("重拨")};

QVariant talkPart(const QString& name, const QString& value)
{
    // The data entry holds UTF-8 bytes and the name entry stays a QString. The keys data and name
    // are the form shared by every part built in this file.
    return QVariantMap{{QStringLiteral("data"), value.toUtf8()}, {QStringLiteral("name"), name}};
}

// One part per entry {"key", "value"} named `format` with its key; entries
// without a key are skipped. With `seen`, an entry whose key an earlier one
// of the same list had is skipped too.
void appendEntries(QVariantList& parts, const QVariantList& entries, const QString& format, QSet<QString>* seen)
{
    for (const QVariant& entry : entries) {
        // An entry that is not a map turns into an empty map here, so it has no key and is dropped
        // by the next test instead of stopping the loop.
        const QVariantMap map = entry.toMap();
        const QString key = BaseModel::textValue(map.value(QStringLiteral("key")));
        if (key.isNull())
            continue;
        // The first entry with a key wins. With phones {"0", "555"} and {"0", "777"} and a set
        // given, only phones[0] = 555 is added; with a null pointer both are added under the same
        // name phones[0].
        if (seen) {
            if (seen->contains(key))
                continue;
            seen->insert(key);
        }
        // Only the key decides whether an entry is sent. One without a value still gives a part,
        // with the default text as its data, so the participant is not lost without a trace.
        parts.append(talkPart(format.arg(key),
                              NSDictionaryGetValue::stringValueDefault(map, QStringLiteral(""), QStringLiteral("value"))));
    }
}

QVariantMap participantParts(const QVariantList& members, const QVariantList& phones, bool phonesOncePerKey)
{
    QVariantList parts;
    // Members come first and are never checked for repeated keys. The set below serves the phones
    // alone, so a key found in both lists is sent twice, once as members[...] and once as
    // phones[...].
    appendEntries(parts, members, QStringLiteral("members[%1]"), nullptr);
    QSet<QString> seen;
    // A null pointer switches the check off. The set lives only for this call, so keys from an
    // earlier request have no influence.
    appendEntries(parts, phones, QStringLiteral("phones[%1]"), phonesOncePerKey ? &seen : nullptr);
    // The parts travel as one list under dataArr, the key deleteTalkUsers uses too. With no
    // participants the list is empty but the key is still there.
    return {{QStringLiteral("dataArr"), parts}};
}

} // namespace

void CmdBase::getRecentTalkRecord(const QString& qzId, qint64 max_id, qint64 min_id, Success success,
                                  ErrorBlock error)
{
    // Both limits are passed on as given, without a check that max_id is the larger one.
    CmdTable::run(kTalkRecent, {qzId, max_id, min_id}, std::move(success), std::move(error));
}

void CmdBase::deleteTalkRecord(const QString& qzId, qint64 _id, Success success, ErrorBlock error)
{
    CmdTable::run(kTalkDeleteRecord, {qzId, _id}, std::move(success), std::move(error));
}

void CmdBase::deleteAllTalkRecord(const QString& qzId, Success success, ErrorBlock error)
{
    CmdTable::run(kTalkDeleteAll, {qzId}, std::move(success), std::move(error));
}

void CmdBase::getTalkRecordInfo(const QString& qzId, qint64 _id, const QString& tel_val, qint64 talk_id,
                                Success success, ErrorBlock error)
{
    // The value of _id is sent as id. It and talk_id are both qint64, so this order is what keeps
    // them apart.
    CmdTable::run(kTalkRecordInfo, {qzId, _id, tel_val, talk_id}, std::move(success), std::move(error));
}

void CmdBase::getAccountInfo(const QString& qzId, Success success, ErrorBlock error)
{
    CmdTable::run(kTalkAccount, {qzId}, std::move(success), std::move(error));
}

void CmdBase::talk(const QString& qzId, const QVariantList& members, const QVariantList& phones, const QString&,
                   Success success, ErrorBlock error)
{
    // The caller's own number is known to the service; it is not sent.
    CmdTable::run(kTalkStart, {qzId}, std::move(success), std::move(error), participantParts(members, phones, true));
}

void CmdBase::addTalkUsers(const QString& qzId, const QVariantList& members, const QVariantList& phones,
                           const QString& session_id, Success success, ErrorBlock error)
{
    // Starting a call drops repeated phone keys, but adding to one does not: false here means that
    // each phone entry with a key becomes a part, even if its name occurs twice.
    CmdTable::run(kTalkAddUsers, {qzId, session_id}, std::move(success), std::move(error),
                  participantParts(members, phones, false));
}

void CmdBase::closeTalk(const QString& qzId, const QString& session_id, Success success, ErrorBlock error)
{
    CmdTable::run(kTalkClose, {qzId, session_id}, std::move(success), std::move(error));
}

void CmdBase::deleteTalkUsers(const QString& qzId, const QString& session_id, const QVariantList& tels,
                              Success success, ErrorBlock error)
{
    QVariantList parts;
    // Every number gets its own part under the same name, so "101" and "102" give two parts called
    // tel[]. Nothing is skipped or merged, and with an empty list the request is still sent, just
    // without numbers.
    for (const QVariant& tel : tels)
        parts.append(talkPart(QStringLiteral("tel[]"), CmdTable::text(tel)));
    CmdTable::run(kTalkDeleteUsers, {qzId, session_id}, std::move(success), std::move(error),
                  {{QStringLiteral("dataArr"), parts}});
}

void CmdBase::getTalkLog(const QString& qzId, const QString& session_id, Success success, ErrorBlock error)
{
    CmdTable::run(kTalkLog, {qzId, session_id}, std::move(success), std::move(error));
}

void CmdBase::reDial(const QString& qzId, qint64 talk_id, Success success, ErrorBlock error)
{
    CmdTable::run(kTalkRedial, {qzId, talk_id}, std::move(success), std::move(error));
}
