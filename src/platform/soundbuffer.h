// Streaming sound buffers: a sound object with capabilities and a cooperative level, a primary
// buffer (the output itself) and secondary buffers (rings or one-shot samples the output
// mixes), each with a format, Lock and Unlock of regions, play and write cursors, a status with
// a lost flag, Play, Stop and Restore, duplication, and 3D control (a listener's distance
// factor, a buffer's position, volume and frequency).
//
// All of it is rendered onto the one audio device of audio.h by its pump: the play cursor
// moves with what the device has taken, the write cursor is the first byte not yet handed to
// it. In write-primary mode the primary buffer's bytes go out as they stand; otherwise the
// playing secondary buffers are mixed (resampled to the output rate, their volume in
// hundredths of a decibel, a pan and level from their 3D position).
//
// Every call may come from any thread; each runs under audiohold(). Lock of a buffer that is not
// playing gives the buffer's own memory, valid until its last release. Lock of a playing buffer
// gives a copy of the region (one such lock at a time), which Unlock puts in place: the output
// reads the buffer on the pump's thread meanwhile, so the writer never writes what it reads.
//
// For tests: a buffer can be made lost, the output's cursor stalled until the next Play, Locks
// refused, and the object's capabilities made to say "emulated" (also by the setting
// VARNOBY_SOUND_EMULATED=1).
#pragma once

#include <cstdint>

namespace plat {

struct SoundObject;
struct SoundBuffer;
struct SoundListener;
struct Sound3DBuffer;

// Results: 0 success, negative failure.
enum : int32_t {
    SOUND_OK = 0,
    SOUNDERR_FAILED = -1,
    SOUNDERR_ARGUMENT = -2,
    SOUNDERR_LOST = -3,      // the buffer's memory was lost: Restore it
    SOUNDERR_LEVEL = -4,     // the cooperative level does not allow it
    SOUNDERR_NODEVICE = -5,  // no output device
    SOUNDERR_REFUSED = -6,   // a refusal asked for by a test
    SOUNDERR_NOCONTROL = -7, // the buffer was made without that control
};

// Capability flags of the object.
enum : uint32_t {
    SOUNDCAPS_PRIMARYMONO = 0x1,
    SOUNDCAPS_PRIMARYSTEREO = 0x2,
    SOUNDCAPS_PRIMARY8BIT = 0x4,
    SOUNDCAPS_PRIMARY16BIT = 0x8,
    SOUNDCAPS_EMULATED = 0x20, // mixed in software by a stand-in, not the device's own driver
};

// Cooperative levels.
enum : int32_t {
    SOUNDLEVEL_NORMAL = 1,
    SOUNDLEVEL_PRIORITY = 2,
    SOUNDLEVEL_EXCLUSIVE = 3,
    SOUNDLEVEL_WRITEPRIMARY = 4,
};

// Buffer flags.
enum : uint32_t {
    SOUNDBUF_PRIMARY = 0x1,
    SOUNDBUF_CTRL3D = 0x10,
    SOUNDBUF_CTRLFREQUENCY = 0x20,
    SOUNDBUF_CTRLVOLUME = 0x80,
    SOUNDBUF_GETCURRENTPOSITION2 = 0x10000,
};

// Status bits.
enum : uint32_t {
    SOUNDSTATUS_PLAYING = 0x1,
    SOUNDSTATUS_LOST = 0x2,
    SOUNDSTATUS_LOOPING = 0x4,
};

// Integer samples: 8-bit unsigned or 16-bit signed, one or two channels.
struct SoundFormat {
    int32_t channels = 2;
    int32_t rate = 22050;
    int32_t bits = 16;
    int32_t blockalign() const { return channels * bits / 8; }
};

struct SoundBufferDesc {
    uint32_t flags = 0;
    uint32_t bytes = 0;          // secondary buffers only
    const SoundFormat *format{}; // secondary buffers only
};

// Volume limits, hundredths of a decibel.
constexpr int32_t SOUNDVOLUME_MIN = -10000;
constexpr int32_t SOUNDVOLUME_MAX = 0;

// ---- the object -------------------------------------------------------------------------------

int32_t soundcreate(SoundObject **object);
// Releases the object with every buffer it made.
int32_t soundrelease(SoundObject *object);
int32_t soundcaps(SoundObject *object, uint32_t *flags);
int32_t soundcooperate(SoundObject *object, uintptr_t window, int32_t level);
int32_t soundcreatebuffer(SoundObject *object, const SoundBufferDesc &desc, SoundBuffer **buffer);
// A second buffer playing the same memory with its own cursor, volume and frequency.
int32_t soundduplicate(SoundObject *object, SoundBuffer *source, SoundBuffer **buffer);

// ---- buffers ----------------------------------------------------------------------------------

int32_t sbrelease(SoundBuffer *buffer);
int32_t sbsetformat(SoundBuffer *buffer, const SoundFormat &format); // primary only
int32_t sbgetformat(SoundBuffer *buffer, SoundFormat *format);
int32_t sbgetcaps(SoundBuffer *buffer, uint32_t *flags, uint32_t *bytes);
// Locks bytes from offset (wrapping at the end: the second region then holds the rest).
int32_t sblock(SoundBuffer *buffer, uint32_t offset, uint32_t bytes, void **first,
               uint32_t *firstbytes, void **second, uint32_t *secondbytes);
int32_t sbunlock(SoundBuffer *buffer, void *first, uint32_t firstbytes, void *second,
                 uint32_t secondbytes);
int32_t sbplay(SoundBuffer *buffer, bool looping);
int32_t sbstop(SoundBuffer *buffer);
int32_t sbstatus(SoundBuffer *buffer, uint32_t *status);
int32_t sbposition(SoundBuffer *buffer, uint32_t *play, uint32_t *write);
int32_t sbrestore(SoundBuffer *buffer);
int32_t sbsetvolume(SoundBuffer *buffer, int32_t hundredths);
int32_t sbsetfrequency(SoundBuffer *buffer, uint32_t hz);

// ---- 3D ---------------------------------------------------------------------------------------

// The listener of a primary buffer made with SOUNDBUF_CTRL3D.
int32_t sblistener(SoundBuffer *primary, SoundListener **listener);
int32_t listenersetdistance(SoundListener *listener, float metresperunit);
int32_t listenerrelease(SoundListener *listener);
// The 3D control of a secondary buffer made with SOUNDBUF_CTRL3D.
int32_t sb3d(SoundBuffer *buffer, Sound3DBuffer **control);
int32_t sb3dposition(Sound3DBuffer *control, float x, float y, float z);
int32_t sb3drelease(Sound3DBuffer *control);
// The left and right gains (0..1) the mixer gives a buffer now, for tests.
void sbgains(SoundBuffer *buffer, float *left, float *right);

// ---- test controls ----------------------------------------------------------------------------

// Makes every buffer lost until restored.
void soundtestlose();
// Stops the output's cursors (nothing more is rendered) until the next Play.
void soundteststall();
// Refuses the next n Locks.
void soundtestrefuselocks(int32_t n);
// Makes the capabilities say emulated (on or off; the setting VARNOBY_SOUND_EMULATED=1 also).
void soundtestemulated(bool on);
// Sets the primary buffer's size in frames for buffers made from now on (0: the default).
void soundtestprimaryframes(uint32_t frames);
// Plays counted since the process began.
uint64_t soundplaycount();
// Locks of a playing primary that began between its play and write cursors (frames already
// handed to the device), since the process began.
uint64_t soundlatelocks();

} // namespace plat
