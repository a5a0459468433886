#pragma once

#include "toolkit/views/UIViewExtension.h"

// The pickers' frame accessors (left, top, right, bottom, centerX, centerY,
// width, height, origin, size) are the toolkit's, the view as first argument.
namespace UIViewQMPicker = UIViewExtension;
