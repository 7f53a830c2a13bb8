// The streaming-buffer output driver: one looping buffer written a little ahead of the play
// cursor with what the mixer makes, and in 3D mode up to 16 single patches in buffers of
// their own, placed by two angles. Start and stop run on the window thread, the service on
// the timer thread inside the server, the 3D calls on the game's thread; all under the sound
// lock.
#include "lib/mix/smixer.h"
#include "lib/mix/sndlog.h"
#include "lib/snd/snd.h"
#include "lib/snd/sndchan.h"
#include "lib/snd/snddriver.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/window.h"
#include "platform/soundbuffer.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char *kModule = "snd\\snddirect";

// One 3D sound's buffer and the 3D control obtained from that same buffer. Both are null while the
// slot is free, and iSNDdirectstopbuf clears them together.
struct Slot {
    plat::SoundBuffer *lpdsb = nullptr;
    plat::Sound3DBuffer *control = nullptr;
};

// Driver state kept between calls. created and primarycreated are separate from started because a
// start that fails halfway leaves its objects here, for the next start to reuse or for
// iSNDdirectstop to release.
struct Direct {
    plat::SoundObject *object = nullptr;
    plat::SoundBuffer *primary = nullptr;
    plat::SoundBuffer *stream = nullptr; // the primary in 2D mode, a secondary in 3D mode
    plat::SoundListener *listener = nullptr;
    bool created = false, primarycreated = false, started = false;
    int32_t framebytes = 1;
    // Converts between bytes and frames: 0, 1 or 2 for frames of 1, 2 or 4 bytes.
    int32_t shift = 0;
    int32_t mode3d = 0;
    // The frame where the next mix begins. It counts frames, while lastplay below holds a byte
    // offset as the buffer reports it.
    uint32_t writecursor = 0;
    uint32_t bufferbytes = 0, bufferframes = 0;
    // A 25th of a second in frames. snddirectadapt measures the distance between the play cursor
    // and the written data against it.
    uint32_t stepframes = 0;
    // How many frames past the play cursor each pass fills up to. snddirectadapt raises it when
    // the cursor gets too close and lowers it slowly when there is room to spare.
    uint32_t mixahead = 0;
    uint32_t shrink = 0, stalls = 0, lastplay = 0;
    void *lastlock = nullptr;
    uint32_t lastlocklength = 0;
} ds;

// Last answer of iSNDdirectcaps. -1 means nothing is cached, so a failed probe, which also answers
// -1, is repeated on the next call.
int32_t capcache = -1;
// Indexed by slot, which is also the channel number: iSNDdirectstopbuf passes the same number to
// iSNDfreechannel.
Slot ds3dchan[16];

// Attenuation in hundredths of a decibel for each volume 0..127.
constexpr int16_t kVolume[128] = {
    -10000, -4286, -3868, -3572, -3342, -3154, -2995, -2858, -2736, -2628, -2529, -2440, -2357,
    -2281,  -2210, -2143, -2081, -2022, -1966, -1913, -1863, -1815, -1769, -1726, -1683, -1643,
    -1604,  -1567, -1531, -1496, -1462, -1429, -1397, -1367, -1337, -1308, -1279, -1252, -1225,
    -1199,  -1174, -1149, -1125, -1101, -1078, -1055, -1033, -1011, -990,  -969,  -949,  -929,
    -909,   -890,  -871,  -852,  -834,  -816,  -799,  -781,  -764,  -748,  -731,  -715,  -699,
    -683,   -668,  -652,  -637,  -622,  -608,  -593,  -579,  -565,  -551,  -538,  -524,  -511,
    -498,   -485,  -472,  -459,  -447,  -435,  -422,  -410,  -398,  -387,  -375,  -363,  -352,
    -341,   -330,  -319,  -308,  -297,  -286,  -276,  -265,  -255,  -245,  -234,  -224,  -214,
    -205,   -195,  -185,  -176,  -166,  -157,  -147,  -138,  -129,  -120,  -111,  -102,  -93,
    -84,    -76,   -67,   -58,   -50,   -42,   -33,   -25,   -17,   -9,    0};

uintptr_t mainwindow() {
    return uintptr_t(getmainhwnd());
}

// Logs and returns -1 so a caller can fail in one statement. The text goes through "%s", so a
// percent sign in it would not be read as a format.
int32_t directfail(const char *text) {
    SNDERROR(kModule, "%s", text);
    return -1;
}

// Locks a region, mixes it, unlocks; a region whose lock fails is skipped.
void fillregion(uint32_t frame, uint32_t frames) {
    if (frames == 0) return;
    void *p = nullptr, *p2 = nullptr;
    uint32_t n = 0, n2 = 0;
    // Only the first part of the lock is mixed. That is enough because callers split a wrapping
    // range at the buffer's end, so no single region needs the second part.
    if (plat::sblock(ds.stream, frame << ds.shift, frames << ds.shift, &p, &n, &p2, &n2) != 0)
        return;
    ds.lastlock = p;
    ds.lastlocklength = n;
    iSNDmixbuf(p, int32_t(n >> ds.shift));
    plat::sbunlock(ds.stream, p, n, p2, n2);
}

bool inslot(int32_t slot) {
    return slot >= 0 && slot < 16;
}

} // namespace

const int16_t *iSNDdirectvolumetable() {
    return kVolume;
}

// Builds a mask of the 3D flag, one format bit and the rate bits the device accepts. 0 means
// unusable and -1 means the probe failed. Uses the driver's own sound object if there is one,
// otherwise a temporary one released before returning.
int32_t iSNDdirectcaps() {
    if (capcache >= 0) return capcache;
    const bool own = ds.object != nullptr;
    plat::SoundObject *object = ds.object;
    if (!own) {
        const int32_t made = plat::soundcreate(&object);
        // No output device: the driver is unusable, not failing (asked again next time).
        if (made == plat::SOUNDERR_NODEVICE) return 0;
        if (made != 0) return -1;
    }
    int32_t answer = -1;
    uint32_t caps = 0;
    if (plat::soundcaps(object, &caps) == 0) {
        // An emulated device counts as unusable. Unlike the case of no device, this 0 is cached.
        if (caps & plat::SOUNDCAPS_EMULATED) {
            answer = 0;
        } else {
            int32_t format = 0;
            const bool stereo = caps & plat::SOUNDCAPS_PRIMARYSTEREO;
            const bool mono = caps & plat::SOUNDCAPS_PRIMARYMONO;
            const bool b16 = caps & plat::SOUNDCAPS_PRIMARY16BIT;
            const bool b8 = caps & plat::SOUNDCAPS_PRIMARY8BIT;
            // Picks one format only, with stereo ranked above sample depth: 8-bit stereo is chosen
            // before 16-bit mono.
            if (stereo && b16)
                format = 0x8;
            else if (stereo && b8)
                format = 0x2;
            else if (mono && b16)
                format = 0x4;
            else if (mono && b8)
                format = 0x1;
            answer = int32_t(SND_3D_DIRECTSOUND) | format;
            plat::SoundBuffer *primary = ds.primary;
            bool madeprimary = false;
            if (plat::soundcooperate(object, mainwindow(), plat::SOUNDLEVEL_EXCLUSIVE) != 0) {
                answer = -1;
            } else if (!primary) {
                plat::SoundBufferDesc desc;
                desc.flags = plat::SOUNDBUF_PRIMARY;
                if (plat::soundcreatebuffer(object, desc, &primary) != 0)
                    answer = -1;
                else
                    madeprimary = true;
            }
            if (answer != -1) {
                static constexpr struct {
                    int32_t hz, bit;
                } rates[] = {{8000, 0x100},  {11025, 0x200},  {16000, 0x400},
                             {22050, 0x800}, {32000, 0x1000}, {44100, 0x2000}};
                int32_t ratebits = 0;
                // Each rate is tried by setting it on the primary buffer as 8-bit mono, and those
                // accepted are collected. With 16-bit stereo and every rate but 32000, the answer
                // is the 3D flag | 0x2F08.
                for (const auto &r : rates)
                    if (plat::sbsetformat(primary, {1, r.hz, 8}) == 0) ratebits |= r.bit;
                answer |= ratebits;
                // With no format bit or no accepted rate, fall back on the format the primary
                // buffer has now, without the 3D flag. 16-bit stereo at 22050 gives 0x808; a
                // format or rate outside the tables leaves -1.
                if (!format || !ratebits) {
                    answer = -1;
                    plat::SoundFormat now;
                    if (plat::sbgetformat(primary, &now) == 0) {
                        int32_t f = 0, r = 0;
                        if (now.channels == 1 && now.bits == 8) f = 0x1;
                        if (now.channels == 2 && now.bits == 8) f = 0x2;
                        if (now.channels == 1 && now.bits == 16) f = 0x4;
                        if (now.channels == 2 && now.bits == 16) f = 0x8;
                        for (const auto &rr : rates)
                            if (rr.hz == now.rate) r = rr.bit;
                        if (f && r) answer = f | r;
                    }
                }
            }
            // Only a primary buffer made for the probe is released; the driver's own stays in use.
            if (madeprimary) plat::sbrelease(primary);
        }
    }
    if (!own) plat::soundrelease(object);
    capcache = answer;
    return answer;
}

// Makes the next iSNDdirectcaps call probe the device again.
void iSNDdirectforgetcaps() {
    capcache = -1;
}

// Brings the output up in a fixed order: cooperation level, primary buffer and its format, stream
// buffer, first mix, playback, then the 3D listener. A failed step returns -1 with started still
// false.
int32_t iSNDdirectstart(uint32_t flags) {
    if (ds.started) iSNDdirectstop();
    ds.mode3d = (flags & SND_3D_DIRECTSOUND) ? 1 : 0;
    static constexpr struct {
        uint32_t bit;
        int32_t hz;
    } rates[] = {{0x800, 22050},  {0x400, 16000}, {0x1000, 32000},
                 {0x2000, 44100}, {0x200, 11025}, {0x100, 8000}};
    int32_t rate = 0;
    // The first match in table order wins, not the highest rate: flags with both 22050 and 44100
    // set give 22050.
    for (const auto &r : rates)
        if (flags & r.bit) {
            rate = r.hz;
            break;
        }
    if (!rate) return directfail("iSNDdirectstart - NO VALID RATE SPECIFIED.\n");
    ds.stepframes = uint32_t(rate / 25);
    // Starts at a 30th of a second, rounded down to 16 frames: at 22050 Hz, 735 becomes 720.
    ds.mixahead = uint32_t(rate / 30) & ~15u;
    ds.shrink = 0;
    ds.writecursor = 0;
    ds.stalls = 0;
    ds.lastplay = 0;
    int32_t channels, bits;
    if (!sndformatchoice(flags, &channels, &bits))
        return directfail("iSNDdirectstart - NO VALID FORMAT SPECIFIED.\n");
    ds.framebytes = bits / 8 * channels;
    // Halving stands in for a base-2 logarithm and is right for the frame sizes 1, 2 and 4 only. A
    // larger frame would need a real logarithm.
    ds.shift = ds.framebytes / 2;
    if (!ds.created) {
        if (plat::soundcreate(&ds.object) != 0)
            return directfail("iSNDdirectstart - COULDN'T CREATE DIRECTSOUND.\n");
        ds.created = true;
    }
    // In 2D mode the mix is written straight into the primary buffer, which DirectSound allows
    // only at the write-primary level.
    if (plat::soundcooperate(ds.object, mainwindow(),
                             ds.mode3d ? plat::SOUNDLEVEL_EXCLUSIVE
                                       : plat::SOUNDLEVEL_WRITEPRIMARY) != 0)
        return directfail("iSNDdirectstart - COULDN'T SET COOPERATION LEVEL.\n");
    if (!ds.primarycreated) {
        plat::SoundBufferDesc desc;
        desc.flags = plat::SOUNDBUF_PRIMARY;
        if (ds.mode3d) desc.flags |= plat::SOUNDBUF_CTRL3D;
        if (plat::soundcreatebuffer(ds.object, desc, &ds.primary) != 0)
            return directfail("iSNDdirectstart - COULDN'T CREATE PRIMARY BUFFER.\n");
        ds.primarycreated = true;
    }
    const plat::SoundFormat format{channels, rate, bits};
    if (plat::sbsetformat(ds.primary, format) != 0)
        return directfail("iSNDdirectstart - COULDN'T SET PRIMARY BUFFER FORMAT.\n");
    uint32_t primarybytes = 0;
    if (plat::sbgetcaps(ds.primary, nullptr, &primarybytes) != 0)
        return directfail("iSNDdirectstart - COULDN'T GET PRIMARY BUFFER CAPS.\n");
    // In 3D mode the size is ours to choose, 16384 frames. In 2D mode the stream is the primary
    // buffer itself, so its reported size must be taken.
    ds.bufferbytes = ds.mode3d ? (16384u << ds.shift) : primarybytes;
    ds.bufferframes = ds.bufferbytes >> ds.shift;
    if (!ds.mode3d) {
        ds.stream = ds.primary;
    } else {
        plat::SoundBufferDesc desc;
        desc.flags = plat::SOUNDBUF_GETCURRENTPOSITION2;
        desc.bytes = ds.bufferbytes;
        desc.format = &format;
        if (plat::soundcreatebuffer(ds.object, desc, &ds.stream) != 0)
            return directfail("iSNDdirectstart - COULDN'T CREATE SECONDARY BUFFER.\n");
    }
    void *p = nullptr, *p2 = nullptr;
    uint32_t n = 0, n2 = 0;
    // Fill the whole buffer before it plays, so the cursor does not run into unset memory.
    // writecursor stays 0, so the first service pass writes over the beginning of this.
    if (plat::sblock(ds.stream, 0, ds.bufferbytes, &p, &n, &p2, &n2) == 0) {
        iSNDmixbuf(p, int32_t(ds.bufferframes));
        plat::sbunlock(ds.stream, p, n, p2, n2);
    }
    if (plat::sbplay(ds.stream, true) != 0)
        return directfail("iSNDdirectstart - COULDN'T PLAY SECONDARY BUFFER.\n");
    if (ds.mode3d) {
        if (plat::sblistener(ds.primary, &ds.listener) != 0)
            return directfail("iSNDdirectstart - NO 3D LISTENER INTERFACE.\n");
        // iSNDdirectpos3d places every sound one unit from the origin, so this factor sets how
        // long that unit is.
        if (plat::listenersetdistance(ds.listener, 0.01f) != 0)
            return directfail("iSNDdirectstart - COULDN'T SET 3D DISTANCE FACTOR.\n");
    }
    // Set last, since iSNDdirectserve and iSNDdirectcreate3dbuf refuse to work until the stream
    // and listener are ready.
    ds.started = true;
    return 0;
}

// Also cleans up after a start that failed halfway: the release below depends on created, not on
// started. Calling it with nothing created does nothing and returns 0.
int32_t iSNDdirectstop() {
    if (ds.started) {
        ds.started = false;
        if (plat::sbstop(ds.primary) != 0)
            SNDERROR(kModule, "iSNDdirectstop - COULDN'T STOP PRIMARY BUFFER.\n");
        // In 2D mode the stream and the primary are the same buffer, already stopped above.
        if (ds.stream != ds.primary) plat::sbstop(ds.stream);
    }
    if (ds.created) {
        // The object takes its buffers (and the 3D slots' copies) with it.
        for (Slot &s : ds3dchan)
            s = {};
        if (ds.listener) plat::listenerrelease(ds.listener);
        ds.listener = nullptr;
        if (plat::soundrelease(ds.object) != 0)
            return directfail("iSNDdirectstop - COULDN'T RELEASE DIRECTSOUND.\n");
        ds.created = ds.primarycreated = false;
        ds.object = nullptr;
        ds.primary = ds.stream = nullptr;
    }
    return 0;
}

// One service pass: reap ended 3D sounds, read the play cursor, mix from the last written frame up
// to mixahead past the cursor, and remember where writing ended.
void iSNDdirectserve() {
    if (!ds.started) return;
    if (ds.mode3d) iSNDdirectreap();
    uint32_t status = 0;
    if (plat::sbstatus(ds.stream, &status) != 0) return;
    // A lost buffer is only restored in this pass; mixing resumes in a later one.
    if (status & plat::SOUNDSTATUS_LOST) {
        plat::sbrestore(ds.stream);
        return;
    }
    uint32_t play = 0, write = 0;
    if (plat::sbposition(ds.stream, &play, &write) != 0) return;
    if (play == ds.lastplay) {
        ++ds.stalls;
    } else {
        ds.stalls = 0;
    }
    ds.lastplay = play;
    // After 51 passes in a row without movement, playback is started again. The count is cleared
    // only when the cursor moves, so until then every pass retries and mixes nothing.
    if (ds.stalls > 50) {
        plat::sbplay(ds.stream, true);
        return;
    }
    const uint32_t playframe = play >> ds.shift;
    const SNDdirectfill fill =
        snddirectregions(playframe, ds.writecursor, ds.mixahead, ds.bufferframes);
    // Works on a copy taken before writecursor advances, so the cursor is judged against what was
    // written in earlier passes. Only mixahead and shrink are copied back, and they take effect
    // from the next pass.
    SNDdirectstate st = iSNDdirectstate();
    snddirectadapt(st, playframe);
    ds.mixahead = st.mixahead;
    ds.shrink = st.shrink;
    const uint32_t first = fill.first, second = fill.second, target = fill.target;
    // The part at the buffer's end must be mixed before the part at its start, because the mixer
    // produces the sound in playing order.
    fillregion(ds.writecursor, first);
    fillregion(0, second);
    ds.writecursor = target;
}

// Splits the range from writecursor to the target into at most two runs that do not wrap. With
// 16384 frames, play at 15900, writing at 16000 and 720 ahead, the target is 16608, wrapped to
// 224: first is 384 and second is 224.
SNDdirectfill snddirectregions(uint32_t playframe, uint32_t writecursor, uint32_t mixahead,
                               uint32_t bufferframes) {
    SNDdirectfill f{};
    f.target = (playframe + mixahead) & ~15u;
    // One subtraction is enough as long as playframe and mixahead are each below the buffer size.
    if (f.target >= bufferframes) f.target -= bufferframes;
    if (f.target >= writecursor) {
        f.first = f.target - writecursor;
    } else {
        f.first = bufferframes - writecursor;
        f.second = f.target;
    }
    return f;
}

void snddirectadapt(SNDdirectstate &s, uint32_t playframe) {
    // Unsigned comparisons, in frames, as the cursors wrap.
    if (playframe >= s.writecursor + s.bufferframes / 2) return;
    // Fewer than half a step of written data is left. At 22050 Hz that is 441 frames, and a
    // mixahead of 720 grows to 1072.
    if (s.writecursor < playframe + s.stepframes / 2) {
        // The play cursor came close to the data written: grow by half at once.
        const uint32_t cap = (s.bufferframes * 127 / 256) & ~15u;
        s.mixahead = std::min((s.mixahead * 6 / 4) & ~15u, cap);
        s.shrink = 0;
    }
    // Counts passes with more than a full step in hand, not necessarily in a row. The 51st takes
    // 16 frames off mixahead, down to 64 at the least, so shrinking is far slower than growing.
    if (s.writecursor - playframe > s.stepframes && ++s.shrink > 50) {
        s.mixahead = std::max(s.mixahead - 16, 64u);
        s.shrink = 0;
    }
}

// Copies a sample into a buffer that serves as the source for iSNDdirectplay3d, which plays
// duplicates of it. The caller keeps the result and gives it up through iSNDdirectremovebuf.
// Returns null on failure.
plat::SoundBuffer *iSNDdirectcreate3dbuf(int32_t channels, int32_t bits, int32_t rate,
                                         int32_t frames, int32_t loopstart, int32_t loopend,
                                         const void *data) {
    if (!ds.mode3d || !ds.started) {
        SNDERROR(kModule, "iSNDdirectcreate3dbuf - 3D SUPPORT MUST FIRST BE INITIALIZED BY "
                          "PASSING SND_3D_DIRECTSOUND FLAG TO SNDinit.\n");
        return nullptr;
    }
    const int32_t framebytes = bits / 8 * channels;
    int32_t from = 0;
    // A loopend of 0 or less means no loop. The end frame is included: a loop from 100 to 299
    // keeps 200 frames, copied from frame 100 on.
    if (loopend > 0) {
        // Only the loop is kept: it plays on from its start.
        if (loopstart < 0 || loopend < loopstart || loopend >= frames) {
            SNDERROR(kModule, "iSNDdirectcreate3dbuf - COULDN'T CREATE BUFFER.\n");
            return nullptr;
        }
        from = loopstart;
        frames = loopend - loopstart + 1;
    }
    if (frames <= 0 || framebytes <= 0 || !data) {
        SNDERROR(kModule, "iSNDdirectcreate3dbuf - COULDN'T CREATE BUFFER.\n");
        return nullptr;
    }
    const plat::SoundFormat format{channels, rate, bits};
    plat::SoundBufferDesc desc;
    desc.flags = plat::SOUNDBUF_CTRL3D | plat::SOUNDBUF_CTRLFREQUENCY | plat::SOUNDBUF_CTRLVOLUME;
    desc.bytes = uint32_t(framebytes * frames);
    desc.format = &format;
    plat::SoundBuffer *buffer = nullptr;
    if (plat::soundcreatebuffer(ds.object, desc, &buffer) != 0) {
        SNDERROR(kModule, "iSNDdirectcreate3dbuf - COULDN'T CREATE BUFFER.\n");
        return nullptr;
    }
    void *p = nullptr, *p2 = nullptr;
    uint32_t n = 0, n2 = 0;
    if (plat::sblock(buffer, 0, desc.bytes, &p, &n, &p2, &n2) == 0) {
        std::memcpy(p, static_cast<const uint8_t *>(data) + size_t(from) * size_t(framebytes), n);
        if (plat::sbunlock(buffer, p, n, p2, n2) != 0) {
            SNDERROR(kModule, "iSNDdirectcreate3dbuf - COULDN'T UNLOCK 3D BUFFER.\n");
            return nullptr;
        }
    }
    return buffer;
}

int32_t iSNDdirectremovebuf(plat::SoundBuffer *buffer) {
    if (plat::sbrelease(buffer) != 0)
        return directfail("iSNDdirectremovebuf - COULDN'T REMOVE BUFFER.\n");
    return 0;
}

// Turns the two angles into a point on a unit sphere around the listener: x from the sine of the
// azimuth, z from its cosine, y from the elevation. Both angles zero give (0, 0, 1).
int32_t iSNDdirectpos3d(int32_t slot, int32_t azimuth, int32_t elevation) {
    if (!ds.mode3d || !inslot(slot) || !ds3dchan[slot].control) return -1;
    int32_t es, ec;
    isincos(elevation >> 6, es, ec);
    const int64_t as = isin(azimuth), ac = icos(azimuth);
    // Two 16.16 values multiplied carry 32 fraction bits, hence the 64-bit product and the two
    // divisions by 65536.
    const float x = float(int64_t(ec) * as) / 65536.f / 65536.f;
    const float y = float(es) / 65536.f;
    const float z = float(int64_t(ec) * ac) / 65536.f / 65536.f;
    if (plat::sb3dposition(ds3dchan[slot].control, x, y, z) != 0)
        return directfail("iSNDdirectpos3d - COULDN'T SET 3D POSITION.\n");
    return 0;
}

int32_t iSNDdirectvol(int32_t slot, int32_t volume) {
    if (!ds.mode3d) return -1;
    if (!inslot(slot)) {
        SNDERROR(kModule, "iSNDdirectvol - CHAN %i OUT OF RANGE.\n", slot);
        return -1;
    }
    // The volume indexes a 128-entry table, so it must be checked before the read. 127 gives 0,
    // full level, and 0 gives -10000, that is -100 dB.
    if (volume < 0 || volume > 127) {
        SNDERROR(kModule, "iSNDdirectvol - VOL %i OUT OF RANGE.\n", volume);
        return -1;
    }
    if (!ds3dchan[slot].lpdsb) return directfail("iSNDdirectvol - ds3dchan[chan].lpdsb IS NULL.\n");
    if (plat::sbsetvolume(ds3dchan[slot].lpdsb, kVolume[volume]) != 0)
        return directfail("iSNDdirectvol - COULDN'T SET VOLUME.\n");
    return 0;
}

int32_t iSNDdirectrate(int32_t slot, int32_t rate) {
    if (!ds.mode3d || !inslot(slot) || !ds3dchan[slot].lpdsb) return -1;
    if (plat::sbsetfrequency(ds3dchan[slot].lpdsb, uint32_t(rate)) != 0)
        return directfail("iSNDdirectrate - COULDN'T SET RATE.\n");
    return 0;
}

// Plays a duplicate of source in the slot, so one sample can sound in several slots at once. A
// failure after the duplicate is made leaves the slot filled; the next reap finds it not playing
// and clears it.
int32_t iSNDdirectplay3d(plat::SoundBuffer *source, int32_t slot, int32_t loop, int32_t rate,
                         int32_t volume, int32_t azimuth, int32_t elevation) {
    if (!ds.mode3d || !inslot(slot)) return -1;
    // The old buffer must go first, or the duplicate would overwrite the only pointer to it.
    if (ds3dchan[slot].lpdsb) iSNDdirectstopbuf(slot);
    if (plat::soundduplicate(ds.object, source, &ds3dchan[slot].lpdsb) != 0)
        return directfail("iSNDdirectplay3d - COULDN'T DUPLICATE SOUND BUFFER.\n");
    if (plat::sb3d(ds3dchan[slot].lpdsb, &ds3dchan[slot].control) != 0)
        return directfail("iSNDdirectplay3d - COULDN'T GET A 3D BUFFER.\n");
    // Rate, volume and position are set before playback, so the sound does not begin with the
    // wrong pitch, level or place.
    if (iSNDdirectrate(slot, rate) != 0 || iSNDdirectvol(slot, volume) != 0 ||
        iSNDdirectpos3d(slot, azimuth, elevation) != 0)
        return -1;
    if (plat::sbplay(ds3dchan[slot].lpdsb, loop != 0) != 0)
        return directfail("iSNDdirectplay3d - COULDN'T PLAY 3D BUFFER.\n");
    return 0;
}

// Ends a slot's sound and reports its channel free. An empty slot also reports and returns 0. If
// the buffer won't stop, the slot is kept as it is and -1 is returned.
int32_t iSNDdirectstopbuf(int32_t slot) {
    if (!ds.mode3d || !inslot(slot)) return -1;
    Slot &s = ds3dchan[slot];
    if (s.lpdsb && plat::sbstop(s.lpdsb) != 0)
        return directfail("iSNDdirectstopbuf - COULDN'T STOP BUFFER PLAYBACK.\n");
    if (s.control) plat::sb3drelease(s.control);
    if (s.lpdsb) plat::sbrelease(s.lpdsb);
    // Cleared before the callback, so code reached from there finds the slot empty and not the
    // released pointers.
    s = {};
    iSNDfreechannel(slot);
    return 0;
}

// Finds by polling the 3D sounds that have played out, and frees their slots and channels. A
// looping buffer keeps its playing status, so it stays until stopped.
void iSNDdirectreap() {
    for (int32_t slot = 0; slot < 16; ++slot) {
        if (!ds3dchan[slot].lpdsb) continue;
        uint32_t status = 0;
        if (plat::sbstatus(ds3dchan[slot].lpdsb, &status) == 0 &&
            !(status & plat::SOUNDSTATUS_PLAYING))
            iSNDdirectstopbuf(slot);
    }
}

// Null for a slot out of range as well as for a free one.
plat::SoundBuffer *iSNDdirectslot(int32_t slot) {
    return inslot(slot) ? ds3dchan[slot].lpdsb : nullptr;
}

// A snapshot by value: changing it does not change the driver. The fields are filled by position,
// so this order must follow the declaration of SNDdirectstate.
SNDdirectstate iSNDdirectstate() {
    return {ds.started,    ds.mode3d != 0, ds.framebytes, ds.writecursor, ds.bufferframes,
            ds.stepframes, ds.mixahead,    ds.shrink,     ds.stalls,      ds.stream};
}
