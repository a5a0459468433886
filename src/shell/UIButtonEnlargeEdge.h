#pragma once

#include <QRectF>

class UIButton;

// A touch area larger than the button (the button as first argument): once
// the four margins are stored, taps up to that far outside the bounds are
// the button's.
namespace UIButtonEnlargeEdge {

void setEnlargeEdge(UIButton* button, float size);
void setEnlargeEdgeWithTop(UIButton* button, float top, float right, float bottom, float left);
// The bounds grown by the four margins when all are stored, else the bounds.
QRectF enlargedRect(const UIButton* button);

} // namespace UIButtonEnlargeEdge
