// The briefing feed of the CRM model: pages of briefings by kind, period and
// scope, the customers behind a counter, the figures of a period and saving.
#include "AccountPlatformModel.h"
#include "CrmModel.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace {

QString briefingOwnerOf(const CrmModel::Briefing& briefing)
{
    return briefing.record.value(QStringLiteral("OwnerID")).toObject().value(QStringLiteral("ID")).toString();
}

bool briefingReadBy(const CrmModel::Briefing& briefing, const QString& userId)
{
    const QJsonArray readers = briefing.record.value(QStringLiteral("ScopeUser")).toArray();
    for (const QJsonValue& reader : readers)
        if (reader.toObject().value(QStringLiteral("ID")).toString() == userId)
            return true;
    return false;
}

// Handlers that take a period from the client test against this list first, because
// briefingLabelOf and briefingPeriodEnd do not refuse an unknown kind but treat it as a day.
const QStringList kBriefingKinds{QStringLiteral("day"), QStringLiteral("week"), QStringLiteral("month"),
                                 QStringLiteral("year")};

// The first day of a period as the key "yyyy-MM-dd"; invalid otherwise.
QDate briefingKeyDate(const QString& key)
{
    // The length test refuses "2024-3-4" (eight characters) before parsing; "2024-02-30" has the
    // right length and fails in fromString. Either way the date is invalid, and the counters then
    // come out as zero.
    if (key.size() != 10)
        return {};
    return QDate::fromString(key, QStringLiteral("yyyy-MM-dd"));
}

// The label a briefing of that kind and period shows as its `Date`.
QString briefingLabelOf(const QString& kind, const QDate& first)
{
    // A week shows both ends, six days apart and zero-padded: 2024-03-04 gives
    // "2024.03.04-2024.03.10". Month and day labels are not padded, so the same date gives
    // "2024.3" and "2024-3-4".
    if (kind == QLatin1String("week"))
        return first.toString(QStringLiteral("yyyy.MM.dd")) + QLatin1Char('-') +
               first.addDays(6).toString(QStringLiteral("yyyy.MM.dd"));
    if (kind == QLatin1String("month"))
        return first.toString(QStringLiteral("yyyy.M"));
    if (kind == QLatin1String("year"))
        return QString::number(first.year()) + QStringLiteral("年");
    return first.toString(QStringLiteral("yyyy-M-d"));
}

bool personListHolds(const QJsonArray& persons, const QString& id)
{
    for (const QJsonValue& person : persons)
        if (person.toObject().value(QStringLiteral("ID")).toString() == id)
            return true;
    return false;
}

} // namespace

// Makes briefings that share an owner and a period and differ by their running number. Just period
// and record are filled; kind and company keep the defaults of Briefing, and the feed filters on
// both, so a caller needing other values must set them. A count of zero or less gives an empty
// list.
QList<CrmModel::Briefing> CrmModel::numberedBriefings(int count, const QString& period, const QString& ownerId,
                                                      const QString& ownerName)
{
    QList<Briefing> briefings;
    for (int i = 1; i <= count; ++i) {
        // Padded to two digits because the number also serves as the minutes of CreateTime: 7
        // gives the ID "bf07" and a time ending in "09:07". Above 59 it stops being a valid
        // minute.
        const QString number = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        Briefing b;
        b.period = period;
        b.record = QJsonObject{
            {QStringLiteral("ID"), QStringLiteral("bf%1").arg(number)},
            {QStringLiteral("Date"), period},
            {QStringLiteral("SumType"), QStringLiteral("day")},
            {QStringLiteral("OwnerID"), QJsonObject{{QStringLiteral("ID"), ownerId}, {QStringLiteral("Name"), ownerName}}},
            {QStringLiteral("CreateTime"), QStringLiteral("%1 09:%2").arg(period, number)},
            {QStringLiteral("Intro"), QStringLiteral("简报%1的总结").arg(number)},
            {QStringLiteral("WorkPlan"), QStringLiteral("简报%1的计划").arg(number)},
            {QStringLiteral("CanDel"), QStringLiteral("0")},
            {QStringLiteral("IsFavour"), QStringLiteral("0")},
            {QStringLiteral("AmountDeal"), QStringLiteral("0")},
            {QStringLiteral("AmountRtn"), QStringLiteral("0")},
            {QStringLiteral("Comment"), QJsonArray()},
            {QStringLiteral("Like"), QJsonArray()},
            {QStringLiteral("ScopeUser"), QJsonArray()}};
        briefings.append(b);
    }
    return briefings;
}

// Ties each briefing path to its reply method. The handlers capture this, so the model has to
// outlive the backend's use of them.
void CrmModel::installBriefings(ServiceHost& backend)
{
    route(backend, QString::fromLatin1(kBriefingListPath),
          [this](const RecordedRequest& request, const QString& phone) { return briefingListReply(request, phone); });
    route(backend, QString::fromLatin1(kBriefingLikePath),
          [this](const RecordedRequest& request, const QString& phone) { return briefingLikeReply(request, phone); });
    route(backend, QString::fromLatin1(kBriefingCommentPath), [this](const RecordedRequest& request,
                                                                    const QString& phone) {
        return briefingCommentReply(request, phone);
    });
    route(backend, QString::fromLatin1(kBriefingDeleteCommentPath),
          [this](const RecordedRequest& request, const QString& phone) {
              return briefingDeleteCommentReply(request, phone);
          });
    route(backend, QString::fromLatin1(kBriefingDeletePath),
          [this](const RecordedRequest& request, const QString&) { return briefingDeleteReply(request); });
    route(backend, QString::fromLatin1(kBriefingDetailPath),
          [this](const RecordedRequest& request, const QString& phone) { return briefingDetailReply(request, phone); });
    route(backend, QString::fromLatin1(kBriefingSavePath),
          [this](const RecordedRequest& request, const QString& phone) { return briefingSaveReply(request, phone); });
    route(backend, QString::fromLatin1(kBriefingSumPath), [this](const RecordedRequest& request, const QString& phone) {
        return briefingSumReply(request, phone);
    });
    route(backend, QString::fromLatin1(kBriefingListAccountPath), [this](const RecordedRequest& request, const QString&) {
        return briefingCustomersReply(request);
    });
}

// Answers one page of the feed. Briefings are narrowed by kind, period and the asker's company,
// then by scope. Matches are gathered in stored order and cut to the page afterwards, because the
// reply also carries their total.
CrmModel::Reply CrmModel::briefingListReply(const RecordedRequest& request, const QString& phone)
{
    const QJsonObject param = paramOf(request);
    const QJsonObject option = param.value(QStringLiteral("option")).toObject();
    const QString kind = option.value(QStringLiteral("TimeType")).toString();
    const QString period = option.value(QStringLiteral("TimePeriod")).toString();
    const QString type = option.value(QStringLiteral("Type")).toString();
    QStringList persons;
    for (const QJsonValue& id : option.value(QStringLiteral("UserID")).toArray())
        persons.append(id.toString());
    const QString userId = platform_.hasUser(phone) ? platform_.user(phone).muid : QString();
    const QString company = companyOf(phone);
    QJsonArray found;
    for (const Briefing& b : std::as_const(briefings_)) {
        if (b.kind != kind || b.period != period || b.company != company)
            continue;
        const QString owner = briefingOwnerOf(b);
        // Type "1" selects the asker's own briefings, "2" those addressed to the asker, "3" those
        // of the persons listed in UserID. For "3" being listed is not enough: briefingOpenTo must
        // hold too, so naming a colleague does not open that colleague's briefings. Another type
        // matches nothing.
        const bool inScope =
            (type == QLatin1String("1") && owner == userId) ||
            (type == QLatin1String("2") && briefingReadBy(b, userId)) ||
            (type == QLatin1String("3") && persons.contains(owner) && briefingOpenTo(b, phone));
        if (inScope)
            found.append(briefingShown(b, userId));
    }
    // PageNum is read as a string; if it is missing, not numeric or sent as a JSON number it
    // becomes 0. Raising everything below 1 to 1 keeps the start index from going negative.
    const int page = qMax(1, option.value(QStringLiteral("PageNum")).toString().toInt());
    QJsonArray rows;
    // With a kBriefingPage of 10, page 2 would take indexes 10 to 19, or 10 to 13 if 14 were
    // found; a page past the end has no rows. The products are formed in qsizetype so that a large
    // page number does not overflow int.
    for (qsizetype i = qsizetype(page - 1) * kBriefingPage; i < found.size() && i < qsizetype(page) * kBriefingPage; ++i)
        rows.append(found.at(i));
    ++briefingAnswers_;
    // Page 1 issues a new stamp, later pages echo the one the client sent. The request spells the
    // key "timestampe" and the reply "timestamp", so changing either spelling changes the exchange
    // with the client.
    const QString stamp = page == 1 ? QStringLiteral("bts%1").arg(briefingAnswers_)
                                    : param.value(QStringLiteral("timestampe")).toString();
    return ok(QJsonObject{{QStringLiteral("list"), rows},
                          {QStringLiteral("count"), QString::number(found.size())},
                          {QStringLiteral("timestamp"), stamp},
                          {QStringLiteral("isMaster"), isMaster(phone) ? QStringLiteral("1") : QStringLiteral("0")}});
}

// The owner is not compared directly: a writer missing from ScopeUser gets in through
// personReachedBy. Company is not tested here, so callers must have matched it before, through
// briefingIndexOf or the feed's own filter.
bool CrmModel::briefingOpenTo(const Briefing& briefing, const QString& phone) const
{
    // Its writer, those it is addressed to and those above its writer.
    return briefingReadBy(briefing, memberOf(phone)) ||
           personReachedBy(briefingOwnerOf(briefing), phone);
}

// ID and company must both match, so another company's briefing looks just like a missing one: -1.
// The index is good only until briefings_ changes; a save prepends and shifts the others by one.
int CrmModel::briefingIndexOf(const QString& id, const QString& phone) const
{
    const QString company = companyOf(phone);
    for (int i = 0; i < briefings_.size(); ++i)
        if (briefings_.at(i).record.value(QStringLiteral("ID")).toString() == id && briefings_.at(i).company == company)
            return i;
    return -1;
}

// Adds the asker's like or, with cancel "1", withdraws it. Repeating either changes nothing and
// still answers ok; a second like adds no entry and sends no second notice.
CrmModel::Reply CrmModel::briefingLikeReply(const RecordedRequest& request, const QString& phone)
{
    const QJsonObject param = paramOf(request);
    const int at = briefingIndexOf(param.value(QStringLiteral("ID")).toString(), phone);
    if (at < 0)
        return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("简报不存在"));
    if (!briefingOpenTo(briefings_.at(at), phone))
        return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("您没有权限"));
    const QJsonObject liker = userPerson(phone);
    const QString likerId = liker.value(QStringLiteral("ID")).toString();
    // A reference into the stored list, but the array read from it next is a copy, which has to be
    // inserted back to take effect.
    QJsonObject& record = briefings_[at].record;
    QJsonArray likes = record.value(QStringLiteral("Like")).toArray();
    if (param.value(QStringLiteral("cancel")).toString() == QLatin1String("1")) {
        for (qsizetype i = 0; i < likes.size(); ++i)
            if (likes.at(i).toObject().value(QStringLiteral("ID")).toString() == likerId) {
                likes.removeAt(i);
                break;
            }
    } else if (!personListHolds(likes, likerId)) {
        likes.append(liker);
        // nullopt stands where a comment passes its text. The call comes before the list is
        // written back, so the briefing handed over does not hold this like yet.
        noticeOnBriefing(phone, briefings_.at(at), std::nullopt, request.time());
    }
    record.insert(QStringLiteral("Like"), likes);
    return ok(QJsonObject());
}

CrmModel::Reply CrmModel::briefingCommentReply(const RecordedRequest& request, const QString& phone)
{
    const QJsonObject param = paramOf(request);
    const int at = briefingIndexOf(param.value(QStringLiteral("ID")).toString(), phone);
    if (at < 0)
        return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("简报不存在"));
    if (!briefingOpenTo(briefings_.at(at), phone))
        return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("您没有权限"));
    QJsonObject& record = briefings_[at].record;
    QJsonArray comments = record.value(QStringLiteral("Comment")).toArray();
    // The counter runs across the whole model, not per briefing, so these IDs do not repeat from
    // one briefing to another. briefingDeleteCommentReply depends on that, as it receives nothing
    // but the comment ID.
    QJsonObject comment{{QStringLiteral("ID"), QStringLiteral("bc%1").arg(++briefingComments_)},
                        {QStringLiteral("OwnerID"), userPerson(phone)},
                        {QStringLiteral("Content"), param.value(QStringLiteral("content")).toString()},
                        {QStringLiteral("Time"), request.time().toString(QStringLiteral("HH:mm"))},
                        {QStringLiteral("CanDel"), QStringLiteral("1")}};
    const QString toUser = param.value(QStringLiteral("toUser")).toString();
    if (!toUser.isEmpty()) {
        // Starts as the bare ID and is replaced by the full person if that user has commented on
        // this briefing before. The loop does not stop at a match, so the latest such comment
        // supplies the person.
        QJsonObject answered{{QStringLiteral("ID"), toUser}};
        for (const QJsonValue& earlier : std::as_const(comments)) {
            const QJsonObject owner = earlier.toObject().value(QStringLiteral("OwnerID")).toObject();
            if (owner.value(QStringLiteral("ID")).toString() == toUser)
                answered = owner;
        }
        comment.insert(QStringLiteral("ToUser"), answered);
    }
    comments.append(comment);
    record.insert(QStringLiteral("Comment"), comments);
    noticeOnBriefing(phone, briefings_.at(at), comment.value(QStringLiteral("Content")).toString(), request.time());
    return ok(comment);
}

// The request names no briefing, so the whole stored list is searched. The first comment with the
// ID settles the answer: removed if the asker wrote it, refused otherwise.
CrmModel::Reply CrmModel::briefingDeleteCommentReply(const RecordedRequest& request, const QString& phone)
{
    const QString id = paramOf(request).value(QStringLiteral("ID")).toString();
    const QString userId = userPerson(phone).value(QStringLiteral("ID")).toString();
    for (Briefing& b : briefings_) {
        QJsonArray comments = b.record.value(QStringLiteral("Comment")).toArray();
        for (qsizetype i = 0; i < comments.size(); ++i) {
            const QJsonObject comment = comments.at(i).toObject();
            if (comment.value(QStringLiteral("ID")).toString() != id)
                continue;
            // Only its author removes a comment.
            if (comment.value(QStringLiteral("OwnerID")).toObject().value(QStringLiteral("ID")).toString() != userId)
                return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("只能删除自己的评论"));
            comments.removeAt(i);
            b.record.insert(QStringLiteral("Comment"), comments);
            return ok(QJsonObject());
        }
    }
    return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("评论不存在"));
}

CrmModel::Reply CrmModel::briefingDeleteReply(const RecordedRequest& request)
{
    const int at = briefingIndexOf(paramOf(request).value(QStringLiteral("objID")).toString(), userOf(request));
    if (at < 0)
        return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("简报不存在"));
    // The flag comes from briefingShown and not from the record, where it is a fixed value: a
    // saved briefing stores "1" whoever asks. The index test must come first, since at() needs a
    // valid position.
    if (briefingShown(briefings_.at(at), memberOf(userOf(request))).value(QStringLiteral("CanDel")).toString() != QLatin1String("1"))
        return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("您没有权限删除该简报"));
    briefings_.removeAt(at);
    return ok(QJsonObject());
}

// One stored briefing by its id, its like flag the asking user's own; an
// unknown or deleted one is -7101.
CrmModel::Reply CrmModel::briefingDetailReply(const RecordedRequest& request, const QString& phone)
{
    // No briefing named: the asking user's figures of a period.
    const QJsonObject param = paramOf(request);
    if (param.value(QStringLiteral("objID")).toString().isEmpty() && param.contains(QStringLiteral("option")))
        return briefingFiguresReply(param.value(QStringLiteral("option")).toObject(), phone);
    const int at = briefingIndexOf(param.value(QStringLiteral("objID")).toString(), phone);
    if (at < 0)
        return ServiceHost::crmEnvelope(-7101, QStringLiteral("该简报已被删除"));
    if (!briefingOpenTo(briefings_.at(at), phone))
        return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("您没有权限"));
    return ok(
        briefingShown(briefings_.at(at), userPerson(phone).value(QStringLiteral("ID")).toString()));
}

// Builds the copy of a briefing that one user sees and leaves the stored record alone. The flags
// depend on userId, the counters on the owner, so two users get the same figures with different
// flags. The empty-ID test for CanDel matters because an absent owner also reads as an empty
// string and would otherwise match an unknown user.
QJsonObject CrmModel::briefingShown(const Briefing& briefing, const QString& userId) const
{
    QJsonObject shown = briefing.record;
    shown.insert(QStringLiteral("IsFavour"), personListHolds(shown.value(QStringLiteral("Like")).toArray(), userId)
                                                 ? QStringLiteral("1")
                                                 : QStringLiteral("0"));
    // Only its author deletes a briefing, whoever asks.
    shown.insert(QStringLiteral("CanDel"),
                 briefingOwnerOf(briefing) == userId && !userId.isEmpty() ? QStringLiteral("1") : QStringLiteral("0"));
    // Counted afresh for the writer and laid over the stored values, so a deal changed after
    // saving shows up here. Keys the count does not return, such as HashDelayKey, stay as stored.
    const QJsonObject counted =
        countedBriefingFigures(briefingOwnerOf(briefing), briefing.kind, briefingKeyDate(briefing.period));
    for (auto it = counted.constBegin(); it != counted.constEnd(); ++it)
        shown.insert(it.key(), it.value());
    return shown;
}

// An unreadable period gives zeros, not an error, so a caller that wants to refuse it must check
// the key beforehand, as the figures and save handlers do.
QJsonObject CrmModel::briefingFiguresOf(const QString& userId, const QString& kind,
                                        const QString& period, const QString& company) const
{
    return countedBriefingFigures(userId, kind, briefingKeyDate(period), company);
}

CrmModel::Reply CrmModel::briefingFiguresReply(const QJsonObject& option, const QString& phone) const
{
    const QString kind = option.value(QStringLiteral("TimeType")).toString();
    const QString period = option.value(QStringLiteral("TimePeriod")).toString();
    if (!kBriefingKinds.contains(kind) || !briefingKeyDate(period).isValid())
        return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("简报周期有误"));
    const QString userId = userPerson(phone).value(QStringLiteral("ID")).toString();
    QJsonObject figures = briefingFiguresOf(userId, kind, period, companyOf(phone));
    figures.insert(QStringLiteral("Date"), briefingLabelOf(kind, briefingKeyDate(period)));
    // Here OwnerID is the plain ID string, while a stored briefing holds a person object.
    // CreateTime stays empty because nothing is saved.
    figures.insert(QStringLiteral("OwnerID"), userId);
    figures.insert(QStringLiteral("CreateTime"), QString());
    return ok(figures);
}

// Serves both a new briefing and a change to an existing one; the presence of "ID" in data
// decides, even if it is empty. Readers are checked before that split, so neither path can leave a
// briefing addressed to nobody.
CrmModel::Reply CrmModel::briefingSaveReply(const RecordedRequest& request, const QString& phone)
{
    const QJsonObject data = paramOf(request).value(QStringLiteral("data")).toObject();
    const QJsonObject author = userPerson(phone);
    const QString userId = author.value(QStringLiteral("ID")).toString();
    QJsonArray readers;
    for (const QJsonValue& id : data.value(QStringLiteral("ScopeUser")).toArray())
        readers.append(personJson(id.toString()));
    if (readers.isEmpty())
        return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("请选择可见范围"));
    const QString intro = data.value(QStringLiteral("Intro")).toString();
    const QString plan = data.value(QStringLiteral("WorkPlan")).toString();
    if (data.contains(QStringLiteral("ID"))) {
        const int at = briefingIndexOf(data.value(QStringLiteral("ID")).toString(), phone);
        if (at < 0)
            return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("简报不存在"));
        // Only its author changes a briefing.
        if (briefingOwnerOf(briefings_.at(at)) != userId)
            return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("您没有权限修改该简报"));
        // An edit replaces the two texts and the reader list and keeps period, creation time,
        // likes and comments. The list is replaced whole, so a reader left out of the request is
        // dropped.
        QJsonObject& record = briefings_[at].record;
        record.insert(QStringLiteral("Intro"), intro);
        record.insert(QStringLiteral("WorkPlan"), plan);
        record.insert(QStringLiteral("ScopeUser"), readers);
        return ok(record);
    }
    const QString kind = data.value(QStringLiteral("TimeType")).toString();
    const QString period = data.value(QStringLiteral("TimePeriod")).toString();
    const QDate first = briefingKeyDate(period);
    if (!kBriefingKinds.contains(kind) || !first.isValid())
        return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("简报周期有误"));
    // No earlier briefing of the same period is looked for: saving twice gives two entries with
    // different IDs.
    Briefing saved;
    saved.kind = kind;
    saved.period = period;
    saved.company = companyOf(phone);
    // These counters are those of the moment of saving and go out in this reply; the feed and the
    // detail count again through briefingShown.
    saved.record = briefingFiguresOf(userId, kind, period, saved.company);
    // CanDel "1" suits the author, who receives this reply; briefingShown turns it into "0" for
    // others. The prefix "bs" keeps saved IDs apart from the "bf" ones of numberedBriefings.
    const QJsonObject fields{
        {QStringLiteral("ID"), QStringLiteral("bs%1").arg(++savedBriefings_)},
        {QStringLiteral("Date"), briefingLabelOf(kind, first)},
        {QStringLiteral("SumType"), kind},
        {QStringLiteral("OwnerID"), author},
        {QStringLiteral("CreateTime"), request.time().toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
        {QStringLiteral("Intro"), intro},
        {QStringLiteral("WorkPlan"), plan},
        {QStringLiteral("CanDel"), QStringLiteral("1")},
        {QStringLiteral("IsFavour"), QStringLiteral("0")},
        {QStringLiteral("Comment"), QJsonArray()},
        {QStringLiteral("Like"), QJsonArray()},
        {QStringLiteral("ScopeUser"), readers}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        saved.record.insert(it.key(), it.value());
    // Newest first, as the feed lists them.
    briefings_.prepend(saved);
    return ok(saved.record);
}
