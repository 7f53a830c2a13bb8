// The player-info pages of the in-game lineup and roster screens: 19 pages of three columns,
// each column a label and a formatter that writes one player's value, and the period switch
// between the season's statistics and today's game.
#pragma once

#include <cstdint>

// Writes one player's value (side, roster slot) into text, which holds kInfoTextSize bytes.
constexpr int32_t kInfoTextSize = 48;
using InfoFormatter = void (*)(char *text, int32_t side, int32_t slot);

struct InfoPage {
    const char *title;
    const char *labels[3];
    InfoFormatter formatters[3];
};

constexpr int32_t kInfoPages = 19;
extern const InfoPage gInfoPages[kInfoPages];
// The page shown (0..18) and the period: 0 the season, nonzero today's game.
extern int32_t gInfoPageIndex;
extern int32_t gInfoStatPeriod;

// "-" and 1 for a player whose primary position is not pitcher; else 0, text untouched.
int32_t INFOPAGE_NotPitcher(char *text, int32_t side, int32_t slot);
void INFOFMT_Position(char *text, int32_t side, int32_t slot);
void INFOFMT_BestPosition(char *text, int32_t side, int32_t slot);
void INFOFMT_InjuryStreak(char *text, int32_t side, int32_t slot);
void INFOFMT_PitcherStatus(char *text, int32_t side, int32_t slot);
void INFOFMT_Energy(char *text, int32_t side, int32_t slot);
void INFOFMT_Innings(char *text, int32_t side, int32_t slot);
// The innings text of outs pitched: "12", "2/3", "4 1/3".
void INFOFMT_InningsText(char *text, int32_t outs);
