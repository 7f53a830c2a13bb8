// Movie files and their video frames: the layout the movie player reads and the data-set builder
// writes (tools/mkdata/moviewriter), and the walk of one frame's block records.
//
// A movie file is a stream of chunks (a four-character tag, a 32-bit little-endian length that
// counts the 8-byte head, then the payload; lib/sys/stream). Chunks whose tag begins "SC" are the
// audio stream; video frames are chunks tagged "MUVf" or "pQGT" (decoded alike); the player
// releases any other chunk unread. A video chunk holds:
//
//   bytes 0..3   tag
//   bytes 4..7   chunk length (the head included)
//   u16 at 8     frame width w, in source pixels
//   u16 at 10    frame height h
//   byte 12      the picture's quality (0..100) for uvsetquality
//   bytes 13..15 zero
//   from 16      one record per 16 x 16 block: rows of blocks from the top, blocks left to right
//
// A record is an op byte c and c data bytes:
//
//   c = 1           one byte, high nibble dx, low nibble dy (signed 4-bit): the block takes the
//                   previous frame's pixels dx source pixels to the left and dy rows up
//   c = 3           b0 b1 b2: uvdecodedcblock (b0, b0, b0, b0, b1, b2)
//   c = 6           b0..b5: uvdecodedcblock (b0, b1, b2, b3, b4, b5)
//   c = 12          b0..b11: uvdecodedcblock of the even bytes
//   c = 13 and more a coded macroblock, uvdecodemacroblock (data, c)
//   other c         the block keeps what its frame buffer holds
//
// The player keeps two frame buffers and swaps them before each frame, so a block that keeps
// its pixels shows the frame before the previous one; the writer keeps the same two buffers to
// know what such a block shows. Both buffers start black (all zero words).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr char UVFRAMETAG[] = "MUVf";
constexpr char UVFRAMETAG2[] = "pQGT";
constexpr char UVAUDIOPREFIX[] = "SC";

constexpr size_t UVFRAME_WIDTH = 8;
constexpr size_t UVFRAME_HEIGHT = 10;
constexpr size_t UVFRAME_QUALITY = 12;
constexpr size_t UVFRAME_RECORDS = 16;

constexpr int32_t UVBLOCK = 16; // source pixels (and rows) a block covers

constexpr uint8_t UVOP_KEEP = 0;
constexpr uint8_t UVOP_MOTION = 1;
constexpr uint8_t UVOP_DCFLAT = 3;
constexpr uint8_t UVOP_DC = 6;
constexpr uint8_t UVOP_DCWIDE = 12;
constexpr uint8_t UVOP_CODED = 13; // the smallest coded record

// Frame rate of the movies' timer pacing.
constexpr int32_t UVFRAMESPERSECOND = 15;

// A frame buffer: 32-bit words, one per source pixel (two display pixels on 15- and 16-bit
// displays), rows pitch bytes apart.
struct uvpicture {
    uint8_t *pixels;
    int32_t pitch;
    int32_t words; // words in a row
    int32_t rows;
};

// True when the chunk (head included) is a video frame.
bool uvisframe(const uint8_t *chunk, size_t size);

// Decodes one video chunk into current, motion blocks reading previous (the caller swapped the
// two first). Sets the decoder's quality from the chunk. Blocks are clipped to the buffers, so a
// frame larger than they are, or not a multiple of 16, writes only inside them. 1 when every
// block had its whole record inside the chunk; 0 when the chunk is not a frame, ends early or a
// coded block runs out of bits (the blocks before stay decoded).
int uvdecodepicture(const uint8_t *chunk, size_t size, const uvpicture &current,
                    const uvpicture &previous);
