#pragma once

#include "ui/UIControl.h"
#include "ui/UIView.h"

#include <QColor>
#include <QList>
#include <QStringList>
#include <functional>

class UILabel;

// A counter of the briefing blocks: a control with its caption label and
// its number label; each block's counter places and styles them.
class BriefingCounterControl : public UIControl {
    Q_OBJECT
public:
    UILabel* textLabel() const { return textLabel_; }
    UILabel* numberLabel() const { return numberLabel_; }

protected:
    explicit BriefingCounterControl(const QRectF& frame, QWidget* parent = nullptr) : UIControl(frame, parent) {}

    UILabel* textLabel_ = nullptr;
    UILabel* numberLabel_ = nullptr;
};

// One counter of a briefing's counter row: its caption above its value.
class ZQBrienfingSummaryView final : public BriefingCounterControl {
    Q_OBJECT
public:
    explicit ZQBrienfingSummaryView(const QRectF& frame, QWidget* parent = nullptr);
    ~ZQBrienfingSummaryView() override;

    static UILabel* labelWithTextColor(const QColor& color, double fontSize, const QRectF& frame);
};

// One counter row of a briefing card: the group's icon, then one counter per
// caption side by side, each tagged (group + 1) × 10 + its column. Groups:
// 0 "成交" "回款"; 1 "新增客户" "拜访客户"; 2 "新增生意" "进展生意" "赢单生意"
// "输单生意"; 3 "新增联系人" "联络联系人"; 4 "记录" "动态" "轨迹".
class ZQBriefingDataView final : public UIView {
    Q_OBJECT
public:
    static constexpr double kIconSide = 13;

    // An empty `data` takes the group's own captions.
    ZQBriefingDataView(const QRectF& frame, qint64 dataType, const QStringList& data, QWidget* parent = nullptr);
    ~ZQBriefingDataView() override;

    qint64 iBriefDataType = 0;
    // The tapped counter's caption.
    std::function<void(const QString& caption)> selectAggregationType;

    // Every counter shows the value of its column; a value of exactly "0" is
    // grey, others take the colour of their column or, without colours,
    // "#231815" in group 0 and "#1cbf9b" in the others.
    void setDataView(const QStringList& values, const QList<QColor>& colorArray);

    static QStringList titleArray(qint64 group);
    static QString image(qint64 group);
    QList<ZQBrienfingSummaryView*> counters() const;

private:
    void select(ZQBrienfingSummaryView* counter);
    UIView* buildLineView(const QRectF& frame);
};
