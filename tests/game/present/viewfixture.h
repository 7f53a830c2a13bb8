// The game view's tests: the memory manager, the timer on the virtual clock, the display open
// over the headless window at the front end's 640 x 480 x 16, a clear in-game block and
// options, a folder of its own as the current (data) folder with the camera files, and the data
// set's parks, skies, in-game art and uniforms (written once for the program) as the folders a
// shown game loads its park from.
#pragma once

#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "game/league/options.h"
#include "game/play/gamerand.h"
#include "game/play/matchstate.h"
#include "game/play/stadium.h"
#include "game/play/walls.h"
#include "game/present/camfiles.h"
#include "game/present/gameview.h"
#include "game/present/stadiumassets.h"
#include "lib/gfx/display.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/window.h"
#include "lib/sys/memory.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "lib/sys/window.h"
#include "mkdata/camwriter.h"
#include "parkart.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/window.h"

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ParkArt::Get().written) << ParkArt::Get().error;
        STADIUM_SetFolders(ParkArt::Stadium, ParkArt::Team, ParkArt::Data);
        ASSERT_GT(initmemmansize(4000, 48 << 20), 0);
        initthreads();
        plat::usevirtualclock(true);
        inittimer(100);
        folder_ = std::filesystem::temp_directory_path() /
                  ("view_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder_ / "data");
        saved_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_ / "data");
        std::string error;
        ASSERT_TRUE(writecameras(".", error)) << error; // a shown game starts its camera
        gMatch = MatchState{};
        MATCH_UseAreas();
        gMatch.stadiumEnv = &ENV_Record(0);
        OPTIONS_SetDefaults();
        gGameOptions.displayMode = -1;
        const uint32_t seeds[6] = {11, 22, 33, 44, 55, 66};
        GAME_SetRandState(seeds);
    }
    void TearDown() override {
        GAME3D_Shutdown();
        CAM_FreeDefs();     // as the end of a game does
        freeinversetable(); // the park's palette made it in this test's memory
        WALL_Clear();       // the park's walls go with the game, as at its end
        STADIUM_SetFolders(nullptr, nullptr, nullptr);
        if (displayopen()) restoregraphics();
        plat::setdisplaymodes(nullptr, -1);
        plat::setwindowbackend(plat::WindowBackend::Sdl);
        deinittimer();
        plat::usevirtualclock(false);
        restorememman();
        std::filesystem::current_path(saved_);
        std::filesystem::remove_all(folder_);
    }
    // The display open as the front end has it.
    static void OpenDisplay() {
        plat::setwindowbackend(plat::WindowBackend::Headless);
        windowtitle = "view test";
        displayoptions = 0x14;
        displaypages = 2;
        selectdisplaymode(640, 480, 16);
        ASSERT_TRUE(displayopen());
    }
    // The display's modes on offer: w x h at 8 and 16 bits each.
    static void OfferModes(std::initializer_list<std::pair<int32_t, int32_t>> sizes) {
        std::vector<plat::DisplayMode> modes;
        for (auto [w, h] : sizes) {
            modes.push_back({w, h, 8});
            modes.push_back({w, h, 16});
        }
        plat::setdisplaymodes(modes.data(), int32_t(modes.size()));
    }

    std::filesystem::path folder_, saved_;
};
