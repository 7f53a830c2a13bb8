#include "game/ingame/speech.h"

#include "game/ingame/announcer.h"
#include "game/ingame/overlay.h"
#include "game/ingame/phrasecatalog.h"
#include "game/ingame/phrasepick.h"
#include "game/ingame/sound.h"
#include "game/league/options.h"
#include "game/play/gamerand.h"
#include "game/play/matchstate.h"
#include "game/present/presentrand.h"
#include "game/present/scene.h"
#include "lib/snd/snddriver.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/loadfile.h"
#include "lib/sys/memory.h"
#include "lib/sys/util.h"
#include "platform/system.h"

#include <cstdio>

#include <cstring>

namespace {

SpeechQueue gQueue = {};
uint32_t *gIndex = nullptr;
uint32_t gIndexEntries = 0;
// The utterance being queued met a full ring: its other phrases are refused up to its end.
bool gDropping = false;

constexpr int32_t kCueSteps[3] = {300, 480, 960};
constexpr int32_t kFillerSteps = 1800;

bool fastmode() {
    return gMatch.simulatedGame != 0;
}
// Speech is on: a mode other than 0, not a game run without drawing, an index loaded.
bool speaking() {
    return SOUND_SpeechMode() != 0 && !fastmode() && gIndex;
}

int32_t wrap(int32_t slot) {
    return slot & (kSpeechSlots - 1);
}

void emptyring() {
    gQueue.head = gQueue.tail = 0;
    gQueue.phrasesOut = 0;
    gQueue.idleSteps = gQueue.prevIdleSteps = 0;
    gQueue.owner = gQueue.claimant = kSpeechFree;
    gQueue.playingPriority = 0;
    gQueue.playingCaption[0] = 0;
    gQueue.nextCaption[0] = 0;
    gQueue.nextPriority = kDefaultPriority;
    gDropping = false;
}

void freeindex() {
    if (gIndex) purgemem(gIndex);
    gIndex = nullptr;
    gIndexEntries = 0;
}

// The first slot of the utterance whose last slot is last: the walk back stops at tail or
// after an end marker.
int32_t firstslot(int32_t last) {
    int32_t s = last;
    while (s != gQueue.tail && gQueue.sample[s] != -1)
        s = wrap(s - 1);
    return s != gQueue.tail ? wrap(s + 1) : gQueue.tail;
}

// Drops the utterance being queued, when there is one.
void dropqueued() {
    const int32_t last = wrap(gQueue.head - 1);
    if (gQueue.head == gQueue.tail || gQueue.sample[last] == -1) return;
    gQueue.head = firstslot(last);
}

// With the speech trace on (a platform setting), each utterance handed to the stream is
// written as a line: where the sound's recording stood (frames), its caption and its phrases.
void TraceUtterance(const SpeechQueue &q, int32_t stop) {
    if (!plat::speechtrace()) return;
    char line[512];
    int32_t n = strprintf(line, "speech %lld %s", static_cast<long long>(sndcapturedframes()),
                          q.caption[q.tail][0] ? q.caption[q.tail] : "-");
    for (int32_t i = q.tail; i != stop && q.sample[i] != -1 && n < int32_t(sizeof line) - 16;
         i = wrap(i + 1))
        n += strprintf(line + n, sizeof line - size_t(n), " %d", int(q.phrase[i]));
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

const SpeechQueue &PBYP_Queue() {
    return gQueue;
}

const uint32_t *PBYP_PhraseIndex(uint32_t *entries) {
    if (entries) *entries = gIndexEntries;
    return gIndex;
}

void PBYP_Init() {
    PBYP_ClearEvents();
    // The remarks' stream starts from the game generator's state as the game is set up, which
    // every machine of the game shares (the options' seeds are this machine's own in a network
    // game); the state is read, not drawn from.
    uint32_t words[6];
    GAME_GetRandState(words);
    PBYP_SeedRemarks(words);
    constexpr uint32_t kPickSeedMask = 0x9E3779B9u;
    for (uint32_t &w : words)
        w ^= kPickSeedMask;
    PBYP_SeedPicks(words);
    if (fastmode() || SOUND_SpeechMode() == 0) return;
    PBYP_BuildRuntimeFile();
    emptyring();
    freeindex();
    const char *name = SOUND_SpeechMode() == 2 ? SOUND_FilePath(3, PBYP_RuntimeIndexName())
                                               : SOUND_FilePath(2, "zpbypdat.off");
    gIndex = static_cast<uint32_t *>(loadfiletomem0(name, 0x20));
    gIndexEntries = gIndex ? uint32_t(lastloadedsize) / 4 : 0;
    if (gIndex && gIndexEntries == 0) freeindex();
    SOUND_Command(SOUNDCMD_OPENSTREAM, SOUNDSTREAM_SPEECH);
}

void PBYP_Reset() {
    if (!speaking()) return;
    emptyring();
    SOUND_Command(SOUNDCMD_OPENSTREAM, SOUNDSTREAM_SPEECH);
}

void PBYP_Shutdown() {
    if (!speaking()) return;
    SOUND_Command(SOUNDCMD_CLOSESTREAM);
    freeindex();
}

int32_t PBYP_PhraseOffset(int32_t p) {
    if (p == -1 || !speaking()) return -1;
    // Entries beyond the index have no recording.
    if (p < 0 || uint32_t(p) >= gIndexEntries) return -1;
    return int32_t(gIndex[p]);
}

void (*gSpeechTap)(int32_t) = nullptr;

int32_t PBYP_QueuePhrase(int32_t p) {
    if (gSpeechTap) gSpeechTap(p);
    if (!speaking() || gGameOptions.speechVolume == 0) return 0;
    const int32_t s = p == -1 ? -1 : PBYP_PhraseOffset(p);
    SpeechQueue &q = gQueue;
    if (gDropping) {
        if (s == -1) gDropping = false;
        return 0;
    }
    const bool empty = q.head == q.tail;
    if (s == -1 && (empty || q.sample[wrap(q.head - 1)] == -1)) return 0;
    if (wrap(q.head + 1) == q.tail) {
        // The ring is full: the phrase cannot be kept, and an utterance without its end
        // would never play whole, so the one being queued goes too.
        dropqueued();
        q.nextPriority = kDefaultPriority;
        q.nextCaption[0] = 0;
        gDropping = s != -1;
        return 0;
    }
    q.sample[q.head] = s;
    q.phrase[q.head] = p;
    std::memcpy(q.caption[q.head], q.nextCaption, kCaptionBytes);
    q.priority[q.head] = q.nextPriority;
    q.head = wrap(q.head + 1);
    if (s != -1) return 1;

    // An utterance was closed: find its first slot.
    const int32_t first = firstslot(wrap(q.head - 2));
    if (first != q.tail) {
        int32_t waiting = INT32_MIN;
        for (int32_t i = q.tail; i != first; i = wrap(i + 1))
            if (q.priority[i] > waiting) waiting = q.priority[i];
        if (!(q.nextPriority > waiting && q.nextPriority > q.playingPriority)) q.head = first;
    }
    q.nextPriority = kDefaultPriority;
    q.nextCaption[0] = 0;
    return 1;
}

int32_t PBYP_EndUtterance() {
    PBYP_QueuePhrase(-1);
    return 1;
}
int32_t PBYP_QueuePhraseZero() {
    PBYP_QueuePhrase(0);
    return 0;
}

void PBYP_SetPriority(int32_t priority) {
    gQueue.nextPriority = priority;
    ANNOUNCER_NotePriority(priority);
}
int32_t PBYP_GetPriority() {
    return gQueue.nextPriority;
}
void PBYP_SetCaption(const char *caption) {
    size_t n = 0;
    if (caption)
        while (n < kCaptionBytes - 1 && caption[n])
            ++n;
    if (n) std::memcpy(gQueue.nextCaption, caption, n);
    gQueue.nextCaption[n] = 0;
    ANNOUNCER_NoteCaption(gQueue.nextCaption);
}
const char *PBYP_GetCaption() {
    return speaking() ? gQueue.nextCaption : nullptr;
}
const char *PBYP_GetPlayingCaption() {
    return speaking() ? gQueue.playingCaption : nullptr;
}

void PBYP_FadeSpeech(int32_t steps, int32_t target) {
    if (!speaking()) return;
    gSoundLib.fade(SOUND_State().streamHandle, steps, target);
}

int32_t PBYP_ClaimSpeech(int32_t id) {
    if (gQueue.owner == kSpeechFree) gQueue.owner = gQueue.claimant = uint8_t(id);
    return gQueue.owner == kSpeechFree ? -1 : int32_t(gQueue.owner);
}
void PBYP_ReleaseSpeech(int32_t id) {
    if (gQueue.owner == uint8_t(id)) gQueue.owner = kSpeechFree;
}
int32_t PBYP_SpeechClaimant() {
    return gQueue.claimant == kSpeechFree ? -1 : int32_t(gQueue.claimant);
}

int32_t PBYP_NameIndex(int32_t id) {
    if (id >= 1 && id <= 825) return id;
    if (id >= 1000) return id - 174;
    return 0;
}

int32_t PBYP_Speaking() {
    return 0; // the game's flow does not wait on the announcer
}

void PBYP_Update(uint32_t steps) {
    ++INGAME_Record().framesUpdated;
    SOUND_MusicService();
    if (!speaking()) return;
    SpeechQueue &q = gQueue;
    int32_t handedOut = 0;
    if (q.head != q.tail) {
        if (PBYP_ClaimSpeech(0) != 0) return;
        if (SOUND_StreamIdle()) {
            int32_t stop = q.head;
            for (int32_t i = q.tail; i != q.head; i = wrap(i + 1))
                if (q.sample[i] == -1) {
                    stop = wrap(i + 1);
                    break;
                }
            if (q.tail != stop) TraceUtterance(q, stop);
            while (q.tail != stop) {
                if (q.sample[q.tail] == -1) {
                    q.tail = wrap(q.tail + 1);
                    break;
                }
                SOUND_Command(SOUNDCMD_SPEAK, q.sample[q.tail]);
                std::memcpy(q.playingCaption, q.caption[q.tail], kCaptionBytes);
                ++q.phrasesOut;
                q.playingPriority = q.priority[q.tail];
                q.tail = wrap(q.tail + 1);
                ++handedOut;
            }
        }
    }
    if (!SOUND_StreamIdle() || handedOut) {
        q.idleSteps = q.prevIdleSteps = 0;
        return;
    }
    if (q.phrasesOut > 0) {
        --q.phrasesOut;
        return;
    }
    PBYP_ReleaseSpeech(0);
    // Nothing plays and nothing waits: a later comment is judged on its own.
    if (q.head == q.tail) q.playingPriority = 0;
    q.idleSteps += int32_t(steps);
    const bool cues =
        gMatch.playMode == PLAYMODE_GAME && gMatch.replayState == 0 && !PAUSE_IsOpen();
    if (q.idleSteps >= kFillerSteps) {
        PBYP_QueuePhrase(0);
        q.idleSteps = 0;
        if (cues) SOUND_Command(123);
    } else if (cues) {
        for (int32_t t : kCueSteps) {
            if (!(q.prevIdleSteps < t && t <= q.idleSteps)) continue;
            if (!(PRESENT_Random() & 1)) continue; // the presentation's own stream
            if (t == 480) CROWD_Stir(6);
            SOUND_Command(123);
            break;
        }
    }
    q.prevIdleSteps = q.idleSteps;
}
