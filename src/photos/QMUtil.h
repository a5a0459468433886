#pragma once

#include <QColor>
#include <QMarginsF>
#include <QString>

class UIImage;

// Colour and image helpers of the multi-photo picker.
class QMUtil final {
public:
    QMUtil() = delete;

    // The opaque colour of the hex pairs at 0-1, 2-3 and 4-5 ("1cbf9b", no "#").
    static QColor getColor(const QString& text);
    // The image made resizable with the caps (top, left, bottom, right as
    // QMarginsF's top, left, bottom, right); mode 1 stretches, the only mode drawn.
    static UIImage stretchImage(const UIImage& image, const QMarginsF& capInsets, int resizingMode);
};
