/*
 * Moves the graphics detail choices between the options, the pause menu's graphics page and the
 * painters. The page's choice rows edit only gDetailMirror: DISPLAY_DetailSync and the opening
 * call of DISPLAY_DetailCommit fill it from the options, and the closing call writes it back. A
 * preset writes both at once. DISPLAY_ApplyDetail reads only the options, so an edited choice
 * takes effect once it has been committed.
 */
#include "game/present/detail.h"

#include "game/league/options.h"
#include "game/present/displaymodes.h"
#include "game/present/framecalls.h"
#include "game/present/gameview.h"
#include "game/present/pausepage.h"
#include "game/present/shadows.h"

PlayerDetail gPlayerDetail{20, 40, 110};
uint32_t gDetailMirror[6] = {0, 0, 0, 1, 1, 0};
int32_t gGroundQuality = 0;

namespace {

// The order here is the index used by the mirror, the preset lists and the page's choice rows, so
// a change of order has to be made in all of them.
uint32_t *OptionWords[6] = {&gGameOptions.playerQuality,  &gGameOptions.shadowQuality,
                            &gGameOptions.stadiumQuality, &gGameOptions.fieldQuality,
                            &gGameOptions.crowdQuality,   &gGameOptions.skyQuality};

void OptionsToMirror() {
    for (int i = 0; i < 6; ++i)
        gDetailMirror[i] = *OptionWords[i];
}

void Preset(const uint32_t (&values)[6]) {
    // Without the hook, or when it refuses, nothing changes. Otherwise the mirror gets the values
    // too: with only the options set, a closing commit could write the old mirror back over them.
    if (!gDisplayInterface.pauseOwnerCanSelect || !gDisplayInterface.pauseOwnerCanSelect()) return;
    for (int i = 0; i < 6; ++i)
        *OptionWords[i] = gDetailMirror[i] = values[i];
}

const char *const kThree[] = {"High", "Medium", "Low"};
const char *const kFour[] = {"High", "Medium", "Low", "Off"};
const char *const kTwo[] = {"High", "Low"};
const char *const kCheckLines[] = {"This will take a few seconds", "and may cause your monitor",
                                   "to make odd sounds"};

void ClosePage() {
    if (gDisplayInterface.pauseClosePage) gDisplayInterface.pauseClosePage();
}

PauseItem gCheckItems[5] = {
    {kCheckLines[0], PAUSEITEM_TEXT, 0, nullptr, nullptr, 0, nullptr, nullptr},
    {kCheckLines[1], PAUSEITEM_TEXT, 0, nullptr, nullptr, 0, nullptr, nullptr},
    {kCheckLines[2], PAUSEITEM_TEXT, 0, nullptr, nullptr, 0, nullptr, nullptr},
    {"Continue", PAUSEITEM_ACTION, 0, nullptr, nullptr, 0, GFX_CheckResolutions, nullptr},
    {"Cancel", PAUSEITEM_ACTION, 0, nullptr, nullptr, 0, ClosePage, nullptr},
};
PausePage gCheckPage{5, 3, gCheckItems, nullptr, nullptr, nullptr, nullptr, 0};

// A choice row holds its mirror word, its labels and their count. The label's index is the quality
// stored, so 3 is Off for shadows, and a new label needs a new count here and a meaning wherever
// the word is read.
PauseItem gGraphicsItems[12] = {
    {"Graphics Resolution", PAUSEITEM_ACTION, 0, nullptr, nullptr, 0, GFX_OpenResolutionMenu,
     nullptr},
    {"Check Resolutions", PAUSEITEM_SUBPAGE, 0, nullptr, nullptr, 0, nullptr, &gCheckPage},
    {"Player Quality", PAUSEITEM_CHOICE, 0, &gDetailMirror[0], kThree, 3, nullptr, nullptr},
    {"Shadow Quality", PAUSEITEM_CHOICE, 0, &gDetailMirror[1], kFour, 4, nullptr, nullptr},
    {"Stadium Quality", PAUSEITEM_CHOICE, 0, &gDetailMirror[2], kTwo, 2, nullptr, nullptr},
    {"Field Quality", PAUSEITEM_CHOICE, 0, &gDetailMirror[3], kTwo, 2, nullptr, nullptr},
    {"Crowd Quality", PAUSEITEM_CHOICE, 0, &gDetailMirror[4], kTwo, 2, nullptr, nullptr},
    {"Sky Quality", PAUSEITEM_CHOICE, 0, &gDetailMirror[5], kTwo, 2, nullptr, nullptr},
    {"                     ", PAUSEITEM_TEXT, 0, nullptr, nullptr, 0, nullptr, nullptr},
    {"P90  Default Settings", PAUSEITEM_ACTION, 0, nullptr, nullptr, 0, DISPLAY_PresetP90, nullptr},
    {"P133 Default Settings", PAUSEITEM_ACTION, 0, nullptr, nullptr, 0, DISPLAY_PresetP133,
     nullptr},
    {"P200 Default Settings", PAUSEITEM_ACTION, 0, nullptr, nullptr, 0, DISPLAY_PresetP200,
     nullptr},
};
PausePage gGraphicsPage{
    12, 0, gGraphicsItems, DISPLAY_DetailSync, DISPLAY_DetailCommit, nullptr, nullptr, 0};

} // namespace

void DISPLAY_ApplyDetail() {
    const GameOptions &o = gGameOptions;
    gPlayerDetail = o.playerQuality == 0   ? PlayerDetail{20, 40, 110}
                    : o.playerQuality == 1 ? PlayerDetail{10, 25, 80}
                                           : PlayerDetail{1, 20, 50};
    // Low gives mode 0 and Off mode -1. Both leave the radius as it was, and gDrawShadows is set
    // to 1 even for Off.
    if (o.shadowQuality == 0) {
        gShadowRadius = 2880;
        gShadowMode = 1;
    } else if (o.shadowQuality == 1) {
        gShadowRadius = 960;
        gShadowMode = 1;
    } else {
        gShadowMode = o.shadowQuality == 2 ? 0 : -1;
    }
    gDrawShadows = 1;
    gGroundQuality = int32_t(o.fieldQuality);
    // The crowd quality doubles as a flag: Low (1) allows the still camera, High (0) does not.
    gStillCameraAllowed = int32_t(o.crowdQuality);
}

int32_t DISPLAY_DetailSync(int32_t) {
    OptionsToMirror();
    return 1;
}

void DISPLAY_DetailCommit(int32_t opened) {
    if (opened) {
        OptionsToMirror();
        return;
    }
    // When the owner may not select, the options keep their values and the edits stay in the
    // mirror until the next sync overwrites them.
    if (!gDisplayInterface.pauseOwnerCanSelect || !gDisplayInterface.pauseOwnerCanSelect()) return;
    for (int i = 0; i < 6; ++i)
        *OptionWords[i] = gDetailMirror[i];
}

void DISPLAY_PresetP90() {
    Preset({2, 3, 1, 1, 1, 1});
}
void DISPLAY_PresetP133() {
    Preset({1, 2, 1, 1, 1, 1});
}
void DISPLAY_PresetP200() {
    // The same values the mirror starts with: High except for field and crowd.
    Preset({0, 0, 0, 1, 1, 0});
}

PausePage &GFX_GraphicsPage() {
    return gGraphicsPage;
}
PausePage &GFX_CheckPage() {
    return gCheckPage;
}
