#include "sounddemo/demo.h"

#include "lib/mix/smixer.h"
#include "platform/audio.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

// The demonstration played into the capture device on the virtual clock, with the mixer's
// integer and floating-point sets: every sample it plays stays inside the 16-bit range, none
// pinned at either end of it, and it is heard.
TEST(SoundDemo, PlaysItsWholeSequenceWithoutAClippedSample) {
    for (bool integerset : {true, false}) {
        plat::usevirtualclock(true);
        plat::setaudiobackend(plat::AudioBackend::Capture);
        plat::capturetake();
        sndmixintegerset = integerset;
        ASSERT_EQ(playsounddemo(), 0);
        sndmixintegerset = true;
        const std::vector<uint8_t> played = plat::capturetake();
        plat::setaudiobackend(plat::AudioBackend::Sdl);
        plat::usevirtualclock(false);

        std::vector<int16_t> samples(played.size() / 2);
        std::memcpy(samples.data(), played.data(), samples.size() * 2);
        // 22,050 stereo frames a second; the demonstration lasts a little over five seconds.
        EXPECT_GT(samples.size(), size_t(5 * 22050 * 2)) << integerset;
        int32_t clipped = 0, peak = 0;
        size_t first = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            if (samples[i] == 32767 || samples[i] == -32768) {
                if (clipped++ == 0) first = i;
            }
            peak = std::max(peak, std::abs(int32_t(samples[i])));
        }
        EXPECT_EQ(clipped, 0) << (integerset ? "integer" : "float") << " set: first at "
                              << double(first / 2) / 22050 << " s";
        EXPECT_GT(peak, 8000) << "the demonstration is heard";
    }
}
