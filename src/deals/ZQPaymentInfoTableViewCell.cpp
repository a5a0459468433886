/*
 * Shows one field of a payment as an icon and a text, with the row index choosing both. `showData`
 * sets the icon through `showIcon` and then the text and its colour; `showIcon` alone serves rows
 * whose payment has not arrived. `layoutSubviews` lets the text grow with the row while the icon
 * stays near its top.
 */
#include "deals/ZQPaymentInfoTableViewCell.h"

#include "deals/PaymentCodes.h"
#include "records/ZQPaymentModel.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"

#include <QStringList>

namespace {

// Registers the cell's factory when this object is constructed; `load()` relies on it.
const ResourceRegistry::ViewRegistration kInfoCellRegistration(
    QString::fromLatin1(ZQPaymentInfoTableViewCell::kResourceName),
    [](QObject*) -> UIView* { return new ZQPaymentInfoTableViewCell; });

constexpr double kIconLeft = 15;
constexpr double kIconSize = 20;
constexpr double kTextTop = 12.5;
const char* const kTextColour = "#231815";
const char* const kHintColour = "#999999";

// The position in the list is the row index. Entry 4 keeps the later icons in step, although
// `showIcon` skips that row; an index outside 0 to 5 gives an empty name.
QString iconOf(qint64 index)
{
    static const QStringList kIcons = {QStringLiteral("list_img_106_n"), QStringLiteral("list_img_107_n"),
                                       QStringLiteral("list_img_3"),     QStringLiteral("list_img_108_n"),
                                       QStringLiteral("list_img_8"),     QStringLiteral("list_img_109_n")};
    return index >= 0 && index < kIcons.size() ? kIcons.at(int(index)) : QString();
}

} // namespace

ZQPaymentInfoTableViewCell::ZQPaymentInfoTableViewCell(QWidget* parent)
    : UITableViewCell(CellStyle::Default, QString::fromLatin1(kResourceName), parent)
{
    setBackgroundColor(Style::clearColor());
    setSelectionStyle(SelectionStyle::None);
    h_imgview_ = new UIImageView;
    h_imgview_->setContentMode(ContentMode::Center);
    contentView()->addSubview(h_imgview_);
    h_lable_ = new UILabel;
    h_lable_->setFont(Style::systemFont(kTextSize));
    h_lable_->setTextColor(Style::colorFromHex(QString::fromLatin1(kTextColour)));
    // 0 means no limit on lines, which a long remark needs in order to wrap.
    h_lable_->setNumberOfLines(0);
    contentView()->addSubview(h_lable_);
}

ZQPaymentInfoTableViewCell::~ZQPaymentInfoTableViewCell() = default;

ZQPaymentInfoTableViewCell* ZQPaymentInfoTableViewCell::load()
{
    return ResourceRegistry::shared().makeView<ZQPaymentInfoTableViewCell>();
}

QString ZQPaymentInfoTableViewCell::getType(qint64 code) { return PaymentCodes::methodText(code); }

void ZQPaymentInfoTableViewCell::showIcon(qint64 index)
{
    if (index == 4 || iconOf(index).isEmpty())
        return;
    h_imgview_->setImage(UIImage::imageNamed(iconOf(index)));
}

void ZQPaymentInfoTableViewCell::showData(const std::shared_ptr<ZQAddPaymentResultDataModel>& payment, qint64 index)
{
    // Leaves the cell as it was for these inputs. It also means the `default` case below is
    // reached by index 5 alone.
    if (!payment || index == 4 || index < 0 || index > 5)
        return;
    showIcon(index);
    // The colour is applied at every call, so a cell that showed the amount or the grey hint
    // returns to the normal one.
    QColor colour = Style::colorFromHex(QString::fromLatin1(kTextColour));
    QString text;
    switch (index) {
    case 0:
        text = QStringLiteral("第%1期").arg(payment->Stage());
        break;
    case 1:
        text = PaymentCodes::invoiceText(payment->InvoiceType());
        break;
    case 2:
        text = payment->Amount();
        colour = Style::themeColor();
        break;
    case 3:
        text = getType(payment->Type().toLongLong());
        break;
    default:
        text = payment->Description();
        if (text.isEmpty()) {
            text = QStringLiteral("备注");
            colour = Style::colorFromHex(QString::fromLatin1(kHintColour));
        }
        break;
    }
    h_lable_->setText(text);
    h_lable_->setTextColor(colour);
}

void ZQPaymentInfoTableViewCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    // In a row 45 high the icon is centred at 12.5; in one 85 high it stops at 13.5, beside the
    // first line of text, instead of moving to 32.5.
    h_imgview_->setFrame(QRectF(kIconLeft, qMin(kTextTop + 1, (bounds.height() - kIconSize) / 2), kIconSize, kIconSize));
    // The payment detail measures the remark with this same width, so the two must change together
    // or the row height no longer fits the wrapped text.
    const double width = UIScreen::mainScreen().bounds().width() - kTextInset;
    h_lable_->setFrame(QRectF(kTextLeft, kTextTop, width, qMax(22.0, bounds.height() - 2 * kTextTop)));
}
