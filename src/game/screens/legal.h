// The opening pictures: the legal notices before the intro movie and the product logo after it.
// Each picture fades in, stays for its time and fades out; they run before the front end's
// screen loop, with only the art archives, the picture fade and the dirty zones.
#pragma once

#include <cstdint>

struct shape;

void FELEGAL_ShowLegalScreens();
void FELOGO_ShowProductLogo();
// The second form of the legal screens: the licence pictures (showLegal 0) or the legal notice,
// each for 200 ticks and skippable. 1 when shown to the end, 0 when ended early.
int32_t FELEGAL_ShowLegal(int32_t showLegal);

// One picture: fade in (when fadeIn), hold holdTicks ticks, fade out; a button ends it early when
// skippable (1). 18 blend steps of a tick each besides the hold.
int32_t FELEGAL_ShowPicture(const shape *picture, int32_t holdTicks, int32_t skippable,
                            int32_t fadeIn, int32_t serviceMusic);

// Ticks each picture stays.
constexpr int32_t FELEGAL_NOTICETICKS = 500;
constexpr int32_t FELEGAL_LICENCETICKS = 300;
constexpr int32_t FELOGO_TICKS = 250;
