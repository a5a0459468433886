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

const CrmModel::PaidIndex& CrmModel::paidIndex() const
{
    // Every change of a payment moves paymentChangeCount_ on (notePaymentDay,
    // setPayments); a payment just added is counted by the size too.
    if (paidIndexFresh())
        return paidIndex_;
    PaidIndex index;
    index.change = paymentChangeCount_;
    index.size = payments_.size();
    for (qsizetype at = 0; at < payments_.size(); ++at) {
        const Payment& payment = payments_.at(at);
        index.byDeal[payment.dealId] += payment.amount.toDouble();
        if (const QDate day = paymentDay(payment); day.isValid())
            index.byDay[day].append(at);
    }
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
