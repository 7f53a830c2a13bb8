// The box score after a game: three pages over the finished game's state (the line score and
// each side's batting, the pitching, the game's award with the player's picture and figures),
// on the front end's frame with its menu bar, pad, slider and half-resolution text.
//
// The workings the pages show are pure functions of the game's state, so they are tested
// without a screen. Main thread only.
#pragma once

#include <cstdint>

#include "game/frontend/feart.h"
#include "game/frontend/fetext.h"

// Award kinds.
enum : int32_t {
    AWARD_PLAYEROFGAME = 0,
    AWARD_SERIESMVP = 1,
    AWARD_ALLSTARMVP = 3,
};

// The award: kind, the side, the roster slot and the position code of the player.
void RESULTS_PickPlayerOfGame(int32_t *kind, int32_t *side, int32_t *player, int32_t *position);

// A side's players in display order: the nine of the batting order, then the others who
// appeared by surname (then the whole name). The count.
constexpr int kBoxListMax = 25;
int32_t RESULTS_ListOrder(uint8_t order[kBoxListMax], int32_t side);

// The line score's block of innings: the block of nine that holds the last inning.
struct BoxLineScore {
    int32_t first, last;  // innings shown, from 1
    char cells[2][9][4];  // per side (0 home), per inning shown: runs, "X" or empty
    int32_t totals[2][3]; // runs, hits, errors
};
void RESULTS_LineScore(BoxLineScore *out);

// The rows a side's page lists: batters who appeared (with the designated hitter, not a pitcher
// without an at-bat) or pitchers who appeared.
int32_t RESULTS_BattingRows(int32_t side, uint8_t rows[kBoxListMax]);
int32_t RESULTS_PitchingRows(int32_t side, uint8_t rows[kBoxListMax]);

// The screen's paging: page 0 batting, 1 pitching, 2 the award; the first visible row, the
// rows of the longer list.
constexpr int32_t kBoxVisibleRows = 7;
struct BoxScoreState {
    int32_t page;
    int32_t firstRow;
    int32_t rows;
    int32_t redraw;
    int32_t done;
};
// One front-end button word: up and down scroll the lists (only past 7 rows), next goes a page
// on (and leaves from the award), back a page back (none before the first).
void RESULTS_Input(BoxScoreState *s, int32_t buttons);

// The screen's art from "zboxscor.big" (null: none): the arrows (normal, focused, pressed), the
// logo, the slider's track and button, the all-star game's award art, the bat, the font; and
// the award player's picture, loaded once.
struct BoxScoreArt {
    void *archive;
    ShapeRef up[3], down[3], logo, track, button;
    ShapeRef allStar, bat;
    FEFont font;
    int32_t fontLoaded;
    void *pictureBank;
    const shape *picture;
    int32_t pictureTried;
};
struct BoxAward {
    int32_t kind, side, player, position;
};
void RESULTS_LoadArt(void *archive, BoxScoreArt *art);
// The award player's picture through the player file (none without it), tried once: 1 when
// there is one.
int32_t RESULTS_LoadPicture(BoxScoreArt *art, const BoxAward &award);
// The award page's two lists of labelled values: the player's game and his season (a pitcher's
// wins, losses, ERA, saves and strikeouts; a batter's average, home runs, runs batted in, hits
// and stolen bases), each value as the page prints it.
constexpr int32_t kBoxFigureRows = 6;
struct BoxFigureList {
    int32_t count;
    const char *labels[kBoxFigureRows];
    char values[kBoxFigureRows][12];
};
void RESULTS_AwardFigures(const BoxAward &award, BoxFigureList *game, BoxFigureList *season);
// Page 0 batting, 1 pitching, 2 the award, the lists from firstRow: the rows of the longer
// batting list.
int32_t RESULTS_DrawPage(int32_t page, int32_t firstRow, BoxScoreArt *art, const BoxAward &award);

// The screen. Nothing after a demonstration game or in practice.
void RESULTS_BoxScore();
