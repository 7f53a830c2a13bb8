// The fly-in before a game: parks without a movie say so and answer 1; the others play
// "ZZMOVnn" of the fly-in folder through the movie player.
#include "game/flow/flyin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/flow/paths.h"
#include "game/league/stats.h"
#include "game/play/matchstate.h"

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

} // namespace
