#pragma once

class AudioInputBackend;

// The QtMultimedia side of the audio input: the default input device through
// QAudioSource, captured on a thread of its own.
namespace MultimediaAudioInput {

AudioInputBackend& backend();

} // namespace MultimediaAudioInput
