// The announcer's speech: the phrase database (an index of archive offsets by phrase number and
// the archive of recordings), the 32-slot speech ring with its priorities and captions, the
// player that hands one utterance at a time to the speech stream and fills long silences with
// crowd cues, and the per-game build of the hard-disk copy's player and park recordings.
//
// Main thread only.
#pragma once

#include <cstdint>

constexpr int32_t kSpeechSlots = 32;
constexpr int32_t kCaptionBytes = 25; // 24 characters and the terminator
constexpr int32_t kDefaultPriority = 27;
constexpr uint32_t kRuntimeBaseSize = 51230316;
constexpr uint32_t kMaxRecording = 128000;
// Copies of the program running from one install at once, each with its own stretch of the
// hard-disk copy behind the base for its game's recordings.
constexpr int32_t kRuntimeCopies = 8;
constexpr uint32_t kRuntimeRegion = 8u << 20;
constexpr uint8_t kSpeechFree = 255;

struct SpeechQueue {
    int32_t sample[kSpeechSlots]; // archive offset, -1 the end of an utterance
    int32_t phrase[kSpeechSlots]; // its phrase number (for the trace)
    char caption[kSpeechSlots][kCaptionBytes];
    int32_t priority[kSpeechSlots];
    int32_t head, tail;
    int32_t nextPriority;
    int32_t playingPriority;
    char nextCaption[kCaptionBytes];
    char playingCaption[kCaptionBytes];
    int32_t phrasesOut;
    int32_t idleSteps, prevIdleSteps;
    uint8_t owner, claimant;
};
const SpeechQueue &PBYP_Queue();
// The phrase index in use (null while speech is off) and its entries.
const uint32_t *PBYP_PhraseIndex(uint32_t *entries);

void PBYP_Init();
void PBYP_Reset();
void PBYP_Shutdown();
void PBYP_Update(uint32_t steps); // once a displayed frame; runs the frame's system tasks
// Queues phrase p (-1 closes the utterance). 1 when a slot was written, 0 when nothing was.
int32_t PBYP_QueuePhrase(int32_t p);
// Called with every phrase asked of the queue, -1 for an end marker, whether speech is on or
// not (tests read what a game would have said); null for none.
extern void (*gSpeechTap)(int32_t phrase);
int32_t PBYP_EndUtterance();
int32_t PBYP_QueuePhraseZero();
void PBYP_SetPriority(int32_t priority);
int32_t PBYP_GetPriority();
void PBYP_SetCaption(const char *caption); // at most 24 characters kept
const char *PBYP_GetCaption();
const char *PBYP_GetPlayingCaption();
int32_t PBYP_PhraseOffset(int32_t p);
void PBYP_FadeSpeech(int32_t steps, int32_t target);
int32_t PBYP_ClaimSpeech(int32_t id);
void PBYP_ReleaseSpeech(int32_t id);
int32_t PBYP_SpeechClaimant();
int32_t PBYP_NameIndex(int32_t id);
// Whether the announcer is speaking now.
int32_t PBYP_Speaking();

// Rewrites the game's part of the hard-disk copy from the CD copy (speech mode 2 only). Every
// running copy of the program writes its own: the first copy number n (0..7) whose lock file
// "zpbyprt<n>.lck" no other copy holds is this copy's for as long as it runs; its recordings go
// behind the base at kRuntimeBaseSize + n * kRuntimeRegion and its index to "zpbyprt<n>.off"
// (written whole, then renamed). The installed index is only read. With every number taken,
// nothing is built and the names stay silent.
void PBYP_BuildRuntimeFile();
// The hard-disk copy's index the speech loads: this copy's own after a build that completed,
// else the installed "zpbyprt.off".
const char *PBYP_RuntimeIndexName();
// Copies phrase p's recording into the open run-time files at out: the offset after it.
struct RuntimeBuild;
uint32_t PBYP_CopyPhrase(RuntimeBuild &build, int32_t p, uint32_t out);

// The stadium phrases of a park (index 0..33): how many and the first one; 0 above 33.
int32_t PBYP_StadiumPhraseCount(int32_t stadium);
int32_t PBYP_StadiumPhraseFirst(int32_t stadium);
int32_t PBYP_StarTableWord(int32_t i);
