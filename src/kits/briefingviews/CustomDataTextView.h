#pragma once

#include "ui/UIControl.h"

#include <QColor>
#include <QFont>

class UILabel;

// The base of a figure column (a control that can be tapped): it makes the
// column's labels. Main thread.
class CustomDataTextView : public UIControl {
    Q_OBJECT
public:
    // How far a label's font may shrink before its text is cut.
    static constexpr double kMinimumScaleFactor = 0.7;

    explicit CustomDataTextView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~CustomDataTextView() override;

    // A left-aligned label with a zero frame in `textColor` and `font` that
    // shrinks its font down to kMinimumScaleFactor to fit its width.
    static UILabel* labelWithTextColor(const QColor& textColor, const QFont& font);
};
