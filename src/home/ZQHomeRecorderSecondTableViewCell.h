#pragma once

#include "home/ZQHomeRecorderRowView.h"
#include "records/ZQRecord.h"
#include "ui/UIScrollView.h"
#include "ui/UITableViewCell.h"

#include <QPointer>

class UIControl;
class UIViewController;

class ZQHomeRecorderSecondTableViewCellDelegate {
public:
    virtual ~ZQHomeRecorderSecondTableViewCellDelegate() = default;
    // `screen` (the delegate takes it over) is to be pushed.
    virtual void secondTableIntoNextPage(UIViewController* screen) = 0;
};

// The dashboard's target row: the period tabs 本月, 本季, 本年 (tags 1000 to
// 1002) over a paged strip of three figures per period (target, paid amount,
// completion rate; views tagged 2000 + j, their buttons 10 + j). The paid
// figure opens the payments of the current period.
class ZQHomeRecorderSecondTableViewCell final : public UITableViewCell,
                                                public ZQHomeRecorderRowViewDelegate,
                                                public UIScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr const char* kReuseIdentifier = "CELL2";
    static constexpr int kFirstTabTag = 1000;
    static constexpr int kFirstFigureTag = 2000;
    static constexpr int kFirstButtonTag = 10;
    static constexpr int kPeriods = 3;
    static constexpr double kStripTop = 53;
    static constexpr double kStripHeight = 40;

    explicit ZQHomeRecorderSecondTableViewCell(QWidget* parent = nullptr);
    ~ZQHomeRecorderSecondTableViewCell() override;

    // Not owned: the dashboard header.
    ZQHomeRecorderSecondTableViewCellDelegate* delegate = nullptr;
    qint64 h_recorderViewTag = kFirstTabTag;
    UIScrollView* h_scrollView() const { return h_scrollView_; }

    // Elements ZQOpportunitySummaryModel: month, quarter, year. Fewer than
    // three leave the figures as they are.
    void handleData(const ListPtr& summaries);
    void handleSecondRowViewData(const ListPtr& summaries);
    void changeClickedAction(ZQHomeRecorderRowView* tab) override;
    void scrollViewDidScroll(UIScrollView* scrollView) override;
    void clickedOn(UIControl* button);

private:
    double width() const;

    QPointer<UIScrollView> h_scrollView_;
};
