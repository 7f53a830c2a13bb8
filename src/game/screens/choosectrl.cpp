/*
 * Lets the pads take the home side, the visiting side or none, with a kind of control for each,
 * before a game starts. The helpers at the top work on plain values; the screen loop reads input,
 * applies it through them to the pad state in gMatch, and redraws the rows when something changed.
 * In network play the loop also trades a 40-byte block with the other machine, checks it before
 * applying it to the two remote pads, and starts the game once both sides are ready. The
 * communication hooks have to be set before a network game comes here, because a missing link test
 * counts as a failed link.
 */
#include "game/screens/choosectrl.h"

#include "game/frontend/fedialog.h"
#include "game/frontend/fepad.h"

#include <cstring>

// Indexed by a pad's controlKind masked to 0..3, so this order is also the order in which Up and
// Down step through the kinds.
const char *const CHOOSECTRL_KINDLABELS[CHOOSECTRL_KINDS] = {"Rookie", "Pro", "All-Star",
                                                             "Manager"};

// Sides are 0 home, 1 visiting and 2 none, but on the screen they stand visiting, none, home from
// left to right. Left therefore goes 0 to 2 to 1 and right goes 1 to 2 to 0, stopping at the outer
// columns. For example, left from none gives (2 + 2) % 3 = 1. A side out of range is taken as
// none.
int32_t CHOOSECTRL_StepSide(int32_t side, int32_t word) {
    if (side < 0 || side > 2) side = 2;
    if (word == FEBTN_LEFT && side != 1) return (side + 2) % 3;
    if (word == FEBTN_RIGHT && side != 0) return (side + 1) % 3;
    return side;
}

// Wraps at both ends: up from 0 gives 3 and down from 3 gives 0. Other buttons return the kind
// masked to 0..3.
int32_t CHOOSECTRL_StepKind(int32_t kind, int32_t word) {
    kind &= 3;
    if (word == FEBTN_UP) return (kind + 3) % 4;
    if (word == FEBTN_DOWN) return (kind + 1) % 4;
    return kind;
}

// Takes the pad's device mode, not its control kind; a mode outside 0..3 gets the fallback colour.
uint32_t CHOOSECTRL_KindColour(int32_t mode) {
    static const uint32_t kColours[4] = {0xCCC0, 0xA000, 0xDB00, 0x7BFE};
    return mode >= 0 && mode < 4 ? kColours[mode] : 0x0400;
}

int32_t CHOOSECTRL_PictureIndex(int32_t layout, int32_t mode, int32_t remote) {
    return FEDIALOG_ControllerPicture(layout, mode, remote);
}

// The fields go in pairs, one word for each entry: sides in words 1 and 2, kinds in 3 and 4,
// presence in 5 and 6, layouts in 7 and 8, then the ready flag in 9. Entries {0, 2, 1, 3} and {2,
// 0, 0, 1} with ready set give 0, 0, 2, 2, 0, 1, 0, 3, 1, 1.
void CHOOSECTRL_FillBlock(int32_t words[CHOOSECTRL_BLOCKWORDS], const CtrlBlockEntry entries[2],
                          int32_t ready) {
    words[0] = 0;
    for (int32_t k = 0; k < 2; ++k) {
        words[1 + k] = entries[k].side;
        words[3 + k] = entries[k].kind;
        words[5 + k] = entries[k].present;
        words[7 + k] = entries[k].layout;
    }
    words[9] = ready ? 1 : 0;
}

// Has to pass before applypeer, which stores these words without a range test of its own. Word 0
// carries nothing and is not looked at.
bool CHOOSECTRL_PeerValid(const int32_t words[CHOOSECTRL_BLOCKWORDS]) {
    auto within = [](int32_t v, int32_t hi) { return v >= 0 && v <= hi; };
    for (int32_t k = 0; k < 2; ++k)
        if (!within(words[1 + k], 2) || !within(words[3 + k], 3) || !within(words[5 + k], 1) ||
            !within(words[7 + k], 4))
            return false;
    return within(words[9], 1);
}

// Packs the games that have bit 15 set into four bytes each: the two 7-bit fields from bits 0 and
// 7, then those from bits 18 and 25. The word 0x08088283 becomes 3, 5, 2, 4. The output is cleared
// first, so nothing of an earlier list stays behind the end mark.
void CHOOSECTRL_CopyResults(const uint32_t words[15], uint8_t out[4 * CHOOSECTRL_RESULTS + 1]) {
    std::memset(out, 0, 4 * CHOOSECTRL_RESULTS + 1);
    int32_t n = 0;
    for (int32_t i = 0; i < 15 && i < CHOOSECTRL_RESULTS; ++i) {
        const uint32_t w = words[i];
        // Team A is a signed 7-bit field: negative marks the end of the day's games (team 0 is
        // a club).
        if (w & 0x40) break;
        // A skipped game does not advance n, so the kept entries stay contiguous.
        if (!(w & (1u << 15))) continue;
        uint8_t *e = out + 4 * n++;
        e[0] = uint8_t(w & 0x7F);
        e[1] = uint8_t((w >> 7) & 0x7F);
        e[2] = uint8_t((w >> 18) & 0x7F);
        e[3] = uint8_t((w >> 25) & 0x7F);
    }
    // The end mark cannot be taken for an entry, whose first byte is at most 0x3F after the test
    // of bit 6. The extra byte of the array gives it room when the list is full.
    out[4 * n] = 0xFF;
}

// ---- the screen ----------------------------------------------------------------------------

#include "game/frontend/feart.h"
#include "game/frontend/fedialog.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/feframe.h"
#include "game/frontend/felabels.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fescheme.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/feservices.h"
#include "game/frontend/fetext.h"
#include "game/frontend/fewidget.h"
#include "game/league/league.h"
#include "game/league/options.h"
#include "game/league/schedule.h"
#include "game/league/snapshotkeep.h"
#include "game/league/stats.h"
#include "game/play/matchstate.h"
#include "lib/sys/memory.h"
#include "lib/sys/timer.h"

#include <cstdio>

namespace {

constexpr int32_t kArchive = 2;
// Pad n's row starts at 52 + 21 * n. Drawing and the click test both use this, so they stay in
// step.
constexpr int32_t kRowTop = 52, kRowStep = 21;
constexpr int32_t kColumn[3] = {251, 69, 141}; // home, visiting, none
// The click area of a kind label and the centre of its text belong together: 138 + 43 / 2 = 159.
constexpr int32_t kKindX = 138, kKindWidth = 43, kKindCentre = 159;
constexpr int32_t kChatTicks = 1000;
constexpr int32_t kPictures = 25;

// The boxes of the message table this screen answers.
enum : int32_t { kBoxLinkError = 10, kBoxWaiting = 14, kBoxClose = 15, kBoxStoredGame = 25 };
// Menu actions.
enum : int32_t {
    kMenuOptions = 36,
    kMenuChat = 55,
    kMenuHomePositions = 98,
    kMenuAwayPositions = 99
};

// Each hook is tested before its call; a missing one is skipped or replaced by a default.
ChooseCtrlHooks gHooks{};
// The last accepted block's presence words for the two remote pads. They outlive the screen, since
// CHOOSECTRL_RemotePadPresent reads them, and are cleared when the screen is next entered for
// network play.
int32_t gRemotePresent[2] = {0, 0};
// The network option as it stood on entry. The loop keeps following it even after leavetoteams has
// cleared the option itself.
int32_t gNetwork = 0;

// The options panel's rows: the settings byte's value of each choice.
constexpr int32_t kFieldingValues[7] = {4, 3, 2, 1, 0, 5, 6};

// Turns a stored value back into its choice, so fielding value 1 gives choice 3. A value not in
// the table selects the first choice.
int32_t choiceof(const int32_t *values, int32_t count, int32_t value) {
    for (int32_t i = 0; i < count; ++i)
        if (values[i] == value) return i;
    return 0;
}

// The order of the four Layout calls gives the group numbers 0..3 that storepanel reads, so a row
// added or moved here needs the same change there. Batting choices run against the stored value (4
// is choice 0), and an innings value out of range shows as nine.
void buildpanel(SelectionPanel *p) {
    FEPANEL_Init(p, 40, 50, 240, 20, gFEInterfaceColours.frame, gFEInterfaceColours.frame2, 0);
    const GameOptions &o = gGameOptions;
    const int32_t fielding[7] = {FELABEL_AERIAL, FELABEL_PRESS, FELABEL_BOX,   FELABEL_FIELD,
                                 FELABEL_GROUND, FELABEL_AUTO,  FELABEL_LOCKED};
    const int32_t batting[5] = {FELABEL_AERIAL, FELABEL_PRESS, FELABEL_BOX, FELABEL_FIELD,
                                FELABEL_GROUND};
    const int32_t view[4] = {FELABEL_BATTER, FELABEL_PITCHER, FELABEL_HOME, FELABEL_AWAY};
    const int32_t innings[5] = {FELABEL_ONE, FELABEL_THREE, FELABEL_FIVE, FELABEL_SEVEN,
                                FELABEL_NINE};
    FEPANEL_Layout(p, FELABEL_FIELDINGVIEW, fielding, 7, 0, 0,
                   choiceof(kFieldingValues, 7, o.fieldingView));
    FEPANEL_Layout(p, FELABEL_BATTINGVIEW, batting, 5, 0, 0,
                   o.battingView <= 4 ? 4 - o.battingView : 0);
    FEPANEL_Layout(p, FELABEL_POINTOFVIEW, view, 4, 0, 0, o.pointOfView <= 3 ? o.pointOfView : 0);
    FEPANEL_Layout(p, FELABEL_INNINGS, innings, 5, 0, 0, o.innings <= 4 ? o.innings : 4);
}

// The inverse of buildpanel, run when the panel has closed. A focus out of range stores the row's
// first choice, or nine innings for the last row.
void storepanel(const SelectionPanel *p) {
    GameOptions &o = gGameOptions;
    const int32_t f = FEPANEL_GetGroupFocus(p, 0);
    o.fieldingView = uint8_t(kFieldingValues[f >= 0 && f < 7 ? f : 0]);
    const int32_t b = FEPANEL_GetGroupFocus(p, 1);
    o.battingView = uint8_t(b >= 0 && b < 5 ? 4 - b : 4);
    const int32_t v = FEPANEL_GetGroupFocus(p, 2);
    o.pointOfView = uint8_t(v >= 0 && v < 4 ? v : 0);
    const int32_t i = FEPANEL_GetGroupFocus(p, 3);
    o.innings = uint8_t(i >= 0 && i < 5 ? i : 4);
}

// The shapes are used only between CHOOSECTRL_LoadArt and freeart, which releases both archives.
struct Art {
    ShapeRef pictures[kPictures];
    ShapeRef backgrounds[2]; // home, visiting
    void *backArchive;
};

// Leaves the screen archive open, since FESCREEN_Enter is handed it afterwards; loading therefore
// comes before entering.
void CHOOSECTRL_LoadArt(Art &art, int32_t home, int32_t visiting) {
    // Team number to file code, and not a plain count: team 4 uses "31" and team 5 uses "04".
    static const char *const kBackCodes[33] = {"00", "01", "02", "03", "31", "04", "05", "06", "07",
                                               "08", "09", "10", "11", "12", "13", "14", "15", "16",
                                               "17", "30", "18", "19", "20", "21", "22", "23", "24",
                                               "25", "26", "27", "29", "28", "32"};
    art.backArchive = FEART_LoadBig(FE_Services().frontendPath("zcontbac.big"));
    const int32_t teams[2] = {home, visiting};
    for (int32_t k = 0; k < 2; ++k) {
        char name[16];
        // The double remainder keeps the index in 0..32 even for a negative team: -1 becomes 32.
        std::snprintf(name, sizeof name, "%sbb.psh", kBackCodes[((teams[k] % 33) + 33) % 33]);
        FEART_LocateShapes(FEART_LoadFile(art.backArchive, name), "0000", &art.backgrounds[k]);
    }
    FEART_OpenScreenArchive(kArchive);
    const uint8_t *bank = FEART_LoadFile(FEART_ScreenArchive(), "contrlrs.psh");
    // One string of 25 four-character tags, "0000" to "0024", with a terminator; picture 13 has
    // the tag "0013" at offset 52.
    char tags[4 * kPictures + 1];
    for (int32_t i = 0; i < kPictures; ++i) {
        char *t = tags + 4 * i;
        t[0] = t[1] = '0';
        t[2] = char('0' + i / 10);
        t[3] = char('0' + i % 10);
    }
    tags[4 * kPictures] = 0;
    FEART_LocateShapes(bank, tags, art.pictures);
}

// Clearing the pointer keeps a second call from purging the background archive twice.
void freeart(Art &art) {
    FEART_FreeScreenArchive();
    if (art.backArchive) purgemem(art.backArchive);
    art.backArchive = nullptr;
}

int32_t padlayout(int32_t pad) {
    return gMatch.pads[pad].configuration;
}
int32_t padmode(int32_t pad) {
    return int32_t((gMatch.pads[pad].deviceWord & PADDEV_MODEMASK) >> PADDEV_MODESHIFT);
}

// A remote pad's presence comes from the other machine's block, a local pad's from the device
// service. With no such service no local pad is present.
bool present(int32_t pad) {
    if (gNetwork && (pad == CHOOSECTRL_REMOTE[0] || pad == CHOOSECTRL_REMOTE[1]))
        return CHOOSECTRL_RemotePadPresent(pad) != 0;
    return FE_Services().deviceAvailable && FE_Services().deviceAvailable(pad);
}

// The rows into the middle window: captions, backgrounds and each pad's picture and kind.
void CHOOSECTRL_DrawRows(const Art &art) {
    FEMENU_BeginDraw();
    const int32_t top = FESCREEN_BandRows() / 2;
    FEDRAW_FillRect(0, top, 320, FESCREEN_MiddleRows() / 2, gFEScreenColours.background);
    // Shape widths are in full-resolution pixels and positions in half resolution, so a quarter of
    // the width is half the picture as placed.
    for (int32_t k = 0; k < 2; ++k)
        if (art.backgrounds[k].s)
            FEDRAW_ShapeAlt(art.backgrounds[k].s, kColumn[k] - art.backgrounds[k].width / 4, top);
    FETEXT_SelectCommonFont(1);
    FETEXT_PrintCentred(298, 54, "HOME", 1);
    FETEXT_PrintCentred(22, 54, "AWAY", 1);
    for (int32_t pad = 0; pad < CHOOSECTRL_PADS; ++pad) {
        const int32_t y = kRowTop + kRowStep * pad;
        if (!present(pad)) {
            // A controller no longer there leaves its side.
            GAME_SetPadSide(pad, 2);
            gMatch.pads[pad].controlKind = 0;
            continue;
        }
        const int32_t side = GAME_GetPadSide(pad);
        const bool remote = gNetwork && pad >= CHOOSECTRL_REMOTE[0];
        const ShapeRef &picture =
            art.pictures[CHOOSECTRL_PictureIndex(padlayout(pad), padmode(pad), remote)];
        const int32_t column = kColumn[side >= 0 && side <= 2 ? side : 2];
        if (picture.s) FEDRAW_ShapeAlt(picture.s, column - picture.width / 4, y);
        if (side == 0 || side == 1) {
            const char *label = CHOOSECTRL_KINDLABELS[gMatch.pads[pad].controlKind & 3];
            const int32_t x = kKindCentre - FETEXT_Width(label) / 2;
            // The shadow in colour 0 goes down first, one unit up and left, so that the coloured
            // label lies over it.
            FETEXT_PrintColour(x - 1, y + 4, label, 0);
            FETEXT_PrintColour(x, y + 5, label, CHOOSECTRL_KindColour(padmode(pad)));
        }
    }
    FEMENU_EndDraw();
}

// Describes up to two active local pads. Without the hooks that is pad 0 alone, counted as
// present. An entry with no valid pad goes out with side none and kind 0.
void buildblock(uint8_t out[40], int32_t ready) {
    CtrlBlockEntry entries[2];
    const int32_t count = gHooks.deviceCount ? gHooks.deviceCount() : 1;
    for (int32_t k = 0; k < 2; ++k) {
        const int32_t pad = gHooks.activeEntry ? gHooks.activeEntry(k) : (k == 0 ? 0 : -1);
        if (pad >= 0 && pad < CHOOSECTRL_PADS)
            entries[k] = {GAME_GetPadSide(pad), gMatch.pads[pad].controlKind & 3, k < count ? 1 : 0,
                          padlayout(pad)};
        else
            entries[k] = {2, 0, k < count ? 1 : 0, padlayout(k)};
        // The receiver rejects a layout above 4 and fails the link over it, so an odd local value
        // is sent as 0.
        if (entries[k].layout < 0 || entries[k].layout > 4) entries[k].layout = 0;
    }
    int32_t words[CHOOSECTRL_BLOCKWORDS];
    CHOOSECTRL_FillBlock(words, entries, ready);
    // Starts at word 1, leaving the caller's first four bytes as they are. The bytes go low first
    // whatever the machine's own order: a ready flag of 1 puts 1 in byte 36 and 0 in bytes 37 to
    // 39.
    for (int32_t w = 1; w < CHOOSECTRL_BLOCKWORDS; ++w)
        for (int32_t b = 0; b < 4; ++b)
            out[4 * w + b] = uint8_t(uint32_t(words[w]) >> (8 * b));
}

// Rebuilds the words from low-first bytes, matching buildblock, and reads word 0 as well.
void readblock(const uint8_t in[40], int32_t words[CHOOSECTRL_BLOCKWORDS]) {
    for (int32_t w = 0; w < CHOOSECTRL_BLOCKWORDS; ++w)
        words[w] = int32_t(uint32_t(in[4 * w]) | uint32_t(in[4 * w + 1]) << 8 |
                           uint32_t(in[4 * w + 2]) << 16 | uint32_t(in[4 * w + 3]) << 24);
}

// The words must have passed CHOOSECTRL_PeerValid. The sender's entries 0 and 1 become this
// machine's pads CHOOSECTRL_REMOTE[0] and [1], whatever pad numbers they had over there.
void applypeer(const int32_t words[CHOOSECTRL_BLOCKWORDS]) {
    for (int32_t k = 0; k < 2; ++k) {
        const int32_t pad = CHOOSECTRL_REMOTE[k];
        GAME_SetPadSide(pad, words[1 + k]);
        gMatch.pads[pad].controlKind = uint8_t(words[3 + k]);
        gRemotePresent[k] = words[5 + k];
        if (gHooks.storeInput) gHooks.storeInput(pad, words[7 + k]);
    }
}

// With no hook there is no link to speak of, so the answer is failed and the link-error box
// follows.
bool linkfailed() {
    return !gHooks.linkFailed || gHooks.linkFailed();
}

} // namespace

// Becomes 1 when the stored-game box is answered, whichever way, and 0 when accept leads on
// without that box.
int32_t gStoredGameAnswered = 0;

// Replaces the whole set, so a hook left null in the argument is no longer called.
void CHOOSECTRL_SetHooks(const ChooseCtrlHooks &hooks) {
    gHooks = hooks;
}

// Tests the option rather than gNetwork, which is zero once the screen has ended, so the answer
// also holds outside the screen.
int32_t CHOOSECTRL_RemotePadPresent(int32_t pad) {
    if (!gGameOptions.networkLink) return 0;
    if (pad == CHOOSECTRL_REMOTE[0]) return gRemotePresent[0];
    if (pad == CHOOSECTRL_REMOTE[1]) return gRemotePresent[1];
    return 0;
}

// On the first day there is no day before, and the list becomes just the end mark. The words start
// at zero so that entries left unfilled lack bit 15 and are skipped.
void CHOOSECTRL_CopyYesterday() {
    uint32_t words[15] = {};
    const int32_t day = SEASON_GetDayIndex();
    if (day <= 0) {
        std::memset(gMatch.resultsList, 0, sizeof gMatch.resultsList);
        gMatch.resultsList[0] = 0xFF;
        return;
    }
    SEASON_GetDayGames(day - 1, words);
    CHOOSECTRL_CopyResults(words, gMatch.resultsList);
}

// Each pass of the loop runs in a fixed order: exchange, input and boxes, start test, pad and
// screen buttons, menu actions, drawing. A change made early in a pass is thus drawn in the same
// pass.
void CHOOSECTRL_Screen(int32_t) {
    if (gGameOptions.gameMode == uint8_t(GameMode::Season)) CHOOSECTRL_CopyYesterday();
    const int32_t home = GAME_GetSideTeam(0), visiting = GAME_GetSideTeam(1);
    if (gHooks.pollAll) gHooks.pollAll();
    gNetwork = gGameOptions.networkLink ? 1 : 0;

    Art art{};
    CHOOSECTRL_LoadArt(art, home, visiting);
    FESCREEN_Enter(FEART_ScreenArchive());
    SelectionPanel panel;
    buildpanel(&panel);
    char chat[FENET_CHATBYTES] = {};
    char received[FENET_CHATBYTES] = {}, shownChat[FENET_CHATBYTES] = {};
    uint32_t chatDeadline = 0;
    TextEntryBox chatBox;
    FEDIALOG_OpenTextEntry(&chatBox, 80, 90);
    FEMENU_Setup(gNetwork ? 7 : gGameOptions.gameMode == uint8_t(GameMode::Practice) ? 204 : 6, 1);
    FEInput *input = &gFEInput;
    FEPAD_Reset(input);
    FE_Sound(FESOUND_ENTER);

    uint8_t block[40] = {}, peer[40] = {};
    // A network game starts with no pad on a side except pad 0, which takes home when inputFlag
    // answers nonzero and visiting otherwise. Pad 0 is put on the active list to match.
    if (gNetwork) {
        gRemotePresent[0] = gRemotePresent[1] = 0;
        for (int32_t pad = 0; pad < CHOOSECTRL_PADS; ++pad)
            GAME_SetPadSide(pad, 2);
        const int32_t host = gHooks.inputFlag && gHooks.inputFlag() ? 1 : 0;
        GAME_SetPadSide(0, host ? 0 : 1);
        if (gHooks.resetDeviceTables) gHooks.resetDeviceTables();
        if (gHooks.toggleActiveList) gHooks.toggleActiveList(0);
        FENET_ResetSync();
        // Until the other machine's block comes its pads have no side.
        for (int32_t k = 0; k < 2; ++k) {
            // Bytes 4 and 8 are the low bytes of words 1 and 2, the two sides.
            peer[4 + 4 * k] = 2;
        }
    }

    // An exitCounter of -1 means the screen is staying. Starting an exit sets it to FE_EXITSTEPS,
    // and the tests against -1 then hold back the exchange, the link-error box and the buttons
    // while the screen fades out.
    int32_t done = 0, exitCounter = -1, result = 0, chatOpen = 0, panelOpen = 0;
    int32_t ready = 0, peerReady = 0;
    bool redraw = true;
    auto stepon = [&] {
        FESCREEN_Next();
        exitCounter = FE_EXITSTEPS;
        FE_Sound(FESOUND_LEAVE);
    };
    // Clearing the option makes present() report the remote pads as gone, while gNetwork keeps the
    // loop on its network path. Setting exitCounter also stops the closed link from raising the
    // link-error box.
    auto leavetoteams = [&] {
        gGameOptions.networkLink = 0;
        // Network play ends before its game: the player's own league is his again.
        LEAGUE_GiveBackKept();
        if (gHooks.closeLink) gHooks.closeLink();
        FESCREEN_Goto(FESLOT_TEAMSELECT);
        exitCounter = FE_EXITSTEPS;
        FE_Sound(FESOUND_LEAVE);
    };
    while (!done) {
        // 1. The exchange.
        if (gNetwork) {
            if (chatOpen) FEDIALOG_UpdateTextEntry(&chatBox, input);
            // Blocks are traded until the sync call returns 1, which latches peerReady, or until
            // the screen starts to leave.
            if (!peerReady && exitCounter == -1) {
                buildblock(block, ready);
                int32_t changed = 0;
                char in[FENET_CHATBYTES] = {};
                const int32_t r = FENET_SyncBlock40(block, peer, in, &changed);
                // The text follows two leading bytes, as in the message sent below. Copying two
                // bytes less than the buffer leaves its last two at zero, so the string always
                // ends.
                if (in[2]) std::memcpy(received, in + 2, sizeof received - 2);
                int32_t words[CHOOSECTRL_BLOCKWORDS];
                readblock(peer, words);
                if (!CHOOSECTRL_PeerValid(words)) {
                    // The other machine sent what no copy of this program sends: the link is
                    // not trusted, and the link-error box follows.
                    peerReady = 0;
                    if (gHooks.failLink) gHooks.failLink();
                } else {
                    if (r == 1) peerReady = 1;
                    applypeer(words);
                    if (changed) redraw = true;
                }
            }
        }
        // 3. Input, the boxes, the options panel.
        FEPAD_Read(input);
        FEMENU_UpdateModal(input);
        if (panelOpen) {
            FEPANEL_Update(&panel, input);
            if (!FEPANEL_IsOpen(&panel)) {
                storepanel(&panel);
                panelOpen = 0;
                redraw = true;
            }
            // The panel has had the buttons. Zeroing them keeps the press that closed it from
            // acting on the menu or the screen too, as panelOpen is already 0 in that pass.
            FEPAD_SetButtons(input, 0);
        }
        FESCREEN_FadeLevel(input, &done, &exitCounter);
        // 4. Chat and the boxes.
        if (gNetwork) {
            if (std::strcmp(received, shownChat) != 0) {
                std::memcpy(shownChat, received, sizeof shownChat);
                chatDeadline = 0;
            }
            // Zero stands for a deadline not yet set, so it is set once for a line and not pushed
            // on in every pass.
            if (shownChat[0] && !chatDeadline) chatDeadline = timerticks() + kChatTicks;
            if (chatOpen && chatBox.closed) {
                chatOpen = 0;
                if (chatBox.accepted && gHooks.send) {
                    uint8_t message[FENET_CHATBYTES] = {FENET_CHATKIND, 0};
                    // Text starts at byte 2, and copying three bytes less than the size leaves the
                    // last byte zero.
                    std::memcpy(message + 2, chat, FENET_CHATBYTES - 3);
                    gHooks.send(message, FENET_CHATBYTES);
                }
            }
        }
        // The second choice value names the box that was answered, the first is the answer given
        // in it.
        if (FEMENU_TakeSelection()) {
            const int32_t answer = FEMENU_GetChoice();
            switch (FEMENU_GetChoice2()) {
            case kBoxLinkError: leavetoteams(); break;
            // Answering the waiting box withdraws this machine's readiness, which the next block
            // passes on.
            case kBoxWaiting: ready = 0; break;
            case kBoxClose:
                if (answer) leavetoteams();
                break;
            case kBoxStoredGame:
                // Both answers start the game; a zero answer first discards the snapshot.
                if (!gNetwork) {
                    if (!answer) SAVE_FreeMatchSnapshot();
                    gStoredGameAnswered = 1;
                    stepon();
                }
                break;
            default: break;
            }
        }
        // The busy test keeps the box from being opened again in each pass while it is already up.
        if (gNetwork && exitCounter == -1 && !FEMENU_IsBusy() && linkfailed())
            FEMENU_OpenDialog(kBoxLinkError);
        FEMENU_Update(input, &result, &exitCounter);
        // 6. Both machines ready: the game starts, the waiting box with the screen.
        if (peerReady && ready && exitCounter == -1 && !done) stepon();
        const int32_t word = FEPAD_GetButtons(input);
        if (!FEMENU_IsBusy() && !FEMENU_GetState() && !panelOpen && !chatOpen &&
            exitCounter == -1 && !done) {
            // 7. Each local pad's own buttons; a click on a kind label is that pad's down.
            int32_t cx = -1, cy = -1;
            const bool click = FEPAD_ClickPending(input) != 0;
            if (click) {
                cx = input->clickx;
                cy = input->clicky;
            }
            // Rows follow each device's own new press, so several players can choose at once,
            // while the screen's buttons below use the common word.
            for (int32_t pad = 0; pad < CHOOSECTRL_LOCALPADS; ++pad) {
                int32_t code = input->devices[pad].newPress;
                const int32_t side = GAME_GetPadSide(pad);
                const int32_t y = kRowTop + kRowStep * pad;
                // Counts only for a pad that has a side, since no kind label is drawn without one.
                // Clearing the click lets one row alone use it.
                if (click && side != 2 && present(pad) &&
                    FEPAD_PointInRect(cx, cy, kKindX, y, kKindWidth, kRowStep)) {
                    code = FEBTN_DOWN;
                    FEPAD_ClearClick(input);
                }
                if (!code || !present(pad)) continue;
                redraw = true;
                if (code == FEBTN_LEFT || code == FEBTN_RIGHT) {
                    // The limit applies to taking a side from none; a pad that has a side may
                    // still step off it. Without the hook there is no limit.
                    const bool mayTake = !gHooks.atMostOneActive || gHooks.atMostOneActive();
                    if (side == 2 && !mayTake) {
                        FE_Sound(FESOUND_CANCEL);
                        continue;
                    }
                    const int32_t next = CHOOSECTRL_StepSide(side, code);
                    // At an outer column the side stays the same, and neither the sound nor the
                    // toggle follows.
                    if (next != side) {
                        GAME_SetPadSide(pad, next);
                        FE_Sound(FESOUND_STEP);
                        // Every step goes into or out of none, never straight from home to
                        // visiting, so one toggle per step keeps the active list matched to the
                        // pads that have a side.
                        if (gNetwork && gHooks.toggleActiveList) gHooks.toggleActiveList(pad);
                    }
                } else if ((code == FEBTN_UP || code == FEBTN_DOWN) && side != 2) {
                    gMatch.pads[pad].controlKind =
                        uint8_t(CHOOSECTRL_StepKind(gMatch.pads[pad].controlKind, code));
                    FE_Sound(FESOUND_ROW);
                }
            }
            // 8. The screen's buttons.
            switch (word) {
            case FEBTN_BACK:
                // Leaving a network game closes the link, so it is asked about first; otherwise
                // the screen goes straight back if there is a previous one.
                if (gNetwork) {
                    FEMENU_OpenDialog(kBoxClose);
                } else if (FESCREEN_Prev()) {
                    exitCounter = FE_EXITSTEPS;
                    FE_Sound(FESOUND_LEAVE);
                }
                break;
            case FEBTN_ACCEPT:
                // In network play accept only declares readiness; the start waits for the other
                // machine. Otherwise a stored game in the season-to-series modes raises its box,
                // and the start waits for the answer.
                if (gNetwork) {
                    FEMENU_OpenDialog(kBoxWaiting);
                    ready = 1;
                } else if (gGameOptions.gameMode >= uint8_t(GameMode::Season) &&
                           gGameOptions.gameMode <= uint8_t(GameMode::Series) &&
                           SAVE_HasMatchSnapshot()) {
                    FEMENU_OpenDialog(kBoxStoredGame);
                } else {
                    peerReady = 0;
                    gStoredGameAnswered = 0;
                    stepon();
                }
                break;
            default: break;
            }
            if (word) redraw = true;
        }
        // 9. Menu actions.
        const int32_t pending = FEMENU_PendingCommand();
        // A positions item is usable only while some local pad is on that side. It is worked out
        // in every pass because the pad steps above may have changed the sides.
        if (!gNetwork) {
            for (int32_t code : {kMenuHomePositions, kMenuAwayPositions}) {
                MenuItem *item = FEMENU_FindItem(code);
                bool any = false;
                for (int32_t pad = 0; pad < CHOOSECTRL_LOCALPADS; ++pad)
                    any = any || GAME_GetPadSide(pad) == (code == kMenuHomePositions ? 0 : 1);
                if (item) item->disabled = any ? 0 : 1;
            }
        }
        if (pending == kMenuChat && gNetwork && !chatOpen) {
            chat[0] = 0;
            FEDIALOG_ShowTextEntry(&chatBox, "CHAT", chat);
            chatOpen = 1;
            FEMENU_ClearActive();
            // The strip lets go: focused, it kept the typed keys from the entry and the pads'
            // buttons from the screen.
            FEMENU_SetState(0);
        } else if ((pending == kMenuHomePositions || pending == kMenuAwayPositions) &&
                   exitCounter == -1) {
            // The chosen side, 0 home or 1 visiting, is put in the setup before leaving for the
            // positions slot.
            gFrontSetup.words[0] = pending == kMenuHomePositions ? 0 : 1;
            FESCREEN_Goto(FESLOT_POSITIONS);
            exitCounter = FE_EXITSTEPS;
            FE_Sound(FESOUND_LEAVE);
            FEMENU_ClearActive();
        } else if (pending == kMenuOptions && !panelOpen) {
            // Rebuilt at each opening so that the rows show the options as they stand now.
            buildpanel(&panel);
            FEPANEL_Refresh(&panel);
            panelOpen = 1;
            FEMENU_ClearActive();
        }
        // 10. Drawing.
        if (redraw) CHOOSECTRL_DrawRows(art);
        redraw = false;
        FESCREEN_BeginFrame(input);
        if (panelOpen) FEPANEL_Draw(&panel);
        if (chatOpen) FEDIALOG_DrawTextEntry(&chatBox);
        if (gNetwork && shownChat[0]) {
            // The signed difference holds when the tick counter wraps: at 0xFFFFFF00 the deadline
            // is 0x2E8, and the difference is -1000, so the line still shows.
            if (int32_t(timerticks() - chatDeadline) < 0) {
                FEDIALOG_DrawLabelBox(142, 4, shownChat, 160, false);
            } else {
                // Shown its time: the same line arriving again shows again.
                shownChat[0] = received[0] = 0;
                chatDeadline = 0;
            }
        }
        FESCREEN_EndFrame(input);
        waitticks(1);
    }
    freeart(art);
    FESCREEN_Leave();
    gNetwork = 0;
}
