// The payments of the CRM model: the lists of a deal and of a user, the next
// instalment, the save, one payment and its deletion.
#include "AccountPlatformModel.h"
#include "CrmModel.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <optional>

namespace {

// Fifteen significant digits keep amounts out of exponent form: 1234567 stays "1234567", where the
// default six would give "1.23457e+06". A missing key gives empty text.
QString textOf(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isDouble() ? QString::number(value.toDouble(), 'g', 15) : value.toString();
}

// The payments from `(page - 1) * size` on, at most `size`.
template <typename T>
QList<T> pageOf(const QList<T>& all, int page)
{
    // Page 0, a negative page or one that was not sent (read as 0) counts as page 1; a page past
    // the end gives an empty list.
    const qsizetype from = qsizetype(qMax(page, 1) - 1) * CrmModel::kPaymentPage;
    return from < all.size() ? all.mid(from, CrmModel::kPaymentPage) : QList<T>();
}

} // namespace

// The locale is fixed so that the machine's settings cannot change the separators: 12000.5 is
// "12,000.50" everywhere.
QString CrmModel::amountDisplay(double amount)
{
    QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(amount, 'f', 2);
}

// Makes predictable payments: number i is worth i * 1000, falls i - 1 days after 1 November 2026
// and has stage i. Three of them add up to 6000. Types run from 1 to 7 and start again, so the
// eighth has type 1.
QList<CrmModel::Payment> CrmModel::numberedPayments(int count, const QString& dealId, const QString& ownerId,
                                                     const QString& ownerName)
{
    QList<Payment> payments;
    const QDate first(2026, 11, 1);
    for (int i = 1; i <= count; ++i) {
        Payment p;
        p.id = QStringLiteral("%1p%2").arg(dealId).arg(i);
        p.dealId = dealId;
        p.amount = QString::number(i * 1000);
        p.invoiceType = i % 2 == 0 ? QStringLiteral("1") : QStringLiteral("0");
        p.paymentTime = first.addDays(i - 1).toString(QStringLiteral("yyyy-MM-dd"));
        p.type = QString::number((i - 1) % 7 + 1);
        p.stage = QString::number(i);
        p.ownerId = ownerId;
        p.ownerName = ownerName;
        payments.append(p);
    }
    return payments;
}

// The index keeps only one sum per deal, so leaving a payment out takes a pass over them all. The
// save needs that when a payment is changed: its old amount must not count against its new one.
double CrmModel::paidOn(const Deal& deal, const QString& leavingOut) const
{
    if (leavingOut.isEmpty())
        return paidIndex().byDeal.value(deal.id);
    double paid = 0;
    for (const Payment& p : payments_)
        if (p.dealId == deal.id && p.id != leavingOut)
            paid += p.amount.toDouble();
    return paid;
}

// One past the highest stage, not past the number of payments: with stages 1 and 3 left the next
// is 4. A deal without payments gets 1.
int CrmModel::nextStage(const QString& dealId) const
{
    return qMax(0, paidIndex().lastStage.value(dealId)) + 1;
}

QJsonObject CrmModel::dealRow(const Deal& deal) const
{
    QJsonObject row = dealJson(deal);
    row.insert(QStringLiteral("PaymentAmountDisplay"), amountDisplay(paidOn(deal)));
    return row;
}

QJsonObject CrmModel::paymentDealJson(const QString& dealId) const
{
    QJsonObject deal{{QStringLiteral("ID"), dealId}};
    // The sum is looked up by ID alone, so a deal not found in deals_ still answers with its ID
    // and what was paid on it.
    const double paid = paidIndex().byDeal.value(dealId);
    for (const Deal& d : deals_) {
        if (d.id != dealId)
            continue;
        deal.insert(QStringLiteral("Name"), d.name);
        deal.insert(QStringLiteral("Amount"), d.amount);
        deal.insert(QStringLiteral("EndDate"), d.endDate);
        if (!d.ownerId.isEmpty())
            deal.insert(QStringLiteral("OwnerID"), personJson(d.ownerId));
        QJsonArray rel;
        for (const QString& user : d.relUserIds)
            rel.append(personJson(user));
        deal.insert(QStringLiteral("RelUsers"), rel);
    }
    deal.insert(QStringLiteral("PaymentAmountDisplay"), amountDisplay(paid));
    return deal;
}

QJsonObject CrmModel::paymentJson(const Payment& p) const
{
    QJsonObject owner = personJson(p.ownerId);
    // A name kept with the payment takes precedence over the one personJson() gives.
    if (!p.ownerName.isEmpty())
        owner.insert(QStringLiteral("Name"), p.ownerName);
    QJsonObject o{{QStringLiteral("ID"), p.id},
                  {QStringLiteral("Amount"), p.amount},
                  {QStringLiteral("AmountDisplay"), amountDisplay(p.amount.toDouble())},
                  {QStringLiteral("PaymentTime"), p.paymentTime},
                  {QStringLiteral("Type"), p.type},
                  {QStringLiteral("OwnerID"), owner},
                  {QStringLiteral("OpportunityID"), paymentDealJson(p.dealId)}};
    if (!p.invoiceType.isEmpty())
        o.insert(QStringLiteral("InvoiceType"), p.invoiceType);
    if (!p.stage.isEmpty())
        o.insert(QStringLiteral("Stage"), p.stage);
    // Tests for null where the fields above test for empty, so a description that is empty but not
    // null is still sent.
    if (!p.description.isNull())
        o.insert(QStringLiteral("Description"), p.description);
    return o;
}

// The handlers hold `this` and run when requests come, so the model has to outlive the routes it
// installs here.
void CrmModel::installPayments(ServiceHost& backend)
{
    route(backend, QString::fromLatin1(kPaymentListPath),
          [this](const RecordedRequest& request, const QString&) { return paymentListReply(request); });
    route(backend, QString::fromLatin1(kUserPaymentListPath),
          [this](const RecordedRequest& request, const QString& phone) { return userPaymentListReply(request, phone); });
    route(backend, QString::fromLatin1(kPaymentSavePath),
          [this](const RecordedRequest& request, const QString& phone) { return paymentSaveReply(request, phone); });
    route(backend, QString::fromLatin1(kPaymentDeletePath),
          [this](const RecordedRequest& request, const QString& phone) { return paymentDeleteReply(request, phone); });
    // Only tells the stage and reserves nothing: paymentSaveReply() works it out again, so two
    // askers can be told the same number.
    route(backend, QString::fromLatin1(kPaymentStagePath), [this](const RecordedRequest& request, const QString&) {
        const QString dealId = textOf(paramOf(request), "opportunityID");
        return ok(QJsonObject{{QStringLiteral("stage"), QString::number(nextStage(dealId))}});
    });
    route(backend, QString::fromLatin1(kPaymentGetPath), [this](const RecordedRequest& request, const QString&) {
        const QString id = textOf(paramOf(request), "ID");
        for (const Payment& p : payments_)
            if (p.id == id)
                return ok(paymentJson(p));
        return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("该回款不存在"));
    });
}

CrmModel::Reply CrmModel::paymentListReply(const RecordedRequest& request)
{
    const QJsonObject param = paramOf(request);
    const QString dealId = textOf(param, "opportunityID");
    QList<Payment> ofDeal;
    // Gathers the whole deal before the page is cut, as the reply also tells how many payments the
    // deal has.
    for (const Payment& p : payments_)
        if (p.dealId == dealId)
            ofDeal.append(p);
    QJsonArray list;
    for (const Payment& p : pageOf(ofDeal, textOf(param, "page").toInt()))
        list.append(paymentJson(p));
    // Stays empty when no deal has this ID; the amount goes out as kept, without formatting.
    QString amount;
    for (const Deal& d : deals_)
        if (d.id == dealId)
            amount = d.amount;
    QString timestamp = textOf(param, "timestamp");
    // A new listing gets the next number, such as "pts1", from a counter shared with the user's
    // list. Later pages send their timestamp and get it back.
    if (timestamp.isEmpty())
        timestamp = QStringLiteral("pts%1").arg(++paymentAnswers_);
    return ok(QJsonObject{{QStringLiteral("count"), QString::number(list.size())},
                          {QStringLiteral("list"), list},
                          {QStringLiteral("paymentCount"), QString::number(ofDeal.size())},
                          {QStringLiteral("amountDisplay"), amount},
                          {QStringLiteral("paymentAmountDisplay"),
                           paymentDealJson(dealId).value(QStringLiteral("PaymentAmountDisplay"))},
                          {QStringLiteral("timestamp"), timestamp}});
}

CrmModel::Reply CrmModel::userPaymentListReply(const RecordedRequest& request, const QString& phone)
{
    const QJsonObject param = paramOf(request);
    QString user = textOf(param, "user");
    if (user.isEmpty())
        user = platform_.user(phone).muid;
    // A colleague's payments are those the asker may see.
    QList<Payment> owned;
    // Payments hidden from the asker are dropped before paging, so they neither leave gaps in a
    // page nor show in the total.
    for (const Payment& p : payments_)
        if (p.ownerId == user && paymentVisibleTo(p, phone))
            owned.append(p);
    QJsonArray list;
    for (const Payment& p : pageOf(owned, textOf(param, "page").toInt()))
        list.append(paymentJson(p));
    QString timestamp = textOf(param, "timestamp");
    if (timestamp.isEmpty())
        timestamp = QStringLiteral("pts%1").arg(++paymentAnswers_);
    // The first count is that of the payments on this page, the second that of all the pages
    // together.
    return ok(QJsonObject{{QStringLiteral("list"), list},
                          {QStringLiteral("opportunityCount"), QString::number(list.size())},
                          {QStringLiteral("paymentCount"), QString::number(owned.size())},
                          {QStringLiteral("timestamp"), timestamp}});
}

// Changes a payment when the data has an ID and records a new one otherwise. Each refusal returns
// before anything is altered, so a refused save leaves payments_, the change count and the stages
// as they were.
CrmModel::Reply CrmModel::paymentSaveReply(const RecordedRequest& request, const QString& phone)
{
    const QJsonObject param = paramOf(request);
    const QJsonObject data = param.value(QStringLiteral("data")).toObject();
    const QString dealId = textOf(param, "opportunityID");
    const AccountPlatformModel::User& saver = platform_.user(phone);
    const QString id = textOf(data, "ID");
    // What is paid on a deal stays within its amount: a payment takes at
    // most what is left unpaid of it (what the deal's other payments, planned
    // ones too, paid of its amount, or of its planned amount while it has none).
    const auto beyondTheDeal = [&](const QString& onDeal) -> std::optional<Reply> {
        // A save that does not send an amount cannot raise it, so it is not measured against the
        // deal.
        if (!data.contains(QStringLiteral("Amount")))
            return std::nullopt;
        // Whole cents make the comparison exact: "￥1,000.50" becomes 100050. Text that is no
        // number counts as 0.
        const auto cents = [](QString text) {
            text.remove(QLatin1Char(',')).remove(QStringLiteral("￥"));
            return qRound64(text.trimmed().toDouble() * 100);
        };
        for (const Deal& d : deals_) {
            if (d.id != onDeal)
                continue;
            // A deal with neither an amount nor a planned one sets no limit.
            const qint64 whole = cents(d.amount) > 0 ? cents(d.amount) : cents(d.amountPlan);
            if (whole <= 0)
                return std::nullopt;
            // On a deal of 10,000 with 7,000 paid by others, 3,000.00 passes and 3,000.01 is
            // refused. When more than the whole is already paid, the maximum with 0 keeps the sum
            // left from going negative.
            const qint64 left = qMax<qint64>(0, whole - qRound64(paidOn(d, id) * 100));
            if (cents(textOf(data, "Amount")) <= left)
                return std::nullopt;
            return ServiceHost::crmEnvelope(ScriptedError,
                                            QStringLiteral("回款金额不能超过生意未回款的金额 ￥%1")
                                                .arg(amountDisplay(double(left) / 100)));
        }
        return std::nullopt;
    };
    // Points into payments_, so nothing may be added to or removed from the list while it is in
    // use.
    Payment* kept = nullptr;
    if (!id.isEmpty()) {
        for (Payment& p : payments_)
            if (p.id == id)
                kept = &p;
        if (!kept)
            return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("该回款不存在"));
        // Being the owner is not enough: the saver must also still be allowed to see the payment.
        if (kept->ownerId != saver.muid || !paymentVisibleTo(*kept, phone))
            return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("您没有权限"));
        // Checks the deal the payment is already on. A deal ID sent along with a change is not
        // used, so a save cannot move a payment to another deal.
        if (const std::optional<Reply> refusal = beyondTheDeal(kept->dealId))
            return *refusal;
    } else {
        if (dealId.isEmpty())
            return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("请选择生意"));
        // A payment is recorded on a deal the saver may see.
        if (rightsFromChart_ && !relatedTo(Deals, dealId, phone))
            return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("您没有权限"));
        if (const std::optional<Reply> refusal = beyondTheDeal(dealId))
            return *refusal;
        Payment fresh;
        fresh.id = QStringLiteral("pm%1").arg(++savedPayments_);
        fresh.dealId = dealId;
        // Worked out before the payment joins the list, so it is one past the stages of the
        // others.
        fresh.stage = QString::number(nextStage(dealId));
        payments_.append(fresh);
        // Taken after the append, which may move the list's storage.
        kept = &payments_.last();
    }
    // Has to run before the new time is taken over. A new payment has no time yet, but the call
    // still counts, because paidIndex() expects two changes per save: three new payments make six,
    // and it then adds just those three.
    notePaymentDay(kept->paymentTime); // the day it leaves, for a change
    // A field that was not sent keeps its value, while one sent empty is cleared.
    const auto take = [&data](const char* key, QString& into) {
        if (data.contains(QLatin1String(key)))
            into = textOf(data, key);
    };
    take("Amount", kept->amount);
    kept->amount.remove(QLatin1Char(','));
    take("InvoiceType", kept->invoiceType);
    take("PaymentTime", kept->paymentTime);
    take("Type", kept->type);
    take("Description", kept->description);
    if (data.contains(QStringLiteral("OwnerID"))) {
        kept->ownerId = textOf(data, "OwnerID");
        // For another owner the kept name is cleared, so that paymentJson() falls back on the name
        // from personJson() and does not show the previous owner's.
        kept->ownerName = kept->ownerId == saver.muid ? saver.name : QString();
    }
    // Notes the day it comes to. A payment moved from March to April thereby marks both months as
    // changed.
    notePaymentDay(kept->paymentTime);
    // Tests the ID from the request, since the payment itself has one by now in either case. A
    // change to an existing payment records no act.
    if (id.isEmpty()) {
        QString dealName;
        for (const Deal& d : deals_)
            if (d.id == kept->dealId)
                dealName = d.name;
        recordSaveAct(request, phone, kPaid, Deals, kept->dealId, dealName);
    }
    // The payment as its screens show it, made for a reply that is read only.
    return ok(ServiceHost::replyRead() ? QJsonValue(paymentJson(*kept)) : QJsonValue());
}

CrmModel::Reply CrmModel::paymentDeleteReply(const RecordedRequest& request, const QString& phone)
{
    const QString id = textOf(paramOf(request), "ID");
    for (qsizetype i = 0; i < payments_.size(); ++i) {
        if (payments_.at(i).id != id)
            continue;
        if (payments_.at(i).ownerId != platform_.user(phone).muid || !paymentVisibleTo(payments_.at(i), phone))
            return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("您没有权限"));
        // Reads the time while the payment is still there. One change with one payment fewer does
        // not fit the pattern of additions, so paidIndex() builds its sums afresh.
        notePaymentDay(payments_.at(i).paymentTime);
        payments_.removeAt(i);
        return ServiceHost::crmEnvelope(0, QString());
    }
    return ServiceHost::crmEnvelope(ScriptedError, QStringLiteral("该回款不存在"));
}

void CrmModel::notePaymentDay(const QString& paymentTime)
{
    // A payment without a day is in no period, but its change is counted (paidIndex()).
    ++paymentChangeCount_;
    // Inserting replaces the day's earlier number, so each day holds its latest change only.
    if (const QDate day = QDate::fromString(paymentTime.left(10), Qt::ISODate); day.isValid())
        paymentChanges_.insert(day, paymentChangeCount_);
}

// Answers a number to compare with one got earlier: if it has grown, something in the period
// changed. Both ends are included. With changes 7 on the 3rd and 9 on the 5th, asking for the 1st
// to the 4th gives 7, unless paymentsReplacedAt_ is higher.
quint64 CrmModel::paymentsChangedWithin(const QDate& first, const QDate& last) const
{
    quint64 latest = paymentsReplacedAt_;
    for (auto day = paymentChanges_.lowerBound(first); day != paymentChanges_.cend() && day.key() <= last; ++day)
        latest = std::max(latest, day.value());
    return latest;
}
