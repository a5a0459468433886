/*
 * Builds a fixed-size notice tile and switches it between a read and an unread look. The
 * constructor creates the child views once and lays them out; later layout passes move the same
 * children and leave texts and colours alone. After construction, showCount changes the count's
 * text, its colour and the dot together, so the three agree as long as counts go through it.
 */
#include "kits/homefeed/ZQHomePageNotiView.h"

#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"

namespace {

// The factory ignores its argument and makes the tile without a parent, so whoever asks for it has
// to place it.
const ResourceRegistry::ViewRegistration kNotiTileRegistration(
    QString::fromLatin1(ZQHomePageNotiView::kResourceName),
    [](QObject*) -> UIView* { return new ZQHomePageNotiView; });

constexpr double kIconSide = 36;
constexpr double kDotSide = 8;
constexpr int kCountLimit = 99;

QColor readColor() { return Style::rgba(181, 181, 182); }
QColor unreadColor() { return Style::rgba(251, 99, 98); }

// Read from the screen on each call, so a layout pass after a width change uses the new width.
double tileWidth() { return UIScreen::mainScreen().bounds().width() / 4; }

} // namespace

ZQHomePageNotiView::ZQHomePageNotiView(QWidget* parent)
    : UIControl(QRectF(0, 0, tileWidth(), kHeight), parent)
{
    imgView_ = new UIImageView;
    addSubview(imgView_);
    dotImgView_ = new UIImageView(UIImage::imageNamed(QStringLiteral("img_home_dot")));
    dotImgView_->setHidden(true);
    addSubview(dotImgView_);
    nameLable_ = new UILabel;
    nameLable_->setFont(Style::systemFont(13));
    nameLable_->setTextColor(Style::titleColor());
    nameLable_->setTextAlignment(NSTextAlignment::Center);
    addSubview(nameLable_);
    unReadLable_ = new UILabel;
    unReadLable_->setFont(Style::boldSystemFont(15));
    unReadLable_->setTextColor(readColor());
    unReadLable_->setTextAlignment(NSTextAlignment::Center);
    unReadLable_->setText(QStringLiteral("0"));
    addSubview(unReadLable_);
    // The children give up touches so that a tap on the icon or a label reaches the tile, which is
    // the control. The casts give the braced list one element type.
    for (UIView* inside : {static_cast<UIView*>(imgView_), static_cast<UIView*>(dotImgView_),
                           static_cast<UIView*>(nameLable_), static_cast<UIView*>(unReadLable_)})
        inside->setUserInteractionEnabled(false);
    layoutSubviews();
}

ZQHomePageNotiView::~ZQHomePageNotiView() = default;

void ZQHomePageNotiView::layoutSubviews()
{
    // A tile keeps its origin and is always a quarter of the screen wide.
    const QRectF shown = frame();
    const double width = tileWidth();
    // Written back only when the size differs, so a layout pass caused by this change finds equal
    // sizes and stops there.
    if (shown.size() != QSizeF(width, kHeight))
        setFrame(QRectF(shown.topLeft(), QSizeF(width, kHeight)));
    UIControl::layoutSubviews();
    const double iconX = (width - kIconSide) / 2;
    imgView_->setFrame(QRectF(iconX, 0, kIconSide, kIconSide));
    // Centres the dot on the icon's right edge: a tile 80 wide has iconX 22, so the edge is at 58
    // and the dot spans 54 to 62. Its y of -2 lets it stick out above the tile.
    dotImgView_->setFrame(QRectF(iconX + kIconSide - kDotSide / 2, -kDotSide / 4, kDotSide, kDotSide));
    nameLable_->setFrame(QRectF(0, 40, width, 18));
    unReadLable_->setFrame(QRectF(0, 60, width, 20));
}

void ZQHomePageNotiView::showCount(const QString& count)
{
    // Compared as text, so "00" goes on to the unread look although it reads as 0.
    if (count == QLatin1String("0")) {
        unReadLable_->setText(QStringLiteral("0"));
        unReadLable_->setTextColor(readColor());
        dotImgView_->setHidden(true);
        return;
    }
    // A text that is no number reads as 0 and is shown as received.
    const qint64 value = count.toLongLong();
    unReadLable_->setText(value <= kCountLimit ? count : QStringLiteral("..."));
    unReadLable_->setTextColor(unreadColor());
    dotImgView_->setHidden(false);
}
