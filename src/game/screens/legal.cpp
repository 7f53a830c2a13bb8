/*
 * Shows still pictures one after another, each blended in, held and blended out, before the front
 * end's own screens run. Each sequence opens its art archive, looks up its pictures, passes them
 * to FELEGAL_ShowPicture and closes the archive last. That function's answer, 1 when a button
 * stopped the picture, decides whether a following licence picture is shown.
 */
#include "game/screens/legal.h"

#include "game/frontend/feart.h"
#include "game/frontend/fegfx.h"
#include "game/frontend/fepad.h"
#include "game/frontend/feservices.h"
#include "game/frontend/movie.h"
#include "game/play/matchstate.h"
#include "lib/gfx/window.h"
#include "lib/gfx/zone.h"
#include "lib/sys/timer.h"

namespace {

constexpr int32_t kLegalArchive = 24, kLogoArchive = 36;
constexpr int32_t kZones = 16;
constexpr int32_t kStep = 2, kFull = 16;

// Needs the archive opened by open. The reference starts zeroed, so a lookup that fills nothing in
// gives null.
const shape *picture(const char *bank, const char *tag) {
    ShapeRef ref{};
    FEART_LocateShapes(FEART_LoadFile(FEART_ScreenArchive(), bank), tag, &ref);
    return ref.s;
}

// One blend step on the hidden page; 1 when a button asks to stop.
bool step(const shape *p, int32_t level, int32_t skippable, int32_t serviceMusic) {
    if (serviceMusic) FE_Services().musicService();
    hiddenwindow();
    FEGFX_FadePicture(p, level);
    zoneflip();
    resetwindow();
    // When skippable is 0 the pad is not polled at all.
    return skippable && FEPAD_PollOnce() != 0;
}

void open(int32_t archive) {
    FEART_OpenScreenArchive(archive);
    zoneinit(nullptr, kZones);
}

void close() {
    FEART_FreeScreenArchive();
    zonefree();
}

} // namespace

int32_t FELEGAL_ShowPicture(const shape *p, int32_t holdTicks, int32_t skippable, int32_t fadeIn,
                            int32_t serviceMusic) {
    // Level -1 comes before the first blend and -2 after the last, for a stopped picture too, so
    // the two calls bracket every showing.
    FEGFX_FadePicture(p, -1);
    bool stopped = false;
    if (fadeIn) {
        tickdelta();
        // Levels 0 to 16 in twos make nine steps, and the fade-out makes nine more. A stop ends
        // all the loops, so a stopped picture is not faded out.
        for (int32_t level = 0; level <= kFull && !stopped; level += kStep)
            stopped = step(p, level, skippable, serviceMusic);
        for (int32_t t = 0; t < holdTicks && !stopped; ++t) {
            if (serviceMusic) FE_Services().musicService();
            waitticks(1);
            stopped = skippable && FEPAD_PollOnce() != 0;
        }
    }
    for (int32_t level = kFull; level >= 0 && !stopped; level -= kStep)
        stopped = step(p, level, skippable, serviceMusic);
    hiddenwindow();
    FEGFX_FadePicture(p, -2);
    zoneflip();
    resetwindow();
    return stopped ? 1 : 0;
}

void FELEGAL_ShowLegalScreens() {
    FEPAD_Poll();
    open(kLegalArchive);
    const shape *notice = picture("legal.psh", "Legl");
    const shape *first = picture("lic1.psh", "Lic1");
    const shape *second = picture("lic2.psh", "Lic2");
    // Only a demonstration game's watcher may skip them; at start-up they run their time.
    const int32_t skippable = gMatch.demoGame ? 1 : 0;
    FELEGAL_ShowPicture(notice, FELEGAL_NOTICETICKS, skippable, 1, 1);
    // Stopping the notice still leads to the first licence picture, but stopping that one drops
    // the second.
    if (!FELEGAL_ShowPicture(first, FELEGAL_LICENCETICKS, skippable, 1, 1))
        FELEGAL_ShowPicture(second, FELEGAL_LICENCETICKS, skippable, 1, 1);
    close();
}

int32_t FELEGAL_ShowLegal(int32_t showLegal) {
    open(kLegalArchive);
    const shape *first = showLegal ? picture("legal.psh", "Legl") : picture("lic1.psh", "Lic1");
    const shape *second = showLegal ? nullptr : picture("lic2.psh", "Lic2");
    picture("black.psh", "blak");
    bool early = FELEGAL_ShowPicture(first, 200, 1, 1, 1) != 0;
    // The second picture is null when the legal notice was chosen, so showLegal must be tested
    // before it is shown.
    if (!early && !showLegal) early = FELEGAL_ShowPicture(second, 200, 1, 1, 1) != 0;
    close();
    return early ? 0 : 1;
}

void FELOGO_ShowProductLogo() {
    MOVIE_WaitWhileInactive();
    open(kLogoArchive);
    const shape *logo = picture("vblogo.psh", "logo");
    FELEGAL_ShowPicture(logo, FELOGO_TICKS, 0, 1, 1);
    close();
}
