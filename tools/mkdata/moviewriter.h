// Movie encoder and movie files: pictures become the video chunks the program's movie decoder
// reads (lib/gfx/uvframe.h has the layout), interleaved with audio chunks into one stream file.
//
// Each 16 x 16 block of a frame takes the cheapest record that keeps it close to the picture:
// keep what the player's older buffer holds, copy from the previous frame with a motion vector,
// six (or three) DC values, or a coded macroblock (forward transform matched to the decoder's
// inverse, quantised by the picture's quality, coded with the decoder's code table, at most 255
// bytes). The encoder keeps the player's two frame buffers by decoding every frame it writes with
// the program's own decoder, so what it chooses is what the player shows.
//
// The decoder neither clamps nor saturates (an out-of-range sample wraps to the other end of
// the colour table), so pictures are mapped into 8..247 on each component before coding; the
// margin absorbs the coding error.
#pragma once

#include "mkdata/streamwriter.h"

#include <cstdint>
#include <string>
#include <vector>

// A picture: 0xRRGGBB per pixel, rows from the top.
struct MovieImage {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> rgb;
};

struct MovieEncoderCounts {
    int32_t keep = 0, motion = 0, dc = 0, coded = 0;
    size_t bytes = 0; // chunk bytes written, heads included
};

struct MovieEncoder {
    int32_t width = 0, height = 0; // source pixels, multiples of 16
    int32_t quality = 0;
    std::vector<uint32_t> buffer[2]; // the player's frame buffers (16-bit display words)
    int32_t latest = 0;              // the buffer holding the last frame
    std::vector<int8_t> vectors;     // last motion vector per block (dx, dy pairs)
    int8_t dominant[2] = {0, 0};     // the last frame's commonest motion vector
    MovieEncoderCounts counts;
};

// The colour the encoder aims at for a source colour (the 8..247 mapping).
uint32_t moviecodedcolour(uint32_t rgb);

// Starts a movie of width x height (multiples of 16, at most 4,096 x 4,096) at a quality
// 0..100; sets the program's decoder up for a 16-bit display and the quality unless it is so
// already. False for a bad size or quality.
//
// The decoder's tables are the library's one state: encoders may run on several threads at once
// only at one quality, after the decoder has been set to it (uvinitvideodecoder (16, 255),
// uvsetquality) on the calling thread; they then only read it.
bool startmovieencoder(MovieEncoder &encoder, int32_t width, int32_t height, int32_t quality);

// Encodes the next frame (the image must be the movie's size) into a video chunk.
StreamChunk encodemovieframe(MovieEncoder &encoder, const MovieImage &image);

// The last frame as the player shows it: 0xRRGGBB per source pixel (the left pixel of each pair).
MovieImage moviedecodedframe(const MovieEncoder &encoder);

// One coded macroblock for a 16 x 16 area of image at (x, y): the record's data (13..255
// bytes) at the given quality.
std::vector<uint8_t> encodemacroblock(const MovieImage &image, int32_t x, int32_t y,
                                      int32_t quality);

// An audio chunk and the video frame it goes in front of.
struct MovieAudioChunk {
    int32_t frame;
    StreamChunk chunk;
};

// The movie file: the frames in order, each audio chunk before the frame it names (chunks for
// frames past the last follow it), in the order given.
std::vector<uint8_t> writemoviefile(const std::vector<StreamChunk> &frames,
                                    const std::vector<MovieAudioChunk> &audio);
