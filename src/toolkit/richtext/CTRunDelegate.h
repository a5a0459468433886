#pragma once

#include <QMetaType>
#include <functional>
#include <memory>

// An inline placeholder: the characters it covers are laid out as one box
// whose ascent, descent and width (points) come from these callbacks, so a
// run can paint its own image there. The callbacks ask the run that made
// the placeholder; they do not keep it alive (the text's run attribute does).
struct CTRunDelegate {
    std::function<double()> ascent;
    std::function<double()> descent;
    std::function<double()> width;
};

using CTRunDelegatePtr = std::shared_ptr<CTRunDelegate>;
Q_DECLARE_METATYPE(CTRunDelegatePtr)

// The attribute under which a text carries its placeholders.
inline constexpr const char* kCTRunDelegateAttributeName = "CTRunDelegate";
