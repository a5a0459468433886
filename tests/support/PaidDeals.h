#pragma once

#include "CrmModel.h"
#include "ServiceHost.h"

#include <QDate>
#include <QList>
#include <QString>

#include <cmath>
#include <functional>

// Payments dated so that the model counts the home's paid figures from them:
// those figures and the deals behind them are what was paid in today's
// month, quarter and year.
namespace PaidDeals {

// A payment of `amount` on the deal, made on `day`.
inline CrmModel::Payment payment(const QString& id, const QString& dealId, double amount, const QDate& day)
{
    CrmModel::Payment p;
    p.id = id;
    p.dealId = dealId;
    p.amount = QString::number(amount, 'f', 2);
    p.paymentTime = day.toString(Qt::ISODate);
    return p;
}

// A day of this month; of this quarter outside this month; of this year
// outside this quarter.
inline QDate dayInMonth() { return ServiceHost::now().date(); }
inline QDate dayInQuarterOnly()
{
    const QDate today = ServiceHost::now().date();
    const QDate first(today.year(), (today.month() - 1) / 3 * 3 + 1, 1);
    return first.month() != today.month() ? first : first.addMonths(1);
}
inline QDate dayInYearOnly()
{
    const QDate today = ServiceHost::now().date();
    return today.month() > 3 ? QDate(today.year(), 1, 1) : QDate(today.year(), 12, 1);
}

// One payment on each deal, made on `day`, of `amount(n)` for the n-th deal
// (counted from 1).
inline QList<CrmModel::Payment> oneEach(const QList<CrmModel::Deal>& deals, const QDate& day,
                                        const std::function<double(int)>& amount)
{
    QList<CrmModel::Payment> payments;
    for (qsizetype i = 0; i < deals.size(); ++i)
        payments.append(payment(QStringLiteral("pay-") + deals.at(i).id, deals.at(i).id, amount(int(i + 1)), day));
    return payments;
}

struct Figure {
    double amount = 0;
    int count = 0;
};

// Deals of `ownerId` paid so that this month's paid figure is `month`, the
// quarter's `quarter` and the year's `year` (each counting the ones before
// it: a quarter of fewer deals than its month is no quarter); their IDs start
// with `prefix`. The model keeps them with setDeals and setPayments.
struct Laid {
    QList<CrmModel::Deal> deals;
    QList<CrmModel::Payment> payments;
};
inline Laid figures(const QString& prefix, const QString& ownerId, const Figure& month, const Figure& quarter,
                    const Figure& year)
{
    Laid laid;
    const auto add = [&](const QDate& day, const Figure& figure) {
        QList<CrmModel::Deal> deals;
        for (int i = 0; i < figure.count; ++i) {
            CrmModel::Deal deal;
            deal.id = prefix + QString::number(laid.deals.size() + deals.size() + 1);
            deal.name = QStringLiteral("回款生意") + deal.id;
            deal.stage = QStringLiteral("5");
            deal.discoverDate = day.addDays(-1).toString(Qt::ISODate);
            deal.amountPlan = QString::number(figure.amount, 'f', 2);
            deal.amount = deal.amountPlan;
            deal.ownerId = ownerId;
            deals.append(deal);
        }
        // The amount shared out in whole yuan, the first deal taking what is left over.
        const double each = figure.count > 0 ? std::floor(figure.amount / figure.count) : 0;
        laid.payments += oneEach(deals, day, [&](int n) { return n == 1 ? figure.amount - each * (figure.count - 1) : each; });
        laid.deals += deals;
    };
    add(dayInMonth(), month);
    add(dayInQuarterOnly(), {quarter.amount - month.amount, quarter.count - month.count});
    add(dayInYearOnly(), {year.amount - quarter.amount, year.count - quarter.count});
    return laid;
}

} // namespace PaidDeals
