// The fielders are not built yet: nobody catches, throws, tags or chases, every fielder is
// still, and the sides leave and take the field at once.
#include "game/play/fielding.h"

#include "game/play/matchstate.h"

int32_t FIELD_FieldingRating(FieldPlayer *) {
    return 0;
}
int32_t FIELD_CatchOrDrop(FieldPlayer *) {
    return 0;
}
void FIELD_FielderCatch(FieldPlayer *) {}
void FIELD_AllFieldersCatch() {}
void FIELD_ReceiveThrow() {}
void FIELD_PitcherDeflects() {}
void PLAY_NoteFielderTouch(FieldPlayer *, FieldPlayer *, int32_t) {}
void PLAY_ClearTouches() {
    for (uint16_t &t : gMatch.touchChain)
        t = 0xFFFF;
}

void FIELD_ChooseThrowTarget() {}
void FIELD_MakeThrow() {}
void FIELD_StartThrow(FieldPlayer *, FieldPlayer *, int32_t, int32_t, int32_t) {}
void FIELD_ReleaseThrow(FigureHead *thrower) {
    if (thrower) thrower->stepFn = nullptr;
}
FieldPlayer *FIELD_NearestToBase(int32_t) {
    return nullptr;
}
void PLAY_HolderOnBase() {}
void PLAY_ForceAtBase(FieldPlayer *) {}
void PLAY_TagAttempts() {}
void PLAY_TagOut(FieldPlayer *, int32_t) {}
void PLAY_HitByBall(FieldPlayer *) {}
void FIELD_Collision() {}
void PLAY_PitcherIdle() {}
int32_t PLAY_BallToPitcher() {
    if (!gMatch.figPitcher) return 0;
    BALL_SetHolder(gMatch.figPitcher);
    return 1;
}
void PLAY_PitcherRubber() {}
FieldPoint FIELD_AimPoint(FieldPlayer *, FieldPlayer *receiver) {
    if (!receiver) return FieldPoint{};
    return FieldPoint{receiver->posX, 64, receiver->posZ};
}
int32_t FIELD_Intercept(const FixPoint &, const FixPoint &, const FixPoint &, int32_t,
                        FieldPoint *) {
    return -1;
}
void FIELD_BallTarget() {}
void FIELD_SetThrowPending() {}

void FIELD_AssignFielders(int32_t) {}
void FIELD_RankChasers() {}
void FIELD_CoverCandidates(int32_t, int32_t *, int32_t *) {}
void FIELD_NearestFielders(const FieldPoint &, int32_t, FieldPlayer **) {}
int32_t FIELD_JobRequests(int32_t *, int32_t *) {
    return 1;
}
void FIELD_AllocateJobs(int32_t *, int32_t *, int32_t *, FieldPoint *, FieldPoint *, int32_t) {}
void FIELD_PositionFielders() {}
void FIELD_AssignCovers() {}
void FIELD_LeaveField() {}
int32_t FIG_MoveSideTo(int32_t) {
    return 1;
}
int32_t FIELD_SendToSpots(int32_t) {
    return 1;
}
void FIELD_BattingSideIdle(int32_t) {}
void FIELD_ClearPlayFlags() {}
void FIELD_DefaultCovers() {}
int32_t FIELD_AllStill() {
    return 1;
}
int32_t FIELD_SideHasHuman(int32_t) {
    return 0;
}
void FIELD_CandidateList(int32_t *, int32_t *, FieldPoint *) {}
void FIELD_InvalidateCandidates() {}
int32_t FIELD_DefenceTicksToBase(int32_t, int32_t) {
    return 0;
}
FieldPlayer *FIELD_RunnerOn(int32_t) {
    return nullptr;
}

void FIELD_PadFielders() {}
void FIELD_ChaseStep(FieldPlayer *, const FieldPoint &, int32_t) {}
int32_t FIELD_InterceptPoint(FieldPlayer *, int32_t, FieldPoint *out, int32_t) {
    if (out) *out = gMatch.ball.ballPos;
    return 0;
}
void FIELD_PadMove(FieldPlayer *) {}
void FIELD_DiveOrJump(FieldPlayer *) {}
int32_t FIELD_WallCrash(FieldPlayer *) {
    return 0;
}
void FIELD_Jump(FieldPlayer *) {}
int32_t FIELD_CanChaseRunner(FieldPlayer *, FieldPlayer *) {
    return 0;
}
void FIELD_CoverStealBases() {}
void FIELD_AllFaceBall() {}
