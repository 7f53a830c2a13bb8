// Audio streams: music and long sounds read from disk by the library's stream reader as chunks
// ("SCHl" header, "SCCl" count, "SCDl" data, "SCLl" loop, "SCEl" end) and played by one stream
// voice that pulls the data chunks buffer by buffer through the mixer's stream buffer hook.
//
// The data chunks stay in the reader's ring; the queue of them is kept beside them as native
// addresses and nothing is written into chunk memory. The service runs as a system task on
// the main thread; the buffer hook runs in the server under the sound lock, which also guards
// the parser.
#pragma once

#include <cstdint>

struct cdstream;
struct SNDplayparams;

constexpr uint32_t SNDSTREAMHEADERMAX = 208;

int32_t SNDstreaminit(cdstream *reader, int32_t chunks, int32_t steps, int32_t bufsize,
                      uint8_t loop);
int32_t SNDstreamsetup(cdstream *reader, const SNDplayparams *rec);
int32_t SNDstreamstart(int32_t rate, int32_t volume);
int32_t SNDstreamfile(const char *name, int32_t start);
int32_t SNDstreamstop();
int32_t SNDstreamrestore();
int32_t SNDstreamposition();
int32_t SNDstreamcurrent();
int32_t SNDstreambuftime();
int32_t SNDstreamsetbuftime(int32_t ms);
int32_t SNDstreamendcount();

// ---- internal, exposed for tests ---------------------------------------------------------------

// Parses one chunk: 1 header, 2 count, 3 data, 4 loop, 5 end; -15 for an unknown or malformed
// chunk.
int32_t iSNDstreamchunk(const uint8_t *chunk);
// The mixer's stream buffer hook.
int32_t iSNDstreambuffer(const uint8_t **block, int32_t *frames);
// One pass of the service.
int32_t iSNDstreamservice(int32_t argument, uint32_t late);

struct SNDstreamstate {
    int32_t state;    // 0 none, 1 loading, 2 playing, 3 restarting
    int32_t buffered; // data chunks queued
    int32_t played;   // data chunks handed out since set-up
    int32_t loaded;   // data chunks loaded since set-up
    int32_t underrun; // 0 normal, 1 last chunk handed out once, 2 replaying silence
    int32_t handle;   // the stream voice, -1 none
    int32_t rate;     // chunks a second
    int32_t endcount;
};
SNDstreamstate sndstreamstate();
