// Voices, their stage chains and block mixing.
#include "lib/mix/smixer.h"

#include "lib/mix/adpcm.h"
#include "lib/mix/mixcodec.h"
#include "lib/mix/mixstage.h"
#include "lib/mix/reverb.h"
#include "lib/mix/sndlog.h"
#include "lib/mix/voxlet.h"
#include "lib/sys/fatal.h"
#include "lib/sys/machine.h"

#include <algorithm>
#include <array>
#include <cstring>

// Keeps a fixed set of voices and mixes them in blocks of at most 256 frames. iSNDmixinit comes
// first: it settles the integer or float set, the codecs, the stage table and the output format.
// iSNDmixstart then builds a voice's chain of function slots. For each block, a voice's codec
// feeds its resampler, whose frames the level stages add to the shared accumulator and, with a
// send level, to the reverb input; the reverb and the output stage follow. Level changes set
// targets that are approached frame by frame, and a stopped voice's fade waits in the accumulator.
bool sndmixintegerset = true;

namespace {

constexpr const char *kModule = "mix\\smixer";
constexpr int32_t kReverbIdle = 500;

// The level and resampler states keep pointers to the function slots of this same voice, so a
// Voice must not be copied or moved while in use: the copy's setters would change the original's
// slots.
struct Voice {
    bool active;
    int8_t left, right; // current levels
    int8_t effect;
    int8_t targetleft, targetright;
    int8_t leftstep, rightstep; // +1 or -1
    int8_t send;                // level in the reverb's input
    int8_t voxlet;              // speech decoder instance, -1 none
    alignas(16) uint8_t codecarea[SNDCODECSTATESIZE];
    void *codec; // codecarea, or the speech instance's block
    SNDresamplestate resample;
    SNDlevelstate main, sendstage;
    SNDcodecread read;
    SNDcodecpos position;
    SNDsetstep setstep;
    SNDframesneeded needed;
    SNDresamplerun run;
    SNDlevelset mainset;
    SNDlevelmix mainmix;
    SNDlevelset sendset;
    SNDlevelmix sendmix;
};

std::array<Voice, SNDVOICES> voices;
SNDstagetable stages;
bool integer;
SNDoutputfunc outputstage;
uint32_t outputformat;
int32_t outputbytes; // per frame
int32_t outputrate;
void (*endofvoice)(int32_t);
int32_t reverbidle = kReverbIdle;
std::array<bool, SNDVOXLETINSTANCES> voxletinuse;
alignas(16) uint8_t voxletstate[SNDVOXLETINSTANCES][SNDVOXLETSTATESIZE];

// Accumulator and reverb input: 256 stereo frames of two floats (float set) or two 16-bit
// values (integer set). Frames a stop's fade wrote beyond the block just mixed wait in
// accumulator frames up to tailframes.
alignas(16) float accumulator[SNDBLOCKFRAMES * 2];
alignas(16) float reverbinput[SNDBLOCKFRAMES * 2];
alignas(16) float reverbwork[SNDBLOCKFRAMES];
int32_t tailframes;
// Codec output: the largest request (256 frames at step 8.0) of the widest frame (stereo
// floats) and the slack a reader may write past it.
alignas(16) uint8_t codecbuffer[(SNDMAXSOURCEFRAMES + SNDCODECSLACKFRAMES) * 8];
alignas(16) uint8_t resampled[(SNDBLOCKFRAMES + 1) * 8];

int32_t accbytes() {
    return integer ? 4 : 8;
}

void *accat(void *base, int32_t frame) {
    return static_cast<uint8_t *>(base) + size_t(frame) * size_t(accbytes());
}

bool valid(int32_t voice) {
    return voice >= 0 && voice < SNDVOICES;
}

int8_t level(int32_t v) {
    return int8_t(std::clamp(v, 0, 127));
}

// Works from the target levels, not the current ones, so the send jumps at once while the main
// levels still move. Effect 127 with targets 100 and 50: 127 * 75 / 128 is 74.
void derivesend(Voice &v) {
    if (v.effect == 0) {
        v.send = 0;
        return;
    }
    v.send = int8_t(v.effect * ((v.targetleft + v.targetright) / 2) / 128);
    v.sendset(&v.sendstage, v.send, v.send);
}

void settargets(Voice &v, int32_t left, int32_t right) {
    v.targetleft = level(left);
    v.targetright = level(right);
    v.leftstep = v.left < v.targetleft ? 1 : -1;
    v.rightstep = v.right < v.targetright ? 1 : -1;
    derivesend(v);
}

// One chain pass of n frames into accumulator frame `at`; false when the codec has ended.
bool chain(Voice &v, int32_t n, int32_t at, bool &sent) {
    // Asked once per pass and before run: the downsampler updates its skip in this call.
    const int32_t need = v.needed(&v.resample, n);
    const void *source = codecbuffer;
    if (v.read(v.codec, need, &source) < 0) return false;
    // Only a default: at unit step run points out at the codec's frames instead, and the level
    // stages then read from there.
    void *out = resampled;
    v.run(&v.resample, n, source, &out);
    v.mainmix(&v.main, n, out, accat(accumulator, at));
    if (v.send != 0) {
        v.sendmix(&v.sendstage, n, out, accat(reverbinput, at));
        sent = true;
    }
    return true;
}

// Moves the levels toward their targets one step a frame, mixing a frame each time, for at
// most n frames from accumulator frame 0. Answers the frames made; ended when the codec ran
// out.
int32_t ramp(Voice &v, int32_t n, bool &ended, bool &sent) {
    int32_t r = 0;
    ended = false;
    // Each turn mixes one frame, so levels 100 and 50 fading to 0 take 100 frames, with the right
    // side resting at 0 after 50.
    while ((v.left != v.targetleft || v.right != v.targetright) && r < n) {
        if (v.left != v.targetleft) v.left = int8_t(v.left + v.leftstep);
        if (v.right != v.targetright) v.right = int8_t(v.right + v.rightstep);
        v.mainset(&v.main, v.left, v.right);
        if (!chain(v, 1, r, sent)) {
            ended = true;
            break;
        }
        ++r;
    }
    return r;
}

void mixblock(int32_t n, void *output) {
    bool sent = false;
    for (int32_t i = 0; i < SNDVOICES; ++i) {
        Voice &v = voices[size_t(i)];
        if (!v.active) continue;
        bool ended;
        const int32_t r = ramp(v, n, ended, sent);
        if (!ended && r < n) ended = !chain(v, n - r, r, sent);
        if (ended) iSNDmixstop(i);
    }

    // A send from any voice restarts the count, which then climbs to the limit and stays there, so
    // the tail rings on after the last send.
    reverbidle = sent ? 0 : std::min(reverbidle + 1, kReverbIdle);
    if (reverbidle < kReverbIdle) {
        if (integer) {
            const int16_t *in = reinterpret_cast<const int16_t *>(reverbinput);
            for (int32_t i = 0; i < n; ++i)
                reverbwork[i] = float(in[2 * i] + in[2 * i + 1]);
        } else {
            for (int32_t i = 0; i < n; ++i)
                reverbwork[i] = reverbinput[2 * i] + reverbinput[2 * i + 1];
        }
        // Emptied once summed, so the next block's sends add to silence; the count is n words for
        // integers and 2 * n for floats.
        stages.clear(reverbinput, n * accbytes() / 4);
        iSNDfxreverb(n, reverbwork);
        if (integer) {
            int16_t *acc = reinterpret_cast<int16_t *>(accumulator);
            for (int32_t i = 0; i < n; ++i) {
                // Limiting to 65536 keeps the cast defined and loses nothing: even -32768 + 65536
                // already saturates to 32767.
                const int32_t w = int32_t(std::clamp(reverbwork[i], -65536.0f, 65536.0f));
                acc[2 * i] = int16_t(std::clamp(acc[2 * i] + w, -32768, 32767));
                acc[2 * i + 1] = int16_t(std::clamp(acc[2 * i + 1] + w, -32768, 32767));
            }
        } else {
            for (int32_t i = 0; i < n; ++i) {
                accumulator[2 * i] += reverbwork[i];
                accumulator[2 * i + 1] += reverbwork[i];
            }
        }
    }

    outputstage(n, accumulator, output);
    // A fade longer than this block moves to the front for the next one.
    if (tailframes > n) {
        // With 200 tail frames and n 64, frames 64..199 move to the front and frames 136..199 are
        // cleared, leaving a tail of 136. Source and target overlap, hence memmove.
        const size_t keep = size_t(tailframes - n) * size_t(accbytes());
        std::memmove(accumulator, accat(accumulator, n), keep);
        stages.clear(accat(accumulator, tailframes - n), n * accbytes() / 4);
        tailframes -= n;
    } else {
        stages.clear(accumulator, n * accbytes() / 4);
        tailframes = 0;
    }
}

} // namespace

int32_t iSNDmixinit(uint32_t flags, void (*callback)(int32_t voice)) {
    getcpuvendor();
    // Settled here for everything after: the codecs, the stage table and accbytes must agree on
    // it, so a later change of sndmixintegerset waits for the next initialisation.
    integer = sndmixintegerset && cpummx != 0;
    // Emptied before the installers run, so that an entry none of them sets stays null and
    // iSNDmixstart can refuse it.
    std::fill(std::begin(sndcodectable), std::end(sndcodectable), nullptr);
    iSNDinstallpcm8(integer);
    iSNDinstallpcm16(integer);
    iSNDinstallblockadpcm(integer);
    iSNDinstallimaadpcm(integer);
    iSNDinstallvoxlet(integer);
    voxletinuse.fill(false);

    if (integer)
        sndintegerstages(stages);
    else
        sndfloatstages(stages);
    endofvoice = callback;

    // The order is the priority when several bits are set: flags 0x3 choose 0x2, slot 1 with 2
    // bytes a frame.
    static constexpr struct {
        uint32_t bit;
        int32_t slot, bytes;
    } formats[] = {{0x8, 3, 4}, {0x2, 1, 2}, {0x4, 2, 2}, {0x1, 0, 1}};
    outputstage = nullptr;
    for (const auto &f : formats)
        if (flags & f.bit) {
            outputstage = stages.output[f.slot];
            outputformat = f.bit;
            outputbytes = f.bytes;
            break;
        }
    if (!outputstage) return -8;

    static constexpr struct {
        uint32_t bit;
        int32_t hz;
    } rates[] = {{SNDRATE_44100, 44100}, {SNDRATE_32000, 32000}, {SNDRATE_22050, 22050},
                 {SNDRATE_16000, 16000}, {SNDRATE_11025, 11025}, {SNDRATE_8000, 8000}};
    outputrate = 0;
    for (const auto &r : rates)
        if (flags & r.bit) {
            outputrate = r.hz;
            break;
        }
    if (!outputrate) return -8;

    for (Voice &v : voices)
        v.active = false;
    std::memset(accumulator, 0, sizeof accumulator);
    std::memset(reverbinput, 0, sizeof reverbinput);
    tailframes = 0;
    reverbidle = kReverbIdle;
    return 0;
}

int32_t iSNDmixstart(int32_t voice, uint32_t format, int32_t compression, int32_t playtype,
                     const void *data, int32_t length, int32_t loopstart, int32_t loopend,
                     int32_t left, int32_t right, uint32_t step, int32_t quality, int32_t effect,
                     uint32_t databytes) {
    if (!valid(voice)) {
        SNDERROR(kModule, "iSNDmixstart - VOICE %d OUT OF RANGE.\n", int(voice));
        return -8;
    }
    Voice &v = voices[size_t(voice)];
    // The voice stays inactive until the last step, so a failed start leaves it silent rather than
    // half built.
    v.active = false;
    v.voxlet = -1;
    v.codec = v.codecarea;

    int32_t base, stage;
    if (format & SNDFMT_M8)
        base = SNDCODEC_PCM_M8, stage = 0;
    else if (format & SNDFMT_S8)
        base = SNDCODEC_PCM_S8, stage = 1;
    else if (format & SNDFMT_M16)
        base = SNDCODEC_PCM_M16, stage = 2;
    else if (format & SNDFMT_S16)
        base = SNDCODEC_PCM_S16, stage = 3;
    else {
        SNDERROR(kModule, "iSNDmixstart - UNSUPPORTED SAMPLE FORMAT.\n");
        return -15;
    }
    const int32_t resampler = stage + (quality < 26 ? 0 : 4);

    int32_t voxlet = -1;
    switch (compression) {
    case 0: break;
    case 7:
    case 2:
        if (stage == 2)
            base = compression == 7 ? SNDCODEC_BLOCK_M16 : SNDCODEC_IMA_M16;
        else if (stage == 3)
            base = compression == 7 ? SNDCODEC_BLOCK_S16 : SNDCODEC_IMA_S16;
        else {
            SNDERROR(kModule, "iSNDmixstart - MALFORMED SAMPLE.\n");
            return -7;
        }
        break;
    case 8:
    case 9:
        if (stage != 2) {
            SNDERROR(kModule, "iSNDmixstart - MALFORMED SAMPLE.\n");
            return -7;
        }
        base = SNDCODEC_VOXLET;
        // Takes the highest free instance but doesn't mark it yet, so an error return further down
        // leaves it free.
        for (int32_t k = SNDVOXLETINSTANCES - 1; k >= 0 && voxlet < 0; --k)
            if (!voxletinuse[size_t(k)]) voxlet = k;
        if (voxlet < 0) {
            SNDERROR(kModule,
                     "iSNDmixstart - MORE THAN %i INSTANCES OF VOXLET CODEC NOT SUPPORTED AT "
                     "THIS TIME.\n",
                     int(SNDVOXLETINSTANCES));
            return -9;
        }
        v.codec = voxletstate[voxlet];
        break;
    default: SNDERROR(kModule, "iSNDmixstart - UNSUPPORTED COMPRESSION TYPE.\n"); return -15;
    }

    // Added to base to pick the codec's opener: 0 plays once, 1 loops, 2 is play type 2. Play type
    // 1 without a loop end above 0 plays once.
    int32_t variant;
    if (playtype == 2)
        variant = 2;
    else if (playtype == 1)
        variant = loopend > 0 ? 1 : 0;
    else {
        SNDERROR(kModule, "iSNDmixstart - UNSUPPORTED PLAY TYPE.\n");
        return -14;
    }

    // Sample data comes from files: a one-shot or looped voice must lie inside its data.
    // (The IMA codec's loop end is the first frame after the loop, so it may equal the length.)
    const bool exclusive = compression == 2;
    // For a length of 1000, loopend may be at most 999, or 1000 with compression 2, where
    // loopstart must also lie below loopend.
    if (variant != 2 &&
        (!data || length < 0 ||
         (variant == 1 && (loopstart < 0 || loopstart > loopend - (exclusive ? 1 : 0) ||
                           loopend > length - (exclusive ? 0 : 1))))) {
        SNDERROR(kModule, "iSNDmixstart - MALFORMED SAMPLE.\n");
        return -7;
    }
    // A sample rate of 0 gives a step of 0, which no resampler can take.
    if (step == 0) {
        SNDERROR(kModule, "iSNDmixstart - ZERO RATE STEP.\n");
        return -8;
    }

    const SNDcodecopen open = sndcodectable[base + variant];
    if (!open) {
        SNDERROR(kModule, "iSNDmixstart - CODEC NOT INITED.\n");
        return -14;
    }
    const int32_t used =
        open(v.codec, data, length, loopstart, loopend, databytes, &v.read, &v.position);
    if (used > (voxlet >= 0 ? SNDVOXLETSTATESIZE : SNDCODECSTATESIZE)) {
        FATAL(kModule, "iSNDmixstart - CODEC STATE TOO LARGE.\n");
        return -14;
    }

    const SNDlevelinit levelinit = stages.level[stage];
    if (!levelinit) {
        SNDERROR(kModule, "iSNDmixstart - MIXING FUNCTION NOT INITED.\n");
        return -14;
    }
    levelinit(&v.main, &v.mainmix, &v.mainset);
    levelinit(&v.sendstage, &v.sendmix, &v.sendset);

    const SNDresampleinit resampleinit = stages.resample[resampler];
    if (!resampleinit) {
        SNDERROR(kModule, "iSNDmixstart - RESAMPLING FUNCTION NOT INITED.\n");
        return -14;
    }
    resampleinit(&v.resample, &v.setstep, &v.needed, &v.run);
    // Must follow resampleinit, which leaves the step at 0. The cap keeps a run's source frames
    // within the size the buffers are made for.
    v.setstep(&v.resample, std::min(step, SNDMAXSTEP));

    // Current and target start equal, so a new voice sounds at its level from the first frame with
    // no ramp. ramp sets the main stage only on a change, hence the call to mainset below.
    v.left = v.targetleft = level(left);
    v.right = v.targetright = level(right);
    v.effect = level(effect);
    derivesend(v);
    v.mainset(&v.main, v.left, v.right);

    if (voxlet >= 0) voxletinuse[size_t(voxlet)] = true;
    v.voxlet = int8_t(voxlet);
    v.active = true;
    return 0;
}

int32_t iSNDmixstop(int32_t voice) {
    if (!valid(voice) || !voices[size_t(voice)].active) return -1;
    Voice &v = voices[size_t(voice)];
    // Targets of 0 also bring the send to 0, so the fade adds nothing to the reverb's input and
    // sent can be ignored.
    settargets(v, 0, 0);
    // The fade goes to the start of the accumulator: it is heard in the next block.
    bool ended, sent = false;
    // Levels reach at most 127, so a fade takes no more than 127 frames and fits one block.
    const int32_t r = ramp(v, SNDBLOCKFRAMES, ended, sent);
    // Voices stopped between two blocks fade over the same frames, so the longest fade sets the
    // tail.
    tailframes = std::max(tailframes, r);
    stages.endinteger();
    v.active = false;
    if (v.voxlet >= 0) voxletinuse[size_t(v.voxlet)] = false;
    v.voxlet = -1;
    // Comes last, with the voice and its decoder already released, so a sound the callback starts
    // on this voice isn't undone here.
    if (endofvoice) endofvoice(voice);
    return 0;
}

int32_t iSNDmixrate(int32_t voice, uint32_t step) {
    if (!valid(voice) || !voices[size_t(voice)].active) return -1;
    if (step == 0) {
        SNDERROR(kModule, "iSNDmixrate - ZERO RATE STEP.\n");
        return -8;
    }
    Voice &v = voices[size_t(voice)];
    v.setstep(&v.resample, std::min(step, SNDMAXSTEP));
    return 0;
}

int32_t iSNDmixlevels(int32_t voice, int32_t left, int32_t right) {
    if (!valid(voice) || !voices[size_t(voice)].active) return -1;
    // ramp moves one step a frame, so going from 0 to 127 takes 127 frames.
    settargets(voices[size_t(voice)], left, right);
    return 0;
}

int32_t iSNDmixfxlevel(int32_t voice, int32_t, int32_t effect) {
    if (!valid(voice) || !voices[size_t(voice)].active) return -1;
    Voice &v = voices[size_t(voice)];
    v.effect = level(effect);
    derivesend(v);
    return 0;
}

int32_t iSNDmixframe(int32_t voice) {
    if (!valid(voice) || !voices[size_t(voice)].active) return -1;
    Voice &v = voices[size_t(voice)];
    // -1 stands both for an inactive voice and for one without a position function.
    return v.position ? v.position(v.codec) : -1;
}

void iSNDmixbuf(void *output, int32_t frames) {
    // Only logged: the frames are mixed all the same.
    if (frames % 16 != 0) SNDERROR(kModule, "iSNDmixbuf - FRAMES NOT A MULTIPLE OF 16.\n");
    if (!outputstage) return;
    uint8_t *out = static_cast<uint8_t *>(output);
    while (frames > 0) {
        const int32_t n = std::min(frames, SNDBLOCKFRAMES);
        mixblock(n, out);
        // A full block is added even after a short one, but only the last block can be short: 640
        // frames go as 256, 256 and 128.
        out += size_t(SNDBLOCKFRAMES) * size_t(outputbytes);
        frames -= n;
    }
}

SNDmixinfo iSNDmixinfo() {
    return {integer, outputformat, outputrate, outputbytes, reverbidle};
}

bool iSNDmixactive(int32_t voice) {
    return valid(voice) && voices[size_t(voice)].active;
}

// Reports the moving levels, not the targets, and gives 0 for both when the voice number is out of
// range.
void iSNDmixcurrentlevels(int32_t voice, int32_t *left, int32_t *right) {
    *left = *right = 0;
    if (!valid(voice)) return;
    *left = voices[size_t(voice)].left;
    *right = voices[size_t(voice)].right;
}
