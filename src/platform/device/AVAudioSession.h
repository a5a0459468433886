#pragma once

#include "foundation/Error.h"

#include <optional>

// The application's audio session: its category, whether it is active, and
// the interruptions (a call, another application) that its players hear.
// Deactivating with NotifyOthersOnDeactivation posts kOthersNotified through
// the notification centre so that whoever paused for us may resume. Main thread.
class AVAudioSession final {
public:
    enum class Category { SoloAmbient, Playback, PlayAndRecord };
    enum SetActiveOption { NoOptions = 0, NotifyOthersOnDeactivation = 1 };
    // Options of a category: play-and-record sends the sound to the
    // loudspeaker rather than the earpiece with DefaultToSpeaker.
    enum CategoryOption { NoCategoryOptions = 0, DefaultToSpeaker = 1 << 3 };

    static constexpr const char* kOthersNotified = "AVAudioSessionDeactivatedNotifyingOthers";

    static AVAudioSession& sharedInstance();

    // Without options a category drops the options set before.
    bool setCategory(Category category, std::optional<Error>* error = nullptr);
    bool setCategory(Category category, int options, std::optional<Error>* error = nullptr);
    Category category() const;
    int categoryOptions() const;
    bool setActive(bool active, int options = NoOptions, std::optional<Error>* error = nullptr);
    bool isActive() const;
    // Deactivations that told the others, since the start or the last reset.
    int othersNotifiedCount() const;

    // An interruption begins: every playing player pauses and tells its
    // delegate. When it ends, the players it paused tell theirs (`options`
    // passed on); whether to resume is theirs to decide.
    void beginInterruption();
    void endInterruption(int options = 0);

    // Back to the start: solo ambient, inactive, no count (tests).
    void resetForTesting();

private:
    AVAudioSession() = default;

    Category category_ = Category::SoloAmbient;
    int categoryOptions_ = NoCategoryOptions;
    bool active_ = false;
    int othersNotified_ = 0;
};
