// The painters of the moving models and the bases: a posed figure, the batter with his bat,
// the ball (a spinning model near, a dot far) and a base. Each projects its vertices through
// the view, sorts its faces into descending mean depth (farthest first; there is no depth
// buffer) and paints them as textured triangles. Figure faces turned away from the camera are
// skipped; a mirrored (left-handed) figure's faces wind the other way.
//
// Callers keep the view's translation at four times world scale while they call these (model
// coordinates are four times field units); SCENE_DrawBall and SCENE_DrawBase take field units
// and scale them themselves.
//
// A face with a corner at depth 1.0 or less is left out: nothing is clipped against the eye,
// and such a corner could project anywhere.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "game/present/pose.h"

struct FigureHead;
struct shape;

// The ball's spin: three angles (1,024 a turn), the spin angle about its axis (65,536 a turn)
// and the transform its model is drawn with.
struct BallSpin {
    int32_t a = 0, b = 0, c = 0;
    int32_t spinAngle = 0;
    R3dTransform transform{{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}};
};
extern BallSpin gBallSpin;
// The far ball's dot size in pixels; the ball's rotation and scale (16.16), which sets the
// distance at which the ball turns from a model into a dot.
extern int32_t gFarBallDot;
extern int32_t gBallRotation[3], gBallScale;
// The display set-up's reset: angles and spin zero, ball scale 1.0, dot size 2.
void SCENE_ResetBall();

void SCENE_DrawFigure(const ModelRend &slot, const R3dView &view, const FigureHead *figure);
// The figure with his bat (his sequence shows it); the bat's picture by his bat kind.
void SCENE_DrawBatter(const ModelRend &slot, const R3dView &view, const FigureHead *figure);
// The bat's model and its transform in the figure's hand (joint 7, turned by his heading,
// mirrored for a left-hander, x 4 as the posed joints); null without a bat model or joints.
const MotionModel *SCENE_BatTransform(const FigureHead *figure, R3dTransform *out);
void SCENE_DrawBall(const R3dView &view, const int32_t position[3]);
void SCENE_DrawBase(const R3dView &view, int32_t x, int32_t z);
// Once a frame before the figures: turns the ball by this frame's ticks.
void SCENE_SpinBall();

// The back-face test on three screen points (mirror: the figure is drawn mirrored).
int32_t SCENE_FaceFront(const ScreenPoint &p0, const ScreenPoint &p1, const ScreenPoint &p2,
                        int32_t mirror);
// Rotation by angle (65,536 a turn) about an axis of 16.16 components.
void SCENE_AxisAngleMatrix(const int32_t axis[3], int32_t angle, double out[9]);

// The bat's picture tag for a bat kind 0..3, and the bat kind a figure shows now: his own, or
// for the stock player 825 one that changes every 20 game steps.
const char *SCENE_BatTag(int32_t kind);
int32_t SCENE_BatKind(const FigureHead *figure);
