// The briefing feed of the CRM model: pages of briefings by kind, period and
// scope, and the customers behind a counter.
#include "AccountPlatformModel.h"
#include "CrmModel.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// The nested lookups fall back to empty values in Qt's JSON classes, so a record without an
// OwnerID object gives an empty string instead of failing.
QString briefingOwnerOf(const CrmModel::Briefing& briefing)
{
    return briefing.record.value(QStringLiteral("OwnerID")).toObject().value(QStringLiteral("ID")).toString();
}

// ScopeUser holds one object per reader. A missing or empty array makes the loop run zero times,
// so nobody counts as a reader.
bool briefingReadBy(const CrmModel::Briefing& briefing, const QString& userId)
{
    const QJsonArray readers = briefing.record.value(QStringLiteral("ScopeUser")).toArray();
    for (const QJsonValue& reader : readers)
        if (reader.toObject().value(QStringLiteral("ID")).toString() == userId)
            return true;
    return false;
}

} // namespace

// Builds test data without storing it in the model. The kind is left at the struct's default, and
// briefingListReply compares kinds exactly, so a caller that wants another kind sets it on the
// results. A count of zero or less gives an empty list.
QList<CrmModel::Briefing> CrmModel::numberedBriefings(int count, const QString& period, const QString& ownerId,
                                                      const QString& ownerName)
{
    QList<Briefing> briefings;
    for (int i = 1; i <= count; ++i) {
        // Pads to two digits: i = 3 gives "03", hence the ID "bf03" and the time "09:03". The
        // number doubles as the minute, so counts up to 59 give real clock times.
        const QString number = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        Briefing b;
        b.period = period;
        b.record = QJsonObject{
            {QStringLiteral("ID"), QStringLiteral("bf%1").arg(number)},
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

// The list handler captures this, so the model has to outlive the requests. The counter's
// customers are a fixed empty answer that uses no model state.
void CrmModel::installBriefings(FakeBackend& backend)
{
    route(backend, QString::fromLatin1(kBriefingListPath),
          [this](const RecordedRequest& request, const QString& phone) { return briefingListReply(request, phone); });
    route(backend, QString::fromLatin1(kBriefingListAccountPath), [](const RecordedRequest&, const QString&) {
        return ok(QJsonObject{{QStringLiteral("count"), QStringLiteral("0")},
                              {QStringLiteral("list"), QJsonArray()},
                              {QStringLiteral("timestamp"), QStringLiteral("ats1")}});
    });
}

// Filters the stored briefings by kind, period and scope, then cuts the requested page out of the
// matches. Matches keep the order of briefings_; nothing is sorted here.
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
    // The hasUser check comes first so that user() is not asked for a phone the platform does not
    // know; such a phone gets an empty ID.
    const QString userId = platform_.hasUser(phone) ? platform_.user(phone).muid : QString();
    QJsonArray found;
    for (const Briefing& b : std::as_const(briefings_)) {
        if (b.kind != kind || b.period != period)
            continue;
        const QString owner = briefingOwnerOf(b);
        // Type "1" keeps the caller's own briefings, "2" those that list the caller as a reader,
        // "3" those owned by one of the UserID entries. Another or missing type matches nothing
        // and gives an empty list.
        const bool inScope = (type == QLatin1String("1") && owner == userId) ||
                             (type == QLatin1String("2") && briefingReadBy(b, userId)) ||
                             (type == QLatin1String("3") && persons.contains(owner));
        if (inScope)
            found.append(b.record);
    }
    // PageNum is read as a string; a missing or unreadable one converts to 0 and is raised to page
    // 1.
    const int page = qMax(1, option.value(QStringLiteral("PageNum")).toString().toInt());
    QJsonArray rows;
    // With a page size of 10, page 2 would cover indexes 10 to 19. The cast to qsizetype comes
    // before the multiplication so that a huge page number does not overflow int; a page past the
    // end is empty.
    for (qsizetype i = qsizetype(page - 1) * kBriefingPage; i < found.size() && i < qsizetype(page) * kBriefingPage; ++i)
        rows.append(found.at(i));
    ++briefingAnswers_;
    // The first page gets a fresh stamp and later pages echo the one the client sent under
    // "timestampe". The counter also rises for later pages, so requests for pages 1, 2 and 1 from
    // a zero counter are stamped bts1, bts1 and bts3.
    const QString stamp = page == 1 ? QStringLiteral("bts%1").arg(briefingAnswers_)
                                    : param.value(QStringLiteral("timestampe")).toString();
    // The count covers the matches of all pages, not the rows of this one.
    return ok(QJsonObject{{QStringLiteral("list"), rows},
                          {QStringLiteral("count"), QString::number(found.size())},
                          {QStringLiteral("timestamp"), stamp},
                          {QStringLiteral("isMaster"), isMaster(phone) ? QStringLiteral("1") : QStringLiteral("0")}});
}
