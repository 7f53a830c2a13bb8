/*
 * Runs the screen on which two linked machines settle clubs, park and rules before a network game,
 * and packs those choices into the bytes that travel between them. While the exchange is on, the
 * host fills a 56-byte block and the joiner a 12-byte reply, FENET_SyncBlock56 trades them, and
 * the receiving side checks the contents before it takes them over. The host decides the settings,
 * the park and its own club, the joiner its own club; the volumes stay on each machine. When the
 * exchange answers 1 the screen leaves, and after its loop the choices go into gGameOptions,
 * gFrontSetup and the match setup.
 */
#include "game/net/netsetup.h"

#include "game/frontend/fepad.h"
#include "game/league/options.h"

#include <cstdio>
#include <cstring>

// Lasts beyond the screen, so the host finds its settings again after a trip to stadium select. On
// the joiner a full block from the host overwrites it.
NetHostSettings gNetHostSettings;

namespace {

// Builds the value byte by byte, lowest first, so the result depends neither on the machine's byte
// order nor on p being aligned. putword is its exact inverse.
uint32_t getword(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void putword(uint8_t *p, uint32_t v) {
    for (int32_t b = 0; b < 4; ++b)
        p[b] = uint8_t(v >> (8 * b));
}

} // namespace

// Moves one club in the direction of dir and once more if that lands on the other side's club, so
// the two never match. A step left is written as adding NETSETUP_TEAMS - 1, which keeps the sum
// from going negative: with thirty clubs, 0 steps left to 29, or to 28 when the other side holds
// 29.
int32_t NETSETUP_StepTeam(int32_t position, int32_t other, int32_t dir) {
    const int32_t step = dir < 0 ? NETSETUP_TEAMS - 1 : 1;
    position = (position + step) % NETSETUP_TEAMS;
    if (position == other) position = (position + step) % NETSETUP_TEAMS;
    return position;
}

// Brings both clubs into the range the logo table and the exchange accept, and makes them differ.
void NETSETUP_EntryTeams(int32_t *home, int32_t *visiting) {
    // The order table holds the thirty clubs: an all-star or other team has no place in it.
    if (*home < 0 || *home >= NETSETUP_TEAMS) *home = 0;
    if (*visiting < 0 || *visiting >= NETSETUP_TEAMS) *visiting = 0;
    // The modulo matters for the last club: with home at 29 the visitor becomes 0, not 30.
    if (*visiting == *home) *visiting = (*home + 1) % NETSETUP_TEAMS;
}

// Arrows are numbered in pairs, left then right, so k / 2 is the row: arrow 5 is the right arrow
// of row 2. The grant pays for one step, which NETSETUP_VolumeButton takes when the button word
// for the same click reaches it.
void NETSETUP_VolumeArrow(NetVolumes *v, int32_t k) {
    if (k < 0 || k > 5) return;
    v->row = k / 2;
    v->grant = 1;
}

// Answers the row whose value it set, or -1 when no volume changed, so the caller knows which
// option to store. Left and Right work on the row of the last clicked arrow and need its grant;
// Select and Action work on keyRow, which Up and Down move separately.
int32_t NETSETUP_VolumeButton(NetVolumes *v, int32_t word) {
    uint32_t &value = v->value[v->row];
    switch (word) {
    // Adding 4 modulo 5 is a step back without a negative number: row 0 goes up to row 4.
    case FEBTN_UP: v->keyRow = (v->keyRow + 4) % 5; return -1;
    case FEBTN_DOWN: v->keyRow = (v->keyRow + 1) % 5; return -1;
    case FEBTN_RIGHT:
        // The limit is tested before the step is added, so a value just below NETSETUP_RAISELIMIT
        // still rises by a whole step and can end above it.
        if (value < NETSETUP_RAISELIMIT && v->grant) {
            value += NETSETUP_VOLUMESTEP;
            v->grant = 0;
            return v->row;
        }
        return -1;
    case FEBTN_LEFT:
        if (value > NETSETUP_VOLUMESTEP && v->grant) {
            value -= NETSETUP_VOLUMESTEP;
            // A remainder of one step or less drops straight to silence: from two steps, one press
            // leaves exactly one step, which becomes 0.
            if (value <= NETSETUP_VOLUMESTEP) value = 0;
            v->grant = 0;
            return v->row;
        }
        return -1;
    case FEBTN_SELECT:
    case FEBTN_ACTION:
        // keyRow runs over five rows but only the first three are volumes; this test keeps the
        // index inside value[].
        if (v->keyRow > 2) return -1;
        v->value[v->keyRow] = word == FEBTN_SELECT ? 0 : NETSETUP_VOLUMEFULL;
        return v->keyRow;
    default: return -1;
    }
}

// Lays out the host's block as little-endian words: length at 4, the options from 8, then eighth,
// park, club, ready and marker. NETSETUP_ReadBlock reads the same offsets, so the two must change
// together. Bytes 0 to 3 are left as they were.
void NETSETUP_FillBlock(uint8_t block[56], const NetHostSettings &host, int32_t stadium,
                        int32_t hostTeam, int32_t ready) {
    putword(block + 4, host.length);
    for (int32_t k = 0; k < NETSETUP_OPTIONS; ++k)
        putword(block + 8 + 4 * k, host.options[k]);
    putword(block + 36, host.eighth);
    putword(block + 40, uint32_t(stadium));
    putword(block + 44, uint32_t(hostTeam));
    putword(block + 48, ready ? 1 : 0);
    putword(block + 52, NETSETUP_MARKER);
}

// Checks a block from the other machine before anything is taken from it. False leaves *out
// untouched, because the values are gathered in a local copy first. A stadium-only block fills
// just stadium and marker, so the caller must look at the marker before using the other fields.
bool NETSETUP_ReadBlock(const uint8_t block[56], NetHostBlock *out) {
    NetHostBlock b;
    b.marker = getword(block + 52);
    b.stadium = int32_t(getword(block + 40));
    if (b.marker != NETSETUP_MARKER && b.marker != NETSETUP_STADIUMONLY) return false;
    // The cast to signed turns words of 0x80000000 and above into negative numbers, which the
    // lower bound refuses.
    if (b.stadium < 0 || b.stadium > 35) return false;
    if (b.marker == NETSETUP_STADIUMONLY) {
        out->stadium = b.stadium;
        out->marker = b.marker;
        return true;
    }
    b.host.length = getword(block + 4);
    for (int32_t k = 0; k < NETSETUP_OPTIONS; ++k)
        b.host.options[k] = getword(block + 8 + 4 * k);
    b.host.eighth = getword(block + 36);
    b.team = int32_t(getword(block + 44));
    // These bounds are what later code relies on: the length picks one of five label texts,
    // options[0] has three settings, and the club indexes the logo table.
    if (b.host.length > 4 || b.host.options[0] > 2 || b.team < 0 || b.team >= NETSETUP_TEAMS)
        return false;
    for (int32_t k = 1; k < NETSETUP_OPTIONS; ++k)
        if (b.host.options[k] > 1) return false;
    *out = b;
    return true;
}

void NETSETUP_FillReply(uint8_t reply[12], int32_t team, int32_t ready) {
    putword(reply + 4, uint32_t(team));
    putword(reply + 8, ready ? 1 : 0);
}

// The unsigned comparison refuses negative clubs along with those too high: -1 arrives as
// 0xFFFFFFFF. The ready word at offset 8 is not looked at here.
int32_t NETSETUP_ReadReply(const uint8_t reply[12]) {
    const uint32_t team = getword(reply + 4);
    return team < uint32_t(NETSETUP_TEAMS) ? int32_t(team) : -1;
}

// Turns the agreed settings into the game's options. Apart from the volumes, which are this
// machine's own, every field written comes from the host's settings or is a constant, so two
// machines holding the same settings write the same rules.
void NETSETUP_WriteOptions(GameOptions *o, const NetHostSettings &host, const NetVolumes &v) {
    o->innings = uint8_t(host.length <= 4 ? host.length : 4);
    const uint32_t dh = host.options[0];
    // The three settings spread over two flags: 0 clears both, 1 sets both, and 2 sets only
    // dhLeague0.
    o->dhLeague0 = dh ? 1 : 0;
    o->dhLeague1 = dh == 1 ? 1 : 0;
    o->errors = uint8_t(host.options[1] ? 1 : 0);
    o->fieldingAid = uint8_t(host.options[2] ? 1 : 0);
    o->runnerWindows = uint8_t(host.options[3] ? 1 : 0);
    o->wind = uint8_t(host.options[4] ? 1 : 0);
    o->radarGun = uint8_t(host.options[5] ? 1 : 0);
    o->injuries = host.options[6] ? 4 : 0;
    o->skyTime = 2;
    o->fieldingView = 3;
    o->ballCursor = 1;
    o->byte49 = 1;
    o->effectsVolume = v.value[0];
    o->musicVolume = v.value[1];
    o->speechVolume = v.value[2];
    o->skySetting = 0;
    o->timeOfDay = 0;
    o->pointOfView = 0;
    o->battingView = 2;
    o->tvCamera = 0;
    o->autoFielding = 0;
    o->simulation = 0;
}

// Called on every pass with the receive buffer, whether or not something new came. Only a text
// that differs from the one held restarts the time; the same text seen again keeps its deadline,
// so a line left in the buffer does not stay up for ever. An empty text gets no deadline.
void NETSETUP_TakeChat(NetChatLine *line, const char *received, uint32_t now) {
    if (std::strncmp(line->text, received, sizeof line->text - 1) != 0) {
        // strncpy writes no terminator when the text fills the space, hence the explicit zero in
        // the last byte.
        std::strncpy(line->text, received, sizeof line->text - 1);
        line->text[sizeof line->text - 1] = 0;
        line->deadline = 0;
    }
    if (line->text[0] && !line->deadline) line->deadline = now + NETSETUP_CHATTICKS;
    // 0 is the mark for "no deadline yet"; a deadline that lands on 0 is a tick later.
    if (line->text[0] && !line->deadline) line->deadline = 1;
}

bool NETSETUP_ChatShown(NetChatLine *line, char *received, uint32_t now) {
    if (!line->text[0]) return false;
    // The signed difference keeps the test right when the tick counter wraps: with a deadline of 5
    // and now at 0xFFFFFFFB the difference is -10, so the line is still shown.
    if (int32_t(now - line->deadline) < 0) return true;
    line->text[0] = 0;
    line->deadline = 0;
    // The receive buffer is emptied too, else the next NETSETUP_TakeChat would find the old text
    // there, take it as new and show it again.
    if (received) received[0] = 0;
    return false;
}

// ---- the screen ----------------------------------------------------------------------------

#include "game/frontend/feart.h"
#include "game/frontend/fedialog.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/feframe.h"
#include "game/frontend/fegame.h"
#include "game/frontend/felabels.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fescheme.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/feservices.h"
#include "game/frontend/fetext.h"
#include "game/frontend/fewidget.h"
#include "game/league/league.h"
#include "game/league/lineup.h"
#include "game/league/roster.h"
#include "game/league/stats.h"
#include "game/net/netlink.h"
#include "game/play/matchstate.h"
#include "lib/sys/memory.h"
#include "lib/sys/timer.h"
#include "platform/system.h"

namespace {

constexpr int32_t kArchive = 34;
constexpr uint32_t kWhite = 0xFFFF, kGrey = 0x94B2;
constexpr int32_t kTeamLeftX = 15, kTeamRightX = 132;
constexpr int32_t kTeamArrowY[2] = {175, 99}; // host, joiner
constexpr int32_t kLogoY[2] = {135, 59};
constexpr int32_t kVolumeTop = 166;
constexpr int32_t kMenuChat = 55;
// Room for a label: an option's before its value's cell (its 67 less a unit), a volume's before
// the row's left arrow at 213.
constexpr int32_t kLabelWidth = 66, kVolumeLabelWidth = 53;

// Dialog numbers: FEMENU_OpenDialog takes them, and FEMENU_GetChoice2 gives one back to tell which
// box was answered.
enum : int32_t { kBoxLinkError = 10, kBoxWaiting = 14, kBoxClose = 15 };
// Which of the screen's own boxes is up. kModalReady also serves as this machine's ready state,
// since the exchange sends ready from it.
enum : int32_t { kModalNone = 0, kModalChat = 1, kModalReady = 3 };

// Answers nonzero on the host. With no function registered the screen runs as the joiner.
int32_t (*gInputFlag)() = nullptr;

// Row 0 is the game length and row r is options[r - 1]; valuetext and the click handling in
// NETSETUP_Screen count the same way.
const char *const kRowLabels[8] = {"GAME LENGTH",   "DH",   "ERRORS",    "FIELDING AID",
                                   "RUNNER WINDOW", "WIND", "RADAR GUN", "INJURIES"};
const char *const kVolumeLabels[3] = {"SFX", "MUSIC", "ANNOUNCER"};

const char *valuetext(int32_t row, const NetHostSettings &h) {
    static const char *const kLengths[5] = {"1", "3", "5", "7", "9"};
    if (row == 0) return kLengths[h.length <= 4 ? h.length : 4];
    const uint32_t v = h.options[row - 1];
    if (row == 1 && v == 2) return FE_Label(FELABEL_CONTINENTALONLY);
    return v ? "ON" : "OFF";
}

// The row order here must match kVolumeLabels, NetVolumes::value and the order in which
// NETSETUP_WriteOptions stores the volumes.
uint32_t *volumefield(int32_t row) {
    GameOptions &o = gGameOptions;
    return row == 0 ? &o.effectsVolume : row == 1 ? &o.musicVolume : &o.speechVolume;
}

struct Art {
    ShapeRef teamArrows[6];   // left: normal, focused, pressed; right likewise
    ShapeRef volumeArrows[6]; // likewise
    ShapeRef bar, fill;
    ShapeRef logos[NETSETUP_TEAMS];
    FEFont panelFont;
    int32_t hasPanelFont;
};

void loadart(Art &art) {
    FEART_OpenScreenArchive(kArchive);
    const uint8_t *bank = FEART_LoadFile(FEART_ScreenArchive(), "netset.psh");
    // The string is a run of four-letter shape tags, one for each entry of the array: lnor, lfoc,
    // ldow for the left arrow, then the same three for the right.
    FEART_LocateShapes(bank, "lnorlfocldowrnorrfocrdow", art.teamArrows);
    FEART_LocateShapes(bank, "lnr3lfc3ldn3rnr2rfc2rdn2", art.volumeArrows);
    FEART_LocateShapes(bank, "baro", &art.bar);
    FEART_LocateShapes(bank, "bary", &art.fill);
    art.hasPanelFont = FEART_LoadFont(FEART_ScreenArchive(), "trdgot16.pfn", &art.panelFont);
    const uint8_t *logos = FEART_LoadFile(FEART_ScreenArchive(), "teamlogo.psh");
    for (int32_t team = 0; team < NETSETUP_TEAMS; ++team)
        FEART_LocateShapes(logos, FE_LogoBankTag(team), &art.logos[team]);
}

void freeart(Art &) {
    FEART_FreeScreenArchive();
}

// A text in its cell: in the font given, else in the smaller box font, else shortened with a
// full stop, so that it never runs past the cell's width (into the value, the slider's arrow or
// the club arrows beside it). The font given is selected again after.
void printfitted(const FEFont *font, int32_t x, int32_t y, int32_t width, const char *text,
                 uint32_t colour, bool centred) {
    // The text is shortened in this copy, so the caller's string, often a constant, stays whole.
    // snprintf cuts anything past 39 characters.
    char fitted[40];
    std::snprintf(fitted, sizeof fitted, "%s", text);
    if (FETEXT_Width(fitted) > width && gFEBoxFont.data) FETEXT_SelectFont(gFEBoxFont);
    // Each pass keeps one character fewer before the stop (and never a space before it).
    const size_t length = std::strlen(fitted);
    // For "AB CDE" the passes give "AB CD.", "AB C." and then "AB.", the space being skipped. The
    // stop and its terminator never go past the old end, because kept starts at length - 1. The
    // loop ends at one character and a stop even if that is still too wide.
    for (size_t kept = length ? length - 1 : 0; kept > 0 && FETEXT_Width(fitted) > width; --kept) {
        while (kept > 1 && fitted[kept - 1] == ' ')
            --kept;
        fitted[kept] = '.';
        fitted[kept + 1] = 0;
    }
    const int32_t w = FETEXT_Width(fitted);
    FETEXT_PrintColour(centred ? x + (width - w) / 2 : x, y, fitted, colour);
    if (font && font->data)
        FETEXT_SelectFont(*font);
    else
        FETEXT_SelectCommonFont(0);
}

// Paints the parts of the page that change only with a choice; the arrows and the chat line are
// drawn by the main loop each frame. Both entries of team index the logos directly, so they must
// lie within 0 to NETSETUP_TEAMS - 1.
void draw(const Art &art, const int32_t team[2], int32_t stadium, int32_t host) {
    FEMENU_BeginDraw();
    const FEColourTriplet &c = gFEScreenColours;
    const int32_t top = FESCREEN_BandRows() / 2;
    FEDRAW_FillRect(0, top, 320, FESCREEN_MiddleRows() / 2, c.background);
    const FEFont *panel = art.hasPanelFont ? &art.panelFont : nullptr;
    if (panel)
        FETEXT_SelectFont(*panel);
    else
        FETEXT_SelectCommonFont(0);
    // The rules and the park are the host's to change, so the joiner sees their values in grey.
    const uint32_t valueColour = host ? kWhite : kGrey;
    // The triplet's first colour on even rows, its second (the page's own) on odd ones.
    for (int32_t r = 0; r < 8; ++r) {
        const uint32_t cell = r % 2 ? c.background : c.foreground;
        FEDRAW_FillRect(158, 56 + 10 * r, 67, 10, cell);
        FEDRAW_FillRect(228, 56 + 10 * r, 67, 10, cell);
        printfitted(panel, 158, 55 + 10 * r, kLabelWidth, kRowLabels[r], kWhite, false);
        printfitted(panel, 228, 55 + 10 * r, kLabelWidth, valuetext(r, gNetHostSettings),
                    valueColour, false);
    }
    FETEXT_SelectCommonFont(0);
    FEDRAW_FillRect(158, 141, 137, 10, c.foreground);
    FETEXT_PrintColour(158 + (135 - FETEXT_Width("STADIUM")) / 2, 140, "STADIUM", kWhite);
    FEDRAW_FillRect(158, 151, 137, 10, c.background);
    const char *park = FE_StadiumName(stadium);
    FETEXT_PrintColour(158 + (135 - FETEXT_Width(park)) / 2, 150, park, valueColour);
    for (int32_t r = 0; r < 3; ++r) {
        const int32_t y = kVolumeTop + 10 * r;
        FEDRAW_FillRect(158, y, 137, 10, r % 2 ? c.background : c.foreground);
        printfitted(nullptr, 158, y, kVolumeLabelWidth, kVolumeLabels[r], kWhite, false);
        if (art.bar.s) FEDRAW_ShapeAlt(art.bar.s, 224, y);
        // Scales the volume to a width in pixels, with 65536 standing for 60: 32768 gives 30. The
        // product is taken in 64 bits so that no 32-bit value can overflow it.
        const int32_t filled = int32_t((uint64_t(*volumefield(r)) * 60 + 1) / 65536);
        if (art.fill.s && filled > 0) {
            // The full-length fill is drawn through a clip as wide as the volume. The clip must go
            // back to the whole screen straight after, or everything drawn later would be cut to
            // this strip.
            FEDRAW_SetClip(224, y, 224 + filled, y + art.fill.height / 2);
            FEDRAW_ShapeAlt(art.fill.s, 224, y);
            FEDRAW_SetClip(0, 0, 320, 240);
        }
    }
    for (int32_t side = 0; side < 2; ++side) {
        const ShapeRef &logo = art.logos[team[side]];
        if (logo.s) FEDRAW_ShapeAlt(logo.s, 38, kLogoY[side]);
        const int32_t cellY = kTeamArrowY[side];
        FEDRAW_FillRect(30, cellY, 100, 13, c.background);
        printfitted(nullptr, 30, cellY + 1, 100, FE_ClubName(team[side]), kWhite, true);
    }
    FEMENU_EndDraw();
}

} // namespace

void NETSETUP_SetInputFlag(int32_t (*inputFlag)()) {
    gInputFlag = inputFlag;
}

// Runs the screen from entry to exit, on either machine. The host is side 0 of team[] and the
// joiner side 1; each machine steps team[own] and learns the other entry from the exchange.
void NETSETUP_Screen(int32_t) {
    const int32_t host = gInputFlag && gInputFlag() ? 1 : 0;
    const int32_t own = host ? 0 : 1;
    NetVolumes volumes;
    for (int32_t r = 0; r < 3; ++r)
        volumes.value[r] = *volumefield(r);
    int32_t team[2] = {GAME_GetSideTeam(0), GAME_GetSideTeam(1)};
    NETSETUP_EntryTeams(&team[0], &team[1]);
    int32_t stadium = GAME_GetStadium();
    // A park outside the range would be refused by the other machine's NETSETUP_ReadBlock and fail
    // the link, so the home club's park stands in for it.
    if (stadium < 0 || stadium > 35) stadium = GAME_TeamHomeStadium(team[0]);
    char chat[FENET_CHATBYTES] = {};
    char received[FENET_CHATBYTES] = {};
    NetChatLine line;
    uint8_t block[56] = {}, reply[12] = {};
    NETSETUP_FillBlock(block, gNetHostSettings, stadium, team[0], 0);
    // On the host this is the only fill of reply. Until the joiner's answer replaces it, reading
    // it back gives the club already shown, where zero bytes would read as club 0.
    NETSETUP_FillReply(reply, team[1], 0);

    Art art{};
    loadart(art);
    TextEntryBox chatBox;
    FEDIALOG_OpenTextEntry(&chatBox, 80, 90);
    FESCREEN_Enter(FEART_ScreenArchive());
    ShapeButton teamArrows[2], volumeArrows[6];
    ButtonGroup teamGroup, volumeGroup;
    FEGROUP_Init(&teamGroup);
    // The arrows stand beside this machine's own club. Their ids are 50 and 51 on the host, 52 and
    // 53 on the joiner; on both, an odd id is the right arrow, which the click code relies on.
    for (int32_t a = 0; a < 2; ++a) {
        const ShapeRef *set = &art.teamArrows[3 * a];
        FEBUTTON_Init(&teamArrows[a], a ? kTeamRightX : kTeamLeftX, kTeamArrowY[own],
                      (host ? 50 : 52) + a, 0, nullptr, set[0].s, set[1].s, set[2].s);
        FEGROUP_Add(&teamGroup, &teamArrows[a]);
    }
    FEGROUP_Init(&volumeGroup);
    // The ids 0 to 5 are the arrow numbers NETSETUP_VolumeArrow expects: even for left, odd for
    // right, two to a row.
    for (int32_t k = 0; k < 6; ++k) {
        const ShapeRef *set = &art.volumeArrows[3 * (k % 2)];
        FEBUTTON_Init(&volumeArrows[k], k % 2 ? 285 : 213, kVolumeTop + 10 * (k / 2), k, 0, nullptr,
                      set[0].s, set[1].s, set[2].s);
        FEGROUP_Add(&volumeGroup, &volumeArrows[k]);
    }
    FEGROUP_EnableClicks(&teamGroup);
    FEGROUP_EnableClicks(&volumeGroup);
    FEMENU_Setup(host ? 10 : 9, 0x8F7C);
    FEInput *input = &gFEInput;
    // The keys 1, 2 and 3 (buttons 512, 1024 and 4096) must reach this screen: stadium select,
    // from which the host comes back here, limits the buttons again as it leaves.
    if (FE_Services().unlimitButtons) FE_Services().unlimitButtons();
    FEPAD_Reset(input);
    FE_Sound(FESOUND_ENTER);
    FEPAD_Accelerate(input, 0);
    FENET_ResetSync();

    // exitCounter stays at -1 until the screen starts to leave. Every start of an exit sets it,
    // and input is ignored from then on, so a second choice cannot redirect an exit under way.
    // changed begins at 1 to get the page drawn on the first pass.
    int32_t done = 0, exitCounter = -1, result = 0, modal = kModalNone;
    int32_t stopped = 0, goOn = 0, changed = 1;
    int32_t traced[3] = {-1, -1, -1};
    while (!done) {
        if (modal == kModalChat) FEDIALOG_UpdateTextEntry(&chatBox, input);
        FEPAD_Read(input);
        FEMENU_UpdateModal(input);
        if (modal == kModalChat && chatBox.closed) {
            FEPAD_FlushPending(input);
            modal = kModalNone;
            if (chatBox.accepted) {
                uint8_t message[FENET_CHATBYTES] = {FENET_CHATKIND, 0};
                // Two header bytes come first, then the text. Copying three bytes fewer than the
                // message holds leaves its last byte zero, so the text arrives terminated however
                // long it is.
                std::memcpy(message + 2, chat, FENET_CHATBYTES - 3);
                NET_Send(message, FENET_CHATBYTES);
            }
        }
        if (FEMENU_TakeSelection()) {
            FEPAD_FlushPending(input);
            const int32_t answer = FEMENU_GetChoice();
            switch (FEMENU_GetChoice2()) {
            case kBoxLinkError:
            case kBoxClose:
                // The link-error box leaves whatever was answered; the close box leaves only on a
                // nonzero answer. Clearing networkLink is what makes the code after the loop close
                // the connection and give the player's league back.
                if (FEMENU_GetChoice2() == kBoxLinkError || answer) {
                    gGameOptions.networkLink = 0;
                    FESCREEN_Goto(FESLOT_TEAMSELECT);
                    exitCounter = FE_EXITSTEPS;
                    FE_Sound(FESOUND_LEAVE);
                }
                break;
            // Closing the waiting box takes the ready state back: the next exchange sends ready as
            // 0.
            case kBoxWaiting: modal = kModalNone; break;
            default: break;
            }
        }
        // Tested on every pass, so a failure that comes while another box is up gets its message
        // once that box has gone.
        if (NET_LinkFailed() && !FEMENU_IsBusy() && exitCounter == -1)
            FEMENU_OpenDialog(kBoxLinkError);
        // The exchange.
        if (!stopped) {
            // The outgoing bytes are filled anew on each pass, so a changed club, setting or ready
            // state goes out with the next exchange.
            const int32_t ready = modal == kModalReady ? 1 : 0;
            if (host)
                NETSETUP_FillBlock(block, gNetHostSettings, stadium, team[0], ready);
            else
                NETSETUP_FillReply(reply, team[1], ready);
            int32_t exchanged = 0;
            const int32_t r = FENET_SyncBlock56(block, reply, received, &exchanged);
            if (exchanged) changed = 1;
            // An answer of 1 ends the exchange for good. goOn is kept apart from stopped because
            // the exit it asks for is started further down, and once only.
            if (r == 1) {
                stopped = 1;
                goOn = 1;
            }
            if (r >= 0 && host) {
                const int32_t joiner = NETSETUP_ReadReply(reply);
                if (joiner < 0) {
                    // No copy of this program answers with that: the link is not trusted.
                    NET_Fail();
                } else if (joiner != team[0]) {
                    // (The joiner moves off the host's club once it has the host's block.)
                    team[1] = joiner;
                }
            } else if (r >= 0) {
                NetHostBlock b;
                // A marker whose two low bytes are both zero means there is no block to read yet;
                // it is passed over and does not fail the link.
                const bool any = block[52] || block[53];
                if (any && !NETSETUP_ReadBlock(block, &b)) {
                    NET_Fail();
                } else if (any) {
                    // Both kinds of block carry the park, but only a full one carries settings and
                    // a club. If the host's club is the joiner's own, the joiner steps on by one:
                    // both on 7 makes the joiner 8, and its next reply says so.
                    stadium = b.stadium;
                    if (b.marker == NETSETUP_MARKER) {
                        gNetHostSettings = b.host;
                        team[0] = b.team;
                        if (team[1] == team[0]) team[1] = NETSETUP_StepTeam(team[1], team[0], 1);
                    }
                }
            }
        }
        // The loop ends through this call: done is handed to it and set nowhere else here, so an
        // exit is started by setting exitCounter, not done.
        FESCREEN_FadeLevel(input, &done, &exitCounter);
        FEMENU_Update(input, &result, &exitCounter);
        if (goOn && exitCounter == -1) {
            FESCREEN_Next();
            exitCounter = FE_EXITSTEPS;
            FE_Sound(FESOUND_LEAVE);
            modal = kModalNone;
            gMatch.stats.sideTeam[0] = uint8_t(team[0]);
            gMatch.stats.sideTeam[1] = uint8_t(team[1]);
            goOn = 0;
        }
        // Chat from the other machine.
        NETSETUP_TakeChat(&line, received + 2, timerticks());
        if (!FEMENU_IsBusy() && modal == kModalNone && exitCounter == -1 && !done) {
            FEGROUP_Hover(&teamGroup, input);
            FEGROUP_Hover(&volumeGroup, input);
            const int32_t id = FEGROUP_Click(&teamGroup, input);
            // A click is turned into the button a key would give, so clicks and keys share the one
            // switch below.
            if (id >= 50 && id <= 53)
                FEPAD_SetButtons(input, id % 2 ? FEBTN_PAGERIGHT : FEBTN_PAGELEFT);
            const int32_t k = FEGROUP_Click(&volumeGroup, input);
            if (k >= 0 && k < 6) {
                // The grant has to be in place before NETSETUP_VolumeButton sees the Left or Right
                // set here, or the click would change nothing.
                NETSETUP_VolumeArrow(&volumes, k);
                changed = 1;
                FEPAD_SetButtons(input, k % 2 ? FEBTN_RIGHT : FEBTN_LEFT);
            }
            int32_t word = FEPAD_GetButtons(input);
            const int32_t row = NETSETUP_VolumeButton(&volumes, word);
            if (word == FEBTN_UP || word == FEBTN_DOWN) FE_Sound(FESOUND_ROW);
            if (row >= 0) {
                *volumefield(row) = volumes.value[row];
                if (row == 1) FE_Sound(FESOUND_MUSICVOLUME);
                changed = 1;
            }
            // Left and Right from the keys step this machine's club, as on team select (a step
            // a volume arrow's click granted goes to its volume).
            const bool arrowClicked = k >= 0 && k < 6;
            // The arrowClicked test covers an arrow whose volume is already at its end: no row
            // comes back then, and without the test the same click would step the club.
            if (!arrowClicked && row < 0 && (word == FEBTN_LEFT || word == FEBTN_RIGHT))
                word = word == FEBTN_RIGHT ? FEBTN_PAGERIGHT : FEBTN_PAGELEFT;
            switch (word) {
            case FEBTN_PAGELEFT:
            case FEBTN_PAGERIGHT: {
                const int32_t right = word == FEBTN_PAGERIGHT ? 1 : 0;
                FEGROUP_SetButtonHighlight(&teamGroup, right, 2);
                FE_Sound(FESOUND_STEP);
                team[own] = NETSETUP_StepTeam(team[own], team[1 - own], right ? 1 : -1);
                // A new host club brings its own home park, replacing one picked earlier on
                // stadium select.
                if (host) stadium = GAME_TeamHomeStadium(team[0]);
                changed = 1;
                break;
            }
            case FEBTN_EXTRA1:
                // The host's key 3: stadium select, as the menu's STADIUM/SELECT.
                if (host) {
                    FESCREEN_Goto(FESLOT_STADIUMSELECT);
                    exitCounter = FE_EXITSTEPS;
                    FE_Sound(FESOUND_LEAVE);
                }
                break;
            case FEBTN_BACK:
                if (gGameOptions.networkLink) FEMENU_OpenDialog(kBoxClose);
                break;
            case FEBTN_ACCEPT:
            case FEBTN_ACCEPT2:
                FEMENU_OpenDialog(kBoxWaiting);
                modal = kModalReady;
                break;
            default: break;
            }
            if (host && !stopped && FEPAD_ClickPending(input)) {
                for (int32_t r = 0; r < 8; ++r) {
                    // The rectangle is the value cell that draw paints for the row, so the two
                    // sets of numbers must stay the same.
                    if (!FEPAD_ClickInRect(input, 228, 56 + 10 * r, 67, 10)) continue;
                    if (r == 0) {
                        // Each click moves to the next setting and wraps: length 4, shown as 9
                        // innings, goes back to 0, shown as 1. The DH runs through three settings,
                        // and the others flip between 0 and 1.
                        gNetHostSettings.length = (gNetHostSettings.length + 1) % 5;
                    } else if (r == 1) {
                        gNetHostSettings.options[0] = (gNetHostSettings.options[0] + 1) % 3;
                    } else {
                        gNetHostSettings.options[r - 1] ^= 1;
                    }
                    changed = 1;
                    break;
                }
                // Runs whether or not a cell was hit, so one click is handled once and does not
                // linger into the next pass.
                FEPAD_FlushPending(input);
                FEPAD_ClearClick(input);
            }
        }
        if (FEMENU_PendingCommand() == kMenuChat && modal == kModalNone) {
            chat[0] = 0;
            FEDIALOG_ShowTextEntry(&chatBox, "CHAT", chat);
            FEMENU_ClearActive();
            FEMENU_SetState(0);
            modal = kModalChat;
        }
        if (changed) draw(art, team, stadium, host);
        changed = 0;
        // What outside tools read to follow the screen: both clubs and the park, as they change.
        if (plat::frontendtrace() > 0 &&
            (team[0] != traced[0] || team[1] != traced[1] || stadium != traced[2])) {
            traced[0] = team[0];
            traced[1] = team[1];
            traced[2] = stadium;
            std::printf("front end: network clubs %d %d stadium %d\n", int(team[0]), int(team[1]),
                        int(stadium));
            std::fflush(stdout);
        }
        FESCREEN_BeginFrame(input);
        FEGROUP_Draw(&teamGroup);
        FEGROUP_Draw(&volumeGroup);
        if (modal == kModalChat) FEDIALOG_DrawTextEntry(&chatBox);
        if (NETSETUP_ChatShown(&line, received + 2, timerticks()))
            FEDIALOG_DrawLabelBox(142, 4, line.text, 160, false);
        FESCREEN_EndFrame(input);
        waitticks(1);
    }

    // On the way to the next screen or to stadium select the link stays open; it is closed only
    // when it has failed or the player gave it up.
    if (NET_LinkFailed() || !gGameOptions.networkLink) NET_Close();
    freeart(art);
    FESCREEN_Leave();
    if (FE_Services().limitButtons) FE_Services().limitButtons();
    // By now the joiner's gNetHostSettings holds what the host last sent, so this writes the
    // host's rules on both machines.
    NETSETUP_WriteOptions(&gGameOptions, gNetHostSettings, volumes);
    FEGAME_ResolveOption(0);
    gFrontSetup.words[0] = team[0];
    gFrontSetup.words[1] = team[1];
    // Both machines play the stock clubs; the player's own league (his trades, created players,
    // cards and season) is set aside first and given back when the network game ends.
    LEAGUE_KeepForNetworkGame();
    LINEUP_LoadDefaultCards();
    ROSTER_ResetToStock();
    gGameOptions.gameMode = 0;
    FEGAME_Setup(team[0], team[1], -1, -1, -1, -1, -1);
    // The agreed park is set after FEGAME_Setup, so nothing that call does can replace it.
    GAME_SetStadium(stadium);
    // Closed (the link lost, or the connection closed): no network game follows.
    if (!gGameOptions.networkLink) LEAGUE_GiveBackKept();
}
