// Least bodies until the channel records arrive with the banks and patches: voices are the
// mixer's alone, and stopping everything stops every mixer voice.
#include "lib/snd/sndchan.h"

#include "lib/mix/smixer.h"
#include "lib/snd/snd.h"

void iSNDfreechannel(int32_t) {}

int32_t SNDstopall() {
    if (!snd.initialised) return SNDERR_NOTINIT;
    sndlock();
    for (int32_t v = 0; v < SNDVOICES; ++v)
        iSNDmixstop(v);
    sndunlock();
    return 0;
}

void iSNDresettables() {}

void iSNDstepchannels() {}
