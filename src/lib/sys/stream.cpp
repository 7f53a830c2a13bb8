/*
 * Streams chunked files from disk through a background reader thread into ring buffers and hands
 * the chunks to clients in place, without a copy. Requests wait in a queue per stream; the reader
 * takes one, opens or repositions the file, then moves chunk after chunk into the main ring or a
 * secondary ring chosen by tag. Clients fetch chunks and release them again, which gives the
 * reader room to go on. One lock guards rings, queues and request blocks, while the file state
 * belongs to the reader. The main stream has to be set up before secondary streams or requests.
 */
#include "lib/sys/stream.h"

#include "lib/sys/bytes.h"
#include "lib/sys/fatal.h"
#include "lib/sys/file.h"
#include "lib/sys/memory.h"
#include "lib/sys/timer.h"

#include <algorithm>
#include <cstring>
#include <new>

static const char kModule[] = "lib/sys/stream";

int32_t streampace = 218;
int32_t streamseek = 300;
bool streamslowdrive = false;

namespace {

constexpr int32_t kRingUnit = 4096;
constexpr uint32_t kBufferFlags = 0x0300;
// Bytes in front of each chunk's payload: a big-endian tag in the first four, a little-endian
// length in the next four. The length counts these 8 bytes too.
constexpr int32_t kHead = 8;

int32_t gblocks = STREAMDEFAULTBLOCKS;
// The one running system. initstream refuses to start a second while this is set, and the public
// calls check it for null first.
std::atomic<cdstream *> gsystem{nullptr};
std::atomic<int64_t> gbytesread{0};

// Rounds up to a multiple of 4, so 13 becomes 16 and 16 stays 16. Ring positions keep this
// alignment, which leaves space for a 4-byte wrap mark wherever a ring's tail is not empty.
int32_t align4(int64_t n) {
    return int32_t((n + 3) & ~int64_t(3));
}
// Works for units that are not powers of two as well: 5000 with unit 4096 gives 8192, and an exact
// multiple is left as it is.
int32_t roundup(int64_t n, int32_t unit) {
    return int32_t((n + unit - 1) / unit * unit);
}

// Holds the system's lock for a scope. Secondary streams share the main stream's mutex, so passing
// the main stream covers every ring. The mutex must be locked when the scope ends, even if the
// code inside let go of it for a while.
class streamlock {
public:
    explicit streamlock(cdstream *m) : mutex_(m->lock) { lockmutex(mutex_); }
    ~streamlock() { unlockmutex(mutex_); }
    streamlock(const streamlock &) = delete;
    streamlock &operator=(const streamlock &) = delete;

private:
    mutexrecord *mutex_;
};

bool ismark(uint32_t tag) {
    return tag == STREAMMARK_WRAP || tag == STREAMMARK_DONE || tag == STREAMMARK_END;
}

// ---- rings (the system's lock is held) --------------------------------------------------------

int32_t advance(const cdstream *s, int32_t pos, int32_t n) {
    pos += n;
    return pos >= s->ringsize ? pos - s->ringsize : pos;
}

// Forgets everything in the ring, including chunks a client still holds: their addresses are up
// for reuse as soon as this returns. It also ends the OPENING or RESETTING state that keeps
// streamgetchunk from handing out chunks.
void resetring(cdstream *s) {
    s->wpos = s->rpos = s->fpos = 0;
    s->used = s->passed = s->records = 0;
    s->bytesready = s->bytesdone = 0;
    s->waiting = false;
    s->state = STREAMSTATE_READY;
}

// Gives back the space of released chunks and passed wrap marks at the oldest end. Only what
// the client has gone past can be released, so the walk never overtakes its read position.
void reclaim(cdstream *s) {
    while (s->passed > 0) {
        const uint32_t tag = getbe32(s->ring + s->fpos);
        int32_t n;
        if (tag == STREAMMARK_WRAP) {
            // A wrap mark stands for the whole rest of the ring, so the step leads back to
            // position 0.
            n = s->ringsize - s->fpos;
        } else if (tag == STREAMMARK_DONE) {
            // Releasing a chunk overwrites its tag but not its length, which is still needed here
            // to find the next record.
            n = align4(getle32(s->ring + s->fpos + 4));
        } else {
            break;
        }
        s->fpos = advance(s, s->fpos, n);
        s->used -= n;
        s->passed -= n;
    }
}

// Where a record of n bytes (a multiple of 4, at most half the ring) can go, writing a wrap mark
// when it must start over at the beginning; -1 when there is no room yet.
int32_t findroom(cdstream *s, int32_t n) {
    reclaim(s);
    // An empty ring starts over at 0, which offers the longest unbroken space and avoids a
    // needless wrap mark.
    if (s->used == 0) s->wpos = s->rpos = s->fpos = 0;
    // Equal wpos and fpos could mean full or empty. The line above settles empty and this one
    // full, so below here equal positions do not occur.
    if (s->used == s->ringsize) return -1;
    // The used part wraps around the end, so the free space is the single gap between wpos and
    // fpos. Filling it exactly is allowed because used tells a full ring apart.
    if (s->fpos > s->wpos) return s->fpos - s->wpos >= n ? s->wpos : -1;
    const int32_t tail = s->ringsize - s->wpos;
    if (n <= tail) return s->wpos;
    // Tested before the mark is written, so a failed attempt leaves the ring unchanged. With
    // ringsize 4096, wpos 4000, fpos 600 and n 200, the tail of 96 is too short but 200 fits below
    // 600: the mark goes to 4000, used grows by 96 and the record starts at 0.
    if (n > s->fpos) return -1;
    putbe32(s->ring + s->wpos, STREAMMARK_WRAP);
    s->used += tail;
    s->wpos = 0;
    return 0;
}

// Makes a finished record visible to streamgetchunk, which goes by the record count. The bytes
// must be in place before this call; n is the aligned size in the ring, payload the unaligned size
// without the head.
void publish(cdstream *s, int32_t n, int32_t payload) {
    s->wpos = advance(s, s->wpos, n);
    s->used += n;
    ++s->records;
    s->bytesready += payload;
}

// ---- requests (the system's lock is held) -----------------------------------------------------

streamrequest *getstreamblock(cdstream *m, int32_t report) {
    streamrequest *r = m->freelist;
    if (!r) {
        if (report) FATAL(kModule, "getstreamblock - NO STREAM BLOCKS LEFT\n");
        return nullptr;
    }
    m->freelist = r->next;
    --m->freecount;
    return r;
}

void putstreamblock(cdstream *m, streamrequest *r) {
    r->flag = 1;
    r->next = m->freelist;
    m->freelist = r;
    ++m->freecount;
}

// Returns the number of requests dropped. Their serials count as retired, so a thread in
// waitretired for one of them is let go instead of waiting for work that will not happen.
int32_t dropqueue(cdstream *m, cdstream *s) {
    int32_t n = 0;
    while (streamrequest *r = s->first) {
        s->first = r->next;
        s->retired = std::max(s->retired, r->serial);
        putstreamblock(m, r);
        ++n;
    }
    s->last = nullptr;
    if (n) setevent(nullptr, s->done);
    return n;
}

bool queueempty(const cdstream *m) {
    for (const cdstream *s = m; s; s = s->next)
        if (s->first) return false;
    return true;
}

enum class resetscope { none, home, all };

// Which rings a request empties before it reads: none, the ring of the stream it was queued on, or
// every ring. The codes that give none let new chunks follow those already buffered.
resetscope resetsof(int32_t code) {
    switch (code) {
    case STREAMREQ_OPEN:
    case STREAMREQ_RESTART:
    case STREAMREQ_OPENIDLE: return resetscope::home;
    case STREAMREQ_RESETALL:
    case STREAMREQ_OPENRESETALL:
    case STREAMREQ_OPENRESETIDLE: return resetscope::all;
    default: return resetscope::none;
    }
}

bool opensfile(int32_t code) {
    return code == STREAMREQ_OPEN || code == STREAMREQ_OPENRESETALL || code == STREAMREQ_OPENKEEP ||
           code == STREAMREQ_OPENIDLE || code == STREAMREQ_OPENKEEPIDLE ||
           code == STREAMREQ_OPENRESETIDLE;
}

// The remaining codes only open a file and leave the reader idle. RESTART, RESETALL and CONTINUE
// open nothing and read from the file that is already open.
bool streamsafter(int32_t code) {
    return code == STREAMREQ_OPEN || code == STREAMREQ_RESTART || code == STREAMREQ_RESETALL ||
           code == STREAMREQ_OPENRESETALL || code == STREAMREQ_CONTINUE ||
           code == STREAMREQ_OPENKEEP;
}

// These are the codes for which resetsof gives all. The caller is held until the rings of the
// other streams have been reset too.
bool callerwaits(int32_t code) {
    return code == STREAMREQ_RESETALL || code == STREAMREQ_OPENRESETALL ||
           code == STREAMREQ_OPENRESETIDLE;
}

void setstates(cdstream *m, cdstream *home, resetscope scope, int32_t state) {
    if (scope == resetscope::home) home->state = state;
    if (scope == resetscope::all)
        for (cdstream *s = m; s; s = s->next)
            s->state = state;
}

// ---- the reader ------------------------------------------------------------------------------
//
// Only the reader thread touches this (initstream prepares it before the thread starts,
// delstream cleans up after it has ended).

struct readerstate {
    // Zero means no file is open; startat then fails, and with it a request that wants to read.
    int32_t handle = 0;
    // The data starts at fileoffset within the opened file and is filesize bytes long. unit is the
    // size of one read, a whole number of blocks.
    int32_t fileoffset = 0, filesize = 0, blocksize = 0, unit = 0;
    bool streaming = false;
    int32_t cursor = 0;  // data offset (from fileoffset) of the next byte to take
    int64_t filepos = 0; // file offset of the next read
    memblock *stageblock = nullptr;
    uint8_t *stage = nullptr;
    int32_t stagesize = 0;
    int64_t stagebase = 0; // file offset of stage[0]
    // Valid bytes in stage. When it is not zero, filepos equals stagebase + stagelen, so the next
    // read carries on right behind the staged data.
    int32_t stagelen = 0;
};
readerstate greader;

// What a step of the reader came to: go on, the request is done, told to stop or abandon (the
// command says which), the file is bad (the home stream fails), or a failure already recorded.
enum class outcome { ok, requestdone, abandoned, failed, stopped };

void readahead(bool on) {
    if (greader.handle) setmirrorrun(greader.handle, on ? 1 : 0);
}

// Callable without the lock because command is atomic. It is asked before each disk read and each
// search for room, the points where the reader could otherwise be held up for long.
bool told(cdstream *m) {
    const int32_t c = m->command.load();
    return c == STREAMCMD_STOP || c == STREAMCMD_ABANDON || threadstoprequested();
}

void closefile() {
    if (greader.handle) closeblockhandle(greader.handle);
    greader.handle = 0;
    // Without this, startat could take bytes staged from the old file for data of the next one.
    greader.stagelen = 0;
}

// Grows the staging buffer and never shrinks it. Staged bytes are not carried over to the new
// block, hence the cleared length.
void stagefor(int32_t size) {
    if (greader.stagesize >= size) return;
    memblock *block = reservemem("STREAMREAD", size, kBufferFlags, 1);
    if (greader.stageblock) purgememblock(greader.stageblock);
    greader.stageblock = block;
    greader.stage = static_cast<uint8_t *>(memblockaddr(block));
    greader.stagesize = size;
    greader.stagelen = 0;
}

bool openfile(cdstream *m, const char *name) {
    // The old file goes first, so a failed open leaves no file at all, and later requests that
    // read without opening fail as well.
    closefile();
    int32_t handle = 0, offset = 0, size = 0, blocksize = 0;
    if (!openblockhandlea(name, &handle, &offset, &size, &blocksize, m->report)) return false;
    if (blocksize <= 0) blocksize = 1;
    if (blocksize > m->ringsize) {
        FATAL(kModule, "Stream buffer too small (%d) for a disk block (%d)", m->ringsize,
              blocksize);
        closeblockhandle(handle);
        return false;
    }
    int32_t unit;
    if (2 * int64_t(blocksize) > m->ringsize) {
        dbgprintf(nullptr, 0, "STREAM BUFFER IS TOO SMALL TO FIT TWO BLOCKS!!!\n");
        unit = blocksize;
    } else if (blocksize <= m->readsize) {
        // The largest whole number of blocks within readsize: 20000 with blocks of 2048 gives 9
        // blocks, 18432 bytes, and the staging buffer is then rounded up to 20480.
        unit = m->readsize / blocksize * blocksize;
    } else {
        unit = blocksize;
    }
    stagefor(roundup(unit, kRingUnit));
    greader.handle = handle;
    greader.fileoffset = offset;
    greader.filesize = size;
    greader.blocksize = blocksize;
    greader.unit = unit;
    return true;
}

// Positions the reader at a data offset; data already read is kept when it covers the place.
bool startat(int32_t offset) {
    if (!greader.handle) return false;
    // An offset past the end becomes filesize, for which deliver finds nothing left and writes the
    // end mark at once.
    offset = std::clamp(offset, 0, greader.filesize);
    greader.cursor = offset;
    const int64_t at = int64_t(greader.fileoffset) + offset;
    if (greader.stagelen > 0 && at >= greader.stagebase &&
        at < greader.stagebase + greader.stagelen)
        return true;
    // Reads begin on a block boundary. For position 5000 and blocks of 2048 the seek goes to 4096,
    // and take then skips the first 904 staged bytes.
    const int64_t block = at - at % greader.blocksize;
    const int32_t pos = seekblockhandlea(greader.handle, int32_t(block), 0);
    if (pos != block) return false;
    greader.filepos = pos;
    greader.stagebase = pos;
    greader.stagelen = 0;
    return true;
}

// Copies count bytes of the file from the cursor on, reading as it goes.
outcome take(cdstream *m, uint8_t *dest, int32_t count) {
    while (count > 0) {
        const int64_t at = int64_t(greader.fileoffset) + greader.cursor;
        if (at < greader.stagebase || at >= greader.stagebase + greader.stagelen) {
            if (told(m)) return outcome::abandoned;
            const int32_t n = readblockhandlea(greader.handle, greader.stage,
                                               greader.unit / greader.blocksize, 0);
            if (n <= 0) return outcome::failed;
            gbytesread += n;
            greader.stagebase = greader.filepos;
            greader.stagelen = n;
            greader.filepos += n;
            // A short read may end before the wanted position. That counts as a failure, as the
            // index below would point outside the staged bytes.
            if (at < greader.stagebase || at >= greader.stagebase + greader.stagelen)
                return outcome::failed;
        }
        const int32_t index = int32_t(at - greader.stagebase);
        const int32_t n = std::min(count, greader.stagelen - index);
        std::memcpy(dest, greader.stage + index, size_t(n));
        dest += n;
        count -= n;
        greader.cursor += n;
    }
    return outcome::ok;
}

// Secondary streams are tried in the order they were opened and the first match wins. With mask
// 0xFFFFFF00 and value 0x41424300 the tag 0x41424344 matches; a tag nobody claims goes to the main
// ring.
cdstream *route(cdstream *m, uint32_t tag) {
    for (cdstream *s = m->next; s; s = s->next)
        if ((tag & s->tagmask) == s->tagvalue) return s;
    return m;
}

// Failures go to the stream whose request is running, and also to the ring being written if there
// is one. Chunks already in those rings can still be fetched.
void fail(cdstream *m, cdstream *also) {
    streamlock hold(m);
    if (m->home) m->home->state = STREAMSTATE_FAILED;
    if (also) also->state = STREAMSTATE_FAILED;
}

// Waits for room for n bytes in the ring a chunk of this tag goes to (the home ring for the end
// mark); the chosen ring becomes the one being written. -1 when told to stop or abandon.
int32_t placerecord(cdstream *m, uint32_t tag, int32_t n, int32_t length, cdstream **target) {
    streamlock hold(m);
    for (;;) {
        if (told(m)) return -1;
        // Chosen again on every pass, because the stream may have been deleted while the lock was
        // free during the wait.
        cdstream *s = tag == STREAMMARK_END ? m->home : route(m, tag);
        if (length > s->ringsize / 2) {
            m->writing = s; // held until the failure is recorded: the stream cannot go meanwhile
            *target = s;
            return -2;
        }
        const int32_t pos = findroom(s, n);
        if (pos >= 0) {
            s->waiting = false;
            m->writing = s;
            *target = s;
            return pos;
        }
        s->waiting = true;
        // The lock must be free during the wait, or no client could release a chunk. It is taken
        // again before the loop goes on, since hold unlocks it at the end.
        unlockmutex(m->lock);
        readahead(true);
        waitevent(m->wake);
        readahead(false);
        lockmutex(m->lock);
    }
}

void unwrite(cdstream *m) {
    streamlock hold(m);
    m->writing = nullptr;
}

// The end mark is stored like a chunk with no payload. Its length of 8 lets streamgetchunk and
// reclaim step over it by the same rule as over a real chunk.
outcome writeend(cdstream *m) {
    cdstream *target = nullptr;
    const int32_t pos = placerecord(m, STREAMMARK_END, kHead, kHead, &target);
    if (pos < 0) return outcome::abandoned;
    putbe32(target->ring + pos, STREAMMARK_END);
    putle32(target->ring + pos + 4, kHead);
    streamlock hold(m);
    publish(target, kHead, 0);
    m->writing = nullptr;
    return outcome::requestdone;
}

// Moves the next chunk of the file into its ring.
outcome deliver(cdstream *m) {
    const int32_t remaining = greader.filesize - greader.cursor;
    if (remaining <= 0) return writeend(m);
    const int64_t at = int64_t(greader.fileoffset) + greader.cursor;
    if (remaining < kHead) return outcome::failed;
    uint8_t head[kHead];
    if (outcome o = take(m, head, kHead); o != outcome::ok) return o;
    const uint32_t tag = getbe32(head);
    const uint32_t length = getle32(head + 4);
    // A tag equal to one of the ring's own marks would be mistaken for that mark later, so such
    // data is refused, as is a length shorter than the head or running past the end of the file.
    if (ismark(tag) || length < uint32_t(kHead) || length > uint32_t(remaining))
        return outcome::failed;
    cdstream *target = nullptr;
    const int32_t pos = placerecord(m, tag, align4(length), int32_t(length), &target);
    if (pos == -2) {
        if (m->report)
            FATAL(kModule, "stream reader - ILLEGAL CHUNK SIZE %d BUFFERSIZE %d, DATAOFFSET %d\n",
                  int32_t(length), target->ringsize, int32_t(at));
        fail(m, target);
        unwrite(m);
        return outcome::stopped;
    }
    if (pos < 0) return outcome::abandoned;
    std::memcpy(target->ring + pos, head, kHead);
    // The file cursor moves by the exact length, the ring by the aligned one: a chunk of length 21
    // takes 24 bytes in the ring and counts 13 payload bytes.
    if (outcome o = take(m, target->ring + pos + kHead, int32_t(length) - kHead);
        o != outcome::ok) {
        if (o == outcome::failed) fail(m, target); // before the ring is let go
        unwrite(m);
        return o == outcome::failed ? outcome::stopped : o;
    }
    {
        // Publishing and clearing writing happen under one lock, so delstream cannot free the ring
        // in between.
        streamlock hold(m);
        publish(target, align4(length), int32_t(length) - kHead);
        m->writing = nullptr;
    }
    // An audio entry ends here: the reader takes the next request or goes idle rather than
    // reading on into whatever follows it in the file.
    return tag == STREAMAUDIOENDTAG ? outcome::requestdone : outcome::ok;
}

// Runs one request: mark the affected rings as resetting, open the file, empty the rings, position
// the reader, and finally retire the serial. The lock is free while the file is opened, so clients
// are not held up by the disk.
void carryout(cdstream *m, const streamrequest &r) {
    const resetscope scope = resetsof(r.code);
    cdstream *home;
    {
        streamlock hold(m);
        home = m->home;
        setstates(m, home, scope, STREAMSTATE_RESETTING);
    }
    bool ok = true;
    if (opensfile(r.code)) ok = openfile(m, r.name);
    {
        streamlock hold(m);
        // Read again because delstream may have made the main stream the home while the lock was
        // free; the old pointer may be gone by now.
        home = m->home;
        if (scope == resetscope::home) resetring(home);
        if (scope == resetscope::all)
            for (cdstream *s = m; s; s = s->next)
                resetring(s);
    }
    if (ok && streamsafter(r.code)) {
        ok = startat(r.argument);
        greader.streaming = ok;
    }
    streamlock hold(m);
    // Comes after the reset, which would otherwise overwrite the failed state with ready.
    if (!ok) m->home->state = STREAMSTATE_FAILED;
    // Retired in the same locked section as the final state, so a caller released from waitretired
    // finds the result in place. Failed requests are retired too.
    m->home->retired = std::max(m->home->retired, r.serial);
    setevent(nullptr, m->home->done);
}

// Takes the first queued request of the first stream that has one.
bool takerequest(cdstream *m, streamrequest *out) {
    for (cdstream *s = m; s; s = s->next) {
        if (streamrequest *r = s->first) {
            s->first = r->next;
            if (!s->first) s->last = nullptr;
            *out = *r;
            putstreamblock(m, r);
            m->home = s;
            return true;
        }
    }
    return false;
}

void readerthread() {
    cdstream *m = gsystem.load();
    // Tells initstream that the thread is running.
    setevent(nullptr, m->done);
    for (;;) {
        lockmutex(m->lock);
        if (m->command.load() == STREAMCMD_STOP || threadstoprequested()) {
            unlockmutex(m->lock);
            break;
        }
        if (m->command.load() == STREAMCMD_ABANDON) greader.streaming = false;
        // Requests are looked at only while nothing is streaming, so one queued without an abandon
        // waits until the current file has ended.
        if (!greader.streaming) {
            streamrequest r;
            if (takerequest(m, &r)) {
                // Replaces an abandon that led here, so only one issued from now on affects this
                // request.
                m->command = r.code;
                unlockmutex(m->lock);
                carryout(m, r);
                continue;
            }
            // Set under the same lock that found the queues empty, so a request cannot slip in
            // between the check and the idle state.
            m->command = STREAMCMD_IDLE;
            unlockmutex(m->lock);
            readahead(true);
            waitevent(m->wake);
            readahead(false);
            continue;
        }
        unlockmutex(m->lock);
        switch (deliver(m)) {
        case outcome::ok:
        // Nothing to change here: the next pass reads the command under the lock and ends the
        // streaming or the thread.
        case outcome::abandoned: break;
        case outcome::requestdone:
        case outcome::stopped: greader.streaming = false; break;
        case outcome::failed:
            fail(m, nullptr);
            greader.streaming = false;
            break;
        }
    }
}

// ---- records ---------------------------------------------------------------------------------

cdstream *makerecord(memblock *record, memblock *buffer, int32_t ringsize) {
    auto *s = new (memblockaddr(record)) cdstream{};
    s->ring = static_cast<uint8_t *>(memblockaddr(buffer));
    s->ringsize = ringsize;
    s->recordblock = record;
    s->bufferblock = buffer;
    s->command = STREAMCMD_IDLE;
    return s;
}

void freerecord(cdstream *s) {
    // Both pointers are fetched first because the record lives inside one of the blocks being
    // released.
    memblock *record = s->recordblock;
    memblock *buffer = s->bufferblock;
    if (s->done) closeevent(s->done);
    s->~cdstream();
    purgememblock(buffer);
    purgememblock(record);
}

cdstream *streamsystem(const char *caller, int32_t report) {
    cdstream *m = gsystem.load();
    if (!m && report) FATAL(kModule, "%s - STREAM HAS NOT BEEN INITIALIZED (initstream)\n", caller);
    return m;
}

// Call it without holding the lock, which the reader needs to retire anything. The wait has a time
// limit and the serial is checked again each time, so a missed signal costs a delay and not a
// hang.
void waitretired(cdstream *m, cdstream *s, uint32_t serial) {
    for (;;) {
        {
            streamlock hold(m);
            if (s->retired >= serial) return;
        }
        waiteventticks(s->done, 10);
    }
}

} // namespace

// ---- start and end ---------------------------------------------------------------------------

void setstreamblocks(int32_t n) {
    if (n < 1) {
        FATAL(kModule, "setstreamblocks - ILLEGAL NUMBER OF BLOCKS SET");
        return;
    }
    gblocks = n;
}

cdstream *opencdstream(int32_t buffersize, int32_t readsize, uint32_t typeflags, int32_t report) {
    const int32_t ringsize = roundup(std::max(buffersize, 1), kRingUnit);
    // The request blocks lie directly behind the stream record in the same memory block, where
    // initstream looks for them.
    const int32_t recordsize =
        roundup(int64_t(sizeof(cdstream)) + int64_t(gblocks) * int64_t(sizeof(streamrequest)), 16);
    memblock *buffer = reservemem("CDBUFFER", ringsize, kBufferFlags, 0);
    memblock *record = buffer ? reservemem("CDSTREAM", recordsize, typeflags, 0) : nullptr;
    if (!record) {
        if (buffer) purgememblock(buffer);
        if (report) FATAL(kModule, "Memory allocation failure\n");
        return nullptr;
    }
    touchmempages(memblockaddr(buffer), ringsize);
    touchmempages(memblockaddr(record), recordsize);
    cdstream *s = makerecord(record, buffer, ringsize);
    if (!initstream(s, ringsize, readsize, report)) {
        s->~cdstream();
        // initstream gives back what it created itself; the two memory blocks are still owned
        // here.
        purgememblock(buffer);
        purgememblock(record);
        return nullptr;
    }
    return s;
}

// The memory behind the stream record must have room for gblocks requests. Returns null when a
// system is already running or the lock or thread cannot be had.
cdstream *initstream(cdstream *stream, int32_t size, int32_t readsize, int32_t report) {
    if (gsystem.load()) {
        if (report) FATAL(kModule, "initstream - STREAM HAS NOT BEEN DEINITIALIZED (delstream)\n");
        return nullptr;
    }
    cdstream *m = stream;
    m->ringsize = std::min(m->ringsize, size);
    m->main = m;
    m->next = nullptr;
    m->readsize = readsize > 0 ? readsize : 1;
    m->report = report;
    auto *blocks = reinterpret_cast<streamrequest *>(m + 1);
    m->freelist = nullptr;
    m->freecount = 0;
    // Runs backwards so that the first block ends up at the head of the free list.
    for (int32_t i = gblocks - 1; i >= 0; --i) {
        new (&blocks[i]) streamrequest{};
        putstreamblock(m, &blocks[i]);
    }
    m->first = m->last = nullptr;
    resetring(m);
    m->home = m;
    m->command = STREAMCMD_IDLE;
    m->wake = createevent();
    m->done = createevent();
    m->lock = allocmutex();
    greader = readerstate{};
    // Must be set before the thread starts, as readerthread gets its stream from here.
    gsystem = m;
    if (!m->lock || !createthread(readerthread, 0, PRIORITY_HIGHEST, nullptr, &m->thread)) {
        // Without its lock (the pool is empty, already reported) or its thread the system
        // cannot run: nothing is left behind for the caller to free.
        if (m->lock)
            FATAL(kModule, "initcdstream - FAILED TO CREATE CDSTREAM STREAMREADER THREAD.\n");
        gsystem = nullptr;
        closeevent(m->wake);
        closeevent(m->done);
        freemutex(m->lock);
        m->wake = m->done = nullptr;
        m->lock = nullptr;
        return nullptr;
    }
    waitevent(m->done);
    return m;
}

// Adds a ring for chunks whose tag, masked with tagmask, equals tagvalue. It has no request blocks
// of its own; requests on it draw from the main stream's pool.
cdstream *opensecstream(uint32_t tagvalue, uint32_t tagmask, int32_t buffersize,
                        uint32_t typeflags) {
    cdstream *m = streamsystem("opensecstream", 1);
    if (!m) return nullptr;
    const int32_t ringsize = roundup(std::max(buffersize, 1), kRingUnit);
    memblock *buffer = reservemem("CDBUFFER", ringsize, kBufferFlags, 0);
    memblock *record =
        buffer ? reservemem("SECCDSTREAM", roundup(sizeof(cdstream), 16), typeflags, 0) : nullptr;
    if (!record) {
        if (buffer) purgememblock(buffer);
        FATAL(kModule, "Memory allocation failure\n");
        return nullptr;
    }
    cdstream *s = makerecord(record, buffer, ringsize);
    s->main = m;
    s->tagvalue = tagvalue;
    s->tagmask = tagmask;
    s->lock = m->lock;
    s->wake = m->wake;
    s->done = createevent();
    resetring(s);
    // The record is complete before it is linked, so the reader cannot meet a half-built stream.
    // Adding at the end keeps the order that route relies on.
    streamlock hold(m);
    cdstream *at = m;
    while (at->next)
        at = at->next;
    at->next = s;
    return s;
}

// Deleting the main stream ends the whole system, secondary streams included. Deleting a secondary
// one leaves the reader running, and later chunks with its tags go to another matching stream or
// the main ring.
void delstream(cdstream *stream) {
    cdstream *m = streamsystem("delstream", 1);
    if (!m) return;
    if (stream == m) {
        {
            streamlock hold(m);
            // The reader checks for STOP under this lock before it stores a command of its own, so
            // it does not overwrite this one.
            m->command = STREAMCMD_STOP;
        }
        // The reader may be asleep for want of requests or of room; it has to wake up to see the
        // command.
        setevent(nullptr, m->wake);
        removethread(&m->thread);
        closefile();
        if (greader.stageblock) purgememblock(greader.stageblock);
        greader = readerstate{};
        gsystem = nullptr;
        while (cdstream *s = m->next) {
            m->next = s->next;
            freerecord(s);
        }
        closeevent(m->wake);
        freemutex(m->lock);
        freerecord(m);
        return;
    }
    {
        streamlock hold(m);
        cdstream *at = m;
        while (at->next && at->next != stream)
            at = at->next;
        if (!stream || at->next != stream) {
            FATAL(kModule, "delstream - STREAM NOT FOUND\n");
            return;
        }
        // Once unlinked, the stream can no longer be picked by route or takerequest, so writing
        // cannot come to point at it anew.
        at->next = stream->next;
        stream->unlinked = true;
        dropqueue(m, stream);
        if (m->home == stream) m->home = m;
    }
    // If the reader is waiting for room in this very ring, this makes it choose a ring again.
    setevent(nullptr, m->wake);
    // The reader may be copying a chunk into this ring: wait until it is done with it.
    for (;;) {
        {
            streamlock hold(m);
            if (m->writing != stream) break;
        }
        sleepthread(1);
    }
    freerecord(stream);
}

// ---- requests --------------------------------------------------------------------------------

int32_t startstream(cdstream *stream, const char *name, int32_t code, int32_t argument,
                    int32_t wake, int32_t report) {
    cdstream *m = streamsystem("startstream", report);
    if (!m) return 0;
    if (!stream) stream = m;
    {
        streamlock hold(m);
        streamrequest *r = getstreamblock(m, report);
        if (!r) return 0;
        // Clearing the field and copying one byte less than its size keeps the name terminated; a
        // longer name is cut off.
        std::memset(r->name, 0, sizeof r->name);
        if (name) std::strncpy(r->name, name, sizeof r->name - 1);
        r->flag = 0;
        r->argument = argument;
        r->code = code;
        r->next = nullptr;
        r->stream = stream;
        r->serial = ++m->serial;
        if (stream->last)
            stream->last->next = r;
        else
            stream->first = r;
        stream->last = r;
        // An idle reader needs no abandon, as the event below is enough to make it look at the
        // queues.
        if (wake && m->command.load() != STREAMCMD_IDLE) m->command = STREAMCMD_ABANDON;
    }
    setevent(nullptr, m->wake);
    return 1;
}

int32_t purgestartstream(cdstream *stream, const char *name, int32_t code, int32_t argument,
                         int32_t report) {
    cdstream *m = streamsystem("purgestartstream", report);
    if (!m) return 0;
    if (!stream) stream = m;
    uint32_t serial;
    {
        // Held across the drop, the new request and the reading of the serial, so no other
        // thread's request can come in between. startstream locks again inside, so the mutex has
        // to let the same thread lock it twice.
        streamlock hold(m);
        dropqueue(m, stream);
        if (!startstream(stream, name, code, argument, 1, report)) return 0;
        serial = m->serial;
        // Chunks of the abandoned request are not handed out once a reset is on its way.
        setstates(m, stream, resetsof(code), STREAMSTATE_OPENING);
        if (m->command.load() != STREAMCMD_IDLE) m->command = STREAMCMD_ABANDON;
    }
    // Outside the locked section, because the reader needs the lock to carry the request out.
    if (callerwaits(code)) waitretired(m, stream, serial);
    return 1;
}

// Drops waiting requests only; what the reader is streaming right now goes on.
int32_t purgestream(cdstream *stream) {
    cdstream *m = gsystem.load();
    if (!m) return 0;
    if (!stream) stream = m;
    streamlock hold(m);
    return dropqueue(m, stream);
}

// The wrappers below fix the request code. Those ending in q pass 0 for report, so a missing
// system or an empty block pool gives 0 without a message.
int32_t purgestartstreamcode1(cdstream *s, const char *n) {
    return purgestartstream(s, n, STREAMREQ_OPEN, 0, 1);
}
int32_t purgestartstreamcode1q(cdstream *s, const char *n) {
    return purgestartstream(s, n, STREAMREQ_OPEN, 0, 0);
}
int32_t purgestartstreamcode13(cdstream *s, const char *n) {
    return purgestartstream(s, n, STREAMREQ_OPENRESETALL, 0, 1);
}
int32_t purgestartstreamcode13q(cdstream *s, const char *n) {
    return purgestartstream(s, n, STREAMREQ_OPENRESETALL, 0, 0);
}
int32_t purgestartstreamcode18(cdstream *s, const char *n) {
    return purgestartstream(s, n, STREAMREQ_OPENIDLE, 0, 1);
}
int32_t purgestartstreamcode18q(cdstream *s, const char *n) {
    return purgestartstream(s, n, STREAMREQ_OPENIDLE, 0, 0);
}
int32_t purgestartstreamcode20(cdstream *s, const char *n) {
    return purgestartstream(s, n, STREAMREQ_OPENRESETIDLE, 0, 1);
}
int32_t purgestartstreamcode20q(cdstream *s, const char *n) {
    return purgestartstream(s, n, STREAMREQ_OPENRESETIDLE, 0, 0);
}
// Queued without dropping or abandoning anything, and the rings are kept, so chunks of this file
// follow those of the current one.
int32_t startstreamcode17(cdstream *s, const char *n) {
    return startstream(s, n, STREAMREQ_OPENKEEP, 0, 0, 1);
}
int32_t startstreamcode17q(cdstream *s, const char *n) {
    return startstream(s, n, STREAMREQ_OPENKEEP, 0, 0, 0);
}
int32_t startstreamcode19(cdstream *s, const char *n) {
    return startstream(s, n, STREAMREQ_OPENKEEPIDLE, 0, 0, 1);
}
int32_t startstreamcode19q(cdstream *s, const char *n) {
    return startstream(s, n, STREAMREQ_OPENKEEPIDLE, 0, 0, 0);
}
// The argument is a data offset in the file already open. This request empties the stream's ring
// first, while startstreamcode16 keeps what is buffered.
int32_t startstreamcode2(cdstream *s, int32_t argument) {
    return startstream(s, "", STREAMREQ_RESTART, argument, 0, 1);
}
int32_t startstreamcode16(cdstream *s, int32_t argument) {
    return startstream(s, "", STREAMREQ_CONTINUE, argument, 0, 1);
}
int32_t purgestartstreamcode11(cdstream *s, int32_t argument) {
    return purgestartstream(s, "", STREAMREQ_RESETALL, argument, 1);
}

// ---- chunks ----------------------------------------------------------------------------------

intptr_t streamgetchunk(cdstream *stream) {
    cdstream *m = gsystem.load();
    if (!m || !stream) return STREAMCHUNK_NONE;
    streamlock hold(m);
    if (stream->state == STREAMSTATE_OPENING || stream->state == STREAMSTATE_RESETTING)
        return STREAMCHUNK_NONE;
    // Wrap marks are not counted as records, so one is passed only when a real record follows it.
    while (stream->records > 0) {
        uint8_t *at = stream->ring + stream->rpos;
        const uint32_t tag = getbe32(at);
        if (tag == STREAMMARK_WRAP) {
            stream->passed += stream->ringsize - stream->rpos;
            stream->rpos = 0;
            continue;
        }
        const int32_t length = int32_t(getle32(at + 4));
        stream->rpos = advance(stream, stream->rpos, align4(length));
        stream->passed += align4(length);
        --stream->records;
        if (tag == STREAMMARK_END) {
            // The end mark is released right here, as the client gets a code and no address to
            // hand back.
            putbe32(at, STREAMMARK_DONE);
            reclaim(stream);
            setevent(nullptr, m->wake);
            return STREAMCHUNK_END;
        }
        stream->bytesready -= length - kHead;
        stream->bytesdone += length - kHead;
        return reinterpret_cast<intptr_t>(at);
    }
    // A failure shows only after the chunks that arrived before it have been fetched.
    return stream->state == STREAMSTATE_FAILED ? STREAMCHUNK_FAILED : STREAMCHUNK_NONE;
}

// Releases a chunk by turning its tag into the done mark, so the client must not use the chunk
// afterwards. The address must be one returned by streamgetchunk for this same stream.
void streamsignal(cdstream *stream, void *chunk) {
    cdstream *m = gsystem.load();
    if (!m || !stream || !chunk) return;
    {
        streamlock hold(m);
        auto *at = static_cast<uint8_t *>(chunk);
        const intptr_t offset = at - stream->ring;
        if (offset < 0 || offset > stream->ringsize - kHead || (offset & 3)) {
            FATAL(kModule, "streamsignal - CHUNK NOT IN STREAM\n");
            return;
        }
        putbe32(at, STREAMMARK_DONE);
        reclaim(stream);
    }
    setevent(nullptr, m->wake);
}

// ---- queries ---------------------------------------------------------------------------------

int32_t streambytesready(cdstream *stream) {
    cdstream *m = gsystem.load();
    if (!m || !stream) return 0;
    streamlock hold(m);
    return stream->bytesready;
}

int32_t streambytesdone(cdstream *stream) {
    cdstream *m = gsystem.load();
    if (!m || !stream) return 0;
    streamlock hold(m);
    return stream->bytesdone;
}

// The queues are checked as well because a fresh request may be waiting while the reader has not
// yet woken up and the command still says idle.
int32_t streamidle() {
    cdstream *m = gsystem.load();
    if (!m) return 1;
    streamlock hold(m);
    return m->command.load() == STREAMCMD_IDLE && queueempty(m);
}

// Set when the reader finds no room in this ring, and cleared when it finds some, when the ring is
// reset or by clearstreamwaiting.
int32_t streamreaderwaiting(cdstream *stream) {
    cdstream *m = gsystem.load();
    if (!m || !stream) return 0;
    streamlock hold(m);
    return stream->waiting;
}

void clearstreamwaiting() {
    cdstream *m = gsystem.load();
    if (!m) return;
    streamlock hold(m);
    for (cdstream *s = m; s; s = s->next)
        s->waiting = false;
}

// Takes the last result of streamgetchunk. The end code means finished, a chunk address does not,
// and with no chunk the stream is finished once the reader is idle, no queue holds a request and
// no record is left.
int32_t streamfinished(cdstream *stream, intptr_t code) {
    if (code == STREAMCHUNK_END) return 1;
    if (code != STREAMCHUNK_NONE) return 0;
    cdstream *m = gsystem.load();
    if (!m || !stream) return 1;
    streamlock hold(m);
    return m->command.load() == STREAMCMD_IDLE && queueempty(m) && stream->records == 0;
}

void setstreamflag() {
    if (cdstream *m = gsystem.load()) m->flag = true;
}

void clearstreamflag() {
    if (cdstream *m = gsystem.load()) m->flag = false;
}

// True when at least n request blocks are free, that is, when n more requests can be queued.
int32_t streamqueuehas(int32_t n) {
    return streamfreeblocks() >= n;
}

int32_t streamfreeblocks() {
    cdstream *m = gsystem.load();
    if (!m) return 0;
    streamlock hold(m);
    return m->freecount;
}

// Counts the bytes the reader has fetched from disk, including those in front of a chunk in its
// first block. The total carries on across systems.
int64_t streambytesread() {
    return gbytesread.load();
}

// ---- drive speed -----------------------------------------------------------------------------

void setdefaultstreamspeed() {
    streampace = 218;
    streamseek = 300;
}

// Times reads of the file and returns its speed as bytes per 100 ticks, or 0 when it cannot
// measure.
int32_t setstreamspeed(const char *file, const char *seekfile) {
    constexpr int32_t kStep = 8192;
    int32_t handle = 0, offset = 0, size = 0, blocksize = 0;
    if (!file || !openblockhandlea(file, &handle, &offset, &size, &blocksize, 1)) return 0;
    int32_t seekhandle = handle;
    int32_t seekblock = blocksize;
    if (seekfile && std::strcmp(seekfile, file) != 0) {
        int32_t o = 0, s = 0;
        seekblock = 0;
        if (!openblockhandlea(seekfile, &seekhandle, &o, &s, &seekblock, 1)) seekhandle = 0;
    }
    const auto closeboth = [&] {
        if (seekhandle && seekhandle != handle) closeblockhandle(seekhandle);
        closeblockhandle(handle);
    };
    // Whole steps of 8192 after the first one, at most 262144 bytes. A size of 100000 leaves
    // 91808, which is 11 steps or 90112 bytes. At least 3 steps are needed to reach 20000, so the
    // file must have 32768 bytes or more.
    const int32_t measured = std::min((size - kStep) / kStep * kStep, 262144);
    if (!seekhandle || measured < 20000) {
        if (seekhandle)
            FATAL(kModule,
                  "setstreamspeed - %s FILE IS TOO SMALL TO ESTIMATE DATA STREAM SPEED\nSize is "
                  "%d. Require %d.\n",
                  file, measured, 20000);
        closeboth();
        return 0;
    }
    // At least one block is read at a time, so the buffer must hold the larger block of the two
    // files even when it exceeds a step.
    const int32_t bufsize = std::max({kStep, blocksize, seekblock});
    memblock *buffer = reservemem("STREAM", bufsize, kBufferFlags, 1);
    if (!buffer) {
        closeboth();
        return 0;
    }
    auto *data = static_cast<uint8_t *>(memblockaddr(buffer));
    const int32_t blocks = std::max(kStep / std::max(blocksize, 1), 1);
    // The first read brings the drive up to speed; a drive that fails it is measured anyway.
    readblockhandlea(handle, data, blocks, 0);
    // The result is dropped: the call sets the starting point for the measurement below.
    tickdelta();
    for (int32_t done = 0; done < measured;) {
        const int32_t n = readblockhandlea(handle, data, blocks, 0);
        if (n <= 0) break; // a read that fails ends the measurement rather than retrying for ever
        done += n;
    }
    const uint32_t ticks = tickdelta();
    readblockhandlea(seekhandle, data, std::max(kStep / std::max(seekblock, 1), 1), 0);
    tickdelta();
    closeboth();
    purgememblock(buffer);
    // Computed in 64 bits because the product passes the 32-bit signed range from 3277 ticks on.
    // 100 ticks for 262144 bytes give 250, and 65536000 / 250 returns 262144. The lower limit of 1
    // keeps the division valid when no tick has passed.
    const int64_t rate = std::max<int64_t>(int64_t(ticks) * 0xA0000 / measured, 1);
    // The pace rule (a slow-drive flag for small paces) misjudges every modern drive, so the
    // pace and the seek estimate keep their defaults.
    setdefaultstreamspeed();
    streamslowdrive = false;
    return int32_t(65536000 / rate);
}
