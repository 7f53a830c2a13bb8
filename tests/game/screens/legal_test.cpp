#include "game/screens/legal.h"

#include "game/play/matchstate.h"
#include "lib/sys/window.h"
#include "platform/window.h"
#include "screenfixture.h"

namespace {

using LegalScreens = ScreenTest;

// Every blend step takes a tick: 9 levels in, 9 out.
constexpr uint32_t kFades = 18;

TEST_F(LegalScreens, AtStartUpTheNoticesRunTheirWholeTimeWhateverIsPressed) {
    gMatch.demoGame = 0;
    for (uint32_t t : {5u, 100u, 530u, 900u, 1000u})
        Tap(t, 0x80);
    FELEGAL_ShowLegalScreens();
    const uint32_t ticks = timerticks() - Record().start;
    EXPECT_GE(ticks, 500 + 300 + 300 + 3 * kFades);
    EXPECT_LE(ticks, 500 + 300 + 300 + 3 * kFades + 10);
    EXPECT_GE(Record().frames, int32_t(1100 + 3 * kFades)) << "the music is serviced all along";
}

TEST_F(LegalScreens, ADemonstrationWatcherSkipsAndTheSecondLicenceGoesWithTheFirst) {
    gMatch.demoGame = 1;
    // Presses of one tick: the first ends the notice, the second the first licence.
    for (uint32_t t : {300u, 400u}) {
        Record().script.push_back({t, 0x10});
        Record().script.push_back({t + 1, 0});
    }
    FELEGAL_ShowLegalScreens();
    const uint32_t ticks = timerticks() - Record().start;
    EXPECT_GE(ticks, 400u);
    EXPECT_LT(ticks, 410u) << "the second licence was not shown";
    gMatch.demoGame = 0;
}

TEST_F(LegalScreens, TheLogoCannotBeSkipped) {
    // The logo waits while the program is not in front: a main window makes it so.
    plat::setwindowbackend(plat::WindowBackend::Headless);
    ASSERT_NE(openmainwindow(640, 480, 0), 0u);
    for (uint32_t t : {3u, 50u, 200u})
        Tap(t, 0x80);
    const uint32_t start = timerticks();
    FELOGO_ShowProductLogo();
    const uint32_t ticks = timerticks() - start;
    closemainwindow();
    EXPECT_GE(ticks, FELOGO_TICKS + kFades);
    EXPECT_LE(ticks, FELOGO_TICKS + kFades + 5);
}

} // namespace
