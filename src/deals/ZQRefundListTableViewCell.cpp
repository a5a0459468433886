/*
 * Draws one payment as a two-line text on the left and an amount on the right. The constructor
 * builds the views and their fixed looks, handleData turns a payment record into texts, and
 * layoutSubviews places everything from the current bounds. The words for payment method and
 * invoice come from PaymentCodes, so this cell holds no code table of its own. The three steps are
 * independent: data can be set before or after a layout.
 */
#include "deals/ZQRefundListTableViewCell.h"

#include "deals/PaymentCodes.h"
#include "records/ZQPaymentModel.h"
#include "ui/NSAttributedString.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

namespace {

// Registered during static initialisation; load() obtains its cells through this registry.
const ResourceRegistry::ViewRegistration kRefundCellRegistration(
    QString::fromLatin1(ZQRefundListTableViewCell::kResourceName),
    [](QObject*) -> UIView* { return new ZQRefundListTableViewCell; });

constexpr double kMargin = 15;
constexpr double kMoneyWidth = 120;
constexpr double kDateSize = 15;
constexpr double kSmallSize = 13;
constexpr double kLineHeight = 0.5;
const char* const kDateFont = "HiraKakuProN-W3";
const char* const kDateColour = "#231815";
const char* const kGreyColour = "#999999";
const char* const kLineColour = "#e5e5e5";

// Attributes for one run of the title. The font family is shared, so runs differ only in size and
// colour.
NSAttributedString::Attributes textLook(double size, const QColor& colour)
{
    return {{QString::fromLatin1(kFontAttributeName), Style::fontWithName(QString::fromLatin1(kDateFont), size)},
            {QString::fromLatin1(kForegroundColorAttributeName), colour}};
}

} // namespace

ZQRefundListTableViewCell::ZQRefundListTableViewCell(QWidget* parent)
    : UITableViewCell(CellStyle::Default, QString::fromLatin1(kResourceName), parent)
{
    // The rows lie on the list's rounded white panel.
    setBackgroundColor(Style::clearColor());
    // Added to the content view before the labels, so it lies beneath them. The row line is its
    // child, which means that hiding the background hides the line too.
    backGroundViewImg_ = new UIImageView;
    backGroundViewImg_->setBackgroundColor(Style::clearColor());
    rowLine_ = new UIView;
    rowLine_->setBackgroundColor(Style::colorFromHex(QString::fromLatin1(kLineColour)));
    backGroundViewImg_->addSubview(rowLine_);
    contentView()->addSubview(backGroundViewImg_);

    h_titleLable_ = new UILabel;
    contentView()->addSubview(h_titleLable_);
    h_contentLable_ = new UILabel;
    h_contentLable_->setFont(Style::systemFont(kSmallSize));
    h_contentLable_->setTextColor(Style::colorFromHex(QString::fromLatin1(kGreyColour)));
    contentView()->addSubview(h_contentLable_);
    h_moneyLable_ = new UILabel;
    h_moneyLable_->setFont(Style::systemFont(kDateSize));
    h_moneyLable_->setTextColor(Style::themeColor());
    h_moneyLable_->setTextAlignment(NSTextAlignment::Right);
    contentView()->addSubview(h_moneyLable_);
}

ZQRefundListTableViewCell::~ZQRefundListTableViewCell() = default;

ZQRefundListTableViewCell* ZQRefundListTableViewCell::load()
{
    return ResourceRegistry::shared().makeView<ZQRefundListTableViewCell>();
}

QString ZQRefundListTableViewCell::getType(qint64 code) { return PaymentCodes::methodText(code); }

// A missing payment leaves the earlier texts in place; the labels are not cleared.
void ZQRefundListTableViewCell::handleData(const std::shared_ptr<ZQAddPaymentResultDataModel>& payment)
{
    if (!payment)
        return;
    const QString date = payment->PaymentTime();
    const QString invoice = PaymentCodes::invoiceText(payment->InvoiceType());
    const QColor grey = Style::colorFromHex(QString::fromLatin1(kGreyColour));
    // The title is one label made of three runs: the date at size 15, then the bar and the invoice
    // word at size 13. Only the invoice word changes colour, taking the theme colour when the
    // payment counts as invoiced.
    NSAttributedString title(date, textLook(kDateSize, Style::colorFromHex(QString::fromLatin1(kDateColour))));
    title.append(NSAttributedString(QStringLiteral(" | "), textLook(kSmallSize, grey)));
    title.append(NSAttributedString(
        invoice, textLook(kSmallSize, PaymentCodes::isInvoiced(payment->InvoiceType()) ? Style::themeColor() : grey)));
    h_titleLable_->setAttributedText(title);
    // Both values go into one arg() call, so a "%2" inside the stage text would not be replaced by
    // mistake. A type that is not a number converts to 0, and getType is then asked for code 0.
    h_contentLable_->setText(QStringLiteral("%1期 | %2").arg(payment->Stage(), getType(payment->Type().toLongLong())));
    h_moneyLable_->setText(payment->AmountDisplay());
}

void ZQRefundListTableViewCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    backGroundViewImg_->setFrame(bounds);
    // The line between rows: at the top of each row, from the text's left
    // edge to as far from the right, clear of the panel's rounded corner.
    rowLine_->setFrame(QRectF(kMargin, 0, bounds.width() - 2 * kMargin, kLineHeight));
    // What remains after both margins, the amount column and a gap of 5. At a width of 320 that is
    // 165: the texts run from 15 to 180 and the amount from 185 to 305.
    const double textWidth = bounds.width() - 2 * kMargin - kMoneyWidth - 5;
    h_titleLable_->setFrame(QRectF(kMargin, 12, textWidth, 22));
    h_contentLable_->setFrame(QRectF(kMargin, 36, textWidth, 18));
    h_moneyLable_->setFrame(QRectF(bounds.width() - kMargin - kMoneyWidth, 0, kMoneyWidth, bounds.height()));
}
