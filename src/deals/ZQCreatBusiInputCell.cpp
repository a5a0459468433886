/*
 * Runs one input row of a form, whose behaviour is chosen by inputType: free text, amount, date or
 * chooser. The owner sets inputType first and then calls cellForDataSource, which sets up the
 * keyboard, delegate, tag, button, caption and arrow for that kind. While the user types, a
 * text-change notification leads to textFiledEditChanged, which limits or regroups the field's
 * text. When editing ends, the trimmed text goes out through backText, and a tap on the date
 * button goes out through backIsShow.
 */
#include "deals/ZQCreatBusiInputCell.h"

#include "foundation/NotificationCenter.h"
#include "toolkit/text/ZQLength.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"

namespace {

const ResourceRegistry::ViewRegistration kInputCellRegistration(
    QString::fromLatin1(ZQCreatBusiInputCell::kResourceName), [](QObject*) -> UIView* {
        return new ZQCreatBusiInputCell(UITableViewCell::CellStyle::Default,
                                        QString::fromLatin1(ZQCreatBusiInputCell::kReuseIdentifier));
    });

const QString kRequiredSuffix = QStringLiteral("（必填）");
const QString kComposingLanguage = QStringLiteral("zh-Hans");
constexpr int kNameWeight = 40;
constexpr int kDecimals = 2;
constexpr qint64 kAmountLength = 11;
constexpr double kInputMargin = 15;
constexpr double kInputTextX = 40;
constexpr double kInputCaptionWidth = 90;
constexpr double kInputArrowWidth = 8;
constexpr double kInputArrowHeight = 14;
// The row marks are drawn 18 points square here; a mark shared with a
// larger place (the profile menu's 24 points) is drawn for that one and
// shown scaled down, never blown up.
constexpr double kInputIconSide = 18;
constexpr double kInputFontSize = 15;
constexpr double kCaptionFontSize = 12;

// The whole-number part as its value grouped by thousands: leading zeros go.
QString groupedWholePart(const QString& part)
{
    // Commas are removed here as well, so the result is the same whether or not the text was
    // already grouped.
    QString digits = part;
    digits.remove(QLatin1Char(','));
    bool allDigits = !digits.isEmpty();
    for (const QChar c : digits)
        allDigits = allDigits && c.isDigit();
    // Anything that is not purely digits goes through number parsing and comes back ungrouped:
    // "-12" stays "-12", and text that cannot be parsed becomes "0".
    if (!allDigits)
        return QString::number(digits.toLongLong());
    // The last digit is kept, so "007" becomes "7" and "000" becomes "0".
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    return ZQLength::changeStr(digits);
}

} // namespace

ZQCreatBusiInputCell::ZQCreatBusiInputCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(style, reuseIdentifier, parent)
{
    iPicIV_ = new UIImageView(contentView());
    iTextField_ = new UITextField(contentView());
    iTextField_->setFont(Style::systemFont(kInputFontSize));
    iRightTF_ = new UITextField(contentView());
    iRightTF_->setFont(Style::systemFont(kCaptionFontSize));
    iRightTF_->setTextColor(Style::colorFromHex(QStringLiteral("#999999")));
    iRightTF_->setTextAlignment(NSTextAlignment::Right);
    // The right-hand field serves as a caption, so it takes no touches.
    iRightTF_->setUserInteractionEnabled(false);
    iSelectBtn_ = new UIButton(contentView());
    iSelectBtn_->addTarget(this, [this] { selectDate(); }, UIControl::TouchUpInside);
    iArrowIV_ = new UIImageView(UIImage::imageNamed(QStringLiteral("btn_img_2_n")), contentView());
    iArrowIV_->setHighlightedImage(UIImage::imageNamed(QStringLiteral("btn_img_2_h")));
    // Every field's changes: each row applies its kind's rule to the field
    // of that kind, so the outcome is the same however many rows see it.
    NotificationCenter::defaultCenter().addObserver(this, QString::fromLatin1(UITextField::kTextDidChangeNotification),
                                                    [this](const Notification& n) { textFiledEditChanged(n); });
}

// The observer captured this cell as a plain pointer, so it has to be removed before the cell is
// gone.
ZQCreatBusiInputCell::~ZQCreatBusiInputCell() { NotificationCenter::defaultCenter().removeObserver(this); }

void ZQCreatBusiInputCell::cellForDataSource(const QStringList& dataSource, const QString& model)
{
    // inputType must already hold the row's kind here. Each setting below is written for every
    // kind, so a reused row keeps nothing from its former kind.
    if (dataSource.isEmpty())
        return;
    const QString title = dataSource.value(1);
    iPicIV_->setImage(UIImage::imageNamed(dataSource.value(0)));
    iTextField_->setPlaceholder(title);
    iTextField_->setText(model);
    // Once a value fills the field the placeholder no longer names the row, so amounts and dates
    // repeat the title on the right. "成交日期" is shown as it is, and "发现日期（必填）" loses its suffix.
    const bool caption = !model.isEmpty() && (inputType == 1 || inputType == 2);
    iRightTF_->setHidden(!caption);
    iRightTF_->setText(caption ? QString(title).remove(kRequiredSuffix) : QString());
    iTextField_->setReturnKeyType(UITextField::ReturnKeyType::Done);
    if (inputType == 1) {
        iTextField_->setTextColor(Style::themeColor());
        iTextField_->setKeyboardType(UITextField::KeyboardType::DecimalPad);
        // Groups a stored amount for display as well, so it must come after the text has been set.
        buildTextField(iTextField_);
    } else {
        iTextField_->setTextColor(Style::titleColor());
        iTextField_->setKeyboardType(UITextField::KeyboardType::Default);
    }
    const bool typed = inputType == 0 || inputType == 1;
    iSelectBtn_->setHidden(inputType != 2);
    // Date and chooser rows get no delegate and a disabled field, so they never report through
    // backText.
    iTextField_->setDelegate(typed ? this : nullptr);
    iTextField_->setEnabled(typed);
    iArrowIV_->setHidden(inputType != 3);
    iTextField_->setTag(inputType == 0 ? kTextTag : inputType == 1 ? kAmountTag : 0);
    // The caption's visibility decides the width of the field, so the frames have to be worked out
    // again.
    setNeedsLayout();
}

// Hides the arrow and not the row. cellForDataSource sets the arrow as well, so a caller that
// wants its own choice must call this afterwards.
void ZQCreatBusiInputCell::isHidden(bool hidden) { iArrowIV_->setHidden(hidden); }

void ZQCreatBusiInputCell::selectDate()
{
    if (backIsShow)
        backIsShow(true);
}

void ZQCreatBusiInputCell::textFiledEditChanged(const Notification& notification)
{
    // A row's rule acts on its own field only, whatever another field's tag.
    auto* field = qobject_cast<UITextField*>(notification.object.value<QObject*>());
    if (!field || field != iTextField_)
        return;
    // Kind and tag must agree. If inputType changes from 0 to 1 but the row is not filled again
    // yet, the tag is still 234 and neither rule runs.
    if (inputType == 0 && field->tag() == kTextTag) {
        // A composition is never cut: the rule runs once it is committed.
        const bool composing = field->primaryLanguage() == kComposingLanguage && field->markedTextRange().has_value();
        if (const auto cut = ZQLength::limitedText(field->text(), QString::number(kNameWeight), composing))
            field->setText(*cut);
    } else if (inputType == 1 && field->tag() == kAmountTag) {
        buildTextField(field);
    }
}

void ZQCreatBusiInputCell::buildTextField(UITextField* textField)
{
    if (!textField)
        return;
    QString plain = textField->text();
    plain.remove(QLatin1Char(','));
    ZQLength::decimalLimit(kDecimals, kAmountLength, textField, plain);
    // The text is read again because decimalLimit was given the field itself. "1234.50" is then
    // split into "1234" and ".50" and joined again as "1,234.50".
    const QString text = textField->text();
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? text : text.left(point);
    const QString rest = point < 0 ? QString() : text.mid(point);
    // An empty whole part stays empty, so ".5" does not gain a zero.
    const QString grouped = (whole.isEmpty() ? QString() : groupedWholePart(whole)) + rest;
    // A text that is already in its grouped form is not written again.
    if (grouped != text)
        textField->setText(grouped);
}

bool ZQCreatBusiInputCell::textFieldShouldBeginEditing(UITextField*) { return inputType != 2; }

void ZQCreatBusiInputCell::textFieldDidEndEditing(UITextField* textField)
{
    QString text = textField->text();
    // Spaces and tabs only, at both ends.
    qsizetype start = 0;
    // The end is one past the last kept character. For two spaces, "ab", a space and a tab, start
    // stops at 2 and end at 4, which leaves "ab". Blank text moves start up to end and gives an
    // empty string.
    qsizetype end = text.size();
    while (start < end && (text.at(start) == QLatin1Char(' ') || text.at(start) == QLatin1Char('\t')))
        ++start;
    while (end > start && (text.at(end - 1) == QLatin1Char(' ') || text.at(end - 1) == QLatin1Char('\t')))
        --end;
    text = text.mid(start, end - start);
    if (text != textField->text())
        textField->setText(text);
    // An empty text is trimmed in the field but not passed on.
    if (!text.isEmpty() && backText)
        backText(text);
}

bool ZQCreatBusiInputCell::textFieldShouldReturn(UITextField* textField)
{
    // Giving up the focus ends editing, which leads to textFieldDidEndEditing and so to backText.
    textField->resignFirstResponder();
    return true;
}

void ZQCreatBusiInputCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF b = contentView()->bounds();
    iPicIV_->setFrame(QRectF(kInputMargin, (b.height() - kInputIconSide) / 2, kInputIconSide, kInputIconSide));
    // In a width of 320 the arrow starts at 297 and right is 289. The caption then covers 199 to
    // 289, and the field runs from 40 to 195 with a caption or to 289 without one.
    const double right = b.width() - kInputMargin - kInputArrowWidth - 8;
    iArrowIV_->setFrame(QRectF(b.width() - kInputMargin - kInputArrowWidth, (b.height() - kInputArrowHeight) / 2,
                               kInputArrowWidth, kInputArrowHeight));
    const bool caption = !iRightTF_->isHidden();
    iRightTF_->setFrame(QRectF(right - kInputCaptionWidth, 0, kInputCaptionWidth, b.height()));
    const double fieldRight = caption ? right - kInputCaptionWidth - 4 : right;
    iTextField_->setFrame(QRectF(kInputTextX, 0, fieldRight - kInputTextX, b.height()));
    // Covers the field, caption and arrow up to the right edge, so a tap anywhere there opens the
    // date choice.
    iSelectBtn_->setFrame(QRectF(kInputTextX, 0, b.width() - kInputTextX, b.height()));
}
