/*
 * Keeps titles, colours, images and backgrounds in tables keyed by control state and shows the
 * entries that fit the current state. Each change to a table or to the state runs refresh(), which
 * picks the current values, pushes them into the title label and image view and asks for layout
 * and repainting. Layout then places the two parts side by side within the content insets, while
 * drawRect() paints the background itself, beneath them. A custom button also shades or fades
 * pictures borrowed from the normal state; a system button changes its title colour instead.
 */
#include "ui/UIButton.h"

#include "ui/Style.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

#include <QPainter>

namespace {

constexpr qreal kTitleFontSize = 15;
constexpr qreal kHighlightShade = 0.3;      // black over a highlighted custom image
constexpr qreal kDisabledImageAlpha = 0.5;
constexpr qreal kSystemHighlightAlpha = 0.2;

// The image as a custom button shows it in the current state.
UIImage adjusted(const UIImage& image, bool darken, bool dim)
{
    if (image.isNull() || (!darken && !dim)) return image;
    // Rendering gives a new image, so the cap insets are handed on afterwards; without them a
    // stretchable background would lose its fixed edges.
    return UIImage::render(image.size(), image.scale(), [&](QPainter& p) {
        const QRectF all(QPointF(0, 0), image.size());
        image.draw(p, all, dim ? kDisabledImageAlpha : 1);
        if (darken) {
            // Source-atop paints only where the image already has pixels, so the shade follows its
            // shape and transparent parts stay clear.
            p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            p.fillRect(all, QColor(0, 0, 0, qRound(255 * kHighlightShade)));
        }
    }).resizableImage(image.capInsets());
}

} // namespace

UIButton::UIButton(QWidget* parent) : UIControl(parent) { init(ButtonType::Custom); }

UIButton::UIButton(const QRectF& frame, QWidget* parent) : UIControl(frame, parent)
{
    init(ButtonType::Custom);
}

UIButton::UIButton(ButtonType type, QWidget* parent) : UIControl(parent) { init(type); }

UIButton::~UIButton() = default;

UIButton* UIButton::buttonWithType(ButtonType type, QWidget* parent)
{
    return new UIButton(type, parent);
}

// Both subviews must exist before refresh(), which uses them without a null check.
void UIButton::init(ButtonType type)
{
    type_ = type;
    imageView_ = new UIImageView(this);
    imageView_->setContentMode(ContentMode::Center);
    titleLabel_ = new UILabel(this);
    titleLabel_->setFont(Style::systemFont(kTitleFontSize));
    titleLabel_->setTextAlignment(NSTextAlignment::Center);
    titleLabel_->setLineBreakMode(NSLineBreakMode::TruncatingMiddle);
    titleLabel_->setKeptByOwner(true);
    imageView_->setKeptByOwner(true);
    refresh();
}

UIButton::ButtonType UIButton::buttonType() const { return type_; }

void UIButton::setTitle(const QString& title, State state)
{
    // Null and empty differ: a null title removes the entry, so the state falls back to the normal
    // title, while "" is stored and makes the button show no title in that state.
    if (title.isNull()) titles_.remove(int(state));
    else titles_.insert(int(state), title);
    refresh();
}

void UIButton::setTitleColor(const QColor& color, State state)
{
    if (!color.isValid()) titleColors_.remove(int(state));
    else titleColors_.insert(int(state), color);
    refresh();
}

void UIButton::setImage(const UIImage& image, State state)
{
    if (image.isNull()) images_.remove(int(state));
    else images_.insert(int(state), image);
    refresh();
}

void UIButton::setBackgroundImage(const UIImage& image, State state)
{
    if (image.isNull()) backgrounds_.remove(int(state));
    else backgrounds_.insert(int(state), image);
    refresh();
}

void UIButton::setAttributedTitle(const NSAttributedString& title, State state)
{
    if (title.isEmpty()) attributedTitles_.remove(int(state));
    else attributedTitles_.insert(int(state), title);
    refresh();
}

// Like the four getters below, this returns only what was set for exactly this state; the
// current...() methods add the fallback to the normal state.
NSAttributedString UIButton::attributedTitleForState(State state) const
{
    return attributedTitles_.value(int(state));
}

QString UIButton::titleForState(State state) const { return titles_.value(int(state)); }
QColor UIButton::titleColorForState(State state) const { return titleColors_.value(int(state)); }
UIImage UIButton::imageForState(State state) const { return images_.value(int(state)); }
UIImage UIButton::backgroundImageForState(State state) const { return backgrounds_.value(int(state)); }

// Looks up the state's exact value, then the normal one. A combined state without its own entry
// goes straight to normal, not to the entry of one of its parts.
template <typename T>
T UIButton::valueFor(const QHash<int, T>& values) const
{
    const auto it = values.constFind(int(state()));
    if (it != values.constEnd()) return *it;
    return values.value(int(StateNormal));
}

NSAttributedString UIButton::currentAttributedTitle() const
{
    const int own = int(state());
    if (attributedTitles_.contains(own)) return attributedTitles_.value(own);
    // A plain title set for this very state wins over the attributed title of the normal state.
    // With an attributed "A" for normal and a plain "B" for the current state, the button shows
    // "B".
    if (titles_.contains(own)) return {};
    return attributedTitles_.value(int(StateNormal));
}

QString UIButton::currentTitle() const
{
    const NSAttributedString attributed = currentAttributedTitle();
    if (!attributed.isEmpty()) return attributed.string();
    return valueFor(titles_);
}

QColor UIButton::currentTitleColor() const
{
    // A colour set for the exact state is used as it is, without the greying or fading below.
    const auto own = titleColors_.constFind(int(state()));
    if (own != titleColors_.constEnd()) return *own;
    if (type_ == ButtonType::System) {
        if (!isEnabled()) return Style::grayColor();
        // A system button without a normal colour takes the tint. While highlighted its alpha is
        // multiplied by 0.2, so an opaque colour drops to 0.2 and one at 0.5 to 0.1.
        QColor c = titleColors_.value(int(StateNormal), tintColor());
        if (isHighlighted()) c.setAlphaF(c.alphaF() * kSystemHighlightAlpha);
        return c;
    }
    return titleColors_.value(int(StateNormal), Style::whiteColor());
}

UIImage UIButton::currentImage() const { return valueFor(images_); }
UIImage UIButton::currentBackgroundImage() const { return valueFor(backgrounds_); }

UILabel* UIButton::titleLabel() const { return titleLabel_; }
UIImageView* UIButton::imageView() const { return imageView_; }

QMarginsF UIButton::contentEdgeInsets() const { return contentInsets_; }

void UIButton::setContentEdgeInsets(const QMarginsF& insets)
{
    // Insets change only where the parts go, so a layout pass is enough and refresh() is not
    // needed.
    contentInsets_ = insets;
    setNeedsLayout();
}

QMarginsF UIButton::titleEdgeInsets() const { return titleInsets_; }

void UIButton::setTitleEdgeInsets(const QMarginsF& insets)
{
    titleInsets_ = insets;
    setNeedsLayout();
}

QMarginsF UIButton::imageEdgeInsets() const { return imageInsets_; }

void UIButton::setImageEdgeInsets(const QMarginsF& insets)
{
    imageInsets_ = insets;
    setNeedsLayout();
}

bool UIButton::adjustsImageWhenHighlighted() const { return adjustsHighlighted_; }

void UIButton::setAdjustsImageWhenHighlighted(bool adjusts)
{
    adjustsHighlighted_ = adjusts;
    refresh();
}

bool UIButton::adjustsImageWhenDisabled() const { return adjustsDisabled_; }

void UIButton::setAdjustsImageWhenDisabled(bool adjusts)
{
    adjustsDisabled_ = adjusts;
    refresh();
}

void UIButton::stateDidChange() { refresh(); }

void UIButton::refresh()
{
    const QString title = currentTitle();
    const NSAttributedString attributed = currentAttributedTitle();
    titleLabel_->setTextColor(currentTitleColor());
    // An attributed title is set again only if it differs from what the label holds, as refresh()
    // runs on every state change.
    if (attributed.isEmpty()) titleLabel_->setText(title);
    else if (!titleLabel_->hasAttributedText() || !(titleLabel_->attributedText() == attributed))
        titleLabel_->setAttributedText(attributed);
    titleLabel_->setHidden(title.isEmpty());

    UIImage image = currentImage();
    if (type_ == ButtonType::Custom) {
        // An image set for the exact state is taken as already drawn for it; only one borrowed
        // from the normal state is darkened, or dimmed below.
        const bool darken = isHighlighted() && adjustsHighlighted_
                            && !images_.contains(int(state()));
        const bool dim = !isEnabled() && adjustsDisabled_ && !images_.contains(int(state()));
        image = adjusted(image, darken, dim);
    }
    imageView_->setImage(image);
    imageView_->setHidden(image.isNull());
    // The new title or image may differ in size, which calls for layout; the background is painted
    // by the button itself, which calls for update().
    setNeedsLayout();
    update();
}

QSizeF UIButton::titleSize() const
{
    // The label is measured as refresh() last left it, so changes to its font count here at once.
    if (currentTitle().isEmpty()) return QSizeF(0, 0);
    return titleLabel_->sizeThatFits(QSizeF(0, 0));
}

QSizeF UIButton::imageSize() const
{
    const UIImage image = currentImage();
    return image.isNull() ? QSizeF(0, 0) : image.size();
}

QRectF UIButton::backgroundRectForBounds(const QRectF& bounds) const { return bounds; }

QRectF UIButton::contentRectForBounds(const QRectF& bounds) const
{
    return bounds.marginsRemoved(contentInsets_);
}

namespace {

// Places a box of `size` beside `otherWidth` points of the other part, the
// pair aligned in `area`; `first` is the left part.
QRectF placePart(const QSizeF& size, qreal otherWidth, const QRectF& area, bool first,
                 UIControl::ContentHorizontalAlignment h, UIControl::ContentVerticalAlignment v)
{
    using H = UIControl::ContentHorizontalAlignment;
    using V = UIControl::ContentVerticalAlignment;
    // With an area from 0 to 100, an image 20 wide and a title 40 wide, the total is 60. Centred,
    // the pair starts at 20, so the image goes to 20 and the title to 40; aligned right, it starts
    // at 40. Horizontal Fill acts as Center, and the remaining alignments start at the left edge.
    const qreal total = size.width() + otherWidth;
    qreal left = area.left();
    if (h == H::Center || h == H::Fill) left += (area.width() - total) / 2;
    else if (h == H::Right) left = area.right() - total;
    const qreal x = first ? left : left + otherWidth;
    qreal height = size.height();
    qreal y = area.top() + (area.height() - height) / 2;
    if (v == V::Top) y = area.top();
    else if (v == V::Bottom) y = area.bottom() - height;
    else if (v == V::Fill) {
        y = area.top();
        height = area.height();
    }
    return QRectF(x, y, size.width(), height);
}

} // namespace

QRectF UIButton::titleRectForContentRect(const QRectF& contentRect) const
{
    // Each part is placed in an area cut by its own insets, so title insets do not move the image.
    // Because the pair is centred, a left inset of 10 alone moves the title by 5; left 10 with
    // right -10 moves it by the full 10.
    const QRectF area = contentRect.marginsRemoved(titleInsets_);
    const qreal imageWidth = imageSize().width();
    QSizeF size = titleSize();
    // The image keeps its width and the title gives way: in an area of 100 with an image of 30, a
    // title of 90 shrinks to 70. If the image fills the area, the title's width is 0, never
    // negative.
    size.setWidth(qMax(0.0, qMin(size.width(), area.width() - imageWidth)));
    return placePart(size, imageWidth, area, false, contentHorizontalAlignment(),
                     contentVerticalAlignment());
}

QRectF UIButton::imageRectForContentRect(const QRectF& contentRect) const
{
    const QRectF area = contentRect.marginsRemoved(imageInsets_);
    const QSizeF size = imageSize();
    // Must limit the title as titleRectForContentRect() does, or the two parts would be aligned as
    // pairs of different widths and overlap or drift apart.
    const qreal titleWidth = qMax(0.0, qMin(titleSize().width(), area.width() - size.width()));
    return placePart(size, titleWidth, area, true, contentHorizontalAlignment(),
                     contentVerticalAlignment());
}

void UIButton::layoutSubviews()
{
    const QRectF content = contentRectForBounds(bounds());
    const QRectF imageRect = imageRectForContentRect(content);
    const QRectF titleRect = titleRectForContentRect(content);
    // Frames are set only when they differ, so a repeated pass with the same geometry leaves the
    // subviews alone.
    if (imageView_->frame() != imageRect) imageView_->setFrame(imageRect);
    if (titleLabel_->frame() != titleRect) titleLabel_->setFrame(titleRect);
    UIControl::layoutSubviews();
}

void UIButton::resizeEvent(QResizeEvent* event)
{
    UIControl::resizeEvent(event);
    setNeedsLayout();
}

QSizeF UIButton::sizeThatFits(const QSizeF& size) const
{
    Q_UNUSED(size)
    const QSizeF title = titleSize();
    const QSizeF image = imageSize();
    QSizeF fit(title.width() + image.width(), qMax(title.height(), image.height()));
    // A title of 40 by 18 and an image of 20 by 20 give 60 by 20, and insets of 5 all round make
    // it 70 by 30. A background of 80 by 24 then raises it to 80 by 30. Title and image insets are
    // not counted.
    fit = fit.grownBy(contentInsets_);
    const UIImage background = currentBackgroundImage();
    if (!background.isNull()) fit = fit.expandedTo(background.size());
    return fit;
}

void UIButton::drawRect(QPainter& painter, const QRectF& rect)
{
    Q_UNUSED(rect)
    // A font or text changed on the title label after the last layout moves it now.
    const QRectF titleRect = titleRectForContentRect(contentRectForBounds(bounds()));
    // Only the size is compared, and the layout is requested rather than done here in the middle
    // of painting.
    if (titleLabel_->frame().size() != titleRect.size()) setNeedsLayout();

    UIImage background = currentBackgroundImage();
    if (background.isNull()) return;
    if (type_ == ButtonType::Custom) {
        // The same rule as for the image in refresh(): a background set for this exact state is
        // drawn unaltered.
        const bool own = backgrounds_.contains(int(state()));
        background = adjusted(background, isHighlighted() && adjustsHighlighted_ && !own,
                              !isEnabled() && adjustsDisabled_ && !own);
    }
    background.draw(painter, backgroundRectForBounds(bounds()));
}
