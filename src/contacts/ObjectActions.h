#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

class UIViewController;
struct UITouch;
class ZQNavChooseView;

// What the screens of one customer, deal or contact share: the user's
// rights on the kind of object, as the detail screens store them, and the
// drop-down action menu under the navigation bar's add button.
namespace ObjectActions {

// The user-defaults key of a kind's privilege list: 0 customer
// "customPrivileges", 1 deal "businessPrivileges", 2 contact
// "contactPrivileges"; "" for another kind.
QString privilegesKey(quint64 kind);
// The stored list of `key`; none when nothing (or no list) is stored.
std::optional<QVariantList> storedPrivileges(const QString& key);
// Whether entry `entry` grants: only the integer value 1 does; a missing
// list or entry refuses.
bool granted(const std::optional<QVariantList>& privileges, int entry);

// The tag and frame of the menu.
inline constexpr int kMenuTag = 1111;
// Opens the menu with `entries` on `screen`'s navigation view and keeps it
// in `menu`, or, when `menu` is open, only closes it (a second tap on the
// add button). A choice closes the menu, forgets it and calls `chosen`
// with the entry's index and title. The menu, or null when it was closed.
ZQNavChooseView* toggleMenu(UIViewController* screen, QPointer<ZQNavChooseView>& menu, const QStringList& entries,
                            std::function<void(qint64 index, const QString& title)> chosen);
// Closes an open menu.
void closeMenu(QPointer<ZQNavChooseView>& menu);
// Whether a touch may close the menu: not one on a row, which keeps its tap.
bool closesMenu(const UITouch& touch);

} // namespace ObjectActions
