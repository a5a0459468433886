#pragma once

#include "briefing/ZQBriefingDataView.h"
#include "ui/UIControl.h"
#include "ui/UITableViewCell.h"
#include "ui/UIView.h"

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <functional>

class UILabel;

// One counter of a data-summary block: a large number over its caption.
class ZQDataSummarySubView final : public BriefingCounterControl {
    Q_OBJECT
public:
    static constexpr double kNumberFontSize = 21;
    static constexpr double kCaptionFontSize = 13;
    // Long numbers shrink to this size before they are shortened.
    static constexpr double kSmallestNumberSize = 9;

    explicit ZQDataSummarySubView(const QRectF& frame, QWidget* parent = nullptr);
    ~ZQDataSummarySubView() override;

    static UILabel* labelWithTextColor(const QColor& color, double fontSize, const QRectF& frame);
};

// The counters of one group as the data summary shows them: the group's
// icon (group 4: one over each column), one counter per caption and a colour
// bar under each column. Counters are tagged (group + 1) × 100 + column.
// Groups outside 0 to 4 have no counters.
class ZQDataSummaryView final : public UIView {
    Q_OBJECT
public:
    static constexpr double kIconSide = 23;

    ZQDataSummaryView(const QRectF& frame, qint64 dataType, QWidget* parent = nullptr);
    ~ZQDataSummaryView() override;

    qint64 iBriefSummaryType = 0;
    // The tapped counter's caption.
    std::function<void(const QString& caption)> selectAggregationType;

    // Every counter shows the value of its column ("" where none is given).
    void setDataView(const QStringList& values);

    static QStringList titleArray(qint64 group);
    static QList<QColor> colorArray(qint64 group);
    static QStringList image(qint64 group);
    QList<ZQDataSummarySubView*> counters() const;

private:
    void select(ZQDataSummarySubView* counter);
    UIView* buildLineView(const QRectF& frame);
};

// A data-summary table row holding one block; made with the default style
// and the identifier cellIdentifierForDataAggregationModel gives.
class ZQDataSummaryCell final : public UITableViewCell {
    Q_OBJECT
public:
    ZQDataSummaryCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent = nullptr);
    ~ZQDataSummaryCell() override;

    qint64 iBriefingType = 0;
    ZQDataSummaryView* iDataSummaryView() const { return iDataSummaryView_.data(); }
    std::function<void(const QString& caption)> selectAggregationType;

    // "DataSummary" then "Money", "Customer", "Business", "Contacts" or
    // "Record" for 1 to 5 (the group plus one); alone for anything else.
    static QString cellIdentifierForDataAggregationModel(qint64 number);
    // The block's height for a group: 100 for 0 and 2, 110 for 1 and 3, else 101.
    static double blockHeight(qint64 group);
    // Replaces the row's block by a new one of `group`.
    void setBuildView(qint64 group);
    void cellForDataSource(const QStringList& values);

private:
    QPointer<ZQDataSummaryView> iDataSummaryView_;
};
