/*
 * Stores the state common to bar items and emits changed() when something that affects their
 * display is set; the tag changes silently. Title attributes come in two layers, the subclass's
 * appearance table and the item's own, merged on each read.
 */
#include "ui/UIBarItem.h"

UIBarItem::UIBarItem(QObject* parent) : QObject(parent) {}
UIBarItem::~UIBarItem() = default;

QString UIBarItem::title() const { return title_; }

void UIBarItem::setTitle(const QString& title)
{
    if (title_ == title)
        return;
    title_ = title;
    Q_EMIT changed();
}

bool UIBarItem::isEnabled() const { return enabled_; }

void UIBarItem::setEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    Q_EMIT changed();
}

int UIBarItem::tag() const { return tag_; }
void UIBarItem::setTag(int tag) { tag_ = tag; }

void UIBarItem::setTitleTextAttributes(const Attributes& attributes, UIControl::State state)
{
    attributes_.insert(int(state), attributes);
    Q_EMIT changed();
}

UIBarItem::Attributes UIBarItem::titleTextAttributes(UIControl::State state) const
{
    // Only the exact state is looked up, with no fallback to the normal one. With an appearance of
    // font A and red and an own colour of blue, the result is font A and blue.
    Attributes result = appearanceTable().value(int(state));
    const auto own = attributes_.constFind(int(state));
    if (own != attributes_.constEnd()) {
        for (auto it = own->constBegin(); it != own->constEnd(); ++it)
            result.insert(it.key(), it.value());
    }
    return result;
}
