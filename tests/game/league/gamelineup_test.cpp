/*
 * Checks the bit layout of the lineup and pitcher rating records against tables of word, lowest
 * bit and width, and the bounds of the accessors that reach those records. Each table row pairs a
 * layout with a reader that runs the real accessor on raw words. One shared check fills a single
 * field at a time and asks every reader in the table what it sees. The tables are written out by
 * hand, so a layout change has to be made in both places.
 */
#include "game/league/gamelineup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// One rating field as the record layouts give it: word (from 0), lowest bit, width.
struct Field {
    const char *name;
    std::function<uint32_t(const uint32_t *words)> read;
    int word, shift, width;
};

// Adapts an accessor that takes a record to the raw words the check works on. The copy takes as
// many bytes as the record's own word array holds, so the caller's array must be at least that
// long.
template <class Rec, uint32_t (*Get)(const Rec &)> uint32_t viaWords(const uint32_t *words) {
    Rec r{};
    std::memcpy(r.words, words, sizeof r.words);
    return Get(r);
}

// The rows may overlap: the speed class is the upper two bits of the three-bit speed. A speed of 7
// therefore reads as class 3, and filling the class alone reads as speed 6.
std::vector<Field> LineupFields() {
    using E = LineupEntry;
    return {
        {"BirthDay", viaWords<E, PLAYERINFO_BirthDay>, 0, 0, 5},
        {"BirthMonth", viaWords<E, PLAYERINFO_BirthMonth>, 0, 5, 4},
        {"BirthYear", viaWords<E, PLAYERINFO_BirthYear>, 0, 9, 7},
        {"Weight", viaWords<E, PLAYERINFO_Weight>, 0, 16, 9},
        {"Height", viaWords<E, PLAYERINFO_Height>, 0, 25, 7},
        {"Hair", viaWords<E, LINEUP_Hair>, 1, 0, 3},
        {"Uniform", viaWords<E, PLAYERINFO_Uniform>, 1, 3, 7},
        {"Bats", viaWords<E, PLAYERINFO_Bats>, 1, 10, 2},
        {"FlagA", viaWords<E, LINEUP_FlagA>, 1, 12, 1},
        {"Position", viaWords<E, PLAYERINFO_PositionCode>, 1, 13, 4},
        {"SecondCode", viaWords<E, LINEUP_SecondCode>, 1, 17, 2},
        {"Throws", viaWords<E, PLAYERINFO_Throws>, 1, 20, 1},
        {"SwingQuality", viaWords<E, LINEUP_SwingQuality>, 1, 27, 3},
        {"Contact", viaWords<E, LINEUP_Contact>, 2, 0, 3},
        {"Power", viaWords<E, LINEUP_Power>, 2, 3, 3},
        {"FlagF", viaWords<E, LINEUP_FlagF>, 2, 6, 1},
        {"Arm", viaWords<E, LINEUP_Arm>, 2, 7, 3},
        {"Pickoff", viaWords<E, LINEUP_Pickoff>, 2, 10, 3},
        {"Fielding", viaWords<E, LINEUP_Fielding>, 2, 13, 3},
        {"Speed", viaWords<E, LINEUP_Speed>, 2, 16, 3},
        {"SpeedClass", viaWords<E, LINEUP_SpeedClass>, 2, 17, 2},
        {"Reaction", viaWords<E, LINEUP_Reaction>, 2, 19, 3},
        {"ReturnDay", viaWords<E, LINEUP_ReturnDay>, 2, 22, 9},
        {"Condition", viaWords<E, LINEUP_Condition>, 3, 0, 6},
        {"Team", viaWords<E, LINEUP_Team>, 3, 6, 8},
        {"Field65", viaWords<E, PLAYERINFO_Field65>, 3, 14, 5},
        {"FacialHair", viaWords<E, LINEUP_FacialHair>, 3, 19, 3},
        {"Stance", viaWords<E, LINEUP_Stance>, 3, 22, 3},
        {"BattingGlove", viaWords<E, LINEUP_BattingGlove>, 4, 6, 2},
        {"BatKind", viaWords<E, LINEUP_BatKind>, 4, 8, 2},
        {"FieldingGlove", viaWords<E, LINEUP_FieldingGlove>, 4, 10, 2},
    };
}

// Fixes the pitch kind at compile time. The accessor takes two arguments, while viaWords needs a
// function of the record alone as its template argument, so each kind becomes a function of its
// own.
template <int Kind> uint32_t pitchRating(const GameRatings &r) {
    return RATINGS_PitchRating(r, Kind);
}
template <int Kind> uint32_t speedLeast(const GameRatings &r) {
    return RATINGS_SpeedLeast(r, Kind);
}
template <int Kind> uint32_t speedMost(const GameRatings &r) {
    return RATINGS_SpeedMost(r, Kind);
}

std::vector<Field> RatingsFields() {
    using R = GameRatings;
    // Neither ratings nor speeds lie in the order of the kinds, so each kind is listed separately.
    // A speed range is two 7-bit halves side by side, the least below the most, and a word can
    // hold two such ranges.
    return {
        {"Energy", viaWords<R, RATINGS_Energy>, 0, 0, 8},
        {"NoTakeRemark", viaWords<R, RATINGS_NoTakeRemark>, 1, 1, 1},
        {"WarmingUp", viaWords<R, RATINGS_WarmingUp>, 1, 2, 1},
        {"Readiness", viaWords<R, RATINGS_Readiness>, 1, 3, 5},
        {"PitchEvent", viaWords<R, RATINGS_PitchEvent>, 1, 8, 1},
        {"Delivery", viaWords<R, RATINGS_Delivery>, 1, 9, 3},
        {"Stamina", viaWords<R, RATINGS_Stamina>, 1, 12, 3},
        {"Role", viaWords<R, RATINGS_Role>, 2, 12, 2},
        // Pitch ratings by kind: 0 second word 15-17, 1 third 9-11, 2 second 21-23, 3 second
        // 27-29, 4 third 6-8, 5 second 24-26, 6 second 18-20, 7 third 3-5, 8 third 0-2.
        {"Pitch0", viaWords<R, pitchRating<0>>, 1, 15, 3},
        {"Pitch1", viaWords<R, pitchRating<1>>, 2, 9, 3},
        {"Pitch2", viaWords<R, pitchRating<2>>, 1, 21, 3},
        {"Pitch3", viaWords<R, pitchRating<3>>, 1, 27, 3},
        {"Pitch4", viaWords<R, pitchRating<4>>, 2, 6, 3},
        {"Pitch5", viaWords<R, pitchRating<5>>, 1, 24, 3},
        {"Pitch6", viaWords<R, pitchRating<6>>, 1, 18, 3},
        {"Pitch7", viaWords<R, pitchRating<7>>, 2, 3, 3},
        {"Pitch8", viaWords<R, pitchRating<8>>, 2, 0, 3},
        // Speeds (words numbered from 1 where the speed table gives them: word 4 is 3 here).
        {"Least0", viaWords<R, speedLeast<0>>, 3, 0, 7},
        {"Most0", viaWords<R, speedMost<0>>, 3, 7, 7},
        {"Least1", viaWords<R, speedLeast<1>>, 7, 0, 7},
        {"Most1", viaWords<R, speedMost<1>>, 7, 7, 7},
        {"Least2", viaWords<R, speedLeast<2>>, 4, 14, 7},
        {"Most2", viaWords<R, speedMost<2>>, 4, 21, 7},
        {"Least3", viaWords<R, speedLeast<3>>, 5, 0, 7},
        {"Most3", viaWords<R, speedMost<3>>, 5, 7, 7},
        {"Least4", viaWords<R, speedLeast<4>>, 6, 14, 7},
        {"Most4", viaWords<R, speedMost<4>>, 6, 21, 7},
        {"Least5", viaWords<R, speedLeast<5>>, 4, 0, 7},
        {"Most5", viaWords<R, speedMost<5>>, 4, 7, 7},
        {"Least6", viaWords<R, speedLeast<6>>, 3, 14, 7},
        {"Most6", viaWords<R, speedMost<6>>, 3, 21, 7},
        {"Least7", viaWords<R, speedLeast<7>>, 5, 14, 7},
        {"Most7", viaWords<R, speedMost<7>>, 5, 21, 7},
        {"Least8", viaWords<R, speedLeast<8>>, 6, 0, 7},
        {"Most8", viaWords<R, speedMost<8>>, 6, 7, 7},
    };
}

// Sets one field to all ones by hand and asks every accessor: the field's own gives its
// maximum, each other gives exactly the bits of its own range that the set bits cover (0 for
// a field apart, the overlap for the speed class inside the speed).
void CheckEachFieldAlone(const std::vector<Field> &fields, int words) {
    for (const Field &f : fields) {
        // Eight words cover the larger record, so the same array serves both tables; a lineup
        // entry reads only the first five.
        uint32_t w[8] = {};
        // A shift by the full 32 bits is undefined, hence the separate case. The birth month, 4
        // bits from bit 5, gives a mask of 15 and a word of 0x1E0.
        const uint32_t mask = (f.width >= 32 ? 0xFFFFFFFFu : (1u << f.width) - 1u);
        w[f.word] = mask << f.shift;
        EXPECT_EQ(f.read(w), mask) << f.name;
        // A reader that takes too many bits still gives the right answer for its own field, since
        // the bits beyond are zero. It shows up only here, when a neighbour is filled and the
        // extra bits come back set.
        for (const Field &g : fields) {
            if (&g == &f) continue;
            const uint32_t gmask = (1u << g.width) - 1u;
            EXPECT_EQ(g.read(w), (w[g.word] >> g.shift) & gmask) << f.name << " seen by " << g.name;
        }
        // Keeps a row's word number within the record under test, 5 words for a lineup entry and 8
        // for the ratings.
        ASSERT_LT(f.word, words);
    }
}

TEST(GameLineup, EachLineupEntryFieldAlone) {
    CheckEachFieldAlone(LineupFields(), 5);
}

TEST(GameLineup, EachRatingsFieldAlone) {
    CheckEachFieldAlone(RatingsFields(), 8);
}

TEST(GameLineup, PitchKindsBeyondTheTable) {
    GameRatings r{};
    // With every bit set, a kind that reads a field gives that field's maximum, so a 0 can only
    // mean that the kind was turned away.
    std::memset(r.words, 0xFF, sizeof r.words);
    // Kinds 9..12 read the plain pitch's fields; any other kind has none.
    for (int kind : {9, 10, 11, 12}) {
        EXPECT_EQ(RATINGS_PitchRating(r, kind), 7u) << kind;
        EXPECT_EQ(RATINGS_SpeedMost(r, kind), 127u) << kind;
    }
    for (int kind : {-1, 13, 99}) {
        EXPECT_EQ(RATINGS_PitchRating(r, kind), 0u) << kind;
        EXPECT_EQ(RATINGS_SpeedLeast(r, kind), 0u) << kind;
        EXPECT_EQ(RATINGS_SpeedMost(r, kind), 0u) << kind;
    }
}

TEST(GameLineup, AreaAccessorsStayInside) {
    MatchLineupArea area{};
    // The area is a local variable, so the pointer set here has to be taken back before the test
    // returns, or later tests would reach through a dead object.
    LINEUP_UseArea(&area);
    EXPECT_EQ(LINEUP_Area(), &area);
    EXPECT_EQ(LINEUP_Entry(1, 24), &area.entries[1][24]);
    EXPECT_EQ(LINEUP_Ratings(0, 17), &area.ratings[0][17]);
    // Slot 24 and rating 17 are the last ones inside. One step past either, a third side or a
    // negative index gives a null pointer rather than a neighbouring entry.
    EXPECT_EQ(LINEUP_Entry(2, 0), nullptr);
    EXPECT_EQ(LINEUP_Entry(0, 25), nullptr);
    EXPECT_EQ(LINEUP_Entry(-1, 0), nullptr);
    EXPECT_EQ(LINEUP_Ratings(0, 18), nullptr);
    EXPECT_EQ(LINEUP_Ratings(1, -1), nullptr);
    LINEUP_UseArea(nullptr);
    EXPECT_NE(LINEUP_Area(), &area);
}

} // namespace
