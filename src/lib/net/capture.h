// The network code's capture trace: a ring of fixed 64-byte records (time, value, a short text
// and a few data bytes) that the packet layer, the carriers and the gathering fill when their
// trace levels are raised, and that a developer dumps as text after a failure.
//
// Nothing records until initcapture has reserved the ring; dumpcapture writes it out and frees
// it. Every call takes the capture lock, so any thread may record.
//
// Record layout (64 bytes, little-endian):
//   0  u32  time in timer ticks
//   4  u32  value (0 when none)
//   8  u8   data bytes kept
//   9  u8   channel
//  10  u8   flags: 8 attention, 4 data present, 2 value present, 1 text present
//  11  ...  the data bytes, then the text and its terminating zero (53 bytes in all)
#pragma once

#include <cstdint>

constexpr int CAPTURERECORD = 64;
constexpr int CAPTURESPACE = 53; // data, text and the text's zero
constexpr uint8_t CAPTURE_ATTENTION = 8;
constexpr uint8_t CAPTURE_DATA = 4;
constexpr uint8_t CAPTURE_VALUE = 2;
constexpr uint8_t CAPTURE_TEXT = 1;

// Reserves the ring of records x 64 bytes ("capturebuf") once. Returns 1, or 0 when it could
// not be had.
int32_t initcapture(int32_t records, uint32_t memtype);
// Takes the next record (overwriting the oldest when the ring is full). A text longer than the
// record holds is cut first, then the data to what is left. value may be null (none). Returns
// 1, or 0 when there is no ring.
int32_t captureevent(const char *text, const uint32_t *value, const void *data, int32_t length,
                     int32_t attention, int32_t channel);
// Also print each record to the debug output as it is taken.
extern bool captureecho;

// Records held, and a copy of the i-th oldest (0 when there is none).
int32_t capturecount();
int32_t capturerecord(int32_t index, uint8_t out[CAPTURERECORD]);
// One record as a line of text (no newline): time, attention mark, channel, value and its four
// characters, the text and the data bytes in hex. Returns the length.
int32_t formatcapture(const uint8_t record[CAPTURERECORD], char *line, int32_t size);
// Writes every record, oldest first, one line each, to an open file handle; then frees the
// ring. Returns the records written.
int32_t dumpcapture(int32_t handle);
