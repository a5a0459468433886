// The payments of the demo data set: instalments on won deals, more than a
// page on one of them, most of them the demo user's own; the won deals
// the demo user owns get participants.
#include "DemoDataSet.h"

#include <QDate>
#include <QJsonArray>

void DemoDataSet::fillPayments()
{
    QList<CrmModel::Payment> payments;
    for (const QJsonValue& value : files_.payments().value(QStringLiteral("payments")).toArray()) {
        const QJsonObject p = value.toObject();
        const auto text = [&p](const char* key) { return p.value(QLatin1String(key)).toString(); };
        CrmModel::Payment payment;
        payment.id = text("id");
        payment.dealId = text("dealId");
        payment.amount = text("amount");
        payment.invoiceType = text("invoiceType");
        payment.paymentTime = text("paymentTime");
        // An instalment dated by its distance ("daysAgo") from the data set's today.
        if (p.contains(QStringLiteral("daysAgo")))
            payment.paymentTime = calendar_.today().addDays(-p.value(QStringLiteral("daysAgo")).toInt()).toString(QStringLiteral("yyyy-MM-dd"));
        payment.type = text("type");
        payment.stage = text("stage");
        payment.ownerId = text("ownerId");
        if (p.contains(QStringLiteral("description")))
            payment.description = text("description");
        payments.append(payment);
    }
    crm_.setPayments(payments);
    // Won deals the demo user owns get participants too, so the payment
    // form offers both of its owner pickers.
    const QJsonObject participants = files_.payments().value(QStringLiteral("participants")).toObject();
    QList<CrmModel::Deal> deals = crm_.deals();
    for (CrmModel::Deal& deal : deals)
        for (const QJsonValue& user : participants.value(deal.id).toArray())
            if (!deal.relUserIds.contains(user.toString()))
                deal.relUserIds.append(user.toString());
    crm_.setDeals(deals);
}
