#include "sdk/MapView.h"

namespace {

bool& paused()
{
    static bool value = false;
    return value;
}

} // namespace

void MapView::willBackGround() { paused() = true; }

void MapView::didForeGround() { paused() = false; }

bool MapView::isPaused() { return paused(); }

void MapView::resetForTesting() { paused() = false; }
