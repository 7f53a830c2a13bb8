// The fly-in before a game: parks without a movie say so and answer 1; the others play
// "ZZMOVnn" of the fly-in folder through the movie player, once the key that started the game
// is let go.
#include "game/flow/flyin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/flow/paths.h"
#include "game/frontend/feservices.h"
#include "game/league/stats.h"
#include "game/play/matchstate.h"
#include "lib/sys/timer.h"

namespace {

std::vector<std::string> gPlayed;

TEST(Flyin, ParksWithoutAMovieAndTheOthers) {
    const char install[] = "FLYINPATH: /data/flyin\r\n";
    PATH_ParseInstallText(install, uint32_t(std::strlen(install)));
    gMatch = MatchState{};
    MATCH_UseAreas();
    int32_t (*const player)(const char *) = gFlyinMovie;
    gFlyinMovie = [](const char *path) {
        gPlayed.push_back(path);
        return 0;
    };
    for (int stadium : {10, 11, 22, 23}) {
        GAME_SetStadium(stadium);
        testing::internal::CaptureStdout();
        EXPECT_EQ(RESULTS_PlayFlyin(), 1) << stadium;
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "[RESULTS_PlayFlyin] : Skipping movie for stadium # " + std::to_string(stadium) +
                      ".\n");
    }
    EXPECT_TRUE(gPlayed.empty());
    for (int stadium : {9, 0, 35}) {
        GAME_SetStadium(stadium);
        RESULTS_PlayFlyin();
    }
    EXPECT_EQ(gPlayed, (std::vector<std::string>{"/data/flyin\\ZZMOV09", "/data/flyin\\ZZMOV00",
                                                 "/data/flyin\\ZZMOV35"}));
    // The movie player's answer comes back.
    gFlyinMovie = [](const char *) { return 1; };
    GAME_SetStadium(9);
    EXPECT_EQ(RESULTS_PlayFlyin(), 1);
    gFlyinMovie = player;
}

int gReads = 0, gHeldReads = 0, gReadsAtStart = -1;

// The accepting key that started the game (0x80) is still held on device 0 for its first reads.
TEST(Flyin, WaitsForTheAcceptingKeysRelease) {
    inittimer(100);
    FEServices services = FE_Services();
    const FEServices saved = services;
    services.readDevice = [](int32_t device) -> uint16_t {
        ++gReads;
        return device == 0 && gReads <= gHeldReads ? 0x80 : 0;
    };
    FE_SetServices(services);
    int32_t (*const player)(const char *) = gFlyinMovie;
    gFlyinMovie = [](const char *) {
        gReadsAtStart = gReads;
        return 0;
    };
    GAME_SetStadium(9);
    // Reads come in passes over the eight devices; the movie starts after the first pass that
    // found them all at rest, or after a hundred passes (a second) with a key held for good.
    const struct { int held, readsAtStart; } cases[] = {{0, 8}, {20, 32}, {24, 32}, {100000, 800}};
    for (const auto &c : cases) {
        gReads = 0;
        gHeldReads = c.held;
        EXPECT_EQ(RESULTS_PlayFlyin(), 0);
        EXPECT_EQ(gReadsAtStart, c.readsAtStart) << c.held;
    }
    gFlyinMovie = player;
    FE_SetServices(saved);
    deinittimer();
}

} // namespace
