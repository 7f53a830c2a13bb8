/*
 * Puts a park in place for a game and clears it away afterwards. The setup settles the stadium
 * index in the match state first, because the wall builder reads it back to find the park's tag
 * and from that its archive. Walls go into shared wall state, which is cleared both before a build
 * and at the end of a game, so one park's walls don't carry over to the next. The standings query
 * stands apart and only copies season data.
 */
#include "game/flow/environment.h"

#include "game/flow/paths.h"
#include "game/ingame/overlay.h"
#include "game/league/league.h"
#include "game/league/stats.h"
#include "game/play/matchstate.h"
#include "game/play/stadium.h"
#include "game/play/walls.h"
#include "game/present/framecalls.h"
#include "game/present/gameview.h"
#include "game/present/overlaytext.h"
#include "lib/sys/archive.h"
#include "lib/sys/fatal.h"
#include "lib/sys/loadfile.h"
#include "lib/sys/memory.h"

#include <cstdio>
#include <string>

namespace {
const char kModule[] = "game/flow/environment";
} // namespace

void ENV_PickStadium() {
    // The second modulo brings a negative index into range: with 36 stadiums, -1 leaves remainder
    // -1 and becomes 35, while 36 becomes 0.
    const int32_t index = ((GAME_GetStadium() % kStadiums) + kStadiums) % kStadiums;
    GAME_SetStadium(index);
    gMatch.stadiumEnv = &ENV_Record(index);
    ENV_ResetWords();
    // Every game, shown or not, has its wind, its sky and its walls: the play needs them all.
    ENV_DrawWind();
    ENV_SetWeather();
    ENV_BuildWalls();
    DISPLAY_ResetLayerSwitches();
    gOverlayTextLevel = 1;
    OVERLAY_Init();
    // A game played out without display has no view and draws no sun.
    if (!gMatch.simulatedGame) GAME3D_Setup();
}

void ENV_BuildWalls() {
    WALL_Clear();
    const StadiumEnv &park = ENV_Record(GAME_GetStadium());
    char name[32];
    std::snprintf(name, sizeof name, "z%s.viv", park.tag);
    const std::string path = PATH_Stadium(name);
    if (!fileexists(path.c_str())) return;
    void *image = loadfiletomemx(path.c_str(), MB_LOW, 1);
    if (!image) return;
    const size_t size = size_t(memblocksize(image));
    char entry[32];
    std::snprintf(entry, sizeof entry, "%s.3ob", park.tag);
    uint32_t offset = 0, length = 0;
    // The sum is taken in 64 bits so that a large offset and length can't wrap round 32 bits and
    // pass the size test.
    if (!locatebigentrya(image, size, entry, 0, &offset, &length, 0) ||
        uint64_t(offset) + length > size) {
        FATAL(kModule, "ENV_BuildWalls - PARK OBJECT NOT FOUND\n'%s' has no '%s'\n", path.c_str(),
              entry);
        purgemem(image);
        return;
    }
    const std::string object = path + ":" + entry;
    OBJ3D_BuildObject(static_cast<const uint8_t *>(image) + offset, length, object.c_str(),
                      &gStadiumPoints[0][0]);
    // The object builder reads straight from the archive image, so the image is released only
    // after it returns.
    purgemem(image);
}

void ENV_EndGame() {
    WALL_Clear();
    GAME3D_Shutdown();
}

int32_t ENV_TeamDateFields(int32_t team, TeamDateFields *out) {
    const SeasonData *season = SEASON_GetData();
    if (!out || !season || team < 0 || team >= kLeagueTeams) return 0;
    const StandingsEntry &e = season->standings[team];
    *out = TeamDateFields{e.wins,  e.losses, e.runsScored,       e.runsAllowed,
                          e.games, e.streak, season->counters[1]};
    return 1;
}
