#pragma once

class AudioInputBackend;

// The media module's side of the audio input: the default input device,
// captured on a thread of its own.
namespace MultimediaAudioInput {

AudioInputBackend& backend();

} // namespace MultimediaAudioInput
