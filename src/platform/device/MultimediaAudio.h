#pragma once

#include "device/AVAudioPlayer.h"

class QMediaPlayer;
class QObject;

// The QtMultimedia side of the audio stand-ins.
namespace MultimediaAudio {

// A media player with an audio output, owned by `parent`; null when the
// machine has no audio output (then nothing is to be played).
QMediaPlayer* newPlayerWithOutput(QObject* parent);

// The backend that plays clips through QtMultimedia.
AVAudioPlayer::Backend& backend();

} // namespace MultimediaAudio
