#pragma once

#include <QColor>

class UINavigationBar;

// Sets and resets what a navigation bar draws behind itself, for screens that
// show a picture of their own under a see-through bar.
namespace UINavigationBarColor {

// The bar draws `color` behind itself (a clear colour: nothing) in place of
// its background picture or colour, and no hairline under it.
void setBackgroundColor(UINavigationBar* bar, const QColor& color);
// The bar's background and hairline come from the appearance (or the
// default) again, as before setBackgroundColor.
void reset(UINavigationBar* bar);

} // namespace UINavigationBarColor
