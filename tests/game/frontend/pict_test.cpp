/*
 * Checks how a player's number becomes the names of his picture bank and shape tag, and how the
 * loader finds, replaces and frees pictures. The name test needs no files. The fixture builds its
 * archive with those same naming functions, so the loading tests rely on the names agreeing with
 * what the loader looks up. Pictures are recognised by width alone, and the archive name set
 * through setbigfile is global state that a load has to leave unchanged.
 */
#include "game/frontend/pict.h"

#include "../league/writtenleague.h"
#include "game/league/playerinfo_words.h"
#include "lib/gfx/shape.h"
#include "lib/sys/archive.h"
#include "lib/sys/file.h"
#include "mkdata/archivewriter.h"
#include "mkdata/shapewriter.h"

#include <string>
#include <vector>

namespace {

TEST(PlayerPictureNames, BanksAndTags) {
    // The form changes between 824 and 826: below it the number has no padding and takes an "a",
    // above it four digits stand alone. A nonzero full switches the extension to .psh, and a
    // negative number gives an empty name.
    const struct {
        int32_t number, full;
        const char *bank;
    } banks[] = {{37, 0, "37a.fsh"},   {0, 0, "0a.fsh"},     {824, 0, "824a.fsh"},
                 {826, 0, "0826.fsh"}, {850, 0, "0850.fsh"}, {5, 1, "005x.psh"},
                 {830, 1, "0830.psh"}, {-1, 0, ""}};
    for (const auto &b : banks) {
        char name[16];
        PICT_BankName(b.number, b.full, name);
        EXPECT_STREQ(name, b.bank) << b.number;
    }
    // Plain tags are padded with spaces to four characters, and a nonzero first makes the letter a
    // capital, as in "37A ". The bang form follows its own rule: 826 is "0826" in one and "!826a"
    // in the other.
    const struct {
        int32_t number, first;
        const char *tag, *bang;
    } tags[] = {{7, 0, "7a  ", "!0 7"},
                {37, 1, "37A ", "!037"},
                {123, 0, "123a", "!123a"},
                {826, 0, "0826", "!826a"},
                {1200, 1, "1200", "!1200"}};
    for (const auto &t : tags) {
        char tag[16], bang[16];
        PICT_FormatTag(tag, t.number, t.first);
        PICT_FormatTagBang(bang, t.number, t.first);
        EXPECT_STREQ(tag, t.tag) << t.number;
        EXPECT_STREQ(bang, t.bang) << t.number;
    }
}

// A picture archive for team 0: every player's bank with his tag, except the one left out, and
// the three generic banks. Each shape is as wide as the player's code mod 50 + 2, so which
// picture came back can be told; the generic ones are 60, 61 and 62 wide.
class PlayerPictures : public LeagueTest {
protected:
    void SetUp() override {
        LeagueTest::SetUp();
        std::vector<ArchiveEntry> entries;
        for (int32_t slot = 0; slot < PICT_TABLESLOTS; ++slot) {
            const int32_t code = ROSTER_GetPlayerCode(0, slot);
            // Empty roster slots have negative codes. The slot left out has a player but no bank,
            // which forces the fall back to a generic picture.
            if (code < 0 || slot == kMissing) continue;
            char bank[16], tag[16];
            PICT_BankName(code, 0, bank);
            PICT_FormatTag(tag, code, 0);
            if (code >= 825) std::snprintf(tag, sizeof tag, "%04d", int(code));
            // Code 826 gives 826 % 50 + 2 = 28. Own pictures are thus 2 to 51 wide and can't be
            // mistaken for the generic ones.
            entries.push_back({bank, writeshapebank({picture(tag, code % 50 + 2)}), DataKind::raw});
        }
        entries.push_back({"zpitch.fsh", writeshapebank({picture("pitc", 60)}), DataKind::raw});
        entries.push_back({"zbatt.fsh", writeshapebank({picture("batt", 61)}), DataKind::raw});
        entries.push_back({"zfield.fsh", writeshapebank({picture("fiel", 62)}), DataKind::raw});
        std::vector<uint8_t> image;
        std::string error;
        ASSERT_TRUE(buildarchive(ArchiveForm::bigf, entries, image, error)) << error;
        ASSERT_TRUE(writedatafile(LeagueFixturePath("zpicts.big"), image, DataKind::archive, error))
            << error;
        PICT_SetPath([](const char *name) { return LeagueFixturePath(name); });
    }
    // The path function and the archive name outlast a test, so both are reset, and the handles
    // closed, before the base fixture goes.
    void TearDown() override {
        PICT_SetPath(nullptr);
        setbigfile(nullptr);
        closefilehandles();
        LeagueTest::TearDown();
    }
    static ShapeEntry picture(const char *tag, int width) {
        return {tag,
                {makeshapeimage(SHAPE_16, width, 3, std::vector<uint32_t>(size_t(width) * 3, 5))}};
    }
    static constexpr int32_t kMissing = 4;
};

TEST_F(PlayerPictures, EveryPlayerHasHisOwnAndTheOneWithoutTakesHisRole) {
    void *table[PICT_TABLESLOTS] = {};
    const int32_t before = totalfreemem();
    int32_t players = 0;
    for (int32_t slot = 0; slot < PICT_TABLESLOTS; ++slot) {
        const int32_t code = ROSTER_GetPlayerCode(0, slot);
        if (code < 0) continue;
        ++players;
        const shape *s = nullptr;
        int32_t kind = -1;
        // The slot without a bank must also return 1: a generic picture counts as a successful
        // load.
        ASSERT_EQ(PICT_LoadPlayer(&table[slot], &s, 0, slot, &kind), 1) << slot;
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(kind, ROSTER_GetPictureKind(0, slot));
        if (slot == kMissing) {
            const uint32_t position = PLAYERINFO_PositionCode(Info(0, slot));
            EXPECT_TRUE(PICT_LastWasGeneric());
            EXPECT_EQ(shapewidth(s), position == 1 ? 60 : position == 9 ? 61 : 62);
        } else {
            EXPECT_FALSE(PICT_LastWasGeneric()) << slot;
            EXPECT_EQ(shapewidth(s), code % 50 + 2) << slot;
        }
    }
    // Without this, a roster that came up empty would pass, since the loop would check nothing.
    EXPECT_GE(players, 20) << "a club's roster";
    PICT_FreeAll(table);
    for (void *bank : table)
        EXPECT_EQ(bank, nullptr);
    // Equal free memory shows that the banks, the generic one included, were given back in full.
    EXPECT_EQ(totalfreemem(), before);
}

TEST_F(PlayerPictures, TheCallersFallBackArchiveIsPutBack) {
    setbigfile("other.big");
    void *bank = nullptr;
    const shape *s = nullptr;
    // The picture comes from the picture archive although another one is named, and the kind
    // pointer may be null.
    EXPECT_EQ(PICT_LoadPlayer(&bank, &s, 0, 0, nullptr), 1);
    EXPECT_STREQ(getbigfilename(), "other.big");
    PICT_Free(&bank);
    setbigfile(nullptr);
    EXPECT_EQ(PICT_LoadPlayer(&bank, &s, 0, 1, nullptr), 1);
    EXPECT_STREQ(getbigfilename(), "");
    PICT_Free(&bank);
}

} // namespace
