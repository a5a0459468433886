/*
 * Draws one selection row: an icon, a label or a strip of avatars, and an image at the right end.
 * `iSelectType` has to be set before cellForDataSource(), which reads it to choose between a
 * source shown as text (type 2) and a list of people shown as avatars. That method refills the
 * views and requests a layout, and layoutSubviews() then places them by the sizes of the images
 * just set. The cell keeps no copy of the value, so a changed value needs another call.
 */
#include "deals/ZQCreatBusiSelectCell.h"

#include "kits/cells/ZQRelationBetwenCell.h"
#include "kits/crmrequests/ZQSelectUntil.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIPanGestureRecognizer.h"
#include "ui/UIScrollView.h"

namespace {

// A namespace-scope constant, so the registration runs during static initialisation. The factory
// ignores the object it is given and returns a cell without a parent.
const ResourceRegistry::ViewRegistration kSelectCellRegistration(
    QString::fromLatin1(ZQCreatBusiSelectCell::kResourceName), [](QObject*) -> UIView* {
        return new ZQCreatBusiSelectCell(UITableViewCell::CellStyle::Default,
                                         QString::fromLatin1(ZQCreatBusiSelectCell::kReuseIdentifier));
    });

constexpr double kSelectMargin = 15;
constexpr double kSelectTextX = 40;
// Stands in for both width and height of the end image when that image has no size.
constexpr double kSelectEndSide = 18;
constexpr double kSelectFontSize = 15;

} // namespace

ZQCreatBusiSelectCell::ZQCreatBusiSelectCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(style, reuseIdentifier, parent)
{
    iPicIV_ = new UIImageView(contentView());
    iScrollLabel_ = new UILabel(contentView());
    iScrollLabel_->setFont(Style::systemFont(kSelectFontSize));
    iScrollView_ = new UIScrollView(contentView());
    iScrollView_->setShowsHorizontalScrollIndicator(false);
    // Touches on the avatars choose the row; the strip's drag moves onto it.
    iScrollView_->setUserInteractionEnabled(false);
    iArrowIV_ = new UIImageView(contentView());
}

ZQCreatBusiSelectCell::~ZQCreatBusiSelectCell() = default;

// Resets everything an earlier row may have left behind, since a cell can be reused. An empty
// `dataSource` leaves the cell untouched.
void ZQCreatBusiSelectCell::cellForDataSource(const QStringList& dataSource, const QVariant& value)
{
    if (dataSource.isEmpty())
        return;
    const QString title = dataSource.value(1);
    iPicIV_->setImage(UIImage::imageNamed(dataSource.value(0)));
    // Avatars of the previous row go first, and the cleared content size tells layoutSubviews()
    // that there are none until new ones are added.
    for (UIView* old : iScrollView_->subviews())
        delete old;
    iScrollView_->setContentSize(QSizeF());
    iScrollLabel_->setHidden(false);
    iScrollLabel_->setTextAlignment(NSTextAlignment::Left);
    const QColor grey = Style::colorFromHex(QStringLiteral("#999999"));
    if (iSelectType == 2) {
        const QString code = value.toString();
        // toInt() gives 0 for text that is no number, so "", "0" and "abc" all show the grey
        // title, while "3" shows the name changeSource(3) returns.
        const bool known = !code.isEmpty() && code.toInt() > 0;
        iScrollLabel_->setText(known ? ZQSelectUntil::changeSource(code.toInt()) : title);
        iScrollLabel_->setTextColor(known ? Style::titleColor() : grey);
    } else {
        const QVariantList people = value.toList();
        ZQRelationBetwenCell::changScrollView(iScrollView_, nullptr, people);
        iScrollLabel_->setText(title);
        iScrollLabel_->setTextColor(grey);
        // Label and strip share the same frame. With people present, type 0 moves the title to the
        // right end, and the other types hide it so that it does not lie under the avatars.
        if (!people.isEmpty()) {
            if (iSelectType == 0)
                iScrollLabel_->setTextAlignment(NSTextAlignment::Right);
            else
                iScrollLabel_->setHidden(true);
        }
    }
    const bool adds = iSelectType == 1;
    iArrowIV_->setImage(UIImage::imageNamed(adds ? QStringLiteral("btn_img_1_n") : QStringLiteral("btn_img_2_n")));
    iArrowIV_->setHighlightedImage(UIImage::imageNamed(adds ? QStringLiteral("btn_img_1_h") : QStringLiteral("btn_img_2_h")));
    iArrowIV_->setHighlighted(false);
    // Once there, adding it again changes nothing.
    if (UIPanGestureRecognizer* pan = iScrollView_->panGestureRecognizer())
        contentView()->addGestureRecognizer(pan);
    // The frames depend on the images and content set above, so they must be worked out again.
    setNeedsLayout();
}

// Hides only the end image, not the cell; the layout still keeps its space free.
void ZQCreatBusiSelectCell::isHidden(bool hidden) { iArrowIV_->setHidden(hidden); }

void ZQCreatBusiSelectCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF b = contentView()->bounds();
    const QSizeF icon = iPicIV_->image().size();
    iPicIV_->setFrame(QRectF(kSelectMargin, (b.height() - icon.height()) / 2, icon.width(), icon.height()));
    const QSizeF end = iArrowIV_->image().size();
    const double endWidth = end.isEmpty() ? kSelectEndSide : end.width();
    const double endHeight = end.isEmpty() ? kSelectEndSide : end.height();
    iArrowIV_->setFrame(QRectF(b.width() - kSelectMargin - endWidth, (b.height() - endHeight) / 2, endWidth, endHeight));
    // The width left between the text start and the end image, less a gap of 8. In a row 375 wide
    // with an 18 wide image, the image starts at 342 and the width is 294.
    const double width = iArrowIV_->frame().left() - 8 - kSelectTextX;
    iScrollLabel_->setFrame(QRectF(kSelectTextX, 0, width, b.height()));
    const double side = ZQRelationBetwenCell::kAvatarSide;
    iScrollView_->setFrame(QRectF(kSelectTextX, (b.height() - side) / 2, width, side));
    // Cuts the content to the strip's own height, so that it scrolls sideways only. An empty size
    // means no avatars and stays empty.
    if (!iScrollView_->contentSize().isEmpty())
        iScrollView_->setContentSize(QSizeF(iScrollView_->contentSize().width(), side));
}
