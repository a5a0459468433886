#pragma once

#include <QImage>

// How much two stroke masks of the same size overlap (0..1): the pixels
// lit (grey above half) in both over those lit in either. Pictures drawn
// with one glyph or another are told apart by it.
inline double strokeOverlap(const QImage& a, const QImage& b)
{
    int both = 0;
    int either = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const bool inA = qGray(a.pixel(x, y)) > 128;
            const bool inB = qGray(b.pixel(x, y)) > 128;
            both += inA && inB;
            either += inA || inB;
        }
    return either ? double(both) / either : 0;
}
