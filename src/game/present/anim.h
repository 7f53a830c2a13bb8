// Figure animation as the game's steps and the play code call it.
//
// Not built yet: a sequence set on a figure is recorded (sequence, heading, frame, speeds) and
// ends at the figure's next animation step, which then fires its step callback and starts the
// queued sequence, so code that waits for an animation to end goes on.
#pragma once

#include <cstdint>

struct FigureHead;
struct FieldPoint;

// The figures' heads at game start: kind pointers, sequence -1, heading 640, trigger -1, no
// callback, no queued sequence, rate and scales 1.0, decoded and posed marks -1.
void ANIM_InitFigures();
void ANIM_LoadMotion();
void ANIM_FreeMotion();
// Starts a sequence: heading 1024 keeps the heading, a negative frame keeps the frame, speed
// or rate 0 or below keep theirs. Clears the step callback.
void ANIM_Set(FigureHead *figure, int32_t sequence, int32_t heading, int32_t frame, int32_t speed,
              int32_t rate);
void ANIM_SetSeq(FigureHead *figure, int32_t sequence, int32_t heading, int32_t frame);
void ANIM_SetSeqScaled(FigureHead *figure, int32_t sequence, int32_t heading, int32_t frame,
                       int32_t factor);
// Queues the sequence that follows the present one.
void ANIM_SetSpeed(FigureHead *figure, int32_t sequence, int32_t heading, int32_t factor);
// One step of a figure's animation.
void ANIM_StepFigure(FigureHead *figure);
// The x and z root travel of a whole sequence at heading 0, scale 1.0.
void ANIM_SeqTravel(int32_t sequence, int32_t *x, int32_t *z);
// The pitcher's mound under a ground point: 22 units within 48 of the rubber (-685, 685),
// sloping to 0 at 144.
int32_t ANIM_ZoneModifier(const FieldPoint &point);
