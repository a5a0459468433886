#pragma once

#include "../../platform/AudioClips.h"
#include "ManualTimerClock.h"

#include "device/AVAudioSession.h"
#include "device/AudioInput.h"
#include "device/RecordPermission.h"
#include "device/ScriptedAudioBackend.h"
#include "device/ScriptedAudioInput.h"

// The microphone and the players of a media test on one manual clock:
// installed while it lives, with a fresh audio session before and after.
struct ScriptedAudio {
    ScriptedAudio()
    {
        AVAudioSession::sharedInstance().resetForTesting();
        AudioInput::setBackend(&input);
        AVAudioPlayer::setBackend(&player);
    }
    ~ScriptedAudio()
    {
        AudioInput::setBackend(nullptr);
        AVAudioPlayer::setBackend(nullptr);
        RecordPermission::setQuestionHandler(nullptr);
        AVAudioSession::sharedInstance().resetForTesting();
    }
    ScriptedAudio(const ScriptedAudio&) = delete;
    ScriptedAudio& operator=(const ScriptedAudio&) = delete;

    ManualTimerClock clock;
    ScriptedAudioInput input{2, AudioClips::manualClock(clock)};
    // Every clip lasts two seconds.
    ScriptedAudioBackend player{2.0, AudioClips::manualClock(clock)};
};
