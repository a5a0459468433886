#pragma once

#include "device/AVAudioPlayer.h"

// The media module's side of the audio stand-ins.
namespace MultimediaAudio {

// The backend that plays clips through the media module.
AVAudioPlayer::Backend& backend();

} // namespace MultimediaAudio
