/*
 * Keeps sound objects and their buffers in one list, and renders them as the single source handed
 * to the audio pump. Public calls take audiohold(), check the pointer against that list, then
 * change buffer state that bufferrender reads later. Playing goes through startoutput, which opens
 * the device in the primary's format and registers the source. From then on bufferrender either
 * copies the write-primary ring or mixes the playing secondaries, advancing each buffer's pos.
 * Cursor queries work backwards from pos and the frames still in flight.
 */
#include "platform/soundbuffer.h"

#include "platform/audio.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace plat {

// One playable cursor over a block of sample memory. It is reference counted, but releasing its
// owning object deletes it whatever the count.
struct SoundBuffer {
    SoundObject *owner = nullptr;
    bool primary = false;
    uint32_t flags = 0;
    SoundFormat format;
    // Shared so that duplicates play the same bytes; the memory goes when the last buffer using it
    // is deleted.
    std::shared_ptr<std::vector<uint8_t>> data = std::make_shared<std::vector<uint8_t>>();
    bool playing = false, looping = false, lost = false;
    uint64_t pos = 0; // 16.16 frames from the buffer's start (primary: whole frames rendered)
    // Primary: where the frames its writer wrote since it began playing end, counted as pos
    // counts (frames beyond pos are ready for the device).
    uint64_t written = 0;
    // A lock of a playing buffer hands out a copy of its region, put in place by the unlock:
    // the output reads the buffer meanwhile on the pump's thread.
    std::vector<uint8_t> staged;
    // Region of the outstanding staged lock. sbunlock works from these values, not from the sizes
    // its caller passes.
    uint32_t stagedoffset = 0, stagedbytes = 0;
    bool stagedout = false;
    // 0 means play at the format's own rate.
    uint32_t frequency = 0;
    int32_t volume = 0;
    float x = 0, y = 0, z = 0;
    // One for the creator, plus one for each listener or 3D control still holding the buffer.
    int32_t refs = 1;
    // Whole frames in the memory. A format change has to resize data with it, as sbsetformat does,
    // or this count and every cursor derived from it shift.
    uint32_t frames() const { return uint32_t(data->size() / size_t(format.blockalign())); }
};

// Owns its buffers: the primary appears both in buffers and in primary, so removal has to clear
// both. Level 0 means soundcooperate has not been called yet, and no buffer can be made until it
// has.
struct SoundObject {
    int32_t level = 0;
    std::vector<SoundBuffer *> buffers;
    SoundBuffer *primary = nullptr;
    float distance = 1;
};

// A handle that holds a counted reference on the primary. The pointer can outlive the buffer if
// the object is released first, so it is checked with valid() before use.
struct SoundListener {
    SoundBuffer *primary;
};
struct Sound3DBuffer {
    SoundBuffer *buffer;
};

namespace {

// Default size of the primary buffer: 8,192 frames (a little over a third of a second at
// 22,050 Hz).
constexpr uint32_t kPrimaryFrames = 8192;

// Every live object. Membership here, and in an object's buffers, is what makes a caller's pointer
// acceptable.
std::vector<SoundObject *> objects;
// Set by soundteststall and cleared by the next sbplay; while set, rendering yields nothing and no
// frames count as in flight.
bool stalled = false;
int32_t refusedlocks = 0;
// Atomic, like the two counters below, because it is read or written by functions that do not take
// audiohold().
std::atomic<bool> emulated{false};
uint32_t primaryframes = 0;
std::atomic<uint64_t> plays{0};
std::atomic<uint64_t> latelocks{0};
std::vector<float> mixbuffer;
// True while kBufferSource is registered, so that it is registered once and dropped when the last
// object goes.
bool sourceset = false;

bool envemulated() {
    const char *v = std::getenv("VARNOBY_SOUND_EMULATED");
    return v && std::strcmp(v, "1") == 0;
}

// The first object at the write-primary level that has a primary, whether or not it is playing;
// callers check playing and lost themselves. While there is one, no secondary buffer is mixed.
SoundBuffer *playingprimary() {
    for (SoundObject *o : objects)
        if (o->primary && o->level == SOUNDLEVEL_WRITEPRIMARY) return o->primary;
    return nullptr;
}

// The first primary found decides the device format; with none, the SoundFormat defaults apply.
SoundFormat outputformat() {
    for (SoundObject *o : objects)
        if (o->primary) return o->primary->format;
    return {};
}

// The frames the device still holds, in the output's frames.
uint32_t inflight() {
    return stalled ? 0 : audiopumpqueued(); // a stalled device stands where it stopped
}

// Source frames to advance per output frame, in 16.16. A sound at 11,025 Hz on a 22,050 Hz output
// gives 32768, half a frame. The shift is done in 64 bits because 100,000 << 16 does not fit in
// 32.
uint64_t stepof(const SoundBuffer *b) {
    const SoundFormat out = outputformat();
    const uint32_t hz = b->frequency ? b->frequency : uint32_t(b->format.rate);
    return (uint64_t(hz) << 16) / uint64_t(std::max(out.rate, 1));
}

// Volume is in hundredths of a decibel, so the amplitude is 10^(volume/2000): -2000 gives 0.1. The
// minimum volume is made exactly silent instead of merely very quiet.
void gainsof(const SoundBuffer *b, float &l, float &r) {
    const float level =
        b->volume <= SOUNDVOLUME_MIN ? 0.f : std::pow(10.f, float(b->volume) / 2000.f);
    l = r = level;
    if (!(b->flags & SOUNDBUF_CTRL3D)) return;
    // Pan from the side the source stands on; level falls with distance beyond one unit.
    const float d = std::sqrt(b->x * b->x + b->y * b->y + b->z * b->z);
    // At the origin there is no direction, so the pan is central and the division by zero is
    // avoided. For x=3, y=0, z=4: d is 5, pan 0.6 and fall 0.2, which makes left 0.2 * 0.4 = 0.08
    // and right 0.2 * 1 = 0.2. The near side is never raised above the level.
    const float pan = d > 0 ? std::clamp(b->x / d, -1.f, 1.f) : 0.f;
    const float fall = d > 1 ? 1 / d : 1;
    l *= fall * std::min(1.f, 1 - pan);
    r *= fall * std::min(1.f, 1 + pan);
}

// Returns one sample on the 16-bit scale, whatever the stored width. The frame must be below
// frames(); there is no check here.
float sampleat(const SoundBuffer *b, uint32_t frame, int32_t channel) {
    const uint8_t *p = b->data->data() + size_t(frame) * size_t(b->format.blockalign());
    // A mono buffer gives its only channel to both sides.
    const int32_t ch = std::min(channel, b->format.channels - 1);
    // Unsigned 8-bit centres on 128: 128 becomes 0, 0 becomes -32768 and 255 becomes 32512.
    if (b->format.bits == 8) return float((int32_t(p[ch]) - 128) << 8);
    int16_t v;
    std::memcpy(&v, p + 2 * ch, 2);
    return float(v);
}

void bufferplayed(void *, uint32_t frames) {
    (void)frames; // the cursors are reckoned from what is in flight
}

// A playing write-primary ring: what its writer wrote ahead of the frames handed over goes to
// the device at once (a secondary buffer's mix is made as the device needs it).
uint32_t bufferready(void *) {
    if (stalled) return 0;
    const SoundBuffer *p = playingprimary();
    if (!p || !p->playing || p->lost || p->written <= p->pos) return 0;
    // Never more than one ring's worth, since older frames would already be overwritten.
    return uint32_t(std::min<uint64_t>(p->written - p->pos, p->frames()));
}

// Notes a region of a playing write-primary ring just written: the frames from its start, as
// near the handed-over position as the ring allows, to its end.
void notewritten(SoundBuffer *b, uint32_t offset, uint32_t bytes) {
    const uint32_t ba = uint32_t(b->format.blockalign());
    const int64_t n = b->frames();
    if (!b->primary || !b->playing || n == 0 || b->owner->level != SOUNDLEVEL_WRITEPRIMARY) return;
    const int64_t pos = int64_t(b->pos);
    // The offset only says where in the ring the write was; this places it in the current lap, and
    // the next two lines move it a lap if that lies more than half a ring from pos. With n=8192
    // and pos=16000, frame 100 first gives 8292, which is too far behind, so it becomes 16484.
    int64_t start = pos - pos % n + int64_t(offset / ba);
    if (start > pos + n / 2) start -= n;
    if (start + n / 2 < pos) start += n;
    // The ring cannot hold more than n frames beyond pos. The mark only moves forward, so
    // rewriting an earlier region does not shorten what is ready.
    const int64_t end = std::min(start + int64_t(bytes / ba), pos + n);
    if (end > int64_t(b->written)) b->written = uint64_t(end);
}

uint32_t bufferrender(void *, uint8_t *out, uint32_t frames) {
    if (stalled) return 0;
    const SoundFormat f = outputformat();
    const int32_t fb = f.blockalign();
    if (SoundBuffer *p = playingprimary()) {
        // Write-primary: the ring's bytes as they stand.
        if (!p->playing || p->lost || p->frames() == 0) return 0;
        const uint32_t n = p->frames();
        for (uint32_t i = 0; i < frames; ++i) {
            // pos counts on without wrapping, and only the index is reduced. Nothing stops at
            // written: if the writer falls behind, the ring's old contents go round again.
            const uint32_t at = uint32_t(p->pos % n);
            std::memcpy(out + size_t(i) * size_t(fb), p->data->data() + size_t(at) * size_t(fb),
                        size_t(fb));
            ++p->pos;
        }
        return frames;
    }
    bool any = false;
    mixbuffer.assign(size_t(frames) * 2, 0.f);
    for (SoundObject *o : objects)
        for (SoundBuffer *b : o->buffers) {
            // Lost and empty buffers are skipped; an empty one would also make end zero and the
            // modulo below undefined.
            if (b->primary || !b->playing || b->lost || b->frames() == 0) continue;
            any = true;
            float l, r;
            gainsof(b, l, r);
            const uint64_t step = stepof(b);
            const uint64_t end = uint64_t(b->frames()) << 16;
            for (uint32_t i = 0; i < frames && b->playing; ++i) {
                // Checked before each read, so the frame index stays inside the buffer. A one-shot
                // that used its last frame at the end of one call is therefore still marked
                // playing until the next call finds it past the end.
                if (b->pos >= end) {
                    if (!b->looping) {
                        b->playing = false;
                        b->pos = 0;
                        break;
                    }
                    // Keeps the overshoot, including its fraction, so a resampled loop does not
                    // drift at the seam.
                    b->pos %= end;
                }
                // Takes the frame at or before the position, with no interpolation.
                const uint32_t at = uint32_t(b->pos >> 16);
                mixbuffer[2 * i] += sampleat(b, at, 0) * l;
                mixbuffer[2 * i + 1] += sampleat(b, at, 1) * r;
                b->pos += step;
            }
        }
    // Nothing was playing, so no frames are produced. If a sound ended during this call, the rest
    // of the block is still delivered as silence.
    if (!any) return 0;
    for (uint32_t i = 0; i < frames; ++i) {
        // The sum of several buffers can pass the 16-bit range: two samples of 30000 would make
        // 60000, which is held at 32767 instead of wrapping on conversion.
        const float lv = std::clamp(mixbuffer[2 * i], -32768.f, 32767.f);
        const float rv = std::clamp(mixbuffer[2 * i + 1], -32768.f, 32767.f);
        uint8_t *d = out + size_t(i) * size_t(fb);
        if (f.channels == 1) {
            // A mono output takes the average of both sides: 1000 and 3000 give 2000. For 8 bits
            // the top byte is kept and moved back to the unsigned centre of 128.
            const int32_t m = int32_t(std::lround((lv + rv) / 2));
            if (f.bits == 8)
                d[0] = uint8_t((m >> 8) + 128);
            else {
                const int16_t s = int16_t(m);
                std::memcpy(d, &s, 2);
            }
        } else if (f.bits == 8) {
            d[0] = uint8_t((int32_t(std::lround(lv)) >> 8) + 128);
            d[1] = uint8_t((int32_t(std::lround(rv)) >> 8) + 128);
        } else {
            const int16_t s[2] = {int16_t(std::lround(lv)), int16_t(std::lround(rv))};
            std::memcpy(d, s, 4);
        }
    }
    return frames;
}

const AudioSource kBufferSource = {bufferplayed, bufferrender, nullptr, bufferready};

// Starts the output in the primary's format once something plays; false when the device
// cannot open. Not under audiohold().
bool startoutput() {
    {
        // The hold ends with this block, before audiosetsource is called.
        auto hold = audiohold();
        // Asked for on each start, because the primary's format may have changed since the device
        // was opened.
        if (!audioensure({outputformat().rate, outputformat().channels, outputformat().bits}))
            return false;
        if (sourceset) {
            audiopump(); // the device has frames before its clock moves on
            return true;
        }
        sourceset = true;
    }
    audiosetsource(&kBufferSource);
    return true;
}

// Unlinks the buffer before deleting it, so that valid() and the mixer no longer find it. Sample
// memory shared with a duplicate survives. Call under audiohold().
void freebuffer(SoundBuffer *b) {
    SoundObject *o = b->owner;
    if (o) {
        o->buffers.erase(std::remove(o->buffers.begin(), o->buffers.end(), b), o->buffers.end());
        if (o->primary == b) o->primary = nullptr;
    }
    delete b;
}

// Looks the address up without reading through it, so null and already released buffers are simply
// not found.
bool valid(SoundBuffer *b) {
    for (SoundObject *o : objects)
        if (std::find(o->buffers.begin(), o->buffers.end(), b) != o->buffers.end()) return true;
    return false;
}

} // namespace

int32_t soundcreate(SoundObject **object) {
    if (!object) return SOUNDERR_ARGUMENT;
    *object = nullptr;
    if (!audioavailable()) return SOUNDERR_NODEVICE;
    auto hold = audiohold();
    *object = new SoundObject;
    objects.push_back(*object);
    return SOUND_OK;
}

int32_t soundrelease(SoundObject *object) {
    // Decided under the hold but acted on after it, since the source is dropped once the hold has
    // ended.
    bool last = false;
    {
        auto hold = audiohold();
        auto it = std::find(objects.begin(), objects.end(), object);
        if (it == objects.end()) return SOUNDERR_ARGUMENT;
        objects.erase(it);
        // Deletes directly instead of through freebuffer, which would erase from the vector being
        // walked. Reference counts are ignored; listeners and 3D controls left over fail valid()
        // afterwards and can still be released.
        for (SoundBuffer *b : object->buffers) {
            b->owner = nullptr;
            delete b;
        }
        delete object;
        last = objects.empty() && sourceset;
        if (last) {
            // Lets a later object register the source again on its first play.
            sourceset = false;
            audioclear();
            audiopause(true);
        }
    }
    if (last) audiodropsource(&kBufferSource);
    return SOUND_OK;
}

int32_t soundcaps(SoundObject *object, uint32_t *flags) {
    auto hold = audiohold();
    if (!flags || std::find(objects.begin(), objects.end(), object) == objects.end())
        return SOUNDERR_ARGUMENT;
    *flags = SOUNDCAPS_PRIMARYMONO | SOUNDCAPS_PRIMARYSTEREO | SOUNDCAPS_PRIMARY8BIT |
             SOUNDCAPS_PRIMARY16BIT;
    // Either the test switch or the environment setting is enough; the latter is read anew on each
    // call.
    if (emulated.load() || envemulated()) *flags |= SOUNDCAPS_EMULATED;
    return SOUND_OK;
}

int32_t soundcooperate(SoundObject *object, uintptr_t, int32_t level) {
    auto hold = audiohold();
    if (std::find(objects.begin(), objects.end(), object) == objects.end() ||
        level < SOUNDLEVEL_NORMAL || level > SOUNDLEVEL_WRITEPRIMARY)
        return SOUNDERR_ARGUMENT;
    object->level = level;
    return SOUND_OK;
}

int32_t soundcreatebuffer(SoundObject *object, const SoundBufferDesc &desc, SoundBuffer **buffer) {
    auto hold = audiohold();
    if (!buffer || std::find(objects.begin(), objects.end(), object) == objects.end())
        return SOUNDERR_ARGUMENT;
    *buffer = nullptr;
    if (object->level == 0) return SOUNDERR_LEVEL;
    auto *b = new SoundBuffer;
    b->owner = object;
    b->flags = desc.flags;
    if (desc.flags & SOUNDBUF_PRIMARY) {
        // One primary per object.
        if (object->primary) {
            delete b;
            return SOUNDERR_FAILED;
        }
        b->primary = true;
        // The starting format of every primary until sbsetformat changes it; with 8,192 frames of
        // 4 bytes the ring is 32,768 bytes.
        b->format = {2, 22050, 16};
        b->data->assign(size_t(primaryframes ? primaryframes : kPrimaryFrames) *
                            size_t(b->format.blockalign()),
                        0);
        object->primary = b;
    } else {
        const SoundFormat *f = desc.format;
        // The size must be a whole number of frames and at most 64 MiB. 16-bit stereo has 4-byte
        // frames, so 1002 bytes are refused.
        if (!f || (f->channels != 1 && f->channels != 2) || (f->bits != 8 && f->bits != 16) ||
            f->rate < 100 || f->rate > 100000 || desc.bytes == 0 ||
            desc.bytes % uint32_t(f->blockalign()) != 0 || desc.bytes > (64u << 20)) {
            delete b;
            return SOUNDERR_ARGUMENT;
        }
        b->format = *f;
        // Silence is 128 in unsigned 8-bit samples and 0 in 16-bit ones.
        b->data->assign(desc.bytes, f->bits == 8 ? 128 : 0);
    }
    object->buffers.push_back(b);
    *buffer = b;
    return SOUND_OK;
}

int32_t soundduplicate(SoundObject *object, SoundBuffer *source, SoundBuffer **buffer) {
    auto hold = audiohold();
    // The source may belong to another object, as valid() searches them all. Primaries cannot be
    // duplicated.
    if (!buffer || std::find(objects.begin(), objects.end(), object) == objects.end() ||
        !valid(source) || source->primary)
        return SOUNDERR_ARGUMENT;
    auto *b = new SoundBuffer;
    b->owner = object;
    b->flags = source->flags;
    b->format = source->format;
    // Shares the memory instead of copying it, so a write through either buffer is heard in both.
    // The copy starts stopped at frame 0, and the 3D position is not carried over.
    b->data = source->data;
    b->frequency = source->frequency;
    b->volume = source->volume;
    object->buffers.push_back(b);
    *buffer = b;
    return SOUND_OK;
}

int32_t sbrelease(SoundBuffer *b) {
    auto hold = audiohold();
    if (!valid(b)) return SOUNDERR_ARGUMENT;
    // A listener or 3D control still holding a reference keeps the buffer alive and playable after
    // this.
    if (--b->refs <= 0) freebuffer(b);
    return SOUND_OK;
}

int32_t sbsetformat(SoundBuffer *b, const SoundFormat &f) {
    {
        auto hold = audiohold();
        if (!valid(b) || !b->primary) return SOUNDERR_ARGUMENT;
        if (b->owner->level < SOUNDLEVEL_PRIORITY) return SOUNDERR_LEVEL;
        if ((f.channels != 1 && f.channels != 2) || (f.bits != 8 && f.bits != 16) ||
            f.rate < 4000 || f.rate > 48000)
            return SOUNDERR_ARGUMENT;
        // The length in frames is kept and the byte size follows the format: 8,192 frames take
        // 32,768 bytes in 16-bit stereo but 8,192 in 8-bit mono. Callers must ask sbgetcaps for
        // the size again.
        const uint32_t frames = b->frames();
        b->format = f;
        b->data->assign(size_t(frames) * size_t(f.blockalign()), f.bits == 8 ? 128 : 0);
        // The old contents were replaced by silence, so the counts restart with them.
        b->pos = b->written = 0;
        // A stopped primary only records the format; the next sbplay opens the device with it.
        if (!b->playing) return SOUND_OK;
    }
    return startoutput() ? SOUND_OK : SOUNDERR_NODEVICE;
}

int32_t sbgetformat(SoundBuffer *b, SoundFormat *f) {
    auto hold = audiohold();
    if (!valid(b) || !f) return SOUNDERR_ARGUMENT;
    *f = b->format;
    return SOUND_OK;
}

int32_t sbgetcaps(SoundBuffer *b, uint32_t *flags, uint32_t *bytes) {
    auto hold = audiohold();
    if (!valid(b)) return SOUNDERR_ARGUMENT;
    if (flags) *flags = b->flags;
    if (bytes) *bytes = uint32_t(b->data->size());
    return SOUND_OK;
}

int32_t sblock(SoundBuffer *b, uint32_t offset, uint32_t bytes, void **first, uint32_t *firstbytes,
               void **second, uint32_t *secondbytes) {
    auto hold = audiohold();
    if (!valid(b) || !first || !firstbytes) return SOUNDERR_ARGUMENT;
    *first = nullptr;
    *firstbytes = 0;
    if (second) *second = nullptr;
    if (secondbytes) *secondbytes = 0;
    if (b->lost) return SOUNDERR_LOST;
    if (b->primary && b->owner->level != SOUNDLEVEL_WRITEPRIMARY) return SOUNDERR_LEVEL;
    // Counted down only by locks that passed the checks above, and before the range is looked at.
    if (refusedlocks > 0) {
        --refusedlocks;
        return SOUNDERR_REFUSED;
    }
    const uint32_t size = uint32_t(b->data->size());
    if (offset >= size || bytes == 0 || bytes > size) return SOUNDERR_ARGUMENT;
    if (b->playing && b->primary) {
        // A lock that starts between the play and write cursors comes too late: those frames
        // went to the device already.
        const uint64_t n = b->frames(), at = offset / uint32_t(b->format.blockalign());
        // How far the lock starts behind the write cursor, going round the ring. With n=8192,
        // pos=10000 (ring frame 1808) and a lock at frame 1700, it is 108, which is late if 108 or
        // more frames are in flight. A lock exactly at the write cursor gives 0 and is in time.
        const uint64_t behind = (b->pos % n + n - at) % n;
        if (behind > 0 && behind <= inflight()) latelocks.fetch_add(1);
    }
    // The part before the ring's end. In a 32,768-byte buffer, 4,000 bytes from 30,000 split into
    // 2,768 here and 1,232 from the start.
    const uint32_t head = std::min(bytes, size - offset);
    if (head < bytes && (!second || !secondbytes)) return SOUNDERR_ARGUMENT;
    uint8_t *ring = b->data->data();
    uint8_t *at = ring + offset;
    if (b->playing) {
        // Filled with the current contents, so bytes the writer leaves alone are put back
        // unchanged by the unlock.
        b->staged.assign(at, at + head);
        b->staged.insert(b->staged.end(), ring, ring + (bytes - head));
        b->stagedoffset = offset;
        b->stagedbytes = bytes;
        b->stagedout = true;
        // Both regions lie end to end in staged, so the second starts head bytes in, not at the
        // ring's start.
        at = ring = b->staged.data();
        ring += head;
    }
    *first = at;
    *firstbytes = head;
    if (head < bytes) {
        *second = ring;
        *secondbytes = bytes - head;
    }
    return SOUND_OK;
}

int32_t sbunlock(SoundBuffer *b, void *first, uint32_t, void *, uint32_t) {
    auto hold = audiohold();
    if (!valid(b)) return SOUNDERR_ARGUMENT;
    // The first pointer tells a staged lock from a direct one, whose bytes are already in place.
    // The check does not look at playing, so a buffer stopped between lock and unlock still
    // receives its data.
    if (b->stagedout && first == b->staged.data()) {
        b->stagedout = false;
        const uint32_t size = uint32_t(b->data->size());
        const uint32_t head = std::min(b->stagedbytes, size - b->stagedoffset);
        uint8_t *ring = b->data->data();
        std::memcpy(ring + b->stagedoffset, b->staged.data(), head);
        // The remainder wraps to the ring's start; its length is zero when the region did not
        // wrap.
        std::memcpy(ring, b->staged.data() + head, b->stagedbytes - head);
        notewritten(b, b->stagedoffset, b->stagedbytes);
    }
    return SOUND_OK;
}

int32_t sbplay(SoundBuffer *b, bool looping) {
    {
        auto hold = audiohold();
        if (!valid(b)) return SOUNDERR_ARGUMENT;
        if (b->lost) return SOUNDERR_LOST;
        // What was written before the play goes out as it stands, one period ahead at a time:
        // only what the writer writes while it plays is ahead of the device.
        if (!b->playing) b->written = b->pos;
        b->playing = true;
        // A primary loops whatever the caller asks.
        b->looping = looping || b->primary;
        stalled = false;
        plays.fetch_add(1);
    }
    // Called after the hold has been given up, as startoutput requires. If the device does not
    // open, the buffer stays marked as playing.
    return startoutput() ? SOUND_OK : SOUNDERR_NODEVICE;
}

int32_t sbstop(SoundBuffer *b) {
    auto hold = audiohold();
    if (!valid(b)) return SOUNDERR_ARGUMENT;
    // pos is kept for a later play; only a one-shot that runs to its end goes back to frame 0.
    b->playing = false;
    return SOUND_OK;
}

int32_t sbstatus(SoundBuffer *b, uint32_t *status) {
    auto hold = audiohold();
    if (!valid(b) || !status) return SOUNDERR_ARGUMENT;
    uint32_t st = 0;
    if (b->playing) st |= SOUNDSTATUS_PLAYING;
    if (b->playing && b->looping) st |= SOUNDSTATUS_LOOPING;
    if (b->lost) st |= SOUNDSTATUS_LOST;
    *status = st;
    return SOUND_OK;
}

int32_t sbposition(SoundBuffer *b, uint32_t *play, uint32_t *write) {
    auto hold = audiohold();
    if (!valid(b)) return SOUNDERR_ARGUMENT;
    const uint32_t n = b->frames();
    if (n == 0) return SOUNDERR_FAILED;
    // The write cursor is the first frame not yet handed to the device; the play cursor is
    // that less what the device still holds.
    uint64_t written, held;
    if (b->primary) {
        written = b->pos;
        // Limited to written so that the unsigned subtraction below cannot go under zero just
        // after a start.
        held = std::min<uint64_t>(inflight(), written);
    } else {
        written = b->pos >> 16;
        // In-flight frames are counted at the output rate, so they are scaled to the buffer's own:
        // 1,000 of them at a step of 32768 are 500 source frames.
        held = std::min<uint64_t>((uint64_t(inflight()) * stepof(b)) >> 16, written);
    }
    const uint32_t ba = uint32_t(b->format.blockalign());
    if (play) *play = uint32_t((written - held) % n) * ba;
    if (write) *write = uint32_t(written % n) * ba;
    return SOUND_OK;
}

int32_t sbrestore(SoundBuffer *b) {
    auto hold = audiohold();
    if (!valid(b)) return SOUNDERR_ARGUMENT;
    // Only clears the flag. The buffer stays stopped, so sbplay has to follow.
    b->lost = false;
    return SOUND_OK;
}

int32_t sbsetvolume(SoundBuffer *b, int32_t hundredths) {
    auto hold = audiohold();
    if (!valid(b) || hundredths < SOUNDVOLUME_MIN || hundredths > SOUNDVOLUME_MAX)
        return SOUNDERR_ARGUMENT;
    if (!(b->flags & SOUNDBUF_CTRLVOLUME)) return SOUNDERR_NOCONTROL;
    b->volume = hundredths;
    return SOUND_OK;
}

int32_t sbsetfrequency(SoundBuffer *b, uint32_t hz) {
    auto hold = audiohold();
    // 0 is accepted and returns the buffer to its format's rate.
    if (!valid(b) || (hz != 0 && (hz < 100 || hz > 100000))) return SOUNDERR_ARGUMENT;
    if (!(b->flags & SOUNDBUF_CTRLFREQUENCY)) return SOUNDERR_NOCONTROL;
    b->frequency = hz;
    return SOUND_OK;
}

int32_t sblistener(SoundBuffer *primary, SoundListener **listener) {
    auto hold = audiohold();
    if (!listener || !valid(primary) || !primary->primary) return SOUNDERR_ARGUMENT;
    if (!(primary->flags & SOUNDBUF_CTRL3D)) return SOUNDERR_NOCONTROL;
    // Keeps the primary alive until listenerrelease, even if sbrelease comes first.
    ++primary->refs;
    *listener = new SoundListener{primary};
    return SOUND_OK;
}

int32_t listenersetdistance(SoundListener *l, float metres) {
    auto hold = audiohold();
    // Written as a negated comparison so that NaN is refused along with zero and negatives.
    if (!l || !valid(l->primary) || !(metres > 0)) return SOUNDERR_ARGUMENT;
    l->primary->owner->distance = metres;
    return SOUND_OK;
}

int32_t listenerrelease(SoundListener *l) {
    auto hold = audiohold();
    if (!l) return SOUNDERR_ARGUMENT;
    // If the object went first, the buffer is already deleted and only the handle is freed.
    if (valid(l->primary) && --l->primary->refs <= 0) freebuffer(l->primary);
    delete l;
    return SOUND_OK;
}

int32_t sb3d(SoundBuffer *b, Sound3DBuffer **control) {
    auto hold = audiohold();
    if (!control || !valid(b) || b->primary) return SOUNDERR_ARGUMENT;
    if (!(b->flags & SOUNDBUF_CTRL3D)) return SOUNDERR_NOCONTROL;
    ++b->refs;
    *control = new Sound3DBuffer{b};
    return SOUND_OK;
}

int32_t sb3dposition(Sound3DBuffer *c, float x, float y, float z) {
    auto hold = audiohold();
    // An infinite coordinate would make the pan infinity over infinity, and the resulting NaN
    // would spread into the mix.
    if (!c || !valid(c->buffer) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return SOUNDERR_ARGUMENT;
    c->buffer->x = x;
    c->buffer->y = y;
    c->buffer->z = z;
    return SOUND_OK;
}

int32_t sb3drelease(Sound3DBuffer *c) {
    auto hold = audiohold();
    if (!c) return SOUNDERR_ARGUMENT;
    if (valid(c->buffer) && --c->buffer->refs <= 0) freebuffer(c->buffer);
    delete c;
    return SOUND_OK;
}

void sbgains(SoundBuffer *b, float *left, float *right) {
    auto hold = audiohold();
    float l = 0, r = 0;
    // An unknown buffer reports silence on both sides; a stopped one reports the gains it would
    // have if played.
    if (valid(b)) gainsof(b, l, r);
    if (left) *left = l;
    if (right) *right = r;
}

void soundtestlose() {
    auto hold = audiohold();
    for (SoundObject *o : objects)
        for (SoundBuffer *b : o->buffers) {
            // Primaries are included. Playing is cleared too, so restoring alone does not bring
            // the sound back.
            b->lost = true;
            b->playing = false;
        }
}

void soundteststall() {
    auto hold = audiohold();
    // With nothing counted as in flight, the play cursor reads the same as the write cursor while
    // stalled.
    stalled = true;
}

void soundtestrefuselocks(int32_t n) {
    auto hold = audiohold();
    refusedlocks = n;
}

void soundtestemulated(bool on) {
    emulated = on;
}

void soundtestprimaryframes(uint32_t frames) {
    auto hold = audiohold();
    primaryframes = frames;
}

uint64_t soundplaycount() {
    return plays.load();
}

uint64_t soundlatelocks() {
    return latelocks.load();
}

} // namespace plat
