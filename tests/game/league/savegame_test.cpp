/*
 * Checks saving and loading of league games and lineup cards by comparing whole files and memory
 * images byte for byte. Tests build or alter a file as a byte vector, recompute its closing sum,
 * put it in a temporary folder and ask the SAVE_ functions to read it. The league in gLeague, the
 * options in gGameOptions and the match snapshot held by the save module are shared state, so the
 * fixture sets up the services and folder before a test and resets them after it. Refusal tests
 * take an image of that state first and expect it unchanged afterwards. Later tests cover short
 * memory, blocked writes and a saving process killed in mid-write.
 */
#include "game/league/savegame.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "game/league/gameservices.h"
#include "game/league/league.h"
#include "game/league/leaguecheck.h"
#include "game/league/options.h"
#include "game/league/snapshotkeep.h"
#include "game/league/writtenleague.h"
#include "lib/sys/memory.h"
#include "platform/worker.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A file that can't be opened gives an empty vector, just as an empty file does, so callers that
// care check the size or compare with known bytes.
Bytes ReadBytes(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Truncation matters because tests write shorter contents over longer files; an empty vector
// leaves a file of zero bytes.
void WriteBytes(const fs::path &path, const Bytes &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// Stores the low byte first whatever the host's byte order, so 0x12345678 becomes 78 56 34 12. The
// caller must leave four bytes from the offset on.
void Put32(Bytes &b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// The bytes are widened to uint32_t before the shift, so a top byte of 0x80 or more doesn't run
// into the sign bit of an int.
uint32_t Get32(const Bytes &b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

// The checksum as the file's table gives it: every byte before it, unsigned, summed as a u32.
void Reseal(Bytes &b) {
    // Writing the test as i + 4 < size keeps the unsigned arithmetic from wrapping and stops just
    // before the sum field. For a card file of 1876 bytes it adds offsets 0 to 1871 and stores the
    // sum at 1872. The buffer must hold at least four bytes, and the call must come after the last
    // edit.
    uint32_t sum = 0;
    for (size_t i = 0; i + 4 < b.size(); ++i)
        sum += b[i];
    Put32(b, b.size() - 4, sum);
}

// Copies the raw object, padding included, so equal results mean that no byte of the league
// changed. The same image is what a save file holds from offset 24.
Bytes LeagueBytes() {
    Bytes b(sizeof gLeague);
    std::memcpy(b.data(), &gLeague, b.size());
    return b;
}

// A snapshot block stand-in: the magic and a pattern (the league tests do not read inside it).
uint8_t *MakeSnapshot(uint8_t seed) {
    // The block comes from the MB_VMM pool and belongs to the caller. The golden test releases its
    // block with purgemem; the other tests pass theirs to SAVE_SetMatchSnapshot and leave the
    // release to SAVE_FreeMatchSnapshot.
    auto *block = static_cast<uint8_t *>(safereservemem0("savegame", 26588, MB_VMM));
    for (size_t i = 0; i < 26588; ++i)
        block[i] = uint8_t(seed + i * 13);
    // Laid over the pattern's first four bytes, because SnapshotWithMagic accepts a block by these
    // alone. The seed still shows from byte 4 on: with seed 7 that byte is 7 + 4 * 13 = 59.
    const uint8_t magic[4] = {0xEB, 0xFE, 0xAD, 0xDE};
    std::memcpy(block, magic, 4);
    return block;
}

// Installed as the snapshotUsable service, so a load asks it whether a file's snapshot can be
// resumed. The size is compared first, which keeps the four reads inside the block.
int SnapshotWithMagic(const uint8_t *s, size_t size) {
    return size == 26588 && s[0] == 0xEB && s[1] == 0xFE && s[2] == 0xAD && s[3] == 0xDE;
}

class Saves : public LeagueTest {
protected:
    void SetUp() override {
        LeagueTest::SetUp();
        // A random number in the name keeps test processes running at the same time out of each
        // other's folder. The path is only chosen here; tests that lay down files before any save
        // create the folder themselves.
        folder = fs::temp_directory_path() / ("saves_" + std::to_string(std::random_device{}()));
        SAVE_SetFolder(folder.string().c_str());
        SAVE_InitDirectory();
        LeagueGameServices services{};
        services.snapshotUsable = SnapshotWithMagic;
        LEAGUE_SetGameServices(services);
        // Starts each test with no game in progress, whatever ran before it in this process.
        SAVE_FreeMatchSnapshot();
    }
    void TearDown() override {
        SAVE_FreeMatchSnapshot();
        LEAGUE_SetGameServices({});
        // The save module stops using the folder before it is removed. The removal takes an error
        // code so that a failure there doesn't throw out of TearDown.
        SAVE_SetFolder(nullptr);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        LeagueTest::TearDown();
    }
    fs::path File(const char *name) const { return folder / name; }

    fs::path folder;
};

// The name field of a slot file: 32 bytes at the file's end, before the checksum.
void PutName(Bytes &b, const char *name) {
    // 36 is the 32-byte name plus the 4-byte sum, which gives 123432 in a game file and 1840 in a
    // card file. The field is zeroed first, since strlen leaves out the terminator and a shorter
    // name would otherwise keep the tail of the old one. Call Reseal afterwards.
    const size_t at = b.size() - 36;
    std::fill(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + 32), 0);
    std::memcpy(b.data() + at, name, std::strlen(name));
}

// A save game written byte by byte from the file's table loads, and the writer writes the same
// bytes with the slot's name inside them.
TEST_F(Saves, AGoldenSaveLoadsAndTheWriterWritesItByteForByte) {
    gGameOptions.innings = 2;
    gGameOptions.gameMode = uint8_t(GameMode::Season);
    // The options travel inside the league, in its optionsBackup, so this has to come before the
    // league image is taken; otherwise the load would have no 2 innings to bring back.
    OPTIONS_Backup();
    gLeague.teams[3].slots[0] = int16_t(gLeague.teams[4].slots[0]); // some change to carry
    const Bytes league = LeagueBytes();
    uint8_t *kept = MakeSnapshot(7);
    // Copied now because the block itself is released before the load.
    Bytes snapshot(kept, kept + 26588);

    // The size is the sum of the fields: 24 bytes of head, 96816 of league, a 4-byte word, 26588
    // of snapshot, 32 of name and 4 of checksum make 123468.
    Bytes golden(123468, 0);
    const char signature[] = "VB98PC GAME";
    // sizeof counts the terminator, so 12 bytes go in and the other 4 of the 16-byte signature
    // field stay zero.
    std::memcpy(golden.data(), signature, sizeof signature);
    Put32(golden, 16, 2);
    Put32(golden, 20, 2); // series
    std::memcpy(golden.data() + 24, league.data(), league.size());
    // An arbitrary pattern: the file written further down must show this word again unchanged.
    Put32(golden, 96840, 0x12345678);
    std::memcpy(golden.data() + 96844, snapshot.data(), snapshot.size());
    const char four[] = "Game four";
    std::memcpy(golden.data() + 123432, four, sizeof four);
    Reseal(golden);
    fs::create_directories(folder);
    WriteBytes(File("SERI04.SAV"), golden);

    // With the league, the options and the block all cleared, whatever the checks find afterwards
    // can only have come from the file.
    std::memset(&gLeague, 0, sizeof gLeague);
    gGameOptions = GameOptions{};
    purgemem(kept);
    // Slots count from 0 and file names from 1, so slot 3 is SERI04.SAV.
    ASSERT_EQ(SAVE_ReadGame(SAVEKIND_SERIES, 3), SAVE_DONE);
    EXPECT_EQ(LeagueBytes(), league);
    EXPECT_EQ(gGameOptions.innings, 2);
    EXPECT_EQ(OPTIONS_GameMode(), GameMode::Season);
    ASSERT_EQ(SAVE_HasMatchSnapshot(), 1);
    const auto *loaded = static_cast<const uint8_t *>(SAVE_GetMatchSnapshot());
    EXPECT_EQ(Bytes(loaded, loaded + 26588), snapshot);

    // Writes what the load just left in memory, so the new file may differ from the golden one
    // only in the name and, through it, the sum.
    ASSERT_EQ(SAVE_WriteGame(SAVEKIND_SERIES, 5, "Game six"), SAVE_DONE);
    Bytes six = golden;
    PutName(six, "Game six");
    Reseal(six);
    EXPECT_EQ(ReadBytes(File("SERI06.SAV")), six);
    char names[310];
    ASSERT_EQ(SAVE_ReadDirectory(SAVEKIND_SERIES, names), SAVE_DONE);
    // A directory is ten entries of 31 bytes, 30 characters and a terminator, so slot 3 starts at
    // byte 93.
    EXPECT_STREQ(names + 3 * 31, "Game four");
    EXPECT_STREQ(names + 5 * 31, "Game six");
    EXPECT_FALSE(fs::exists(File("SERIES.DIR"))) << "the names live in the slots";
}

// Files written before the names moved into them (version 1: no name field, the sum at the end)
// load, and take their names from the kind's directory file; the next save or delete of such a
// slot leaves it with its own name or none, whatever the directory still says.
TEST_F(Saves, FilesOfVersionOneLoadWithTheirDirectorysNames) {
    const Bytes league = LeagueBytes();
    // The version 2 size less the 32-byte name: 123468 - 32 = 123436. The snapshot area stays
    // zero, so these saves carry no game in progress.
    Bytes game(123436, 0);
    std::memcpy(game.data(), "VB98PC GAME", 12);
    Put32(game, 16, 1);
    Put32(game, 20, 0); // season
    std::memcpy(game.data() + 24, league.data(), league.size());
    Reseal(game);
    // 20 bytes of head, 35 rows of 52 bytes and the sum make 1844. Card files have no kind word,
    // so their rows start at 20 and not at 24.
    Bytes card(1844, 0);
    std::memcpy(card.data(), "VB98PC LINEUP", 14);
    Put32(card, 16, 1);
    std::memcpy(card.data() + 20, gLeague.cards, 1820);
    Reseal(card);
    // Gives a name to all ten slots, even those without a file, so the checks below can tell a
    // name taken from the directory from one the slot has no right to.
    Bytes directory(310, 0);
    for (int slot = 0; slot < 10; ++slot)
        std::snprintf(reinterpret_cast<char *>(directory.data()) + slot * 31, 31, "old %d", slot);
    fs::create_directories(folder);
    for (const char *file : {"SEAS01.SAV", "SEAS02.SAV", "SEAS03.SAV"})
        WriteBytes(File(file), game);
    WriteBytes(File("SEASON.DIR"), directory);
    WriteBytes(File("LINE01.SAV"), card);
    WriteBytes(File("LINE02.SAV"), card);
    WriteBytes(File("LINEUP.DIR"), directory);

    // Makes memory differ from the file, so the comparison after the load proves that the league
    // was really replaced.
    gLeague.teams[2].head[1] = 77;
    ASSERT_EQ(SAVE_ReadGame(SAVEKIND_SEASON, 0), SAVE_DONE);
    EXPECT_EQ(LeagueBytes(), league);
    EXPECT_EQ(SAVE_IsGameSlotUsable(SAVEKIND_SEASON, 0), 1);
    EXPECT_EQ(SAVE_IsLineupSlotUsable(0), 1);
    const LineupCard team3 = gLeague.cards[3];
    // Puts the row out of step with the file; reading slot 0 for team 3 has to bring the first
    // order back.
    std::swap(gLeague.cards[3].entries[10], gLeague.cards[3].entries[11]);
    ASSERT_EQ(SAVE_ReadLineupCard(0, 3), SAVE_DONE);
    EXPECT_EQ(std::memcmp(&gLeague.cards[3], &team3, 52), 0);

    // Slot 1 is saved over and slot 2 deleted, while slot 0 stays in version 1. The directory
    // still says "old 1" and "old 2" for the two, and neither name may show up again.
    ASSERT_EQ(SAVE_WriteGame(SAVEKIND_SEASON, 1, "mine now"), SAVE_DONE);
    ASSERT_EQ(SAVE_DeleteGame(SAVEKIND_SEASON, 2), SAVE_DONE);
    char names[310];
    ASSERT_EQ(SAVE_ReadDirectory(SAVEKIND_SEASON, names), SAVE_DONE);
    EXPECT_STREQ(names, "old 0");
    EXPECT_STREQ(names + 31, "mine now");
    EXPECT_STREQ(names + 2 * 31, "") << "a deleted slot has no name";
    EXPECT_STREQ(names + 3 * 31, "") << "no file, no name";
    EXPECT_EQ(ReadBytes(File("SEASON.DIR")), directory) << "the directory is only read";

    // A card saved into an old file keeps the other teams' rows and takes its name.
    std::swap(gLeague.cards[3].entries[10], gLeague.cards[3].entries[11]);
    // The row for team 3 was swapped again just above, so it differs from the one in the old file
    // and the comparison below can tell which of the two was written.
    ASSERT_EQ(SAVE_WriteLineupCard(1, 3, "card"), SAVE_DONE);
    const Bytes written = ReadBytes(File("LINE02.SAV"));
    // The old 1844 bytes plus a 32-byte name: the save turned the file into version 2 and didn't
    // patch it in place.
    ASSERT_EQ(written.size(), 1876u);
    for (int row = 0; row < 35; ++row)
        EXPECT_EQ(std::memcmp(written.data() + 20 + row * 52,
                              row == 3 ? reinterpret_cast<const uint8_t *>(&gLeague.cards[3])
                                       : card.data() + 20 + row * 52,
                              52),
                  0)
            << row;
    // Slot 0 was never saved over, so its name still comes from LINEUP.DIR, while slot 1 now
    // answers with its own.
    ASSERT_EQ(SAVE_ReadLineupDirectory(names), SAVE_DONE);
    EXPECT_STREQ(names, "old 0");
    EXPECT_STREQ(names + 31, "card");
    EXPECT_STREQ(names + 2 * 31, "");
}

TEST_F(Saves, TheFileNamesOfEveryKind) {
    const struct {
        int32_t kind;
        int32_t slot;
        const char *file;
        const char *directory;
    } cases[] = {
        {SAVEKIND_SEASON, 0, "SEAS01.SAV", "SEASON.DIR"},
        {SAVEKIND_SEASON, 9, "SEAS10.SAV", "SEASON.DIR"},
        {SAVEKIND_PLAYOFF, 1, "PLAY02.SAV", "PLAYOFF.DIR"},
        {SAVEKIND_SERIES, 2, "SERI03.SAV", "SERIES.DIR"},
        {SAVEKIND_EXHIBITION, 3, "EXHI04.SAV", "EXHIB.DIR"},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(SAVE_WriteGame(c.kind, c.slot, c.file), SAVE_DONE) << c.file;
        EXPECT_EQ(fs::file_size(File(c.file)), 123468u) << c.file;
        EXPECT_FALSE(fs::exists(File(c.directory))) << c.directory;
    }
    // The first and last of the five lineup slots.
    for (int slot : {0, 4}) {
        ASSERT_EQ(SAVE_WriteLineupCard(slot, 2, "card"), SAVE_DONE);
        EXPECT_EQ(fs::file_size(File(slot ? "LINE05.SAV" : "LINE01.SAV")), 1876u);
    }
    // Nothing but the files: no half-written file is left beside them.
    int files = 0;
    for (const auto &entry : fs::directory_iterator(folder)) {
        ++files;
        EXPECT_EQ(entry.path().extension(), ".SAV") << entry.path();
    }
    // The five cases use different files, and so do the two lineup slots, so nothing overlaps and
    // the count must be exactly seven.
    EXPECT_EQ(files, 5 + 2);
}

TEST_F(Saves, SlotsKindsAndTeamsOutOfRange) {
    // The calls run in order while the array is being built, before anything is compared. The
    // "missing" rows near the end therefore also rely on the refused writes above them having
    // created no file. The directory row passes a null buffer, so a bad kind has to be noticed
    // before the names are written.
    const struct {
        const char *what;
        int32_t result, want;
    } cases[] = {
        {"write slot 10", SAVE_WriteGame(0, 10, "x"), SAVE_BADSLOT},
        {"write slot -1", SAVE_WriteGame(0, -1, "x"), SAVE_BADSLOT},
        {"read slot 10", SAVE_ReadGame(1, 10), SAVE_BADSLOT},
        {"delete slot 10", SAVE_DeleteGame(2, 10), SAVE_BADSLOT},
        {"write kind 4", SAVE_WriteGame(4, 0, "x"), SAVE_BADKIND},
        {"read kind -1", SAVE_ReadGame(-1, 0), SAVE_BADKIND},
        {"delete kind 4", SAVE_DeleteGame(4, 0), SAVE_BADKIND},
        {"directory kind 4", SAVE_ReadDirectory(4, nullptr), SAVE_BADKIND},
        {"lineup slot 5", SAVE_WriteLineupCard(5, 0, "x"), SAVE_BADSLOT},
        {"lineup read slot 5", SAVE_ReadLineupCard(5, 0), SAVE_BADSLOT},
        {"lineup delete slot 5", SAVE_DeleteLineupCard(5), SAVE_BADSLOT},
        {"lineup team 35", SAVE_WriteLineupCard(0, 35, "x"), SAVE_BADSLOT},
        {"lineup read team -1", SAVE_ReadLineupCard(0, -1), SAVE_BADSLOT},
        {"usable kind 4", SAVE_IsGameSlotUsable(4, 0), 0},
        {"usable slot 10", SAVE_IsGameSlotUsable(0, 10), 0},
        {"lineup usable slot 5", SAVE_IsLineupSlotUsable(5), 0},
        {"missing save", SAVE_ReadGame(0, 0), SAVE_MISSING},
        {"missing card", SAVE_ReadLineupCard(0, 0), SAVE_MISSING},
        {"a missing file's slot is usable", SAVE_IsGameSlotUsable(3, 9), 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.result, c.want) << c.what;
    // These are the names that slot 10 of the season and slot 5 of the lineups would get if the
    // number were used without a range check.
    EXPECT_FALSE(fs::exists(File("SEAS11.SAV")));
    EXPECT_FALSE(fs::exists(File("LINE06.SAV")));
}

TEST_F(Saves, ADeletedSlotLeavesAnEmptyFileThatDoesNotLoad) {
    ASSERT_EQ(SAVE_WriteGame(SAVEKIND_PLAYOFF, 2, "before the final"), SAVE_DONE);
    ASSERT_EQ(SAVE_WriteGame(SAVEKIND_PLAYOFF, 3, "kept"), SAVE_DONE);
    ASSERT_EQ(SAVE_DeleteGame(SAVEKIND_PLAYOFF, 2), SAVE_DONE);
    // Deleting empties the file and leaves it in place. That gives a deleted slot other answers
    // than one never used: it is not usable and reads as SAVE_BADFILE, where a missing file counts
    // as usable and reads as SAVE_MISSING.
    EXPECT_EQ(fs::file_size(File("PLAY03.SAV")), 0u);
    EXPECT_EQ(SAVE_IsGameSlotUsable(SAVEKIND_PLAYOFF, 2), 0);
    EXPECT_EQ(SAVE_ReadGame(SAVEKIND_PLAYOFF, 2), SAVE_BADFILE);
    char names[310];
    ASSERT_EQ(SAVE_ReadDirectory(SAVEKIND_PLAYOFF, names), SAVE_DONE);
    EXPECT_EQ(names[2 * 31], 0);
    EXPECT_STREQ(names + 3 * 31, "kept");

    ASSERT_EQ(SAVE_WriteLineupCard(1, 4, "mine"), SAVE_DONE);
    ASSERT_EQ(SAVE_DeleteLineupCard(1), SAVE_DONE);
    EXPECT_EQ(fs::file_size(File("LINE02.SAV")), 0u);
    EXPECT_EQ(SAVE_IsLineupSlotUsable(1), 0);
    EXPECT_EQ(SAVE_ReadLineupCard(1, 4), SAVE_BADFILE);
}

// Each kind lists its own slots' names; a name is cut to 30 characters, and names read from a
// file (a slot's own or an old directory's) end inside their field whatever the file held.
TEST_F(Saves, NamesStayWithTheirKindAndEndInsideTheirField) {
    ASSERT_EQ(SAVE_WriteGame(SAVEKIND_SEASON, 0, "a season"), SAVE_DONE);
    ASSERT_EQ(SAVE_WriteGame(SAVEKIND_EXHIBITION, 1, "an exhibition"), SAVE_DONE);
    char names[310];
    // Slot 5 has no file yet, and deleting it still succeeds. Neither the name in slot 1 nor the
    // season's list may suffer from it.
    ASSERT_EQ(SAVE_DeleteGame(SAVEKIND_EXHIBITION, 5), SAVE_DONE);
    ASSERT_EQ(SAVE_ReadDirectory(SAVEKIND_EXHIBITION, names), SAVE_DONE);
    EXPECT_STREQ(names + 31, "an exhibition");
    EXPECT_EQ(names[0], 0);
    ASSERT_EQ(SAVE_ReadDirectory(SAVEKIND_SEASON, names), SAVE_DONE);
    EXPECT_STREQ(names, "a season");

    const std::string longName(40, 'N');
    ASSERT_EQ(SAVE_WriteGame(SAVEKIND_SEASON, 9, longName.c_str()), SAVE_DONE);
    ASSERT_EQ(SAVE_ReadDirectory(SAVEKIND_SEASON, names), SAVE_DONE);
    EXPECT_EQ(std::string(names + 9 * 31), longName.substr(0, 30));
    Bytes own = ReadBytes(File("SEAS10.SAV"));
    // Fills all 32 bytes of the name field, so no zero ends the name. The reader has to stop after
    // 30 characters and add the terminator itself.
    std::fill(own.end() - 36, own.end() - 4, 'Z');
    Reseal(own);
    WriteBytes(File("SEAS10.SAV"), own);
    ASSERT_EQ(SAVE_ReadDirectory(SAVEKIND_SEASON, names), SAVE_DONE);
    EXPECT_EQ(std::string(names + 9 * 31), std::string(30, 'Z'));
    // The name takes no part in deciding whether a game is sound: with the sum right, the save
    // loads.
    EXPECT_EQ(SAVE_ReadGame(SAVEKIND_SEASON, 9), SAVE_DONE);

    // An old directory: its names serve files of version 1 only.
    Bytes old = ReadBytes(File("SEAS01.SAV"));
    // Cutting out the name field and setting the version to 1 turns a new file into an old one:
    // 123468 bytes become 123436, with the sum again right behind the snapshot.
    old.erase(old.end() - 36, old.end() - 4);
    Put32(old, 16, 1);
    Reseal(old);
    WriteBytes(File("SEAS02.SAV"), old);
    // 310 bytes without a single zero, so an entry copied without a limit would run on into the
    // next one.
    Bytes raw(310, 'Z');
    WriteBytes(File("SEASON.DIR"), raw);
    ASSERT_EQ(SAVE_ReadDirectory(SAVEKIND_SEASON, names), SAVE_DONE);
    EXPECT_STREQ(names, "a season");
    // Slot 0 has its own name and ignores the directory, slot 1 is of version 1 and gets the entry
    // cut to 30, and slot 2 has no file and so no name.
    EXPECT_EQ(std::string(names + 31), std::string(30, 'Z'));
    EXPECT_EQ(names[2 * 31], 0);
    // One byte short makes the directory unreadable. The call reports it but still fills the
    // buffer: slot 0 keeps its name and slot 1 gets an empty one.
    raw.resize(309);
    WriteBytes(File("SEASON.DIR"), raw);
    EXPECT_EQ(SAVE_ReadDirectory(SAVEKIND_SEASON, names), SAVE_READFAILED);
    EXPECT_STREQ(names, "a season") << "a slot's own name does not hang on the directory";
    EXPECT_EQ(names[31], 0);
    // A directory that doesn't exist is no error, unlike one of the wrong size; the old slot just
    // has no name.
    fs::remove(File("SEASON.DIR"));
    EXPECT_EQ(SAVE_ReadDirectory(SAVEKIND_SEASON, names), SAVE_DONE);
    EXPECT_EQ(names[31], 0);
}

TEST_F(Saves, WithoutAGameInProgressTheSaveCarriesZerosAndLoadsNone) {
    ASSERT_EQ(SAVE_WriteGame(SAVEKIND_SEASON, 0, "no game"), SAVE_DONE);
    const Bytes file = ReadBytes(File("SEAS01.SAV"));
    EXPECT_EQ(Get32(file, 96840), 0u);
    // From the start of the snapshot at 96844 to the start of the name at 123432, which is 26588
    // bytes.
    for (size_t i = 96844; i < 123432; ++i)
        ASSERT_EQ(file[i], 0) << i;

    SAVE_SetMatchSnapshot(MakeSnapshot(3)); // a game of the run before the load
    ASSERT_EQ(SAVE_ReadGame(SAVEKIND_SEASON, 0), SAVE_DONE);
    // The load replaces the whole state, so a save without a game also drops the one that was
    // being held.
    EXPECT_EQ(SAVE_HasMatchSnapshot(), 0);
}

TEST_F(Saves, ASaveWhoseGameTheGameCannotResumeIsRefused) {
    SAVE_SetMatchSnapshot(MakeSnapshot(5));
    ASSERT_EQ(SAVE_WriteGame(SAVEKIND_SEASON, 1, "with a game"), SAVE_DONE);
    Bytes file = ReadBytes(File("SEAS02.SAV"));
    file[96844] ^= 0xFF; // the magic no longer holds
    // The sum is right again, so what refuses the file is the snapshotUsable service, which finds
    // 0x14 where it wants 0xEB.
    Reseal(file);
    WriteBytes(File("SEAS02.SAV"), file);
    // Memory now differs from the file, so a league loaded before the snapshot was checked would
    // show up in the comparison.
    gLeague.teams[0].head[5] = 99;
    const Bytes before = LeagueBytes();
    EXPECT_EQ(SAVE_ReadGame(SAVEKIND_SEASON, 1), SAVE_BADFILE);
    EXPECT_EQ(LeagueBytes(), before);
    EXPECT_EQ(SAVE_HasMatchSnapshot(), 1); // the kept game stays
}

TEST_F(Saves, AFileOfAnotherKindIsRefusedEvenWithItsChecksumRight) {
    ASSERT_EQ(SAVE_WriteGame(SAVEKIND_SEASON, 0, "season"), SAVE_DONE);
    // The copy is a whole, correctly summed file whose kind word at offset 20 still says season.
    // The reader must compare that word with the kind asked for and not go by the file name.
    fs::copy_file(File("SEAS01.SAV"), File("PLAY01.SAV"));
    const Bytes before = LeagueBytes();
    EXPECT_EQ(SAVE_ReadGame(SAVEKIND_PLAYOFF, 0), SAVE_BADFILE);
    EXPECT_EQ(LeagueBytes(), before);
    EXPECT_EQ(SAVE_ReadGame(SAVEKIND_SEASON, 0), SAVE_DONE);
}

// Short, long, bit-flipped and resealed-but-wrong saves: each refused, nothing changed.
TEST_F(Saves, DamagedSavesAreRefusedWhole) {
    SAVE_SetMatchSnapshot(MakeSnapshot(9));
    ASSERT_EQ(SAVE_WriteGame(SAVEKIND_EXHIBITION, 0, "good"), SAVE_DONE);
    const Bytes good = ReadBytes(File("EXHI01.SAV"));
    gLeague.teams[7].head[3] = 123; // a mark every refused load must leave
    const Bytes before = LeagueBytes();
    const GameOptions options = gGameOptions;
    const void *keptBefore = SAVE_GetMatchSnapshot();

    // Puts the damaged bytes in the slot, tries to load them and checks that the league, the
    // options and the held snapshot are as before. The snapshot is compared by address, so
    // swapping in another block counts as a change too.
    auto refused = [&](const Bytes &file, const std::string &what) {
        WriteBytes(File("EXHI01.SAV"), file);
        EXPECT_EQ(SAVE_ReadGame(SAVEKIND_EXHIBITION, 0), SAVE_BADFILE) << what;
        EXPECT_EQ(LeagueBytes(), before) << what;
        EXPECT_EQ(std::memcmp(&gGameOptions, &options, sizeof options), 0) << what;
        EXPECT_EQ(SAVE_GetMatchSnapshot(), keptBefore) << what;
    };
    // The lengths sit at the borders of the layout: nothing, one byte, the head alone, head and
    // league, the size of a version 1 file, and one byte short of whole.
    for (size_t length :
         {size_t(0), size_t(1), size_t(24), size_t(96840), size_t(123436), size_t(123467)})
        refused(Bytes(good.begin(), good.begin() + std::ptrdiff_t(length)),
                "cut to " + std::to_string(length));
    Bytes longer = good;
    longer.push_back(0);
    refused(longer, "one byte more");
    // A fixed seed draws the same damage on every run, so a failing round can be repeated.
    std::mt19937 rng(44);
    for (int round = 0; round < 40; ++round) {
        Bytes flipped = good;
        const size_t at = rng() % flipped.size();
        // Flipping one bit changes a byte by a power of two from 1 to 128. The sum over the data,
        // or else the stored sum, then moves while the other stays, so the two can't agree.
        flipped[at] ^= uint8_t(1u << (rng() % 8));
        refused(flipped, "bit flipped at " + std::to_string(at));
    }
    Bytes signature = good;
    signature[3] = 'X';
    // With the sum made right, only the check of the signature is left to refuse the file.
    Reseal(signature);
    refused(signature, "another signature");
    for (uint32_t v : {0u, 1u, 3u}) {
        Bytes version = good;
        Put32(version, 16, v);
        // Version 1 is a readable version, but only at 123436 bytes; at 123468 it has to be
        // refused like 0 and 3.
        Reseal(version);
        refused(version, "version " + std::to_string(v) + " at the named size");
    }

    // Resealed leagues that do not hold together.
    const struct {
        const char *what;
        // Each entry spoils one thing in a sound league. Some fields are packed: the game count of
        // a series sits from bit 12 of state, hence 9u << 12, and a season game keeps its second
        // team from bit 7, so 40 | (3 << 7) is 424.
        void (*damage)(LeagueData &);
    } leagues[] = {
        {"a roster naming player 825", [](LeagueData &d) { d.teams[3].slots[2] = 825; }},
        {"a roster naming an unlisted created player",
         [](LeagueData &d) { d.teams[3].slots[2] = 830; }},
        {"a created id past 850", [](LeagueData &d) { d.createdIds[0] = 851; }},
        {"a created name without its end",
         [](LeagueData &d) {
             // Id 826 lists the created player, so its name counts; 32 letters then fill the field
             // and leave no room for a terminator.
             d.createdIds[0] = 826;
             std::memset(d.createdNames[0], 'A', 32);
         }},
        {"a card's batting order naming position 10",
         [](LeagueData &d) { d.cards[12].entries[14] = 10; }},
        {"a card with five starters", [](LeagueData &d) { d.cards[0].entries[24] = 5; }},
        {"a roster naming player 900", [](LeagueData &d) { d.teams[3].slots[2] = 900; }},
        {"a series of nine games", [](LeagueData &d) { d.standaloneSeries.state = 9u << 12; }},
        {"a series of eight games", [](LeagueData &d) { d.standaloneSeries.state = 8u << 12; }},
        {"a rotation of seven", [](LeagueData &d) { d.cards[5].entries[24] = 7; }},
        {"options with league kind 9", [](LeagueData &d) { d.optionsBackup.leagueKind = 9; }},
        {"a season series past its entries",
         [](LeagueData &d) { d.season.series.state = (7u << 12) | (9u << 16); }},
        {"a playoff current game 41", [](LeagueData &d) { d.standalonePlayoff.current = 41; }},
        {"a playoff seed team 36", [](LeagueData &d) { d.season.playoff.seedTeams[3] = 36; }},
        {"a season of 211 days", [](LeagueData &d) { d.season.counters[0] = 211; }},
        {"a season game of team 40", [](LeagueData &d) { d.season.days[5][2] = 40 | (3 << 7); }},
        {"a managed team 30", [](LeagueData &d) { d.season.managed[1] = 30; }},
        {"options with game mode 9", [](LeagueData &d) { d.optionsBackup.gameMode = 9; }},
        {"options with 27 innings", [](LeagueData &d) { d.optionsBackup.innings = 13; }},
    };
    for (const auto &c : leagues) {
        auto league = std::make_unique<LeagueData>();
        std::memcpy(league.get(), good.data() + 24, sizeof *league);
        char why[80] = {};
        // The league must pass before it is damaged, or the refusal below would say nothing about
        // the damage.
        ASSERT_EQ(LEAGUE_CheckData(*league, why, sizeof why), 1) << why;
        c.damage(*league);
        // The checker is asked directly first and then through a load, so a failure shows whether
        // the rule itself or its use by the reader is at issue.
        EXPECT_EQ(LEAGUE_CheckData(*league, why, sizeof why), 0) << c.what;
        Bytes file = good;
        std::memcpy(file.data() + 24, league.get(), sizeof *league);
        Reseal(file);
        refused(file, c.what);
    }
    // The undamaged bytes still load from the same slot, so the refusals above came from the
    // contents and not from something left behind by the earlier attempts.
    WriteBytes(File("EXHI01.SAV"), good);
    EXPECT_EQ(SAVE_ReadGame(SAVEKIND_EXHIBITION, 0), SAVE_DONE);
}

TEST_F(Saves, LineupCardsTakeOneTeamsRow) {
    // An empty slot takes every team's row; a second save changes only the saving team's.
    ASSERT_EQ(SAVE_WriteLineupCard(2, 6, "first"), SAVE_DONE);
    Bytes file = ReadBytes(File("LINE03.SAV"));
    ASSERT_EQ(file.size(), 1876u);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(file.data())), "VB98PC LINEUP");
    EXPECT_EQ(Get32(file, 16), 2u);
    EXPECT_EQ(std::memcmp(file.data() + 20, gLeague.cards, 1820), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(file.data() + 1840)), "first");
    const Bytes first = file;

    // Both rows are changed after the first save but only team 9 saves again. Team 9's change must
    // reach the file, and team 6's must stay out of it.
    const LineupCard team6 = gLeague.cards[6], team9 = gLeague.cards[9];
    std::swap(gLeague.cards[9].entries[10], gLeague.cards[9].entries[11]);
    std::swap(gLeague.cards[6].entries[12], gLeague.cards[6].entries[13]);
    ASSERT_EQ(SAVE_WriteLineupCard(2, 9, "second"), SAVE_DONE);
    file = ReadBytes(File("LINE03.SAV"));
    for (int row = 0; row < 35; ++row) {
        const size_t at = 20 + size_t(row) * 52;
        const void *want = row == 9 ? static_cast<const void *>(&gLeague.cards[9])
                                    : static_cast<const void *>(first.data() + at);
        EXPECT_EQ(std::memcmp(file.data() + at, want, 52), 0) << row;
    }
    char names[310];
    ASSERT_EQ(SAVE_ReadLineupDirectory(names), SAVE_DONE);
    // The slot has a single name, so the later save replaces "first" even though 34 of the rows
    // are still from that save.
    EXPECT_STREQ(names + 2 * 31, "second");
    char copied[310];
    // Right after a directory read, the copy must hold the same 310 bytes that the read gave.
    SAVE_CopyLineupNames(copied);
    EXPECT_EQ(std::memcmp(copied, names, 310), 0);

    // Reading takes only the loading team's row.
    gLeague.cards[6] = team6;
    gLeague.cards[9] = team9;
    const LineupCard team10 = gLeague.cards[10];
    gLeague.cards[10].entries[15] = 0; // a change the read must not undo
    ASSERT_EQ(SAVE_ReadLineupCard(2, 9), SAVE_DONE);
    EXPECT_EQ(gLeague.cards[9].entries[10], team9.entries[11]);
    EXPECT_EQ(gLeague.cards[9].entries[11], team9.entries[10]);
    EXPECT_EQ(gLeague.cards[6].entries[12], team6.entries[12]);
    EXPECT_NE(std::memcmp(&gLeague.cards[10], &team10, 52), 0);
}

TEST_F(Saves, ALoadedCardKeepsTheRotationsOrder) {
    LineupCard &card = gLeague.cards[5];
    // The rotation is expected to have four entries, at 20 to 23, with their number in entry 24;
    // the array below is sized for that.
    ASSERT_EQ(card.entries[24], 4);
    const int16_t r[4] = {card.entries[20], card.entries[21], card.entries[22], card.entries[23]};
    ASSERT_EQ(SAVE_WriteLineupCard(0, 5, "rotation"), SAVE_DONE);
    // Since the save the rotation turned over twice.
    card.entries[20] = r[2], card.entries[21] = r[3], card.entries[22] = r[0],
    card.entries[23] = r[1];
    // The file holds r0 r1 r2 r3 and memory now holds r2 r3 r0 r1. A plain copy of the row would
    // turn the rotation back to r0, so the reader has to keep the order in memory.
    ASSERT_EQ(SAVE_ReadLineupCard(0, 5), SAVE_DONE);
    EXPECT_EQ(card.entries[20], r[2]);
    EXPECT_EQ(card.entries[21], r[3]);
    EXPECT_EQ(card.entries[22], r[0]);
    EXPECT_EQ(card.entries[23], r[1]);
}

TEST_F(Saves, DamagedLineupFilesAreRefused) {
    // Team 0 saves into an empty slot, which writes the rows of all the teams, so row 8 is there
    // to be damaged and read.
    ASSERT_EQ(SAVE_WriteLineupCard(3, 0, "cards"), SAVE_DONE);
    const Bytes good = ReadBytes(File("LINE04.SAV"));
    const LineupCard before = gLeague.cards[8];
    const struct {
        const char *what;
        // Offsets are 20 of head, 52 per row and 2 per entry: entry 11 of row 8 is at 20 + 416 +
        // 22 = 458.
        size_t at;
        int16_t value;
        bool reseal;
    } cases[] = {
        {"a bit changed", 20 + 8 * 52 + 3, 0x40, false},
        {"batting order position 12", 20 + 8 * 52 + 2 * 11, 12, true},
        {"an unknown player", 20 + 8 * 52 + 2 * 4, 900, true},
        {"six in the rotation", 20 + 8 * 52 + 2 * 24, 6, true},
        {"seven in the rotation", 20 + 8 * 52 + 2 * 24, 7, true},
    };
    for (const auto &c : cases) {
        Bytes file = good;
        if (c.reseal) {
            // Writes the 16-bit entry low byte first: 900 is 0x0384 and becomes 84 03.
            file[c.at] = uint8_t(c.value);
            file[c.at + 1] = uint8_t(uint16_t(c.value) >> 8);
            Reseal(file);
        } else {
            // The sum is left alone here, so the flipped bit is caught by the checksum and not by
            // the rules for a card.
            file[c.at] ^= uint8_t(c.value);
        }
        WriteBytes(File("LINE04.SAV"), file);
        EXPECT_EQ(SAVE_ReadLineupCard(3, 8), SAVE_BADFILE) << c.what;
        EXPECT_EQ(std::memcmp(&gLeague.cards[8], &before, 52), 0) << c.what;
        // Saving into a damaged file is refused too, rather than sealing the damage in.
        if (!c.reseal) {
            EXPECT_EQ(SAVE_WriteLineupCard(3, 8, "over"), SAVE_BADFILE) << c.what;
        }
    }
    // 1875 bytes, a size that fits neither version of the card file.
    Bytes shorter(good.begin(), good.end() - 1);
    WriteBytes(File("LINE04.SAV"), shorter);
    EXPECT_EQ(SAVE_ReadLineupCard(3, 8), SAVE_BADFILE);
    EXPECT_EQ(SAVE_IsLineupSlotUsable(3), 0);
    // A file of another size is replaced whole by the next save.
    EXPECT_EQ(SAVE_WriteLineupCard(3, 8, "fresh"), SAVE_DONE);
    EXPECT_EQ(SAVE_ReadLineupCard(3, 8), SAVE_DONE);
}

// Random damage with the checksum made right again: each reader either refuses the file and
// changes nothing, or takes what passes its checks.
TEST_F(Saves, ResealedRandomDamageIsRefusedOrHoldsTogether) {
    ASSERT_EQ(SAVE_WriteGame(SAVEKIND_SEASON, 1, "fuzz"), SAVE_DONE);
    ASSERT_EQ(SAVE_WriteLineupCard(1, 0, "fuzz"), SAVE_DONE);
    const Bytes game = ReadBytes(File("SEAS02.SAV"));
    const Bytes card = ReadBytes(File("LINE02.SAV"));
    std::mt19937 rng(72);
    int refused = 0;
    for (int round = 0; round < 300; ++round) {
        const bool lineup = round % 2 == 1;
        Bytes file = lineup ? card : game;
        // A few bytes anywhere after the head, or a run inside one record.
        const int hits = 1 + int(rng() % 4);
        // Offsets run from 20 to the last byte before the sum, so the signature and version stay
        // intact. In a game file that range includes the kind word at 20 to 23.
        for (int h = 0; h < hits; ++h)
            file[20 + rng() % (file.size() - 24)] = uint8_t(rng());
        Reseal(file);
        // Taken anew each round, because an accepted file changes the league for the rounds after
        // it.
        const Bytes before = LeagueBytes();
        int32_t result;
        if (lineup) {
            WriteBytes(File("LINE02.SAV"), file);
            result = SAVE_ReadLineupCard(1, int32_t(rng() % 35));
        } else {
            WriteBytes(File("SEAS02.SAV"), file);
            result = SAVE_ReadGame(SAVEKIND_SEASON, 1);
        }
        if (result == SAVE_BADFILE) {
            ++refused;
            EXPECT_EQ(LeagueBytes(), before) << "round " << round;
        } else {
            ASSERT_EQ(result, SAVE_DONE) << "round " << round;
            // An accepted file must leave a league that passes the full check, also when only a
            // single card row was read into it.
            EXPECT_EQ(LEAGUE_CheckData(gLeague, nullptr, 0), 1) << "round " << round;
        }
        // Drops a snapshot that an accepted game may have brought along, so the next round starts
        // without one.
        SAVE_FreeMatchSnapshot();
    }
    // Keeps the test from passing with readers that accept whatever they are given.
    EXPECT_GT(refused, 0);
}

// Saving when memory is short keeps the game in progress and answers -6.
TEST_F(Saves, ShortMemoryKeepsTheGameInProgress) {
    SAVE_SetMatchSnapshot(MakeSnapshot(1));
    const void *kept = SAVE_GetMatchSnapshot();
    std::vector<void *> fillers;
    // A null result ends the loop. The big blocks use up most of the MB_RAM pool quickly, and the
    // 4096 and 512 byte rounds after them fill the gaps that are left.
    while (void *b = safereservemem0("filler", 65536, MB_RAM))
        fillers.push_back(b);
    for (int32_t size : {4096, 512})
        while (void *b = safereservemem0("filler", size, MB_RAM))
            fillers.push_back(b);
    EXPECT_EQ(SAVE_WriteGame(SAVEKIND_SEASON, 0, "no room"), SAVE_NOMEMORY);
    EXPECT_EQ(SAVE_GetMatchSnapshot(), kept);
    // The save must fail before it touches the folder, so no empty or partial file appears in the
    // slot.
    EXPECT_FALSE(fs::exists(File("SEAS01.SAV")));
    EXPECT_EQ(SAVE_WriteLineupCard(0, 0, "no room"), SAVE_NOMEMORY);
    for (void *b : fillers)
        purgemem(b);
    // With the fillers released the same save succeeds, which shows that only the lack of memory
    // had stopped it.
    EXPECT_EQ(SAVE_WriteGame(SAVEKIND_SEASON, 0, "room"), SAVE_DONE);
}

// The folder refuses the write: the old save and its name stay whole.
void ExpectOldSaveKept(const fs::path &folder, const Bytes &old, int32_t result) {
    // The write has already run by now, since its result is passed in as an argument. What remains
    // is to compare the file and its listed name with the state before it.
    EXPECT_EQ(result, SAVE_WRITEFAILED);
    EXPECT_EQ(ReadBytes(folder / "SEAS02.SAV"), old);
    char names[310];
    ASSERT_EQ(SAVE_ReadDirectory(SAVEKIND_SEASON, names), SAVE_DONE);
    EXPECT_STREQ(names + 31, "old");
}

TEST_F(Saves, AFailedWriteKeepsTheOldSaveWhole) {
    ASSERT_EQ(SAVE_WriteGame(SAVEKIND_SEASON, 1, "old"), SAVE_DONE);
    const Bytes old = ReadBytes(File("SEAS02.SAV"));
    gLeague.teams[2].head[1] = 77; // a league that differs from the saved one

    // Something stands where the new file would be written.
    fs::create_directories(File("SEAS02.SAV.new"));
    ExpectOldSaveKept(folder, old, SAVE_WriteGame(SAVEKIND_SEASON, 1, "new"));
    // Removed so that the next attempt can only fail because of the folder itself.
    fs::remove(File("SEAS02.SAV.new"));

    // A read-only folder. Permissions do not hold a privileged user back; the immutable
    // attribute does, where the file system has it.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    // Opening the probe for writing creates it if the folder allows that, so a failure to open
    // means the folder really refuses new files.
    bool readOnly = !std::ofstream(File("probe")).is_open();
    bool immutable = false;
    if (!readOnly) {
        fs::remove(File("probe"));
        immutable = std::system(("chattr +i '" + folder.string() + "' 2>/dev/null").c_str()) == 0;
        // The attribute may be set without having an effect, so the probe is tried again before
        // the folder counts as read-only.
        readOnly = immutable && !std::ofstream(File("probe")).is_open();
    }
    if (readOnly) {
        ExpectOldSaveKept(folder, old, SAVE_WriteGame(SAVEKIND_SEASON, 1, "new"));
        // Deleting has to write to the folder as well, so it fails with its own code and leaves
        // the save whole.
        EXPECT_EQ(SAVE_DeleteGame(SAVEKIND_SEASON, 1), SAVE_DELETEFAILED);
        EXPECT_EQ(ReadBytes(File("SEAS02.SAV")), old);
    }
    if (immutable) {
        // Must be undone before the permissions are restored and before TearDown, because nothing
        // can be removed from an immutable folder.
        [[maybe_unused]] int rc = std::system(("chattr -i '" + folder.string() + "'").c_str());
    }
    fs::permissions(folder, fs::perms::owner_all);
    // Skips only at the end, so the check with the blocked .new file has run in any case and the
    // folder can be written again.
    if (!readOnly) GTEST_SKIP() << "no way to make a folder read-only for this user here";
}

// A process saving over and over, killed at any moment: the slot holds a whole save under that
// save's own name, and the next load of the kind leaves no new file of a cut-short write behind.
// Even rounds kill at a drawn moment from the start (before the first save, or in any of the
// first few); odd rounds first wait for a save of the round to be in place and then kill at a
// drawn moment, so a slow machine still kills within the saving. Rounds go on until a kill cut
// a write short (its new file left beside the slot).
TEST_F(Saves, ASaveKilledAnywhereLeavesAWholeSlotItsNameAndNoNewFileAfterTheNextLoad) {
    std::mt19937 draw(62);
    int cutShort = 0, round = 0, rounds = 0;
    uint32_t last = 0; // the save the slot held after the round before
    // At least 16 rounds run, 8 of each sort; after that the first cut-short write ends the loop,
    // and 400 is the limit.
    for (; round < 400 && (round < 16 || cutShort == 0); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Numbers the saves so that each tells its round: round 3 starts at 30001. The largest
        // start, 3990001 in round 399, still fits the three bytes that carry it.
        const uint32_t first = uint32_t(round) * 10000u + 1;
        std::error_code none;
        // If there is no file yet the error code is set, and the wait below then takes the mere
        // appearance of the file as progress.
        const auto before = fs::last_write_time(File("SEAS01.SAV"), none);
        // The saving process: a copy of this one that saves until it is killed, and answers
        // only when a save fails.
        plat::Worker saver;
        ASSERT_TRUE(plat::startworker(saver, [first](std::vector<uint8_t> &failed) {
            char name[32];
            for (uint32_t i = first;; ++i) {
                // The number goes into the league low byte first, 30001 as 31 75 00 in hex, and
                // into the name as text. Comparing the two after the kill shows whether name and
                // contents come from the same save. Only the worker's copy of the league changes.
                for (int k = 0; k < 3; ++k)
                    gLeague.pitcherEnergy[k] = uint8_t(i >> (8 * k));
                std::snprintf(name, sizeof name, "save %u", unsigned(i));
                if (SAVE_WriteGame(SAVEKIND_SEASON, 0, name) != SAVE_DONE) {
                    failed.push_back(1);
                    return true;
                }
            }
        }));
        bool progressed = false;
        if (round % 2 == 1) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!progressed && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
                std::error_code missing;
                const auto now = fs::last_write_time(File("SEAS01.SAV"), missing);
                // The slot counts as saved in this round once the file exists and either was
                // absent before or has another write time.
                progressed = !missing && (none || now != before);
            }
            EXPECT_TRUE(progressed) << "no save in 20 s";
            std::this_thread::sleep_for(std::chrono::microseconds(draw() % 3000));
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(draw() % 20000));
        }
        // Signal 9 can't be caught, so the worker gets no chance to finish its write or clean up.
        const std::string kill = "kill -9 " + std::to_string(saver.pid);
        ASSERT_EQ(std::system(kill.c_str()), 0);
        std::vector<uint8_t> failed;
        // A killed worker leaves no answer, which makes this false. A true result would mean that
        // the worker returned by itself, which it does only after a failed save.
        ASSERT_FALSE(plat::finishworker(saver, failed)) << "a save failed";
        ++rounds;
        // Has to be counted before the load below, which clears such files away.
        for (const auto &e : fs::directory_iterator(folder))
            cutShort += e.path().extension() == ".new";
        if (!fs::exists(File("SEAS01.SAV"))) continue; // killed before its first save
        ASSERT_EQ(SAVE_ReadGame(SAVEKIND_SEASON, 0), SAVE_DONE);
        uint32_t saved = 0;
        // Puts the save's number together again from the three bytes the worker spread it over.
        for (int k = 0; k < 3; ++k)
            saved |= uint32_t(gLeague.pitcherEnergy[k]) << (8 * k);
        // This round's save, or with no save of this round in place the one before.
        if (progressed) {
            EXPECT_GE(saved, first);
        }
        // A number below this round's first means that the kill came before any save of the round
        // was in place, so the slot must still hold exactly what the last checked round found.
        if (saved < first) {
            EXPECT_EQ(saved, last);
        }
        char names[kSaveDirectorySize];
        ASSERT_EQ(SAVE_ReadDirectory(SAVEKIND_SEASON, names), SAVE_DONE);
        EXPECT_EQ(std::string(names), "save " + std::to_string(saved)) << "the slot's own name";
        last = saved;
        for (const auto &e : fs::directory_iterator(folder))
            EXPECT_NE(e.path().extension(), ".new") << e.path();
    }
    // Without at least one interrupted write the rounds would have shown only that finished saves
    // load.
    EXPECT_GT(cutShort, 0) << "no kill in " << rounds << " rounds cut a write short";
}

} // namespace
