// The speaker of a scripted run as a sound file.
#pragma once
#include <string>
#include <vector>

#include "platform/headless/headless.h"

// Writes what the speaker played from the start of the virtual clock to `end`
// as a mono 16-bit PCM WAV file at SPEAKER_RATE, through the synthesis the
// audio device gets. False if the file cannot be written.
bool write_speaker_wav(const std::string& path, const std::vector<SpeakerChange>& changes, int64_t end);
