/*
 * Turns excitement into the sound of a crowd. Game events push a target level up or down, Update
 * lets it sink while a shown level moves towards it, and the shown level gives the channel values
 * for four voices. Everything works on the one gNoise record and reaches the voices through the
 * gCrowdVoices table. The target can be changed while the noise is stopped, but the levels move on
 * their own only between Start and Stop.
 */
#include "game/present/crowdnoise.h"

#include "game/league/options.h"
#include "game/play/matchstate.h"
#include "game/present/presenthooks.h"
#include "game/present/scene.h"
#include "lib/snd/sndchan.h"

namespace {
// The range holds from the start, so a change before set-up still lands inside it.
CrowdNoiseState gNoise{0, 0, kCrowdMinLevel, kCrowdMaxLevel, 0, {}};

// A 16.16 product rounded by adding bit 15 (an arithmetic shift: negative products round too).
int32_t Mul(int64_t a, int64_t b) {
    return int32_t((a * b + 0x8000) >> 16);
}
int32_t Clamp127(int32_t v) {
    return v < 0 ? 0 : v > 127 ? 127 : v;
}
void ClampTarget() {
    if (gNoise.target > gNoise.maximum) gNoise.target = gNoise.maximum;
    if (gNoise.target < gNoise.minimum) gNoise.target = gNoise.minimum;
}
int32_t Play(int32_t patch, int32_t volume) {
    return PRESENT_PlayPatch(patch, volume);
}
void Start() {
    if (gNoise.playing) return;
    gNoise.playing = 1;
    // Silent until the next update sets the levels from the shown level.
    for (int i = 0; i < 4; ++i)
        gNoise.voice[i] = gCrowdVoices.play(i + 1, 0);
}
void Stop() {
    if (!gNoise.playing) return;
    for (int32_t &v : gNoise.voice) {
        gCrowdVoices.stop(v);
        v = 0;
    }
    gNoise.playing = 0;
}
void SetChannels() {
    CrowdChannels c = CROWD_Channels(gNoise.shown, gGameOptions.crowdVolume);
    if (!gNoise.playing) return;
    // The crowd code scales the two volumes and leaves the bends alone: code 1 gives a half
    // (0x8000 in 16.16), 2, 4, 5 and 6 three quarters, 3 and 7 the full value. A scale of 0 means
    // no scaling, so other codes also sound in full.
    int32_t scale = 0;
    switch (gGameOptions.crowdCode) {
    case 1: scale = 0x8000; break;
    case 2:
    case 4:
    case 5:
    case 6: scale = 0xC000; break;
    case 3:
    case 7: scale = 0x10000; break;
    default: break;
    }
    if (scale) {
        c.murmurVolume = Mul(c.murmurVolume, scale);
        c.cheerVolume = Mul(c.cheerVolume, scale);
    }
    gCrowdVoices.volume(gNoise.voice[0], c.murmurVolume);
    gCrowdVoices.volume(gNoise.voice[1], c.murmurVolume);
    gCrowdVoices.volume(gNoise.voice[2], c.cheerVolume);
    gCrowdVoices.volume(gNoise.voice[3], c.cheerVolume);
    gCrowdVoices.bend(gNoise.voice[0], c.murmurBend);
    gCrowdVoices.bend(gNoise.voice[1], c.murmurBend);
    gCrowdVoices.bend(gNoise.voice[2], c.cheerBend);
    gCrowdVoices.bend(gNoise.voice[3], c.cheerBend);
}
void Update() {
    if (!gNoise.playing) return;
    const int32_t t = int32_t(gMatch.steps);
    // The shown level moves before the target sinks, and stops at the target instead of passing
    // it. With 4 steps it falls 25 or rises 32, and the target then sinks 6.
    if (gNoise.shown > gNoise.target) {
        gNoise.shown -= Mul(t, 406323);
        if (gNoise.shown < gNoise.target) gNoise.shown = gNoise.target;
    } else if (gNoise.shown < gNoise.target) {
        gNoise.shown += t * 8;
        if (gNoise.shown > gNoise.target) gNoise.shown = gNoise.target;
    }
    gNoise.target -= Mul(t, 92405);
    if (gNoise.target < gNoise.minimum) gNoise.target = gNoise.minimum;
    SetChannels();
}
} // namespace

CrowdVoices CROWD_RealVoices() {
    return {Play, SNDvolume, SNDpitchbend, SNDstop};
}
CrowdVoices gCrowdVoices = CROWD_RealVoices();

const CrowdNoiseState &CROWD_NoiseState() {
    return gNoise;
}
// Neither value is clamped here: the next running update raises a target below the minimum, but
// one above the maximum only sinks at the usual pace.
void CROWD_SetLevels(int32_t shown, int32_t target) {
    gNoise.shown = shown;
    gNoise.target = target;
}

CrowdChannels CROWD_Channels(int32_t level, uint32_t crowdVolume) {
    // The range is 417 wide above the middle and 416 below, so each half has its own divisor and
    // the ends come out at exactly 1.0 and -1.0. Level 816 gives 0: at a crowd volume of 0x10000
    // the cheer is then 37 and the murmur 44, with bends 20 and 70. At 1,233 the cheer works out
    // at 163 and is held to 127.
    const int32_t d = level - kCrowdMidLevel;
    const int32_t x = d > 0 ? d * 65536 / (kCrowdMaxLevel - kCrowdMidLevel)
                            : d * 65536 / (kCrowdMidLevel - kCrowdMinLevel);
    const bool above = x > 0;
    const auto volume = [&](int32_t v) { return Clamp127(Mul(Mul(v, 48496), crowdVolume)); };
    CrowdChannels c;
    c.cheerVolume = volume(50 + Mul(x, above ? 170 : 49));
    c.cheerBend = Clamp127(20 + Mul(x, above ? 80 : 19));
    c.murmurVolume = volume(60 + Mul(x, 20));
    c.murmurBend = Clamp127(70 + Mul(x, above ? 30 : 22));
    return c;
}

void CROWD_InitNoise() {
    if (gMatch.noPresentation) return;
    gNoise = CrowdNoiseState{};
    gNoise.minimum = kCrowdMinLevel;
    gNoise.maximum = kCrowdMaxLevel;
}
void CROWD_StartNoise() {
    Start();
}
void CROWD_StopNoise() {
    if (gMatch.noPresentation) return;
    Stop();
}
void CROWD_AddLevel(int32_t amount) {
    gNoise.target += amount;
    ClampTarget();
}
void CROWD_AddExcitement(int32_t amount, int32_t side, int32_t mode) {
    SceneRecord &r = SCENE_Record();
    ++r.excitements;
    r.excitementAmount = amount;
    r.excitementRule = side;
    r.excitementMode = mode;
    // The record above keeps the full amount; only the level gets the halved one.
    if (side == gMatch.battingSideNo) amount /= 2;
    CROWD_AddLevel(amount);
}
void CROWD_GetLevels(int32_t *minimum, int32_t *maximum, int32_t *target) {
    *minimum = gNoise.minimum;
    *maximum = gNoise.maximum;
    *target = gNoise.target;
}
void CROWD_UpdateNoise(int32_t command) {
    if (gMatch.noPresentation) return;
    if (gGameOptions.crowdVolume == 0) {
        // Update does not start voices, so after this stop they stay silent until command 2 or
        // CROWD_StartNoise, even once the volume is up again.
        Stop();
        return;
    }
    switch (command) {
    case 0: Update(); break;
    case 1: Stop(); break;
    case 2: Start(); break;
    default: break;
    }
}
int32_t CROWD_Level() {
    return gNoise.target;
}
