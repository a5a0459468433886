/*
 * Draws the strip of life-cycle rings and, as a separate cell, its title row. The strip's
 * constructor builds the columns from one static table, so title, ring colour and icon of a kind
 * share an index, and that index runs on through the row tags, the button tags and the summary
 * entries. handleData later puts in the counts, finding each column by its tag. A tap goes the
 * other way: the button's index picks the cycle type and title of a customer list, which is handed
 * to the delegate.
 */
#include "home/ZQHomeRecorderThirdTableViewCell.h"

#include "home/NQGoalBar.h"
#include "home/ZQCustomAnalysisViewController.h"
#include "home/ZQHomeRecorderThirdRowView.h"
#include "records/ZQDRInfoResult.h"
#include "toolkit/look/UIColorExtension.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UIScrollView.h"

namespace {

struct Kind {
    const char* title;
    const char* ringColour;
    const char* icon;
};

// The order is a contract: line i belongs to summary entry i and to cycle type i + 1, so moving a
// line changes which count and which list a title gets.
const Kind kKinds[ZQHomeRecorderThirdTableViewCell::kKindCount] = {
    {"新客户", "0xcbe678", "list_img_28"},     {"老客户", "0xff6056", "list_img_30"},
    {"忠实客户", "0xd1a9f9", "list_img_32"},   {"重点跟进客户", "0xffd17e", "list_img_29"},
    {"沉默客户", "0xcbb997", "list_img_33"},   {"流失客户", "0xa8c9d7", "list_img_34"},
};

// Six columns at a pitch of 95 after a margin of 15: 15 + 95 * 6 = 585. The last one spans 490 to
// 570, which leaves 15 at the right end.
constexpr double kContentWidth = 585;
constexpr double kRowWidth = 80;

// Text that gives no colour yields an invalid QColor rather than a failure.
QColor hexColour(const char* text) { return UIColorExtension::colorWithHexString(QString::fromLatin1(text)).value_or(QColor()); }

} // namespace

ZQHomeRecorderForthRowView::ZQHomeRecorderForthRowView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    h_NQGoalBarView_ = new NQGoalBar(QRectF(0, 0, 80, 80));
    addSubview(h_NQGoalBarView_);
    h_RecorderThirdRowView_ = new ZQHomeRecorderThirdRowView(QRectF(0, 92, 80, 25));
    addSubview(h_RecorderThirdRowView_);
}

ZQHomeRecorderForthRowView::~ZQHomeRecorderForthRowView() = default;

NQGoalBar* ZQHomeRecorderForthRowView::h_NQGoalBarView() const { return h_NQGoalBarView_; }

ZQHomeRecorderThirdRowView* ZQHomeRecorderForthRowView::h_RecorderThirdRowView() const { return h_RecorderThirdRowView_; }

UIScrollView* ZQHomeRecorderThirdTableViewCell::h_scrollView() const { return h_scrollView_; }

UILabel* ZQHomeRecorderThirdOneTableViewCell::h_titleLable() const { return h_titleLable_; }

UIButton* ZQHomeRecorderThirdOneTableViewCell::h_arrrowButton() const { return h_arrrowButton_; }

ZQHomeRecorderThirdTableViewCell::ZQHomeRecorderThirdTableViewCell(CellStyle style, const QString& reuseIdentifier,
                                                                   QWidget* parent)
    : UITableViewCell(style, reuseIdentifier, parent)
{
    const double width = UIScreen::mainScreen().bounds().width();
    h_scrollView_ = new UIScrollView(QRectF(0, 0, width, kHeight));
    h_scrollView_->setContentSize(QSizeF(kContentWidth, kHeight));
    h_scrollView_->setBackgroundColor(Style::clearColor());
    h_scrollView_->setShowsHorizontalScrollIndicator(false);
    h_scrollView_->setScrollsToTop(false);
    addSubview(h_scrollView_);
    for (int i = 0; i < kKindCount; ++i) {
        auto* row = new ZQHomeRecorderForthRowView(QRectF(15 + 95 * i, 0, kRowWidth, kHeight));
        row->setTag(kFirstRowTag + i);
        // The 75 is the same for all kinds; handleData passes the ring a count and no new
        // percentage.
        row->h_NQGoalBarView()->setPercent(75, hexColour("0xffffff"), hexColour(kKinds[i].ringColour), true);
        row->h_RecorderThirdRowView()->h_leftImg()->setImage(UIImage::imageNamed(QString::fromLatin1(kKinds[i].icon)));
        row->h_RecorderThirdRowView()->h_rightLable()->setText(titleOf(i));
        // Transparent and added after the ring and the label, the button lies over the whole
        // column and takes its taps.
        auto* button = new UIButton(QRectF(0, 0, kRowWidth, kHeight));
        button->setBackgroundColor(Style::clearColor());
        button->setTag(kFirstButtonTag + i);
        // The index is captured by value, since the loop variable is gone by the time of a tap.
        button->addTarget(this, [this, i] { buttonAction(i); }, UIControl::TouchUpInside);
        row->addSubview(button);
        h_scrollView_->addSubview(row);
    }
}

ZQHomeRecorderThirdTableViewCell::~ZQHomeRecorderThirdTableViewCell() = default;

QString ZQHomeRecorderThirdTableViewCell::titleOf(int kind)
{
    return kind >= 0 && kind < kKindCount ? QString::fromUtf8(kKinds[kind].title) : QString();
}

ZQHomeRecorderForthRowView* ZQHomeRecorderThirdTableViewCell::rowView(int kind) const
{
    // The cast gives null for a tag that finds no view or one of another type, so callers must
    // check the result.
    return h_scrollView_ ? qobject_cast<ZQHomeRecorderForthRowView*>(h_scrollView_->viewWithTag(kFirstRowTag + kind))
                         : nullptr;
}

void ZQHomeRecorderThirdTableViewCell::handleData(const ListPtr& summary)
{
    h_accountSummary_ = summary;
    for (int i = 0; i < kKindCount; ++i) {
        // A null summary, a short list and an entry that does not cast all end as 0, so a count
        // from an earlier summary does not linger. With four entries, kinds 4 and 5 show 0.
        const auto entry = summary && i < summary->size() ? recordCast<ZQLifeCycleModel>(summary->at(i)) : nullptr;
        const int count = entry ? entry->count().toInt() : 0;
        if (ZQHomeRecorderForthRowView* row = rowView(i)) {
            row->setBackgroundColor(Style::clearColor());
            row->h_NQGoalBarView()->setCount(count);
        }
    }
}

void ZQHomeRecorderThirdTableViewCell::buttonAction(int index)
{
    // Without a delegate nobody would take the new screen over, so it is not even made.
    if (!delegate || index < 0 || index >= kKindCount)
        return;
    auto* list = ResourceRegistry::shared().make<ZQCustomAnalysisViewController>();
    if (!list)
        return;
    // Cycle types count from 1: index 2, 忠实客户, asks for type 3.
    list->setCycleType(index + 1);
    list->setTitle(titleOf(index));
    list->navigationItem()->setTitle(titleOf(index));
    delegate->thirdTableIntoNextPage(list);
}

ZQHomeRecorderThirdOneTableViewCell::ZQHomeRecorderThirdOneTableViewCell(CellStyle style,
                                                                         const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(style, reuseIdentifier, parent)
{
    const double width = UIScreen::mainScreen().bounds().width();
    h_arrrowButton_ = new UIButton(QRectF(width - 22, 17, 10, 11));
    h_arrrowButton_->setImage(UIImage::imageNamed(QStringLiteral("btn_img_2_n")), UIControl::StateNormal);
    h_arrrowButton_->setImage(UIImage::imageNamed(QStringLiteral("btn_img_2_h")), UIControl::StateSelected);
    addSubview(h_arrrowButton_);
    h_titleLable_ = new UILabel(QRectF(15, 12, width - 207, 20));
    h_titleLable_->setFont(Style::systemFont(13));
    h_titleLable_->setTextColor(Style::colorFromHex(QStringLiteral("#231815")));
    h_titleLable_->setText(QStringLiteral("客户生命周期"));
    addSubview(h_titleLable_);
}

ZQHomeRecorderThirdOneTableViewCell::~ZQHomeRecorderThirdOneTableViewCell() = default;
