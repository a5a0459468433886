/*
 * Turns the codes of a payment record into the words shown for them, without ever failing on an
 * unknown value.
 */
#include "deals/PaymentCodes.h"

#include <QStringList>

namespace PaymentCodes {

QString methodText(qint64 code)
{
    static const QStringList kMethods = {QStringLiteral("支票"),     QStringLiteral("现金"),
                                         QStringLiteral("邮政汇款"), QStringLiteral("电汇"),
                                         QStringLiteral("网上转账"), QStringLiteral("其他"),
                                         QStringLiteral("银行承兑汇票")};
    // Codes start at 1 and the list at 0, so 4 reads entry 3, "电汇". Text that is no number
    // converts to 0 and gives "".
    return code >= 1 && code <= kMethods.size() ? kMethods.at(int(code - 1)) : QStringLiteral("");
}

QString methodText(const QString& code) { return methodText(code.toLongLong()); }

bool isInvoiced(const QString& invoiceType) { return invoiceType != QLatin1String("0"); }

QString invoiceText(const QString& invoiceType)
{
    return isInvoiced(invoiceType) ? QStringLiteral("已开票") : QStringLiteral("未开票");
}

} // namespace PaymentCodes
