/*
 * Draws one row of the payment form out of a fixed set of controls that are created once and then
 * shown or hidden by row number. `showData` fills the row from the payment and tags the text
 * field, and that tag later tells the amount field from the others. Edits do not change the
 * payment here: a turn of the switch and the end of typing go out through the two callbacks, and
 * the owner of the cell stores them. While an amount is typed, a text-change notification leads to
 * the digit grouping shared with the deal form.
 */
#include "deals/ZQCreateRefundTableViewCell.h"

#include "deals/PaymentCodes.h"
#include "deals/ZQCreatBusiInputCell.h"
#include "foundation/NotificationCenter.h"
#include "records/ZQPaymentModel.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UISwitch.h"

namespace {

const ResourceRegistry::ViewRegistration kRefundCellRegistration(
    QString::fromLatin1(ZQCreateRefundTableViewCell::kResourceName),
    [](QObject*) -> UIView* { return new ZQCreateRefundTableViewCell; });

constexpr double kIconLeft = 15;
constexpr double kIconSize = 20;
constexpr double kTextLeft = 45;
constexpr double kRight = 15;
constexpr double kArrowWidth = 8;
constexpr double kArrowHeight = 13;
constexpr double kSwitchWidth = 51;
constexpr double kSwitchHeight = 31;
constexpr double kFontSize = 14;
const char* const kTextColour = "#231815";
const char* const kAmountColour = "#1cbf9b";

// Cuts white space at both ends by moving two indices inwards: for "  12 " start stops at 2 and
// end at 4, which gives `mid(2, 2)`, "12". Spaces inside the text stay. For a blank text start
// meets end and the result is empty.
QString trimmedSpaces(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start).isSpace())
        ++start;
    while (end > start && text.at(end - 1).isSpace())
        --end;
    return text.mid(start, end - start);
}

} // namespace

ZQCreateRefundTableViewCell::ZQCreateRefundTableViewCell(QWidget* parent)
    : UITableViewCell(CellStyle::Default, QString::fromLatin1(kResourceName), parent)
{
    setBackgroundColor(Style::clearColor());
    setSelectionStyle(SelectionStyle::None);
    auto* pressed = new UIView;
    pressed->setBackgroundColor(Style::colorFromHex(QStringLiteral("#f7f7f7")));
    setSelectedBackgroundView(pressed);
    h_imgview_ = new UIImageView;
    h_imgview_->setContentMode(ContentMode::Center);
    contentView()->addSubview(h_imgview_);
    h_lable_ = new UILabel;
    h_lable_->setFont(Style::systemFont(kFontSize));
    h_lable_->setTextColor(Style::colorFromHex(QString::fromLatin1(kTextColour)));
    contentView()->addSubview(h_lable_);
    h_switch_ = new UISwitch;
    h_switch_->setOnTintColor(Style::themeColor());
    // The target is the cell itself, which passes the new position on in `switchAction`.
    h_switch_->addTarget(this, [this] { switchAction(); }, UIControl::ValueChanged);
    contentView()->addSubview(h_switch_);
    h_textFiled_ = new UITextField;
    h_textFiled_->setFont(Style::systemFont(kFontSize));
    h_textFiled_->setReturnKeyType(UITextField::ReturnKeyType::Done);
    // As the field's delegate the cell learns of the end of editing, which is when the text is
    // handed over.
    h_textFiled_->setDelegate(this);
    contentView()->addSubview(h_textFiled_);
    h_arrow_ = new UIImageView(UIImage::imageNamed(QStringLiteral("btn_img_2_n")));
    h_arrow_->setHighlightedImage(UIImage::imageNamed(QStringLiteral("btn_img_2_h")));
    contentView()->addSubview(h_arrow_);
    // Registered by name without a sender, so changes in the text fields of other rows and forms
    // arrive here too; `textFiledEditChanged` sorts them out.
    NotificationCenter::defaultCenter().addObserver(this, QString::fromLatin1(UITextField::kTextDidChangeNotification),
                                                    [this](const Notification& n) { textFiledEditChanged(n); });
}

// The observer captures a bare `this`, so it has to be removed before the cell is gone.
ZQCreateRefundTableViewCell::~ZQCreateRefundTableViewCell() { NotificationCenter::defaultCenter().removeObserver(this); }

// Goes through the registry, and so through the registration above, instead of calling the
// constructor.
ZQCreateRefundTableViewCell* ZQCreateRefundTableViewCell::load()
{
    return ResourceRegistry::shared().makeView<ZQCreateRefundTableViewCell>();
}

QString ZQCreateRefundTableViewCell::getType(qint64 code) { return PaymentCodes::methodText(code); }

// The row number alone decides which controls show: the text field on rows 0, 3 and 4, the label
// on 1 and 2, the switch on 2 and the arrow on 4. A null payment gives empty values and a switch
// that is off.
void ZQCreateRefundTableViewCell::showData(const std::shared_ptr<ZQAddPaymentResultDataModel>& payment, int row)
{
    setSelectionStyle(SelectionStyle::None);
    // Row 3 gets 100 + 3 = 103, which is `kAmountTag`. The grouping rule and the form's callback
    // both recognise the amount by it, so the row order and the two constants have to change
    // together.
    h_textFiled_->setTag(kFieldTagBase + row);
    const QColor text = Style::colorFromHex(QString::fromLatin1(kTextColour));
    const bool field = row == 0 || row == 3 || row == 4;
    h_textFiled_->setHidden(!field);
    h_lable_->setHidden(field);
    h_switch_->setHidden(row != 2);
    h_arrow_->setHidden(row != 4);
    // Only the amount is typed; the date and the method are chosen by a tap on the row.
    h_textFiled_->setUserInteractionEnabled(row == 3);
    h_textFiled_->setEnabled(row == 3);
    h_textFiled_->setTextColor(row == 3 ? Style::colorFromHex(QString::fromLatin1(kAmountColour)) : text);
    switch (row) {
    case 0:
        h_imgview_->setImage(UIImage::imageNamed(QStringLiteral("list_img_5")));
        h_textFiled_->setPlaceholder(QStringLiteral("实际日期"));
        h_textFiled_->setText(payment ? payment->PaymentTime() : QString());
        break;
    case 1:
        h_imgview_->setImage(UIImage::imageNamed(QStringLiteral("list_img_106_n")));
        // Stage "2" reads "2期"; as long as the stage is not known the label shows just "期".
        h_lable_->setText(QStringLiteral("%1期").arg(payment ? payment->Stage() : QString()));
        break;
    case 2: {
        h_imgview_->setImage(UIImage::imageNamed(QStringLiteral("list_img_107_n")));
        // The switch and the label are both drawn from this one test, so they cannot disagree
        // after a redraw.
        const bool invoiced = payment && payment->InvoiceType() == QLatin1String("1");
        h_switch_->setOn(invoiced);
        h_lable_->setText(invoiced ? QStringLiteral("已开票") : QStringLiteral("未开票"));
        break;
    }
    case 3:
        h_imgview_->setImage(UIImage::imageNamed(QStringLiteral("list_img_3")));
        h_textFiled_->setPlaceholder(QStringLiteral("金额"));
        h_textFiled_->setKeyboardType(UITextField::KeyboardType::NumberPad);
        // Shown as stored, which after typing includes the grouping commas.
        h_textFiled_->setText(payment ? payment->Amount() : QString());
        break;
    case 4:
        h_imgview_->setImage(UIImage::imageNamed(QStringLiteral("list_img_108_n")));
        h_textFiled_->setPlaceholder(QStringLiteral("付款方式"));
        // `toLongLong()` gives 0 for an empty or non-numeric type, so the text shown for an unset
        // method is whatever `getType` returns for code 0.
        h_textFiled_->setText(payment ? getType(payment->Type().toLongLong()) : QString());
        break;
    default:
        break;
    }
    // The widths in `layoutSubviews` depend on which controls are hidden, so a change of row needs
    // a new layout.
    setNeedsLayout();
}

void ZQCreateRefundTableViewCell::switchAction()
{
    // Nothing else happens on a turn: the label keeps its old text until the owner of the cell
    // stores the value and draws the row again.
    if (switchOn_)
        switchOn_(h_switch_->isOn());
}

void ZQCreateRefundTableViewCell::textFiledEditChanged(const Notification& notification)
{
    // The rule acts on this row's own amount field, whatever another row shows.
    auto* field = qobject_cast<UITextField*>(notification.object.value<QObject*>());
    // The tag is checked as well because the cells of the other rows have a text field of the same
    // kind, which must not be formatted as an amount.
    if (field && field == h_textFiled_ && field->tag() == kAmountTag)
        buildTextField(field);
}

// One amount rule serves both forms.
void ZQCreateRefundTableViewCell::buildTextField(UITextField* textField) { ZQCreatBusiInputCell::buildTextField(textField); }

// Writes the trimmed text back into the field if trimming changed it, then reports it with the
// field's tag so that the receiver can tell the rows apart. An amount goes out with its commas.
void ZQCreateRefundTableViewCell::textFieldDidEndEditing(UITextField* textField)
{
    const QString text = trimmedSpaces(textField->text());
    if (text != textField->text())
        textField->setText(text);
    if (textFieldEndEdit_)
        textFieldEndEdit_(text, int(textField->tag()));
}

// Done just gives up the focus; the value is handed over in `textFieldDidEndEditing`, so leaving
// the field in another way stores it too.
bool ZQCreateRefundTableViewCell::textFieldShouldReturn(UITextField* textField)
{
    textField->resignFirstResponder();
    return true;
}

void ZQCreateRefundTableViewCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF b = contentView()->bounds();
    h_imgview_->setFrame(QRectF(kIconLeft, (b.height() - kIconSize) / 2, kIconSize, kIconSize));
    h_arrow_->setFrame(QRectF(b.width() - kRight - kArrowWidth, (b.height() - kArrowHeight) / 2, kArrowWidth, kArrowHeight));
    h_switch_->setFrame(
        QRectF(b.width() - kRight - kSwitchWidth, (b.height() - kSwitchHeight) / 2, kSwitchWidth, kSwitchHeight));
    // Field and label end before whatever stands at the right, with a gap of 8. At a width of 320
    // they reach to 305 on a plain row and to 320 - 15 - 8 - 8 = 289 beside the arrow.
    const double right = h_arrow_->isHidden() ? b.width() - kRight : b.width() - kRight - kArrowWidth - 8;
    h_textFiled_->setFrame(QRectF(kTextLeft, 0, right - kTextLeft, b.height()));
    // On the switch row the label ends at 320 - 15 - 51 - 8 = 246, again for a width of 320.
    const double labelRight = h_switch_->isHidden() ? right : b.width() - kRight - kSwitchWidth - 8;
    h_lable_->setFrame(QRectF(kTextLeft, 0, labelRight - kTextLeft, b.height()));
}
