#include "game/present/figurebuild.h"

#include "game/league/playerinfo_words.h"
#include "game/play/matchstate.h"
#include "game/present/anim.h"

void ANIM_UpdateFigureBuild(int32_t side, int32_t slot) {
    FieldPlayer *f = MATCH_Player(side, slot);
    if (!f) return;
    // A figure without a player stands at the league's middle build, as at the game's set-up.
    const int32_t height = f->lineup ? int32_t(PLAYERINFO_Height(*f->lineup)) : 71;
    const int32_t weight = f->lineup ? int32_t(PLAYERINFO_Weight(*f->lineup)) : 175;
    // The player's id names the special builds; it is handed to the build for this call only.
    int32_t heightScale = 0, widthScale = 0;
    ANIM_BodyBuildScale(&heightScale, &widthScale, height, weight, GAME_FigurePlayerId(f));
    // The same words the game's set-up gives: the width, and the height as the base of the
    // animation speed and the running stride.
    f->bodyScale = widthScale;
    f->animBaseSpeed = heightScale;
    f->strideScale = heightScale;
}
