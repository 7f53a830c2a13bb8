// The stored form of the in-game state block: the 26,432-byte image a game snapshot (and so a
// save game) carries.
//
// One field list per record (the block, figures, umpires, pads, ball, lineups, boxes, ...)
// serves both the writer and the reader, so the two cannot disagree. Numbers are little-endian
// at their own widths, in list order; what the lists leave at the end of the image is zero.
// Pointers are stored as what they point at: a figure as its index (players 0..19, -1 none),
// an umpire or coach record as 0..5, a pad as 0..7, a lineup entry as side x 25 + slot; the
// phase handler as its state number, a figure's step callback as its number in the play
// code's table. A figure's kind pointers follow from where it stands.
//
// Not stored, because they point at what the running program loaded (the reader leaves the
// live values): the replay buffer, the ball's flight table, the stadium record, each figure's
// motion data and joint buffers and its per-frame render slots. The event hook is never kept.
//
// The reader treats the image as outside input: every state number, index, count and range is
// checked, and a bad image is refused whole, leaving the block as it was.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/play/matchstate.h"

constexpr size_t kMatchImageSize = 26432;

// Writes the block's stored form; image holds kMatchImageSize bytes.
void MATCH_WriteImage(const MatchState &m, uint8_t *image);
// Reads a stored form into m: 1 when it was whole and every field checked out, 0 otherwise
// (m unchanged).
int32_t MATCH_ReadImage(const uint8_t *image, size_t size, MatchState &m);
// The bytes the field lists fill (at most kMatchImageSize).
size_t MATCH_ImageUsed();
