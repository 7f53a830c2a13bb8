#include "mkdata/parkwriter.h"

#include "game/play/ball.h"
#include "game/play/stadium.h"
#include "game/play/walls.h"
#include "lib/sys/archive.h"
#include "lib/sys/bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Real major-league parks: 320 to 340 feet down the lines (the tall-walled park in left a
// little shorter), 390 to 420 to centre, fences 8 to 16 feet, the one tall wall 25 to 37; the
// stands 40 to 60 feet off the lines and the backstop 50 to 60 behind home.
TEST(ParkWriter, EveryParkHasRealLeagueDimensions) {
    int tall = 0;
    std::set<int32_t> centres;
    for (int32_t stadium = 0; stadium < kStadiums; ++stadium) {
        const ParkDimensions d = parkdimensions(stadium);
        EXPECT_GE(d.leftLine, 320) << stadium;
        EXPECT_LE(d.leftLine, 340) << stadium;
        EXPECT_GE(d.rightLine, 320) << stadium;
        EXPECT_LE(d.rightLine, 340) << stadium;
        EXPECT_GE(d.center, 390) << stadium;
        EXPECT_LE(d.center, 420) << stadium;
        EXPECT_GE(d.fenceHeight, 8) << stadium;
        EXPECT_LE(d.fenceHeight, 16) << stadium;
        EXPECT_GE(d.foulGround, 40) << stadium;
        EXPECT_LE(d.foulGround, 60) << stadium;
        EXPECT_GE(d.backstop, 50) << stadium;
        EXPECT_LE(d.backstop, 60) << stadium;
        if (d.leftWallHeight != d.fenceHeight) {
            ++tall;
            EXPECT_GE(d.leftWallHeight, 25) << stadium;
            EXPECT_LE(d.leftWallHeight, 37) << stadium;
        }
        centres.insert(d.center);
        // The fence runs from line to line through centre field.
        EXPECT_NEAR(parkfence(d, 0), d.rightLine, 1e-9);
        EXPECT_NEAR(parkfence(d, 45), d.center, 1e-9);
        EXPECT_NEAR(parkfence(d, 90), d.leftLine, 1e-9);
    }
    EXPECT_GE(tall, 2);
    EXPECT_GE(centres.size(), 10u); // parks differ
    // Records that repeat a park repeat its dimensions.
    EXPECT_EQ(parkdimensions(23).center, parkdimensions(11).center);
    EXPECT_EQ(parkdimensions(35).leftLine, parkdimensions(34).leftLine);
}

TEST(ParkWriter, ArchivesHoldThePark_sObjectsReadBackByTheProgram) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("parks-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    std::string error;
    ASSERT_TRUE(writeparks(folder.string(), error)) << error;
    int archives = 0;
    for (int32_t stadium = 0; stadium < kStadiums; ++stadium) {
        const std::string tag = ENV_Record(stadium).tag;
        std::ifstream in(folder / ("z" + tag + ".viv"), std::ios::binary);
        ASSERT_TRUE(in) << tag;
        const std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), {});
        ++archives;
        uint32_t offset = 0, size = 0;
        ASSERT_NE(locatebigentrya(image.data(), image.size(), (tag + ".3ob").c_str(), 0, &offset,
                                  &size, 0),
                  nullptr)
            << tag;
        ASSERT_EQ(OBJ3D_BuildObject(image.data() + offset, size, tag.c_str(), nullptr), 1);
        EXPECT_EQ(gWallRing.count, int32_t(parkring(parkdimensions(stadium)).size()));
        // The fence where the dimensions put it, and higher than the stands' walls.
        const ParkDimensions d = parkdimensions(stadium);
        EXPECT_NEAR(WALL_DistanceAt(0) / 16.0, d.rightLine, 1.0) << tag;
        EXPECT_NEAR(WALL_DistanceAt(16384) / 16.0, d.leftLine, 1.0) << tag;
        FieldPoint a, b;
        WALL_Segment(45 / 3, a, b);
        EXPECT_EQ(a.y, d.fenceHeight * 16) << tag;
        // The mound: every vertex of its object lies on the mound the ball bounces off.
        ASSERT_NE(locatebigentrya(image.data(), image.size(), "mound.3ob", 0, &offset, &size, 0),
                  nullptr);
        const uint8_t *m = image.data() + offset;
        const int32_t n = int16_t(getle16(m));
        ASSERT_GT(n, 16);
        for (int32_t i = 0; i < n; ++i) {
            const uint8_t *v = m + 16 + 8 * i;
            const int32_t x = int16_t(getle16(v)), y = int16_t(getle16(v + 2)),
                          z = int16_t(getle16(v + 4));
            EXPECT_NEAR(y, BALL_MoundHeight(x, z), 1) << tag << " mound vertex " << i;
        }
    }
    EXPECT_EQ(archives, kStadiums);
    WALL_Clear();
    std::filesystem::remove_all(folder);
}

} // namespace
