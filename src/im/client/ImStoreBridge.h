#pragma once

#include <QVariantList>
#include <functional>

// What the messenger's client asks of the IM database. Each step is a hook
// that the database layer installs (reopening the file kxn_<user>_<space>.db
// for the delegate's account, replacing the recent conversations); until
// one is installed the step only logs that it was asked.
namespace ImStoreBridge {

// Reopens the IM database for the account record the delegate holds now.
void reloadDB();
// Empties the recent-conversation table and stores `recentlyList`.
void replaceRecentMessages(const QVariantList& recentlyList);

void setReloadDBHook(std::function<void()> hook);
void setReplaceRecentMessagesHook(std::function<void(const QVariantList&)> hook);

} // namespace ImStoreBridge
