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
// The stored list of `kind` when it was stored for object `objectId`; none
// when nothing is stored or the list is another object's. A list stored
// without its object's id (by an older client) is taken as it is.
std::optional<QVariantList> storedPrivilegesOf(quint64 kind, const QString& objectId);
// Stores the kind's list as object `objectId`'s; none removes the list.
// Written without synchronising.
void storePrivileges(quint64 kind, const QString& objectId, const std::optional<QVariantList>& privileges);
// Asks for the records summary (type "1") of customer (kind 0) or deal
// (kind 1) `objectId`, stores the privilege list it carries for the object
// and hands it to `received`, for the cached answer and the network's.
// Nothing reaches `received` once `context` is gone; a failure hands nothing.
void loadPrivileges(quint64 kind, const QString& objectId, QObject* context,
                    std::function<void(const std::optional<QVariantList>& privileges)> received);
// Whether entry `entry` grants: only the integer value 1 does; a missing
// list or entry refuses.
bool granted(const std::optional<QVariantList>& privileges, int entry);

// After a save of a record the user takes no part in: the first tab with
// its "bg_img_22_n" bar, and `screen`'s stack back at its root.
void leaveForFirstTab(UIViewController* screen);
// A form's bar: "取消" on the left and "确定" on the right, in the done
// style, 12-point type in the title colour. The actions run while `screen` lives.
void setFormBarItems(UIViewController* screen, std::function<void()> cancel, std::function<void()> confirm);

// A read-only face's edit button (30 x 30, "nav_img_12_n") tagged `tag` as
// `screen`'s right bar item; `action` runs while `screen` lives.
void setEditBarButton(UIViewController* screen, int tag, std::function<void()> action);
// The question before a form drops its edits: "提示" with `message`,
// "取消" (nothing) and "确定" (`confirmed`, while `screen` lives).
void confirmLeaving(UIViewController* screen, const QString& message, std::function<void()> confirmed);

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
