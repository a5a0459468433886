/*
 * Shows figures for the month, the quarter and the year as a paged strip under a row of tabs,
 * three figures to a page. handleData fills the figures, which are found by tag. Tapping a tab
 * scrolls the strip, and scrolling the strip selects a tab; both paths write h_recorderViewTag,
 * the tag of the current tab. clickedOn turns that tag into the period of the list screen it
 * passes to the delegate.
 */
#include "home/ZQHomeRecorderSecondTableViewCell.h"

#include "home/ZQHomeBusinessViewController.h"
#include "home/ZQHomeRecorderSecondRowView.h"
#include "records/ZQDRInfoResult.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"

namespace {

// This month, this quarter, this year. The order sets the order of the tabs and must match that of
// the summaries and the time types.
constexpr const char* kPeriodTitles[ZQHomeRecorderSecondTableViewCell::kPeriods] = {"本月", "本季", "本年"};
constexpr int kFiguresPerPeriod = 3;
// The paid figure's place within a page; it has to agree with the second entry of texts in
// handleSecondRowViewData.
constexpr int kPaidFigure = 1;
// The stage type of the payments list.
const QString kPaymentsStage = QStringLiteral("3");

} // namespace

ZQHomeRecorderSecondTableViewCell::ZQHomeRecorderSecondTableViewCell(QWidget* parent)
    : UITableViewCell(CellStyle::Default, QString::fromLatin1(kReuseIdentifier), parent)
{
    const double w = width();
    for (int i = 0; i < kPeriods; ++i) {
        // Centres the tabs as a group: on a 320-point screen (320 - 3 * 38) / 2 = 103, so they
        // start at 103, 141 and 179.
        auto* tab = new ZQHomeRecorderRowView(QRectF((w - 3 * ZQHomeRecorderRowView::kWidth) / 2 +
                                                         ZQHomeRecorderRowView::kWidth * i,
                                                     10, ZQHomeRecorderRowView::kWidth,
                                                     ZQHomeRecorderRowView::kHeight));
        tab->h_topTitleLable()->setText(QString::fromUtf8(kPeriodTitles[i]));
        tab->setTag(kFirstTabTag + i);
        tab->delegate = this;
        tab->setSelected(i == 0);
        contentView()->addSubview(tab);
    }
    h_scrollView_ = new UIScrollView(QRectF(0, kStripTop, w, kStripHeight));
    h_scrollView_->setDelegate(this);
    h_scrollView_->setPagingEnabled(true);
    h_scrollView_->setScrollsToTop(false);
    h_scrollView_->setShowsHorizontalScrollIndicator(false);
    h_scrollView_->setContentSize(QSizeF(kPeriods * w, kStripHeight));
    contentView()->addSubview(h_scrollView_);
    const double figureWidth = w / kFiguresPerPeriod;
    // The figures form one row through all pages, and page i begins at figure 3 * i. With a width
    // of 320, figure 3 starts at 3 * 320 / 3 = 320, the left edge of the second page.
    for (int j = 0; j < kPeriods * kFiguresPerPeriod; ++j) {
        auto* figure = new ZQHomeRecorderSecondRowView(QRectF(j * figureWidth, 0, figureWidth, kStripHeight));
        figure->setTag(kFirstFigureTag + j);
        // The last figure has no neighbour on its right, so it needs no dividing line.
        if (j == kPeriods * kFiguresPerPeriod - 1)
            figure->h_lineView()->setHidden(true);
        auto* button = UIButton::buttonWithType(UIButton::ButtonType::Custom);
        button->setFrame(QRectF(0, 0, figureWidth, kStripHeight));
        // Figure and button share the index j over different bases: handleSecondRowViewData finds
        // figures by theirs, and clickedOn works out the column from the button's.
        button->setTag(kFirstButtonTag + j);
        button->addTarget(this, [this](UIControl* sender) { clickedOn(sender); }, UIControl::TouchUpInside);
        figure->addSubview(button);
        h_scrollView_->addSubview(figure);
    }
}

ZQHomeRecorderSecondTableViewCell::~ZQHomeRecorderSecondTableViewCell() = default;

double ZQHomeRecorderSecondTableViewCell::width() const { return UIScreen::mainScreen().bounds().width(); }

void ZQHomeRecorderSecondTableViewCell::handleData(const ListPtr& summaries)
{
    if (!summaries || summaries->isEmpty())
        return;
    handleSecondRowViewData(summaries);
}

void ZQHomeRecorderSecondTableViewCell::handleSecondRowViewData(const ListPtr& summaries)
{
    // A list that is too short changes nothing, so the earlier figures stay instead of being
    // replaced on some pages only.
    if (!summaries || summaries->size() < kPeriods)
        return;
    for (int i = 0; i < kPeriods; ++i) {
        const auto summary = recordCast<ZQOpportunitySummaryModel>(summaries->at(i));
        // A record of another type or without a paid part gives empty strings. The captions for
        // target and completion rate are fixed and remain, while the paid caption is the count and
        // goes blank too.
        const auto paid = summary ? summary->paid() : nullptr;
        const QString texts[kFiguresPerPeriod][2] = {
            {summary ? summary->target() : QString(), QStringLiteral("目标")},
            {paid ? paid->totalAmountPlan() : QString(), paid ? paid->totalCount() : QString()},
            {summary ? summary->completeRate() : QString(), QStringLiteral("完成率")},
        };
        for (int f = 0; f < kFiguresPerPeriod; ++f) {
            // The completion rate of the second page, i = 1 and f = 2, has the tag kFirstFigureTag
            // + 5.
            auto* figure = ResourceRegistry::control<ZQHomeRecorderSecondRowView>(
                h_scrollView_, kFirstFigureTag + i * kFiguresPerPeriod + f);
            if (!figure)
                continue;
            figure->h_topTitleLable()->setText(texts[f][0]);
            figure->h_bottomLable()->setText(texts[f][1]);
        }
    }
}

void ZQHomeRecorderSecondTableViewCell::changeClickedAction(ZQHomeRecorderRowView* tab)
{
    if (!tab)
        return;
    h_recorderViewTag = tab->tag();
    for (int i = 0; i < kPeriods; ++i) {
        if (auto* each = ResourceRegistry::control<ZQHomeRecorderRowView>(contentView(), kFirstTabTag + i))
            each->setSelected(each->tag() == tab->tag());
    }
    // The tab's index becomes a page offset: on a 320-point screen the third tab scrolls to x =
    // 640.
    h_scrollView_->setContentOffset(QPointF((tab->tag() - kFirstTabTag) * width(), 0), true);
}

void ZQHomeRecorderSecondTableViewCell::scrollViewDidScroll(UIScrollView* scrollView)
{
    const double x = scrollView->contentOffset().x();
    const double w = width();
    // The cast drops the fraction, so the page at the left edge counts: at width 320 an offset of
    // 500 still means the second page, and 640 the third.
    h_recorderViewTag = static_cast<qint64>(x / w) + kFirstTabTag;
    // Tabs follow only once the strip rests on a page.
    if (x != 0 && x != w && x != 2 * w)
        return;
    for (int i = 0; i < kPeriods; ++i) {
        if (auto* tab = ResourceRegistry::control<ZQHomeRecorderRowView>(contentView(), kFirstTabTag + i))
            tab->setSelected(tab->tag() == h_recorderViewTag);
    }
}

void ZQHomeRecorderSecondTableViewCell::clickedOn(UIControl* button)
{
    if (!delegate || !button)
        return;
    // Only the paid figure of a page opens a list; the period is the
    // current tab's, not the tapped page's.
    if ((button->tag() - kFirstButtonTag) % kFiguresPerPeriod != kPaidFigure)
        return;
    auto* list = ResourceRegistry::shared().make<ZQHomeBusinessViewController>();
    if (!list)
        return;
    // Time types count from 1, so the first tab sends "1" and the third "3".
    list->setTimeType(QString::number(h_recorderViewTag - kFirstTabTag + 1));
    list->setStageType(kPaymentsStage);
    delegate->secondTableIntoNextPage(list);
}
