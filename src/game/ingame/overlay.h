// The in-game overlays, the pause menu and the play-by-play announcer, as the game's steps
// call them.
//
// The overlays live in a queue of ten events that the logic steps age (OVERLAY_Update); the
// frame's overlay layer paints what is queued. The end-of-game banner is dismissed at once (a
// game without display shows none and dismisses none). The pause menu has its own header. What
// was asked last is kept for the tests of the callers. The announcer has its own header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/ingame/announcer.h"
#include "game/ingame/pausemenu.h"

// Overlay ids: what the queue shows.
enum OverlayId : int16_t {
    OVL_DISTANCE = 0,
    OVL_SCOREBOX = 1,
    OVL_BATTER = 2,
    OVL_PROMPT = 3,
    OVL_INJURY = 4,
    OVL_PITCHSELECT = 5,
    OVL_DEFENSE = 6,
    OVL_OFFENSE = 7,
    OVL_PITCHER = 8,
    OVL_SUBSTITUTION = 9,
    OVL_DERBY = 10,
    OVL_HITDISTANCE = 11,
    OVL_PITCHSPEED = 12,
    OVL_CALL = 13,
    OVL_DUEUP = 14,
    OVL_RUNNERS = 15,
    OVL_TARGET = 16,
};

// An event's argument: a figure's player id, a number or a short text, never a pointer.
struct OverlayArgument {
    enum Kind : uint8_t { None, Figure, Number, Text } kind;
    int32_t value;
    char text[16];
};

// One queued event. state: 0 when posted, then the lifetime's step count; -1 finished (gone
// at the next update), -2 cancelled (finished at the start of the next update).
struct OverlayEvent {
    int16_t id;
    int16_t state;
    int16_t timer;
    uint8_t reposted;
    OverlayArgument argument;
};

constexpr int kOverlayQueueSize = 10;
constexpr int kOverlayNotices = 10;

struct OverlayQueue {
    OverlayEvent events[kOverlayQueueSize];
    int16_t count;
};

// The substitution and injury notices of both sides.
struct OverlaySubstitution {
    uint8_t incoming, outgoingSlot, fieldSlot;
};
struct OverlayNoticeList {
    uint8_t substitutionCount[2];
    OverlaySubstitution substitutions[2][kOverlayNotices];
    uint8_t substitutionSide;
    uint8_t injuryCount[2];
    uint8_t injuries[2][kOverlayNotices]; // roster slots
    uint8_t injurySide;
};

const OverlayQueue &OVERLAY_Queue();
const OverlayNoticeList &OVERLAY_Notices();

// Empties the queue and the notice lists.
void OVERLAY_Init();
// Queues id, or marks a running entry reposted. Nothing is queued in a game without display,
// outside a running game or in a replay; an 11th event is dropped. An OVL_CALL entry takes the
// text given to the last OVERLAY_Cancel(OVL_CALL, text); OVL_BATTER's argument is a figure's
// player id; the rest are numbers.
void OVERLAY_Post(int32_t id, int32_t argument);
// Cancels the first entry of id; with OVL_CALL the text is the call posted next.
void OVERLAY_Cancel(int32_t id, const char *text);
// Cancels all but the call flash (the batter box and the pitch speed start again).
void OVERLAY_CancelAllButOne();
int32_t OVERLAY_IsActive(int32_t id);
// Ages every entry once a logic step and retires the finished ones.
void OVERLAY_Update();
// A side's injured fielding slot: 0 recorded or already listed, 1 the list is full.
int32_t OVERLAY_AddInjury(int32_t side, int32_t fieldSlot);
// A change on a computer-managed side: the incoming player, the outgoing player's roster slot,
// the fielding slot: 0 recorded, 1 the side's list is full.
int32_t OVERLAY_AddSubstitution(int32_t side, int32_t incoming, int32_t outgoingSlot,
                                int32_t fieldSlot);
// The three runner-marker flags (first, second, third base) while the runner markers show.
void OVERLAY_RunnerMarkers(uint32_t flags[3]);
// Whether the wind box may show: off while a batter box shows, on once one has run out.
int32_t OVERLAY_WindBoxOn();

// The prompt to a person whose fielder the play waits on: the ball lying loose on the ground
// with his fielder standing and the computer not running him (a Pro or All-Star without the
// automatic fielding), or his fielder standing with the ball inside his throw window. Aged by
// OVERLAY_Update from the game state alone (never written back, no draw from the game's
// generator), so both copies of a network game agree; the draw pass flashes its text.
enum FielderPromptKind : uint8_t { FIELDERPROMPT_NONE, FIELDERPROMPT_RUN, FIELDERPROMPT_THROW };
struct FielderPrompt {
    uint8_t kind;  // FIELDERPROMPT_*
    int8_t pad;    // the person's pad slot, -1 none
    uint8_t slot;  // his fielder's fielding slot
    int16_t steps; // the steps the play has waited on him
};
// Shown once the play has waited this long on a loose ball (2 s) or on a held one (1 s: the
// computer throws for him at 3 s).
constexpr int16_t kFielderPromptRunSteps = 120, kFielderPromptThrowSteps = 60;
// The prompt up now: kind NONE while the play does not wait on a person or not yet long enough.
FielderPrompt OVERLAY_FielderPrompt();
// Its text for the pad's device (the keyboard's keys, a gamepad's buttons): "RF: RUN TO THE
// BALL - ARROWS", "RF: THROW - ARROW AND CTRL"; empty with no prompt up.
void OVERLAY_FielderPromptText(char *out, size_t size);

// Game flow's answers: any player's button for skipping a notice (action 50 of either side),
// the camera mode for the second-base marker. Empty: no.
extern int32_t (*gOverlayAnyButton)();
extern int32_t (*gOverlayCamMode)();
int32_t OVERLAY_AnyButton();

// What the stand-ins saw last.
struct InGameRecord {
    int32_t lastPosted; // overlay id, -1 none
    int32_t lastArgument;
    char callText[16];      // the id-13 call text
    int32_t pauseOpenedBy;  // device, -1 none
    int32_t lineupPageSide; // the side whose lineup page was opened, -1 none
    uint32_t framesUpdated;
    int32_t injuries; // notices asked for, and the last one's side and position
    int32_t injurySide, injuryPosition;
    int32_t substitutions; // the same for substitutions
    int32_t substitutionSide, substitutionIn, substitutionOut;
};
InGameRecord &INGAME_Record();
