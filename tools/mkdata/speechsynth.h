// Spoken words for the data set: texts spoken by the espeak-ng library into 16-bit mono sound
// at 11,025 Hz. The library carries state from one text to the next, so the builder speaks in
// worker processes, copies of itself whose library has spoken nothing yet: a list of texts is
// spoken in fixed blocks (256 texts, in the list's order), each block by a worker of its own,
// several at once. A clip therefore depends only on its block's texts, the voice and the
// library, never on what the builder spoke or cached before or on how many workers ran: the
// same inputs give the same bytes. Blocks are cached beside the builder (keyed by the block's
// texts, the voice and the synthesizer's version) so that only blocks with new or changed texts
// are spoken again. Where the library is missing (the builder compiled without it) or cannot
// start (no voice data), a synthetic stand-in (a voiced hum shaped by the text's syllables)
// takes its place.
// speaktexts starts workers: call it from the main thread while no other thread of the
// program runs (platform/worker.h); calls are served one at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kSpeechRate = 11025;

struct SpeechVoice {
    std::string name = "en-us"; // espeak-ng voice
    int32_t wordsPerMinute = 165;
    int32_t pitch = 40; // 0..99
};

// The synthesizer library's version and data folder, "" when it cannot be started.
const std::string &speechsynthversion();
// The cache folder in use (created on first use).
std::string speechcachefolder();
// Test hook: the cache in another folder ("" puts it back beside the builder).
void setspeechcachefolder(const std::string &folder);
// Speaks every text; out receives one clip per text. False with a reason when a block can be
// neither spoken nor read from the cache.
bool speaktexts(const std::vector<std::string> &texts, const SpeechVoice &voice,
                std::vector<std::vector<int16_t>> &out, std::string &error);
// The stand-in clip of a text (used where the synthesizer is missing).
std::vector<int16_t> standinspeech(const std::string &text);
// 16-bit mono samples of a RIFF WAVE file's bytes, resampled to 11,025 Hz; false when the
// bytes are not 16-bit PCM WAVE.
bool wavetospeech(const std::vector<uint8_t> &wave, std::vector<int16_t> &out);
