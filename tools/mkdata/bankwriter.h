// Sound banks: the writer of the bank format ("BNKl" with classic "PATl" patches, their splits,
// envelopes, curves and "TMpl" timbres, and tagged "PT" patches) and the data set's banks, one
// per team sound code, made from procedurally generated samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BankSample {
    int32_t bits = 16, channels = 1, rate = 22050;
    int32_t frames = 0;
    int32_t loopstart = -1, loopend = -1;
    std::vector<uint8_t> data; // frames in the sample format, little-endian
};

struct BankStage {
    int32_t duration; // server steps; negative: hold
    int32_t level;    // 0..127 at the end of the stage
};

struct BankSplit {
    uint8_t lowvelocity = 0, highvelocity = 127, lowkey = 0, highkey = 127;
    uint32_t channelmask = 0xFFFF;
    uint8_t priority = 50, rootkey = 60;
    std::vector<BankStage> envelope{{-1, 127}};
    int8_t releasestage = -1;
    uint8_t bend = 64, bendrange = 2, effect = 0, channels = 1, panoffset = 64;
    int8_t panrandom = 0, volume = 127, volumerandom = 0;
    int16_t tuning = 0, pitchrandom = 0;
    std::vector<int8_t> volumecurve, pancurve, bendcurve; // 128 entries, or empty
    int32_t sample = 0;                                   // index into the bank's samples
};

// A voice block of a tagged patch: parameter tags (code, value) and its sample.
struct BankVoice {
    std::vector<std::pair<uint8_t, int32_t>> params;
    int32_t sample = 0;
    int32_t quality = 50;
};

struct BankPatch {
    bool tagged = false;
    uint8_t playtype = 1;
    int16_t tuning = 0;
    uint8_t pan = 64;
    int8_t volume = 127;
    std::vector<BankSplit> splits; // classic
    std::vector<BankVoice> voices; // tagged
};

// One-file version 1 bank: header, patches, then the sample data, offsets from the bank start.
// An empty patch (no splits and no voices) leaves its slot 0.
std::vector<uint8_t> writebank(const std::vector<BankPatch> &patches,
                               const std::vector<BankSample> &samples);

// ---- the data set's banks --------------------------------------------------------------------

// The sound codes of the 30 clubs (team index order) and the front end's.
const std::vector<std::string> &soundteamcodes();
constexpr const char *kFrontEndSoundCode = "FRNT";

// Patch numbers of the banks.
enum : int32_t {
    BANKPATCH_BATCRACK = 0,
    BANKPATCH_MURMUR1 = 1, // the crowd's loops: murmurs 1 and 2, cheers 3 and 4
    BANKPATCH_MURMUR2 = 2,
    BANKPATCH_CHEERLOOP1 = 3,
    BANKPATCH_CHEERLOOP2 = 4,
    BANKPATCH_GLOVE = 5,
    BANKPATCH_CLICK = 6,
    BANKPATCH_SELECT = 7,
    BANKPATCH_CHEER = 8, // tagged: a cheer swell over the murmur, two voices
    BANKPATCH_ORGAN = 9, // the ballpark organ, played by key
    BANKPATCH_FIREWORK = 10,
    BANKPATCH_CALLS = 11, // spoken calls, in the order of bankcalltexts()
    BANKPATCHES = BANKPATCH_CALLS + 14,
};

// The umpire's calls (strike three ways, strike two, strike three, out two ways, safe, time,
// play ball), then the vendors' and hecklers' shouts: what the spoken-call patches say.
const std::vector<std::string> &bankcalltexts();
constexpr int32_t kBankUmpireCalls = 10;

// The samples the banks are made of (fixed seeds; variant shades a club's crowd).
BankSample makebatcrack();
BankSample makeglovepop();
BankSample makecrowdloop(int32_t kind, uint32_t variant); // kind 0 murmur, 1 chatter, 2 cheer
BankSample makeclick(int32_t pitch);
BankSample makeorgan();    // one looping cycle-rich tone at key 60
BankSample makefirework(); // a bang and its crackle
// The spoken calls (espeak-ng, or the stand-in voice), one sample each.
const std::vector<BankSample> &makecalls();

// The bank of a sound code.
std::vector<uint8_t> makesoundbank(const std::string &code);
// Writes "ZSND<code>.GEN" for every club and the front end into folder; false with a reason.
bool writesoundbanks(const std::string &folder, std::string &error);
