// The league loaded from the data-set builder's own files, written once per test program into
// a temporary folder; each test starts from a fresh start-up fill.
#pragma once

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "game/league/league.h"
#include "game/league/roster.h"
#include "game/league/stock.h"
#include "lib/sys/memory.h"
#include "mkdata/leaguewriter.h"

inline const std::string &LeagueFixtureDir() {
    static const std::string dir = [] {
        // Static so that the exit handler can reach it without a capture, since atexit takes a
        // plain function pointer. It is built before the handler is registered, so it still exists
        // when the handler runs.
        static std::filesystem::path path =
            std::filesystem::temp_directory_path() /
            ("league_fixture_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        });
        std::string d = path.string();
        std::string error = WriteLeagueData(d);
        if (!error.empty()) ADD_FAILURE() << error;
        return d;
    }();
    return dir;
}

// The result points into one string shared by all calls, so it holds only until the next call.
inline const char *LeagueFixturePath(const char *name) {
    static std::string joined;
    joined = LeagueFixtureDir() + "/" + name;
    return joined.c_str();
}

class LeagueTest : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body, but TearDown still runs. Zeroing gLeague before
    // ROSTER_Init keeps one test's changes out of the next.
    void SetUp() override {
        ASSERT_GT(initmemmansize(400, 8 << 20), 0);
        LeagueFixtureDir();
        LEAGUE_SetPathHook(LeagueFixturePath);
        ASSERT_EQ(STOCK_Load0(LeagueFixturePath(kStockFileName)), 1);
        std::memset(&gLeague, 0, sizeof gLeague);
        ROSTER_Init();
    }
    // Releases the stock first, while the memory manager that SetUp started is still in place.
    void TearDown() override {
        STOCK_Free();
        LEAGUE_SetPathHook(nullptr);
        restorememman();
    }
    static PlayerInfo Info(int team, int slot) {
        PlayerInfo p;
        ROSTER_GetPlayerInfo(team, slot, &p);
        return p;
    }
    static int Id(int team, int slot) { return ROSTER_GetSlotPlayerId(team, slot); }
};
