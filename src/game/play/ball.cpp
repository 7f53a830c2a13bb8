// The ball's flight is not built yet: placing, holding and stopping the ball work; launches
// and the flight steps leave it where it is.
#include "game/play/ball.h"

#include "game/league/options.h"

#include "game/play/matchstate.h"
#include "game/play/playhooks.h"

namespace {
// The common grass surface: restitution, bounce and roll friction, drag and its alternative.
constexpr BallTuning kGrass = {19660, 63242, 63897, 203, 203};
constexpr int32_t kFlightTable[1] = {0};
} // namespace

void BALL_Place(const FieldPoint &point, int32_t moving) {
    BallState &b = gMatch.ball;
    b.ballPos = b.prevPos = b.launchPos = b.landingPos = point;
    b.posFx = FixPoint{point.x << 16, point.y << 16, point.z << 16};
    b.velFx = FixPoint{};
    b.spin = 0;
    b.plateCross = FieldPoint{0, 48, 0};
    b.ticksLeft = b.ticksTotal = b.flightTicks = 0;
    b.landingDist = 0;
    b.bounces = 0;
    b.moving = uint8_t(moving);
}

void BALL_SetHolder(FieldPlayer *figure) {
    gMatch.ballHolder = figure;
    gMatch.play.state = 6;
}

void BALL_Stop() {
    gMatch.ball.moving = 0;
    gMatch.ball.inFlight = 0;
    gMatch.plate.pitchMode = 0;
    gMatch.ball.ticksLeft = 0;
}

void BALL_Dead(int32_t kind) {
    BALL_Stop();
    if (!gMatch.play.playOver && gMatch.ball.ballPos.y > 16)
        PLAY_Sound(kind ? 104 : 113, gMatch.ball.speedWord);
}

void BALL_LoadTuning() {
    gMatch.tuning = kGrass;
    if (gGameOptions.dhThisGame < 2) gMatch.tuning.drag = gMatch.tuning.dragAlt;
}

void BALL_SetFlightPointer() {
    gMatch.flightTable = kFlightTable;
}

void BALL_Launch(const FieldPoint &, int32_t, int32_t, int32_t) {}
void BALL_ReleasePitch(const FieldPoint &, const FieldPoint &) {}
void BALL_Throw(const FieldPoint &, const FieldPoint &, int32_t, int32_t) {}
void BALL_QueueThrow(const FieldPoint &, const FieldPoint &, int32_t, int32_t, int32_t) {}
void BALL_Toss(const FieldPoint &, int32_t, int32_t) {}
int32_t BALL_ThrowRange(int32_t) {
    return 0;
}
void BALL_ReverseVelocity() {}
void BALL_Deflect() {}
void BALL_Update() {}
void BALL_FlightEvents() {}
void BALL_PredictPath(FixPoint &out, int32_t) {
    out = gMatch.ball.posFx;
}
int32_t BALL_PredictLanding() {
    gMatch.ball.landingPos = gMatch.ball.ballPos;
    return 0;
}
int32_t BALL_TicksToDistance(const FieldPoint &, FixPoint &out) {
    out = gMatch.ball.posFx;
    return 0;
}
int32_t BALL_ZoneDeflect(const FieldPoint &, FixPoint &normal) {
    normal = FixPoint{};
    return 0;
}
void BALL_ResetPath() {}
void BALL_ExtendPath() {}
int32_t PITCH_KindRating(int32_t) {
    return 0;
}
int32_t PITCH_Effectiveness() {
    return 0x10000;
}
