/*
 * Lets the players choose the visiting and the home club, stepping through the teams in the order
 * of a rating or of the alphabet. The first half is plain logic on a TeamSelState: a table gives
 * each team's place under each key, and a step goes from team to place, to the neighbouring place
 * and back to a team. The second half is the screen loop, which turns pad, pointer, sliders,
 * arrows, menu and network boxes into calls of that logic and redraws the panels when something
 * changed. Leaving is a countdown, and the chosen teams are handed to the game set-up after the
 * loop.
 */
#include "game/screens/teamsel.h"

#include "game/frontend/fepad.h"
#include "game/frontend/feservices.h"

#include <cstring>

// Indexed by the same key as the columns of the place table, so the two orders must agree.
const char *const TEAMSEL_KEYLABELS[TEAMSEL_KEYS] = {
    "PITCHING", "BATTING", "POWER", "FIELDING", "RUNNING", "OVERALL", "ALPHABETICAL",
};

namespace {

// The hidden team: not placed under the six ratings, last by name.
void placehidden(TeamSelState *s) {
    for (int32_t k = 0; k < TEAMSEL_KEYS; ++k)
        s->place[TEAMSEL_HIDDENTEAM][k] = k == TEAMSEL_ALPHABETICAL ? TEAMSEL_HIDDENTEAM : -1;
}

// A place that no team holds under the current key leaves the side's team as it was.
void setteam(TeamSelState *s, int32_t side, int32_t place) {
    const int32_t t = TEAMSEL_TeamAtPlace(*s, place);
    if (t >= 0) s->team[side] = t;
}

} // namespace

// Under a rating there are only places 0 to 29. The search in TEAMSEL_TeamAtPlace stops at this
// count too, so teams numbered 30 and up can be reached by name only.
int32_t TEAMSEL_Count(int32_t key, int32_t hidden) {
    return key == TEAMSEL_ALPHABETICAL ? TEAMSEL_TEAMS + (hidden ? 1 : 0) : 30;
}

void TEAMSEL_Init(TeamSelState *s, const int32_t table[32][TEAMSEL_KEYS], int32_t hidden,
                  int32_t visiting, int32_t home) {
    *s = TeamSelState{};
    // Without a table every place is -1, "no place". The hidden team's row is written after this
    // fill, which would otherwise wipe it.
    for (int32_t t = 0; t < TEAMSEL_PLACEROWS; ++t)
        for (int32_t k = 0; k < TEAMSEL_KEYS; ++k)
            s->place[t][k] = t < TEAMSEL_TEAMS && table ? table[t][k] : -1;
    s->hidden = hidden ? 1 : 0;
    if (s->hidden) placehidden(s);
    // Save games may hold any byte here: only the clubs and the all-star teams are kept.
    s->team[0] = visiting >= 0 && visiting < TEAMSEL_TEAMS ? visiting : 0;
    s->team[1] = home >= 0 && home < TEAMSEL_TEAMS ? home : 0;
    s->count = TEAMSEL_Count(s->key, s->hidden);
}

void TEAMSEL_SetHidden(TeamSelState *s) {
    s->hidden = 1;
    placehidden(s);
    // Under a rating the count does not depend on the hidden team; a later change of key counts it
    // through s->hidden.
    if (s->key == TEAMSEL_ALPHABETICAL) s->count = TEAMSEL_Count(s->key, 1);
}

// The team's place under the current key, from 0, or -1 when it has none there. Callers must
// expect the -1.
int32_t TEAMSEL_Place(const TeamSelState &s, int32_t side) {
    const int32_t t = s.team[side & 1];
    return t >= 0 && t < TEAMSEL_PLACEROWS ? s.place[t][s.key] : -1;
}

// The inverse of TEAMSEL_Place, by search. If two teams held the same place, the lower team number
// would win.
int32_t TEAMSEL_TeamAtPlace(const TeamSelState &s, int32_t place) {
    for (int32_t t = 0; t < s.count && t < TEAMSEL_PLACEROWS; ++t)
        if (s.place[t][s.key] == place) return t;
    return -1;
}

// Applies one button to the state and returns what the screen must do beyond that. lastSound and
// flash are results of this call alone: both are cleared first, so the caller has to use them
// before the next call.
int32_t TEAMSEL_Button(TeamSelState *s, int32_t word) {
    s->lastSound = 0;
    s->flash = -1;
    const int32_t n = s->count;
    switch (word) {
    case FEBTN_LEFT:
    case FEBTN_RIGHT: {
        const int32_t right = word == FEBTN_RIGHT ? 1 : 0;
        // The arrow's number: 0 and 1 are left and right of the visiting side, 2 and 3 those of
        // the home side, as the screen numbers its arrow buttons.
        s->flash = 2 * s->side + right;
        if (s->row == 1) {
            // Adding TEAMSEL_KEYS - 1 steps back without going negative: with seven keys, left
            // from key 0 gives 6 % 7 = 6, the last. Both sides share the key, and their teams
            // stay, even one that has no place under the new key.
            s->key = (s->key + (right ? 1 : TEAMSEL_KEYS - 1)) % TEAMSEL_KEYS;
            s->count = TEAMSEL_Count(s->key, s->hidden);
        } else if (n > 0) {
            // From a team without a place (-1) left goes to n - 2 and right to 0.
            const int32_t p = TEAMSEL_Place(*s, s->side);
            // Both directions wrap: with n = 30, right from place 29 gives 30 % 30 = 0 and left
            // from place 0 gives 29 % 30 = 29.
            setteam(s, s->side, right ? (p + 1) % n : (p - 1 + n) % n);
        }
        s->lastSound = FESOUND_STEP;
        break;
    }
    case FEBTN_UP:
    case FEBTN_DOWN: {
        const int32_t row = word == FEBTN_UP ? 0 : 1;
        if (row != s->row) s->lastSound = FESOUND_ROW;
        s->row = row;
        break;
    }
    case FEBTN_SELECT:
        s->side ^= 1;
        s->lastSound = FESOUND_STEP;
        break;
    case FEBTN_BACK: return TEAMSEL_QUIT;
    case FEBTN_ACCEPT: return TEAMSEL_CONFIRM;
    default: break;
    }
    return TEAMSEL_NONE;
}

// The slider's value is a place under the current key. Moving a slider also brings the focus to
// its side and to the team row, so that the buttons carry on from there.
void TEAMSEL_SliderMoved(TeamSelState *s, int32_t side, int32_t value) {
    side &= 1;
    setteam(s, side, value);
    s->side = side;
    s->row = 0;
}

// True when either side has one of the two expansion teams, their draft has not been done and the
// screen about to follow is slot 6. The caller must therefore have worked out the next slot first.
bool TEAMSEL_NeedsDraft(const TeamSelState &s, int32_t draftDone, int32_t nextSlot) {
    if (draftDone || nextSlot != 6) return false;
    for (int32_t t : s.team)
        if (t == TEAMSEL_EXPANSION[0] || t == TEAMSEL_EXPANSION[1]) return true;
    return false;
}

int32_t TEAMSEL_Idle(TeamSelState *s, int32_t elapsed, int32_t activity) {
    if (activity) s->idle = 0;
    // Counting stops at the limit, so a long wait cannot overflow the sum, and the answer stays 1
    // until some activity clears it. Negative elapsed times count as nothing.
    if (s->idle < TEAMSEL_IDLETICKS) s->idle += elapsed > 0 ? elapsed : 0;
    return s->idle >= TEAMSEL_IDLETICKS ? 1 : 0;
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
#include "game/frontend/feslider.h"
#include "game/frontend/fetext.h"
#include "game/frontend/fewidget.h"
#include "game/league/options.h"
#include "game/league/roster.h"
#include "game/league/snapshotkeep.h"
#include "game/league/statfmt.h"
#include "game/league/stats.h"
#include "game/league/teamsel.h"
#include "game/screens/teamlogo.h"
#include "lib/gfx/shape.h"
#include "lib/sys/memory.h"
#include "lib/sys/shutdown.h"
#include "lib/sys/timer.h"

#include <cstdio>

namespace {

constexpr int32_t kArchive = 1;
constexpr int32_t kPanelX[2] = {80, 240}; // visiting side left, home side right
// By side, then left or right arrow. These positions are in half-resolution units, on a screen 320
// wide.
constexpr int32_t kArrowX[2][2] = {{34, 115}, {194, 275}};
constexpr int32_t kArrowY = 188;
constexpr int32_t kSliderX[2] = {15, 180}, kSliderY = 172, kSliderLength = 125;
constexpr int32_t kNameY = 50, kLogoY = 60, kPlaceY = 158, kKeyY = 188;
constexpr int32_t kMenuNetwork = 92;
constexpr int32_t kDraftSlot = 37;

// The boxes of the message table this screen answers.
enum : int32_t {
    kBoxLinkError = 10,
    kBoxNetwork = 12,
    kBoxWaiting = 13,
    kBoxQuit = 16,
    kBoxDraft = 18,
    kBoxOutOfStep = 29,
};

// The network sub-state.
enum : int32_t { kNetNone = 0, kNetNaming = 1, kNetJoining = 2, kNetWaiting = 4 };

// Any hook may be null, so each is tested before it is called. Without a linkFailed hook a link
// counts as failed.
TeamSelHooks gHooks{};

// The logo archive belongs to this struct and is given back by freeart, after which the logos must
// not be drawn. Emblems are indexed by league, logos by team.
struct Art {
    ShapeRef emblems[2];
    ShapeRef logos[TEAMSEL_PLACEROWS];
    void *logoArchive;
};

void TEAMSEL_LoadArt(Art &art) {
    FEART_OpenScreenArchive(kArchive);
    void *screen = FEART_ScreenArchive();
    FEART_LocateShapes(FEART_LoadFile(screen, "teamsel.psh"), "leg0leg1", art.emblems);
    art.logoArchive = FEART_LoadBig(FE_Services().frontendPath("zlogos.big"));
    const uint8_t *logos = FEART_LoadFile(art.logoArchive, "logos.psh");
    for (int32_t team = 0; team < TEAMSEL_PLACEROWS; ++team)
        FEART_LocateShapes(logos, FE_LogoTag(team), &art.logos[team]);
}

void freeart(Art &art) {
    FEART_FreeScreenArchive();
    if (art.logoArchive) purgemem(art.logoArchive);
    art.logoArchive = nullptr;
}

// A team out of range, such as the -1 that stands for nothing shown yet, gives an empty reference.
// It is static because the function returns a reference to it.
const ShapeRef &logoof(const Art &art, int32_t team) {
    static const ShapeRef kNone{};
    return team >= 0 && team < TEAMSEL_PLACEROWS ? art.logos[team] : kNone;
}

// The two panels into the middle window, where they stay until they change.
void draw(const TeamSelState &s, const Art &art) {
    FEMENU_BeginDraw();
    const int32_t top = FESCREEN_BandRows() / 2;
    FEDRAW_FillRect(0, top, 320, FESCREEN_MiddleRows() / 2, gFEScreenColours.background);
    FETEXT_SelectCommonFont(0);
    for (int32_t side = 0; side < 2; ++side) {
        const int32_t x = kPanelX[side], t = s.team[side];
        const ShapeRef &logo = art.logos[t];
        // width / 4 turns full-resolution pixels into half-resolution units and halves them for
        // centring: a logo 200 wide starts 50 left of x.
        if (logo.s) FEDRAW_ShapeAlt(logo.s, x - logo.width / 4, kLogoY);
        const ShapeRef &emblem = art.emblems[TEAMLOGO_EmblemLeague(t)];
        if (emblem.s) FEDRAW_ShapeAlt(emblem.s, x - 70, kLogoY);
        FETEXT_PrintCentred(x, kNameY, FE_ClubName(t), 1);
        char place[16] = "NA";
        const int32_t p = TEAMSEL_Place(s, side);
        // Places count from 0 and are shown from 1. A team without a place keeps the "NA".
        if (p >= 0) STATFMT_Ordinal(place, sizeof place, p + 1);
        const bool focused = side == s.side;
        if (focused) {
            // The focus box is a filled rectangle with a smaller one inside it, which leaves a
            // border one unit wide. On the left side it runs from 43 to 116, about the panel's
            // centre at 80.
            const int32_t bx = kArrowX[side][0] + 9;
            FEDRAW_FillRect(bx, kKeyY - 1, 73, 12, 0);
            FEDRAW_FillRect(bx + 1, kKeyY, 71, 10, gFEInterfaceColours.frame2);
        }
        FETEXT_PrintCentred(x, kPlaceY, place, focused && s.row == 0 ? 2 : 1);
        // The ordering between its two arrows: in the large font "ALPHABETICAL" ran under both.
        FETEXT_SelectCommonFont(1);
        FETEXT_PrintCentred(x, kKeyY, TEAMSEL_KEYLABELS[s.key], focused && s.row == 1 ? 2 : 1);
        FETEXT_SelectCommonFont(0);
    }
    FEMENU_EndDraw();
}

// A waiting box has been shown: it closes, so that the frame after takes it as answered.
void finishdialog() {
    gFEDialog.panel.closed = 1;
    gFEDialog.panel.keepDrawn = 1;
}

} // namespace

void TEAMSEL_Load(TeamSelState *s, int32_t hidden, int32_t visiting, int32_t home) {
    static char names[TEAMSEL_TEAMS][64];
    const char *pointers[TEAMSEL_TEAMS];
    for (int32_t t = 0; t < TEAMSEL_TEAMS; ++t) {
        // Each name gets a buffer of its own, so the pointers stay distinct even if FE_ClubName
        // reuses its storage. Longer names are cut to 63 characters.
        std::snprintf(names[t], sizeof names[t], "%s", FE_ClubName(t));
        pointers[t] = names[t];
    }
    int32_t table[kTeamTableRows][kTeamTableColumns];
    TEAMSEL_BuildTeamTable(table, pointers);
    TEAMSEL_Init(s, table, hidden, visiting, home);
}

namespace {

// The link is up: the network list from its start, the confirm in this frame's input.
void linked(int32_t role, FEInput *input) {
    if (gHooks.setInputFlag) gHooks.setInputFlag(role);
    gScreenList = FELIST_NETWORK;
    gScreenListIndex = 0;
    // TEAMSEL_Button meets this button later in the same frame, which confirms the teams and moves
    // on through the network list. It must come after the frame's FEPAD_Read, and net must be
    // kNetNone by the time the screen's own input is handled.
    FEPAD_SetButtons(input, FEBTN_ACCEPT);
    gGameOptions.networkLink = 1;
    if (gHooks.linkUp) gHooks.linkUp();
}

bool linkfailed() {
    return !gHooks.linkFailed || gHooks.linkFailed();
}

void closelink() {
    if (gHooks.closeLink) gHooks.closeLink();
    gGameOptions.networkLink = 0;
}

} // namespace

void TEAMSEL_SetHooks(const TeamSelHooks &hooks) {
    gHooks = hooks;
}

void TEAMSEL_ClearLogoLinks(const ShapeRef &oldVisiting, const ShapeRef &oldHome,
                            const ShapeRef &newVisiting, const ShapeRef &newHome) {
    for (const ShapeRef *logo : {&oldVisiting, &oldHome, &newVisiting, &newHome}) {
        // The same logo may be passed twice, as old and new or for both sides: clearing the bytes
        // again changes nothing. Empty references are skipped.
        if (!logo->s || shapetype(logo->s) != SHAPE_P8) continue;
        // The logo bank is the screen's own copy in memory it loaded: writable.
        uint8_t *head = shapebytes(const_cast<shape *>(logo->s));
        head[1] = head[2] = head[3] = 0;
    }
}

// Runs one visit from set-up to hand-over. In the loop, network boxes come first, then input,
// finished boxes, the menu, the screen's own controls, the idle count and the drawing. The order
// matters, because earlier steps put buttons into the input or change net for later ones.
void TEAMSEL_Screen(int32_t) {
    SAVE_FreeMatchSnapshot();
    const int32_t previous = FESCREEN_GetPrevious();
    if (previous == FESLOT_BRACKET1 || previous == FESLOT_BRACKET2 || previous == FESLOT_VERSUS ||
        previous == FESLOT_SEASON)
        ROSTER_ResetToStock();
    // The stadium is read before anything is set up and put back after FEGAME_Setup at the end, so
    // a choice just made on the stadium screen survives this visit.
    const bool keepStadium = previous == FESLOT_STADIUMSELECT;
    FEInput *input = &gFEInput;
    FEPAD_Read(input);
    if (gHooks.resetSequence) gHooks.resetSequence();
    FE_Services().unlimitButtons();
    const int32_t stadium = GAME_GetStadium();
    gScreenList = FELIST_EXHIBITION;
    gScreenListIndex = 0;
    gGameOptions.leagueKind = 0;
    gGameOptions.gameMode = 0;
    FESCREEN_Next();

    Art art{};
    TEAMSEL_LoadArt(art);
    TeamSelState s;
    // The game counts home as side 0, while this screen's side 0 is the visiting team. The indices
    // cross here, and again wherever the teams are stored.
    TEAMSEL_Load(&s, gGameOptions.hiddenOption, GAME_GetSideTeam(1), GAME_GetSideTeam(0));
    // Cleared on entry, so that finding it set later means a game was loaded during this visit.
    gFEGameFileFlag = 0;
    FESCREEN_Enter(FEART_ScreenArchive());

    ShapeButton arrows[4];
    ButtonGroup arrowGroup;
    FEGROUP_Init(&arrowGroup);
    for (int32_t side = 0; side < 2; ++side)
        for (int32_t a = 0; a < 2; ++a) {
            FEBUTTON_InitArrow(&arrows[2 * side + a], a, kArrowX[side][a], kArrowY, 2 * side + a,
                               0);
            FEGROUP_Add(&arrowGroup, &arrows[2 * side + a]);
        }
    FEGROUP_EnableClicks(&arrowGroup);
    Slider sliders[2];
    for (int32_t side = 0; side < 2; ++side) {
        FESLIDER_Build(&sliders[side], kSliderX[side], kSliderY, kSliderLength, s.count - 1, 1, -1,
                       -1, 0);
        const int32_t p = TEAMSEL_Place(s, side);
        // A team without a place (-1) puts the slider at its start.
        FESLIDER_SetPos(&sliders[side], p > 0 ? p : 0);
        FEWIDGET_Enable(&sliders[side]);
    }

    char gameName[32] = {};
    char games[FEJOIN_GAMES][32] = {};
    TextEntryBox nameBox;
    FEDIALOG_OpenTextEntry(&nameBox, 80, 90);
    JoinGameBox joinBox{};
    int32_t net = kNetNone, role = 0, joinChoice = -1, waitShown = 0;
    bool draftNext = false;

    FEMENU_Setup(FESLOT_TEAMSELECT, 1);
    FEPAD_Reset(input);
    FE_Sound(FESOUND_ENTER);
    FEPAD_Accelerate(input, 0);

    // An exitCounter of -1 means the screen is not leaving. leave() only starts the countdown: the
    // loop runs on until FESCREEN_FadeLevel sets done, so whatever must happen once has to test
    // exitCounter.
    int32_t done = 0, exitCounter = -1, result = 0;
    // No team has number -1, so the first frame sees a change and clears the logos' header bytes
    // before they are first drawn.
    int32_t shown[2] = {-1, -1};
    bool redraw = true;
    auto leave = [&](int32_t sound) {
        exitCounter = FE_EXITSTEPS;
        FE_Sound(sound);
    };
    // With the hidden team chosen only "OPTIONS" works: the other lists become bare commands.
    auto hideitems = [] {
        for (int32_t column : {0, 1, 2, 4})
            gFEMenu.columns[column].def.hasItems = 0;
    };
    while (!done) {
        if (gGameOptions.hiddenOption) hideitems();
        // 2. The open network box.
        if (net == kNetNaming) {
            // FEPAD_Read comes further down, so the box works on the input as the last frame left
            // it.
            FEDIALOG_UpdateTextEntry(&nameBox, input);
            s.idle = 0;
        } else if (net == kNetJoining) {
            if (FEMENU_FindOpenColumn() == FE_NOCOLUMN)
                joinChoice = FEDIALOG_UpdateJoin(&joinBox, input);
            s.idle = 0;
        } else if (net == kNetWaiting) {
            // The waiting box is drawn once before the blocking open.
            if (waitShown++) finishdialog();
            s.idle = 0;
        }
        // 3. Input, the boxes, the hidden sequence.
        FEPAD_Read(input);
        FEMENU_UpdateModal(input);
        const int32_t word = FEPAD_GetButtons(input);
        // s.hidden is tested last, so the sequence hook is fed every button even once the hidden
        // team is available.
        if (word && gHooks.feedSequence && gHooks.feedSequence(word, timerticks()) && !s.hidden) {
            gGameOptions.hiddenOption = 1;
            FE_Sound(FESOUND_ACCEPT);
            TEAMSEL_SetHidden(&s);
            hideitems();
            gFEMenu.redraw = 1;
            redraw = true;
        }
        // 4. The fade and the idle count's reset.
        FESCREEN_FadeLevel(input, &done, &exitCounter);
        // An open box is no idle screen: the keys typed into it were taken by it (the load/save
        // box flushes them), and no demonstration starts under it.
        const int32_t activity = FEPAD_HasActivity(input) || FEMENU_IsBusy() ? 1 : 0;
        // 5. A finished box.
        if (FEMENU_TakeSelection()) {
            const int32_t answer = FEMENU_GetChoice();
            // The second choice is the number of the box that was answered, the first the answer
            // given in it.
            switch (FEMENU_GetChoice2()) {
            case kBoxLinkError:
            case kBoxOutOfStep:
                FESCREEN_Goto(FESLOT_TEAMSELECT);
                leave(FESOUND_LEAVE);
                break;
            case kBoxNetwork:
                if (answer) {
                    gameName[0] = 0;
                    FEDIALOG_ShowTextEntry(&nameBox, "NEW GAME", gameName);
                    role = 1;
                    net = kNetNaming;
                } else {
                    std::memset(games, 0, sizeof games);
                    // The link is reset before joinGame here, while the hosting branch resets it
                    // after this if: either way it happens once, and never after a join has begun.
                    if (gHooks.resetLink) gHooks.resetLink();
                    if (gHooks.joinGame && gHooks.joinGame() > 0 && gHooks.listGames)
                        gHooks.listGames(games);
                    role = 0;
                    FEDIALOG_OpenJoin(&joinBox, games);
                    joinChoice = -1;
                    net = kNetJoining;
                }
                if (answer && gHooks.resetLink) gHooks.resetLink();
                FEMENU_ClearActive();
                FEMENU_SetState(0);
                break;
            case kBoxWaiting:
                // Must be cleared before linked(), whose confirm is taken only while no network
                // step is open.
                net = kNetNone;
                FESCREEN_ShowPointer();
                if (gHooks.setInputFlag) gHooks.setInputFlag(role);
                if (gHooks.hostGame) gHooks.hostGame(gameName);
                if (!linkfailed()) {
                    linked(role, input);
                } else {
                    // Asked while the link is still open. A wait the user broke off starts this
                    // screen afresh at once; any other failure shows the error box first, and its
                    // answer does the same.
                    const bool aborted = gHooks.userAborted && gHooks.userAborted();
                    closelink();
                    if (aborted) {
                        FESCREEN_Goto(FESLOT_TEAMSELECT);
                        leave(FESOUND_LEAVE);
                    } else {
                        FEMENU_OpenDialog(kBoxLinkError);
                    }
                }
                break;
            case kBoxQuit:
                if (answer) {
                    leave(FESOUND_LEAVE);
                    SYS_Shutdown();
                }
                break;
            case kBoxDraft:
                if (answer) {
                    draftNext = true;
                    leave(FESOUND_LEAVE);
                }
                break;
            default: break;
            }
        }
        // 6. A network box that closed.
        if (net == kNetNaming && nameBox.closed) {
            // An accepted but empty name counts as a cancel, so hostGame is not called without a
            // name.
            if (nameBox.accepted && gameName[0]) {
                FEMENU_OpenDialog(kBoxWaiting);
                FESCREEN_HidePointer();
                waitShown = 0;
                net = kNetWaiting;
            } else {
                net = kNetNone;
            }
        } else if (net == kNetJoining && joinBox.panel.closed) {
            net = kNetNone;
            // Cancelling, choosing nothing and a failed openGame all end in closing the link,
            // since joinGame may have started it when the list was made.
            if (joinBox.panel.accepted && joinChoice >= 0 && joinChoice < FEJOIN_GAMES &&
                gHooks.openGame && gHooks.openGame(joinChoice) > 0)
                linked(0, input);
            else if (gHooks.closeLink)
                gHooks.closeLink();
        }
        // 7. A game loaded through the box: its clubs are the ones the screen starts on again.
        if (gFEGameFileFlag && exitCounter == -1) {
            STATS_Area()->sideTeam[0] = gGameOptions.lastHomeTeam;
            STATS_Area()->sideTeam[1] = gGameOptions.lastAwayTeam;
            FESCREEN_Goto(FESLOT_TEAMSELECT);
            exitCounter = FE_EXITSTEPS;
        }
        // 8. The menu, then the screen's own input.
        FEMENU_Update(input, &result, &exitCounter);
        // The screen takes input only when no menu, box, network step or exit has a claim on it;
        // otherwise one button would act twice.
        if (!FEMENU_IsBusy() && !FEMENU_GetState() && net == kNetNone && exitCounter == -1 &&
            !done) {
            // Pointer positions are in full-resolution pixels, unlike the drawing positions: 322
            // is about the middle of the screen. Only real movement shifts the focus, so a resting
            // pointer does not undo a side chosen with the pad.
            if (FEPAD_PointerMoved(input) && input->y > 95 && input->y < 423) {
                const int32_t side = input->x > 322 ? 1 : 0;
                if (side != s.side) redraw = true;
                s.side = side;
            }
            for (int32_t side = 0; side < 2; ++side) {
                // Set each frame because a change of key can change the number of places.
                FESLIDER_SetRange(&sliders[side], s.count - 1);
                int32_t value = 0;
                if (FESLIDER_Update(&sliders[side], input, &value)) {
                    TEAMSEL_SliderMoved(&s, side, value);
                    redraw = true;
                }
            }
            FEGROUP_Hover(&arrowGroup, input);
            const int32_t id = FEGROUP_Click(&arrowGroup, input);
            if (id >= 0 && id < 4) {
                // A click becomes a left or right button on the ordering row, so TEAMSEL_Button
                // does the work: arrow 3 gives side 1 and right. The arrows thus change the key,
                // not the team.
                s.side = id / 2;
                s.row = 1;
                FEPAD_SetButtons(input, id % 2 ? FEBTN_RIGHT : FEBTN_LEFT);
            }
            if (const int32_t cut = gHooks.wasCutOff ? gHooks.wasCutOff() : 0) {
                // The same words reach both players: each machine found the parting itself.
                FEMENU_OpenDialog(cut == TEAMSEL_CUTOFF_PARTED ? kBoxOutOfStep : kBoxLinkError);
                if (gHooks.clearCutOff) gHooks.clearCutOff();
            }
            // Read again, since the arrow click above or linked() may have put in a button after
            // the first reading.
            const int32_t buttons = FEPAD_GetButtons(input);
            switch (TEAMSEL_Button(&s, buttons)) {
            case TEAMSEL_QUIT: FEMENU_OpenDialog(kBoxQuit); break;
            case TEAMSEL_CONFIRM:
                FESCREEN_Next();
                if (TEAMSEL_NeedsDraft(s, gGameOptions.expansionDone, FESCREEN_GetNext())) {
                    FEMENU_OpenDialog(kBoxDraft);
                    // Takes back the step through the screen list made for the test, so that a
                    // confirm after a "no" in the draft box starts from the same entry.
                    --gScreenListIndex;
                } else {
                    leave(FESOUND_LEAVE);
                }
                break;
            default: break;
            }
            if (s.lastSound) FE_Sound(s.lastSound);
            if (s.flash >= 0) {
                FEGROUP_SetButtonHighlight(&arrowGroup, s.flash, 2);
                // Both sliders are set, as a change of key moves the places of both teams. A
                // dragged slider leaves flash at -1 and so is not moved here.
                for (int32_t side = 0; side < 2; ++side) {
                    const int32_t p = TEAMSEL_Place(s, side);
                    FESLIDER_SetPos(&sliders[side], p > 0 ? p : 0);
                }
            }
            if (buttons) redraw = true;
        }
        // The menu's network item: chosen from an open list, the strip may still hold the focus.
        if (FEMENU_PendingCommand() == kMenuNetwork && !FEMENU_IsBusy() && net == kNetNone &&
            exitCounter == -1) {
            FEMENU_ClearActive();
            FEMENU_SetState(0);
            FEMENU_OpenDialog(kBoxNetwork);
        }
        // The strip's OPTIONS and LOAD/SAVE: the header bar's boxes. A game saved here keeps the
        // clubs shown (the options carry the last teams).
        if (net == kNetNone && exitCounter == -1) {
            if (FEMENU_PendingCommand() == 96) {
                // Stored before the command runs, since the save it may start writes the options
                // as they are then.
                gGameOptions.lastHomeTeam = uint8_t(s.team[1]);
                gGameOptions.lastAwayTeam = uint8_t(s.team[0]);
            }
            FEMENU_RunPendingCommand(FEMENU_PendingCommand());
        }
        // 10. The demonstration after the idle wait.
        if (TEAMSEL_Idle(&s, input->elapsed, activity) && !gDemoRequest && exitCounter == -1) {
            gGameOptions.leagueKind = 0;
            gGameOptions.gameMode = 0;
            gDemoRequest = 1;
            gFrontEndExit = 1;
            leave(FESOUND_LEAVE);
        }
        // 11. Drawing.
        if (s.team[0] != shown[0] || s.team[1] != shown[1]) {
            TEAMSEL_ClearLogoLinks(logoof(art, shown[0]), logoof(art, shown[1]),
                                   logoof(art, s.team[0]), logoof(art, s.team[1]));
            redraw = true;
        }
        shown[0] = s.team[0];
        shown[1] = s.team[1];
        // The panels are redrawn only on a change, while sliders, arrows and network boxes are
        // drawn over them every frame.
        if (redraw) draw(s, art);
        redraw = false;
        FESCREEN_BeginFrame(input);
        for (const Slider &slider : sliders)
            FESLIDER_Draw(&slider);
        FEGROUP_Draw(&arrowGroup);
        if (net == kNetNaming) FEDIALOG_DrawTextEntry(&nameBox);
        if (net == kNetJoining) FEDIALOG_DrawJoin(&joinBox);
        FESCREEN_EndFrame(input);
        waitticks(1);
    }

    freeart(art);
    FESCREEN_Leave();
    FE_Services().limitButtons();
    const int32_t visiting = s.team[0], home = s.team[1];
    if (!gFEGameFileFlag) {
        gFrontSetup.words[0] = home;
        gFrontSetup.words[1] = visiting;
        gFrontSetup.words[2] = 0;
        if (gGameOptions.gameMode != uint8_t(GameMode::AllStar)) {
            FEGAME_Setup(home, visiting, -1, -1, -1, -1, -1);
            // After FEGAME_Setup, which would otherwise have the last word on the stadium.
            if (keepStadium) GAME_SetStadium(stadium);
        }
        gFEGameFileFlag = 0;
    }
    // Comes last so that the draft replaces the next screen chosen when the teams were confirmed;
    // the teams are already stored by then.
    if (draftNext) FESCREEN_Goto(kDraftSlot);
}
