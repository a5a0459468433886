#pragma once

#include <QVariantList>
#include <functional>

// What the messenger's client asks of the IM database: reopening the file
// kxn_<user>_<space>.db for the delegate's account, replacing the recent
// conversations. Each step goes to DBUtil unless a test installs a hook that
// records it instead.
namespace ImStoreBridge {

// Reopens the IM database for the account record the delegate holds now.
void reloadDB();
// Empties the recent-conversation table and stores `recentlyList`.
void replaceRecentMessages(const QVariantList& recentlyList);

void setReloadDBHook(std::function<void()> hook);
void setReplaceRecentMessagesHook(std::function<void(const QVariantList&)> hook);

} // namespace ImStoreBridge
