// Figure animation: the in-game motion file, and the figures' sequences, frames, callbacks,
// joint angles and root travel.
//
// Every figure (20 players, 4 umpires, 2 further figures) carries its animation in its
// FigureHead (game/play/figure.h). The play code starts sequences (ANIM_Set and its
// siblings, reached through the play hooks), queues the sequence that follows, and hangs a
// callback on a trigger frame (PLAY_SetStep); once a logic step the frame loop steps every
// active figure (ANIM_StepFigure), which advances its frame by the sequence's rate, runs the
// trigger callback once when the frame passes the trigger (or at the end for trigger 0), holds
// a non-looping sequence on its last frame marked ended, starts the queued sequence, decodes
// the joint angles and carries a moving sequence's figure by its root travel.
//
// A game without display (gMatch.simulatedGame) steps figures the same way, with the same
// frames, callbacks, travel and random draws; only the joint angles, which nothing poses
// there, are neither decoded nor jittered.
//
// Units: headings and joint angles 1,024 a turn (heading 0 looks along +z, headings grow
// towards -x); rates and scales 16.16; root values in quarter field units; root words in
// 1/128 field units.
//
// Main thread only (the game's steps and the display's posing).
#pragma once

#include <cstdint>

#include "game/present/motion.h"

struct FigureHead;
struct FieldPoint;

// The per-figure joint buffers of the "AnimAngles" block.
struct JointAngles {
    int16_t a, b, c; // 1,024 a turn
    uint16_t spare;
};
struct JointPoint {
    int16_t x, y, z; // four times world scale
    uint16_t spare;
};
struct JointTransform : R3dTransform {};

constexpr int32_t kAnimFigures = 26; // 20 players, 4 umpires, 2 further figures
constexpr int32_t kAnimOne = 0x10000;

// The in-game motion file while one is loaded (joints 0 when none).
extern MotionFile gMotion;

// Loads the data folder's BBMot.mot and sets the figures up (ANIM_InitFigures). A missing or
// damaged file is fatal, with a message naming the file and what is wrong.
void ANIM_LoadMotion();
// The same from a path; with report 0 a failure answers 0 quietly (the figures are untouched).
int32_t ANIM_LoadMotionFile(const char *path, int32_t report);
// Gives back the joint buffers and the motion file; figures keep no pointers into them.
void ANIM_FreeMotion();
// Sets every figure's animation up for a game: body builds (players from their height and
// weight; umpires from eight GAME_Rand draws each), sequence -1, heading 640, scales and rate,
// and joint buffers for all 26 figures.
void ANIM_InitFigures();

// Starts or changes a sequence. Heading 1,024 keeps the heading; a negative frame keeps the
// frame; the frame is clamped to the sequence; rate or stride scale 0 or below keep theirs.
// Nothing happens to a frozen figure (flag bit 4), for a sequence the file does not have, or
// when sequence and heading are the present ones and frame is -1. Clears the callback.
void ANIM_Set(FigureHead *figure, int32_t sequence, int32_t heading, int32_t frame, int32_t rate,
              int32_t strideScale);
// Rate 1.0 and the figure's height scale as stride scale.
void ANIM_SetSeq(FigureHead *figure, int32_t sequence, int32_t heading, int32_t frame);
// Stride scale = height scale x factor (16.16).
void ANIM_SetSeqScaled(FigureHead *figure, int32_t sequence, int32_t heading, int32_t frame,
                       int32_t factor);
// Queues the sequence that starts when the present one ends, with stride scale = height
// scale x factor; the factor 1,000.0 (65,536,000) means the height scale itself.
void ANIM_SetSpeed(FigureHead *figure, int32_t nextSequence, int32_t nextHeading, int32_t factor);
// One logic step of a figure (the figure's own position is the one carried).
void ANIM_StepFigure(FigureHead *figure);
// Refreshes the hand and role flags and decodes the pose when the sequence or frame changed.
// Joint angles are decoded only in a game shown on screen, unless ANIM_DecodeJointsAlways is
// on (the game must play the same either way: the pose feeds nothing but the drawing).
void ANIM_UpdatePose(FigureHead *figure);
void ANIM_DecodeJointsAlways(bool on);

// Whole-sequence travel in field units at a heading and stride scale (16.16), mirrored for a
// left-handed figure as the decoding mirrors it; y is 0.
void ANIM_SeqTravelAtHeading(int32_t sequence, int32_t heading, int32_t scale, int32_t *x,
                             int32_t *y, int32_t *z, int32_t mirror);
// Heading 0, scale 1.0, not mirrored.
void ANIM_SeqTravel(int32_t sequence, int32_t *x, int32_t *z);

// Height and width scales (16.16) of a build; a player id of 802, 812, 821 or 824 gets its
// special build (-1: none named). Height and weight are clamped to 60..90 inches and
// 120..350 pounds.
void ANIM_BodyBuildScale(int32_t *heightScale, int32_t *widthScale, int32_t heightInches,
                         int32_t weightPounds, int32_t playerId = -1);
// The height of the pitcher's mound at a ground point (x, z), in field units.
int32_t ANIM_ZoneModifier(const FieldPoint &point);

// The root words (three i16, 1/128 field units) kept in the figure's head.
int16_t ANIM_RootWord(const FigureHead *figure, int32_t index);
void ANIM_SetRootWord(FigureHead *figure, int32_t index, int16_t value);
