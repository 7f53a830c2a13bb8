// The chalk of the infield (home plate, the batter's and coach's boxes, the runner's lane, the
// foul lines, the field circle and the bases) and the park's line-score board, whose digits are
// written straight into the scoreboard's texture so the board in the picture shows the score.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "game/present/r3d.h"

struct shape;
struct window;

constexpr int32_t kMarkingQuads = 26;
constexpr int32_t kBoardColumns = 15; // nine innings; runs, hits, errors: units then tens
// The foul lines: strips 26 units wide (coordinates x 4) from 478 out, 320 a quad, while a
// quad starts below 22,400.
constexpr int32_t kFoulStart = 478, kFoulStep = 320, kFoulEnd = 22400, kFoulWidth = 26;
constexpr int32_t kFoulQuads = (kFoulEnd - kFoulStart + kFoulStep - 1) / kFoulStep;

// The board of the park in play: the window over the scoreboard texture (null for a park
// without one), the digit pictures and the width of "0", the digit last written in each cell
// (-1 before the first), and the layout: x of the first inning, the step between innings, the
// x of the runs, hits and errors units, the y of rows 0 and 1. Row 0 is the home team (the
// side that bats second), row 1 the visitors.
struct LineScoreBoard {
    window *texture;
    const shape *image; // the board's picture, which the texture window draws into
    const shape *digits[10];
    int32_t digitWidth;
    int32_t cache[2][kBoardColumns];
    uint8_t layout[7];
};
extern LineScoreBoard gLineScore;

// The layout of each park (all zero: no board). Parks are taken mod 36.
const uint8_t *DISPLAY_BoardLayout(int32_t stadium);

// The circle's 104 corner points while the park has one (the asset loader sets it).
extern const R3dPoint *gFieldCircle;

void DISPLAY_DrawFieldMarkings(const R3dView &view);
// Fills the projected quadrilateral and outlines its edges in the chalk colour.
void DISPLAY_DrawMarkingQuad(const ScreenPoint points[4]);
// 1 when all four depths are above 3.0 and a point lies on the screen, else 0.
int32_t DISPLAY_QuadVisible(const double depths[4], const ScreenPoint points[4]);
// Projects count / 4 quads and draws the first run of visible ones as one quadrilateral, from
// the first two corners of its first quad to the last two of its last.
void DISPLAY_DrawMarkingStrip(int32_t count, const R3dPoint *points, const R3dView &view,
                              ScreenPoint *screen, double *depths);
// The corner points of the marking table and of the two foul-line strips (coordinates x 4).
void DISPLAY_MarkingPoints(R3dPoint out[kMarkingQuads * 4]);
void DISPLAY_FoulStrip(int32_t side, R3dPoint out[kFoulQuads * 4]);

// Writes the changed digits of the line score into the board texture.
void DISPLAY_DrawLineScore();
// The board as it stands, for a watcher that holds the program: its picture, where it was
// drawn on the screen and the game's line score, in lines of text:
//   board <width> <height>
//   corners <x y, four times> (or "corners none")
//   layout <the park's seven layout bytes> <digit width> <digit height>
//   game <inning> <batting side>
//   row <0|1> <runs of innings 1..25> <runs> <hits> <errors>   (row 0 the home team)
//   pixels, then <height> lines of two hexadecimal digits a pixel
// Empty for a park without a board.
std::string DISPLAY_LineScoreNote();
// The park's four reference points (x, y, z each).
void DISPLAY_GetStadiumPoints(int32_t out[12]);
// A line in the world between two points (field units) seen by the camera as it stands, in a
// pixel colour, into the current window; nothing when either end is at depth 3.0 or nearer.
// A drawing aid: nothing in the game draws with it.
void DISPLAY_Draw3DLine(const R3dPoint &a, const R3dPoint &b, uint32_t colour);
