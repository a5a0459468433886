/*
 * Turns a downward drag, or a call to beginRefreshing(), into a refresh and draws the header's
 * texts and arrow. Offset changes switch between Idle and Pulling during a drag, and letting go in
 * Pulling starts the refresh. setState() opens the top inset on entering Refreshing and closes it
 * on leaving, while endRefreshing() notes the time first. Offset and inset changes also run
 * updateShownPart(), which masks off what lies under the bars.
 */
#include "ui/RefreshHeader.h"

#include "ui/Style.h"
#include "ui/UIActivityIndicatorView.h"
#include "ui/UILabel.h"
#include "ui/UIScrollView.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <cmath>

namespace {

constexpr double kLabelFontSize = 14;
constexpr double kArrowLength = 24;

} // namespace

RefreshHeader::RefreshHeader(QObject* target, Action action)
    : RefreshComponent(target, std::move(action), kHeight)
{
    setTitle(QStringLiteral("下拉可以刷新"), State::Idle);
    setTitle(QStringLiteral("松开立即刷新"), State::Pulling);
    setTitle(QStringLiteral("正在刷新数据中..."), State::Refreshing);
    lastUpdatedLabel_ = new UILabel(this);
    lastUpdatedLabel_->setFont(Style::systemFont(kLabelFontSize));
    lastUpdatedLabel_->setTextColor(stateLabel()->textColor());
    lastUpdatedLabel_->setTextAlignment(NSTextAlignment::Center);
    updateLastUpdated();
    updateTexts();
}

RefreshHeader::~RefreshHeader() = default;

UILabel* RefreshHeader::lastUpdatedTimeLabel() const { return lastUpdatedLabel_; }
QDateTime RefreshHeader::lastUpdatedTime() const { return lastUpdated_; }

void RefreshHeader::beginRefreshing()
{
    if (isRefreshing())
        return;
    // The base call goes first because its setState() adds the header's 54 points: with an own top
    // inset of 20, contentInset().top() is then 74 and the content slides to y = -74.
    RefreshComponent::beginRefreshing();
    if (UIScrollView* sv = scrollView()) {
        // Open the header and show it, as a pull would.
        const QPointF top(sv->contentOffset().x(), -sv->contentInset().top());
        sv->setContentOffset(top, true);
    }
}

void RefreshHeader::endRefreshing()
{
    if (!isRefreshing())
        return;
    lastUpdated_ = QDateTime::currentDateTime();
    updateLastUpdated();
    RefreshComponent::endRefreshing();
}

void RefreshHeader::setState(State state)
{
    const State old = this->state();
    RefreshComponent::setState(state);
    UIScrollView* sv = scrollView();
    if (!sv)
        return;
    if (state == State::Refreshing && old != State::Refreshing) {
        addInset(kHeight, 0);
    } else if (old == State::Refreshing && state != State::Refreshing) {
        // Slide the content back up when the open header was in view. The
        // inset closes first, so that whoever follows the offset from the
        // inset's top sees the real distance all along the slide; closing it
        // brings a resting offset inside at once, so the slide starts again
        // from where the open header left it.
        const QPointF offset = sv->contentOffset();
        removeInset(kHeight, 0);
        const double top = sv->minimumContentOffset().y();
        // With an own inset of 20 the open header rests at -74; if the minimum is -20 once it is
        // closed, -74 < -20 puts the offset back and slides it to -20. During a drag nothing is
        // slid.
        if (!sv->isDragging() && offset.y() < top) {
            sv->setContentOffset(offset);
            sv->setContentOffset(QPointF(offset.x(), top), true);
        }
    }
}

void RefreshHeader::attached()
{
    insetConnection_ = connect(scrollView(), &UIScrollView::contentInsetChanged, this, [this] { updateShownPart(); });
    updateShownPart();
}

void RefreshHeader::detaching()
{
    // bind() takes back the inset next, and with this connection alive that change would run
    // updateShownPart() and could mask the header again.
    disconnect(insetConnection_);
    // The base setState() is called directly because the override could start a slide in the
    // scroll view being left; bind() takes back the added inset right after this.
    if (isRefreshing())
        RefreshComponent::setState(State::Idle);
    clearMask();
}

void RefreshHeader::placeInScrollView()
{
    if (UIScrollView* sv = scrollView()) {
        setFrame(QRectF(0, -kHeight, sv->bounds().width(), kHeight));
        updateShownPart();
    }
}

void RefreshHeader::updateShownPart()
{
    UIScrollView* sv = scrollView();
    if (!sv)
        return;
    // How far down from the header's top the covered strip reaches.
    const double covered = sv->contentOffset().y() + originalInset().top() - frame().top();
    // With an own inset of 20 and the frame at -54, offset -20 gives covered = 54 and hides the
    // header, -50 gives 24 and shows it from row 24 down, and -74 gives 0. The region then stays
    // empty, which means no mask, so hiding the header needs a region outside it instead.
    QRegion shown;
    if (covered >= height())
        shown = QRegion(-1, -1, 1, 1);   // outside the header: nothing of it is drawn
    else if (covered > 0)
        shown = QRegion(0, int(std::ceil(covered)), int(std::ceil(width())), height());
    if (shown != mask())
        setMask(shown);
}

void RefreshHeader::scrollViewOffsetChanged()
{
    updateShownPart();
    UIScrollView* sv = scrollView();
    if (!sv || isHidden() || isRefreshing())
        return;
    if (frame().width() != sv->bounds().width())
        placeInScrollView();
    // With an own inset of 20 the limit is -74: dragging to -75 turns Idle into Pulling, and
    // coming back to -74 turns it into Idle again. The state changes here only during a drag, so
    // the bounce after letting go does not touch it.
    const double threshold = -originalInset().top() - kHeight;
    const double y = sv->contentOffset().y();
    if (sv->isDragging()) {
        if (state() == State::Idle && y < threshold)
            setState(State::Pulling);
        else if (state() == State::Pulling && y >= threshold)
            setState(State::Idle);
    }
}

void RefreshHeader::scrollViewDraggingEnded()
{
    if (state() == State::Pulling && !isHidden())
        beginRefreshingFromPull();
}

void RefreshHeader::beginRefreshingFromPull()
{
    // The scroll view bounces back to the opened inset by itself.
    RefreshComponent::beginRefreshing();
}

void RefreshHeader::updateLastUpdated()
{
    if (!lastUpdated_.isValid()) {
        lastUpdatedLabel_->setText(QStringLiteral("最后更新：无记录"));
        return;
    }
    const bool today = lastUpdated_.date() == QDate::currentDate();
    const QString when = lastUpdated_.toString(today ? QStringLiteral("HH:mm") : QStringLiteral("MM-dd HH:mm"));
    lastUpdatedLabel_->setText(today ? QStringLiteral("最后更新：今天 %1").arg(when)
                                     : QStringLiteral("最后更新：%1").arg(when));
}

void RefreshHeader::layoutSubviews()
{
    const QRectF b = bounds();
    const bool twoLines = !lastUpdatedLabel_->isHidden();
    const double lineHeight = twoLines ? b.height() / 2 : b.height();
    stateLabel()->setFrame(QRectF(0, 0, b.width(), lineHeight));
    lastUpdatedLabel_->setFrame(QRectF(0, lineHeight, b.width(), b.height() - lineHeight));
    const double textWidth = qMax(stateLabel()->sizeThatFits(QSizeF(b.width(), 0)).width(),
                                  twoLines ? lastUpdatedLabel_->sizeThatFits(QSizeF(b.width(), 0)).width() : 0.0);
    // The icon's centre is 25 points left of the wider line: width 320 and text 140 give 160 - 70
    // - 25 = 65. drawRect() centres the arrow on the spinner's frame, so it depends on this even
    // while the spinner is stopped.
    const double iconCentreX = b.width() / 2 - textWidth / 2 - 25;
    const QSizeF s = spinner()->frame().size();
    spinner()->setFrame(QRectF(iconCentreX - s.width() / 2, (b.height() - s.height()) / 2, s.width(), s.height()));
}

void RefreshHeader::drawRect(QPainter& painter, const QRectF& rect)
{
    RefreshComponent::drawRect(painter, rect);
    if (isRefreshing())
        return;
    // The arrow left of the text: down while pulling is not enough, up once letting go refreshes.
    const QRectF spin = spinner()->frame();
    const QPointF c = spin.center();
    painter.save();
    painter.translate(c);
    if (state() == State::Pulling)
        painter.rotate(180);
    QPen pen(Style::rgba(150, 150, 150), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    const double h = kArrowLength / 2;
    painter.drawLine(QPointF(0, -h), QPointF(0, h));
    QPainterPath head;
    head.moveTo(-6, h - 6);
    head.lineTo(0, h);
    head.lineTo(6, h - 6);
    painter.drawPath(head);
    painter.restore();
}
