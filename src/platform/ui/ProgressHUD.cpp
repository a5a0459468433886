/*
 * Shows a rounded panel with an indicator, a label and a detail label over a parent view, and
 * takes it away again. The `showing_` flag steers this: show() sets it, hide() clears it at once,
 * and finishHide() does the rest after the fade unless a show() came in between. Layout computes
 * the panel's frame, which drawRect() paints behind the child views. A single-shot timer serves
 * delayed hides, and both show() and an immediate hide() stop it.
 */
#include "ui/ProgressHUD.h"

#include "ui/Style.h"
#include "ui/TextMeasureShown.h"
#include "ui/UIActivityIndicatorView.h"
#include "ui/UILabel.h"

#include <QPainter>
#include <QTimer>

namespace {

constexpr double kFadeDuration = 0.3;
constexpr qreal kPadding = 4;           // between the indicator and the labels
constexpr qreal kCornerRadius = 10;
constexpr qreal kLabelFontSize = 16;
constexpr qreal kDetailsFontSize = 12;

} // namespace

void ProgressHUDDelegate::hudWasHidden(ProgressHUD*) {}

ProgressHUD::ProgressHUD(UIView* view) : UIView(view ? view->bounds() : QRectF(), view)
{
    setBackgroundColor(Qt::transparent);
    label_ = new UILabel(this);
    label_->setFont(Style::boldSystemFont(kLabelFontSize));
    label_->setTextColor(Style::whiteColor());
    label_->setTextAlignment(NSTextAlignment::Center);
    details_ = new UILabel(this);
    details_->setFont(Style::boldSystemFont(kDetailsFontSize));
    details_->setTextColor(Style::whiteColor());
    details_->setTextAlignment(NSTextAlignment::Center);
    details_->setNumberOfLines(0);
    spinner_ = new UIActivityIndicatorView(UIActivityIndicatorView::Style::WhiteLarge, this);
    hideTimer_ = new QTimer(this);
    hideTimer_->setSingleShot(true);
    setHidden(true);
    // Needs the spinner made above, and starts it, since Indeterminate is the default mode.
    updateIndicator();
}

ProgressHUD::~ProgressHUD() = default;

ProgressHUD* ProgressHUD::showHUDAddedTo(UIView* view, bool animated)
{
    if (!view) return nullptr;
    auto* hud = new ProgressHUD(view);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->show(animated);
    return hud;
}

bool ProgressHUD::hideHUDForView(UIView* view, bool animated)
{
    ProgressHUD* hud = HUDForView(view);
    if (!hud) return false;
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(animated);
    return true;
}

int ProgressHUD::hideAllHUDsForView(UIView* view, bool animated)
{
    // The loop runs over a separate list, because a hide without animation can take a HUD out of
    // the view at once.
    const QList<ProgressHUD*> huds = allHUDsForView(view);
    for (ProgressHUD* hud : huds) {
        hud->setRemoveFromSuperViewOnHide(true);
        hud->hide(animated);
    }
    return int(huds.size());
}

ProgressHUD* ProgressHUD::HUDForView(UIView* view)
{
    const QList<ProgressHUD*> huds = allHUDsForView(view);
    return huds.isEmpty() ? nullptr : huds.last();
}

QList<ProgressHUD*> ProgressHUD::allHUDsForView(UIView* view)
{
    QList<ProgressHUD*> huds;
    if (!view) return huds;
    for (UIView* sub : view->subviews()) {
        // A HUD already removed but not yet destroyed no longer belongs to the view.
        if (auto* hud = qobject_cast<ProgressHUD*>(sub); hud && hud->superview() == view) huds.append(hud);
    }
    return huds;
}

void ProgressHUD::show(bool animated)
{
    hideTimer_->stop();
    if (UIView* sv = superview()) {
        // The parent may have changed size since the HUD was created or last shown.
        setFrame(sv->bounds());
        sv->bringSubviewToFront(this);
    }
    const bool wasShowing = showing_;
    showing_ = true;
    setHidden(false);
    layoutSubviews();
    // A repeated show() doesn't restart the fade. A show() during a fade-out does start again from
    // alpha 0, as hide() has already cleared `showing_`.
    if (!wasShowing) {
        if (animated) {
            setAlpha(0);
            UIView::animate(kFadeDuration, [this] { setAlpha(1); });
        } else {
            setAlpha(1);
        }
    }
    UIPresenter::sharePresenter().didShow(this);
}

void ProgressHUD::hide(bool animated)
{
    hideTimer_->stop();
    if (!showing_) return;
    // Cleared before the fade, so isShowing() is false and the presenter is told while the panel
    // is still fading; a second hide() in that time returns above.
    showing_ = false;
    UIPresenter::sharePresenter().didHide(this);
    if (!animated) {
        finishHide();
        return;
    }
    QPointer<ProgressHUD> guard(this);
    UIView::animate(kFadeDuration, [this] { setAlpha(0); }, [guard](bool) {
        // The HUD may be destroyed before the fade ends, hence the guard. If it was shown again
        // meanwhile, finishing here would hide the new showing.
        if (guard && !guard->showing_) guard->finishHide();
    });
}

void ProgressHUD::hide(bool animated, double delay)
{
    if (delay <= 0) {
        hide(animated);
        return;
    }
    // Drops the connection of an earlier delayed hide; otherwise each call would add another slot
    // to the timer. Starting a running timer restarts it, so the latest delay counts: 1.5 gives
    // 1500 ms from now.
    hideTimer_->disconnect();
    connect(hideTimer_, &QTimer::timeout, this, [this, animated] { hide(animated); });
    hideTimer_->start(qRound(delay * 1000));
}

void ProgressHUD::finishHide()
{
    QPointer<ProgressHUD> guard(this);
    setHidden(true);
    // Put back only after hiding, so that the panel doesn't flash up at the end of the fade.
    setAlpha(1);
    if (removeOnHide_) removeFromSuperview();
    if (completion_) {
        // Called through a copy, because the block may replace `completion_` or delete the HUD
        // while it runs; `guard` then tells whether the delegate can still be reached. The block
        // is kept, so it runs again after the next hide.
        const CompletionBlock completion = completion_;
        completion();
    }
    if (guard && delegate_) delegate_->hudWasHidden(this);
}

bool ProgressHUD::isShowing() const { return showing_; }

ProgressHUD::Mode ProgressHUD::mode() const { return mode_; }

void ProgressHUD::setMode(Mode mode)
{
    mode_ = mode;
    updateIndicator();
}

void ProgressHUD::updateIndicator()
{
    spinner_->setHidden(mode_ != Mode::Indeterminate);
    if (mode_ == Mode::Indeterminate) spinner_->startAnimating();
    else spinner_->stopAnimating();
    if (customView_) customView_->setHidden(mode_ != Mode::CustomView);
    setNeedsLayout();
}

QString ProgressHUD::labelText() const { return label_->text(); }

void ProgressHUD::setLabelText(const QString& text)
{
    // The label gets what excerpt() returns, and labelText() and presentedTitle() read from the
    // label, not from the text passed in.
    label_->setText(TextMeasureShown::excerpt(text));
    setNeedsLayout();
}

QString ProgressHUD::detailsLabelText() const { return details_->text(); }

void ProgressHUD::setDetailsLabelText(const QString& text)
{
    details_->setText(TextMeasureShown::excerpt(text));
    setNeedsLayout();
}

QFont ProgressHUD::labelFont() const { return label_->font(); }

void ProgressHUD::setLabelFont(const QFont& font)
{
    label_->setFont(font);
    setNeedsLayout();
}

QFont ProgressHUD::detailsLabelFont() const { return details_->font(); }

void ProgressHUD::setDetailsLabelFont(const QFont& font)
{
    details_->setFont(font);
    setNeedsLayout();
}

UIView* ProgressHUD::customView() const { return customView_; }

void ProgressHUD::setCustomView(UIView* view)
{
    // The HUD owns the replaced view and deletes it from the event loop. Setting the current view
    // again must not delete it; null just drops the old one.
    if (customView_ && customView_ != view) customView_->deleteLater();
    customView_ = view;
    if (view) addSubview(view);
    updateIndicator();
}

qreal ProgressHUD::margin() const { return margin_; }

void ProgressHUD::setMargin(qreal margin)
{
    margin_ = margin;
    setNeedsLayout();
}

qreal ProgressHUD::xOffset() const { return xOffset_; }

void ProgressHUD::setXOffset(qreal offset)
{
    xOffset_ = offset;
    setNeedsLayout();
}

qreal ProgressHUD::yOffset() const { return yOffset_; }

void ProgressHUD::setYOffset(qreal offset)
{
    yOffset_ = offset;
    setNeedsLayout();
}

qreal ProgressHUD::opacity() const { return opacity_; }

void ProgressHUD::setOpacity(qreal opacity)
{
    opacity_ = opacity;
    // Opacity changes no sizes, so a repaint is enough.
    update();
}

QSizeF ProgressHUD::minSize() const { return minSize_; }

void ProgressHUD::setMinSize(const QSizeF& size)
{
    minSize_ = size;
    setNeedsLayout();
}

bool ProgressHUD::isSquare() const { return square_; }

void ProgressHUD::setSquare(bool square)
{
    square_ = square;
    setNeedsLayout();
}

bool ProgressHUD::dimBackground() const { return dim_; }

void ProgressHUD::setDimBackground(bool dim)
{
    dim_ = dim;
    update();
}

bool ProgressHUD::removeFromSuperViewOnHide() const { return removeOnHide_; }
void ProgressHUD::setRemoveFromSuperViewOnHide(bool remove) { removeOnHide_ = remove; }
void ProgressHUD::setCompletionBlock(CompletionBlock block) { completion_ = std::move(block); }
ProgressHUDDelegate* ProgressHUD::delegate() const { return delegate_.get(); }
void ProgressHUD::setDelegate(ProgressHUDDelegate* delegate) { delegate_.set(delegate); }

QRectF ProgressHUD::panelFrame() const { return panel_; }

UIPresentable::Kind ProgressHUD::presentationKind() const
{
    return mode_ == Mode::Text ? Kind::Toast : Kind::HUD;
}

QString ProgressHUD::presentedTitle() const { return labelText(); }
QString ProgressHUD::presentedMessage() const { return detailsLabelText(); }
UIView* ProgressHUD::presentedView() const { return const_cast<ProgressHUD*>(this); }

void ProgressHUD::layoutSubviews()
{
    const QRectF b = bounds();
    // Two margins lie inside the panel and two outside it: with a width of 320 and a margin of 20,
    // labels get up to 240, which makes a panel of 280 and leaves 20 on each side.
    const qreal maxWidth = qMax(0.0, b.width() - 4 * margin_);

    UIView* indicator = nullptr;
    if (mode_ == Mode::Indeterminate) indicator = spinner_;
    else if (mode_ == Mode::CustomView) indicator = customView_;
    const QSizeF indicatorSize = indicator ? indicator->frame().size() : QSizeF(0, 0);

    // The label is measured without a width and then cut to the limit, while the details are
    // measured within the limit so that they can wrap.
    QSizeF labelSize = labelText().isEmpty() ? QSizeF(0, 0) : label_->sizeThatFits(QSizeF(0, 0));
    labelSize.setWidth(qMin(labelSize.width(), maxWidth));
    const QSizeF detailsSize = detailsLabelText().isEmpty() ? QSizeF(0, 0) : details_->sizeThatFits(QSizeF(maxWidth, 0));

    // The panel's contents stacked: indicator, label, details.
    QList<QPair<UIView*, QSizeF>> parts;
    if (indicator) parts.append({indicator, indicatorSize});
    if (!labelSize.isEmpty()) parts.append({label_, labelSize});
    if (!detailsSize.isEmpty()) parts.append({details_, detailsSize});
    qreal width = 0, height = 0;
    for (const auto& part : parts) {
        width = qMax(width, part.second.width());
        height += part.second.height();
    }
    // Gaps lie between parts only. Parts 37, 20 and 30 high give 87 + 8 = 95, and with a margin of
    // 20 the panel is 135 high.
    if (parts.size() > 1) height += kPadding * (parts.size() - 1);
    QSizeF panel(width + 2 * margin_, height + 2 * margin_);
    if (square_) {
        const qreal side = qMax(panel.width(), panel.height());
        panel = QSizeF(side, side);
    }
    panel = panel.expandedTo(minSize_);
    panel_ = QRectF(QPointF(0, 0), panel);
    panel_.moveCenter(b.center() + QPointF(xOffset_, yOffset_));
    panel_ = QRectF(qRound(panel_.x()), qRound(panel_.y()), panel_.width(), panel_.height());

    label_->setHidden(labelSize.isEmpty());
    details_->setHidden(detailsSize.isEmpty());
    // Centred rather than started at the top margin, as `square_` or `minSize_` can make the panel
    // taller than its contents need.
    qreal y = panel_.center().y() - height / 2;
    for (const auto& part : parts) {
        const QSizeF s = part.second;
        part.first->setFrame(QRectF(panel_.center().x() - s.width() / 2, y, s.width(), s.height()));
        y += s.height() + kPadding;
    }
    UIView::layoutSubviews();
    update();
}

void ProgressHUD::drawRect(QPainter& painter, const QRectF& rect)
{
    Q_UNUSED(rect)
    if (dim_) painter.fillRect(bounds(), Style::dimmingColor());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor panel = Style::blackColor();
    // The opacity goes into the panel's colour alone, so the labels and the indicator, being child
    // views, don't turn translucent with it.
    panel.setAlphaF(opacity_);
    painter.setBrush(panel);
    painter.drawRoundedRect(panel_, kCornerRadius, kCornerRadius);
    painter.restore();
}
