/*
 * Runs the state machine shared by the refresh decorations and ties it to the scroll view they sit
 * in. didMoveToSuperview() leads to bind(), which connects the scroll view's signals to the
 * virtual hooks that subclasses override. A refresh goes through beginRefreshing(), setState() and
 * a zero-delay timer to runAction(), and endRefreshing() returns it to idle. addedTop_ and
 * addedBottom_ record this object's share of the inset, so inset changes have to go through
 * addInset() and removeInset().
 */
#include "ui/RefreshComponent.h"

#include "ui/Style.h"
#include "ui/UIActivityIndicatorView.h"
#include "ui/UILabel.h"
#include "ui/UIScrollView.h"

#include <QTimer>

namespace {

constexpr double kLabelFontSize = 14;

} // namespace

RefreshComponent::RefreshComponent(QObject* target, Action action, double height)
    : UIView(QRectF(0, 0, Style::kScreenWidth, height))
{
    setRefreshingAction(target, std::move(action));
    setBackgroundColor(Style::clearColor());
    stateLabel_ = new UILabel(this);
    stateLabel_->setFont(Style::boldSystemFont(kLabelFontSize));
    stateLabel_->setTextColor(Style::rgba(90, 90, 90));
    stateLabel_->setTextAlignment(NSTextAlignment::Center);
    spinner_ = new UIActivityIndicatorView(UIActivityIndicatorView::Style::Gray, this);
    titles_.insert(int(State::Idle), QString());
}

RefreshComponent::~RefreshComponent() = default;

void RefreshComponent::setRefreshingAction(QObject* target, Action action)
{
    target_ = target;
    // target_ becomes null when its object dies, so this flag is what tells a destroyed target
    // from one that was null to begin with.
    targetTied_ = target != nullptr;
    action_ = std::move(action);
}

void RefreshComponent::beginRefreshing()
{
    if (state_ == State::Refreshing)
        return;
    setState(State::Refreshing);
    // Begin, end and begin again within one turn leave pendingRun_ at 2 with two timers queued;
    // the first to fire resets it to 0 and runs the action, and the second finds 0 and returns.
    ++pendingRun_;
    QTimer::singleShot(0, this, [this] { runAction(); });
}

void RefreshComponent::runAction()
{
    if (pendingRun_ == 0)
        return;
    pendingRun_ = 0;
    if (state_ != State::Refreshing)
        return;
    ++refreshCount_;
    if (targetTied_ && !target_)
        return;
    if (action_) {
        const Action action = action_;   // the action may replace or destroy this decoration
        action();
    }
}

void RefreshComponent::endRefreshing()
{
    // NoMoreData is left as it is, so calling this after a footer has reached the end of its data
    // does not make it idle.
    if (state_ == State::Refreshing || state_ == State::Pulling)
        setState(State::Idle);
}

bool RefreshComponent::isRefreshing() const { return state_ == State::Refreshing; }
RefreshComponent::State RefreshComponent::state() const { return state_; }
UIScrollView* RefreshComponent::scrollView() const { return scrollView_; }
int RefreshComponent::refreshCount() const { return refreshCount_; }
UILabel* RefreshComponent::stateLabel() const { return stateLabel_; }
UIActivityIndicatorView* RefreshComponent::spinner() const { return spinner_; }

QString RefreshComponent::title(State state) const { return titles_.value(int(state)); }

void RefreshComponent::setTitle(const QString& title, State state)
{
    titles_.insert(int(state), title);
    updateTexts();
}

void RefreshComponent::updateTexts()
{
    stateLabel_->setText(title(state_));
}

void RefreshComponent::setState(State state)
{
    state_ = state;
    if (state == State::Refreshing)
        spinner_->startAnimating();
    else
        spinner_->stopAnimating();
    updateTexts();
    setNeedsLayout();
    update();
}

void RefreshComponent::layoutSubviews()
{
    const QRectF b = bounds();
    stateLabel_->setFrame(QRectF(0, 0, b.width(), b.height()));
    const double textWidth = stateLabel_->sizeThatFits(QSizeF(b.width(), 0)).width();
    const QSizeF s = spinner_->frame().size();
    // The spinner's right edge stays 20 points left of the centred text: width 320, text 100 and
    // spinner 20 give x = 160 - 50 - 20 - 20 = 70.
    spinner_->setFrame(QRectF(b.width() / 2 - textWidth / 2 - 20 - s.width(), (b.height() - s.height()) / 2,
                              s.width(), s.height()));
}

void RefreshComponent::didMoveToSuperview()
{
    bind(qobject_cast<UIScrollView*>(superview()));
}

void RefreshComponent::bind(UIScrollView* scrollView)
{
    if (scrollView == scrollView_)
        return;
    // scrollView_ still points to the old scroll view here, which detaching() and removeInset()
    // need; passing the full recorded amounts takes back whatever is left.
    if (scrollView_) {
        detaching();
        removeInset(addedTop_, addedBottom_);
    }
    for (const auto& c : std::as_const(connections_))
        disconnect(c);
    connections_.clear();
    scrollView_ = scrollView;
    if (!scrollView)
        return;
    connections_ << connect(scrollView, &UIScrollView::contentOffsetChanged, this,
                            [this] { scrollViewOffsetChanged(); })
                 << connect(scrollView, &UIScrollView::contentSizeChanged, this, [this] { placeInScrollView(); })
                 << connect(scrollView, &UIScrollView::draggingEnded, this, [this] { scrollViewDraggingEnded(); });
    // Placed first, because attached() may read the frame, as the header's does.
    placeInScrollView();
    attached();
}

void RefreshComponent::scrollViewOffsetChanged() {}
void RefreshComponent::scrollViewDraggingEnded() {}
void RefreshComponent::attached() {}
void RefreshComponent::detaching() {}

void RefreshComponent::addInset(double top, double bottom)
{
    if (!scrollView_ || (top == 0 && bottom == 0))
        return;
    QMarginsF inset = scrollView_->contentInset();
    inset.setTop(inset.top() + top);
    inset.setBottom(inset.bottom() + bottom);
    // The record is updated before setContentInset(), so a handler of the inset's change signal
    // already gets the right originalInset(): an own top of 20 plus 54 gives an inset of 74, and
    // 74 - 54 is 20 again.
    addedTop_ += top;
    addedBottom_ += bottom;
    scrollView_->setContentInset(inset);
}

void RefreshComponent::removeInset(double top, double bottom)
{
    // Clamped to what was added, so a second removal of 44 takes min(44, 0) = 0 and leaves the
    // scroll view's own inset alone.
    top = qMin(top, addedTop_);
    bottom = qMin(bottom, addedBottom_);
    addedTop_ -= top;
    addedBottom_ -= bottom;
    if (!scrollView_ || (top == 0 && bottom == 0))
        return;
    QMarginsF inset = scrollView_->contentInset();
    inset.setTop(inset.top() - top);
    inset.setBottom(inset.bottom() - bottom);
    scrollView_->setContentInset(inset);
}

double RefreshComponent::addedTopInset() const { return addedTop_; }
double RefreshComponent::addedBottomInset() const { return addedBottom_; }

QMarginsF RefreshComponent::originalInset() const
{
    if (!scrollView_)
        return {};
    QMarginsF inset = scrollView_->contentInset();
    inset.setTop(inset.top() - addedTop_);
    inset.setBottom(inset.bottom() - addedBottom_);
    return inset;
}
