#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>

class ScreenDisplay;

// The phone screen the client is laid out for: 320x568 points at scale 2, so
// its current mode is 640x1136 pixels.
class UIScreen final {
public:
    static UIScreen& mainScreen();

    QRectF bounds() const;             // (0, 0, 320, 568)
    QRectF applicationFrame() const;   // bounds less the status bar when it shows
    double scale() const;              // 2
    QSizeF currentModeSize() const;    // 640x1136 unless set
    // Another current mode in pixels (tests of a smaller phone, 640x960); an
    // empty size restores 640x1136. Main thread.
    void setCurrentModeSize(const QSizeF& pixels);
    double brightness() const;
    void setBrightness(double brightness);

    // The top-level widget that shows the windows and the status bar.
    ScreenDisplay& display();
    // The whole screen (windows and status bar) at scale 2: a 640x1136 picture.
    QImage snapshot();

private:
    UIScreen() = default;
    double brightness_ = 0.5;
    QSizeF currentMode_;   // empty: bounds at scale
};
