#include "game/present/figurebuild.h"

void ANIM_UpdateFigureBuild(int32_t, int32_t) {}
