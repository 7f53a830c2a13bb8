// The series winners' celebration: after the deciding game the winning side's ten players run
// together near home plate, the announcer names the winners, then each player in turn is
// shown, named and celebrates.
//
// Its state is this module's own: a stored game does not carry it (a game restored at its very
// end has nobody recorded and ends the celebration at once).

#include "game/play/bullpen.h"

#include "game/play/gamerand.h"
#include "game/play/matchstate.h"
#include "game/play/movement.h"
#include "game/play/playhooks.h"
#include "lib/sys/fixmath.h"

namespace {

constexpr int32_t kModeGathering = 13;
constexpr int32_t kFaceHome = 256;
constexpr int32_t kWaitCalls = 60;
constexpr int32_t kStopButton = 50;
constexpr int32_t kSeqJump = 25, kSeqWave = 26, kSeqStand = 14;
constexpr int32_t kNormalSpeed = 65536000; // an animation factor: the figure's own scale

struct Celebration {
    int32_t side = -1; // -1 nobody gathered
    int32_t stage = 0; // 0 gathering, 1 arriving, 2 the winners named, 3 each player shown
    int32_t next = 0;  // the next player to show, 0..10
    int32_t wait = 0;  // calls left before the next turn
};
Celebration gCelebration;

bool SidePressed(int32_t side) {
    for (int pad = 0; pad < PADCOUNT; ++pad)
        if (gMatch.stats.padSide[pad] == side && PLAY_PadQuery(&gMatch.pads[pad], 1, kStopButton))
            return true;
    return false;
}

void ShowPlayer(FieldPlayer *f) {
    gMatch.figBatter = f;
    PLAY_CelebrationCam(1);
    PLAY_Comment(24, "SeriesWinnerPlayer", GAME_FigurePlayerId(f));
    PLAY_Crowd(616);
    PLAY_Sound((randomnum() & 1) ? 126 : 130);
    const int32_t sequence = (GAME_Rand() & 1) ? kSeqJump : kSeqWave;
    PLAY_AnimSeq(f, sequence, kFaceHome, 0);
    PLAY_AnimQueue(f, kSeqStand, kFaceHome, kNormalSpeed);
}

} // namespace

void PLAY_CelebrationGather(int32_t side) {
    gCelebration.side = side ? 1 : 0;
    gCelebration.stage = 0;
    PLAY_CelebrationCam(0);
    const FieldPoint centre{0, 0, 0};
    for (int slot = 0; slot < kSideSlots; ++slot) {
        FieldPlayer *f = MATCH_Player(gCelebration.side, slot);
        f->figFlags &= ~FIGFLAG_HELD;
        PLAY_RunToPoint(f, FIG_Position(f), centre, kModeGathering);
    }
}

int32_t PLAY_SeriesWinnerCelebration() {
    Celebration &c = gCelebration;
    if (c.side < 0) return 1;
    switch (c.stage) {
    case 0: {
        bool all = true;
        for (int slot = 0; slot < kSideSlots; ++slot)
            if (MATCH_Player(c.side, slot)->moveMode != kModeGathering) all = false;
        if (all)
            c.stage = 1;
        else
            PLAY_CelebrationGather(c.side);
        return 0;
    }
    case 1: {
        int slot = 0;
        for (; slot < kSideSlots; ++slot) {
            FieldPlayer *f = MATCH_Player(c.side, slot);
            if (f->moving) break;
            f->heading = kFaceHome;
        }
        if (slot == kSideSlots) c.stage = 2;
        return 0;
    }
    case 2:
        PLAY_Comment(24, "SeriesWinners", -1);
        PLAY_Sound(126);
        PLAY_Crowd(1233);
        c.next = 0;
        c.wait = kWaitCalls;
        c.stage = 3;
        return 0;
    default:
        if (c.wait > 0) --c.wait;
        if (c.wait > 0 || PLAY_SpeechBusy()) return 0;
        if (c.next >= kSideSlots || SidePressed(c.side)) {
            PLAY_CelebrationCam(0);
            c.side = -1;
            return 1;
        }
        ShowPlayer(MATCH_Player(c.side, c.next));
        ++c.next;
        c.wait = kWaitCalls;
        return 0;
    }
}
