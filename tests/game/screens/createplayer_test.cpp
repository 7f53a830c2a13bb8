/*
 * Drives the create-a-player form through its edit functions, without running the screen. A
 * CreateEdit carries the name, the row values, the cursors and the last sound; CREATE_StorePlayer
 * packs it into gLeague, and the tests read the info words, ratings and skill bytes back from
 * there. Values are mostly set by the form's own steps, so its ranges and point budgets apply on
 * the way. The league fixture is a member and is made anew for each test, and LeagueOk runs the
 * league's own check on the result.
 */
#include "game/screens/createplayer.h"

#include "game/frontend/fepad.h"
#include "game/frontend/feservices.h"
#include "game/league/gamelineup.h"
#include "game/league/leaguecheck.h"
#include "game/league/leaguedata.h"
#include "game/league/leaguefixture.h"
#include "game/league/playerinfo_words.h"
#include "game/league/roster.h"
#include "game/present/anim.h"
#include "game/present/fefigure.h"

#include "screenfixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

class CreatePlayer : public ::testing::Test {
protected:
    LeagueFixture league;

    // A new form as the screen starts it with no created player.
    CreateEdit NewForm() {
        // The form has to be zeroed before CREATE_StartNewOrList. Asking for a new player gives
        // the name state only while there is room for one; otherwise the list opens, and the check
        // here reports it.
        CreateEdit e{};
        CREATE_StartNewOrList(&e, 1);
        EXPECT_EQ(e.state, CREATE_NAME);
        return e;
    }
    // Sends the text key by key, so the rules for letters, spaces and length apply and a preset
    // name is noticed as it would be on the screen.
    static void Type(CreateEdit &e, const char *text) {
        for (; *text; ++text)
            CREATE_EditName(&e, 0, *text);
    }
    // Going down first also gives back the row's points, so what it may reach depends only on the
    // other rows. Both loops end on a refused step, so a row that wrapped round would hang here. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    static void Set(CreateEdit &e, int32_t row, int32_t value) {
        // Through the steps, as a player would: down to the least, then up.
        while (CREATE_StepDown(&e, row)) {
        }
        while (e.values[row] < value && CREATE_StepUp(&e, row)) {
        }
        ASSERT_EQ(e.values[row], value) << CREATE_RowLabel(row);
    }
    // Chooses a pitch as the accept key does. The sound is the only sign of the outcome:
    // FESOUND_ACCEPT when taken, FESOUND_CANCEL when refused.
    static void Pick(CreateEdit &e, int32_t row) {
        e.row = row;
        CREATE_EditAttributes(&e, FEBTN_ACCEPT2);
        ASSERT_EQ(e.lastSound, FESOUND_ACCEPT) << CREATE_RowLabel(row);
    }
};

// One value to read from a stored player. The reader gets both records, so a single table can mix
// them; a reader that returns a condition is expected to give 1 for true.
struct Field {
    const char *name;
    std::function<uint32_t(const PlayerInfo &, const RatingsRecord &)> read;
    uint32_t expected;
};

// k is the player's place among the created ones, from 0, not his id.
void CheckFields(int32_t k, const std::vector<Field> &fields, const char *what) {
    const PlayerInfo &info = *ROSTER_GetCreatedInfo(k);
    const RatingsRecord &ratings = *ROSTER_GetCreatedRatings(k);
    for (const Field &f : fields)
        EXPECT_EQ(f.read(info, ratings), f.expected) << what << ": " << f.name;
}

// The league's own check of the block; the fixture's lineup cards are blank, so the copy
// checked carries empty ones.
bool LeagueOk() {
    // The blank cards are filled in this copy only; gLeague stays as the test left it, so the
    // check can be made in the middle of a test.
    static LeagueData copy;
    copy = gLeague;
    for (LineupCard &card : copy.cards) {
        // -1 stands for an empty entry. The order still needs a proper 0..9, and the rotation
        // count is 0 to match the empty card.
        for (int i = 0; i < 26; ++i)
            card.entries[i] = -1;
        for (int i = 0; i < 10; ++i)
            card.entries[kCardOrder + i] = int16_t(i);
        card.entries[kCardRotationCount] = 0;
    }
    char why[200] = {};
    const bool ok = LEAGUE_CheckData(copy, why, sizeof why) != 0;
    // The failure is reported here with the checker's reason; the result lets the caller mark
    // which step of its test broke.
    EXPECT_TRUE(ok) << why;
    return ok;
}

// Cuts width bits out of a word from bit low up. The width has to be below 32, as a shift by the
// full word size is undefined.
uint32_t Bits(uint32_t word, int low, int width) {
    return (word >> low) & ((1u << width) - 1);
}

// The pairs stand on both sides of each step and fit value x 8 / 100 rounded down: 62 gives 4.96,
// so 4, and 63 gives 5.04, so 5. The ratings expected in the tests below follow from this.
TEST_F(CreatePlayer, RatingSteps) {
    const std::pair<int32_t, int32_t> cases[] = {{50, 4}, {62, 4}, {63, 5}, {74, 5},
                                                 {75, 6}, {87, 6}, {88, 7}, {99, 7}};
    for (auto [value, rating] : cases)
        EXPECT_EQ(CREATE_Rating(value), rating) << value;
}

TEST_F(CreatePlayer, EveryFieldOfANewPositionPlayer) {
    CreateEdit e = NewForm();
    Type(e, "Mo Testa");
    // In row order: jersey, height, weight, throws, bats, experience, position, batting glove,
    // fielding glove, skin, hair, facial hair. Most are stored as they are, but experience 1 is
    // stored as 25 and leaves the rookie flag clear.
    const int32_t values[12] = {42, 77, 233, 1, 2, 1, 5, 2, 1, 2, 4, 3};
    for (int32_t row = 0; row < 12; ++row)
        Set(e, row, values[row]);
    // Skills within the budget: 599 in all.
    const int32_t skills[8] = {62, 63, 99, 88, 75, 74, 87, 51};
    // The eight skills start at 50, 400 in all, with 199 points to spend. These values use every
    // one, 400 + 199 = 599, so the last Set succeeds only if the budget is counted exactly.
    for (int32_t i = 0; i < 8; ++i)
        Set(e, CREATE_ROW_HITCONTROL + i, skills[i]);
    ASSERT_EQ(CREATE_StorePlayer(&e), 0);
    ASSERT_EQ(gLeague.createdIds[0], kFirstCreatedId);
    // Team 35 is the free agents; a new player goes there until he is moved.
    EXPECT_EQ(ROSTER_GetSlotPlayerId(35, 0), kFirstCreatedId);
    EXPECT_STREQ(ROSTER_GetCreatedName(0), "Mo Testa");
    using I = const PlayerInfo &;
    using R = const RatingsRecord &;
    // The form has no row for the birth date, so only its range is checked, and the expected 1
    // means true. A position player has no pitching ratings, so those words have to stay 0.
    const std::vector<Field> fields = {
        {"uniform", [](I p, R) { return PLAYERINFO_Uniform(p); }, 42},
        {"height", [](I p, R) { return PLAYERINFO_Height(p); }, 77},
        {"weight", [](I p, R) { return PLAYERINFO_Weight(p); }, 233},
        {"throws", [](I p, R) { return PLAYERINFO_Throws(p); }, 1},
        {"bats", [](I p, R) { return PLAYERINFO_Bats(p); }, 2},
        {"rookie flag", [](I p, R) { return LINEUP_FlagA(p); }, 0},
        {"experience", [](I p, R) { return Bits(p.words[1], 21, 6); }, 25},
        {"position", [](I p, R) { return PLAYERINFO_PositionCode(p); }, 5},
        {"bat glove", [](I p, R) { return LINEUP_BattingGlove(p); }, 2},
        {"field glove", [](I p, R) { return LINEUP_FieldingGlove(p); }, 1},
        {"skin", [](I p, R) { return Bits(p.words[1], 17, 3); }, 2},
        {"hair", [](I p, R) { return LINEUP_Hair(p); }, 4},
        {"facial hair", [](I p, R) { return LINEUP_FacialHair(p); }, 3},
        {"team", [](I p, R) { return LINEUP_Team(p); }, 35},
        {"hit control", [](I p, R) { return LINEUP_Contact(p); }, 4},
        {"contact chance", [](I p, R) { return LINEUP_SwingQuality(p); }, 5},
        {"power", [](I p, R) { return LINEUP_Power(p); }, 7},
        {"running speed", [](I p, R) { return LINEUP_Speed(p); }, 7},
        {"throwing speed", [](I p, R) { return LINEUP_Arm(p); }, 6},
        {"arm accuracy", [](I p, R) { return LINEUP_Pickoff(p); }, 5},
        {"fielding", [](I p, R) { return LINEUP_Fielding(p); }, 6},
        {"reaction", [](I p, R) { return LINEUP_Reaction(p); }, 4},
        {"cleared", [](I p, R) { return Bits(p.words[2], 22, 9); }, 0},
        {"birth day",
         [](I p, R) { return PLAYERINFO_BirthDay(p) >= 1 && PLAYERINFO_BirthDay(p) <= 24; }, 1},
        {"birth month",
         [](I p, R) { return PLAYERINFO_BirthMonth(p) >= 1 && PLAYERINFO_BirthMonth(p) <= 12; }, 1},
        {"birth year",
         [](I p, R) { return PLAYERINFO_BirthYear(p) >= 61 && PLAYERINFO_BirthYear(p) <= 75; }, 1},
        {"no ratings record", [](I, R r) { return r.words[0] | r.words[1] | r.words[3]; }, 0},
    };
    CheckFields(0, fields, "new");
    // The exact points are kept beside the packed ratings. A rating of 4 covers 50 to 62, so
    // without them an edit could not show 51 again.
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(ROSTER_GetCreatedSkill(0, i), skills[i]);
    // The league takes the block as it stands.
    EXPECT_TRUE(LeagueOk());

    // Edited: loaded back, every value as stored; a change keeps his id, slot and birth date.
    const uint32_t birth = gLeague.createdInfo[0].words[0] & 0xFFFF;
    // Loading ties the form to created player 0, so the later store writes over him instead of
    // adding a second player; the count of 1 below proves it.
    CreateEdit again{};
    CREATE_BuildList(&again);
    CREATE_LoadPlayer(&again, 0);
    for (int32_t row = 0; row < 12; ++row)
        EXPECT_EQ(again.values[row], values[row]) << CREATE_RowLabel(row);
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(again.values[CREATE_ROW_HITCONTROL + i], skills[i]);
    EXPECT_STREQ(again.name, "Mo Testa");
    Set(again, CREATE_ROW_EXPERIENCE, 0);
    Set(again, CREATE_ROW_WEIGHT, 150);
    Set(again, CREATE_ROW_POWER, 63);
    ASSERT_EQ(CREATE_StorePlayer(&again), 0);
    EXPECT_EQ(ROSTER_CountCreatedPlayers(), 1);
    EXPECT_EQ(gLeague.createdInfo[0].words[0] & 0xFFFF, birth);
    // Experience 0 is the rookie: the flag is set and the years are stored as 20. Power 63 packs
    // to 5, and the uniform shows that a row left alone keeps its value.
    CheckFields(0,
                {{"weight", [](I p, R) { return PLAYERINFO_Weight(p); }, 150},
                 {"rookie flag", [](I p, R) { return LINEUP_FlagA(p); }, 1},
                 {"experience", [](I p, R) { return Bits(p.words[1], 21, 6); }, 20},
                 {"power", [](I p, R) { return LINEUP_Power(p); }, 5},
                 {"uniform", [](I p, R) { return PLAYERINFO_Uniform(p); }, 42}},
                "edited");
}

// Storing fills a pitcher's repertoire up to four pitches. The free ones share what the chosen
// ones leave of 300, while the steps on the form stop at 299.
TEST_F(CreatePlayer, APitcherWithTwoPitchesAt99GetsTwoOf51) {
    CreateEdit e = NewForm();
    Type(e, "Pete Arm");
    // The position comes first: the pitch rows take neither a pick nor a step unless the form is a
    // pitcher's.
    Set(e, CREATE_ROW_POSITION, POS_PITCHER);
    // The pitch rows open only for pitches chosen.
    EXPECT_EQ(CREATE_StepUp(&e, CREATE_ROW_SINKER), 0);
    Pick(e, CREATE_ROW_SINKER);
    Pick(e, CREATE_ROW_SCREWBALL);
    Set(e, CREATE_ROW_SINKER, 99);
    // (4 - 2) x 50 + 99 + 99 = 298; one more point would be 299 and is still allowed, two not.
    Set(e, CREATE_ROW_SCREWBALL, 99);
    ASSERT_EQ(CREATE_StorePlayer(&e), 0);
    using I = const PlayerInfo &;
    using R = const RatingsRecord &;
    // Fastball and slider join at (300 - 198) / 2 = 51; curve, knuckleball, change-up and
    // split-finger stay out.
    const uint8_t bytes[8] = {51, 51, 0, 0, 99, 0, 0, 99};
    // The first eight skill bytes are the batting and fielding skills, so pitches start at byte 8.
    // On the form they start at row 20, after twelve looks rows and the eight skills.
    for (int32_t p = 0; p < 8; ++p)
        EXPECT_EQ(ROSTER_GetCreatedSkill(0, 8 + p), bytes[p]) << CREATE_RowLabel(20 + p);
    // Kinds of the play code's table: 0 fastball, 5 slider, 6 curve, 4 knuckleball, 3 sinker,
    // 2 change-up, 8 split-finger, 7 screwball.
    const int kinds[8] = {0, 5, 6, 4, 3, 2, 8, 7};
    // The play code numbers the pitches in another order than the rows, hence the table: row 1,
    // the slider, is kind 5. A pitch he does not throw has rating 0, which is apart from the
    // rating of a low value.
    for (int32_t p = 0; p < 8; ++p)
        EXPECT_EQ(RATINGS_PitchRating(*ROSTER_GetCreatedRatings(0), kinds[p]),
                  uint32_t(bytes[p] ? CREATE_Rating(bytes[p]) : 0))
            << CREATE_RowLabel(20 + p);
    // Ratings from the bytes above: 51 gives 4 and 99 gives 7. A pitch he lacks counts 0 and
    // leaves the bare base, so the fastball's first field is 2 x 4 + 82 = 90, the curve's is 70
    // and the screwball's is 2 x 7 + 67 = 81.
    const uint32_t fb = 4, sl = 4, cu = 0, kn = 0, sf = 0, sc = 7;
    CheckFields(0,
                {{"energy", [](I, R r) { return RATINGS_Energy(r); }, 223},
                 {"stamina", [](I, R r) { return RATINGS_Stamina(r); }, 6},
                 {"role bits", [](I, R r) { return RATINGS_Role(r); }, 1},
                 {"w3 fast", [](I, R r) { return Bits(r.words[3], 0, 7); }, 2 * fb + 82},
                 {"w3 slow", [](I, R r) { return Bits(r.words[3], 7, 7); }, 2 * fb + 75},
                 {"w3 curve", [](I, R r) { return Bits(r.words[3], 14, 7); }, 2 * cu + 70},
                 {"w4", [](I, R r) { return Bits(r.words[4], 0, 7); }, 2 * sl + 82},
                 {"w4 hi", [](I, R r) { return Bits(r.words[4], 14, 7); }, 2 * sl + 74},
                 {"w5", [](I, R r) { return Bits(r.words[5], 0, 7); }, 2 * sl + 77},
                 {"w5 hi", [](I, R r) { return Bits(r.words[5], 14, 7); }, 2 * sc + 67},
                 {"w6", [](I, R r) { return Bits(r.words[6], 0, 7); }, 2 * sf + 82},
                 {"w6 hi", [](I, R r) { return Bits(r.words[6], 14, 7); }, 2 * kn + 60},
                 {"w6 hi slow", [](I, R r) { return Bits(r.words[6], 21, 7); }, 2 * kn + 53},
                 {"w7", [](I, R r) { return Bits(r.words[7], 0, 7); }, 2 * fb + 84}},
                "pitcher");
    EXPECT_EQ(ROSTER_GetCreatedPitcherEnergy(0), 223);
    // Edited: his energy byte comes back as it was, his four pitches load as his repertoire.
    ROSTER_GetCreatedRatings(0)->words[0] = (ROSTER_GetCreatedRatings(0)->words[0] & ~0xFFu) | 100;
    CreateEdit again{};
    // Both pitches added by the store now count as chosen, and the position is locked, so an edit
    // cannot turn a stored pitcher into a fielder.
    CREATE_LoadPlayer(&again, 0);
    EXPECT_EQ(again.pitchCount, 4);
    EXPECT_EQ(again.positionLock, 1);
    EXPECT_EQ(CREATE_StepUp(&again, CREATE_ROW_POSITION), 0);
    // The four pitches hold 300 now: none rises, one may fall.
    EXPECT_EQ(CREATE_StepUp(&again, CREATE_ROW_FASTBALL), 0);
    EXPECT_EQ(CREATE_StepDown(&again, CREATE_ROW_FASTBALL), 1);
    // The step down took the fastball from 51 to 50 and the total to 299. With four pitches
    // already there the store adds none, so the bytes come back just as the form has them.
    ASSERT_EQ(CREATE_StorePlayer(&again), 0);
    EXPECT_EQ(RATINGS_Energy(*ROSTER_GetCreatedRatings(0)), 100u);
    EXPECT_EQ(ROSTER_GetCreatedSkill(0, 8), 50);
    EXPECT_EQ(ROSTER_GetCreatedSkill(0, 12), 99);
}

TEST_F(CreatePlayer, Budgets) {
    CreateEdit e = NewForm();
    // Four skills from 50 to 99 take 196 of the 199 points: the fifth rises by 3.
    for (int32_t row = CREATE_ROW_HITCONTROL; row < CREATE_ROW_HITCONTROL + 4; ++row)
        Set(e, row, 99);
    int32_t steps = 0;
    // Only a refusal ends this loop, so the count of steps is exactly the points that were left.
    while (CREATE_StepUp(&e, CREATE_ROW_THROWSPEED))
        ++steps;
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(e.values[CREATE_ROW_THROWSPEED], 53);
    // A step refused makes no sound.
    e.row = CREATE_ROW_ACCURACY;
    // The whole budget is spent by now, so this skill cannot leave 50 although it is far from its
    // own top of 99.
    CREATE_EditAttributes(&e, FEBTN_RIGHT);
    EXPECT_EQ(e.lastSound, 0);
    EXPECT_EQ(e.values[CREATE_ROW_ACCURACY], 50);
    // A non-pitcher has no pitch row: no step, no pick.
    for (int32_t row = CREATE_ROW_FASTBALL; row < CREATE_ROWS; ++row) {
        EXPECT_EQ(CREATE_StepUp(&e, row), 0);
        e.row = row;
        CREATE_EditAttributes(&e, FEBTN_ACCEPT2);
        EXPECT_EQ(e.lastSound, FESOUND_CANCEL);
    }
    // A pitcher: one pitch chosen leaves 299 - 150 = 149 for it: it reaches 99; three chosen
    // leave 249 for three, so they share 99 above their 150.
    Set(e, CREATE_ROW_POSITION, POS_PITCHER);
    // Pitches not yet chosen are held at 50 each, up to four in all. That reserve is why the limit
    // for the chosen ones grows with each pick.
    Pick(e, CREATE_ROW_FASTBALL);
    Set(e, CREATE_ROW_FASTBALL, 99);
    Pick(e, CREATE_ROW_CURVE);
    Pick(e, CREATE_ROW_SINKER);
    Set(e, CREATE_ROW_CURVE, 99);
    steps = 0;
    while (CREATE_StepUp(&e, CREATE_ROW_SINKER))
        ++steps;
    EXPECT_EQ(steps, 1); // 50 + 99 + 99 + 51 = 299
    // The fourth pitch takes over the last reserved 50: 99 + 99 + 51 + 50 = 299. The pick itself
    // costs nothing, but no step up is left for it.
    Pick(e, CREATE_ROW_SCREWBALL);
    EXPECT_EQ(CREATE_StepUp(&e, CREATE_ROW_SCREWBALL), 0);
    // A fifth pitch is refused.
    e.row = CREATE_ROW_SLIDER;
    CREATE_EditAttributes(&e, FEBTN_ACCEPT2);
    EXPECT_EQ(e.lastSound, FESOUND_CANCEL);
    // Ranges: the height's ends shown as feet and inches.
    char text[32];
    Set(e, CREATE_ROW_HEIGHT, 60);
    CREATE_ValueText(e, CREATE_ROW_HEIGHT, text, sizeof text);
    EXPECT_STREQ(text, "5'0\"");
    Set(e, CREATE_ROW_HEIGHT, 84);
    // Set has already reached 84, so the refusal here shows that 7'0" is the top of the range.
    EXPECT_EQ(CREATE_StepUp(&e, CREATE_ROW_HEIGHT), 0);
    CREATE_ValueText(e, CREATE_ROW_HEIGHT, text, sizeof text);
    EXPECT_STREQ(text, "7'0\"");
}

// A letter replaces the one under the cursor and moves on; it does not push the rest along. From
// "Bob" at 3, two lefts and an X give "BXb" with the cursor at 2. The cursor may stand one past
// the last letter, where typing appends. At 20 letters a key is refused even over an existing
// letter.
TEST_F(CreatePlayer, NameKeys) {
    struct Case {
        const char *start;
        int32_t cursor;
        std::vector<int32_t> keys;
        const char *name;
        int32_t cursorAfter;
    };
    const std::vector<Case> cases = {
        {"A", 0, {'B', 'o', 'b'}, "Bob", 3},
        {"Bob", 3, {CREATE_KEY_BACKSPACE}, "Bob", 2}, // at the end: only moves
        {"Bob", 2, {CREATE_KEY_BACKSPACE}, "Bo", 1},  // removes the one under it
        {"A", 1, {CREATE_KEY_BACKSPACE}, "", 0},      // a one-letter name empties
        {"Bob", 0, {CREATE_KEY_BACKSPACE}, "ob", 0},  // never before the first letter
        {"Bob", 0, {CREATE_KEY_BACKSPACE, 'X'}, "Xb", 1},
        {"Bob", 1, {CREATE_KEY_DELETE}, "Bb", 1},
        {"Bob", 3, {CREATE_KEY_DELETE, 'x'}, "Bobx", 4}, // at the end: nothing
        {"Bob", 3, {CREATE_KEY_LEFT, CREATE_KEY_LEFT, 'X'}, "BXb", 2},
        {"Bob",
         0,
         {CREATE_KEY_LEFT, CREATE_KEY_RIGHT, CREATE_KEY_RIGHT, CREATE_KEY_RIGHT, CREATE_KEY_RIGHT},
         "Bob",
         3},
        {"Al", 2, {' ', 'B', ' ', 'C'}, "Al BC", 5}, // a second space is ignored
        {"ABCDEFGHIJKLMNOPQRS", 19, {'T', 'U'}, "ABCDEFGHIJKLMNOPQRST", 20}, // 21st ignored
        {"ABCDEFGHIJKLMNOPQRST", 0, {'x'}, "ABCDEFGHIJKLMNOPQRST", 0},
        {"Bob", 1, {'1', '-', 0x4800, 'e'}, "Beb", 2}, // other keys ignored
    };
    for (const Case &c : cases) {
        CreateEdit e = NewForm();
        // The name is copied in past the key rules, so a case has to give a cursor between 0 and
        // the name's length.
        std::strcpy(e.name, c.start);
        e.nameCursor = c.cursor;
        for (int32_t key : c.keys)
            CREATE_EditName(&e, 0, key);
        EXPECT_STREQ(e.name, c.name) << c.start << " @" << c.cursor;
        EXPECT_EQ(e.nameCursor, c.cursorAfter) << c.start << " @" << c.cursor;
    }
    EXPECT_EQ(CREATE_FindChar("AB C", ' '), 2);
    // A character that is not found gives 52, not -1. Names stop at 20 letters, so it cannot be
    // mistaken for a place in one.
    EXPECT_EQ(CREATE_FindChar("ABC", ' '), 52);
    // The figure letters the surname.
    CreateEdit e = NewForm();
    e.name[0] = 0;
    e.nameCursor = 0;
    Type(e, "Jo Kell");
    // The figure's letters are the part after the space and follow each key, with no store needed.
    EXPECT_STREQ(FEMODEL_Def().name, "Kell");
}

TEST_F(CreatePlayer, PresetsFillTheFormAndTheSlotGivesTheId) {
    // Worked by hand: 'A' (65) spread over six shifts is 0x86318C61, times 65 is 0x1294A4A1;
    // 'B' (66) spreads to 0x80000002, the XOR gives 0x9294A4A3, times 66 is 0xCA527206.
    static const struct {
        const char *name;
        uint32_t hash;
    } kHashes[] = {{"", 0}, {"A", 0x1294A4A1u}, {"AB", 0xCA527206u}, {"Zz9", 0xBFAD77EDu}};
    // Each letter turns the hash into (hash XOR spread) x letter, kept to 32 bits: 0x86318C61 x 65
    // is 0x221294A4A1, which leaves 0x1294A4A1. Wider or signed arithmetic would give other
    // values, and an empty name stays 0.
    for (const auto &c : kHashes)
        ASSERT_EQ(CREATE_HashName(c.name), c.hash) << c.name;
    const char *name = CREATE_PresetName(2);
    // The same preset is stored twice. Both players are accepted, and the second gets the next id,
    // so the id comes from the place he takes and not from his name.
    for (int32_t round = 0; round < 2; ++round) {
        CreateEdit e = NewForm();
        e.name[0] = 0;
        e.nameCursor = 0;
        Type(e, name);
        ASSERT_EQ(e.preset, 1);
        // A preset writes 99 straight into the rows, past the budgets: eight skills at 99 make 792
        // where the steps stop at 599. The store and the league's check accept it all the same.
        for (int32_t row = CREATE_ROW_HITCONTROL; row < CREATE_ROWS; ++row)
            EXPECT_EQ(e.values[row], 99);
        ASSERT_EQ(CREATE_StorePlayer(&e), 0);
        // A name that stops matching drops the preset's values and keeps the name.
        if (round == 0) {
            // This form is never stored, so it does not disturb the two ids checked at the end.
            CreateEdit f = NewForm();
            f.name[0] = 0;
            f.nameCursor = 0;
            Type(f, name);
            CREATE_EditName(&f, 0, 'z');
            EXPECT_EQ(f.values[CREATE_ROW_POWER], 50);
            EXPECT_EQ(std::string(f.name), std::string(name) + "z");
        }
    }
    EXPECT_EQ(gLeague.createdIds[0], kFirstCreatedId);
    EXPECT_EQ(gLeague.createdIds[1], kFirstCreatedId + 1);
    EXPECT_TRUE(LeagueOk());
}

TEST_F(CreatePlayer, TwentyFivePlayersAndNoMore) {
    for (int32_t k = 0; k < 25; ++k) {
        CreateEdit e{};
        CREATE_StartNewOrList(&e, 1);
        ASSERT_EQ(e.state, CREATE_NAME) << k;
        // The jersey number marks each player with his place, so the list's choice can be
        // recognised below.
        Set(e, CREATE_ROW_JERSEY, k);
        ASSERT_EQ(CREATE_StorePlayer(&e), 0) << k;
    }
    EXPECT_EQ(ROSTER_CountCreatedPlayers(), 25);
    EXPECT_TRUE(LeagueOk());
    CreateEdit e{};
    CREATE_StartNewOrList(&e, 1);
    EXPECT_EQ(e.state, CREATE_LIST);
    EXPECT_EQ(e.listCount, 25);
    CreateEdit extra{};
    // A form reset directly skips the check for room that CREATE_StartNewOrList makes. The store
    // has to refuse on its own, with -1, and must leave the last player as he is.
    CREATE_ResetEdit(&extra);
    EXPECT_EQ(CREATE_StorePlayer(&extra), -1);
    EXPECT_EQ(gLeague.createdIds[24], kFirstCreatedId + 24);
    // The list's accept loads the highlighted player instead.
    e.listCursor = 3;
    CREATE_EditList(&e, FEBTN_ACCEPT2);
    EXPECT_EQ(e.state, CREATE_ATTRIBUTES);
    EXPECT_EQ(e.values[CREATE_ROW_JERSEY], 3);
}

TEST_F(CreatePlayer, DeletingMovesALeftoverToTheFreeAgentsFirst) {
    for (int32_t k = 0; k < 3; ++k) {
        CreateEdit e = NewForm();
        ASSERT_EQ(CREATE_StorePlayer(&e), 0);
    }
    // Created player 826 goes to team 33 for a stock leftover; 828 to team 7 (a league team).
    const int32_t stock = ROSTER_GetSlotPlayerId(33, 4);
    uint8_t team = 0, slot = 0;
    ASSERT_TRUE(ROSTER_FindPlayer(kFirstCreatedId, &team, &slot));
    // A move onto an occupied slot trades the two players, so the stock player is now on team 35.
    // The slot is looked up before each move because an earlier trade may have changed where a
    // player stands.
    ROSTER_MovePlayer(35, slot, 33, 4);
    ASSERT_TRUE(ROSTER_FindPlayer(kFirstCreatedId + 2, &team, &slot));
    ROSTER_MovePlayer(35, slot, 7, 20);
    ASSERT_LT(stock, kFirstCreatedId);
    CreateEdit e{};
    // With 0 and at least one created player, the form opens on the list instead of a new name.
    CREATE_StartNewOrList(&e, 0);
    ASSERT_EQ(e.state, CREATE_LIST);
    ASSERT_EQ(e.listCount, 3);
    EXPECT_EQ(e.listTeams[0], 33);
    EXPECT_EQ(e.listTeams[2], 7);
    // One on a league club stays.
    e.listCursor = 2;
    // Select deletes. It is refused for a player on a league club, as removing him would leave
    // that club one short.
    CREATE_EditList(&e, FEBTN_SELECT);
    EXPECT_EQ(e.lastSound, FESOUND_CANCEL);
    EXPECT_EQ(gLeague.createdIds[2], kFirstCreatedId + 2);
    // The leftover trades places with the first stock player on team 35, then goes.
    e.listCursor = 0;
    CREATE_EditList(&e, FEBTN_SELECT);
    EXPECT_EQ(e.lastSound, FESOUND_ACCEPT);
    EXPECT_EQ(e.listCount, 2);
    // The stock player is back on team 33 and its 25 are complete: the gap left by the deletion
    // falls on the free agents, not on the team he was on.
    ASSERT_TRUE(ROSTER_FindPlayer(stock, &team, &slot));
    EXPECT_EQ(team, 33);
    EXPECT_EQ(ROSTER_CountPlayers(33), 25);
    // The others renumbered: 827 is 826 now, 828 is 827 and still on team 7.
    ASSERT_TRUE(ROSTER_FindPlayer(kFirstCreatedId + 1, &team, &slot));
    EXPECT_EQ(team, 7);
    EXPECT_TRUE(LeagueOk());
}

// With the last one gone the list is empty and his id is -1. Accept then has no player to load and
// starts a new one, so the screen is not stuck on an empty list.
TEST_F(CreatePlayer, DeletingTheOnlyPlayerThenANewOne) {
    CreateEdit e = NewForm();
    ASSERT_EQ(CREATE_StorePlayer(&e), 0);
    CREATE_StartNewOrList(&e, 0);
    ASSERT_EQ(e.state, CREATE_LIST);
    CREATE_EditList(&e, FEBTN_SELECT);
    EXPECT_EQ(e.listCount, 0);
    EXPECT_EQ(gLeague.createdIds[0], -1);
    CREATE_EditList(&e, FEBTN_ACCEPT2);
    EXPECT_EQ(e.state, CREATE_NAME);
}

TEST_F(CreatePlayer, NoNewPlayerWhileTheFreeAgentsAreFull) {
    // Team 35 full of stock players (25 one-for-one trades put them there).
    for (int32_t s = 0; s < 25; ++s)
        gLeague.teams[35].slots[s] = int16_t(800 + s);
    CreateEdit e{};
    CREATE_StartNewOrList(&e, 1);
    EXPECT_EQ(e.state, CREATE_LIST);
    // The message marks why the list was opened instead of the form; accept must then be refused,
    // where on an ordinary empty list it starts a new player.
    EXPECT_EQ(e.message, 1);
    CREATE_EditList(&e, FEBTN_ACCEPT2);
    EXPECT_EQ(e.lastSound, FESOUND_CANCEL);
    EXPECT_EQ(e.state, CREATE_LIST);
}

} // namespace

namespace {

TEST_F(CreatePlayer, TheFigureFollowsEveryChangeInThePoseOfItsRow) {
    struct Case {
        int32_t row, pose;
    };
    const Case cases[] = {
        {CREATE_ROW_JERSEY, FEMODEL_POSETHROWWIDE},      {CREATE_ROW_HEIGHT, FEMODEL_POSEIDLE},
        {CREATE_ROW_BATS, FEMODEL_POSEBATTING},          {CREATE_ROW_BATGLOVE, FEMODEL_POSEBATTING},
        {CREATE_ROW_POWER, FEMODEL_POSEBATTING},         {CREATE_ROW_SKIN, FEMODEL_POSETHROWCLOSE},
        {CREATE_ROW_FACIALHAIR, FEMODEL_POSETHROWCLOSE}, {CREATE_ROW_SPEED, FEMODEL_POSEIDLE},
    };
    // The figure is loaded before the first change, as each accepted step passes the form's looks
    // on to it.
    FEMODEL_Load();
    CreateEdit e = NewForm();
    for (const Case &c : cases) {
        e.row = c.row;
        // One step right on each row. A refused step would leave the figure in the pose of the row
        // before, so the step sound is checked before the pose.
        CREATE_EditAttributes(&e, FEBTN_RIGHT);
        ASSERT_EQ(e.lastSound, FESOUND_STEP) << CREATE_RowLabel(c.row);
        EXPECT_EQ(FEMODEL_Def().pose, c.pose) << CREATE_RowLabel(c.row);
    }
    const FEModelDef &looks = FEMODEL_Def();
    EXPECT_EQ(looks.number, 1);
    int32_t height = 0, width = 0;
    // 73 is the height after its single step up. The weight was not touched and is read from the
    // form; the width is worked out by the same call but not compared.
    ANIM_BodyBuildScale(&height, &width, 73, e.values[CREATE_ROW_WEIGHT], -1);
    EXPECT_EQ(looks.heightScale, height);
    EXPECT_EQ(looks.bats, 1);
    EXPECT_EQ(looks.batGlove, 1);
    EXPECT_EQ(looks.skin, 1);
    EXPECT_EQ(looks.facialHair, 1);
    FEMODEL_Free();
}

} // namespace
