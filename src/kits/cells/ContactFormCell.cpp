/*
 * Holds the steps that the contact form's rows share, each run only when a row calls it. Nothing
 * here assigns record_, so until a derived row does, backData has no effect. makeArrow gives the
 * arrow no frame; the row has to call placeArrow, and again when its size changes.
 */
#include "kits/cells/ContactFormCell.h"

#include "records/ZQCustomerParamer.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"

namespace {

constexpr double kArrowWidth = 8;
constexpr double kArrowHeight = 14;
constexpr double kMargin = 15;

} // namespace

ContactFormCell::ContactFormCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(style, reuseIdentifier, parent)
{
}

ContactFormCell::~ContactFormCell() = default;

void ContactFormCell::backData()
{
    if (backDateStr && record_)
        backDateStr(record_);
}

void ContactFormCell::isHidden(bool) {}

QString ContactFormCell::trimmedText(const QString& text) { return text.trimmed(); }

UIImageView* ContactFormCell::makeArrow(const QString& normal, const QString& highlighted, UIView* parent)
{
    auto* arrow = new UIImageView(UIImage::imageNamed(normal), parent ? parent : contentView());
    arrow->setHighlightedImage(UIImage::imageNamed(highlighted));
    return arrow;
}

void ContactFormCell::placeArrow(UIImageView* arrow)
{
    // Measured in the arrow's own superview, since makeArrow can put it somewhere other than the
    // content view. A parent of 375 by 44 gives x 352 and y 15.
    const QRectF bounds = arrow->superview() ? arrow->superview()->bounds() : contentView()->bounds();
    arrow->setFrame(QRectF(bounds.width() - kMargin - kArrowWidth, (bounds.height() - kArrowHeight) / 2, kArrowWidth,
                           kArrowHeight));
}

bool ContactFormCell::textFieldShouldReturn(UITextField* textField)
{
    textField->resignFirstResponder();
    return true;
}

void ContactFormCell::placeIcon(UIImageView* icon)
{
    const QRectF bounds = contentView()->bounds();
    // The size comes from the current picture, so set the picture before calling this, and call it
    // again after changing it.
    const QSizeF size = icon->image().size();
    icon->setFrame(QRectF(kMargin, (bounds.height() - size.height()) / 2, size.width(), size.height()));
}
