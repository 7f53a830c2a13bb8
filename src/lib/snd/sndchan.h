// Channels: the 16 channel records beside the mixer's voices, play handles, channel
// allocation (free channels first, then stealing by priority and age), playing classic
// patches, the calls on a playing sound, channel groups, and the step the server runs on every
// channel 100 times a second (fades, envelopes, tremolo and vibrato tables).
//
// Everything here runs under the sound lock: public calls take it, the channel step runs in
// the server pass, and the mixer's end-of-voice callback comes from either.
#pragma once

#include "lib/snd/sndbank.h"

#include <cstddef>
#include <cstdint>

constexpr int32_t SNDCHANNELS = 16;

// The play-parameter record (16 bytes), filled by SNDplaysetdef and then changed by the caller.
struct SNDplayparams {
    int32_t patch;        // patch number in the bank
    int8_t bank;          // bank id
    int8_t key;           // -1: 60
    int8_t velocity;      // -1: 127
    int8_t pan;           // -1: 64
    int8_t volume;        // -1: 127
    int8_t bend;          // -1: the split's default
    int8_t effect0;       // -1: 127 (tagged patches)
    uint8_t positionmode; // 0: placed by pan; else by the two position values (tagged patches)
    uint16_t position1;   // direction, 65,536 to the turn
    int16_t position2;    // elevation; 0 = none
};
static_assert(sizeof(SNDplayparams) == 16);
static_assert(offsetof(SNDplayparams, bank) == 4 && offsetof(SNDplayparams, positionmode) == 11 &&
              offsetof(SNDplayparams, position1) == 12 && offsetof(SNDplayparams, position2) == 14);

struct SNDchannel {
    int32_t handle = -1;    // -1 on the extra channels of a voice; negative: none
    uint8_t linked[4] = {}; // further channels of a voice that takes several
    int16_t basepitch = 0;  // cents against the sample's own rate
    int8_t bank = -1;
    uint8_t chunkrate = 15;
    uint8_t pan = 64;
    uint8_t state = 0; // 0 free, 1 playing, 2 ended but held (group leader)
    uint8_t playtype = 1;
    uint8_t priority = 0;
    uint64_t startstep = 0;
    int32_t fadestep = 0;      // 16.16 volume a step; 0 none
    int32_t fadetarget = 0;    // 16.16
    int32_t volume = 0;        // 16.16
    int32_t enveloperate = 0;  // 16.16 a step
    int32_t envelopelevel = 0; // 16.16
    int32_t countdown = 0;     // steps left in the stage; 0x7FFFFFFF hold
    int8_t level = 0;
    int8_t outputvolume = 0;
    uint8_t basepan = 64;
    uint8_t bendvalue = 64;
    int8_t stages = 0, stage = 0, releasestage = -1;
    uint8_t effectparam = 0, effect0 = 0;
    uint8_t leader = 0, group = 0;
    uint8_t tremololength = 0, vibratolength = 0, tremolopos = 0, vibratopos = 0;
    int16_t vibratodepth = 0;
    int16_t pitch = 0; // cents last sent
    uint16_t bendrange = 0;
    const uint8_t *envelope = nullptr;
    const uint8_t *volumecurve = nullptr, *pancurve = nullptr, *bendcurve = nullptr;
    const uint8_t *tremolo = nullptr, *vibrato = nullptr;
    int32_t envelopestages = 0; // stages the envelope memory holds
};

// The platform voice beside each channel.
struct SNDvoice {
    uint16_t rate = 0;
    uint8_t bits = 16, channels = 1, compression = 0;
    uint8_t method = 0;  // 0 mixer, 1 mixer with surround panning, 2 hardware 3D buffer
    uint8_t panmode = 1; // 1 levels from the pan, 0 from the position values
    uint8_t left = 0, right = 0;
    uint16_t position1 = 0;
    int16_t position2 = 0;
    int32_t frames = 0;
};

extern SNDchannel sndchannels[SNDCHANNELS];
extern SNDvoice sndvoices[SNDCHANNELS];

int32_t SNDplaysetdef(SNDplayparams *rec);
int32_t SNDplay(const SNDplayparams *rec);
int32_t SNDstop(int32_t handle);
int32_t SNDstopall();
int32_t SNDvolume(int32_t handle, int32_t volume);
int32_t SNDpan(int32_t handle, int32_t pan);
int32_t SNDpitchbend(int32_t handle, int32_t bend);
int32_t SNDfade(int32_t handle, int32_t steps, int32_t target);
int32_t SNDrelease(int32_t handle);
int32_t SNDfinished(int32_t handle);

// ---- internal ---------------------------------------------------------------------------------

// The channel of a valid handle, or -8.
int32_t sndhandlechannel(int32_t handle);
// Takes count channels allowed by mask for a sound of priority: the first channel, -9.
int32_t iSNDallocchannels(uint32_t mask, int32_t count, int32_t priority, int32_t *handle);
// The mixer's end-of-voice callback.
void iSNDfreechannel(int32_t channel);
// Marks every channel free and empties the bank table (at start).
void iSNDresettables();
// One server step of every playing channel.
void iSNDstepchannels();
// Stops every channel playing a patch of the bank.
void iSNDstopbank(int32_t bank);
// Starts the mixer voice of a channel from a timbre record and its sample data.
int32_t iSNDplaytimbre(const SNDtimbreref &timbre, int32_t playtype, int32_t channel, int32_t pan,
                       int32_t volume, int32_t pitch, int32_t effect);
// Starts a mixer voice from a described sample: used by classic and tagged patches.
struct SNDsample {
    const uint8_t *data = nullptr;
    int32_t bits = 16, channels = 1, compression = 0, rate = 22050;
    int32_t length = 0, loopstart = -1, loopend = -1;
    int32_t quality = 0;
    uint32_t databytes = 0xFFFFFFFFu; // the data's size from data on
};
int32_t iSNDstartvoice(const SNDsample &sample, int32_t playtype, int32_t channel, int32_t left,
                       int32_t right, int32_t pitch, int32_t effect);
void iSNDcalcvol(SNDchannel &c);
void iSNDcalcpitch(SNDchannel &c);
// Platform dispatch of a channel's voice.
int32_t iSNDstop(int32_t channel);
int32_t iSNDvol(int32_t channel);
int32_t iSNDpan(int32_t channel);
int32_t iSNDpitchbend(int32_t channel, int32_t cents);
int32_t iSNDplatform3dpos(int32_t channel, uint16_t position1, int16_t position2);
int32_t iSNDframe(int32_t channel);
int32_t iSNDtimeremaining(int32_t channel);
// A value drawn from the library generator within +-range (range capped at 65,536).
int32_t iSNDrandom(int32_t range);
