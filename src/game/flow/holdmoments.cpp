#include "game/flow/holdmoments.h"

#include "game/flow/atbat.h"
#include "game/flow/derbychain.h"
#include "game/flow/flowsupport.h"
#include "game/flow/practicechain.h"
#include "game/ingame/overlay.h"
#include "game/ingame/overlaydraw.h"
#include "game/play/field.h"
#include "game/play/matchstate.h"
#include "game/present/insets.h"
#include "game/present/markings.h"
#include "game/present/r3d.h"
#include "game/present/stadiumassets.h"
#include "platform/hold.h"

#include <cstdint>
#include <string>

namespace {

// A fly ball is one 40 feet up (field units are 1/16 foot) while the ball is loose.
constexpr int32_t kFlyHeight = 640;
// Step units into the winners' celebration: the closing sweep has long reached the scoreboard
// (its shots settle at once) and the celebration (2,400) is not over.
constexpr int32_t kClosingSteps = 1800;

// Six feet, the height of the reference the notes give beside a figure's feet.
constexpr int32_t kSixFeet = 96;

enum Moment { FIRSTPITCH, FLYBALL, LASTOUT, CLOSING, PINCHHIT, RUNNERFIRST, ZONEPITCH, MOMENTS };
constexpr const char *kNames[MOMENTS] = {"firstpitch", "flyball",     "lastout",  "closing",
                                         "pinchhit",   "runnerfirst", "zonepitch"};
bool gHeld[MOMENTS];
// The figure at bat for the first pitch and the roster slot of the player it was then.
const FieldPlayer *gFirstBatter = nullptr;
int32_t gFirstBatterSlot = -1;
// A pitch was on its way in the last frame looked at, and in this one a pitch has just been
// released (a pitch stopped under the pause menu and going on after it is not a new one).
bool gWasFlying = false, gReleased = false;

// A game's pitch released: the ball cursor shows where it will cross the plate.
bool PitchOnItsWay(const MatchState &m) {
    return m.phaseNumber == PHASE_SWINGAWAY && m.ball.moving && m.ball.flightKind == FLIGHT_PITCHED;
}

// A runner stands on first base, not leading off, and the first-base inset shows him.
bool RunnerStandsOnFirst(const MatchState &m) {
    const FieldPlayer *r = m.runners[1];
    if (!r || r->moving || m.paused || !FIELD_OnBase(r, 1)) return false;
    if ((r->idWord & ID_LEADMASK) >> ID_LEADSHIFT) return false;
    uint32_t flags[3] = {0, 0, 0};
    OVERLAY_RunnerMarkers(flags);
    return flags[0] != 0;
}

bool Come(Moment moment) {
    const MatchState &m = gMatch;
    if (m.replayState || m.replayViewer) return false;
    // A practice's or the derby's pitch while the strike zone shows.
    if (moment == ZONEPITCH)
        return m.playMode != PLAYMODE_GAME && m.practice.zoneShown &&
               (m.playMode == PLAYMODE_DERBY ? DERBY_PitchPhase(m.phaseNumber)
                                             : PRACTICE_PitchPhase(m.phaseNumber));
    // The first pitch of the derby and of a practice too; the other moments are a game's.
    if (moment == FIRSTPITCH && m.playMode != PLAYMODE_GAME)
        return m.playMode == PLAYMODE_DERBY ? DERBY_PitchPhase(m.phaseNumber)
                                            : PRACTICE_PitchPhase(m.phaseNumber);
    if (m.playMode != PLAYMODE_GAME) return false;
    switch (moment) {
    // The pitch on its way: released, so the ball cursor shows where it will cross the plate.
    case FIRSTPITCH: return PitchOnItsWay(m);
    // A pitch to another player on the first pitch's batter's figure: a pinch hitter for him.
    case PINCHHIT:
        return gFirstBatter && m.figBatter == gFirstBatter && gReleased && !m.paused &&
               FIG_RosterSlot(m.figBatter) != gFirstBatterSlot;
    case RUNNERFIRST: return RunnerStandsOnFirst(m);
    case FLYBALL: return m.phaseNumber == PHASE_BALLISLOOSE && m.ball.ballPos.y >= kFlyHeight;
    case LASTOUT: return FLOW_IsGameOver() != 0;
    case CLOSING: return m.phaseNumber == PHASE_CELEBRATE3 && m.celebrationClock >= kClosingSteps;
    default: return false;
    }
}

std::string BoxNote(const char *name, const OverlayDrawnBox &b) {
    if (!b.drawn) return std::string(name) + " none\n";
    return std::string(name) + " " + std::to_string(b.x0) + " " + std::to_string(b.y0) + " " +
           std::to_string(b.x1) + " " + std::to_string(b.y1) + "\n";
}

// "<name> x y" for a ground point projected through the frame's camera.
std::string PointNote(const char *name, const FieldPoint &p) {
    const int32_t point[3] = {p.x, p.y, p.z};
    int32_t s[2];
    OVERLAY_ProjectPoints(1, point, s);
    return std::string(name) + " " + std::to_string(s[0]) + " " + std::to_string(s[1]) + "\n";
}

// The batter: "batter <player id> <roster slot> <height scale> <width scale> <feet x> <feet y>
// <x> <y>", the last two where a point six feet above his feet shows (a length on the screen
// at his place that his build does not change).
std::string BatterNote() {
    const FieldPlayer *b = gMatch.figBatter;
    if (!b) return "batter none\n";
    const FieldPoint feet = FIG_Position(b);
    const int32_t points[6] = {feet.x, feet.y, feet.z, feet.x, feet.y + kSixFeet, feet.z};
    int32_t s[4];
    OVERLAY_ProjectPoints(2, points, s);
    return "batter " + std::to_string(GAME_FigurePlayerId(b)) + " " +
           std::to_string(FIG_RosterSlot(b)) + " " + std::to_string(b->animBaseSpeed) + " " +
           std::to_string(b->bodyScale) + " " + std::to_string(s[0]) + " " + std::to_string(s[1]) +
           " " + std::to_string(s[2]) + " " + std::to_string(s[3]) + "\n";
}

// The mode and the practice's strike-zone words: "mode <play mode> <practice kind> <zone shown>
// <pause menu's zone option>".
std::string ModeNote() {
    const PracticeBlock &p = gMatch.practice;
    return "mode " + std::to_string(gMatch.playMode) + " " + std::to_string(p.kind) + " " +
           std::to_string(p.zoneShown) + " " + std::to_string(p.pauseOptions[0]) + "\n";
}

std::string MarksNote() {
    return BoxNote("target", gDrawnTarget) + BoxNote("zone", gDrawnStrikeZone) +
           PointNote("plate", FIELD_BasePoint(0)) + BatterNote() + ModeNote();
}

// The first-base inset: "inset <x> <y> <width> <height>", "bag <x> <y>" where the inset's
// camera sees the bag's middle, "batting <side>" (the runner's side, 1 the visitors) and
// "picture <tag> <bank>", the park's picture behind it and the data set's bank that holds it.
std::string InsetNote() {
    const RunnerInset &r = INSET_Record(0);
    const FieldPoint &base = FIELD_BasePoint(1);
    const R3dPoint bag{double(base.x), double(base.y), double(base.z)};
    ScreenPoint b{};
    double depth = 0;
    R3D_ProjectPoints(1, &bag, r.view, &b, &depth);
    return "inset " + std::to_string(r.cornerX) + " " + std::to_string(r.cornerY) + " " +
           std::to_string(gInsetEnv.width) + " " + std::to_string(gInsetEnv.height) + "\nbag " +
           std::to_string(b.x) + " " + std::to_string(b.y) + "\nbatting " +
           std::to_string(gMatch.battingSideNo) + "\npicture " +
           (r.picture >= 0 && r.picture < kInGameShapes
                ? std::string(InGameShapeTable[r.picture].tag, 4)
                : std::string("none")) +
           " " + STADIUM_BankName(gStadiumAssets.stadium) + "\n";
}

} // namespace

void FLOW_ResetHoldMoments() {
    for (bool &held : gHeld)
        held = false;
    gFirstBatter = nullptr;
    gFirstBatterSlot = -1;
    gWasFlying = gReleased = false;
}

void FLOW_HoldMoments() {
    const bool flying = PitchOnItsWay(gMatch);
    gReleased = flying && !gWasFlying;
    gWasFlying = flying;
    for (int k = 0; k < MOMENTS; ++k) {
        if (gHeld[k] || !Come(Moment(k))) continue;
        gHeld[k] = true;
        if (k == FIRSTPITCH && gMatch.figBatter) {
            gFirstBatter = gMatch.figBatter;
            gFirstBatterSlot = FIG_RosterSlot(gMatch.figBatter);
        }
        if (!plat::holdwanted(kNames[k])) continue;
        // The closing sweep faces the board: its picture and place on the screen go beside
        // the frame, so a watcher can tell what the board's cells show.
        if (k == CLOSING) {
            const std::string board = DISPLAY_LineScoreNote();
            if (!board.empty()) plat::holdnote("closing.board", board);
        }
        // A pitch: where the frame shows the ball cursor, a practice's strike zone, the plate
        // and the batter.
        if (k == FIRSTPITCH || k == PINCHHIT || k == ZONEPITCH)
            plat::holdnote((std::string(kNames[k]) + ".marks").c_str(), MarksNote());
        if (k == RUNNERFIRST) plat::holdnote("runnerfirst.marks", InsetNote());
        plat::holdhere(kNames[k]);
    }
}
