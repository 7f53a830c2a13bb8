/*
 * Plays a long sound from chunks that a reader delivers. The service fetches and sorts the chunks,
 * data goes into a queue, and the mixer empties the queue through iSNDstreambuffer while one voice
 * plays. A single static record holds it all; its state is 0 idle, 1 loading, 2 playing or 3
 * changing sample format. Either SNDstreaminit preloads and SNDstreamstart starts the voice, or
 * SNDstreamsetup and SNDstreamfile queue files and the service starts it. SNDstreamrestore must
 * come before another setup. Chunks stay the reader's memory and are given back after use.
 */
#include "lib/snd/sndstream.h"

#include "lib/mix/adpcm.h"
#include "lib/mix/mixcodec.h"
#include "lib/mix/sndlog.h"
#include "lib/snd/snd.h"
#include "lib/snd/sndchan.h"
#include "lib/snd/sndtag.h"
#include "lib/sys/bytes.h"
#include "lib/sys/file.h"
#include "lib/sys/stream.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"

#include <chrono>
#include <cstring>
#include <deque>
#include <vector>

namespace {

constexpr const char *kModule = "snd\\sndstrm";
constexpr int32_t kRing = 20;

uint32_t tagof(const char *t) {
    return getbe32(reinterpret_cast<const uint8_t *>(t));
}
const uint32_t kHeader = tagof("SCHl"), kCount = tagof("SCCl"), kData = tagof("SCDl"),
               kLoop = tagof("SCLl"), kEnd = tagof("SCEl");

// A queued data chunk, or (chunk null) the end of the data.
struct Entry {
    const uint8_t *chunk;
    bool silenced; // handed out again as silence while the stream ran dry
};

// loaded counts the data chunks read while loading and toload is the goal. In volume, pan, bend
// and effect, 255 stands for the default. ring holds how many data chunks are still to play per
// count chunk, from ringread (the current one) to ringwrite (the newest).
struct Streamer {
    int32_t state = 0;
    cdstream *reader = nullptr;
    std::deque<Entry> queue;
    bool endqueued = false; // the queue holds the end of the data
    const uint8_t *consumed = nullptr; // last chunk handed to the mixer, given back at the next
    int32_t loaded = 0, toload = 0;
    uint8_t loop = 1;
    bool headermode = false;
    int32_t buffered = 0, bytes = 0, played = 0, endcount = 0;
    int32_t ring[kRing] = {};
    int32_t ringread = 0, ringwrite = 0;
    int32_t headercount = 0, pendingfiles = 0;
    uint8_t header[SNDSTREAMHEADERMAX] = {};
    uint32_t headersize = 0;
    bool headerseen = false;
    uint8_t info[8] = {}, previous[8] = {};
    int32_t handle = -1, channel = -1, rate = 0;
    uint8_t volume = 127, pan = 255, bend = 255, effect = 255;
    int32_t underrun = 0;
    int32_t bufrequest = 0;
    char lastname[128] = {};
    bool taskadded = false;
    SNDpatchref headerref;
    std::vector<uint8_t> silence;
} s;

uint32_t chunksize(const uint8_t *c) {
    return getle32(c + 4);
}

void giveback(const uint8_t *chunk) {
    if (chunk && s.reader) streamsignal(s.reader, const_cast<uint8_t *>(chunk));
}

// Gives back the queued chunks and the one the mixer had last, so it must run while s.reader is
// still the reader they came from.
void flush() {
    for (const Entry &e : s.queue)
        giveback(e.chunk);
    s.queue.clear();
    s.endqueued = false;
    giveback(s.consumed);
    s.consumed = nullptr;
    s.buffered = s.bytes = 0;
}

void diskhook(int32_t estimate) {
    SNDstreamsetbuftime(estimate);
}

// Returns to idle and installs the hooks; streamrestore doubles as the mark that the streamer is
// set up. The stored header, headermode and toload are left alone, but loop goes back to 1, so a
// caller sets it afterwards.
void reset() {
    iSNDstreambufferhook = iSNDstreambuffer;
    snd.streamrestore = SNDstreamrestore;
    flush();
    s.loaded = s.played = s.endcount = 0;
    s.handle = -1;
    s.channel = -1;
    s.state = 0;
    std::memset(s.ring, 0, sizeof s.ring);
    s.ringread = s.ringwrite = 0;
    // -1 means no count yet: counting down from it moves away from the 0 that ends an entry.
    s.ring[0] = -1;
    s.loop = 1;
    s.underrun = 0;
    if (!s.taskadded) {
        addsystemtask(iSNDstreamservice, 0, 1);
        s.taskadded = true;
    }
}

// Bits, channels, compression and rate of a header's sample description (the patch
// information record of a tagged patch).
bool headerinfo(const uint8_t *body, uint32_t size, uint8_t info[8]) {
    std::memset(info, 0, 8);
    SNDtagreader r{sndtagstream(body, body + size), body + size};
    if (!r.p || std::memcmp(body, "PT", 2) != 0) return false;
    SNDtag t;
    while (r.next(t) && t.code != 0xFF) {
        switch (t.code) {
        case 0x13: info[0] = uint8_t(t.number()); break;
        case 0x81: info[1] = uint8_t(t.number()); break;
        case 0x83: info[2] = uint8_t(t.number()); break;
        case 0x82: info[3] = uint8_t(t.number()); break;
        case 0x84: putle32(info + 4, uint32_t(t.number())); break;
        default: break;
        }
    }
    return !r.bad;
}

// Bytes a data chunk's payload (after its frame count) must hold for its frames.
uint64_t databytes(int32_t frames) {
    // A header without these values means 16 bits and one channel. For 1000 frames of plain 16-bit
    // stereo the result is 1000 * (16 / 8 * 2) = 4000 bytes, worked out in 64 bits so that a huge
    // count cannot wrap.
    const int32_t bits = s.info[1] ? s.info[1] : 16, channels = s.info[3] ? s.info[3] : 1;
    const int32_t compression = s.info[2];
    if (compression == 0) return uint64_t(frames) * uint64_t(bits / 8 * channels);
    if (compression == 2 || compression == 7)
        return 8 + sndcompressedbytes(compression, channels, frames);
    return 0; // the speech codec bounds itself
}

// Copies the header, since the chunk goes back to the reader right after and playstream needs it
// later. In header mode, info bytes that differ from the current ones set state 3, which makes the
// service restart the voice.
int32_t parseheader(const uint8_t *chunk) {
    const uint32_t size = chunksize(chunk) - 8;
    if (size > SNDSTREAMHEADERMAX) {
        SNDERROR(kModule, "iSNDstreamchunk - HEADER OF %u BYTES DOES NOT FIT ITS %u-BYTE STORE.\n",
                 unsigned(size), unsigned(SNDSTREAMHEADERMAX));
        return SNDERR_CHUNK;
    }
    uint8_t info[8];
    if (!headerinfo(chunk + 8, size, info)) return SNDERR_CHUNK;
    if (s.headermode) {
        s.headercount += 1;
        s.pendingfiles -= 1;
        std::memcpy(s.previous, s.info, 8);
        if (s.headerseen && std::memcmp(info, s.info, 8) != 0) {
            if (s.state != 2 && s.state != 3) {
                // (playback starts from the service)
            }
            s.state = 3;
        }
        s.headerseen = true;
    }
    std::memcpy(s.info, info, 8);
    std::memcpy(s.header, chunk + 8, size);
    s.headersize = size;
    s.headerseen = true;
    return 1;
}

// The patch reference points into the static record, so the header stays in place while the voice
// plays. State 2 and the disk hook are set only once the play has worked; on failure the state is
// unchanged.
int32_t playstream() {
    if (s.handle >= 0 && SNDfinished(s.handle) == 0) return SNDERR_ACTIVE;
    SNDplayparams rec;
    SNDplaysetdef(&rec);
    rec.volume = int8_t(s.volume == 255 ? -1 : s.volume);
    rec.pan = int8_t(s.pan == 255 ? -1 : s.pan);
    rec.bend = int8_t(s.bend == 255 ? -1 : s.bend);
    rec.effect0 = int8_t(s.effect == 255 ? -1 : s.effect);
    s.headerref = SNDpatchref{};
    s.headerref.patch = s.headerref.begin = s.header;
    s.headerref.end = s.header + s.headersize;
    s.headerref.tagged = true;
    int32_t r =
        s.headersize ? iSNDresolvetaggedpatch(s.headerref, nullptr, nullptr) : SNDERR_FORMAT;
    if (r >= 0) r = iSNDplaytaggedpatch(s.headerref, rec, -1);
    if (r < 0) {
        SNDERROR(kModule, "iSNDstreamplay - THE STREAM HEADER DID NOT PLAY (%d).\n", int(r));
        return r;
    }
    s.handle = r;
    s.channel = r & 31;
    s.rate = sndchannels[s.channel].chunkrate;
    s.state = 2;
    setdiskaccesshook(diskhook);
    return r;
}

// One end mark at a time, however often the reader reports its end.
void queueend() {
    if (s.endqueued) return;
    s.queue.push_back({nullptr, false});
    s.endqueued = true;
}

// Gets and parses chunks until the reader has none or the state asks to stop; the reader's
// status (0 none, negative end or failure) or 1 when a header ended the run.
intptr_t parsechunks(bool loading) {
    for (;;) {
        if (loading && !s.headermode && s.loaded >= s.toload) return 0;
        const intptr_t r = streamgetchunk(s.reader);
        if (r == STREAMCHUNK_END || r == STREAMCHUNK_FAILED) {
            // A file cut short or damaged before its end chunk: the voice ends after what came,
            // rather than playing silence for ever while it waits for data that never comes.
            sndlock();
            queueend();
            sndunlock();
        }
        // A status lies between -9 and 0; other values are chunk addresses. Testing only for a
        // negative number could take an address with its top bit set for a status.
        if (r <= 0 && r >= -9) return r;
        sndlock();
        const int32_t kind = iSNDstreamchunk(reinterpret_cast<const uint8_t *>(r));
        sndunlock();
        if (kind < 0) {
            SNDERROR(kModule, "iSNDstreamservice - ERROR PARSING CHUNK.\n");
            SNDstreamstop();
            return -9;
        }
        if (kind == 3 && loading) s.loaded += 1;
        // While playing, a header ends the run because it may have set state 3, and the data after
        // it must then wait in the reader.
        if (kind == 1 && (!loading || s.state != 1)) return 1;
    }
}

} // namespace

// Takes charge of one chunk: good data stays in the queue, and the rest goes back to the reader
// before the return, failures included. Returns 1 for a header, 2 a count, 3 data, 4 a loop, 5 an
// end, or an error, which makes parsechunks stop the stream.
int32_t iSNDstreamchunk(const uint8_t *chunk) {
    const uint32_t tag = getbe32(chunk);
    const uint32_t size = chunksize(chunk);
    if (size < 8) {
        giveback(chunk);
        return SNDERR_CHUNK;
    }
    if (tag == kData) {
        // A chunk under 12 bytes gets -1 frames and is refused before size - 12 is worked out,
        // which would wrap.
        const int32_t frames = size >= 12 ? int32_t(getle32(chunk + 8)) : -1;
        if (!s.headerseen || frames < 0 || databytes(frames) > size - 12) {
            SNDERROR(kModule, "iSNDstreamchunk - MALFORMED DATA CHUNK.\n");
            giveback(chunk);
            return SNDERR_CHUNK;
        }
        s.buffered += 1;
        s.bytes += int32_t(size);
        s.queue.push_back({chunk, false});
        return 3;
    }
    int32_t result;
    if (tag == kHeader) {
        result = parseheader(chunk);
    } else if (tag == kCount && size >= 12) {
        // An unset or used-up entry is overwritten in place. After a reset a count of 40 goes to
        // entry 0, which held -1, and a following 25 to entry 1; the fortieth chunk played brings
        // entry 0 to 0 and reading moves to entry 1.
        if (!(s.ringwrite == s.ringread && s.ring[s.ringread] <= 0))
            s.ringwrite = (s.ringwrite + 1) % kRing;
        s.ring[s.ringwrite] = int32_t(getle32(chunk + 8));
        result = 2;
    } else if (tag == kLoop && size >= 12) {
        // Reading goes on at the offset, keeping the ring: the queue still holds chunks in it.
        if (s.reader) startstreamcode16(s.reader, int32_t(getle32(chunk + 8)));
        result = 4;
    } else if (tag == kEnd) {
        s.endcount += 1;
        // Without looping the end mark queues behind the data; otherwise only endcount shows that
        // the end was passed.
        if (s.loop == 0) queueend();
        result = 5;
    } else {
        result = SNDERR_CHUNK;
    }
    giveback(chunk);
    return result;
}

// Hands the mixer its next block. It returns 0 for a normal block, 0 with a null block at the end,
// and 1 while the stream is dry.
int32_t iSNDstreambuffer(const uint8_t **block, int32_t *frames) {
    if (s.queue.empty()) { // nothing arrived yet: silence, ask again
        *frames = 0;
        return 1;
    }
    Entry &head = s.queue.front();
    if (!head.chunk) { // the end of the data: the voice ends
        s.queue.pop_front();
        s.endqueued = false;
        *block = nullptr;
        *frames = 0;
        return 0;
    }
    auto give = [&](const Entry &e) {
        const int32_t n = int32_t(getle32(e.chunk + 8));
        const size_t size = chunksize(e.chunk) - 12;
        // Silence keeps the chunk's frame count and size, so it lasts as long as the chunk would.
        if (e.silenced) {
            if (s.silence.size() < size) s.silence.resize(size, 0);
            *block = s.silence.data();
        } else {
            *block = e.chunk + 12;
        }
        iSNDstreamblockbytes = uint32_t(size);
        *frames = n;
    };
    // A queued end mark counts as an entry, so the last chunk before it is not taken for a dry
    // stream. Without one, the first call returns 0 with the chunk's data, and the second sets
    // underrun to 2 and returns 1. The entry stays queued meanwhile and buffered still counts it.
    if (s.queue.size() == 1) {
        // Running dry: the last chunk is handed out once, then as silence until data comes.
        int32_t result = 0;
        if (s.underrun == 0)
            s.underrun = 1;
        else if (s.underrun == 1) {
            const int32_t compression = s.info[2];
            if (compression == 0 || compression == 2 || compression == 7)
                head.silenced = true;
            else if (compression != 8 && compression != 9)
                SNDERROR(kModule, "iSNDclearchunk - UNSUPPORTED COMPRESSION TYPE.\n");
            s.underrun = 2;
        }
        if (s.underrun == 2) result = 1;
        give(head);
        return result;
    }
    s.underrun = 0;
    const Entry e = head;
    s.queue.pop_front();
    give(e);
    // The mixer may still be reading the previous block, so a chunk goes back only when the next
    // one is handed out.
    giveback(s.consumed);
    s.consumed = e.chunk;
    s.buffered -= 1;
    s.bytes -= int32_t(chunksize(e.chunk));
    s.played += 1;
    if (--s.ring[s.ringread] == 0) {
        s.headercount -= 1;
        if (s.ringread != s.ringwrite) s.ringread = (s.ringread + 1) % kRing;
    }
    return 0;
}

int32_t iSNDstreamservice(int32_t, uint32_t) {
    if (!s.reader) return 0;
    if (s.state == 1) {
        const intptr_t r = parsechunks(true);
        if (s.state != 1) return 0;
        // A short file can end before toload chunks are in, so an end with anything loaded starts
        // the voice. Otherwise it starts once more than toload are in, or when the reader is
        // waiting or idle.
        if (r < 0 && s.loaded > 0 && s.headermode)
            playstream();
        else if (r == 0 && s.headermode &&
                 (s.loaded > s.toload || streamreaderwaiting(s.reader) ||
                  (s.loaded > 0 && streamidle())))
            playstream();
    } else if (s.state == 2) {
        parsechunks(false);
        if (s.bufrequest > 0) {
            if (SNDstreambuftime() >= s.bufrequest || streamreaderwaiting(s.reader) ||
                streamidle()) {
                s.bufrequest = 0;
                diskaccessready();
            }
        }
    } else if (s.state == 3) {
        // No chunks are read in this state, so data in the new format stays with the reader.
        if (s.buffered > 0) return 0;
        if (s.handle >= 0 && SNDfinished(s.handle) == 0) {
            SNDstop(s.handle);
            return 0;
        }
        s.headercount -= 1;
        sndlock();
        // reset sets the state to 0 but keeps the new header, so the state becomes 1 afterwards
        // and loading goes on.
        reset();
        s.state = 1;
        sndunlock();
    }
    return 0;
}

int32_t SNDstreaminit(cdstream *reader, int32_t chunks, int32_t steps, int32_t bufsize,
                      uint8_t loop) {
    if (!snd.initialised) return SNDERR_NOTINIT;
    if (snd.streamrestore) {
        SNDERROR(kModule, "SNDstreaminit - AUDIO STREAMER ALREADY INITED. CALL SNDstreamrestore "
                          "FIRST.\n");
        return SNDERR_TIMER;
    }
    if (bufsize < 1024) {
        SNDERROR(kModule, "SNDstreaminit - STREAMBUFSIZE %i IS TOO SMALL.  1024 BYTES MINIMUM\n",
                 int(bufsize));
        return SNDERR_ARGUMENT;
    }
    if (chunks < 1) {
        SNDERROR(kModule,
                 "SNDstreaminit - %i IS AN INVALID NUMBER OF CHUNKS TO LOAD, MUST BE AT LEAST "
                 "ONE.\n",
                 int(chunks));
        return SNDERR_ARGUMENT;
    }
    if (s.state != 0) {
        SNDERROR(kModule, "SNDstreaminit - AUDIO STREAMER IS ALREADY ACTIVE.\n");
        return SNDERR_TIMER;
    }
    sndlock();
    reset(); // what the last reader handed out goes back to it first
    s.reader = reader;
    s.headermode = false;
    s.loop = loop;
    s.toload = chunks;
    s.state = 1;
    sndunlock();
    // Preload: until the chunks are in or the server has run the steps (and at most ten
    // seconds, should the server not be running).
    const uint64_t deadline = sndserverclock().steps + uint64_t(std::max(0, steps));
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (s.state == 1 && s.loaded < s.toload && sndserverclock().steps < deadline &&
           std::chrono::steady_clock::now() < limit) {
        systemtask(0);
        iSNDstreamservice(0, 0);
        if (s.loaded < s.toload) sleepthread(1);
    }
    return s.loaded;
}

// The state stays 0 until SNDstreamfile names a file. Fields of -1 in rec are stored as 255, which
// playstream turns back into -1.
int32_t SNDstreamsetup(cdstream *reader, const SNDplayparams *rec) {
    if (!snd.initialised) return SNDERR_NOTINIT;
    if (snd.streamrestore) {
        SNDERROR(kModule, "SNDstreamsetup - AUDIO STREAMER ALREADY SETUP. CALL SNDstreamrestore "
                          "FIRST.\n");
        return SNDERR_TIMER;
    }
    sndlock();
    s.headermode = true;
    if (rec) {
        s.pan = uint8_t(rec->pan);
        s.volume = uint8_t(rec->volume);
        s.bend = uint8_t(rec->bend);
        s.effect = uint8_t(rec->effect0);
    }
    reset();
    s.reader = reader;
    s.toload = 15;
    sndunlock();
    return 0;
}

int32_t SNDstreamstart(int32_t rate, int32_t volume) {
    if (!snd.initialised) return SNDERR_NOTINIT;
    if (s.state == 2) return SNDERR_ACTIVE;
    // Nothing set up, or a bad chunk stopped the stream while it loaded: a voice started now
    // would wait for data that no service will ever queue.
    if (s.state == 0) return SNDERR_NOSTREAM;
    s.rate = rate & 0xFF;
    s.volume = uint8_t(volume);
    s.pan = s.bend = s.effect = 255;
    return playstream();
}

int32_t SNDstreamfile(const char *name, int32_t start) {
    if (!snd.initialised) return SNDERR_NOTINIT;
    if (!s.reader || !name) return SNDERR_NOSTREAM;
    sndlock();
    int32_t result = 0;
    // An idle stream starts the file afresh; otherwise the file goes behind those already queued.
    // A start other than 0 can take two reader requests, so room for both is checked first, and
    // the limit of 19 keeps the counts within the ring's 20 entries.
    if (s.state == 0) {
        if (start == 0)
            purgestartstreamcode13(s.reader, name);
        else {
            purgestartstreamcode20(s.reader, name);
            startstreamcode16(s.reader, start);
        }
        reset();
        s.state = 1;
    } else if (s.pendingfiles + s.headercount >= 19 || !streamqueuehas(start == 0 ? 1 : 2)) {
        result = SNDERR_NOSLOT;
    } else {
        if (start == 0)
            startstreamcode17(s.reader, name);
        else {
            if (std::strncmp(name, s.lastname, sizeof s.lastname) != 0)
                startstreamcode19(s.reader, name);
            startstreamcode16(s.reader, start);
        }
        s.pendingfiles += 1;
        std::snprintf(s.lastname, sizeof s.lastname, "%s", name);
    }
    sndunlock();
    return result;
}

int32_t SNDstreamstop() {
    if (!snd.initialised) return SNDERR_NOTINIT;
    // The voice stops before the chunks it reads from go back. The reader and buffer hook stay, so
    // SNDstreamfile can start again.
    if (s.handle >= 0) SNDstop(s.handle);
    sndlock();
    flush();
    s.headerseen = false;
    s.pendingfiles = s.headercount = 0;
    s.state = 0;
    s.handle = -1;
    s.lastname[0] = 0;
    sndunlock();
    setdiskaccesshook(nullptr);
    if (s.taskadded) {
        removesystemtask(iSNDstreamservice);
        s.taskadded = false;
    }
    return 0;
}

int32_t SNDstreamrestore() {
    setdiskaccesshook(nullptr);
    if (!snd.streamrestore) return SNDERR_NOSTREAM;
    // Giving chunks back needs the reader, so it is cleared only after the stop.
    SNDstreamstop();
    snd.streamrestore = nullptr;
    iSNDstreambufferhook = nullptr;
    s.reader = nullptr;
    return 0;
}

int32_t SNDstreamposition() {
    if (!snd.initialised) return SNDERR_NOTINIT;
    if (s.state == 0) return SNDERR_NOSTREAM;
    // In a dry stream the last chunk has been handed out but is still counted, so it is taken off.
    return s.underrun == 2 ? s.buffered - 1 : s.buffered;
}

int32_t SNDstreamcurrent() {
    if (!snd.initialised) return SNDERR_NOTINIT;
    if (s.state == 0) return SNDERR_NOSTREAM;
    return s.played;
}

int32_t SNDstreambuftime() {
    if (!snd.initialised) return SNDERR_NOTINIT;
    if (s.state == 0 || s.state == 1) return SNDERR_NOSTREAM;
    if (s.rate == 0) {
        SNDERROR(kModule, "SNDstreambuftime - THIS FUNCTION REQUIRES A NEWER AUDIO STREAM FORMAT. "
                          "PLEASE REGENERATE.\n");
        return SNDERR_NOSTREAM;
    }
    // With 30 chunks buffered and a rate of 15 chunks a second this gives 30 * 1000 / 15 = 2000
    // ms.
    return s.buffered * 1000 / s.rate;
}

int32_t SNDstreamsetbuftime(int32_t ms) {
    if (!snd.initialised) return SNDERR_NOTINIT;
    if (s.handle < 0) return SNDERR_NOSTREAM;
    if (ms <= 0) {
        SNDERROR(kModule, "SNDstreamsetbuftime - TIME TO BUFFER MUST BE GREATER THAN 0.\n");
        return SNDERR_ARGUMENT;
    }
    // An idle reader is free at once; otherwise the request is left for the service, which answers
    // when enough is buffered or the reader is waiting or idle.
    if (streamidle())
        diskaccessready();
    else
        s.bufrequest = ms;
    return 0;
}

// Counts the end chunks met since the last reset, so a looping stream adds one each time round.
int32_t SNDstreamendcount() {
    return s.endcount;
}

SNDstreamstate sndstreamstate() {
    return {s.state, s.buffered, s.played, s.loaded, s.underrun, s.handle, s.rate, s.endcount};
}
