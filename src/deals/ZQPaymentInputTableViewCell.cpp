/*
 * Builds a table row around one text editor for the remark and hands the text to its owner when
 * editing ends. The cell is registered under its resource name, and load() gets instances through
 * that registry. The constructor makes the editor and becomes its delegate, which leads the end of
 * editing into the block set with returnTextViewText.
 */
#include "deals/ZQPaymentInputTableViewCell.h"

#include "toolkit/views/UITextViewPlaceholderLimit.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"

namespace {

const ResourceRegistry::ViewRegistration kInputCellRegistration(
    QString::fromLatin1(ZQPaymentInputTableViewCell::kResourceName),
    [](QObject*) -> UIView* { return new ZQPaymentInputTableViewCell; });

constexpr double kInsetX = 10;
constexpr double kInsetY = 5;

} // namespace

ZQPaymentInputTableViewCell::ZQPaymentInputTableViewCell(QWidget* parent)
    : UITableViewCell(CellStyle::Default, QString::fromLatin1(kResourceName), parent)
{
    setBackgroundColor(Style::clearColor());
    setSelectionStyle(SelectionStyle::None);
    rechTextView_ = new UITextViewPlaceholderLimit;
    rechTextView_->setFont(Style::systemFont(14));
    rechTextView_->setPlaceholder(QStringLiteral("备注"));
    rechTextView_->setEnableLimitCount(true);
    rechTextView_->setLimitCount(QString::fromLatin1(kLimitCount));
    rechTextView_->setTextColor(Style::colorFromHex(QStringLiteral("#231815")));
    // This connection is what brings the end of editing to textViewDidEndEditing; without it the
    // block would not run.
    rechTextView_->setDelegate(this);
    contentView()->addSubview(rechTextView_);
}

ZQPaymentInputTableViewCell::~ZQPaymentInputTableViewCell() = default;

ZQPaymentInputTableViewCell* ZQPaymentInputTableViewCell::load()
{
    return ResourceRegistry::shared().makeView<ZQPaymentInputTableViewCell>();
}

void ZQPaymentInputTableViewCell::textViewDidEndEditing(UITextView*)
{
    const QString text = rechTextView_->text();
    // An emptied remark is the empty text, not none: it still goes out.
    if (returnText_)
        returnText_(text.isNull() ? QStringLiteral("") : text);
}

void ZQPaymentInputTableViewCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF b = contentView()->bounds();
    // The frame follows the content view, so it is computed after the base layout. A 320 by 100
    // content view gives an editor of 300 by 90 at (10, 5).
    rechTextView_->setFrame(QRectF(kInsetX, kInsetY, b.width() - 2 * kInsetX, b.height() - 2 * kInsetY));
}
