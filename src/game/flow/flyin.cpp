#include "game/flow/flyin.h"

#include "game/flow/paths.h"
#include "game/frontend/fepad.h"
#include "game/frontend/movie.h"
#include "game/frontend/stadiums.h"
#include "game/league/stats.h"
#include "game/play/matchstate.h"
#include "lib/sys/fatal.h"
#include "lib/sys/timer.h"

#include <cstdio>

namespace {

int32_t PlayMovie(const char *path) {
    return MOVIE_Play(path, MOVIE_FLYINLIMIT, 1, 0);
}

} // namespace

int32_t (*gFlyinMovie)(const char *path) = PlayMovie;

int32_t RESULTS_PlayFlyin() {
    const int32_t stadium = STADIUM_Checked(GAME_GetStadium(), gMatch.stats.sideTeam[0]);
    if (stadium == 10 || stadium == 11 || stadium == 22 || stadium == 23) {
        debugprintf("[RESULTS_PlayFlyin] : Skipping movie for stadium # %d.\n", int(stadium));
        return 1;
    }
    char name[16];
    std::snprintf(name, sizeof name, "ZZMOV%02d", int(stadium));
    // The key that started the game is still down (a press lasts longer than the steps from the
    // last screen to here).
    FEPAD_WaitForRest(false);
    return gFlyinMovie(PATH_Flyin(name));
}
