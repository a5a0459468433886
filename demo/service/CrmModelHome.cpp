/*
 * Answers the home page: its summary, the unread count and the further pages of its feed. A
 * summary is stored as JSON per user, type and scope and forms the base of an answer; the paid
 * figures and unread counts, and for two types the first feed page, are worked out anew on each
 * request and laid over it. First and further feed pages come from the same helpers, so one goes
 * on from the other. An entry stored without a phone serves users who have none of their own.
 */
#include "CrmModel.h"

#include "AccountPlatformModel.h"
#include "CrmModelNotices.h"
#include "CrmModelProfile.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

namespace {

// Joins the three parts with a bar, so an entry for everyone of type "1" without a scope has the
// key "|1|". Storing and looking up must both go through here.
QString homeSummaryKey(const QString& phone, const QString& type, const QString& scopeId)
{
    return phone + QLatin1Char('|') + type + QLatin1Char('|') + scopeId;
}

ServiceHost::Reply homeOk(const QJsonValue& data) { return ServiceHost::crmEnvelope(0, QString(), data); }

} // namespace

void CrmModel::answerHomeByDefault(ServiceHost& backend)
{
    CrmProfileModel::answerByDefault(backend); // the "me" tab asks for its summary at start-up
    // The lambdas capture nothing, so these answers depend on no model object.
    backend.onPost(QString::fromLatin1(kHomeSummaryPath), [](const RecordedRequest&) { return homeOk(QJsonObject()); });
    backend.onPost(QString::fromLatin1(kNoticeCountPath),
                   [](const RecordedRequest&) { return homeOk(QJsonObject{{QStringLiteral("count"), 0}}); });
    answerFieldworkByDefault(backend);
}

// An empty phone stores the entry for everyone. Setting the same phone, type and scope again
// replaces the earlier summary.
void CrmModel::setHomeSummary(const QString& type, const QJsonObject& summary, const QString& scopeId,
                              const QString& phone)
{
    homeSummaries_.insert(homeSummaryKey(phone, type, scopeId), summary);
}

// Reads only the entry of type "1" stored for everyone, never one set for a single phone. The
// first period with this timeType wins, and its target comes back as the text stored, commas
// included.
QString CrmModel::homeTarget(const QString& scopeId, const QString& timeType) const
{
    const QJsonObject summary = homeSummaries_.value(homeSummaryKey(QString(), QStringLiteral("1"), scopeId));
    for (const QJsonValue& period : summary.value(QStringLiteral("opportunitySummary")).toArray())
        if (period.toObject().value(QStringLiteral("timeType")).toString() == timeType)
            return period.toObject().value(QStringLiteral("target")).toString();
    return {};
}

QJsonObject CrmModel::homeSummaryJson(const QList<Period>& periods, const QStringList& noticeCounts,
                                      const QJsonValue& isMaster)
{
    QJsonArray opportunities;
    // The place in the list gives the timeType: the first period becomes "1", the second "2", the
    // third "3", which homePeriod() reads as month, quarter and year.
    for (int i = 0; i < periods.size(); ++i) {
        const Period& period = periods.at(i);
        opportunities.append(QJsonObject{
            {QStringLiteral("timeType"), QString::number(i + 1)},
            {QStringLiteral("target"), period.target},
            {QStringLiteral("completeRate"), period.completeRate},
            {QStringLiteral("paid"), QJsonObject{{QStringLiteral("totalAmountPlan"), period.paidAmount},
                                                 {QStringLiteral("totalCount"), period.paidCount}}},
        });
    }
    QJsonArray notices;
    for (int i = 0; i < noticeCounts.size(); ++i)
        notices.append(QJsonObject{{QStringLiteral("box"), QString::number(i + 1)},
                                   {QStringLiteral("count"), noticeCounts.at(i)}});
    // The records start out empty, but their timestamp matters: homeSummaryReply() carries it over
    // when it fills in the list.
    QJsonObject summary{
        {QStringLiteral("opportunitySummary"), opportunities},
        {QStringLiteral("notice"), notices},
        {QStringLiteral("records"), QJsonObject{{QStringLiteral("count"), QStringLiteral("0")},
                                                {QStringLiteral("timestamp"), QStringLiteral("hts1")},
                                                {QStringLiteral("list"), QJsonArray()}}},
    };
    // Undefined leaves the key out altogether, whereas a JSON null would be sent as null.
    if (!isMaster.isUndefined())
        summary.insert(QStringLiteral("isMaster"), isMaster);
    return summary;
}

void CrmModel::installHome(ServiceHost& backend)
{
    installHomeLists(backend);
    route(backend, QString::fromLatin1(kHomeSummaryPath), [this](const RecordedRequest& request, const QString& phone) {
        return homeSummaryReply(request, phone);
    });
    route(backend, QString::fromLatin1(kNoticeCountPath), [this](const RecordedRequest&, const QString& phone) {
        // The sum over the same boxes the summary lists one by one, so the two agree.
        int unread = 0;
        for (int box : unreadNotices(phone))
            unread += box;
        return ok(QJsonObject{{QStringLiteral("count"), unread}});
    });
}

// Without a notices model there are still four boxes, each at zero, so the summary keeps its
// shape.
QList<int> CrmModel::unreadNotices(const QString& phone) const
{
    return notices_ ? notices_->unreadCounts(phone) : QList<int>{0, 0, 0, 0};
}

CrmModel::Reply CrmModel::homeSummaryReply(const RecordedRequest& request, const QString& phone) const
{
    const QJsonObject param = paramOf(request);
    const QString type = param.value(QStringLiteral("type")).toString();
    const QString scopeId = param.value(QStringLiteral("sub")).toObject().value(QStringLiteral("ID")).toString();
    // The user's own entry goes first, then the one for everyone; the first hit is used whole and
    // the two are never merged. With neither, the answer is a success with an empty object.
    for (const QString& who : {phone, QString()}) {
        const auto found = homeSummaries_.constFind(homeSummaryKey(who, type, scopeId));
        if (found == homeSummaries_.constEnd())
            continue;
        // A copy, so the figures laid over it below never reach the stored summary.
        QJsonObject summary = *found;
        // For a type without a feed there is no value, and the stored records stay as they were
        // set.
        if (const std::optional<QJsonArray> first =
                homeFeedFirstPage(type, phone, param.value(QStringLiteral("sub")).toObject()))
            summary.insert(
                QStringLiteral("records"),
                QJsonObject{{QStringLiteral("count"), QString::number(first->size())},
                            {QStringLiteral("timestamp"), summary.value(QStringLiteral("records"))
                                                              .toObject()
                                                              .value(QStringLiteral("timestamp"))},
                            {QStringLiteral("list"), *first}});
        summary.insert(QStringLiteral("opportunitySummary"),
                           withPaidFigures(summary.value(QStringLiteral("opportunitySummary")).toArray(), scopeId, phone));
        // Replaces whatever notice counts were stored; boxes are numbered from 1, so index 0 goes
        // out as "1".
        const QList<int> unread = unreadNotices(phone);
        QJsonArray notices;
        for (qsizetype box = 0; box < unread.size(); ++box)
            notices.append(QJsonObject{{QStringLiteral("box"), QString::number(box + 1)},
                                       {QStringLiteral("count"), QString::number(unread.at(box))}});
        summary.insert(QStringLiteral("notice"), notices);
        return ok(summary);
    }
    return ok(QJsonObject());
}

std::optional<QJsonArray> CrmModel::homeFeedFirstPage(const QString& type, const QString& phone,
                                                      const QJsonObject& sub) const
{
    // Type "1" shows records and type "2" acts; another type has no feed, which the caller must
    // tell apart from an empty one.
    if (type == QLatin1String("1"))
        return recordsShownTo(homeFeedRecords(phone, sub, 1, kHomeDynamicsPage), phone);
    if (type != QLatin1String("2"))
        return std::nullopt;
    // The first page of the asker's 动态, as the further pages go on from it.
    return homeActRows(phone, sub, 0, kHomeDynamicsPage);
}

// Overwrites the paid sum and count of each period, and its completeRate where a target allows
// one. With a target of "1,000" and 250 paid the rate is "25%"; with 333 paid it is "33.3%".
QJsonArray CrmModel::withPaidFigures(QJsonArray periods, const QString& scopeId, const QString& phone) const
{
    // An amount as the summary gives it: whole yuan without decimals.
    const auto amountText = [](double amount) {
        // 1200 becomes "1200", while 1200.5 keeps both decimals as "1200.50".
        QString text = QString::number(amount, 'f', 2);
        return text.endsWith(QLatin1String(".00")) ? text.chopped(3) : text;
    };
    for (qsizetype i = 0; i < periods.size(); ++i) {
        QJsonObject period = periods.at(i).toObject();
        double paid = 0;
        // Without a scope the deals are limited to the asker and her subordinates. With one, the
        // empty owner list means no limit by owner, and the scope ID does the narrowing instead.
        // The company limits both.
        const QList<PaidDeal> deals =
            paidDeals(period.value(QStringLiteral("timeType")).toString(), QString(), scopeId,
                      scopeId.isEmpty() ? homeOwners(phone) : QStringList(), companyOf(phone));
        for (const PaidDeal& deal : deals)
            paid += deal.paid;
        period.insert(QStringLiteral("paid"), QJsonObject{{QStringLiteral("totalAmountPlan"), amountText(paid)},
                                                          {QStringLiteral("totalCount"), QStringLiteral("%1笔").arg(deals.size())}});
        QString target = period.value(QStringLiteral("target")).toString();
        target.remove(QLatin1Char(','));
        // Guards the division: with a missing, unreadable or zero target the stored completeRate
        // stays.
        if (target.toDouble() > 0) {
            QString rate = QString::number(paid / target.toDouble() * 100, 'f', 1);
            if (rate.endsWith(QLatin1String(".0")))
                rate.chop(2);
            period.insert(QStringLiteral("completeRate"), rate + QLatin1Char('%'));
        }
        // toObject() gave a copy, so the changed period has to be put back.
        periods.replace(i, period);
    }
    return periods;
}

QJsonArray CrmModel::homeFeedRecords(const QString& phone, const QJsonObject& sub, int page, int rows) const
{
    // A record is its author's, in the company it was written in: the home
    // shows the asker's own and her people's, as its 动态 shows their acts.
    // Whether it shows hangs on the author and the company alone: asked once for each.
    QHash<QString, bool> shown;
    // Zero or negative rows fall back to the default size, and a page below 1 counts as the first.
    // Page 3 of 20 rows skips 40.
    const qsizetype size = rows > 0 ? rows : kHomeDynamicsPage;
    qsizetype skip = qsizetype(qMax(1, page) - 1) * size;
    QJsonArray list;
    for (auto it = recordFeed_.cbegin(); it != recordFeed_.cend() && list.size() < size; ++it) {
        const QString& id = it->first.id;
        const QString company = recordCompanies_.value(id);
        // The separator keeps author and company apart: without it "a" with "bc" and "ab" with "c"
        // would share one verdict.
        const QString key = it->second + QChar(u'\x1f') + company;
        auto listed = shown.constFind(key);
        if (listed == shown.constEnd())
            listed = shown.insert(key, listedFor(phone, Team{it->second, {}, company}, QString(), sub));
        if (!*listed)
            continue;
        // Only records the asker may see use up the skip, so hidden ones leave no gaps in her
        // pages.
        if (skip > 0) {
            --skip;
            continue;
        }
        if (const std::optional<QJsonObject> record = findRecord(id))
            list.append(*record);
    }
    return list;
}

// Serves one feed page: acts when `dynamics` is set, records otherwise. The count is that of the
// rows on this page, not of the whole feed, and the timestamp is the request's own handed back.
CrmModel::Reply CrmModel::homeFeedPageReply(bool dynamics, const RecordedRequest& request) const
{
    const QJsonObject param = paramOf(request);
    const int page = param.value(QStringLiteral("page")).toString().toInt();
    if (!dynamics) {
        // Going through a variant takes rowsPerPage as a number or as text. A missing one gives 0,
        // which homeFeedRecords() turns into the default size.
        const QJsonArray list = recordsShownTo(
            homeFeedRecords(userOf(request), param.value(QStringLiteral("sub")).toObject(), page,
                            param.value(QStringLiteral("rowsPerPage")).toVariant().toString().toInt()),
            userOf(request));
        return ok(QJsonObject{{QStringLiteral("list"), list},
                              {QStringLiteral("count"), QString::number(list.size())},
                              {QStringLiteral("timestamp"), param.value(QStringLiteral("timestamp")).toString()}});
    }
    // homeActRows() takes an offset instead of a page, so the default size has to be settled
    // before the offset is worked out: page 2 of 20 rows starts at 20.
    const int size = param.value(QStringLiteral("rowsPerPage")).toString().toInt() > 0
                         ? param.value(QStringLiteral("rowsPerPage")).toString().toInt()
                         : kHomeDynamicsPage;
    const QJsonArray list = homeActRows(userOf(request), param.value(QStringLiteral("sub")).toObject(),
                                        qsizetype(qMax(1, page) - 1) * size, size);
    return ok(QJsonObject{{QStringLiteral("list"), list},
                          {QStringLiteral("count"), QString::number(list.size())},
                          {QStringLiteral("timestamp"), param.value(QStringLiteral("timestamp")).toString()}});
}
