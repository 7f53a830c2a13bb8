#include "game/flow/holdmoments.h"

#include "game/flow/atbat.h"
#include "game/flow/derbychain.h"
#include "game/flow/flowsupport.h"
#include "game/flow/practicechain.h"
#include "game/ingame/overlaydraw.h"
#include "game/play/matchstate.h"
#include "game/present/markings.h"
#include "platform/hold.h"

#include <cstdint>
#include <string>

namespace {

// A fly ball is one 40 feet up (field units are 1/16 foot) while the ball is loose.
constexpr int32_t kFlyHeight = 640;
// Step units into the winners' celebration: the closing sweep has long reached the scoreboard
// (its shots settle at once) and the celebration (2,400) is not over.
constexpr int32_t kClosingSteps = 1800;

enum Moment { FIRSTPITCH, FLYBALL, LASTOUT, CLOSING, MOMENTS };
constexpr const char *kNames[MOMENTS] = {"firstpitch", "flyball", "lastout", "closing"};
bool gHeld[MOMENTS];

bool Come(Moment moment) {
    const MatchState &m = gMatch;
    if (m.replayState || m.replayViewer) return false;
    // The first pitch of the derby and of a practice too; the other moments are a game's.
    if (moment == FIRSTPITCH && m.playMode != PLAYMODE_GAME)
        return m.playMode == PLAYMODE_DERBY ? DERBY_PitchPhase(m.phaseNumber)
                                            : PRACTICE_PitchPhase(m.phaseNumber);
    if (m.playMode != PLAYMODE_GAME) return false;
    switch (moment) {
    // The pitch on its way: released, so the ball cursor shows where it will cross the plate.
    case FIRSTPITCH:
        return m.phaseNumber == PHASE_SWINGAWAY && m.ball.moving &&
               m.ball.flightKind == FLIGHT_PITCHED;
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

std::string MarksNote() {
    return BoxNote("target", gDrawnTarget) + BoxNote("zone", gDrawnStrikeZone);
}

} // namespace

void FLOW_ResetHoldMoments() {
    for (bool &held : gHeld)
        held = false;
}

void FLOW_HoldMoments() {
    for (int k = 0; k < MOMENTS; ++k) {
        if (gHeld[k] || !Come(Moment(k))) continue;
        gHeld[k] = true;
        if (!plat::holdwanted(kNames[k])) continue;
        // The closing sweep faces the board: its picture and place on the screen go beside
        // the frame, so a watcher can tell what the board's cells show.
        if (k == CLOSING) {
            const std::string board = DISPLAY_LineScoreNote();
            if (!board.empty()) plat::holdnote("closing.board", board);
        }
        // The first pitch: where the frame shows the ball cursor and a practice's strike zone.
        if (k == FIRSTPITCH) plat::holdnote("firstpitch.marks", MarksNote());
        plat::holdhere(kNames[k]);
    }
}
