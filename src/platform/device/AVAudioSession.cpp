/*
 * Holds the application's audio category and active flag, and passes interruptions on to the live
 * players. Setting a category or the active flag records the value and always succeeds, clearing
 * any error passed in; no player is paused or stopped by it.
 */
#include "device/AVAudioSession.h"

#include "device/AVAudioPlayer.h"
#include "foundation/NotificationCenter.h"

AVAudioSession& AVAudioSession::sharedInstance()
{
    static AVAudioSession session;
    return session;
}

bool AVAudioSession::setCategory(Category category, std::optional<Error>* error)
{
    return setCategory(category, NoCategoryOptions, error);
}

bool AVAudioSession::setCategory(Category category, int options, std::optional<Error>* error)
{
    category_ = category;
    categoryOptions_ = options;
    if (error)
        error->reset();
    return true;
}

AVAudioSession::Category AVAudioSession::category() const { return category_; }
int AVAudioSession::categoryOptions() const { return categoryOptions_; }

bool AVAudioSession::setActive(bool active, int options, std::optional<Error>* error)
{
    const bool wasActive = active_;
    active_ = active;
    if (error)
        error->reset();
    // A session that was already inactive notifies nobody, so deactivating twice counts and posts
    // once. The flag and the count are updated before the post, so an observer finds the session
    // inactive.
    if (!active && wasActive && (options & NotifyOthersOnDeactivation)) {
        ++othersNotified_;
        NotificationCenter::defaultCenter().post(QString::fromLatin1(kOthersNotified));
    }
    return true;
}

bool AVAudioSession::isActive() const { return active_; }
int AVAudioSession::othersNotifiedCount() const { return othersNotified_; }

void AVAudioSession::beginInterruption()
{
    // A copy: a delegate may release its player while being told.
    const QList<QPointer<AVAudioPlayer>> players = AVAudioPlayer::livePlayers();
    for (const QPointer<AVAudioPlayer>& player : players) {
        // An earlier delegate may have released this player; its pointer in the copy is then null.
        if (player)
            player->interruptionBegan();
    }
}

void AVAudioSession::endInterruption(int options)
{
    const QList<QPointer<AVAudioPlayer>> players = AVAudioPlayer::livePlayers();
    for (const QPointer<AVAudioPlayer>& player : players) {
        // Players that this interruption did not pause, or that were started again since, ignore
        // the call.
        if (player)
            player->interruptionEnded(options);
    }
}

void AVAudioSession::resetForTesting()
{
    category_ = Category::SoloAmbient;
    categoryOptions_ = NoCategoryOptions;
    active_ = false;
    othersNotified_ = 0;
}
