#pragma once

#include <QRectF>

class UIView;

// Thin lines and rounded grey boxes in the application's separator look.
namespace UIViewSeparator {

// The length of a line: its width makes it horizontal, its height vertical.
struct Width {
    double value;
};
struct Height {
    double value;
};

// A horizontal line (x, y, width, 0.5) or a vertical one (x, y, 0.5, height)
// in the grey 220, 220, 220.
UIView* initWithX(double x, double y, Width width);
UIView* initWithX(double x, double y, Height height);
// A grey box with rounded corners (radius 2 unless given), not clipped.
UIView* initCornerWithFrame(const QRectF& frame, double cornerRadius = 2);

} // namespace UIViewSeparator
