// The sound demonstration: a tone, then a short mixed sequence, through the program's sound
// output.
#include "sounddemo/demo.h"

#include "lib/mix/mixcodec.h"
#include "lib/mix/mixlevel.h"
#include "lib/mix/smixer.h"
#include "lib/snd/snd.h"
#include "lib/snd/snddriver.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "lib/sys/window.h"
#include "platform/clock.h"
#include "platform/window.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int32_t kRate = 22050;

// One second of a 440 Hz sine, looped whole.
std::vector<int16_t> sine() {
    std::vector<int16_t> v(kRate);
    for (int32_t i = 0; i < kRate; ++i)
        v[size_t(i)] = int16_t(std::lround(12000 * std::sin(2 * M_PI * 440 * i / double(kRate))));
    return v;
}

// A plucked note at 220 Hz: a few harmonics under a falling envelope, 0.6 s. The notes, the
// drum and the reverb's tail meet at their peaks: their levels keep the sum about 3 dB under
// full scale.
std::vector<int16_t> pluck() {
    const int32_t n = kRate * 6 / 10;
    std::vector<int16_t> v(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const double t = i / double(kRate), e = std::exp(-6.0 * t);
        double s = 0;
        for (int h = 1; h <= 4; ++h)
            s += std::sin(2 * M_PI * 220 * h * t) / (h * h);
        v[size_t(i)] = int16_t(std::lround(9000 * e * s));
    }
    return v;
}

// An 8-bit noise burst, a drum of sorts.
std::vector<int8_t> noise() {
    std::vector<int8_t> v(kRate / 8);
    uint32_t x = 12345;
    for (size_t i = 0; i < v.size(); ++i) {
        x = x * 1103515245u + 12345u;
        const double e = std::exp(-30.0 * double(i) / kRate);
        v[i] = int8_t(std::lround(100 * e * (int32_t(x >> 16 & 0xFF) - 128) / 128.0));
    }
    return v;
}

void wait(uint32_t ms) {
    plat::sleepms(ms);
}

} // namespace

int playsounddemo() {
    initthreads();
    inittimer(100);
    plat::setwindowbackend(plat::WindowBackend::Headless); // a window thread, no window shown
    if (!openmainwindow(320, 200, 0)) {
        std::fprintf(stderr, "sounddemo: no window thread\n");
        return 1;
    }
    graphicsinitialised = 1; // the demo draws nothing
    const int32_t r = SNDinit(-1, -1);
    if (r != 0) {
        std::fprintf(stderr, "sounddemo: sound did not start (%d)\n", int(r));
        closemainwindow();
        deinittimer();
        return 1;
    }
    std::printf("sound: %d Hz, flags 0x%x\n", int(snd.rate), unsigned(snd.flags));

    const std::vector<int16_t> tone = sine();
    std::printf("a 440 Hz tone for 1.5 s\n");
    sndlock();
    iSNDmixstart(0, SNDFMT_M16, 0, 1, tone.data(), kRate, 0, kRate - 1, 90, 90, 0x10000, 100, 0);
    sndunlock();
    wait(1500);
    sndlock();
    iSNDmixstop(0);
    sndunlock();
    wait(300);

    std::printf("a short sequence: notes across the stereo field, a drum, the reverb\n");
    SNDreverb(10);
    const std::vector<int16_t> note = pluck();
    const std::vector<int8_t> drum = noise();
    const int32_t cents[8] = {0, 400, 700, 1200, 700, 400, 0, -500};
    for (int32_t k = 0; k < 8; ++k) {
        int32_t left, right;
        iSNDpansplit(16 + k * 14, 110, &left, &right);
        sndlock();
        const int32_t voice = 1 + k % 4;
        iSNDmixstop(voice);
        iSNDmixstart(voice, SNDFMT_M16, 0, 1, note.data(), int32_t(note.size()), 0, 0, left, right,
                     iSNDmixstep(kRate, snd.rate, cents[k]), 100, 70);
        if (k % 2 == 0) {
            iSNDmixstop(8);
            iSNDmixstart(8, SNDFMT_M8, 0, 1, drum.data(), int32_t(drum.size()), 0, 0, 48, 48,
                         iSNDmixstep(kRate, snd.rate, 0), 10, 0);
        }
        sndunlock();
        wait(250);
    }
    wait(1500);
    SNDrestore();
    closemainwindow();
    deinittimer();
    std::printf("done\n");
    return 0;
}
