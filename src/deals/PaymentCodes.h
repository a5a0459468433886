#pragma once

#include <QString>

// The one table of payment method codes and the invoice words, shared by
// every payment row, the detail and the form.
namespace PaymentCodes {

// "支票" 1, "现金" 2, "邮政汇款" 3, "电汇" 4, "网上转账" 5, "其他" 6,
// "银行承兑汇票" 7; "" for any other code.
QString methodText(qint64 code);
// The method text of a code as it travels ("4"); "" for an absent or unknown one.
QString methodText(const QString& code);
// Whether the payment reads as invoiced: every value but "0", none included.
bool isInvoiced(const QString& invoiceType);
// "未开票" for "0", "已开票" otherwise.
QString invoiceText(const QString& invoiceType);

} // namespace PaymentCodes
