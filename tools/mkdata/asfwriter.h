// Audio streams (.asf): the writer of the chunk format the sound library's streamer plays
// ("SCHl" header, "SCCl" count, "SCDl" data, "SCEl" end, "SCLl" loop), with IMA ADPCM, block
// ADPCM or plain 16-bit data, and the data set's music: the front end's menu tracks and one
// ballpark tune per club, composed procedurally from fixed seeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AsfOptions {
    int32_t channels = 2;
    int32_t rate = 22050;
    int32_t compression = 2; // 2 IMA ADPCM, 7 block ADPCM, 0 plain 16-bit
    int32_t chunkrate = 15;  // data chunks a second
    bool loop = false;       // after the end, reading goes back to the count chunk
};

// frames: interleaved 16-bit samples.
std::vector<uint8_t> writeasf(const int16_t *frames, int64_t count, const AsfOptions &options);
// Frames in one data chunk of the options (a multiple of 28 for block ADPCM).
int32_t asfchunkframes(const AsfOptions &options);

// ---- the data set's music ---------------------------------------------------------------------

// The front end's menu tracks by file name, and the clubs' tunes (ZSTF<code>.ASF).
const std::vector<std::string> &menutracknames();
// A piece of music: stereo 16-bit at 22,050 Hz; seed chooses key, tempo and tune.
std::vector<int16_t> composemusic(uint32_t seed, double seconds, bool ballpark);
// Writes every menu track and club tune into folder; false with a reason.
bool writemusic(const std::string &folder, const std::vector<std::string> &clubcodes,
                std::string &error);
