// The per-game build of the hard-disk copy of the phrase database, on files in a temporary
// folder: which recordings are copied, where, and what stays as it was.
#include "game/ingame/speech.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game/ingame/phrasecatalog.h"
#include "game/ingame/sound.h"
#include "game/league/gamelineup.h"
#include "game/league/options.h"
#include "game/league/stats.h"
#include "game/play/matchstate.h"
#include "lib/sys/memory.h"
#include "platform/worker.h"

namespace {

constexpr uint32_t kPhrases = 9100;
constexpr uint32_t kNone = 0xFFFFFFFFu;

std::string gFolder;
const char *InFolder(const char *name) {
    static std::string path;
    path = gFolder + "/" + name;
    return path.c_str();
}

// The recording of phrase p in the CD copy: 10 + p % 50 bytes of p's low byte.
uint32_t Length(uint32_t p) {
    return 10 + p % 50;
}

std::vector<uint8_t> Read(const std::string &name) {
    std::ifstream in(gFolder + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}
void Write(const std::string &name, const std::vector<uint8_t> &bytes) {
    std::ofstream(gFolder + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}
uint32_t Entry(const std::vector<uint8_t> &index, uint32_t p) {
    uint32_t v;
    std::memcpy(&v, &index[p * 4], 4);
    return v;
}
void SetEntry(std::vector<uint8_t> &index, uint32_t p, uint32_t v) {
    std::memcpy(&index[p * 4], &v, 4);
}

class RuntimeBuild : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(initmemmansize(400, 8 << 20), 0);
        gFolder = (std::filesystem::temp_directory_path() /
                   ("rtspeech" + std::to_string(std::random_device{}())))
                      .string();
        std::filesystem::create_directories(gFolder);
        std::vector<uint8_t> big;
        cdIndex.assign((kPhrases + 1) * 4, 0);
        for (uint32_t p = 0; p < kPhrases; ++p) {
            SetEntry(cdIndex, p, uint32_t(big.size()));
            big.insert(big.end(), Length(p), uint8_t(p));
        }
        SetEntry(cdIndex, kPhrases, uint32_t(big.size()));
        Write("zpbypdat.big", big);
        Write("zpbypdat.off", cdIndex);
        // The installed copy: the base (sparse) and an index of its own.
        std::ofstream(gFolder + "/zpbyprt.big").close();
        std::filesystem::resize_file(gFolder + "/zpbyprt.big", kRuntimeBaseSize);
        rtIndex.assign(cdIndex.size(), 0xEE);
        Write("zpbyprt.off", rtIndex);
        SOUND_SetFiles({InFolder, InFolder, InFolder, InFolder}, 2);
        gMatch = MatchState{};
        MATCH_UseAreas();
        GAME_SetStadium(1); // a park without remarks of its own
        gGameOptions.dhThisGame = 0;
    }
    void TearDown() override {
        SOUND_SetFiles({}, 0);
        restorememman();
        std::filesystem::remove_all(gFolder);
    }
    // The recording the run-time copy holds for phrase p.
    std::vector<uint8_t> Copied(const std::vector<uint8_t> &index, uint32_t p) {
        const uint32_t at = Entry(index, p);
        std::ifstream in(gFolder + "/zpbyprt.big", std::ios::binary);
        in.seekg(at);
        std::vector<uint8_t> v(Length(p));
        in.read(reinterpret_cast<char *>(v.data()), std::streamsize(v.size()));
        return v;
    }
    static void Lineup(int side, std::initializer_list<int16_t> ids) {
        MatchLineupArea *l = LINEUP_Area();
        l->lineupCount[side] = uint8_t(ids.size());
        int slot = 0;
        for (int16_t id : ids)
            l->playerIds[side][slot++] = id;
    }
    // Figure slot of a side stands for roster slot rosterSlot.
    static void Field(int side, int slot, int rosterSlot) {
        gMatch.players[side * 10 + slot].idWord =
            uint32_t(rosterSlot) | (side ? uint32_t(ID_SIDE) : 0u);
    }
    // This copy's index after a build, which leaves the installed one as it was.
    std::string Built() {
        EXPECT_EQ(Read("zpbyprt.off"), rtIndex) << "the installed index is only read";
        EXPECT_STREQ(PBYP_RuntimeIndexName(), "zpbyprt0.off");
        return PBYP_RuntimeIndexName();
    }
    std::vector<uint8_t> cdIndex, rtIndex;
};

TEST_F(RuntimeBuild, ACreatedPlayersThreeNamesAreCopiedBehindTheBase) {
    Lineup(0, {1003});
    PBYP_BuildRuntimeFile();
    const std::vector<uint8_t> index = Read(Built());
    ASSERT_EQ(index.size(), rtIndex.size());
    EXPECT_EQ(Entry(index, 3534), kRuntimeBaseSize);
    EXPECT_EQ(Entry(index, 4394), kRuntimeBaseSize + Length(3534));
    EXPECT_EQ(Entry(index, 5254), kRuntimeBaseSize + Length(3534) + Length(4394));
    for (uint32_t p : {3534u, 4394u, 5254u})
        EXPECT_EQ(Copied(index, p), std::vector<uint8_t>(Length(p), uint8_t(p))) << p;
    // The other name entries are cleared; star and park entries keep what they held.
    EXPECT_EQ(Entry(index, 2706), 0u);
    EXPECT_EQ(Entry(index, 5265), 0u);
    EXPECT_EQ(Entry(index, 7095), 0xEEEEEEEEu);
    EXPECT_EQ(Entry(index, 7529), 0xEEEEEEEEu);
    EXPECT_EQ(Entry(index, 100), 0xEEEEEEEEu);
}

TEST_F(RuntimeBuild, StarsOnlyOnTheFieldAndTheTenthManOnlyWithTheDesignatedHitter) {
    // The first star (id 1, five remarks from 7,095) bats tenth for the visitors.
    Lineup(0, {});
    Lineup(1, {500, 1});
    Field(1, 9, 1);
    Field(1, 0, 0);
    PBYP_BuildRuntimeFile();
    std::vector<uint8_t> index = Read(Built());
    for (uint32_t p = 7095; p < 7100; ++p)
        EXPECT_EQ(Entry(index, p), 0xEEEEEEEEu) << p;
    gGameOptions.dhThisGame = 1;
    PBYP_BuildRuntimeFile();
    index = Read(Built());
    // The visitors' names first (500, then 1), then the remarks from the last down to the
    // first.
    uint32_t at = kRuntimeBaseSize + Length(3205) + Length(4065) + Length(4925) + Length(2706) +
                  Length(3566) + Length(4426);
    for (uint32_t p = 7099; p >= 7095; --p) {
        EXPECT_EQ(Entry(index, p), at) << p;
        EXPECT_EQ(Copied(index, p), std::vector<uint8_t>(Length(p), uint8_t(p)));
        at += Length(p);
    }
    EXPECT_EQ(Entry(index, 7100), 0xEEEEEEEEu); // the next star is not playing
}

TEST_F(RuntimeBuild, TheParksRemarksFromTheLastDown) {
    GAME_SetStadium(13); // seven remarks from 7,529 + 63
    PBYP_BuildRuntimeFile();
    const std::vector<uint8_t> index = Read(Built());
    uint32_t at = kRuntimeBaseSize;
    for (uint32_t p = 7529 + 63 + 6; p >= 7529 + 63; --p) {
        EXPECT_EQ(Entry(index, p), at) << p;
        at += Length(p);
    }
    EXPECT_EQ(Entry(index, 7529 + 62), 0xEEEEEEEEu);
    EXPECT_EQ(Entry(index, 7529 + 70), 0xEEEEEEEEu);
}

TEST_F(RuntimeBuild, TwoBuildsGiveTheSameIndex) {
    Lineup(0, {12, 1000, 825});
    Lineup(1, {7, 1014});
    GAME_SetStadium(2);
    PBYP_BuildRuntimeFile();
    const std::vector<uint8_t> first = Read(Built());
    PBYP_BuildRuntimeFile();
    EXPECT_EQ(Read(Built()), first);
    EXPECT_NE(first, rtIndex);
}

TEST_F(RuntimeBuild, RecordingsWithoutABoundOrTooLongAreSkipped) {
    SetEntry(cdIndex, 2705 + 13, kNone);                     // player 12's neighbour has none
    SetEntry(cdIndex, 3565 + 12, 50000000u);                 // a recording far too long
    SetEntry(cdIndex, 4425 + 13, Entry(cdIndex, 4425 + 11)); // next before first
    Write("zpbypdat.off", cdIndex);
    Lineup(0, {12, 13});
    PBYP_BuildRuntimeFile();
    const std::vector<uint8_t> index = Read(Built());
    EXPECT_EQ(Entry(index, 2705 + 12), 0u);
    EXPECT_EQ(Entry(index, 3565 + 12), 0u);
    EXPECT_EQ(Entry(index, 4425 + 12), 0u);
    // Player 13: his first name skipped (its own entry is -1), the rest copied in order.
    EXPECT_EQ(Entry(index, 2705 + 13), 0u);
    EXPECT_EQ(Entry(index, 3565 + 13), kRuntimeBaseSize);
}

TEST_F(RuntimeBuild, AnIndexThatCannotBeReplacedStaysWhole) {
    Lineup(0, {1003});
    PBYP_BuildRuntimeFile();
    const std::vector<uint8_t> built = Read(Built());
    // The new index cannot be written (its temporary name is taken by a folder): the copy's
    // index is as it was, and the speech takes the installed one.
    std::filesystem::create_directories(gFolder + "/zpbyprt0.off.new");
    Lineup(0, {1004});
    PBYP_BuildRuntimeFile();
    EXPECT_EQ(Read("zpbyprt0.off"), built);
    EXPECT_STREQ(PBYP_RuntimeIndexName(), "zpbyprt.off");
    EXPECT_EQ(Read("zpbyprt.off"), rtIndex);
}

TEST_F(RuntimeBuild, NothingWithoutTheWholeBaseOrInModeOne) {
    Lineup(0, {1003});
    SOUND_SetFiles({InFolder, InFolder, InFolder, InFolder}, 1);
    PBYP_BuildRuntimeFile();
    EXPECT_EQ(Read("zpbyprt.off"), rtIndex);
    EXPECT_STREQ(PBYP_RuntimeIndexName(), "zpbyprt.off");
    SOUND_SetFiles({InFolder, InFolder, InFolder, InFolder}, 2);
    std::filesystem::resize_file(gFolder + "/zpbyprt.big", kRuntimeBaseSize - 1);
    PBYP_BuildRuntimeFile();
    EXPECT_EQ(Read("zpbyprt.off"), rtIndex);
    EXPECT_STREQ(PBYP_RuntimeIndexName(), "zpbyprt.off");
    EXPECT_FALSE(std::filesystem::exists(gFolder + "/zpbyprt0.off"));
}

// Two copies of the program running from one install at once, each with its own lineups: each
// copy's index points its players' names at their own recordings, in its own stretch behind the
// base, and the second copy's build leaves the first copy's as it was.
TEST_F(RuntimeBuild, TwoRunningCopiesEachKeepTheirOwnNames) {
    const auto copy = [](std::initializer_list<int16_t> ids, const char *ready,
                         const char *release) {
        return [ids = std::vector<int16_t>(ids), ready, release](std::vector<uint8_t> &answer) {
            MatchLineupArea *l = LINEUP_Area();
            l->lineupCount[0] = uint8_t(ids.size());
            for (size_t i = 0; i < ids.size(); ++i)
                l->playerIds[0][i] = ids[i];
            PBYP_BuildRuntimeFile();
            const std::string name = PBYP_RuntimeIndexName();
            answer.assign(name.begin(), name.end());
            std::ofstream(gFolder + "/" + ready).close();
            // Still running while the other copy builds.
            for (int i = 0;
                 release && i < 20000 && !std::filesystem::exists(gFolder + "/" + release); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return true;
        };
    };
    plat::Worker first, second;
    ASSERT_TRUE(plat::startworker(first, copy({12, 13}, "first.ready", "second.done")));
    for (int i = 0; i < 20000 && !std::filesystem::exists(gFolder + "/first.ready"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(plat::startworker(second, copy({500, 501}, "second.ready", nullptr)));
    std::vector<uint8_t> firstName, secondName;
    const bool secondDone = plat::finishworker(second, secondName);
    std::ofstream(gFolder + "/second.done").close();
    ASSERT_TRUE(plat::finishworker(first, firstName));
    ASSERT_TRUE(secondDone);
    EXPECT_EQ(std::string(firstName.begin(), firstName.end()), "zpbyprt0.off");
    EXPECT_EQ(std::string(secondName.begin(), secondName.end()), "zpbyprt1.off");
    EXPECT_EQ(Read("zpbyprt.off"), rtIndex);

    const struct {
        const char *index;
        std::vector<uint32_t> players, others;
        uint32_t start;
    } copies[] = {
        {"zpbyprt0.off", {12, 13}, {500, 501}, kRuntimeBaseSize},
        {"zpbyprt1.off", {500, 501}, {12, 13}, kRuntimeBaseSize + kRuntimeRegion},
    };
    for (const auto &c : copies) {
        const std::vector<uint8_t> index = Read(c.index);
        ASSERT_EQ(index.size(), rtIndex.size()) << c.index;
        for (uint32_t id : c.players)
            for (uint32_t p : {2705 + id, 3565 + id, 4425 + id}) {
                EXPECT_GE(Entry(index, p), c.start) << c.index << " " << p;
                EXPECT_LT(Entry(index, p), c.start + kRuntimeRegion) << c.index << " " << p;
                EXPECT_EQ(Copied(index, p), std::vector<uint8_t>(Length(p), uint8_t(p)))
                    << c.index << " " << p;
            }
        for (uint32_t id : c.others)
            EXPECT_EQ(Entry(index, 2705 + id), 0u) << c.index << " another copy's player";
    }
}

} // namespace
