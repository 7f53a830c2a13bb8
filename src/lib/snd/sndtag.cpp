/*
 * Walks the tag stream of a tagged patch twice: once to resolve it, once for each play. Resolving
 * checks every sample description against the sample data and appends its address to the side
 * record; playing counts descriptions in the same order to find those addresses again, so it must
 * come after. Tags before a block's end collect in a parameter set, and the end of a matching
 * block turns that set, the description and the caller's play record into one channel and one
 * platform voice. Playing runs under the sound lock and is all or nothing: a voice that fails
 * stops the ones begun before it.
 */
#include "lib/snd/sndtag.h"

#include "lib/mix/adpcm.h"
#include "lib/mix/mixlevel.h"
#include "lib/mix/sndlog.h"
#include "lib/snd/snd.h"
#include "lib/snd/sndchan.h"
#include "lib/sys/bytes.h"
#include "lib/sys/fixmath.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char *kModule = "snd\\sndtag";

// Hold for ever at level 127: the envelope of a voice without one.
const uint8_t holdenvelope[8] = {0xFF, 0xFF, 0xFF, 0xFF, 127, 0, 0, 0};

// The settings of one voice block. The initial values hold for any tag the block leaves out, so a
// bare block answers every key and velocity, at centre pan and full volume.
struct Params {
    int32_t playtype = 1;
    int32_t lowvel = 0, highvel = 127, lowkey = 0, highkey = 127;
    uint32_t mask = 0xFFFFFFFF;
    int32_t priority = 0, rootkey = 60, releasestage = -1, stages = 1, bendrange = 0;
    int32_t channels = 1, pan = 64, panrandom = 0, volume = 127, volumerandom = 0;
    int32_t tuning = 0, pitchrandom = 0;
    // Kept as whole tags, not numbers: their offsets count from the tag's own value bytes, so the
    // position is needed until target() turns them into addresses.
    SNDtag volumecurve, pancurve, bendcurve, envelope, tremolo, vibrato;
    int32_t effectparam = 0, chunkrate = 15, startlevel = 127;
    int32_t tremololength = 50, tremolorandom = 0, vibratolength = 50, vibratorandom = 0;
    int32_t vibratodepth = 100;
};

// The address an offset tag names, relative to its first value byte; null when absent or when
// size bytes there would leave the patch's block.
const uint8_t *target(const SNDtag &t, const SNDpatchref &ref, uint64_t size) {
    if (!t.value) return nullptr;
    // Worked in 64 bits so that no offset can wrap. A value lying 20 bytes into the patch with the
    // number 12 names byte 32; negative numbers point backwards.
    const int64_t at = int64_t(t.value - ref.begin) + t.number();
    // The position is proved to lie inside the block first, so the remaining length is not
    // negative when it is made unsigned for the size test.
    if (at < 0 || at > ref.end - ref.begin || size > uint64_t(ref.end - ref.begin - at))
        return nullptr;
    return ref.begin + at;
}

// A repeated tag overwrites the earlier one. Nothing is range-checked here; startvoice clamps the
// values where it narrows them for most of the channel's fields.
void setparam(Params &p, const SNDtag &t) {
    const int32_t v = t.number();
    switch (t.code) {
    case 0: p.playtype = v; break;
    case 1: p.lowvel = v; break;
    case 2: p.highvel = v; break;
    case 3: p.lowkey = v; break;
    case 4: p.highkey = v; break;
    case 5: p.mask = uint32_t(v); break;
    case 6: p.priority = v; break;
    case 7: p.rootkey = v; break;
    case 8: p.releasestage = v; break;
    case 9: p.stages = v; break;
    case 10: p.bendrange = v; break;
    case 11: p.channels = v; break;
    case 12: p.pan = v; break;
    case 13: p.panrandom = v; break;
    case 14: p.volume = v; break;
    case 15: p.volumerandom = v; break;
    case 16: p.tuning = v; break;
    case 17: p.pitchrandom = v; break;
    case 18: p.volumecurve = t; break;
    case 19: p.effectparam = v; break;
    case 21: p.pancurve = t; break;
    case 23: p.bendcurve = t; break;
    case 25: p.envelope = t; break;
    case 27: p.chunkrate = v; break;
    case 28: p.startlevel = v; break;
    case 29: p.tremolo = t; break;
    case 30: p.tremololength = v; break;
    case 31: p.tremolorandom = v; break;
    case 32: p.vibrato = t; break;
    case 33: p.vibratolength = v; break;
    case 34: p.vibratodepth = v; break;
    case 35: p.vibratorandom = v; break;
    default: break; // 20, 22, 24, 26 and 36..127 are skipped
    }
}

// The sample description that starts after a 0xFD, read up to 0xFE or 0xFF.
struct Description {
    SNDsample sample;
    int32_t method = 0;
    // Set only by a four-byte 0x8A tag; resolving refuses a description without it.
    bool hasslot = false;
    uint32_t offset = 0;
};

// Takes the reader by value, so the caller's position stays just after the 0xFD and the caller
// must pass over these tags itself. A broken entry merely ends the loop here; the caller meets it
// again on its own walk.
Description readdescription(SNDtagreader r) {
    Description d;
    d.sample.bits = 16;
    d.sample.channels = 1;
    d.sample.rate = 22050;
    d.sample.length = 0;
    SNDtag t;
    while (r.next(t) && t.code != 0xFE && t.code != 0xFF) {
        const int32_t v = t.number();
        switch (t.code) {
        case 0x81: d.sample.bits = v; break;
        case 0x82: d.sample.channels = v; break;
        case 0x83: d.sample.compression = v; break;
        case 0x84: d.sample.rate = v; break;
        case 0x85: d.sample.length = v; break;
        case 0x86: d.sample.loopstart = v; break;
        case 0x87: d.sample.loopend = v; break;
        case 0x88: d.offset = uint32_t(v); break;
        case 0x8A: d.hasslot = t.length == 4; break;
        case 0x91: d.sample.quality = v; break;
        case 0x92: d.method = v; break;
        default: break;
        }
    }
    return d;
}

// Starts one voice of a tagged patch; the channel, or a negative code.
int32_t startvoice(const SNDpatchref &ref, const Params &p, const Description &d,
                   const uint8_t *sample, const uint8_t *sampleend, const SNDplayparams &rec,
                   int32_t key, int32_t velocity, int32_t bank, int32_t group, int32_t *handle) {
    // In the play record -1 means "not given" and takes the neutral value: full volume and effect,
    // centred pan and bend.
    const int32_t volume = rec.volume == -1 ? 127 : rec.volume;
    const int32_t recpan = rec.pan == -1 ? 64 : rec.pan;
    const int32_t effect0 = rec.effect0 == -1 ? 127 : rec.effect0;
    const int32_t bend = rec.bend == -1 ? 64 : rec.bend;
    struct {
        int32_t value;
        const char *what;
    } checks[] = {{volume, "VOLUME"}, {recpan, "PAN"}, {effect0, "FXLEVEL0"}, {bend, "PITCH BEND"}};
    // Checked before a channel is taken, so a bad argument leaves nothing to give back.
    for (const auto &c : checks)
        if (c.value < 0 || c.value > 127) {
            SNDERROR(kModule, "iSNDplaytaggedpatch - %s OF %i OUT OF RANGE.\n", c.what,
                     int(c.value));
            return SNDERR_ARGUMENT;
        }
    const int32_t stages = std::max(1, p.stages);
    // Each stage takes 8 bytes and the whole table must fit: 3 stages need 24 bytes inside the
    // patch. The built-in envelope is recognised later by its address.
    const uint8_t *envelope =
        p.envelope.value ? target(p.envelope, ref, uint64_t(stages) * 8) : holdenvelope;
    // The envelope's durations are little-endian, unlike the big-endian tag numbers.
    if (!envelope || (envelope != holdenvelope && getle32(envelope) == 0)) {
        SNDERROR(kModule, "iSNDplaytaggedpatch - ENVELOPE IS MALFORMED, ENCOUNTERED A DURATION "
                          "OF 0.\n");
        return SNDERR_FORMAT;
    }
    const int32_t basepan = std::clamp(p.pan + iSNDrandom(p.panrandom), 0, 127);
    // From here on a channel is held, so each failure below has to pass through the release at the
    // end.
    const int32_t ch = iSNDallocchannels(p.mask, p.channels, p.priority, handle);
    if (ch < 0) return ch;
    SNDchannel &c = sndchannels[ch];
    // One key is 100 units of pitch. With root key 60, key 72 and no tuning or random part this
    // gives 0 - (60 - 72) * 100 = 1200.
    c.basepitch = int16_t(
        std::clamp(p.tuning - (p.rootkey - key) * 100 + iSNDrandom(p.pitchrandom), -32768, 32767));
    // A curve has one byte for each value 0 to 127, hence the size of 128; null means no curve is
    // applied.
    c.volumecurve = target(p.volumecurve, ref, 128);
    c.pancurve = target(p.pancurve, ref, 128);
    c.bendcurve = target(p.bendcurve, ref, 128);
    c.playtype = uint8_t(p.playtype);
    c.fadestep = 0;
    // Volume is kept with 16 fraction bits, as is the envelope level below.
    c.volume = volume * 65536;
    // Velocity scales the patch's volume: volume 100 at velocity 64 gives 6400 / 127 = 50.
    c.level = int8_t(std::clamp(p.volume + iSNDrandom(p.volumerandom), 0, 127) * velocity / 127);
    c.basepan = uint8_t(basepan);
    // Both pans are centred on 64, so one centre is taken off the sum: 80 from the patch and 40
    // from the record give 56. The clamp also keeps the curve index inside its 128 bytes.
    int32_t pan = std::clamp(basepan + recpan - 64, 0, 127);
    if (c.pancurve) pan = std::clamp<int32_t>(int8_t(c.pancurve[pan]), 0, 127);
    c.pan = uint8_t(pan);
    c.bendrange = uint16_t(std::clamp(p.bendrange, 0, 127) * 100);
    c.bendvalue = uint8_t(bend);
    c.envelope = envelope;
    // The built-in envelope holds a single stage, whatever number the patch names, so its count
    // must be 1.
    c.envelopestages = envelope == holdenvelope ? 1 : stages;
    c.stages = int8_t(std::min(stages, 127));
    c.stage = 0;
    c.releasestage = int8_t(std::clamp(p.releasestage, -1, 127));
    c.enveloperate = 0;
    const int32_t first = int32_t(getle32(envelope));
    // A duration with the top bit set, such as 0xFFFFFFFF, means hold and becomes the longest
    // countdown.
    c.countdown = first < 0 ? 0x7FFFFFFF : first;
    c.envelopelevel = std::clamp(p.startlevel, 0, 127) * 65536;
    // The length is clamped and stored first because it is also the size the table must have
    // within the patch.
    c.tremololength = uint8_t(std::clamp(p.tremololength, 0, 255));
    c.tremolo = target(p.tremolo, ref, c.tremololength);
    c.vibratolength = uint8_t(std::clamp(p.vibratolength, 0, 255));
    c.vibrato = target(p.vibrato, ref, c.vibratolength);
    c.vibratodepth = int16_t(p.vibratodepth);
    // A random starting point inside the table; the length test keeps the remainder from dividing
    // by zero.
    c.tremolopos =
        uint8_t(p.tremolorandom && c.tremololength ? (randomnum() % c.tremololength) : 0);
    c.vibratopos =
        uint8_t(p.vibratorandom && c.vibratolength ? (randomnum() % c.vibratolength) : 0);
    c.chunkrate = uint8_t(p.chunkrate);
    c.effectparam = uint8_t(p.effectparam);
    c.effect0 = uint8_t(effect0);
    c.bank = int8_t(bank);
    c.group = uint8_t(group);
    c.leader = 0;
    // These run once the channel's fields are filled; the code below reads its output volume and
    // pitch.
    iSNDcalcpitch(c);
    iSNDcalcvol(c);

    // The platform voice.
    SNDvoice &v = sndvoices[ch];
    v.method = uint8_t(std::clamp(d.method, 0, 255));
    // Position mode 0 places the voice by pan; any other mode uses the two positions of the
    // record.
    v.panmode = rec.positionmode == 0 ? 1 : 0;
    v.position1 = rec.position1;
    v.position2 = rec.position2;
    int32_t result = 0;
    if (ref.patch[2] != 0) {
        SNDERROR(kModule, "iSNDplatformplay - INVALID PLATFORM SUBTYPE.\n");
        result = SNDERR_FORMAT;
    } else if (d.method == 1 && d.sample.channels != 1) {
        SNDERROR(kModule, "iSNDplatformplay - SURROUND SOUNDS SHOULD MUST BE MONO.\n");
        result = SNDERR_FORMAT;
    } else if (d.method == 2) {
        // The hardware 3D buffers of the old platform: there are none here.
        if (d.sample.channels != 1 || d.sample.compression != 0)
            SNDERROR(kModule, "iSNDplatformplay - DIRECTSOUND 3D CAN ONLY PLAY MONO UNCOMPRESSED "
                              "SOUNDS.\n");
        else
            SNDERROR(kModule,
                     "iSNDplatformplay - CANNOT PLAY DIRECT SOUND 3D FORMAT IN EMULATION MODE.\n");
        result = SNDERR_FORMAT;
    } else if (d.method != 0 && d.method != 1) {
        SNDERROR(kModule, "iSNDplatformplay - UNSUPPORTED 3D PLAYBACK METHOD.\n");
        result = SNDERR_FORMAT;
    } else if (!sndformatbit(d.sample.bits, d.sample.channels)) {
        SNDERROR(kModule, "iSNDplatformplay - UNSUPPORTED SAMPLE FORMAT.\n");
        result = SNDERR_FORMAT;
    } else {
        // Works on a copy, so the play type 2 changes leave the caller's description as it was.
        SNDsample s = d.sample;
        s.data = sample;
        // The end is that of the whole sample data, not of this sample, and the size is capped to
        // fit 32 bits.
        if (sampleend) s.databytes = uint32_t(std::min<int64_t>(sampleend - sample, 0xFFFFFFFF));
        if (p.playtype == 2) s.length = 0, s.loopstart = s.loopend = -1;
        int32_t left, right;
        v.rate = uint16_t(s.rate);
        // Method 1 needs an angle, so a plain pan is recentred and scaled: 64 becomes 0 and 127
        // becomes 16128.
        if (v.method == 1)
            iSNDsurroundpan(v.panmode ? (pan - 64) * 256 : v.position1, c.outputvolume, &left,
                            &right);
        else if (v.panmode)
            iSNDpansplit(pan, c.outputvolume, &left, &right);
        else if (v.position2 == 0)
            iSNDsurroundpan(v.position1, c.outputvolume, &left, &right);
        else
            iSNDsurround3d(v.position1, v.position2, c.outputvolume, &left, &right);
        // 16129 is 127 * 127, which takes out the scale of two factors: 64 * 127 * 100 / 16129 =
        // 50.
        const int32_t effect = effect0 * snd.effectlevel * p.effectparam / 16129;
        result =
            iSNDstartvoice(s, p.playtype, ch, std::abs(left), std::abs(right), c.pitch, effect);
    }
    // Whatever the reason the platform gave (logged above), the voice did not start.
    if (result < 0) {
        // The caller stops only voices it has recorded as started, so this channel must be
        // released here.
        iSNDfreechannel(ch);
        return SNDERR_ACTIVE;
    }
    return ch;
}

// The id tried last, kept between calls so that the search moves on instead of reusing a low id at
// once.
int32_t lastgroup;

} // namespace

int32_t SNDtag::number() const {
    if (length == 0 || length > 4 || !value) return 0;
    uint32_t v = 0;
    for (uint32_t i = 0; i < length; ++i)
        v = v << 8 | value[i];
    // Short values carry their sign in the top bit of the first byte: the single byte 0x80 is
    // -128, while 128 needs the two bytes 00 80.
    if (length < 4) {
        const uint32_t sign = 1u << (8 * length - 1);
        if (v & sign) v |= ~((sign << 1) - 1);
    }
    return int32_t(v);
}

// An entry is a code, a length byte and the value: 0E 01 64 is code 14 with value 100. A length
// byte of 0xFF announces a four-byte big-endian length instead. Codes from 0xFC up stand alone.
bool SNDtagreader::next(SNDtag &tag) {
    // Running out of bytes counts as bad even between two entries, so a well-formed stream must be
    // closed by a 0xFF that its caller stops at.
    if (bad || !p || p >= end) {
        bad = true;
        return false;
    }
    tag = SNDtag{};
    tag.code = *p++;
    if (tag.code >= 0xFC) return true;
    if (p >= end) {
        bad = true;
        return false;
    }
    uint32_t length = *p++;
    if (length == 0xFF) {
        if (end - p < 4) {
            bad = true;
            return false;
        }
        length = getbe32(p);
        p += 4;
    }
    // Compared with the bytes left, not by moving the pointer first, so a huge length cannot carry
    // it past the end.
    if (length > uint64_t(end - p)) {
        bad = true;
        return false;
    }
    tag.length = length;
    tag.value = p;
    p += length;
    return true;
}

const uint8_t *sndtagstream(const uint8_t *patch, const uint8_t *end) {
    if (!patch || end - patch < 4) return nullptr;
    // Bit 1 of the fourth byte marks the size field, which moves the first tag from byte 4 to byte
    // 8.
    const uint32_t head = (patch[3] & 0x2) ? 8 : 4;
    return end - patch >= head ? patch + head : nullptr;
}

int32_t iSNDresolvetaggedpatch(SNDpatchref &ref, const uint8_t *samples,
                               const uint8_t *samplesend) {
    if (std::memcmp(ref.patch, "PT", 2) != 0) {
        SNDERROR(kModule, "iSNDresolvetaggedpatch - PATCH ID INCORRECT.\n");
        return SNDERR_FORMAT;
    }
    if (ref.patch[3] & 0x1) {
        SNDERROR(kModule, "iSNDresolvetaggedpatch - PATCH IS ALREADY IN A RESOLVED STATE - DO "
                          "NOT ADD TWICE WITHOUT REMOVING.\n");
        return SNDERR_ACTIVE;
    }
    SNDtagreader r{sndtagstream(ref.patch, ref.end), ref.end};
    if (!r.p) return SNDERR_FORMAT;
    // Sample offsets count from the separate sample data when given, otherwise from the patch's
    // own start.
    const uint8_t *base = samples ? samples : ref.patch;
    const uint8_t *limit = samples ? samplesend : ref.end;
    ref.samples.clear();
    ref.sampleends.clear();
    int32_t result = SNDERR_ACTIVE;
    SNDtag t;
    while (r.next(t) && t.code != 0xFF) {
        // The outer walk also steps through each description's tags and past 0xFE, ignoring them
        // until the next 0xFD.
        if (t.code != 0xFD) continue;
        const Description d = readdescription(r);
        if (!d.hasslot) return SNDERR_FORMAT; // nowhere to keep the sample's address
        if (d.method == 2) {
            SNDERROR(kModule, d.sample.compression != 0
                                  ? "iSNDplatformresolve - DS 3D BUFFERS MUST NOT BE COMPRESSED.\n"
                                  : "iSNDplatformplay - CANNOT PLAY DIRECT SOUND 3D FORMAT IN "
                                    "EMULATION MODE.\n");
            return SNDERR_FORMAT;
        }
        if (d.offset > uint64_t(limit - base)) return SNDERR_FORMAT;
        const uint8_t *data = base + d.offset;
        // Bytes per frame: 16 bits in stereo make 4. Negative fields count as zero here and are
        // refused just below.
        const uint32_t bytesper =
            uint32_t(std::max(0, d.sample.bits) / 8 * std::max(0, d.sample.channels));
        if (d.sample.rate <= 0 || !sndformatbit(d.sample.bits, d.sample.channels) ||
            d.sample.length < 0)
            return SNDERR_FORMAT;
        const uint64_t need =
            d.sample.compression == 0
                ? uint64_t(d.sample.length) * bytesper
                : sndcompressedbytes(d.sample.compression, d.sample.channels, d.sample.length);
        if (need > uint64_t(limit - data)) return SNDERR_FORMAT;
        // The loop end is inclusive: a length of 1000 allows at most 999. An end of zero or less
        // skips the test.
        if (d.sample.loopend > 0 &&
            (d.sample.loopstart < 0 || d.sample.loopstart > d.sample.loopend ||
             d.sample.loopend >= d.sample.length))
            return SNDERR_FORMAT;
        // One entry for each description, in stream order; playing relies on that order to pair
        // them up.
        ref.samples.push_back(data);
        ref.sampleends.push_back(limit);
        result = 8;
    }
    if (r.bad) return SNDERR_FORMAT;
    return result;
}

// With the lists empty, a later play finds no sample for any description and starts no voice.
int32_t iSNDunresolvetaggedpatch(SNDpatchref &ref) {
    if (!ref.patch || std::memcmp(ref.patch, "PT", 2) != 0) {
        SNDERROR(kModule, "iSNDresolvetaggedpatch - PATCH ID INCORRECT.\n");
        return SNDERR_FORMAT;
    }
    ref.samples.clear();
    ref.sampleends.clear();
    return 0;
}

int32_t iSNDnewgroup() {
    // 256 steps try each id once, 0 included; the answer is 0 when all the others are in use.
    for (int32_t tries = 0; tries < 256; ++tries) {
        lastgroup = (lastgroup + 1) & 0xFF;
        if (lastgroup == 0) continue;
        bool used = false;
        for (const SNDchannel &c : sndchannels)
            if (c.state != 0 && c.group == lastgroup) used = true;
        if (!used) return lastgroup;
    }
    return 0;
}

int32_t iSNDplaytaggedpatch(const SNDpatchref &ref, const SNDplayparams &rec, int32_t bank) {
    if (!ref.patch) return SNDERR_ARGUMENT;
    if (std::memcmp(ref.patch, "PT", 2) != 0) {
        SNDERROR(kModule, "iSNDplaytaggedpatch - PATCH ID INCORRECT.\n");
        return SNDERR_FORMAT;
    }
    const int32_t velocity = rec.velocity == -1 ? 127 : rec.velocity;
    if (velocity < 0 || velocity > 127) {
        SNDERROR(kModule, "iSNDplaytaggedpatch - VELOCITY OF %i OUT OF RANGE.\n", int(velocity));
        return SNDERR_ARGUMENT;
    }
    const int32_t key = rec.key == -1 ? 60 : rec.key;
    if (key < 0 || key > 127) {
        SNDERROR(kModule, "iSNDplaytaggedpatch - KEYNUM OF %i OUT OF RANGE.\n", int(key));
        return SNDERR_ARGUMENT;
    }
    Params p;
    // Taken after the argument checks, so their early returns have nothing to unlock; every exit
    // below must release it.
    sndlock();
    const int32_t group = iSNDnewgroup();
    int32_t started[SNDCHANNELS];
    int32_t count = 0, result = SNDERR_FULL, handle = -1, description = 0;
    bool havedescription = false;
    Description d;
    const uint8_t *sample = nullptr, *sampleend = nullptr;
    SNDtagreader r{sndtagstream(ref.patch, ref.end), ref.end};
    SNDtag t;
    auto stopall = [&] {
        for (int32_t k = 0; k < count; ++k)
            iSNDstop(started[k]);
        count = 0;
    };
    while (r.next(t)) {
        if (t.code == 0xFD) {
            d = readdescription(r);
            // The running count picks the address stored for this description; without one the
            // block is passed over silently.
            sample = description < int32_t(ref.samples.size()) ? ref.samples[size_t(description)]
                                                               : nullptr;
            sampleend = sample ? ref.sampleends[size_t(description)] : nullptr;
            ++description;
            havedescription = sample != nullptr;
            // Skip the description's own tags.
            SNDtag s;
            // The copy reads ahead and the real reader follows only after an ordinary tag. It
            // therefore stops in front of the 0xFE or 0xFF, which the main loop must still see to
            // start the voice.
            SNDtagreader peek = r;
            while (peek.next(s) && s.code != 0xFE && s.code != 0xFF)
                r = peek;
            continue;
        }
        if (t.code == 0xFE || t.code == 0xFF) {
            // Both ends of the ranges are inclusive, so a low and high key of 60 match key 60
            // alone.
            if (havedescription && velocity >= p.lowvel && velocity <= p.highvel &&
                key >= p.lowkey && key <= p.highkey) {
                int32_t h = -1;
                const int32_t ch = count < SNDCHANNELS
                                       ? startvoice(ref, p, d, sample, sampleend, rec, key,
                                                    velocity, bank, group, &h)
                                       : SNDERR_FULL;
                if (ch < 0) {
                    stopall();
                    sndunlock();
                    return ch;
                }
                started[count++] = ch;
                handle = h;
                result = h;
            }
            if (t.code == 0xFF) break;
            const int32_t playtype = p.playtype;
            // The other settings return to their defaults, so a block must repeat whatever it
            // shares with the one before.
            p = Params{};
            p.playtype = playtype; // the play type carries over to the next voice
            havedescription = false;
            continue;
        }
        if (t.code < 36) setparam(p, t);
    }
    // A lone voice leaves the group it was started in; with more, the last one started leads, and
    // its handle is returned.
    if (count == 1) {
        sndchannels[started[0]].group = 0;
        sndchannels[started[0]].leader = 0;
    } else if (count > 1) {
        sndchannels[started[count - 1]].leader = 1;
    }
    sndunlock();
    // When no block matched, the result is still the initial SNDERR_FULL.
    return count > 0 ? handle : result;
}
