// The sums of the payments the replies read (a deal's paid total, what was
// paid in a period, a day's payments), kept beside payments_ so that a reply
// does not go through every payment the company ever had.
#include "CrmModel.h"

#include <QDate>

#include <algorithm>

namespace {

QDate paymentDay(const CrmModel::Payment& payment)
{
    return QDate::fromString(payment.paymentTime.left(10), Qt::ISODate);
}

// An amount as the dashboards add it up: "12,000.50" is 12000.5.
double separatedAmount(const QString& text)
{
    QString digits = text;
    digits.remove(QLatin1Char(','));
    return digits.toDouble();
}

} // namespace

void CrmModel::PaidIndex::take(const Payment& payment, qsizetype at)
{
    byDeal[payment.dealId] += payment.amount.toDouble();
    int& stage = lastStage[payment.dealId];
    stage = qMax(stage, payment.stage.toInt());
    if (const QDate day = paymentDay(payment); day.isValid())
        byDay[day].append(at);
}

const CrmModel::PaidIndex& CrmModel::paidIndex() const
{
    // Every save of a payment notes two changes (notePaymentDay: the day it
    // leaves, none for a new one, and the day it comes to), a new one with
    // one more payment at the end; a removal notes one with one fewer.
    // Twice as many changes as payments added since are those additions
    // alone (setPayments() drops the index).
    const qsizetype added = payments_.size() - paidIndex_.size;
    if (paidIndex_.size >= 0 && added >= 0 && quint64(2 * added) == paymentChangeCount_ - paidIndex_.change) {
        if (added == 0)
            return paidIndex_;
        for (qsizetype at = paidIndex_.size; at < payments_.size(); ++at)
            paidIndex_.take(payments_.at(at), at);
        paidIndex_.change = paymentChangeCount_;
        paidIndex_.size = payments_.size();
        paidIndex_.periods.clear();
        return paidIndex_;
    }
    PaidIndex index;
    index.change = paymentChangeCount_;
    index.size = payments_.size();
    for (qsizetype at = 0; at < payments_.size(); ++at)
        index.take(payments_.at(at), at);
    paidIndex_ = std::move(index);
    return paidIndex_;
}

QList<CrmModel::Payment> CrmModel::paymentsOfDay(const QDate& day) const
{
    QList<Payment> found;
    for (const qsizetype at : paidIndex().byDay.value(day))
        found.append(payments_.at(at));
    return found;
}

QDate CrmModel::firstPaymentDay() const
{
    const PaidIndex& index = paidIndex();
    return index.byDay.isEmpty() ? QDate() : index.byDay.firstKey();
}

QHash<QString, double> CrmModel::paidWithin(const QDate& first, const QDate& last) const
{
    const PaidIndex& index = paidIndex();
    const QString key = first.toString(Qt::ISODate) + QLatin1Char('|') + last.toString(Qt::ISODate);
    if (const auto kept = index.periods.constFind(key); kept != index.periods.constEnd())
        return *kept;
    // Added up in the order the payments are kept, as one pass over them would.
    QList<qsizetype> places;
    for (auto day = index.byDay.lowerBound(first); day != index.byDay.cend() && day.key() <= last; ++day)
        places += day.value();
    std::sort(places.begin(), places.end());
    QHash<QString, double> paid;
    for (const qsizetype at : std::as_const(places))
        paid[payments_.at(at).dealId] += separatedAmount(payments_.at(at).amount);
    index.periods.insert(key, paid);
    return paid;
}
