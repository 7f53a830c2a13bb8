// What the announcer's phrase builders ask of the game (figures of the batter and pitcher in
// this game, the last play's result kept on the batter, the teams' sides and phrase indexes)
// and the builders that say names, teams, counts and scores, each as one recorded phrase.
//
// Main thread only; the queries read the match state and never write it.
#pragma once

#include <cstdint>

int32_t PBYP_BatterAtBats();
int32_t PBYP_BatterHits();
int32_t PBYP_BatterRuns();
int32_t PBYP_BatterStolenBases();
int32_t PBYP_BatterHomeRuns();
int32_t PBYP_BatterRBIs();
int32_t PBYP_BatterWalks();
int32_t PBYP_PitcherWalks();
int32_t PBYP_PitcherStrikeouts();
int32_t PBYP_LastResultInning();
int32_t PBYP_LastResultPhrase();
int32_t PBYP_LastResultScorePhrase();
int32_t PBYP_LastResultRunnerPhrase();
int32_t PBYP_LastResultBasePhrase();
int32_t PBYP_PitcherDoingWell();
int32_t PBYP_PitcherStruggling();
int32_t PBYP_TeamSide(int32_t team);
int32_t PBYP_TeamHomeRuns(int32_t team);
int32_t PBYP_TeamLineScoreByte(int32_t team);
// Team number 0..32 to a team phrase index; -1 for teams without a phrase of their own.
int32_t PBYP_TeamPhraseIndex(int32_t team);
int32_t PBYP_TeamPhraseIndexAlt(int32_t team);
int32_t PBYP_PlayerPositionByte(int32_t id);
int32_t PBYP_AlwaysZero();
int32_t PBYP_AlwaysMinusOne();
int32_t PBYP_AlwaysOne();

// ---- spoken names and numbers ------------------------------------------------------------------

int32_t PBYP_SayPlayerName(int32_t id, int32_t style);
int32_t PBYP_SayPlayerNameForm(int32_t id, int32_t form, int32_t style);
int32_t PBYP_SayPositionAndName(int32_t id);
int32_t PBYP_SayPlayerPhrase(int32_t id, int32_t flag, int32_t kind);
int32_t PBYP_SayFinalScore(int32_t teamA, int32_t teamB, int32_t runsA, int32_t runsB,
                           int32_t resultKind, int32_t closingKind, int32_t closingLevel);
int32_t PBYP_SayScoreRemark(int32_t score1, int32_t score2);
int32_t PBYP_SayCountAndName(int32_t id, int32_t count, int32_t flag);
int32_t PBYP_SayTallyAndName(int32_t count, int32_t flag, int32_t id);
// The pair phrase of h hits for n at-bats (table 0 the batter's introduction, 1 the at-bat
// remarks and the derby), -1 when n is outside 1..14 or h outside 0..n.
int32_t PBYP_HitsForAtBatsPhrase(int32_t table, int32_t h, int32_t n);
// The triangle index of (h, n): 0..118.
int32_t PBYP_HitsForAtBatsIndex(int32_t h, int32_t n);
// The phrase of the count after a pitch.
int32_t PBYP_CountPhrase(int32_t balls, int32_t strikes);
