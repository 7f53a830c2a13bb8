// The stadium information screen: the chosen park's name and facts revealed line by line, then
// five pictures of the park fading in one after another. Back to the stadium grid.
#pragma once

#include "game/frontend/feart.h"

#include <cstdint>

struct StadiumInfo;

constexpr int32_t STADINFO_PICTURES = 5;
constexpr int32_t STADINFO_LINE = 6553;       // line progress units a line
constexpr int32_t STADINFO_LINERATE = 70;     // line progress a tick
constexpr int32_t STADINFO_PICTURERATE = 360; // picture progress a tick (65,535 a picture)

struct StadInfoState {
    int32_t revealed = 2; // lines shown (name lines first); 11 when complete
    int32_t progress = 0; // line progress
    int32_t level = 0;    // the newest line's slide, 0..65535
    int32_t picture = 0;  // the current picture's progress, 0..65535
    int32_t shown = 0;    // pictures complete
    int32_t picturesDone = 0;
    int32_t redraw = 1;
    void *archive = nullptr; // the loaded picture archive (the bank lies inside it)
    ShapeRef pictures[STADINFO_PICTURES] = {};
};

// The bank of a stadium in zsinf.big: "%04d.fsh" of ten times the stadium number modulo 34.
void FESTADINFO_BankName(int32_t stadium, char out[16]);
// Loads the stadium's bank and finds its five pictures ("1pic", "4pic", "3pic", "2pic", "5pic").
// False when the archive or the bank is missing (the screen shows the facts alone).
bool FESTADINFO_LoadPictures(int32_t stadium, StadInfoState *state);
void FESTADINFO_FreePictures(StadInfoState *state);
// One frame's progress after elapsed ticks: the reveal, then the pictures. A change of the
// revealed count asks for a redraw.
void FESTADINFO_Advance(StadInfoState *state, int32_t elapsed);
// Draws fact line kind (2..9) of the record, sliding in from the right up to x 80 by level.
void FESTADINFO_DrawFact(uint32_t colour, int32_t kind, int32_t y, int32_t level,
                         const StadiumInfo &record);
// The screen of slot 33.
void FESTADINFO_Screen(int32_t slot);
