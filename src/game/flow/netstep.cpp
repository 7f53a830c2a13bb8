#include "game/flow/netstep.h"

#include "game/flow/joydevice.h"
#include "game/flow/pads.h"
#include "game/flow/statehash.h"
#include "game/ingame/sound.h"
#include "game/league/options.h"
#include "game/net/netlink.h"
#include "game/play/gamerand.h"
#include "game/play/matchstate.h"
#include "lib/sys/bytes.h"
#include "lib/sys/timer.h"
#include "platform/system.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

enum : uint16_t {
    MSG_TEXT = 2,
    MSG_START = 0x21,
    MSG_BARRIER = 0x22,
    MSG_QUICK = 0x45,
    MSG_CHECK = 0x46,
};
constexpr int32_t kRecordBytes = 8;
constexpr int32_t kRecordsPerMessage = 8; // the 64-byte exchange buffer
constexpr uint16_t kNoInput = 0x80;
constexpr uint32_t kExchangeEvery = 3;
constexpr int32_t kTextTries = 20;
constexpr int32_t kCheckMessageBytes = 16;
constexpr uint32_t kTextRetryTicks = 10;

struct InputRecord {
    uint32_t frame;
    uint16_t words[2];
};

// Written by the exchange (timer thread), read by the steps for frames below the ready frame.
InputRecord gLocalRing[kInputRingSize];
InputRecord gRemoteRing[kInputRingSize];

std::atomic<uint32_t> gFramesSent{0}, gFramesReceived{0}, gReadyFrame{0};
std::atomic<uint32_t> gConsumedFrame{0}, gStepParity{0};
std::atomic<bool> gExchangeOn{false}, gInputFault{false}, gExchangeBusy{false};
// Timer thread only (and the reset before the timer runs).
uint32_t gPending = 0;
// This exchange's tick is one of a held-up timer's catch-up ticks: it makes no record.
bool gCatchUp = false;
// The records' reader of the presses: each press goes out in one record, however short.
JoyLatch gNetLatch{};
uint32_t gTicks = 0;
// Diagnostics.
std::atomic<uint32_t> gRemoteOutOfOrder{0}, gLocalOutOfOrder{0}, gSkipped{0}, gBadLength{0},
    gIdleTicks{0};

// Main thread only.
uint8_t gPendingText[kTextMessageBytes];
// The state hashes of the checked frames, this machine's and the other's, by frame.
struct CheckSlot {
    uint32_t frame;
    uint64_t hash;
    bool set;
};
constexpr uint32_t kCheckSlots = 32;
CheckSlot gLocalChecks[kCheckSlots], gRemoteChecks[kCheckSlots];
bool gOutOfStep = false;
uint32_t gOutOfStepFrame = 0, gChecksCompared = 0;
uint8_t gQuickSlot[kQuickMessageBytes];
int32_t gHoldOff = 0;

struct QuickMessage {
    int32_t sound;
    int32_t holdOff;
};
constexpr QuickMessage kQuickMessages[6] = {{118, 5},  {101, 5}, {126, 20},
                                            {125, 20}, {117, 5}, {116, 5}};

uint32_t Load(const std::atomic<uint32_t> &a) {
    return a.load(std::memory_order_acquire);
}

void ResetExchange() {
    gLocalRing[0].words[0] = gLocalRing[0].words[1] = 0;
    gRemoteRing[0].words[0] = gRemoteRing[0].words[1] = 0;
    gFramesSent.store(0, std::memory_order_relaxed);
    gFramesReceived.store(0, std::memory_order_relaxed);
    gConsumedFrame.store(0, std::memory_order_relaxed);
    gStepParity.store(0, std::memory_order_relaxed);
    gPending = 0;
    gSkipped.store(0, std::memory_order_relaxed);
    gInputFault.store(false, std::memory_order_relaxed);
    gReadyFrame.store(0, std::memory_order_release);
    JOY_LatchSync(&gNetLatch);
}

// Takes the records that arrived, while the ring has room for a whole message of them beyond
// what the steps have not consumed. False when the exchange must stop here (a failed link, a
// record out of step).
bool ReceiveRecords() {
    bool first = true;
    for (;;) {
        const uint32_t received = gFramesReceived.load(std::memory_order_relaxed);
        if (received + kRecordsPerMessage - Load(gConsumedFrame) >= uint32_t(kInputRingSize)) {
            if (first) gSkipped.fetch_add(1, std::memory_order_relaxed);
            return true;
        }
        if (first) gSkipped.store(0, std::memory_order_relaxed);
        first = false;
        uint8_t buffer[kLinkFrameBytes];
        const int32_t n = NET_ReceiveInput(buffer, sizeof buffer);
        if (n < 0) return false;
        if (n == 0) return true;
        if (n % kRecordBytes || n > kRecordsPerMessage * kRecordBytes) {
            gBadLength.fetch_add(1, std::memory_order_relaxed);
            continue;
        }
        for (int32_t at = 0; at < n; at += kRecordBytes) {
            const uint32_t expected = gFramesReceived.load(std::memory_order_relaxed);
            const uint32_t frame = getle32(buffer + at);
            if (frame != expected) {
                gRemoteOutOfOrder.fetch_add(1, std::memory_order_relaxed);
                gInputFault.store(true, std::memory_order_release);
                return false;
            }
            InputRecord &r = gRemoteRing[expected & (kInputRingSize - 1)];
            r.frame = frame;
            r.words[0] = getle16(buffer + at + 4);
            r.words[1] = getle16(buffer + at + 6);
            gFramesReceived.store(expected + 1, std::memory_order_release);
        }
    }
}

void MakeRecord() {
    if (gCatchUp) return;
    const uint32_t sent = gFramesSent.load(std::memory_order_relaxed);
    // The other machine may be ahead: the lead is a signed difference.
    if (int32_t(sent - gFramesReceived.load(std::memory_order_relaxed)) >= kInputLead ||
        gPending >= uint32_t(kInputLead))
        return;
    const uint32_t frame = sent + gPending;
    InputRecord &r = gLocalRing[frame & (kInputRingSize - 1)];
    JOY_LatchTake(&gNetLatch);
    for (int32_t k = 0; k < 2; ++k) {
        const int32_t device = CTRL_GetActiveListEntry(k);
        r.words[k] = device >= 0 ? JOY_ReadDeviceLatched(device, &gNetLatch) : 0;
    }
    r.frame = frame;
    ++gPending;
}

void SendPending() {
    if (!gPending) return;
    const uint32_t sent = gFramesSent.load(std::memory_order_relaxed);
    uint8_t buffer[kRecordsPerMessage * kRecordBytes];
    for (uint32_t i = 0; i < gPending; ++i) {
        const uint32_t frame = sent + i;
        const InputRecord &r = gLocalRing[frame & (kInputRingSize - 1)];
        if (r.frame != frame) gLocalOutOfOrder.fetch_add(1, std::memory_order_relaxed);
        putle32(buffer + i * kRecordBytes, r.frame);
        putle16(buffer + i * kRecordBytes + 4, r.words[0]);
        putle16(buffer + i * kRecordBytes + 6, r.words[1]);
    }
    const int32_t n = int32_t(gPending) * kRecordBytes;
    if (NET_SendInput(buffer, n) != n) return;
    gFramesSent.store(sent + gPending, std::memory_order_relaxed);
    gPending = 0;
}

bool ValidDevice(int32_t d) {
    return d == -1 || (d >= 0 && d < 5);
}

// Reads and applies the start message (the machine without the input flag).
int32_t TakeStartMessage(const uint8_t *m) {
    uint32_t words[6];
    for (int k = 0; k < 6; ++k)
        words[k] = getle32(m + 4 + 4 * k);
    int32_t devices[2] = {int32_t(getle32(m + 44)), int32_t(getle32(m + 48))};
    int32_t flags[PADCOUNT];
    for (int i = 0; i < PADCOUNT; ++i) {
        const uint32_t f = getle32(m + 52 + 4 * i);
        if (f > 1) return 0;
        flags[i] = int32_t(f);
    }
    if (!ValidDevice(devices[0]) || !ValidDevice(devices[1])) return 0;
    if (devices[0] >= 0 && devices[0] == devices[1]) return 0;
    // Only the game's generator: the library's keeps this machine's seeds.
    GAME_SetRandState(words);
    CTRL_SeatNetworkPads(devices);
    CTRL_SetAvailability(flags);
    return 1;
}

int32_t SendStartMessage() {
    uint8_t m[kStartMessageBytes] = {};
    putle16(m, MSG_START);
    uint32_t words[6];
    GAME_GetRandState(words);
    for (int k = 0; k < 6; ++k)
        putle32(m + 4 + 4 * k, words[k]);
    for (int k = 0; k < 2; ++k)
        putle32(m + 44 + 4 * k, uint32_t(CTRL_GetActiveListEntry(k)));
    int32_t flags[PADCOUNT];
    for (int i = 0; i < PADCOUNT; ++i) {
        flags[i] = gMatch.stats.padSide[i] != PADSIDE_NONE ? 1 : 0;
        putle32(m + 52 + 4 * i, uint32_t(flags[i]));
    }
    CTRL_SetAvailability(flags);
    return NET_Send(m, kStartMessageBytes) == kStartMessageBytes ? 1 : 0;
}

CheckSlot &SlotOf(CheckSlot *slots, uint32_t frame) {
    return slots[(frame / kCheckEvery) % kCheckSlots];
}

void CompareChecks(uint32_t frame) {
    const CheckSlot &mine = SlotOf(gLocalChecks, frame), &theirs = SlotOf(gRemoteChecks, frame);
    if (!mine.set || !theirs.set || mine.frame != frame || theirs.frame != frame) return;
    ++gChecksCompared;
    if (mine.hash == theirs.hash || gOutOfStep) return;
    gOutOfStep = true;
    gOutOfStepFrame = frame;
}

// The other machine's hash of a checked frame: u16 type, u16 0, u32 frame, u64 hash.
void TakeCheckMessage(const uint8_t *m) {
    const uint32_t frame = getle32(m + 4);
    if (frame % kCheckEvery) return;
    CheckSlot &slot = SlotOf(gRemoteChecks, frame);
    slot = CheckSlot{frame, uint64_t(getle32(m + 8)) | uint64_t(getle32(m + 12)) << 32, true};
    CompareChecks(frame);
}

} // namespace

int32_t NET_StartGame() {
    if (CTRL_GetInputFlag()) return SendStartMessage();
    const uint32_t start = timerticks();
    for (;;) {
        if (NET_LinkFailed() || ticksince(start) >= kLinkTimeoutTicks) return 0;
        const int32_t length = NET_NextLength();
        if (length <= 0) {
            waitticks(1); // pumps the system tasks
            continue;
        }
        uint8_t head[2] = {};
        if (NET_Peek(head, 2) < 2 || getle16(head) != MSG_START) {
            NET_DropMessage();
            continue;
        }
        uint8_t m[kStartMessageBytes];
        if (NET_Receive(m, sizeof m) != kStartMessageBytes || length != kStartMessageBytes)
            return 0;
        return TakeStartMessage(m);
    }
}

void NET_TimerTick() {
    if (gExchangeBusy.exchange(true, std::memory_order_acquire)) return;
    if (gTicks % kExchangeEvery == 0) {
        // A record stands for one exchange's length of the real clock, and the other machine's
        // steps count a held key by records (the pause menu's repeat). A held-up timer runs its
        // missed ticks together: records made on them would all read the key state of that
        // moment, and a short press would read as held for the whole stall (one Down moved the
        // shared pause menu several rows on a loaded machine). They only take and send.
        const int32_t hz = TIMERHZ.load(std::memory_order_relaxed);
        const uint32_t length = hz > 0 ? kExchangeEvery * 1000u / uint32_t(hz) : 0u;
        gCatchUp = hz > 0 && timerbehind() > length;
        NET_ExchangeInput();
        gCatchUp = false;
    }
    ++gTicks;
    if (!NET_StepAllowed()) gIdleTicks.fetch_add(1, std::memory_order_relaxed);
    gExchangeBusy.store(false, std::memory_order_release);
}

void NET_ExchangeInput() {
    if (!gExchangeOn.load(std::memory_order_acquire)) {
        ResetExchange();
        return;
    }
    if (gInputFault.load(std::memory_order_acquire)) return;
    if (!ReceiveRecords()) return;
    MakeRecord();
    SendPending();
    const uint32_t sent = gFramesSent.load(std::memory_order_relaxed);
    const uint32_t received = gFramesReceived.load(std::memory_order_relaxed);
    gReadyFrame.store(sent < received ? sent : received, std::memory_order_release);
}

void NET_InputExchangeOn() {
    gExchangeOn.store(true, std::memory_order_release);
}

void NET_InputExchangeOff() {
    gExchangeOn.store(false, std::memory_order_release);
}

void NET_SetStepCounter() {
    gMatch.stepCounter = 2 * Load(gReadyFrame);
}

int32_t NET_StepAllowed() {
    if (!gMatch.networkGame) return 1;
    return Load(gConsumedFrame) < Load(gReadyFrame) ? 1 : 0;
}

int32_t NET_InputFailed() {
    return gInputFault.load(std::memory_order_acquire) ? 1 : 0;
}

uint16_t NET_InputWord(int32_t device, int32_t entry) {
    if (entry < 0 || entry > 1) return 0;
    const bool remote = CTRL_GetInputFlag() ? device >= 5 : device < 5;
    const uint32_t frame = Load(gConsumedFrame);
    const InputRecord &r = (remote ? gRemoteRing : gLocalRing)[frame & (kInputRingSize - 1)];
    return r.frame == frame ? r.words[entry] : kNoInput;
}

void NET_StepConsumed() {
    if (gStepParity.fetch_add(1, std::memory_order_relaxed) % 2 == 1)
        gConsumedFrame.fetch_add(1, std::memory_order_acq_rel);
}

uint32_t NET_ConsumedFrame() {
    return Load(gConsumedFrame);
}

int32_t NET_StepRepeatsInput() {
    return gMatch.networkGame && gStepParity.load(std::memory_order_relaxed) % 2 == 0 ? 1 : 0;
}

void CTRL_ResetInputTables() {
    if (!gGameOptions.networkLink) return;
    NET_InputExchangeOff();
    ResetExchange();
    gTicks = 0;
    std::memset(gLocalRing, 0, sizeof gLocalRing);
    std::memset(gRemoteRing, 0, sizeof gRemoteRing);
}

int32_t NET_SendQuickMessage(int32_t number, int32_t argument) {
    uint8_t m[kQuickMessageBytes];
    putle16(m, MSG_QUICK);
    putle16(m + 2, uint16_t(number));
    putle16(m + 4, uint16_t(argument));
    return NET_Send(m, sizeof m) == int32_t(sizeof m) ? 1 : 0;
}

int32_t NET_PollGameMessages() {
    if (NET_LinkFailed()) return 0; // a failed link peeks as empty
    uint8_t head[2];
    int32_t n = NET_Peek(head, 2);
    // The state checks are taken as they come: they would otherwise hold the frame's one text
    // or quick message back.
    while (n >= 2 && getle16(head) == MSG_CHECK) {
        uint8_t m[kCheckMessageBytes];
        if (NET_NextLength() == kCheckMessageBytes &&
            NET_Receive(m, sizeof m) == kCheckMessageBytes)
            TakeCheckMessage(m);
        else
            NET_DropMessage();
        n = NET_Peek(head, 2);
    }
    if (n < 0) return 0;
    if (n == 0) return 1;
    if (n < 2) {
        NET_DropMessage();
        return 0;
    }
    const uint16_t type = getle16(head);
    if (type == MSG_TEXT) {
        uint8_t m[kTextMessageBytes] = {};
        if (NET_Receive(m, sizeof m) != kTextMessageBytes) return 0;
        m[kTextMessageBytes - 1] = 0; // the line ends inside its field, whatever was sent
        std::memcpy(gPendingText, m, sizeof m);
        return 1;
    }
    if (type == MSG_QUICK && gHoldOff == 0 && getle16(gQuickSlot) == 0) {
        if (NET_Receive(gQuickSlot, sizeof gQuickSlot) != kQuickMessageBytes) {
            std::memset(gQuickSlot, 0, sizeof gQuickSlot);
            return 0;
        }
        return 1;
    }
    // The end barrier's message may come while this machine still plays its last frame.
    if (type == MSG_BARRIER) return 1;
    NET_DropMessage();
    return 1;
}

void NET_PlayQuickMessage() {
    if (gHoldOff > 0) {
        if (--gHoldOff == 0) std::memset(gQuickSlot, 0, sizeof gQuickSlot);
        return;
    }
    if (getle16(gQuickSlot) != MSG_QUICK) return;
    const uint16_t number = getle16(gQuickSlot + 2);
    if (number < 1 || number > 6) {
        std::memset(gQuickSlot, 0, sizeof gQuickSlot);
        return;
    }
    SOUND_Command(kQuickMessages[number - 1].sound);
    gHoldOff = kQuickMessages[number - 1].holdOff;
}

int32_t NET_SendTextMessage(const char *text) {
    if (NET_LinkFailed()) return 0;
    uint8_t m[kTextMessageBytes] = {};
    putle16(m, MSG_TEXT);
    if (text) {
        const size_t n = strnlen(text, size_t(kTextCharacters));
        std::memcpy(m + 2, text, n);
    }
    for (int32_t tries = 0; tries < kTextTries; ++tries) {
        const int32_t sent = NET_Send(m, sizeof m);
        if (sent == kTextMessageBytes) return 1;
        if (sent < 0) return 0;
        waitticks(kTextRetryTicks);
    }
    return 0;
}

int32_t GAME_TakePendingText(char *buffer) {
    if (!buffer) return 0;
    std::memset(buffer, 0, kTextMessageBytes - 2);
    if (!gPendingText[2]) return 0;
    std::memcpy(buffer, gPendingText + 2, kTextMessageBytes - 2);
    std::memset(gPendingText, 0, sizeof gPendingText);
    return 1;
}

void NET_ClearMessages() {
    std::memset(gPendingText, 0, sizeof gPendingText);
    std::memset(gQuickSlot, 0, sizeof gQuickSlot);
    gHoldOff = 0;
    for (uint32_t k = 0; k < kCheckSlots; ++k)
        gLocalChecks[k] = gRemoteChecks[k] = CheckSlot{};
    gOutOfStep = false;
    gOutOfStepFrame = gChecksCompared = 0;
}

void NET_CheckStep() {
    if (!gMatch.networkGame || gOutOfStep) return;
    // Mid-frame: the other machine's step with the same input is the frame's second one too.
    if (gStepParity.load(std::memory_order_relaxed) % 2) return;
    const uint32_t frame = Load(gConsumedFrame) - 1;
    if (frame % kCheckEvery) return;
    const uint64_t hash = GAME_LinkCheckHash();
    SlotOf(gLocalChecks, frame) = CheckSlot{frame, hash, true};
    // For a watcher of both machines' traces: the state each had at the checked frame.
    if (plat::frontendtrace() > 0) {
        std::printf("game: check %u %016llx\n", unsigned(frame),
                    static_cast<unsigned long long>(hash));
        std::fflush(stdout);
    }
    uint8_t m[kCheckMessageBytes] = {};
    putle16(m, MSG_CHECK);
    putle32(m + 4, frame);
    putle32(m + 8, uint32_t(hash));
    putle32(m + 12, uint32_t(hash >> 32));
    // A check the link cannot take now is left out: the other machine compares the next one.
    NET_Send(m, sizeof m);
    CompareChecks(frame);
}

int32_t NET_OutOfStep(uint32_t *frame) {
    if (frame) *frame = gOutOfStepFrame;
    return gOutOfStep ? 1 : 0;
}

uint32_t NET_ChecksCompared() {
    return gChecksCompared;
}

NetExchangeCounts NET_ExchangeCounts() {
    return NetExchangeCounts{
        Load(gFramesSent),    Load(gFramesReceived),    Load(gReadyFrame),
        Load(gConsumedFrame), gRemoteOutOfOrder.load(), gLocalOutOfOrder.load(),
        gSkipped.load(),      gBadLength.load(),        gIdleTicks.load()};
}
