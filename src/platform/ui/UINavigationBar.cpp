/*
 * Shows the last navigation item of a list as a bar: its title or title view between left and
 * right item views, with a back button when an earlier item exists. Changes to the items or the
 * look end in rebuild(), which throws the item views away and makes new ones; layoutSubviews()
 * then places them. The background is a separate view kept directly below the bar in the same
 * superview, so placeBackground() has to follow each move, resize and change of superview. Look
 * values come from the bar itself first, then from the shared appearance().
 */
#include "ui/UINavigationBar.h"

#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBarBackground.h"
#include "ui/UINavigationItem.h"

#include <QPainterPath>

namespace {

constexpr double kEdgeMargin = 16;       // from the screen edge to the first item
constexpr double kBackMargin = 8;        // the back chevron sits closer to the edge
constexpr double kItemSpacing = 8;
constexpr double kTitleFontSize = 17;
constexpr double kButtonFontSize = 17;
constexpr double kMinimumButtonWidth = 24;

// The constructor adds each bar and the destructor removes it, so appearanceChanged() meets no
// dead pointers.
QList<UINavigationBar*>& liveBars()
{
    static QList<UINavigationBar*> bars;
    return bars;
}

// The phone's back chevron in `color`, drawn at run time.
UIImage chevron(const QColor& color)
{
    return UIImage::render(QSizeF(13, 21), 2, [color](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(color, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        QPainterPath path;
        // The 3-point pen reaches 1.5 beyond these points, so the stroke spans 0 to 21 vertically
        // and 0.5 to 12.5 horizontally and is not cut off by the 13 by 21 image.
        path.moveTo(11, 1.5);
        path.lineTo(2, 10.5);
        path.lineTo(11, 19.5);
        p.drawPath(path);
    });
}

QFont fontOf(const NSAttributedString::Attributes& attributes, const QFont& fallback)
{
    return NSAttributedString::fontOf(attributes).value_or(fallback);
}

QColor colorOf(const NSAttributedString::Attributes& attributes, const QColor& fallback)
{
    return NSAttributedString::colorOf(attributes).value_or(fallback);
}

} // namespace

// Shared by all bars and handed out for writing. A write alone repaints nothing: bars on screen
// take it up when appearanceChanged() is called or when they next refresh.
UINavigationBar::Appearance& UINavigationBar::appearance()
{
    static Appearance look;
    return look;
}

void UINavigationBar::appearanceChanged()
{
    for (UINavigationBar* bar : liveBars())
        bar->refreshLook();
}

UINavigationBar::UINavigationBar(QWidget* parent)
    : UIView(QRectF(0, Style::kStatusBarHeight, Style::kScreenWidth, Style::kNavigationBarHeight), parent)
{
    // The order matters from here on: refreshLook() uses the backdrop and, through rebuild(), the
    // item layer and the title label, so all three must exist before it is called.
    liveBars().append(this);
    backdrop_ = new UINavigationBarBackground(QRectF(0, 0, Style::kScreenWidth, Style::kTopBarsHeight));
    backdrop_->setKeptByOwner(true);
    itemLayer_ = new UIView(bounds(), this);
    itemLayer_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    titleLabel_ = new UILabel(QRectF(), itemLayer_);
    titleLabel_->setTextAlignment(NSTextAlignment::Center);
    refreshLook();
}

UINavigationBar::~UINavigationBar()
{
    liveBars().removeAll(this);
    // The backdrop lives in the superview, not in the bar, so Qt's deletion of the bar's children
    // would not take it along.
    delete backdrop_.data();
}

// --- Look --------------------------------------------------------------------

bool UINavigationBar::isTranslucent() const
{
    // The bar's own value wins, then the appearance's, and with neither the bar is translucent.
    return translucent_.value_or(appearance().translucent.value_or(true));
}

void UINavigationBar::setTranslucent(bool translucent)
{
    translucent_ = translucent;
    refreshLook();
    // The content under the bar moves with the translucency.
    if (UIView* sv = superview())
        sv->setNeedsLayout();
}

QColor UINavigationBar::barTintColor() const
{
    // An invalid colour means unset, so setting one hands the choice back to the appearance.
    return barTint_.isValid() ? barTint_ : appearance().barTintColor.value_or(QColor());
}

void UINavigationBar::setBarTintColor(const QColor& color)
{
    barTint_ = color;
    refreshLook();
}

QColor UINavigationBar::buttonTintColor() const
{
    // The bar's own tint (set on the view) wins, then the appearance's.
    if (hasOwnTintColor())
        return UIView::tintColor();
    return appearance().tintColor.value_or(UIView::tintColor());
}

UINavigationBar::Attributes UINavigationBar::titleTextAttributes() const
{
    // The bar's attributes replace the appearance's as a whole and are not merged: setting just a
    // font here drops the appearance's title colour.
    return titleAttributes_.value_or(appearance().titleTextAttributes.value_or(Attributes()));
}

void UINavigationBar::setTitleTextAttributes(const Attributes& attributes)
{
    titleAttributes_ = attributes;
    refreshLook();
}

std::optional<UIImage> UINavigationBar::backgroundImage() const
{
    // The optional tells unset from null. A null image that was set still overrides the
    // appearance; resetBackgroundImage() is what returns to it.
    return background_ ? background_ : appearance().backgroundImage;
}

void UINavigationBar::setBackgroundImage(const UIImage& image)
{
    background_ = image;
    refreshLook();
}

void UINavigationBar::resetBackgroundImage()
{
    background_.reset();
    refreshLook();
}

std::optional<UIImage> UINavigationBar::shadowImage() const { return shadow_ ? shadow_ : appearance().shadowImage; }

void UINavigationBar::setShadowImage(const UIImage& image)
{
    shadow_ = image;
    refreshLook();
}

void UINavigationBar::resetShadowImage()
{
    shadow_.reset();
    refreshLook();
}

UIImage UINavigationBar::backIndicatorImage() const
{
    // Unlike the background image, a null image counts as unset here and leads on to the
    // appearance's image, then to the drawn chevron.
    if (!backIndicator_.isNull())
        return backIndicator_;
    if (appearance().backIndicatorImage && !appearance().backIndicatorImage->isNull())
        return *appearance().backIndicatorImage;
    return chevron(buttonTintColor());
}

void UINavigationBar::setBackIndicatorImage(const UIImage& image)
{
    backIndicator_ = image;
    // The indicator is part of the back button and not of the backdrop, so rebuilding the items is
    // enough.
    rebuild();
}

UIImage UINavigationBar::backIndicatorTransitionMaskImage() const { return backIndicatorMask_; }
void UINavigationBar::setBackIndicatorTransitionMaskImage(const UIImage& image) { backIndicatorMask_ = image; }

void UINavigationBar::refreshLook()
{
    // Background: an image set (a null one draws nothing), else the bar tint, else the default.
    const std::optional<UIImage> image = backgroundImage();
    QColor fill;
    if (!image) {
        // A bar tint is used exactly as given; only the default colour is made slightly
        // see-through on a translucent bar. With an image the fill stays invalid.
        fill = barTintColor().isValid() ? barTintColor() : Style::barBackgroundColor();
        if (isTranslucent() && !barTintColor().isValid())
            fill.setAlphaF(0.96f);
    }
    backdrop_->setLook(fill, image, shadowImage());
    // Buttons and title take their colours and fonts when they are made, so a new look needs new
    // ones.
    rebuild();
}

// --- Items -------------------------------------------------------------------

QList<UINavigationItem*> UINavigationBar::items() const
{
    QList<UINavigationItem*> result;
    // Destroyed items read as null and are skipped, so the top and back items are always picked
    // among the living ones.
    for (const auto& item : items_) {
        if (item)
            result.append(item);
    }
    return result;
}

void UINavigationBar::setItems(const QList<UINavigationItem*>& items, bool)
{
    // Items that leave the bar must not rebuild it any more when they change.
    for (const auto& item : std::as_const(items_)) {
        if (item)
            disconnect(item, nullptr, this, nullptr);
    }
    items_.clear();
    for (UINavigationItem* item : items) {
        items_.append(item);
        connect(item, &UINavigationItem::changed, this, &UINavigationBar::rebuild);
        // Queued, so the rebuild runs from the event loop once the item's destructor has finished,
        // not while the item and what it owns are being taken apart.
        connect(item, &QObject::destroyed, this, &UINavigationBar::rebuild, Qt::QueuedConnection);
    }
    rebuild();
}

UINavigationItem* UINavigationBar::topItem() const
{
    const auto list = items();
    return list.isEmpty() ? nullptr : list.last();
}

// With items A, B and C, the top item is C and the back item is B. A single item has nothing to go
// back to.
UINavigationItem* UINavigationBar::backItem() const
{
    const auto list = items();
    return list.size() < 2 ? nullptr : list.at(list.size() - 2);
}

// The back button looks the action up when tapped, so a new action works on the button already
// shown without a rebuild. With an empty action a tap does nothing.
void UINavigationBar::setBackAction(std::function<void()> action) { backAction_ = std::move(action); }

UILabel* UINavigationBar::titleLabel() const { return titleLabel_; }
UIButton* UINavigationBar::backButton() const { return backButton_; }

QList<UIView*> UINavigationBar::leftItemViews() const
{
    QList<UIView*> result;
    for (const auto& v : leftViews_) {
        if (v)
            result.append(v);
    }
    return result;
}

QList<UIView*> UINavigationBar::rightItemViews() const
{
    QList<UIView*> result;
    for (const auto& v : rightViews_) {
        if (v)
            result.append(v);
    }
    return result;
}

UIView* UINavigationBar::backgroundView() const { return backdrop_; }

void UINavigationBar::clearItemViews()
{
    auto detach = [](UIView* v) {
        if (v && v->superview())
            v->removeFromSuperview();   // our buttons go; item-owned views are kept
    };
    for (const auto& v : std::as_const(leftViews_))
        detach(v);
    for (const auto& v : std::as_const(rightViews_))
        detach(v);
    detach(backButton_);
    // A title view belongs to its item and may have been moved elsewhere since, for example into
    // another bar; it is taken out only while it is still in this bar.
    if (titleView_ && titleView_->superview() == itemLayer_)
        detach(titleView_);
    leftViews_.clear();
    rightViews_.clear();
    leftSpacing_.clear();
    rightSpacing_.clear();
    backButton_ = nullptr;
    titleView_ = nullptr;
}

UIView* UINavigationBar::viewForItem(UIBarButtonItem* item)
{
    // A custom view is used as it is, with its own size; the fonts, colours and minimum width
    // below apply to made buttons only.
    if (UIView* custom = item->customView())
        return custom;
    auto* button = new UIButton(UIButton::ButtonType::Custom);
    const QColor tint = item->tintColor().isValid() ? item->tintColor() : buttonTintColor();
    const QFont fallbackFont = item->style() == UIBarButtonItem::ItemStyle::Done ? Style::boldSystemFont(kButtonFontSize)
                                                                                : Style::systemFont(kButtonFontSize);
    const auto normal = item->titleTextAttributes(UIControl::StateNormal);
    QColor disabledFallback = colorOf(normal, tint);
    // Without a disabled colour of its own, the item shows its normal colour at 35 % opacity.
    disabledFallback.setAlphaF(0.35f);
    button->titleLabel()->setFont(fontOf(normal, fallbackFont));
    button->setTitle(item->title());
    button->setTitleColor(colorOf(normal, tint), UIControl::StateNormal);
    QColor highlighted = colorOf(item->titleTextAttributes(UIControl::StateHighlighted), colorOf(normal, tint));
    // The fading applies only to the borrowed normal colour; a highlighted colour named by the
    // item is kept unchanged.
    if (!item->titleTextAttributes(UIControl::StateHighlighted).contains(QLatin1String(kForegroundColorAttributeName)))
        highlighted.setAlphaF(0.3f);
    button->setTitleColor(highlighted, UIControl::StateHighlighted);
    button->setTitleColor(colorOf(item->titleTextAttributes(UIControl::StateDisabled), disabledFallback),
                          UIControl::StateDisabled);
    if (!item->image().isNull())
        button->setImage(item->image());
    button->setEnabled(item->isEnabled());
    button->setTag(item->tag());
    // The rebuild after an item's destruction is queued, so its button can outlive it for a
    // moment; the guard makes a tap in that time do nothing.
    QPointer<UIBarButtonItem> guard = item;
    button->addTarget(item, [guard] {
        if (guard)
            guard->trigger();
    }, UIControl::TouchUpInside);
    QSizeF size = button->sizeThatFits(QSizeF(Style::kScreenWidth, Style::kNavigationBarHeight));
    // The item's width is a minimum and not a fixed size: a title needing 30 stays at 30 with a
    // width of 10, and grows to 60 with a width of 60. The general minimum of 24 applies only when
    // the item sets no width.
    size.setWidth(qMax(size.width(), item->width() > 0 ? item->width() : kMinimumButtonWidth));
    button->setFrame(QRectF(QPointF(), QSizeF(size.width(), Style::kNavigationBarHeight)));
    return button;
}

UIButton* UINavigationBar::makeBackButton(UINavigationItem* previous)
{
    // Back buttons show the arrow alone on every bar of the application:
    // neither the previous screen's title nor its back item's title (long
    // titles were cut off and crowded the bar's own title).
    UIImage image = backIndicatorImage();
    // The previous item's back item contributes its image only, and a null image leaves the
    // indicator in place.
    if (const UIBarButtonItem* backItem = previous->backBarButtonItem(); backItem && !backItem->image().isNull())
        image = backItem->image();
    auto* button = new UIButton(UIButton::ButtonType::Custom);
    button->setObjectName(QStringLiteral("back"));
    const QColor tint = colorOf(UIBarButtonItem::appearanceTitleTextAttributes(UIControl::StateNormal),
                                buttonTintColor());
    button->setTitleColor(tint);
    button->setImage(image);
    button->addTarget(this, [this] {
        if (backAction_)
            backAction_();
    }, UIControl::TouchUpInside);
    const QSizeF size = button->sizeThatFits(QSizeF(Style::kScreenWidth, Style::kNavigationBarHeight));
    button->setFrame(QRectF(0, 0, qMax(size.width(), kMinimumButtonWidth), Style::kNavigationBarHeight));
    return button;
}

// Safe to repeat, since it starts by clearing what the last run made. Item views get only their
// sizes here; their positions come from the layout at the end.
void UINavigationBar::rebuild()
{
    clearItemViews();
    UINavigationItem* top = topItem();
    const Attributes titleAttributes = titleTextAttributes();
    titleLabel_->setFont(fontOf(titleAttributes, Style::boldSystemFont(kTitleFontSize)));
    titleLabel_->setTextColor(colorOf(titleAttributes, Style::blackColor()));
    titleLabel_->setText(top ? top->title() : QString());
    if (!top) {
        setNeedsLayout();
        return;
    }
    const QList<UIBarButtonItem*> left = top->leftBarButtonItems();
    UINavigationItem* previous = backItem();
    // Left items take the back button's place unless the top item says that they supplement it.
    if (previous && !top->hidesBackButton() && (left.isEmpty() || top->leftItemsSupplementBackButton())) {
        backButton_ = makeBackButton(previous);
        itemLayer_->addSubview(backButton_);
    }
    double pending = 0;
    for (UIBarButtonItem* item : left) {
        if (item->isSpace()) {
            // Spaces make no view; fixed widths add up and go to the next real item. Spaces of 10
            // and 5 before a button store 15 for it, a flexible space adds nothing, and spaces
            // after the last item are dropped.
            pending += item->systemItem() == UIBarButtonItem::SystemItem::FixedSpace ? item->width() : 0;
            continue;
        }
        UIView* v = viewForItem(item);
        itemLayer_->addSubview(v);
        leftViews_.append(v);
        leftSpacing_.append(pending);
        pending = 0;
    }
    pending = 0;
    // The first right item ends up nearest the right edge, so the space stored for an item lies on
    // its right side.
    for (UIBarButtonItem* item : top->rightBarButtonItems()) {
        if (item->isSpace()) {
            pending += item->systemItem() == UIBarButtonItem::SystemItem::FixedSpace ? item->width() : 0;
            continue;
        }
        UIView* v = viewForItem(item);
        itemLayer_->addSubview(v);
        rightViews_.append(v);
        rightSpacing_.append(pending);
        pending = 0;
    }
    if (UIView* tv = top->titleView()) {
        titleView_ = tv;
        itemLayer_->addSubview(tv);
    }
    titleLabel_->setHidden(titleView_ != nullptr);
    setNeedsLayout();
    // Laid out at once, so the new views are not left at the origin where they were made.
    layoutIfNeeded();
}

void UINavigationBar::layoutSubviews()
{
    const QRectF b = bounds();
    itemLayer_->setFrame(b);
    const double h = b.height();
    auto centreY = [h](UIView* v) { return (h - v->frame().height()) / 2; };

    double leftEnd = 0;
    double x = kEdgeMargin;
    if (backButton_) {
        backButton_->setFrame(QRectF(kBackMargin, 0, backButton_->frame().width(), h));
        // A back button 24 wide ends at 32, so the first left item starts at 40 rather than at the
        // edge margin.
        x = kBackMargin + backButton_->frame().width() + kItemSpacing;
        leftEnd = backButton_->frame().right();
    }
    for (int i = 0; i < leftViews_.size(); ++i) {
        UIView* v = leftViews_.at(i);
        // A view destroyed since the rebuild leaves a null entry; skipping it closes the gap while
        // the indexes still match the stored spacing.
        if (!v)
            continue;
        x += leftSpacing_.value(i);
        v->setFrame(QRectF(QPointF(x, centreY(v)), v->frame().size()));
        x += v->frame().width() + kItemSpacing;
        leftEnd = v->frame().right();
    }
    double rightStart = b.width();
    x = b.width() - kEdgeMargin;
    for (int i = 0; i < rightViews_.size(); ++i) {
        UIView* v = rightViews_.at(i);
        if (!v)
            continue;
        x -= rightSpacing_.value(i);
        const double w = v->frame().width();
        // Works from the right edge inwards: on a bar 320 wide, an item 40 wide takes 264 to 304
        // and the next one ends at 256.
        v->setFrame(QRectF(QPointF(x - w, centreY(v)), v->frame().size()));
        x -= w + kItemSpacing;
        rightStart = v->frame().left();
    }

    // The title is centred on the bar when it fits between the items, else
    // pushed aside and shortened.
    const double minX = leftEnd + kItemSpacing;
    const double maxX = rightStart - kItemSpacing;
    auto place = [&](UIView* v, double width, double height) {
        // First cut to the free space, or to zero when the items leave none, then centred and
        // shifted. With 80 to 300 free on a bar 320 wide, a title of 200 would start at 60 and is
        // moved to 80; one of 230 is cut to 220 and fills the space.
        width = qMin(width, qMax(0.0, maxX - minX));
        double left = (b.width() - width) / 2;
        if (left < minX)
            left = minX;
        if (left + width > maxX)
            left = qMax(minX, maxX - width);
        v->setFrame(QRectF(left, (h - height) / 2, width, height));
    };
    if (titleView_) {
        place(titleView_, titleView_->frame().width(), titleView_->frame().height());
    } else {
        // Measured against the whole bar to get the natural width; place() does the shortening.
        const QSizeF size = titleLabel_->sizeThatFits(QSizeF(b.width(), h));
        place(titleLabel_, size.width(), qMin(h, size.height()));
    }
    placeBackground();
}

QSizeF UINavigationBar::sizeThatFits(const QSizeF& size) const
{
    return QSizeF(size.width() > 0 ? size.width() : Style::kScreenWidth, Style::kNavigationBarHeight);
}

void UINavigationBar::setVisible(bool visible)
{
    UIView::setVisible(visible);
    // The backdrop is a sibling and not a child, so hiding the bar does not hide it by itself.
    if (backdrop_)
        backdrop_->setHidden(!visible);
}

void UINavigationBar::tintColorDidChange()
{
    UIView::tintColorDidChange();
    // The tint is built into the button colours and the drawn chevron, so they have to be made
    // again.
    rebuild();
}

void UINavigationBar::didMoveToSuperview()
{
    placeBackground();
}

void UINavigationBar::moveEvent(QMoveEvent* event)
{
    UIView::moveEvent(event);
    // A move can leave the bar's own layout untouched, yet the backdrop beside it has to follow.
    placeBackground();
}

void UINavigationBar::resizeEvent(QResizeEvent* event)
{
    UIView::resizeEvent(event);
    placeBackground();
}

void UINavigationBar::placeBackground()
{
    if (!backdrop_)
        return;
    UIView* sv = superview();
    if (!sv) {
        // A bar without a superview shows no background, so the backdrop leaves the old superview
        // too.
        if (backdrop_->superview())
            backdrop_->removeFromSuperview();
        return;
    }
    // Inserted again only after a change of superview; directly below the bar it covers the
    // content but not the items.
    if (backdrop_->superview() != sv)
        sv->insertSubviewBelow(backdrop_, this);
    const QRectF f = presentationFrame();
    // Under the status bar the background reaches up to the top of the screen.
    const double top = f.top() <= Style::kStatusBarHeight ? qMin(0.0, f.top()) : f.top();
    // The bottom edge stays with the bar while the top may stretch. A bar resting at the status
    // bar's height gets a backdrop from 0, one slid up to -30 gets it from -30, and one lower down
    // the screen gets exactly its own frame.
    backdrop_->setFrame(QRectF(f.left(), top, f.width(), f.bottom() - top));
    backdrop_->setHidden(isHidden());
}
