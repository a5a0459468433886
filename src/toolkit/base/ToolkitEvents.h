#pragma once

#include "records/TypedEvents.h"

// The toolkit's events: what its shared overlays announce to the screens
// that show them. They are declared here, on the toolkit's floor, because
// the toolkit posts them and may include nothing above it. Each keeps the
// notification name it always had.
namespace Events {

// The full-size picture viewer closed: a screen that put controls over it
// (a delete button) takes them away.
struct PictureViewerClosed : Bare<PictureViewerClosed> {
    static constexpr const char* kName = "dismissDelButton";
};

} // namespace Events
