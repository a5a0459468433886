#pragma once

#include "kits/briefingviews/CustomDataTextView.h"
#include "ui/UIView.h"

#include <QList>

class DataAggregationModel;
class UILabel;

// One counter of an aggregation block: its number (20 points) over its
// caption (10 points), both black, shrinking to 70 % before they are cut.
// No action is attached: a tap does nothing. Main thread.
class DataAggregationTextView final : public CustomDataTextView {
    Q_OBJECT
public:
    static constexpr double kNumberFontSize = 20;
    static constexpr double kTextFontSize = 10;

    explicit DataAggregationTextView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~DataAggregationTextView() override;

    static DataAggregationTextView* defaultView();

    UILabel* numberLabel() const { return numberLabel_; }
    UILabel* textLabel() const { return textLabel_; }

    void layoutSubviews() override;

private:
    UILabel* numberLabel_ = nullptr;
    UILabel* textLabel_ = nullptr;
};

// A block of two or four counters side by side, each a column with a
// 15-point strip in the counter's colour beneath it, neighbouring columns
// divided by grey lines. The strips take fixed shares of the width whatever
// the numbers. The four blocks differ only in their number of counters,
// their strip colours and their names. Main thread.
class DataAggregationBlockView : public UIView {
    Q_OBJECT
public:
    static constexpr double kStripHeight = 15;
    static constexpr double kGap = 5;
    static constexpr double kLineWidth = 0.5;

    ~DataAggregationBlockView() override;

    // Counter i shows pair i + 1 of the row (textN, numberN); then the strips
    // take their colours.
    void showFigures(const DataAggregationModel& row);

    QList<DataAggregationTextView*> columns() const { return columns_; }
    QList<UIView*> strips() const { return strips_; }
    QList<UIView*> lines() const { return lines_; }

    void layoutSubviews() override;

protected:
    DataAggregationBlockView(const QList<QColor>& stripColors, const QRectF& frame, QWidget* parent);
    DataAggregationTextView* column(int i) const { return columns_.value(i); }
    UIView* strip(int i) const { return strips_.value(i); }
    UIView* line(int i) const { return lines_.value(i); }

private:
    QList<QColor> stripColors_;
    QList<DataAggregationTextView*> columns_;
    QList<UIView*> strips_;
    QList<UIView*> lines_;
};

// Row type 0: red and blue strips.
class DataAggregationMoneyView final : public DataAggregationBlockView {
    Q_OBJECT
public:
    explicit DataAggregationMoneyView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    DataAggregationTextView* indexView() const { return column(0); }
    DataAggregationTextView* paybackView() const { return column(1); }
    UIView* indexColorView() const { return strip(0); }
    UIView* paybackColorView() const { return strip(1); }
    UIView* line1View() const { return line(0); }
};

// Row type 1: brown and green strips.
class DataAggregationCustomerView final : public DataAggregationBlockView {
    Q_OBJECT
public:
    explicit DataAggregationCustomerView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    DataAggregationTextView* addView() const { return column(0); }
    DataAggregationTextView* vistView() const { return column(1); }
    UIView* addColorView() const { return strip(0); }
    UIView* vistColorView() const { return strip(1); }
    UIView* line1View() const { return line(0); }
};

// Row type 2: brown, magenta, grouped-table background and grey strips.
class DataAggregationBusinessView final : public DataAggregationBlockView {
    Q_OBJECT
public:
    explicit DataAggregationBusinessView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    DataAggregationTextView* addView() const { return column(0); }
    DataAggregationTextView* progressView() const { return column(1); }
    DataAggregationTextView* winView() const { return column(2); }
    DataAggregationTextView* lostView() const { return column(3); }
    UIView* addColorView() const { return strip(0); }
    UIView* progressColorView() const { return strip(1); }
    UIView* winColorView() const { return strip(2); }
    UIView* lostColorView() const { return strip(3); }
    UIView* line1View() const { return line(0); }
    UIView* line2View() const { return line(1); }
    UIView* line3View() const { return line(2); }
};

// Row type 3: yellow and purple strips.
class DataAggregationContactsView final : public DataAggregationBlockView {
    Q_OBJECT
public:
    explicit DataAggregationContactsView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    DataAggregationTextView* addView() const { return column(0); }
    DataAggregationTextView* contactView() const { return column(1); }
    UIView* addColorView() const { return strip(0); }
    UIView* contactColorView() const { return strip(1); }
    UIView* line1View() const { return line(0); }
};
