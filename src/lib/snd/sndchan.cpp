/*
 * Plays bank patches on a fixed set of channels and changes the sounds while they run. For a
 * classic patch, SNDplay leads to playpatch, which picks a split, claims channels through
 * iSNDallocchannels, fills in the channel and starts the mixer voice through iSNDplaytimbre and
 * iSNDstartvoice. The control calls map a handle back to its channel or group, change the channel,
 * recompute volume or pitch and pass the result to the mixer. iSNDstepchannels does the same once
 * a step for vibrato, tremolo, fades and envelopes. sndchannels and sndvoices share one index and
 * rely on the sound lock, which the control calls take themselves.
 */
#include "lib/snd/sndchan.h"

#include "lib/mix/mixlevel.h"
#include "lib/mix/smixer.h"
#include "lib/mix/sndlog.h"
#include "lib/snd/snd.h"
#include "lib/snd/sndtag.h"
#include "lib/sys/bytes.h"
#include "lib/sys/fixmath.h"

#include <algorithm>
#include <cstring>

// State 0 is free, 1 playing, and 2 a group leader whose own sound has ended but which is kept for
// the members still playing. A busy channel with handle -1 is an extra channel of another one's
// voice.
SNDchannel sndchannels[SNDCHANNELS];
SNDvoice sndvoices[SNDCHANNELS];

namespace {

constexpr const char *kModule = "snd\\sndchan";
// Countdown of a stage with a negative duration. iSNDstepchannels does not count it down, so the
// stage lasts until the sound is released or stopped.
constexpr int32_t kHold = 0x7FFFFFFF;

int32_t counter; // allocation counter: advances by 32

int32_t clamp127(int32_t v) {
    return std::clamp(v, 0, 127);
}

int32_t stageduration(const SNDchannel &c, int32_t stage) {
    return int32_t(getle32(c.envelope + 8 * size_t(stage)));
}

int32_t stagelevel(const SNDchannel &c, int32_t stage) {
    return int32_t(getle32(c.envelope + 8 * size_t(stage) + 4));
}

// Moves a channel to an envelope stage: false when the stage has no time (a malformed
// envelope, refused when banks are added, so only hand-made patches meet it).
bool enterstage(SNDchannel &c, int32_t stage, const char *caller) {
    const int32_t d = stageduration(c, stage);
    if (d == 0) {
        SNDERROR(kModule, "%s - ENVELOPE IS MALFORMED, ENCOUNTERED A DURATION OF 0.\n", caller);
        return false;
    }
    c.stage = int8_t(stage);
    c.countdown = d < 0 ? kHold : d;
    // Slope in 1/65536 of a level for each step: from level 0 to 100 in 50 steps it is 131072, or
    // 2 levels a step. In a held stage the divisor is so large that the slope is 0, and the level
    // stays where it was instead of moving to the stage's own.
    c.enveloperate = (clamp127(stagelevel(c, stage)) * 65536 - c.envelopelevel) / c.countdown;
    return true;
}

// Runs fn on the channel of the handle, or on every playing member of its group.
template <typename F> int32_t eachmember(int32_t handle, F fn) {
    // The handle of any member reaches the whole group. A leader in state 2 can still be named by
    // its handle but is skipped itself, as it has no sound left. What fn's calls answer is
    // dropped; an error comes from a bad handle alone.
    const int32_t ch = sndhandlechannel(handle);
    if (ch < 0) return ch;
    const uint8_t group = sndchannels[ch].group;
    if (group == 0) {
        fn(ch);
        return 0;
    }
    for (int32_t i = 0; i < SNDCHANNELS; ++i) {
        const SNDchannel &c = sndchannels[i];
        if (c.group == group && c.state == 1 && c.handle >= 0) fn(i);
    }
    return 0;
}

// Levels of a mixer voice from its pan or position and the output volume.
void levels(int32_t ch, int32_t *left, int32_t *right) {
    const SNDchannel &c = sndchannels[ch];
    const SNDvoice &v = sndvoices[ch];
    const int32_t volume = c.outputvolume;
    // Method 1 turns a pan into a position round 0: pan 64 gives 0 and 96 gives 8192. For the
    // rest, panmode chooses between the channel's pan and the position last set by
    // iSNDplatform3dpos. Signs are dropped at the end, so the mixer gets magnitudes.
    if (v.method == 1) {
        iSNDsurroundpan(v.panmode ? (c.pan - 64) * 256 : v.position1, volume, left, right);
    } else if (v.panmode) {
        iSNDpansplit(c.pan, volume, left, right);
    } else if (v.position2 == 0) {
        iSNDsurroundpan(v.position1, volume, left, right);
    } else {
        iSNDsurround3d(v.position1, v.position2, volume, left, right);
    }
    *left = std::abs(*left);
    *right = std::abs(*right);
}

int32_t unsupported(const char *caller) {
    SNDERROR(kModule, "%s - UNSUPPORTED 3D PLAYBACK METHOD.\n", caller);
    return SNDERR_FORMAT;
}

// Starts a classic patch and returns its handle. A -1 asks for the default: velocity 127, key 60,
// volume 127, pan 64, or the split's own bend. Bad values and a missing split are refused before
// channels are claimed, because claiming may stop other sounds.
int32_t playpatch(const SNDpatchref &ref, const SNDplayparams &rec) {
    const uint8_t *p = ref.patch;
    const int32_t velocity = rec.velocity == -1 ? 127 : rec.velocity;
    const int32_t key = rec.key == -1 ? 60 : rec.key;
    if (velocity < 0 || key < 0) return SNDERR_ARGUMENT;
    const SNDsplitref *found = nullptr;
    // The first split whose velocity and key ranges both hold the request wins, so the order of
    // overlapping splits matters. Both ends of a range belong to it.
    for (const SNDsplitref &s : ref.splits) {
        const uint8_t *q = s.split;
        if (velocity >= q[0] && velocity <= q[1] && key >= q[2] && key <= q[3]) {
            found = &s;
            break;
        }
    }
    if (!found) return SNDERR_ACTIVE;
    const uint8_t *q = found->split;
    const int32_t volume = rec.volume == -1 ? 127 : rec.volume;
    const int32_t recpan = rec.pan == -1 ? 64 : rec.pan;
    if (volume < 0 || recpan < 0) return SNDERR_ARGUMENT;

    // Pans add up as offsets from 64: patch 64 and split 80 give a base of 80, and a request of 32
    // then gives 80 + 32 - 64 = 48. The base is kept without the request so that SNDpan can repeat
    // the sum.
    int32_t basepan = p[10] + q[16] - 64;
    if (int8_t(q[17]) != 0) basepan += iSNDrandom(int8_t(q[17]));
    basepan = clamp127(basepan);
    int32_t pan = clamp127(basepan + recpan - 64);
    if (found->pancurve) pan = clamp127(int8_t(found->pancurve[pan]));
    const int32_t bend = rec.bend == -1 ? q[12] : rec.bend;
    // Pitch in hundredths of a semitone. q[9] is the key at which the sample is not shifted: with
    // 60 there, key 72 adds 1200, one octave.
    int32_t basepitch = int16_t(getle16(p + 8)) + int16_t(getle16(q + 20)) - (q[9] - key) * 100;
    if (int16_t(getle16(q + 22)) != 0) basepitch += iSNDrandom(int16_t(getle16(q + 22)));

    sndlock();
    int32_t handle = -1;
    // The mask at q + 4 limits which channels may be used, and q[8] is the priority for stealing.
    // A split that asks for 0 channels still gets one.
    const int32_t ch =
        iSNDallocchannels(getle32(q + 4), std::max<int32_t>(1, q[15]), q[8], &handle);
    if (ch < 0) {
        sndunlock();
        return ch;
    }
    SNDchannel &c = sndchannels[ch];
    c.volumecurve = found->volumecurve;
    c.pancurve = found->pancurve;
    c.bendcurve = found->bendcurve;
    c.tremolo = c.vibrato = nullptr;
    c.tremololength = c.vibratolength = 0;
    c.playtype = p[6];
    c.fadestep = 0;
    c.volume = volume * 65536;
    // Patch level, split level and velocity are each shares of 127: 127 and 100 give 100, and
    // velocity 64 brings that down to 50. The random part is added before the velocity, so it
    // shrinks with soft notes.
    int32_t level = int8_t(p[11]) * int8_t(q[18]) / 127;
    if (int8_t(q[19]) != 0) level += iSNDrandom(int8_t(q[19]));
    c.level = int8_t(clamp127(level) * velocity / 127);
    c.basepan = uint8_t(basepan);
    c.pan = uint8_t(pan);
    c.basepitch = int16_t(std::clamp(basepitch, -32768, 32767));
    c.bendrange = uint16_t(q[13] * 100);
    c.bendvalue = uint8_t(clamp127(bend));
    // Needs the base pitch, bend and vibrato fields set above; in the same way iSNDcalcvol below
    // needs volume, level, envelope and tremolo.
    iSNDcalcpitch(c);
    c.envelope = found->envelope;
    c.envelopestages = q[10];
    c.enveloperate = 0;
    const int32_t first = stageduration(c, 0);
    c.countdown = first < 0 ? kHold : first;
    // The sound starts right at the first stage's level with a rate of 0, so stage 0 is flat and
    // ramps begin with stage 1.
    c.envelopelevel = clamp127(stagelevel(c, 0)) * 65536;
    c.stage = 0;
    c.stages = int8_t(q[10]);
    c.releasestage = int8_t(q[11]);
    c.bank = rec.bank;
    c.chunkrate = 15;
    c.group = 0;
    c.leader = 0;
    iSNDcalcvol(c);
    const int32_t r = iSNDplaytimbre(found->timbre, c.playtype, ch, c.pan, c.outputvolume, c.pitch,
                                     q[14] * snd.effectlevel / 127);
    if (r < 0) {
        // Gives back the whole claim, extra channels included, so a voice that did not start
        // leaves no channel taken.
        iSNDfreechannel(ch);
        sndunlock();
        return r;
    }
    sndunlock();
    return handle;
}

} // namespace

int32_t iSNDrandom(int32_t range) {
    // The draw runs from -16384 to 16383, so a range of 10 gives -10 to 9. A negative range is
    // clamped to 0 and gives 0.
    range = std::clamp(range, 0, 65536);
    const int32_t r = int32_t((randomnum() & 0x7FFFFFFF) % 32768) - 16384;
    return int32_t(int64_t(r) * range / 16384);
}

// The low 5 bits are the channel and the rest is the allocation counter. Handle 35 is channel 3 at
// counter 32; once channel 3 is given out again as 67, 35 no longer matches, so an old handle does
// not touch the newer sound.
int32_t sndhandlechannel(int32_t handle) {
    if (handle < 0) return SNDERR_ARGUMENT;
    const int32_t i = handle & 31;
    if (i >= SNDCHANNELS) return SNDERR_ARGUMENT;
    const SNDchannel &c = sndchannels[i];
    return c.state != 0 && c.handle == handle ? i : SNDERR_ARGUMENT;
}

// Collects free channels of the mask first, lowest number first, and then candidates to steal.
// Nothing is stopped until there are enough of them, and *handle is written on success alone.
int32_t iSNDallocchannels(uint32_t mask, int32_t count, int32_t priority, int32_t *handle) {
    count = std::clamp(count, 1, 5);
    int32_t picks[5];
    int32_t picked = 0;
    counter += 32;
    if (counter < 0) counter = 0;
    auto ispicked = [&](int32_t i) {
        return std::find(picks, picks + picked, i) != picks + picked;
    };
    for (int32_t i = 0; i < SNDCHANNELS && picked < count; ++i)
        if ((mask >> i & 1) && sndchannels[i].state == 0) picks[picked++] = i;
    for (int32_t pass = picked; pass < count; ++pass) {
        int32_t best = -1;
        for (int32_t i = 0; i < SNDCHANNELS; ++i) {
            if (!(mask >> i & 1) || ispicked(i)) continue;
            const SNDchannel &c = sndchannels[i];
            // Prefers the lowest priority and, among equals, the earliest start; the victim must
            // not outrank the request. With channels at priority 40 from steps 900 and 500 and one
            // at 70, a request at 50 takes the one from step 500, and a request at 30 gets none.
            if (best < 0 || c.priority < sndchannels[best].priority ||
                (c.priority == sndchannels[best].priority &&
                 c.startstep < sndchannels[best].startstep))
                best = i;
        }
        if (best >= 0 && sndchannels[best].priority <= priority) picks[picked++] = best;
    }
    if (picked < count) return SNDERR_FULL;
    // Stop the sounds being stolen before anything is committed: a channel that will not come
    // free leaves every other channel as it was.
    for (int32_t k = 0; k < picked; ++k) {
        SNDchannel &c = sndchannels[picks[k]];
        // An earlier stop in this loop may already have freed this channel as part of the same
        // group or voice.
        if (c.state == 0) continue;
        if (c.handle >= 0) SNDstop(c.handle);
        if (c.state != 0 && c.handle < 0) iSNDfreechannel(picks[k]); // an extra channel
        if (c.state != 0) return SNDERR_FULL;
    }
    const int32_t h = counter | picks[0];
    *handle = h;
    for (int32_t k = 0; k < picked; ++k) {
        SNDchannel &c = sndchannels[picks[k]];
        c.state = 1;
        c.startstep = sndserverclock().steps;
        c.priority = uint8_t(priority);
        c.handle = k == 0 ? h : -1;
        c.group = 0;
        c.leader = 0;
        std::memset(c.linked, 0xFF, sizeof c.linked);
    }
    // Ties the extra channels to the first, which alone has a handle, so that iSNDfreechannel
    // releases them with it. Unused links stay 0xFF.
    for (int32_t k = 1; k < picked; ++k)
        sndchannels[picks[0]].linked[k - 1] = uint8_t(picks[k]);
    return picks[0];
}

void iSNDfreechannel(int32_t ch) {
    if (ch < 0 || ch >= SNDCHANNELS) return;
    // A linked channel that has since become the first channel of another sound has a handle of
    // its own and is left alone below.
    SNDchannel &c = sndchannels[ch];
    // The extra channels of a voice go with it.
    for (uint8_t l : c.linked)
        if (l < SNDCHANNELS && sndchannels[l].handle < 0) sndchannels[l].state = 0;
    std::memset(c.linked, 0xFF, sizeof c.linked);
    if (c.group == 0) {
        c.state = 0;
        return;
    }
    // The count includes the channel being freed, so 1 means that it is the last of its group.
    int32_t members = 0, leader = -1;
    for (int32_t i = 0; i < SNDCHANNELS; ++i) {
        const SNDchannel &o = sndchannels[i];
        if (o.group != c.group) continue;
        if (o.handle >= 0 && o.state != 0) ++members;
        if (o.leader && o.state != 0) leader = i;
    }
    // With leader 3 and members 5 and 6: when 3 ends first it goes to state 2, because its handle
    // still stands for the group. When 5 ends, it is simply freed. When 6 ends, the count is 2,
    // itself and the waiting leader, and both are freed.
    if (members == 1)
        c.state = 0;
    else if (leader >= 0 && sndchannels[leader].state == 2 && leader != ch && members == 2)
        c.state = 0, sndchannels[leader].state = 0;
    else if (leader == ch && c.state == 1)
        c.state = 2;
    else
        c.state = 0;
}

// Just forgets: no mixer voice is stopped here, and the bank images stay with their caller while
// the side tables built from them are dropped.
void iSNDresettables() {
    for (SNDchannel &c : sndchannels)
        c = SNDchannel{};
    for (SNDvoice &v : sndvoices)
        v = SNDvoice{};
    for (SNDbankentry &b : sndbanks)
        b = SNDbankentry{};
}

void iSNDcalcvol(SNDchannel &c) {
    // The divisor is 127 cubed, which brings the product of four values up to 127 back to 0..127.
    // Volume 127, level 100, envelope 64 and master 127 give 50.
    int64_t v =
        int64_t(c.volume >> 16) * c.level * (c.envelopelevel >> 16) * snd.mastervolume / 2048383;
    if (c.tremolo && c.tremololength) v = v * int8_t(c.tremolo[c.tremolopos]) / 127;
    // The clamp has to come before the curve, because v is the index into its 128 bytes.
    v = std::clamp<int64_t>(v, 0, 127);
    if (c.volumecurve) v = clamp127(c.volumecurve[v]);
    c.outputvolume = int8_t(v);
}

void iSNDcalcpitch(SNDchannel &c) {
    int32_t p = c.basepitch;
    if (c.bendrange != 0) {
        const int32_t b = c.bendcurve ? int8_t(c.bendcurve[c.bendvalue & 127]) : c.bendvalue;
        // Bend 64 is the centre. With a range of 200, bend 96 adds 100, bend 0 takes off 200 and
        // bend 127 adds 196, so the top falls just short of the full range.
        p += ((b - 64) * int32_t(c.bendrange)) >> 6;
    }
    // Vibrato points are centred on 64 too: a point of 96 at depth 50 adds 25.
    if (c.vibrato && c.vibratolength)
        p += (int8_t(c.vibrato[c.vibratopos]) - 64) * c.vibratodepth / 64;
    c.pitch = int16_t(std::clamp(p, -32768, 32767));
}

// Keeps the sample's rate and length in the voice, because iSNDpitchbend and iSNDtimeremaining
// need them later, and then starts the mixer. A streamed sample (playtype 2) gets 0 frames and
// loop points of -1 whatever its record says.
int32_t iSNDstartvoice(const SNDsample &s, int32_t playtype, int32_t ch, int32_t left,
                       int32_t right, int32_t pitch, int32_t effect) {
    const uint32_t format = sndformatbit(s.bits, s.channels);
    SNDvoice &v = sndvoices[ch];
    v.rate = uint16_t(s.rate);
    v.bits = uint8_t(s.bits);
    v.channels = uint8_t(s.channels);
    v.compression = uint8_t(s.compression);
    v.frames = playtype == 2 ? 0 : s.length;
    const int32_t quality = std::clamp(s.quality + snd.qualitybias, 0, 100);
    const int32_t loopstart = playtype == 2 ? -1 : std::max(-1, s.loopstart);
    const int32_t loopend = playtype == 2 ? -1 : std::max(-1, s.loopend);
    return iSNDmixstart(ch, format, s.compression, playtype, s.data, v.frames, loopstart, loopend,
                        left, right, iSNDmixstep(s.rate, snd.rate, pitch), quality, effect,
                        s.databytes);
}

int32_t iSNDplaytimbre(const SNDtimbreref &t, int32_t playtype, int32_t ch, int32_t pan,
                       int32_t volume, int32_t pitch, int32_t effect) {
    SNDvoice &v = sndvoices[ch];
    // Set afresh so that the channel's former sound does not pass on its method or position;
    // panmode 1 makes levels follow the pan.
    v.method = 0;
    v.panmode = 1;
    v.position1 = 0;
    v.position2 = 0;
    const uint8_t *r = t.record;
    if (!r || std::memcmp(r, "TMpl", 4) != 0) {
        SNDERROR(kModule, "iSNDplaytimbre - INVALID TIMBRE ID.\n");
        return SNDERR_FORMAT;
    }
    if (r[4] != 0) {
        SNDERROR(kModule, "iSNDplaytimbre - INVALID TIMBRE VERSION.\n");
        return SNDERR_VERSION;
    }
    if (!sndformatbit(r[5], r[6])) {
        SNDERROR(kModule, "iSNDplaytimbre - INVALID SAMPLE FORMAT.\n");
        return SNDERR_FORMAT;
    }
    SNDsample s;
    s.data = t.data;
    s.bits = r[5];
    s.channels = r[6];
    s.compression = r[7];
    s.rate = getle16(r + 10);
    s.length = int32_t(getle32(r + 12));
    s.loopstart = int32_t(getle32(r + 16));
    s.loopend = int32_t(getle32(r + 20));
    s.quality = 0;
    s.databytes = t.databytes;
    int32_t left, right;
    iSNDpansplit(pan, volume, &left, &right);
    return iSNDstartvoice(s, playtype, ch, left, right, pitch, effect);
}

int32_t SNDplaysetdef(SNDplayparams *rec) {
    if (!rec) {
        SNDERROR(kModule, "SNDplaysetdef - POINTER PASSED WAS NULL.\n");
        return SNDERR_ARGUMENT;
    }
    *rec = {-1, -1, 60, 127, 64, 127, 64, 127, 0, 0, 0};
    return 0;
}

// Hands the patch to the player for its kind, which returns a handle or a negative error. An empty
// slot is refused like a bad index.
int32_t SNDplay(const SNDplayparams *rec) {
    if (!snd.initialised) return SNDERR_NOTINIT;
    if (!rec) {
        SNDERROR(kModule, "SNDplaysetdef - POINTER PASSED WAS NULL.\n");
        return SNDERR_ARGUMENT;
    }
    if (SNDbankcheck(rec->bank) != 0) return SNDERR_ARGUMENT;
    if (rec->patch < 0 || rec->patch >= sndbanks[rec->bank].count) return SNDERR_ARGUMENT;
    const SNDpatchref *ref = sndbankpatch(rec->bank, rec->patch);
    if (!ref) return SNDERR_ARGUMENT;
    return ref->tagged ? iSNDplaytaggedpatch(*ref, *rec, rec->bank) : playpatch(*ref, *rec);
}

int32_t SNDstop(int32_t handle) {
    if (!snd.initialised) return SNDERR_NOTINIT;
    sndlock();
    const int32_t r = eachmember(handle, [](int32_t ch) { iSNDstop(ch); });
    sndunlock();
    return r;
}

int32_t SNDstopall() {
    if (!snd.initialised) return SNDERR_NOTINIT;
    sndlock();
    // State is read anew for each channel, because stopping one member of a group stops the others
    // that are playing.
    for (int32_t i = 0; i < SNDCHANNELS; ++i)
        if (sndchannels[i].handle >= 0 && sndchannels[i].state != 0) SNDstop(sndchannels[i].handle);
    sndunlock();
    return 0;
}

int32_t SNDvolume(int32_t handle, int32_t volume) {
    if (!snd.initialised) return SNDERR_NOTINIT;
    if (volume < 0 || volume > 127) return SNDERR_ARGUMENT;
    sndlock();
    const int32_t r = eachmember(handle, [&](int32_t ch) {
        SNDchannel &c = sndchannels[ch];
        c.volume = volume * 65536;
        // Ends a running fade, which would otherwise move the new volume at the next step.
        c.fadestep = 0;
        iSNDcalcvol(c);
        iSNDvol(ch);
    });
    sndunlock();
    return r;
}

int32_t SNDpan(int32_t handle, int32_t pan) {
    if (!snd.initialised) return SNDERR_NOTINIT;
    if (pan < 0 || pan > 127) return SNDERR_ARGUMENT;
    sndlock();
    const int32_t r = eachmember(handle, [&](int32_t ch) {
        SNDchannel &c = sndchannels[ch];
        // The same sum as in playpatch: with a base of 80, pan 64 gives 80, so 64 stands for the
        // patch's own place and not for the middle.
        int32_t p = clamp127(pan + c.basepan - 64);
        if (c.pancurve) p = clamp127(int8_t(c.pancurve[p]));
        c.pan = uint8_t(p);
        iSNDpan(ch);
    });
    sndunlock();
    return r;
}

int32_t SNDpitchbend(int32_t handle, int32_t bend) {
    if (!snd.initialised) return SNDERR_NOTINIT;
    if (bend < 0 || bend > 127) return SNDERR_ARGUMENT;
    sndlock();
    const int32_t r = eachmember(handle, [&](int32_t ch) {
        SNDchannel &c = sndchannels[ch];
        c.bendvalue = uint8_t(bend);
        // Starts again from the base pitch, so a new bend replaces the last one instead of adding
        // to it.
        iSNDcalcpitch(c);
        iSNDpitchbend(ch, c.pitch);
    });
    sndunlock();
    return r;
}

int32_t SNDfade(int32_t handle, int32_t steps, int32_t target) {
    if (!snd.initialised) return SNDERR_NOTINIT;
    // Target -1 is a fade that ends the sound: iSNDstepchannels stops it once the volume falls
    // below 0. A target of 0 leaves it playing silently.
    if (target < -1 || target > 127) return SNDERR_ARGUMENT;
    if (steps <= 0) steps = 1;
    sndlock();
    const int32_t r = eachmember(handle, [&](int32_t ch) {
        SNDchannel &c = sndchannels[ch];
        c.fadetarget = target * 65536;
        // From volume 100 to 0 in 50 steps is -131072 a step, or 2 volume units.
        c.fadestep = (target * 65536 - c.volume) / steps;
        // A difference smaller than the number of steps divides to 0, which would mean no fade at
        // all; the smallest step keeps it moving towards the target.
        if (c.fadestep == 0 && c.fadetarget != c.volume)
            c.fadestep = c.fadetarget > c.volume ? 1 : -1;
    });
    sndunlock();
    return r;
}

int32_t SNDrelease(int32_t handle) {
    if (!snd.initialised) return SNDERR_NOTINIT;
    sndlock();
    const int32_t r = eachmember(handle, [](int32_t ch) {
        SNDchannel &c = sndchannels[ch];
        // Without a release stage the sound stops at once. Otherwise it jumps ahead to that stage
        // and ramps from its present level; a sound already there or past it is left alone, so a
        // second release does not restart the stage.
        if (c.releasestage < 0) {
            iSNDstop(ch);
        } else if (c.releasestage > c.stage) {
            if (!enterstage(c, c.releasestage, "SNDrelease")) iSNDstop(ch);
        }
    });
    sndunlock();
    return r;
}

int32_t SNDfinished(int32_t handle) {
    if (!snd.initialised) return SNDERR_NOTINIT;
    sndlock();
    // A handle that was never given out also counts as finished. A group's leader in state 2 does
    // not, so its handle stays unfinished until the last member ends.
    const int32_t r = sndhandlechannel(handle) < 0 ? 1 : 0;
    sndunlock();
    return r;
}

void iSNDstopbank(int32_t bank) {
    // Stopping goes by handle, so a group with one member from this bank is stopped as a whole,
    // members from other banks included.
    for (int32_t i = 0; i < SNDCHANNELS; ++i) {
        const SNDchannel &c = sndchannels[i];
        if (c.state != 0 && c.handle >= 0 && c.bank == bank) SNDstop(c.handle);
    }
}

// Advances every playing channel by one step. Extra channels have no handle and are passed over,
// as are leaders in state 2.
void iSNDstepchannels() {
    for (int32_t i = 0; i < SNDCHANNELS; ++i) {
        SNDchannel &c = sndchannels[i];
        if (c.state != 1 || c.handle < 0) continue;
        bool changed = false;
        if (c.vibrato && c.vibratolength) {
            if (++c.vibratopos >= c.vibratolength) c.vibratopos = 0;
            iSNDcalcpitch(c);
            iSNDpitchbend(i, c.pitch);
        }
        if (c.tremolo && c.tremololength) {
            if (++c.tremolopos >= c.tremololength) c.tremolopos = 0;
            changed = true;
        }
        if (c.fadestep != 0) {
            c.volume += c.fadestep;
            changed = true;
            if ((c.fadestep > 0 && c.volume >= c.fadetarget) ||
                (c.fadestep < 0 && c.volume <= c.fadetarget)) {
                // Lands exactly on the target even when the last step would pass it.
                c.volume = c.fadetarget;
                c.fadestep = 0;
            }
            if (c.volume < 0) {
                SNDstop(c.handle);
                continue;
            }
        }
        // Comes before the stage change so that a stage gets its full ramp. A 50-step stage leaves
        // the step that enters it with countdown 49, moves the level 49 times while that runs to
        // 0, and moves it once more in the step that enters the next.
        if (c.enveloperate != 0) {
            c.envelopelevel = std::clamp(c.envelopelevel + c.enveloperate, 0, 127 * 65536);
            changed = true;
        }
        if (c.countdown == 0) {
            const int32_t next = c.stage + 1;
            // Past the last stage the sound is over. As with other stops by handle, this takes the
            // rest of a group with it.
            if (next >= c.stages || next >= c.envelopestages ||
                !enterstage(c, next, "iSNDserver")) {
                SNDstop(c.handle);
                continue;
            }
        }
        if (c.countdown != kHold) c.countdown -= 1;
        // One update covers fade, tremolo and envelope together. The stops above skip it, as the
        // channel may be free by then.
        if (changed) {
            iSNDcalcvol(c);
            iSNDvol(i);
        }
    }
}

// ---- platform dispatch ------------------------------------------------------------------------

int32_t iSNDstop(int32_t ch) {
    if (sndvoices[ch].method > 1) return unsupported("iSNDstop");
    // A voice the mixer no longer plays still frees its channel.
    if (iSNDmixstop(ch) < 0) iSNDfreechannel(ch);
    return 0;
}

int32_t iSNDvol(int32_t ch) {
    if (sndvoices[ch].method > 1) return unsupported("iSNDvol");
    int32_t l, r;
    levels(ch, &l, &r);
    return iSNDmixlevels(ch, l, r);
}

// The same work as iSNDvol: both mixer levels depend on volume and pan, so a change of either
// needs the two recomputed.
int32_t iSNDpan(int32_t ch) {
    if (sndvoices[ch].method > 1) return unsupported("iSNDpan");
    int32_t l, r;
    levels(ch, &l, &r);
    return iSNDmixlevels(ch, l, r);
}

int32_t iSNDplatform3dpos(int32_t ch, uint16_t position1, int16_t position2) {
    if (sndvoices[ch].method > 1) return unsupported("iSNDplatform3dpos");
    SNDvoice &v = sndvoices[ch];
    v.position1 = position1;
    v.position2 = position2;
    // From now on levels follows the position and not the channel's pan, until a new timbre is
    // started on this channel.
    v.panmode = 0;
    int32_t l, r;
    levels(ch, &l, &r);
    return iSNDmixlevels(ch, l, r);
}

int32_t iSNDpitchbend(int32_t ch, int32_t cents) {
    if (sndvoices[ch].method > 1) return unsupported("iSNDpitchbend");
    // The shift counts from the sample's own rate, not from the present pitch, so callers pass the
    // channel's full pitch.
    return iSNDmixrate(ch, iSNDmixstep(sndvoices[ch].rate, snd.rate, cents));
}

int32_t iSNDframe(int32_t ch) {
    if (sndvoices[ch].method > 1) {
        SNDERROR(kModule, "iSNDframe - CAN'T REPORT FRAME ON THIS TYPE OF BUFFER.\n");
        return SNDERR_FORMAT;
    }
    return iSNDmixframe(ch);
}

int32_t iSNDtimeremaining(int32_t ch) {
    if (sndvoices[ch].method > 1) {
        SNDERROR(kModule, "iSNDtimeremaining - CAN'T REPORT TIME ON THIS TYPE OF BUFFER.\n");
        return SNDERR_FORMAT;
    }
    const int32_t frame = iSNDmixframe(ch);
    if (frame < 0) return frame;
    // Streamed voices store 0 frames, so once they have moved on this is negative and is returned
    // as it is.
    const int32_t left = sndvoices[ch].frames - frame;
    if (left < 0) return left;
    if (sndvoices[ch].rate == 0) return 0;
    // Hundredths of a second at the unshifted rate: 44100 frames left at 22050 Hz give 200.
    const int64_t t = int64_t(left) * 100 / sndvoices[ch].rate;
    const int32_t p = sndchannels[ch].pitch;
    // A straight-line form of the pitch's effect on time, exact at one octave either way: 200
    // becomes 100 at pitch 1200 and 400 at -1200. Each branch keeps its divisor positive.
    return int32_t(p >= 0 ? t * 1200 / (p + 1200) : t * (1200 - p) / 1200);
}
