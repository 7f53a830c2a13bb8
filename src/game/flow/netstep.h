// The lock-step input of a two-machine game, and its in-game messages.
//
// Both machines run the same game step for step. They agree on the game generator's six words
// and the pads at the start (the 84-byte start message of type 0x21 from the machine that owns
// the input flag); then, on the timer thread, every third tick exchanges each machine's pad
// input as 8-byte records (u32 frame, two u16 pad words of its two active devices), at most four
// frames ahead of what it has received. One input frame covers two steps; a step runs only for a
// frame whose input both machines have (the ready frame: the smaller of frames sent and frames
// received), so both simulations see the same input and draw the same numbers.
//
// Beside the input: a 32-byte text line (type 2: u16 type, a 30-byte text field that always
// holds its NUL) and quick messages (type 0x45: u16 type, u16 number 1..6, u16 argument) that
// the other machine plays as sounds, each followed by a hold-off during which further ones are
// dropped. Barrier messages (type 0x22) are left for the barrier.
//
// What the other machine sends is outside input. The start message's devices must be -1 or
// 0..4 (two different ones) and its take-part flags 0 or 1, else the start is refused. A record
// whose frame number is not the one expected is a link fault: it is not stored, no later frame
// becomes ready, and the game ends as on a failed link (NET_InputFailed). An input message
// whose length is not a whole number of records (at most 8) is dropped and counted. The text
// line always ends inside its field.
//
// Threads: NET_TimerTick and NET_ExchangeInput run on the timer thread and own the rings' writes
// and the exchange counters; the steps (main thread) read the rings for frames below the ready
// frame and move the consumed frame. The counters they share are atomics; the ready frame is
// stored with release after the ring entries it covers and read with acquire, and the consumed
// frame likewise the other way, so neither side reads a ring entry the other is writing.
#pragma once

#include <cstdint>

constexpr int32_t kInputRingSize = 256;
constexpr int32_t kInputLead = 4; // frames a machine runs ahead of what it received
constexpr int32_t kStartMessageBytes = 84;
constexpr int32_t kTextMessageBytes = 32;
constexpr int32_t kTextCharacters = 29; // and the NUL: the 30-byte field of the text message
constexpr int32_t kQuickMessageBytes = 6;
constexpr uint32_t kCheckEvery = 16; // input frames between two state checks

// Sends (input flag set) or waits for (clear) the start message, then seats the pads and
// applies the take-part flags. The wait ends at the link's time-out, pumping the system tasks.
// 1 on success; 0 on a failed send, a short or refused message, a failed link or the time-out.
int32_t NET_StartGame();
// The timer callback of a network game: every third tick one exchange; a tick on which no step
// may run is counted idle.
void NET_TimerTick();
// One exchange: receive, make this frame's record, send what is pending, publish the ready frame.
void NET_ExchangeInput();
void NET_InputExchangeOn();
void NET_InputExchangeOff();
// Step counter = 2 x ready frame (once a frame, main thread).
void NET_SetStepCounter();
// 1 off-line; in a network game 1 while the consumed frame is below the ready frame.
int32_t NET_StepAllowed();
// The exchange met a record with the wrong frame number: the game must end as on a failed link.
int32_t NET_InputFailed();

// The exchanged input word of a device for the consumed frame, by its place (0, 1) in its
// side's active list; 0x80 while that frame's record is not there.
uint16_t NET_InputWord(int32_t device, int32_t entry);
// A step used its input: every second step the consumed frame moves on.
void NET_StepConsumed();
// After the step's pad reading: 1 in a network game when the step read the same frame's words
// as the step before (the frame's second step).
int32_t NET_StepRepeatsInput();
// The set-up screens' reset: the exchange and its counters, when the options' network byte is
// set. The frame loop calls it too, before its timer callback runs: an exchange turned off at
// the end of the last game may not have had a tick since to reset itself.
void CTRL_ResetInputTables();

// Messages, once a frame (main thread).
int32_t NET_SendQuickMessage(int32_t number, int32_t argument); // 1 when sent whole
int32_t NET_PollGameMessages(); // 1, or 0 on a failed link or a short read
void NET_PlayQuickMessage();
// 1 when sent; 0 on a failed link or after 20 tries 10 ticks apart.
int32_t NET_SendTextMessage(const char *text);
// Copies the received line into buffer (at least 30 bytes) and answers 1; else an empty buffer
// and 0.
int32_t GAME_TakePendingText(char *buffer);
// The frame loop's start of a network game: no pending text, no quick message, no hold-off,
// no state check.
void NET_ClearMessages();

// The check that the two machines still play one game (main thread, after every step): after
// the second step of every 16th input frame this machine hashes its game state, keeps the hash
// and sends it (type 0x46: u16 type, u16 0, u32 frame, u64 hash, little-endian; a copy that
// does not know the type drops it unread); a hash of the other machine's for a frame this one
// has hashed too is compared as it comes. The first that differs marks the game out of step.
void NET_CheckStep();
// 1 once the two machines' states differed; frame (when given) is the first frame found.
int32_t NET_OutOfStep(uint32_t *frame);
// How many frames' hashes both machines had and compared in this game.
uint32_t NET_ChecksCompared();
// The input frame the steps read now.
uint32_t NET_ConsumedFrame();

// What the exchange counted, for tests and diagnostics.
struct NetExchangeCounts {
    uint32_t framesSent, framesReceived, readyFrame, consumedFrame;
    uint32_t remoteOutOfOrder, localOutOfOrder, skipped, badLength, idleTicks;
};
NetExchangeCounts NET_ExchangeCounts();
