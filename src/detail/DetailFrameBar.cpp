// The bar of the detail screens, which lies see-through over the header and
// turns white as the header scrolls away.
#include "detail/DetailFrame.h"

#include "detail/WXTHModel.h"
#include "kits/timeline/WFPopView.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQDRInfoResult.h"
#include "shell/UIBarButtonItemExtension.h"
#include "ui/NSAttributedString.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationBarColor.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UISegmentedControl.h"
#include "ui/UITableView.h"

#include <QImage>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kBarSwitchTitleSize = 15;
const QString kBarTheme = QStringLiteral("#1cbf9b");
const QString kBarPulled = QStringLiteral("#efeef4");
// The dark look's colour: the back arrow's, and the menu's dots are hardly
// lighter ("#333333").
const QString kBarDark = QStringLiteral("#231815");
const QColor kBarDarkestLight(0x33, 0x33, 0x33);
// What lies under the bar below the header picture: the white rows.
const QColor kUnderPicture(Qt::white);
// Points sampled across each control's area, per side.
constexpr int kSamples = 6;
constexpr double kSlotWidth = 56;

double channel(double value)
{
    value /= 255.0;
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

// The relative luminance of a colour as the eye weighs it (0 black, 1 white).
double luminance(const QColor& colour)
{
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) + 0.0722 * channel(colour.blue());
}

double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// `top` with its own opacity laid over the opaque `under`.
QColor over(const QColor& top, const QColor& under)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(float(a * top.redF() + (1 - a) * under.redF()), float(a * top.greenF() + (1 - a) * under.greenF()),
                            float(a * top.blueF() + (1 - a) * under.blueF()));
}

// The colour a picture view shows at `point` (its own coordinates), as
// its content mode lays the image out; white where it shows no image.
QColor pictureColourAt(const UIImageView* view, const QPointF& point)
{
    const UIImage picture = view->image();
    const QImage& image = picture.image();
    const QSizeF size = view->bounds().size();
    if (image.isNull() || size.isEmpty())
        return kUnderPicture;
    double scaleX = image.width() / size.width();
    double scaleY = image.height() / size.height();
    QPointF origin;
    if (view->contentMode() == UIView::ContentMode::ScaleAspectFill) {
        // The image covers the view at one scale, centred, cut at the sides.
        const double scale = std::min(scaleX, scaleY);
        scaleX = scaleY = scale;
        origin = QPointF((image.width() - size.width() * scale) / 2, (image.height() - size.height() * scale) / 2);
    }
    const int x = qBound(0, int(origin.x() + point.x() * scaleX), image.width() - 1);
    const int y = qBound(0, int(origin.y() + point.y() * scaleY), image.height() - 1);
    const QColor colour = image.pixelColor(x, y);
    return over(colour, kUnderPicture);
}

// The edit button's picture in the dark look: its square in the dark colour
// in place of the theme's, the white sign kept.
UIImage darkEditPicture()
{
    static const UIImage dark = [] {
        const UIImage green = UIImage::imageNamed(QStringLiteral("nav_img_12_n"));
        QImage pixels = green.image().convertToFormat(QImage::Format_ARGB32);
        const QColor theme = Style::colorFromHex(kBarTheme);
        const QColor ink = Style::colorFromHex(kBarDark);
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x) {
                const QColor pixel = pixels.pixelColor(x, y);
                // How much of the theme (against the white sign) the pixel holds.
                const double t = qBound(0.0, (255.0 - pixel.red()) / (255.0 - theme.red()), 1.0);
                QColor mixed = QColor::fromRgbF(float(1 - t + t * ink.redF()), float(1 - t + t * ink.greenF()),
                                                float(1 - t + t * ink.blueF()));
                mixed.setAlpha(pixel.alpha());
                pixels.setPixelColor(x, y, mixed);
            }
        return UIImage(pixels, green.scale());
    }();
    return dark;
}

} // namespace

double DetailFrame::opaqueThreshold() const { return pictureHeight(kind_); }

bool DetailFrame::mayEditContact() const
{
    return privileges && privileges->size() > 1 && privileges->at(1).toString().toInt() == 1;
}

void DetailFrame::setBarButtons(BarLook look)
{
    QPointer<DetailFrame> self(this);
    setLeftBarItemWithImageName(look == BarLook::Dark ? QStringLiteral("nav_img_1_n") : QStringLiteral("nav_img_1_nn"),
                                QStringLiteral("nav_img_1_h"), [self] {
                                    if (self)
                                        self->clickBack();
                                });
}

void DetailFrame::setRightBarButton(BarLook look)
{
    const bool contact = kind_ == DetailSummary::Kind::Contact;
    const QString name = contact ? QStringLiteral("nav_img_12") : QStringLiteral("nav_img_5");
    const bool dark = look == BarLook::Dark;
    QPointer<DetailFrame> self(this);
    UIBarButtonItem* item = UIBarButtonItemExtension::itemWithTarget(
        this,
        [self] {
            if (self)
                self->rightBarAction();
        },
        name + (dark ? QStringLiteral("_n") : QStringLiteral("_nn")), name + QStringLiteral("_h"));
    // The edit button's own dark picture is the theme's green, which reads
    // neither on a white bar nor on the light end of the contact's header.
    if (contact && dark)
        if (auto* button = qobject_cast<UIButton*>(item->customView()))
            button->setBackgroundImage(darkEditPicture(), UIControl::StateNormal);
    navigationItem()->setRightBarButtonItem(item);
}

void DetailFrame::setSwitchStyle(BarLook look)
{
    if (!segmentedControl)
        return;
    // Light: a white outline and white titles, the chosen one in the theme
    // on white. Dark: all in the dark colour, the chosen title white on it.
    const bool dark = look == BarLook::Dark;
    const QColor ink = dark ? Style::colorFromHex(kBarDark) : Style::whiteColor();
    const QColor chosen = dark ? Style::whiteColor() : Style::colorFromHex(kBarTheme);
    const QFont font = Style::systemFont(kBarSwitchTitleSize);
    segmentedControl->setTintColor(ink);
    segmentedControl->setTitleTextAttributes({{QString::fromLatin1(kFontAttributeName), font},
                                              {QString::fromLatin1(kForegroundColorAttributeName), ink}},
                                             UIControl::StateNormal);
    segmentedControl->setTitleTextAttributes({{QString::fromLatin1(kFontAttributeName), font},
                                              {QString::fromLatin1(kForegroundColorAttributeName), chosen}},
                                             UIControl::StateSelected);
}

void DetailFrame::paintBar(const QColor& colour)
{
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    UINavigationBarColor::setBackgroundColor(navigation->navigationBar(), colour);
}

void DetailFrame::handBackBar()
{
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    UINavigationBarColor::reset(navigation->navigationBar());
    navigation->navigationBar()->setTranslucent(false);
}

void DetailFrame::setHeaderPicture(UIImageView* picture) { headerPicture_ = picture; }

void DetailFrame::refreshBarLooks()
{
    UINavigationController* navigation = navigationController();
    // A covered screen leaves the shown bar to the screen on top.
    if (!barPainted_ || !navigation || navigation->topViewController() != this || !tableView())
        return;
    followOffset(tableView(), false);
}

DetailFrame::BarLook DetailFrame::lookOver(const QRectF& area, const QColor& bar) const
{
    // The worst contrast each look would have over the area's points.
    double light = 21;
    double dark = 21;
    const double darkInk = luminance(kBarDarkestLight);
    for (int i = 0; i < kSamples; ++i)
        for (int j = 0; j < kSamples; ++j) {
            const QPointF point(area.left() + area.width() * (i + 0.5) / kSamples,
                                area.top() + area.height() * (j + 0.5) / kSamples);
            QColor under = kUnderPicture;
            if (headerPicture_ && headerPicture_->uiWindow()) {
                const QPointF inPicture = headerPicture_->convertPointFromView(point, nullptr);
                if (headerPicture_->bounds().contains(inPicture))
                    under = pictureColourAt(headerPicture_, inPicture);
            }
            const double shown = luminance(over(bar, under));
            light = std::min(light, contrast(1.0, shown));
            dark = std::min(dark, contrast(darkInk, shown));
        }
    return light > dark ? BarLook::Light : BarLook::Dark;
}

void DetailFrame::scrollViewDidScroll(UIScrollView* scrollView)
{
    rowActions_.dismissPopOut();
    // The offsets the table takes before its first appearance is painted
    // (its inset, the opening pull-down) are no scroll of the user's.
    if (!scrollView || !barPainted_)
        return;
    followOffset(scrollView);
}

void DetailFrame::followOffset(UIScrollView* scrollView, bool restoreMenu)
{
    // The table rests at its inset's top, not at 0: the bar's white follows
    // the distance from there, and each control takes the look that reads
    // over what the bar then shows behind it (the header picture through a
    // see-through bar, the white rows, the white bar), so none is ever
    // drawn white on white or dark on dark.
    const double y = scrollView->contentOffset().y() + scrollView->contentInset().top();
    const bool contact = kind_ == DetailSummary::Kind::Contact;
    const bool editable = !contact || mayEditContact();
    QColor bar = Style::whiteColor();
    if (y >= opaqueThreshold()) {
        aAlpha = 0;
    } else if (y < 0) {
        // Pulled down: a light bar.
        bar = Style::colorFromHex(kBarPulled);
        // A menu taken away (a voided deal) stays away until a scroll below the top.
        restoreMenu = false;
    } else {
        aAlpha = y / opaqueThreshold();
        bar.setAlphaF(qBound(0.0, aAlpha, 1.0));
    }
    paintBar(bar);
    UINavigationController* navigation = navigationController();
    const QRectF shown = navigation ? navigation->navigationBar()->convertRectToView(
                                          navigation->navigationBar()->bounds(), nullptr)
                                    : QRectF(0, 20, view()->bounds().width(), 44);
    // The buttons' slots at the bar's ends, the switch where it stands.
    const QRectF left(shown.left(), shown.top(), kSlotWidth, shown.height());
    const QRectF right(shown.right() - kSlotWidth, shown.top(), kSlotWidth, shown.height());
    QRectF middle(shown.center().x() - 75, shown.top(), 150, shown.height());
    if (segmentedControl && segmentedControl->uiWindow())
        middle = segmentedControl->convertRectToView(segmentedControl->bounds(), nullptr);
    setBarButtons(lookOver(left, bar));
    if (editable && (restoreMenu || navigationItem()->rightBarButtonItem()))
        setRightBarButton(lookOver(right, bar));
    setSwitchStyle(lookOver(middle, bar));
}
