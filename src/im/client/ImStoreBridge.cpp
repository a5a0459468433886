/*
 * Routes two requests to the IM database, each going to an installed hook or, when none is set, to
 * DBUtil. The hooks sit in one process-wide struct whose mutex guards setting and reading them,
 * but not running them.
 */
#include "im/client/ImStoreBridge.h"

#include "im/store/DBUtil.h"

#include <mutex>

namespace {

struct Hooks {
    std::mutex mutex;
    std::function<void()> reloadDB;
    std::function<void(const QVariantList&)> replaceRecentMessages;
};

Hooks& hooks()
{
    static Hooks h;
    return h;
}

// Returns a copy made under the lock and called after it is released, so a hook may itself install
// another without deadlock.
template <class F>
F hook(F Hooks::*member)
{
    Hooks& h = hooks();
    std::lock_guard lock(h.mutex);
    return h.*member;
}

} // namespace

namespace ImStoreBridge {

void reloadDB()
{
    if (const auto reload = hook(&Hooks::reloadDB))
        reload();
    else
        DBUtil::reloadDB();
}

void replaceRecentMessages(const QVariantList& recentlyList)
{
    if (const auto replace = hook(&Hooks::replaceRecentMessages)) {
        replace(recentlyList);
        return;
    }
    const auto db = DBUtil::sharedDB();
    if (!db)
        return;
    db->clearRecentMessage();
    db->saveRecentMessage(recentlyList, 0);
}

void setReloadDBHook(std::function<void()> hook)
{
    Hooks& h = hooks();
    std::lock_guard lock(h.mutex);
    h.reloadDB = std::move(hook);
}

void setReplaceRecentMessagesHook(std::function<void(const QVariantList&)> hook)
{
    Hooks& h = hooks();
    std::lock_guard lock(h.mutex);
    h.replaceRecentMessages = std::move(hook);
}

} // namespace ImStoreBridge
