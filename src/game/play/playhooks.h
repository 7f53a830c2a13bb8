// What the play code asks of the layers above it.
//
// The play code stands below the presentation, the in-game interface and game flow, so it does
// not call them by name: game flow fills this table with their functions when it sets a game
// up. An empty entry does nothing and answers 0 (the play code's own tests run it that way or
// install recorders). New entries go here as the play code needs them.
#pragma once

#include <cstdint>

struct FigureHead;
struct FieldPoint;

struct PlayHooks {
    // The presentation: start a sequence on a figure (heading 1024 keeps the heading, a
    // negative frame keeps the frame; clears the step callback); the ground's height.
    void (*animSeq)(FigureHead *figure, int32_t sequence, int32_t heading, int32_t frame);
    int32_t (*groundHeight)(const FieldPoint &point);
    // The in-game interface: a numbered sound command; overlay events.
    void (*sound)(int32_t code, int32_t value, int32_t a, int32_t b);
    void (*overlayPost)(int32_t id, int32_t argument);
    void (*overlayCancel)(int32_t id, const char *text);
};
extern PlayHooks gPlayHooks;

void PLAY_AnimSeq(FigureHead *figure, int32_t sequence, int32_t heading, int32_t frame);
int32_t PLAY_GroundHeight(const FieldPoint &point);
void PLAY_Sound(int32_t code, int32_t value = -1);
void PLAY_OverlayPost(int32_t id, int32_t argument);
// Cancels overlay event id; with id 13 the text is the call shown next.
void PLAY_OverlayCancel(int32_t id, const char *text);
