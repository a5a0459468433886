#pragma once

#include "kits/briefingviews/CustomDataTextView.h"
#include "ui/UIView.h"

#include <QList>
#include <functional>

class DataAggregationModel;
class LineView;
class UILabel;

// One figure of a figures row: its caption over its number, both 13-point
// black, shrinking to 70 % before they are cut. A tap reports the caption
// through the row view. Main thread.
class BriefingSummaryTextView final : public CustomDataTextView {
    Q_OBJECT
public:
    static constexpr double kFontSize = 13;
    static constexpr double kInset = 5;

    explicit BriefingSummaryTextView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~BriefingSummaryTextView() override;

    static BriefingSummaryTextView* defaultView();

    UILabel* numberLabel() const { return numberLabel_; }
    UILabel* textLabel() const { return textLabel_; }

    void layoutSubviews() override;

private:
    UILabel* numberLabel_ = nullptr;
    UILabel* textLabel_ = nullptr;
};

// A figures row of one kind: n figure columns side by side, a 0.5-point
// "adb0a7" line left of each, 5 points off the top and bottom. A tap on a
// column hands its caption (never its number) to selectAggregationType.
// The five kinds differ only in their number of columns and their names.
class BriefingSummaryRowView : public UIView {
    Q_OBJECT
public:
    static constexpr double kLineWidth = 0.5;
    static constexpr double kInset = 5;

    ~BriefingSummaryRowView() override;

    // Column i shows pair i + 1 of the row (caption textN, number numberN).
    void showFigures(const DataAggregationModel& row);
    // The action of every column's touch-up-inside.
    void select(UIControl* sender);

    QList<BriefingSummaryTextView*> columns() const { return columns_; }
    QList<LineView*> lines() const { return lines_; }

    void layoutSubviews() override;

    std::function<void(const QString& caption)> selectAggregationType;

protected:
    BriefingSummaryRowView(int columns, const QRectF& frame, QWidget* parent);
    BriefingSummaryTextView* column(int i) const { return columns_.value(i); }
    LineView* line(int i) const { return lines_.value(i); }

private:
    QList<BriefingSummaryTextView*> columns_;
    QList<LineView*> lines_;
};

// Kind 0: "成交", "回款".
class BriefingSummaryMoneyView final : public BriefingSummaryRowView {
    Q_OBJECT
public:
    explicit BriefingSummaryMoneyView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    BriefingSummaryTextView* indexView() const { return column(0); }
    BriefingSummaryTextView* paybackView() const { return column(1); }
    LineView* line1View() const { return line(0); }
    LineView* line2View() const { return line(1); }
};

// Kind 1: "新增客户", "拜访客户".
class BriefingSummaryCustomerView final : public BriefingSummaryRowView {
    Q_OBJECT
public:
    explicit BriefingSummaryCustomerView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    BriefingSummaryTextView* addView() const { return column(0); }
    BriefingSummaryTextView* vistView() const { return column(1); }
    LineView* line1View() const { return line(0); }
    LineView* line2View() const { return line(1); }
};

// Kind 2: "新增生意", "进展生意", "赢单生意", "输单生意".
class BriefingSummaryBusinessView final : public BriefingSummaryRowView {
    Q_OBJECT
public:
    explicit BriefingSummaryBusinessView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    BriefingSummaryTextView* addView() const { return column(0); }
    BriefingSummaryTextView* progressView() const { return column(1); }
    BriefingSummaryTextView* winView() const { return column(2); }
    BriefingSummaryTextView* lostView() const { return column(3); }
    LineView* line1View() const { return line(0); }
    LineView* line2View() const { return line(1); }
    LineView* line3View() const { return line(2); }
    LineView* line4View() const { return line(3); }
};

// Kind 3: "新增联系人", "联络联系人".
class BriefingSummaryContactsView final : public BriefingSummaryRowView {
    Q_OBJECT
public:
    explicit BriefingSummaryContactsView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    BriefingSummaryTextView* addView() const { return column(0); }
    BriefingSummaryTextView* contactView() const { return column(1); }
    LineView* line1View() const { return line(0); }
    LineView* line2View() const { return line(1); }
};

// Kind 4: "记录", "动态", "轨迹".
class BriefingSummaryMarkView final : public BriefingSummaryRowView {
    Q_OBJECT
public:
    explicit BriefingSummaryMarkView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    BriefingSummaryTextView* recordView() const { return column(0); }
    BriefingSummaryTextView* dynamicView() const { return column(1); }
    BriefingSummaryTextView* trackView() const { return column(2); }
    LineView* line1View() const { return line(0); }
    LineView* line2View() const { return line(1); }
    LineView* line3View() const { return line(2); }
};
