// The pitch cycle's operations that other states and the play code reach: the pre-pitch set-up,
// the computer's pick-off throws, the delivery and the release of the pitch, the reaction to a
// hit batsman and the crowd's and the announcer's reaction to a called pitch.
//
// Main thread only, inside the game steps.
#pragma once

#include <cstdint>

// After a ball, a strike, a hit batsman or a foul: crowd sounds and excitement, the bunt and
// location comments and the score comment. Nothing while a runner steals on a plain strike or
// ball.
void FLOW_PitchReaction();
// The crowd's rise for a strike-out that makes the third out: 400 + inning x 833 / innings.
int32_t FLOW_StrikeOutExcitement(int32_t inning, int32_t innings);
// The batter's reaction to a pitch that hit him; while it stands, "Walk" and the reaction.
void FLOW_HitBatsman();
// The end of the leads: comments, the batter's swing and the play flags cleared, the manager's
// pre-pitch orders for a computer side, the count overlays, a new pitch, the pick-off
// thresholds drawn.
void FLOW_PrePitchSetup();
// The pitcher commits: the runners' steal choice, the delivery sequence whose release frame
// lets the pitch go (FLOW_PreparePitch), the strategy pages closed, the fielders waiting.
void FLOW_PitcherDelivery(int32_t delivery, int32_t side);
// The release: the pitch's speed and aim, and the ball on its way to the plate.
void FLOW_PreparePitch();
// Each step of the pitch set-up: the computer's (or the manager's) throw to a base.
void FLOW_ComputerPickoff();
// The base a computer pitcher throws to, 15 for none.
int32_t FLOW_ChoosePickoffBase();
void FLOW_FieldersWait();

// The pick-off rule on what it weighs, for each of first, second and third: a runner there,
// active, with a lead of so many steps, of that speed rating (0..7), needing ticksBack to get
// back; the threshold bytes of the three bases. The base 1..3 of the candidate with the lowest
// threshold (the first on a tie), 15 for none.
struct PickoffRunner {
    bool present, active;
    int32_t leadSteps, speed, ticksBack;
};
int32_t FLOW_PickoffCandidateBase(const PickoffRunner runners[3], const uint8_t thresholds[3]);
