// CD and disk streams.
//
// Long files (music, speech banks, movies) are fed from disk into memory rings by one reader
// thread, so that the main thread only takes finished chunks. There is one stream system at a
// time: a main stream with the request pool, the lock, the wake event and the reader thread,
// plus any number of secondary streams that share them. Clients queue requests (open a file
// and stream it, continue at an offset, reset) by request code; the reader works the queues in
// order and writes chunks into the rings.
//
// A streamed file is a run of chunks: a four-character tag (read big-endian as a word), a 32-bit
// little-endian length that counts the 8-byte head, then the payload. Each chunk goes to the
// first secondary stream whose tag test matches (tag AND mask equals value), else to the main
// stream. In a ring a chunk keeps this form, starting on a 4-byte boundary; three tag words are
// marks of the ring's own: STREAMMARK_WRAP (the rest of the ring is unused, go on at its start),
// STREAMMARK_DONE (a released chunk) and STREAMMARK_END (the end of a file). A chunk in a file
// whose tag word is one of these marks is refused as corrupt.
//
// Locking: queues, rings and counters change only under the system's lock. A chunk handed out by
// streamgetchunk stays valid until the client releases it with streamsignal, or until a request
// that resets the ring is carried out.
#pragma once

#include <atomic>
#include <cstdint>

#include "lib/sys/thread.h"

struct mutexrecord;
struct memblock;

// Request codes.
constexpr int32_t STREAMREQ_OPEN = 1;           // open, reset the ring, stream
constexpr int32_t STREAMREQ_RESTART = 2;        // reset the ring, stream the open file
constexpr int32_t STREAMREQ_RESETALL = 11;      // reset every ring, stream the open file
constexpr int32_t STREAMREQ_OPENRESETALL = 13;  // open, reset every ring, stream (caller waits)
constexpr int32_t STREAMREQ_CONTINUE = 16;      // stream the open file, keeping the ring
constexpr int32_t STREAMREQ_OPENKEEP = 17;      // open without a reset, stream
constexpr int32_t STREAMREQ_OPENIDLE = 18;      // open, reset the ring, stay idle
constexpr int32_t STREAMREQ_OPENKEEPIDLE = 19;  // open without a reset, stay idle
constexpr int32_t STREAMREQ_OPENRESETIDLE = 20; // open, reset every ring, stay idle (caller waits)

// Reader commands set by the library itself (while it works, the command is the request code).
constexpr int32_t STREAMCMD_IDLE = 7;     // take the next request; with none, wait
constexpr int32_t STREAMCMD_STOP = 8;     // end the thread
constexpr int32_t STREAMCMD_ABANDON = 15; // drop the current request, take the next

// Stream states.
constexpr int32_t STREAMSTATE_READY = 0;
constexpr int32_t STREAMSTATE_OPENING = 1;   // a request that resets the ring is on its way
constexpr int32_t STREAMSTATE_RESETTING = 2; // the reader is opening the file and resetting
constexpr int32_t STREAMSTATE_FAILED = 14;   // a bad chunk or file; cleared by a ring reset

// streamgetchunk results besides a chunk's address.
constexpr intptr_t STREAMCHUNK_NONE = 0;
constexpr intptr_t STREAMCHUNK_END = -1;
constexpr intptr_t STREAMCHUNK_FAILED = -2;

// Tag words of the ring marks.
constexpr uint32_t STREAMMARK_WRAP = 0xFFFFFFFFu; // -1
constexpr uint32_t STREAMMARK_DONE = 0xFFFFFFFEu; // -2
constexpr uint32_t STREAMMARK_END = 0xFFFFFFFDu;  // -3

constexpr int32_t STREAMNAMESIZE = 142; // file-name field: 141 characters and the terminator
constexpr int32_t STREAMDEFAULTBLOCKS = 8;
constexpr uint32_t STREAMAUDIOENDTAG = 0x5343456Cu; // "SCEl"

struct cdstream;

struct streamrequest {
    char name[STREAMNAMESIZE];
    uint8_t flag; // cleared when queued
    int32_t argument;
    int32_t code;
    streamrequest *next;
    cdstream *stream; // the stream it was queued on
    uint32_t serial;  // order of queuing, for callers that wait
};

struct cdstream {
    // The ring (inside the stream's CDBUFFER block). Positions are byte offsets, multiples of 4;
    // used counts fpos..wpos, passed counts fpos..rpos (what the client has gone past).
    uint8_t *ring;
    int32_t ringsize;
    int32_t wpos, rpos, fpos;
    int32_t used, passed;
    int32_t records; // chunks and end marks written and not yet handed out

    std::atomic<int32_t> command; // main stream: the reader's command
    int32_t state;                // STREAMSTATE_*

    streamrequest *first, *last; // this stream's queued requests
    streamrequest *freelist;     // main stream: the free request blocks
    int32_t freecount;

    int32_t bytesready, bytesdone; // payload bytes in whole chunks not yet taken / taken
    bool waiting;                  // the reader waits for room in this ring
    bool flag;                     // main stream: setstreamflag / clearstreamflag
    bool unlinked;                 // secondary stream being deleted

    cdstream *next; // the list, headed by the main stream
    cdstream *main;

    // Shared by the whole system (held in the main stream).
    mutexrecord *lock;
    eventhandle wake; // the reader sleeps on it
    eventhandle done; // this stream: set when the reader has carried out a request
    threadrecord thread;
    cdstream *home;    // main stream: where the request being carried out was queued
    cdstream *writing; // main stream: the stream whose ring the reader is filling
    uint32_t serial;   // main stream: last serial given out
    uint32_t retired;  // this stream: highest serial carried out or dropped

    // Secondary streams: the routing test.
    uint32_t tagvalue, tagmask;
    // Main stream: the read size and the report switch.
    int32_t readsize;
    int32_t report;

    memblock *recordblock; // the CDSTREAM or SECCDSTREAM block holding this record
    memblock *bufferblock; // the CDBUFFER block
};

// The number of request blocks of the next stream system (default 8); n < 1 is fatal and changes
// nothing.
void setstreamblocks(int32_t n);

// Reserves the ring and the record and starts the stream system; null when report is 0 and
// it cannot.
cdstream *opencdstream(int32_t buffersize, int32_t readsize, uint32_t typeflags, int32_t report);
// Starts the stream system on a record whose ring opencdstream has set; the reader thread runs
// on return. Null when a system exists (fatal when report is set) or when its lock or reader
// thread cannot be had (reported).
cdstream *initstream(cdstream *stream, int32_t size, int32_t readsize, int32_t report);
// A secondary stream that receives the chunks whose tag AND mask equals value; null (reported)
// without a stream system or memory.
cdstream *opensecstream(uint32_t tagvalue, uint32_t tagmask, int32_t buffersize,
                        uint32_t typeflags);
// Main stream: stops the reader and frees every stream; secondary: unlinks and frees it.
void delstream(cdstream *stream);

// Queues a request; with wake set and the reader busy, the current request is abandoned.
// 1, or 0 (no free block, or no stream system, when report is 0).
int32_t startstream(cdstream *stream, const char *name, int32_t code, int32_t argument,
                    int32_t wake, int32_t report);
// Drops the stream's queued requests and queues this one alone, abandoning the current one;
// codes 11, 13 and 20 return once the reader has carried it out.
int32_t purgestartstream(cdstream *stream, const char *name, int32_t code, int32_t argument,
                         int32_t report);
// Drops the stream's queued requests; the number dropped.
int32_t purgestream(cdstream *stream);

int32_t purgestartstreamcode1(cdstream *stream, const char *name);
int32_t purgestartstreamcode1q(cdstream *stream, const char *name);
int32_t purgestartstreamcode13(cdstream *stream, const char *name);
int32_t purgestartstreamcode13q(cdstream *stream, const char *name);
int32_t purgestartstreamcode18(cdstream *stream, const char *name);
int32_t purgestartstreamcode18q(cdstream *stream, const char *name);
int32_t purgestartstreamcode20(cdstream *stream, const char *name);
int32_t purgestartstreamcode20q(cdstream *stream, const char *name);
int32_t startstreamcode17(cdstream *stream, const char *name);
int32_t startstreamcode17q(cdstream *stream, const char *name);
int32_t startstreamcode19(cdstream *stream, const char *name);
int32_t startstreamcode19q(cdstream *stream, const char *name);
int32_t startstreamcode2(cdstream *stream, int32_t argument);
int32_t startstreamcode16(cdstream *stream, int32_t argument);
int32_t purgestartstreamcode11(cdstream *stream, int32_t argument);

// The next whole chunk's address, STREAMCHUNK_NONE (none yet, or the stream is opening),
// STREAMCHUNK_END once at the end mark of a file, STREAMCHUNK_FAILED when the stream failed and
// its whole chunks have been taken.
intptr_t streamgetchunk(cdstream *stream);
// Releases a chunk that streamgetchunk handed out and wakes the reader.
void streamsignal(cdstream *stream, void *chunk);

int32_t streambytesready(cdstream *stream);
int32_t streambytesdone(cdstream *stream);
// The reader is idle and nothing is queued (1 without a stream system).
int32_t streamidle();
int32_t streamreaderwaiting(cdstream *stream);
void clearstreamwaiting();
// Code -1: 1. Code 0: 1 when the system is idle and the stream has nothing left to hand out.
int32_t streamfinished(cdstream *stream, intptr_t code);
void setstreamflag();
void clearstreamflag();
int32_t streamqueuehas(int32_t n);
int32_t streamfreeblocks();

// Drive speed. setstreamspeed measures the sustained read rate of file (and a seek to
// seekfile) and returns the speed figure, 65,536,000 / (ticks x 0xA0000 / bytes); the pace and
// the seek estimate keep their defaults here, since every drive is fast. A file that cannot be
// opened or is too small to measure is reported and gives 0.
int32_t setstreamspeed(const char *file, const char *seekfile);
void setdefaultstreamspeed();
extern int32_t streampace;   // default 218
extern int32_t streamseek;   // default 300
extern bool streamslowdrive; // never set here

// The file access of the reader, exposed for its tests: the bytes the reader has read from
// files since the system started.
int64_t streambytesread();
