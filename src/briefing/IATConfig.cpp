/*
 * Keeps one settings object behind an atomic pointer, built with its defaults on first request.
 * Later callers read the pointer without locking; the mutex covers only creation and reset.
 */
#include "briefing/IATConfig.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<IATConfig*>& instance()
{
    static std::atomic<IATConfig*> shared{nullptr};
    return shared;
}

std::mutex& creation()
{
    static std::mutex m;
    return m;
}

} // namespace

IATConfig::IATConfig()
{
    defaultSetting();
}

IATConfig& IATConfig::sharedInstance()
{
    IATConfig* made = instance().load(std::memory_order_acquire);
    if (made)
        return *made;
    std::lock_guard lock(creation());
    // Looked up again under the lock, since another thread may have made the instance after the
    // first load.
    made = instance().load(std::memory_order_relaxed);
    if (!made) {
        made = new IATConfig;
        // Pairs with the acquire load above: whoever sees the pointer also sees the stored
        // defaults.
        instance().store(made, std::memory_order_release);
    }
    return *made;
}

void IATConfig::defaultSetting()
{
    speechTimeout_ = QStringLiteral("30000");
    vadEos_ = QStringLiteral("3000");
    vadBos_ = QStringLiteral("3000");
    language_ = chinese();
    accent_ = mandarin();
    dot_ = isDot();
    sampleRate_ = highSampleRate();
    haveView_ = true;
    accentIdentifer_.clear();
    accentNickName_ = {QStringLiteral("粤语"), QStringLiteral("普通话"), QStringLiteral("河南话"), QStringLiteral("英文")};
}

void IATConfig::resetForTesting()
{
    std::lock_guard lock(creation());
    delete instance().exchange(nullptr);
}
