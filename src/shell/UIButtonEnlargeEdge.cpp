/*
 * Widens the area in which a button answers touches without changing its frame. The setters store
 * four margins as dynamic properties on the button and pass them, negated, to its hit testing;
 * enlargedRect reads them back to compute the same area.
 */
#include "shell/UIButtonEnlargeEdge.h"

#include "ui/UIButton.h"

#include <QVariant>
#include <array>
#include <optional>

namespace {

// The margins are kept on the button itself.
constexpr const char* kTopNameKey = "topNameKey";
constexpr const char* kRightNameKey = "rightNameKey";
constexpr const char* kBottomNameKey = "bottomNameKey";
constexpr const char* kLeftNameKey = "leftNameKey";

// Gives no margins unless all four properties are set.
std::optional<QMarginsF> storedMargins(const UIButton* button)
{
    std::array<float, 4> values{};
    const std::array<const char*, 4> keys{kLeftNameKey, kTopNameKey, kRightNameKey, kBottomNameKey};
    for (size_t i = 0; i < keys.size(); ++i) {
        const QVariant value = button->property(keys[i]);
        if (!value.isValid())
            return std::nullopt;
        values[i] = value.toFloat();
    }
    // QMarginsF takes left, top, right, bottom, which is the order of the keys above and not that
    // of setEnlargeEdgeWithTop.
    return QMarginsF(values[0], values[1], values[2], values[3]);
}

} // namespace

namespace UIButtonEnlargeEdge {

void setEnlargeEdge(UIButton* button, float size)
{
    setEnlargeEdgeWithTop(button, size, size, size, size);
}

void setEnlargeEdgeWithTop(UIButton* button, float top, float right, float bottom, float left)
{
    if (!button)
        return;
    button->setProperty(kTopNameKey, top);
    button->setProperty(kRightNameKey, right);
    button->setProperty(kBottomNameKey, bottom);
    button->setProperty(kLeftNameKey, left);
    // The control answers points within its bounds less these insets.
    button->setHitTestEdgeInsets(QMarginsF(-left, -top, -right, -bottom));
}

// The button must not be null. Bounds of 30 by 30 at the origin with margins of 10 give a 50 by 50
// rectangle starting at (-10, -10).
QRectF enlargedRect(const UIButton* button)
{
    const QRectF bounds = button->bounds();
    const std::optional<QMarginsF> margins = storedMargins(button);
    return margins ? bounds.marginsAdded(*margins) : bounds;
}

} // namespace UIButtonEnlargeEdge
