/*
 * Builds the pause menu's pages as static tables of items and hooks, and holds the code those
 * hooks run. PAUSE_InitPages fills in the links the tables leave null, so it must run before the
 * menu is used; PAUSE_HideItems then decides what an opening shows. In the camera and options
 * hooks a nonzero argument loads the page from the game's state, and zero carries the player's
 * choice back. Volume and game option edits pass through gCopies to gGameOptions, while the
 * practice choices write into gMatch directly. The chat page feeds one ring of lines from both the
 * keyboard and the link.
 */
#include "game/ingame/pausepages.h"

#include "game/ingame/controllerpages.h"
#include "game/ingame/lineuppage.h"
#include "game/ingame/pausemenu.h"
#include "game/league/options.h"
#include "game/play/matchstate.h"
#include "game/present/camview.h"
#include "game/present/dirtyrect.h"
#include "game/present/displaymodes.h"
#include "game/present/gameview.h"
#include "game/present/overlaytext.h"
#include "game/present/replay.h"
#include "lib/font/text.h"
#include "lib/sys/blockcopy.h"
#include "lib/sys/keyboard.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// ---- legends --------------------------------------------------------------------------------

const char kUpDown[] = "\x88\x89";
const char kLeftRight[] = "\x86\x87";

const PauseLegendRow kMainRows[] = {
    {"Esc", "Esc", "Start", "Resume Game"},
    {kUpDown, kUpDown, kUpDown, "Change Selection"},
    {"Alt", "Alt", "Green", "Select Item"},
    {"Tab", "Tab", "Blue", "Help"},
};
const PauseLegendRow kCameraRows[] = {
    {"Esc", "Esc", "Start", "Resume Game"},
    {"Del", "Del", "Select", "Exit Menu"},
    {kUpDown, kUpDown, kUpDown, "Change Selection"},
    {"Tab", "Tab", "Blue", "Help"},
};
const PauseLegendRow kOptionsRows[] = {
    {"Esc", "Esc", "Start", "Resume Game"},
    {"Del", "Del", "Select", "Exit Menu"},
    {kUpDown, kUpDown, kUpDown, "Change Selection"},
    {kLeftRight, kLeftRight, kLeftRight, "Change Option"},
    {"Tab", "Tab", "Triangle", "Help"},
};
const PauseLegendRow kQuitRows[] = {
    {"Esc", "Esc", "Start", "Resume Game"},
    {"Del", "Del", "Select", "Exit Menu"},
    {kUpDown, kUpDown, kUpDown, "Change Selection"},
    {"Alt", "Alt", "Green", "Select Item"},
};
const PauseLegendRow kChatRows[] = {
    {"Esc", "Esc", "Start", "Exit Chat"},
    {"Tab", "Tab", "Blue", "Help"},
};
// The row count is written by hand beside a bare pointer, so it must change together with the
// table: a count above the rows present would read past the array.
const PauseLegend kMainLegend{4, kMainRows};
const PauseLegend kCameraLegend{4, kCameraRows};
const PauseLegend kOptionsLegend{5, kOptionsRows};
const PauseLegend kQuitLegend{4, kQuitRows};
const PauseLegend kChatLegend{2, kChatRows};

// ---- the options' working copies -------------------------------------------------------------

struct OptionCopies {
    // These are full words because the items and sliders edit through uint32_t pointers, while the
    // option flags are narrowed to bytes when WriteOptionCopies stores them.
    uint32_t sfx, speech, crowd;
    uint32_t radar, simulation, ballCursor, autoFielding, baseWindows, tvCamera, fieldingAid,
        errors, textStyle;
};
OptionCopies gCopies{};

const char *const kOffOn[] = {"Off", "On"};
const char *const kGameModes[] = {"Arcade", "Simulation"};
const char *const kPitchTypes[] = {"Fastball", "Change Up", "Sinker",   "Knuckler", "Slider",
                                   "Curve",    "Screwball", "Splitter", "Random",   "Real"};
// Runs parallel to kPitchTypes, since the stored numbers are not the label positions: "Sinker" is
// label 2 and stands for 3, "Real" is label 9 and stands for 15. A new pitch needs an entry in
// both arrays and a new count in gOptionItems.
const uint32_t kPitchTypeValues[] = {0, 2, 3, 4, 5, 6, 7, 8, 14, 15};
const char *const kHands[] = {"Right", "Left", "Random"};
const char *const kStyles[] = {"Overhand", "3/4", "Sidearm", "Submarine", "Tornado"};
const uint32_t kStyleValues[] = {0, 1, 2, 3, 4};

// Each slider points at a working copy, so moving one reaches gGameOptions only when
// WriteOptionCopies runs. The range 0 to 65536 holds 32 steps of 2048 or 8 of 8192.
PauseSlider gVolumeSliders[3] = {
    {0, 65536, 2048, 8192, PAUSESLIDER_FIXED16, 0, &gCopies.sfx},
    {0, 65536, 2048, 8192, PAUSESLIDER_FIXED16, 0, &gCopies.speech},
    {0, 65536, 2048, 8192, PAUSESLIDER_FIXED16, 0, &gCopies.crowd},
};

// Returns an address inside gMatch itself. Items bound to it change the practice settings at once,
// with no working copy and no Own() check in this module.
uint32_t *Practice(int32_t k) {
    return &gMatch.practice.pauseOptions[k];
}

PauseItem Slider(const char *label, PauseSlider *slider) {
    PauseItem item{label, PAUSEITEM_SLIDER, 0, nullptr, nullptr, 0, nullptr, nullptr};
    item.slider = slider;
    return item;
}
// With values left out, choiceValues stays null; pass a table only when the words to store differ
// from the plain label positions. count must not exceed the length of labels, or of values when
// given.
PauseItem Choice(const char *label, uint32_t *value, const char *const *labels, uint8_t count,
                 const uint32_t *values = nullptr) {
    PauseItem item{label, PAUSEITEM_CHOICE, 0, value, labels, count, nullptr, nullptr};
    item.choiceValues = values;
    return item;
}
PauseItem Action(const char *label, void (*action)()) {
    return PauseItem{label, PAUSEITEM_ACTION, 0, nullptr, nullptr, 0, action, nullptr};
}
PauseItem SubPage(const char *label, PausePage *page) {
    return PauseItem{label, PAUSEITEM_SUBPAGE, 0, nullptr, nullptr, 0, nullptr, page};
}
PauseItem Text(const char *label) {
    return PauseItem{label, PAUSEITEM_TEXT, 0, nullptr, nullptr, 0, nullptr, nullptr};
}
// Wraps PAUSE_ClosePage because an item's action must return void and that function returns a
// page.
void ClosePageAction() {
    PAUSE_ClosePage();
}

// The order must match the OPTITEM_ numbers, because PAUSE_InitPages and PAUSE_HideItems address
// the items by index. The four practice choices start with a null value and get their address in
// PAUSE_InitPages.
PauseItem gOptionItems[15] = {
    Slider("SFX Volume", &gVolumeSliders[0]),
    Slider("Announcer Volume", &gVolumeSliders[1]),
    Slider("Crowd Volume", &gVolumeSliders[2]),
    Choice("Radar Gun", &gCopies.radar, kOffOn, 2),
    Choice("Game Mode", &gCopies.simulation, kGameModes, 2),
    Choice("Ball Cursor", &gCopies.ballCursor, kOffOn, 2),
    Choice("Automatic Fielding", &gCopies.autoFielding, kOffOn, 2),
    Choice("Base windows", &gCopies.baseWindows, kOffOn, 2),
    Choice("TV Camera mode", &gCopies.tvCamera, kOffOn, 2),
    Choice("Fielding Aid", &gCopies.fieldingAid, kOffOn, 2),
    Choice("Errors", &gCopies.errors, kOffOn, 2),
    Choice("Strike Zone", nullptr, kOffOn, 2),
    Choice("Pitch Type", nullptr, kPitchTypes, 10, kPitchTypeValues),
    Choice("Pitch Hand", nullptr, kHands, 3),
    Choice("Pitch Style", nullptr, kStyles, 5, kStyleValues),
};
PausePage gOptionsPage{
    15, 0, gOptionItems, PAUSE_OptionsPageInput, PAUSE_OptionsPageUpdate, nullptr, nullptr,
    0,  1, nullptr,      &kOptionsLegend};

// ---- camera and point of view -----------------------------------------------------------------

// Item i shows camera choice kItemChoice[i]; kChoiceItem reads it back (7 shows "Automatic").
constexpr int32_t kItemChoice[7] = {4, 3, 2, 1, 0, 5, 6};
// The inverse of kItemChoice for 0 to 6: choice 4 gives item 0, and kItemChoice[0] is 4 again.
// Change both tables together.
constexpr int32_t kChoiceItem[8] = {4, 3, 2, 1, 0, 5, 6, 5};

// Picking an item only closes the page, because PAUSE_CameraPageUpdate has already applied the
// selected row to the camera.
PauseItem gFieldingItems[7] = {
    Action("Aerial Cam", ClosePageAction),       Action("Press Level Cam", ClosePageAction),
    Action("Box Seat Cam", ClosePageAction),     Action("Field Level Cam", ClosePageAction),
    Action("Ground Level Cam", ClosePageAction), Action("Automatic", ClosePageAction),
    Action("Locked", ClosePageAction),
};
// These repeat the first five fielding items in the same order, which is what lets both pages
// share kItemChoice and kChoiceItem.
PauseItem gBattingItems[5] = {
    Action("Aerial Cam", ClosePageAction),       Action("Press Level Cam", ClosePageAction),
    Action("Box Seat Cam", ClosePageAction),     Action("Field Level Cam", ClosePageAction),
    Action("Ground Level Cam", ClosePageAction),
};
PausePage gFieldingPage{
    7, 0, gFieldingItems, nullptr,       PAUSE_CameraPageUpdate, nullptr, nullptr,
    0, 1, nullptr,        &kCameraLegend};
PausePage gBattingPage{5, 0, gBattingItems, nullptr,       PAUSE_CameraPageUpdate, nullptr, nullptr,
                       0, 1, nullptr,       &kCameraLegend};

// The position of an item is the camera mode itself: PAUSE_PickPov hands the selected index
// straight to CAM_SetMode or CAM_SetAltMode, so reordering the labels changes what they do.
PauseItem gPovItems[4] = {
    Action("Always Batter", PAUSE_PickPov),
    Action("Always Pitcher", PAUSE_PickPov),
    Action("Alternate (Home)", PAUSE_PickPov),
    Action("Alternate (Away)", PAUSE_PickPov),
};
PausePage gPovPage{4,       0, gPovItems, nullptr, PAUSE_PovPageUpdate, nullptr,
                   nullptr, 0, 1,         nullptr, &kCameraLegend};

// ---- quit, chat, main ---------------------------------------------------------------------------

PauseItem gQuitItems[3] = {
    Text("Quit?"),
    Action("No", ClosePageAction),
    Action("Yes", PAUSE_QuitGame),
};
PausePage gQuitPage{3,       1, gQuitItems, nullptr, PAUSE_QuitPageUpdate, nullptr,
                    nullptr, 0, 1,          nullptr, &kQuitLegend};

ChatHistory gChat{};
// The ring's head equals its tail both when it is empty and when it is full, so this count is what
// tells the two apart. It must be reset together with gChat.
int32_t gChatCount = 0; // lines held (the ring keeps all ten)
PausePage gChatPage{0,       0, nullptr, PAUSE_ChatInput, PAUSE_ChatReset, PAUSE_ChatDraw,
                    nullptr, 0, 1,       nullptr,         &kChatLegend};

void NoDraw() {}

// The order must match the MAINITEM_ numbers. The prompt's label and the three null pages are
// filled in by PAUSE_InitPages, since they come from functions of other modules.
PauseItem gMainItems[11] = {
    Text(""),
    Action("Instant Replay", PAUSE_StartReplay),
    SubPage("Chat", &gChatPage),
    SubPage("Select Controllers", nullptr),
    SubPage("Fielding View", &gFieldingPage),
    SubPage("Batting View", &gBattingPage),
    SubPage("Point of View", &gPovPage),
    SubPage("Options", &gOptionsPage),
    SubPage("Render Options", nullptr),
    SubPage("Roster", nullptr),
    SubPage("Quit", &gQuitPage),
};
PausePage gMainPage{11,      1, gMainItems, nullptr, nullptr,     NoDraw,
                    nullptr, 0, 0,          nullptr, &kMainLegend};

bool Own() {
    return PAUSE_OwnerCanSelect() != 0;
}

void Hide(PausePage &page, int32_t item) {
    PAUSE_DisableItem(&page, item);
}
void Show(PausePage &page, int32_t item) {
    PAUSE_EnableItem(&page, item);
}

// Stores the copies in two groups. The first five are written whoever owns the menu; the camera,
// display and volume settings need Own(). Without it an edit to those stays in gCopies and is lost
// when PAUSE_OptionsPageInput next reloads them.
void WriteOptionCopies() {
    GameOptions &o = gGameOptions;
    o.fieldingAid = uint8_t(gCopies.fieldingAid);
    o.errors = uint8_t(gCopies.errors);
    o.textStyle = uint8_t(gCopies.textStyle);
    o.autoFielding = uint8_t(gCopies.autoFielding);
    o.simulation = uint8_t(gCopies.simulation);
    if (!Own()) return;
    o.tvCamera = uint8_t(gCopies.tvCamera);
    o.ballCursor = uint8_t(gCopies.ballCursor);
    o.radarGun = uint8_t(gCopies.radar);
    o.runnerWindows = uint8_t(gCopies.baseWindows);
    o.effectsVolume = gCopies.sfx;
    o.speechVolume = gCopies.speech;
    o.crowdVolume = gCopies.crowd;
}

} // namespace

PausePage &PAUSE_MainPage() {
    return gMainPage;
}
PausePage &PAUSE_FieldingViewPage() {
    return gFieldingPage;
}
PausePage &PAUSE_BattingViewPage() {
    return gBattingPage;
}
PausePage &PAUSE_PovPage() {
    return gPovPage;
}
PausePage &PAUSE_OptionsPage() {
    return gOptionsPage;
}
PausePage &PAUSE_QuitPage() {
    return gQuitPage;
}
PausePage &PAUSE_ChatPage() {
    return gChatPage;
}
const ChatHistory &PAUSE_Chat() {
    return gChat;
}

// Must load every field that WriteOptionCopies stores, including textStyle, which no item here
// edits: a field left out would be written back with an old value.
void PAUSE_LoadOptionCopies() {
    const GameOptions &o = gGameOptions;
    gCopies.sfx = o.effectsVolume;
    gCopies.speech = o.speechVolume;
    gCopies.crowd = o.crowdVolume;
    gCopies.radar = o.radarGun;
    gCopies.simulation = o.simulation;
    gCopies.ballCursor = o.ballCursor;
    gCopies.autoFielding = o.autoFielding;
    gCopies.baseWindows = o.runnerWindows;
    gCopies.tvCamera = o.tvCamera;
    gCopies.fieldingAid = o.fieldingAid;
    gCopies.errors = o.errors;
    gCopies.textStyle = o.textStyle;
}

void PAUSE_InitPages() {
    PAUSE_LoadOptionCopies();
    // Item -1 stands for all items of the page.
    Show(gMainPage, -1);
    Show(gOptionsPage, -1);
    gMainItems[MAINITEM_PROMPT].label = PAUSE_Prompt();
    gMainItems[MAINITEM_RENDER].page = &GFX_GraphicsPage();
    gMainItems[MAINITEM_ROSTER].page = &LINEUPPG_Page();
    gMainItems[MAINITEM_CONTROLLERS].page = &PAUSE_ControllerPage();
    // Binds the practice choices to their words in gMatch, replacing the null values from the
    // table.
    gOptionItems[OPTITEM_STRIKEZONE].value = Practice(PRACTICEOPT_STRIKEZONE);
    gOptionItems[OPTITEM_PITCHTYPE].value = Practice(PRACTICEOPT_PITCHTYPE);
    gOptionItems[OPTITEM_PITCHHAND].value = Practice(PRACTICEOPT_PITCHHAND);
    gOptionItems[OPTITEM_PITCHSTYLE].value = Practice(PRACTICEOPT_PITCHSTYLE);
    // The presentation's pages: the graphics page lists the presets and the detail words;
    // its resolution page picks through this menu.
    GFX_GraphicsPage().legend = &kOptionsLegend;
    GFX_GraphicsPage().ownerOnly = 1;
    GFX_CheckPage().legend = &kQuitLegend;
    PausePage &modes = GFX_ResolutionPage();
    modes.legend = &kCameraLegend;
    modes.afterInput = PAUSE_ResolutionPageUpdate;
    for (int32_t i = 1; i < kModeEntries + 1; ++i)
        modes.items[i].action = PAUSE_PickResolution;
}

// Starts from everything shown and then only takes items away, apart from the strike zone, so
// nothing hidden at an earlier opening lingers on these two pages. Several rules may hide the same
// item.
void PAUSE_HideItems() {
    Show(gMainPage, -1);
    Show(gOptionsPage, -1);
    const uint8_t mode = gMatch.playMode;
    Hide(gOptionsPage, OPTITEM_STRIKEZONE);
    if (gMatch.networkGame) {
        PAUSE_DisableItem(&GFX_GraphicsPage(), 1); // "Check Resolutions"
        Hide(gOptionsPage, OPTITEM_TVCAMERA);
        // Both the option and its copy are cleared; otherwise the next WriteOptionCopies could
        // bring the TV camera back. This also has to come before the tvCamera test below, so that
        // a network game keeps its view pages.
        gGameOptions.tvCamera = 0;
        gCopies.tvCamera = 0;
    }
    if (mode != PLAYMODE_GAME) {
        // Outside the derby the count of 9 cuts off the last label, "Real". A full game leaves the
        // count alone because it hides the item.
        gOptionItems[OPTITEM_PITCHTYPE].choiceCount = mode == PLAYMODE_DERBY ? 10 : 9;
        if (mode == PLAYMODE_PITCHING || mode == PLAYMODE_PITCHBATTER)
            Show(gOptionsPage, OPTITEM_STRIKEZONE);
    }
    // The TV camera takes away all three pages that choose a view.
    if (gGameOptions.tvCamera) {
        Hide(gMainPage, MAINITEM_POINTOFVIEW);
        Hide(gMainPage, MAINITEM_FIELDINGVIEW);
        Hide(gMainPage, MAINITEM_BATTINGVIEW);
    }
    if (mode != PLAYMODE_GAME) {
        Hide(gMainPage, MAINITEM_CONTROLLERS);
        Hide(gMainPage, MAINITEM_ROSTER);
        if (mode == PLAYMODE_DERBY) {
            Hide(gMainPage, MAINITEM_POINTOFVIEW);
            Hide(gMainPage, MAINITEM_FIELDINGVIEW);
            Hide(gOptionsPage, OPTITEM_FIELDINGAID);
        } else {
            Hide(gOptionsPage, OPTITEM_SPEECHVOLUME);
        }
        for (int32_t item : {OPTITEM_TVCAMERA, OPTITEM_GAMEMODE, OPTITEM_ERRORS,
                             OPTITEM_BASEWINDOWS, OPTITEM_AUTOFIELDING})
            Hide(gOptionsPage, item);
        // The pitch choices remain only in derby or batting practice while userPitching is 0; the
        // other practice modes lose all three.
        const bool ownPitches = (mode == PLAYMODE_DERBY || mode == PLAYMODE_BATTING) &&
                                gMatch.practice.userPitching == 0;
        if (!ownPitches) {
            Hide(gOptionsPage, OPTITEM_PITCHTYPE);
            Hide(gOptionsPage, OPTITEM_PITCHHAND);
            Hide(gOptionsPage, OPTITEM_PITCHSTYLE);
        }
        Hide(gMainPage, MAINITEM_CHAT);
    } else {
        if (!gMatch.networkGame) Hide(gMainPage, MAINITEM_CHAT);
        Hide(gOptionsPage, OPTITEM_PITCHTYPE);
        Hide(gOptionsPage, OPTITEM_PITCHHAND);
        Hide(gOptionsPage, OPTITEM_PITCHSTYLE);
        const GameMode league = OPTIONS_GameMode();
        // In a season, playoff or series game Quit is offered only between plays. Other games can
        // be quit at any moment.
        const bool leagueGame =
            league == GameMode::Season || league == GameMode::Playoff || league == GameMode::Series;
        if (leagueGame && !gMatch.betweenPlays) Hide(gMainPage, MAINITEM_QUIT);
        // The roster is likewise held back during a play, and the batting view goes too once
        // afterPlay[0] is set.
        if (!gMatch.betweenPlays) {
            Hide(gMainPage, MAINITEM_ROSTER);
            if (gMatch.afterPlay[0]) Hide(gMainPage, MAINITEM_BATTINGVIEW);
        }
    }
    // With an end index of 0 the replay item is hidden, whatever the mode.
    if (REPLAY_GetEndIndex() == 0) Hide(gMainPage, MAINITEM_REPLAY);
}

void PAUSE_StartReplay() {
    // The view kind is read before REPLAY_Enter, so the value kept is the one in use before the
    // replay began.
    PAUSE_MarkReplayStarted(CAM_Record().viewKind);
    // In PAUSEKEY_ bits 0x005F is the four directions, Enter and Alt; Tab and Escape are left out.
    PAUSE_SetRepeatMask(0x005F);
    REPLAY_Enter();
    PAUSE_Close();
}

// Serves both camera pages and tells them apart by the current page: kind 1 is fielding, 0
// batting. With changed set it moves the selection to the stored choice; otherwise it applies the
// selected row, so the view follows the cursor before anything is accepted.
void PAUSE_CameraPageUpdate(int32_t changed) {
    PausePage *page = PAUSE_CurrentPage();
    if (!page) return;
    const int32_t kind = page == &gFieldingPage ? 1 : 0;
    if (changed) {
        const int32_t choice = CAM_GetViewOptionRaw(kind);
        // Choice 7 selects item 5, "Automatic", and a choice outside 0 to 7 falls back to item 0.
        // On the batting page, which has five items, an item of 5 or 6 fails the next test and the
        // selection stays put.
        const int32_t item = choice >= 0 && choice < 8 ? kChoiceItem[choice] : 0;
        if (item < page->itemCount) page->selected = uint8_t(item);
        return;
    }
    if (!Own()) return;
    CAM_SetViewOption(kItemChoice[page->selected], kind);
    if (kind == 1)
        gGameOptions.fieldingView = uint8_t(kItemChoice[page->selected]);
    else
        gGameOptions.battingView = uint8_t(CAM_GetViewOption(0));
}

void PAUSE_PovPageUpdate(int32_t changed) {
    if (!changed) return;
    int32_t mode;
    // A network game has two modes, and the page shows the one PAUSE_PickPov would set for this
    // owner.
    if (gMatch.networkGame)
        mode = Own() ? CAM_Mode() : CAM_AltMode();
    else
        mode = CAM_GetModeRaw();
    if (mode >= 0 && mode < gPovPage.itemCount) gPovPage.selected = uint8_t(mode);
}

// Without Own() only the alternate mode changes and the saved option is left as it was. Just this
// page closes, not the whole menu.
void PAUSE_PickPov() {
    const int32_t mode = gPovPage.selected;
    if (Own()) {
        CAM_SetMode(mode);
        gGameOptions.pointOfView = uint8_t(mode);
    } else {
        CAM_SetAltMode(mode);
    }
    PAUSE_ClosePage();
}

// Reloads the copies ahead of the edit, so PAUSE_OptionsPageUpdate writes back current values plus
// that edit and does not undo an option changed elsewhere.
int32_t PAUSE_OptionsPageInput(int32_t) {
    PAUSE_LoadOptionCopies();
    return 1;
}

void PAUSE_OptionsPageUpdate(int32_t changed) {
    if (changed) {
        PAUSE_LoadOptionCopies();
        return;
    }
    WriteOptionCopies();
}

void PAUSE_ResolutionPageUpdate(int32_t changed) {
    if (!changed) return;
    PausePage &modes = GFX_ResolutionPage();
    const int32_t line = gGameOptions.displayMode + 1;
    if (line > 0 && line < modes.itemCount) modes.selected = uint8_t(line);
}

// The redraw and the closing of the whole menu happen even when the owner may not change the
// resolution.
void PAUSE_PickResolution() {
    if (Own()) GFX_SetResolution(GFX_ResolutionPage().selected - 1);
    GAME3D_ForceRedraw();
    PAUSE_Close();
}

void PAUSE_QuitPageUpdate(int32_t changed) {
    // Item 0 is the question text, so 1 is "No": the page starts there each time, even if "Yes"
    // was selected before.
    if (changed) gQuitPage.selected = 1;
}

// ---- chat ---------------------------------------------------------------------------------------

void PAUSE_ChatAddLine(const char *text, uint8_t kind) {
    // The slot after the newest line. When ten are held this is the oldest one: with tail 0 and
    // count 10 it is slot 0, which is overwritten, and tail then moves to 1.
    const int32_t slot = (gChat.tail + gChatCount) % kChatLines;
    // The precision stops at 29 characters, so longer text is cut and the terminator still fits in
    // the 30 bytes.
    std::snprintf(gChat.lines[slot], sizeof gChat.lines[slot], "%.*s", kChatCharacters, text);
    gChat.kinds[slot] = kind;
    if (gChatCount < kChatLines)
        ++gChatCount;
    else
        gChat.tail = (gChat.tail + 1) % kChatLines;
    gChat.head = (gChat.tail + gChatCount) % kChatLines;
}

// Clears the history together with the half-typed line, so neither survives from one visit to the
// page to the next.
void PAUSE_ChatReset(int32_t changed) {
    if (!changed) return;
    gChat = ChatHistory{};
    gChatCount = 0;
    flushkeys();
}

// Handles one character a call: 8 is backspace, 9 and 13 enter the line, and codes from 32 to 255
// are appended. Other codes, such as Escape's 27, are ignored here. An empty line is neither
// stored nor sent.
int32_t PAUSE_ChatInput(int32_t) {
    const uint16_t c = callidlehook();
    const size_t length = std::strlen(gChat.typed);
    if (c == 8) {
        if (length) gChat.typed[length - 1] = 0;
    } else if (c == 9 || c == 13) {
        if (length) {
            PAUSE_ChatAddLine(gChat.typed, CHATLINE_LOCAL);
            // A line the link could not take stays in the history all the same.
            if (gPauseCalls.sendChat) gPauseCalls.sendChat(gChat.typed);
            gChat.typed[0] = 0;
        }
    } else if (c >= 32 && c < 256 && length < size_t(kChatCharacters)) {
        gChat.typed[length] = char(c);
        gChat.typed[length + 1] = 0;
    }
    // Leaves before the link is asked, so a line waiting there is not taken in this call.
    if (PAUSE_OwnerPressed() & PAUSEKEY_ESCAPE) return 0;
    char buffer[32] = {};
    if (gPauseCalls.takeChat && gPauseCalls.takeChat(buffer)) {
        // The other machine's line: at most 29 characters, whatever its bytes hold.
        buffer[kChatCharacters] = 0;
        std::memcpy(gChat.received, buffer, sizeof gChat.received);
        PAUSE_ChatAddLine(gChat.received, CHATLINE_REMOTE);
    }
    return 1;
}

void PAUSE_ChatDraw() {
    const int32_t rowHeight = textheight() + 4;
    const int32_t x = int32_t(gScreenWidth) / 8;
    const int32_t top = int32_t(gScreenHeight) / 4;
    int32_t y = top, widest = 0;
    DISPLAY_SetTextColours(int32_t(rgbtopixel(0xFFFFFF)), int32_t(rgbtopixel(0x000000)));
    char text[64];
    for (int32_t i = 0; i < gChatCount; ++i) {
        // Counting from tail gives the oldest line first, wrapping past slot 9 to slot 0.
        const int32_t slot = (gChat.tail + i) % kChatLines;
        std::snprintf(text, sizeof text, "%s: %s",
                      gChat.kinds[slot] == CHATLINE_LOCAL ? "LOCAL" : "REMOTE", gChat.lines[slot]);
        DISPLAY_Text(text, x, y);
        widest = std::max(widest, DISPLAY_TextWidth(text));
        y += rowHeight;
    }
    std::snprintf(text, sizeof text, "> %s_", gChat.typed);
    DISPLAY_Text(text, x, y);
    widest = std::max(widest, DISPLAY_TextWidth(text));
    // Outside the page's box: while the camera stands only marked rectangles reach the screen.
    DISPLAY_DirtyRectAdd(x, top, widest, y + rowHeight - top);
}
