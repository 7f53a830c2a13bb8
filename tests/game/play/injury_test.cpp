/*
 * Checks how a lineup entry takes on a condition and what that costs: the rolls that pick a type,
 * its length in days, its changes to the ratings, the rules by which one condition replaces
 * another, and healing on the return day. A condition is stored in the entry as a type and a
 * return day, the latter measured against gMatch.lineups.seasonDay. Where chance decides, a case
 * seeds the generator, looks ahead at the coming draws and works out the outcome itself before
 * comparing. The options and the season day are shared globals, so a case that changes them midway
 * also changes what its later checks mean.
 */
#include "game/play/injury.h"

#include <gtest/gtest.h>

#include "sidesfixture.h"

namespace {

class Injury : public Sides {
protected:
    void SetUp() override {
        Sides::SetUp();
        // The return days in the cases count from this day: 101 is one day off, and a season-long
        // condition ends on 464.
        gMatch.lineups.seasonDay = 100;
        gGameOptions.gameMode = uint8_t(GameMode::Season);
    }
    static LineupEntry &Entry(int side, int slot) { return gMatch.lineups.entries[side][slot]; }
    // Writes the two fields directly, past the replacement rules and rating changes of
    // INJURY_Apply. Type 0 with day 0 wipes an entry for the next round.
    static void Give(LineupEntry &e, uint32_t type, uint32_t returnDay) {
        SetRating(e, kLineupCondition, type);
        SetRating(e, kLineupReturnDay, returnDay);
    }
};

TEST_F(Injury, OptionZeroChangesNothingButDrawsAlike) {
    for (int type = 0; type < kConditionTypes; ++type) {
        SCOPED_TRACE(type);
        uint32_t before[6], after4[6];
        // Each type is applied twice from one generator state, at option 4 and then at 0. The
        // draws must match in number, or the option would shift all the random results that follow
        // in a game.
        SeedGame(uint32_t(type));
        GAME_GetRandState(before);
        gGameOptions.injuries = 4;
        LineupEntry on{};
        INJURY_Apply(&on, type);
        GAME_GetRandState(after4);
        // Counted from the saved state to the current one, so it has to be read before the state
        // is put back.
        const int32_t draws = DrawsTaken(before);

        GAME_SetRandState(before);
        gGameOptions.injuries = 0;
        LineupEntry off{};
        // Gives the entry a rating that a condition could lower; the byte comparison below then
        // covers the ratings as well as the type and the return day.
        SetRating(off, kLineupSpeed, 5);
        const LineupEntry kept = off;
        INJURY_Apply(&off, type);
        EXPECT_EQ(DrawsTaken(before), draws);
        EXPECT_EQ(std::memcmp(&off, &kept, sizeof off), 0);
    }
    // The live rolls too: the same draws, nothing changed.
    FieldPlayer *f = &gMatch.players[kSideSlots + 2];
    // The fastest runner has the largest chance of injury, so more of the 300 seeds take the
    // branch where one happens.
    SetRating(f, kLineupSpeed, 7);
    for (uint32_t seed = 0; seed < 300; ++seed) {
        for (uint8_t option : {uint8_t(0), uint8_t(4)}) {
            gGameOptions.injuries = option;
            // An injury from the option 4 pass of the seed before would still be in the entry.
            Give(*f->lineup, 0, 0);
            SeedGame(seed);
            uint32_t before[6];
            GAME_GetRandState(before);
            INJURY_RollPlay(f, 0);
            INJURY_Roll(f);
            INJURY_RollSeverity(f);
            // Static because the option 0 pass stores its count and the option 4 pass, a later
            // turn of the loop, compares with it. The order of the two options matters for this.
            static int32_t draws[2];
            draws[option ? 1 : 0] = DrawsTaken(before);
            if (option == 0) {
                EXPECT_EQ(LINEUP_Condition(*f->lineup), 0u);
            }
            if (option == 4) {
                EXPECT_EQ(draws[0], draws[1]) << seed;
            }
        }
    }
}

TEST_F(Injury, OptionCapsTheLength) {
    // A slump lasts 1..15 days; options 1, 2 and 3 cap it at 1, 3 and 7.
    const uint32_t caps[5] = {0, 1, 3, 7, 15};
    for (uint8_t option = 1; option <= 4; ++option) {
        uint32_t longest = 0;
        for (uint32_t seed = 0; seed < 200; ++seed) {
            SeedGame(seed);
            gGameOptions.injuries = option;
            LineupEntry e{};
            INJURY_Apply(&e, 6);
            ASSERT_EQ(LINEUP_Condition(e), 6u);
            const uint32_t days = LINEUP_ReturnDay(e) - 100;
            EXPECT_GE(days, 1u);
            EXPECT_LE(days, caps[option]);
            longest = std::max(longest, days);
        }
        // The limit alone would also pass if conditions came out too short; some seed must reach
        // the cap exactly.
        EXPECT_EQ(longest, caps[option]) << int(option);
    }
}

TEST_F(Injury, WhichConditionReplacesWhich) {
    struct Case {
        uint32_t present, presentReturn, next;
        bool replaced;
    } cases[] = {
        {16, 101, 6, false},  // a slump never replaces an injury
        {12, 101, 6, false},  // nor a minor one
        {6, 115, 16, true},   // an injury replaces a slump
        {16, 105, 17, false}, // the same class lasting no longer (one day: 101)
        {16, 101, 17, false}, // ending the same day is not later
        {16, 100, 17, true},  // ending later
        {16, 130, 33, true},  // a higher class, whatever the days
        {33, 104, 30, false}, // serious: four days, ends 104, not later
        {33, 103, 30, true},
    };
    // The class is weighed before the days. Type 33 (class 5) replaces type 16 (class 4) although
    // 16 would run to day 130, while inside a class the new condition must end strictly later than
    // the present one.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.next);
        LineupEntry e{};
        Give(e, c.present, c.presentReturn);
        INJURY_Apply(&e, int32_t(c.next));
        EXPECT_EQ(LINEUP_Condition(e), c.replaced ? c.next : c.present);
        // A refused condition must leave the old return day alone too, not just the type.
        if (!c.replaced) {
            EXPECT_EQ(LINEUP_ReturnDay(e), c.presentReturn);
        }
    }
}

TEST_F(Injury, HealingAndTheSeasonLongType) {
    LineupEntry &due = Entry(1, 2), &later = Entry(1, 3), &none = Entry(1, 4);
    Give(due, 6, 100); // ends today: heals
    Give(later, 16, 101);
    SetRating(due, kLineupSwingQuality, 4); // the slump took 2 off it before
    SetRating(later, kLineupSpeed, 5);
    SetRating(due, kLineupTeam, 0xA5); // bits 6-7 of the fourth word stay
    // Healing puts type 0 in place of the slump with its own length, which is why the healed entry
    // shows return day 464 below and not 0.
    INJURY_HealDue(1);
    EXPECT_EQ(LINEUP_Condition(due), 0u);
    EXPECT_EQ(LINEUP_Team(due), 0xA5u);
    EXPECT_EQ(LINEUP_Condition(later), 16u);
    // Type 16 takes 3 off speed: 5 - 3 = 2.
    EXPECT_EQ(LINEUP_Speed(later), 2u); // its changes applied again on the day's fresh ratings
    // Healing does not hand back the two points the slump took; the rating stays as it was found.
    EXPECT_EQ(LINEUP_SwingQuality(due), 4u);
    // Type 0 lasts the season: 364 days, and the day counter saturates.
    EXPECT_EQ(LINEUP_ReturnDay(due), 100u + 364u);
    EXPECT_EQ(INJURY_Duration(0), 364);
    gMatch.lineups.seasonDay = 236; // 236 + 364 = 600
    Give(none, 0, 0);
    INJURY_Apply(&none, 0);
    EXPECT_EQ(LINEUP_ReturnDay(none), 511u);
    // Wiped again because both applications end on 511: 236 + 364 = 600 is held to 511, and 147 +
    // 364 reaches it exactly. A leftover from the first would satisfy the check without the second
    // doing anything.
    Give(none, 0, 0);
    gMatch.lineups.seasonDay = 147;
    INJURY_Apply(&none, 0);
    EXPECT_EQ(LINEUP_ReturnDay(none), 511u);

    // Exhibition, all-star and the unused mode heal nothing.
    for (GameMode mode : {GameMode::Exhibition, GameMode::AllStar, GameMode::Unused6}) {
        gGameOptions.gameMode = uint8_t(mode);
        // Twenty days overdue once the day is 120, so only the mode can be what keeps the slump.
        Give(due, 6, 100);
        gMatch.lineups.seasonDay = 120;
        INJURY_HealDue(1);
        EXPECT_EQ(LINEUP_Condition(due), 6u);
    }
    // A list count beyond 25 read from a stored game stops at 25.
    gGameOptions.gameMode = uint8_t(GameMode::Season);
    gMatch.lineups.lineupCount[1] = 200;
    INJURY_HealDue(1);
    INJURY_DailyChange(1);
}

TEST_F(Injury, RatingChanges) {
    LineupEntry e{};
    // Starting at 6 makes both ends of the 0 to 7 range bite: 6 + 3 is held at 7, and 6 - 7 stops
    // at 0.
    for (const StatField *f : {&kLineupFielding, &kLineupPickoff, &kLineupPower, &kLineupArm})
        SetRating(e, *f, 6);
    Give(e, 1, 200);
    INJURY_ApplyChanges(&e); // type 1: fielding +3, rating 10 +1
    EXPECT_EQ(LINEUP_Fielding(e), 7u);
    EXPECT_EQ(LINEUP_Pickoff(e), 7u);
    Give(e, 39, 200);
    INJURY_ApplyChanges(&e); // type 39: ratings 10, 2 and 9 down 7
    EXPECT_EQ(LINEUP_Pickoff(e), 0u);
    EXPECT_EQ(LINEUP_Power(e), 0u);
    EXPECT_EQ(LINEUP_Arm(e), 0u);
    INJURY_AdjustRating(&e, 4, 3); // rating numbers 0, 4 and 5 change nothing
    INJURY_AdjustRating(&e, 0, 3);
    INJURY_AdjustRating(&e, 12, 3);
    EXPECT_EQ(LINEUP_Fielding(e), 7u);

    // Every type is defined, numbered as itself, and the classes run as the types grow.
    for (int t = 0; t < kConditionTypes; ++t) {
        EXPECT_EQ(kConditionTable[t].type, t);
        const int expected = t == 0 ? 0 : t <= 5 ? 1 : t <= 10 ? 2 : t <= 14 ? 3 : t <= 29 ? 4 : 5;
        EXPECT_EQ(INJURY_TypeClass(t), expected) << t;
        for (int k = 0; k < 3; ++k) {
            // Types 1 to 5 may only raise ratings and types from 6 up may only lower them; type 0
            // is left out of both checks.
            const int d = kConditionTable[t].delta[k];
            if (t >= 1 && t <= 5) {
                EXPECT_GE(d, 0);
            }
            if (t >= 6) {
                EXPECT_LE(d, 0);
            }
        }
    }
    EXPECT_EQ(INJURY_TypeClass(64 + 12), INJURY_TypeClass(12)); // six bits
}

TEST_F(Injury, RollTablesAtTheirThresholds) {
    // The rolls take the random number as an argument, so no seeding is needed and neighbouring
    // values pin a threshold: 0x7332 still gives type 13 and 0x7333 gives 11. The play roll is
    // also tried above 0x7fff, the largest draw, because a live play adds a shift of up to 1966 to
    // its draw.
    struct Case {
        int32_t (*roll)(int32_t);
        int32_t x, type;
    } cases[] = {
        {INJURY_RollType, 0, 13},
        {INJURY_RollType, 0x7332, 13},
        {INJURY_RollType, 0x7333, 11},
        {INJURY_RollType, 0x7ae0, 11},
        {INJURY_RollType, 0x7ae1, 21},
        {INJURY_RollType, 0x7d6f, 21},
        {INJURY_RollType, 0x7d70, 17},
        {INJURY_RollType, 0x7fff, 17},
        {INJURY_RollSeverityType, 0x1fff, 12},
        {INJURY_RollSeverityType, 0x2000, 16},
        {INJURY_RollSeverityType, 0x3332, 16},
        {INJURY_RollSeverityType, 0x3333, 18},
        {INJURY_RollSeverityType, 0x4ccc, 18},
        {INJURY_RollSeverityType, 0x4ccd, 23},
        {INJURY_RollSeverityType, 0x5998, 23},
        {INJURY_RollSeverityType, 0x5999, 37},
        {INJURY_RollSeverityType, 0x5fff, 37},
        {INJURY_RollSeverityType, 0x6000, 24},
        {INJURY_RollSeverityType, 0x6ccb, 24},
        {INJURY_RollSeverityType, 0x6ccc, 28},
        {INJURY_RollSeverityType, 0x7998, 28},
        {INJURY_RollSeverityType, 0x7999, 13},
        {INJURY_RollSeverityType, 0x7ae0, 13},
        {INJURY_RollSeverityType, 0x7ae1, 21},
        {INJURY_RollSeverityType, 0x7d6f, 21},
        {INJURY_RollSeverityType, 0x7d70, 20},
        {INJURY_RollPlayType, 0xccc, 12},
        {INJURY_RollPlayType, 0xccd, 11},
        {INJURY_RollPlayType, 0x1999, 11},
        {INJURY_RollPlayType, 0x199a, 18},
        {INJURY_RollPlayType, 0x23d6, 16},
        {INJURY_RollPlayType, 0x28f5, 17},
        {INJURY_RollPlayType, 0x2f5b, 13},
        {INJURY_RollPlayType, 0x3709, 14},
        {INJURY_RollPlayType, 0x3c28, 21},
        {INJURY_RollPlayType, 0x3eb7, 22},
        {INJURY_RollPlayType, 0x428e, 23},
        {INJURY_RollPlayType, 0x4665, 25},
        {INJURY_RollPlayType, 0x48f5, 26},
        {INJURY_RollPlayType, 0x50a3, 30},
        {INJURY_RollPlayType, 0x55c1, 31},
        {INJURY_RollPlayType, 0x5fff, 32},
        {INJURY_RollPlayType, 0x6a3c, 33},
        {INJURY_RollPlayType, 0x6e13, 35},
        {INJURY_RollPlayType, 0x7479, 36},
        {INJURY_RollPlayType, 0x7ae0, 37},
        {INJURY_RollPlayType, 0x7eb7, 40},
        {INJURY_RollPlayType, 0x7eb8, 15},
        {INJURY_RollPlayType, 0x8146, 15},
        {INJURY_RollPlayType, 0x83d6, 42},
        {INJURY_RollPlayType, 0x8665, 43},
        {INJURY_RollPlayType, 0x8666, 39},
        {INJURY_PitchEventType, 0x2665, 0},
        {INJURY_PitchEventType, 0x2666, 23},
        {INJURY_PitchEventType, 0x3331, 23},
        {INJURY_PitchEventType, 0x3332, 24},
        {INJURY_PitchEventType, 0x3ffe, 24},
        {INJURY_PitchEventType, 0x3fff, 18},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.roll(c.x), c.type) << std::hex << c.x;
}

TEST_F(Injury, LivePlayRolls) {
    FieldPlayer *f = &gMatch.players[kSideSlots + 6];
    for (uint32_t r = 0; r < 8; ++r) {
        SetRating(f, kLineupSpeed, r);
        // At speed 7 this is 649 standing and 971 moving, about 2 and 3 percent of the 32768
        // possible draws.
        EXPECT_EQ(INJURY_Chance(f, 0), int32_t(327 + 46 * r));
        EXPECT_EQ(INJURY_Chance(f, 1), int32_t(327 + 92 * r));
    }
    SetRating(f, kLineupSpeed, 7);
    // One shift for each context, added to the second draw. It moves the choice of type further
    // along the play table and leaves the chance of injury alone.
    const int32_t shifts[5] = {1966, 983, 327, 1638, 0};
    int injured = 0;
    for (int context = 0; context < 5; ++context) {
        for (uint32_t seed = 0; seed < 3000; ++seed) {
            SeedGame(seed);
            Give(*f->lineup, 0, 0);
            f->velX = seed & 1 ? 65536 : 0; // a moving figure has the larger chance
            // Must stand after the seeding and before the roll, since it looks ahead at the
            // numbers the roll is going to use.
            const Draws d;
            INJURY_RollPlay(f, context);
            // A draw equal to the chance still injures here, unlike the pitching events further
            // down, where the draw must be below it.
            const bool hurt = d.v[0] <= INJURY_Chance(f, f->velX != 0);
            injured += hurt;
            const int32_t type = hurt ? INJURY_RollPlayType(d.v[1] + shifts[context]) : 0;
            ASSERT_EQ(LINEUP_Condition(*f->lineup), uint32_t(type)) << seed;
        }
    }
    // Without an injury the loop would only have compared zeros with zeros.
    EXPECT_GT(injured, 0);
    // An injury of a figure on the field posts the notice with its side and position.
    gPlayRecord.injuryNotices = 0;
    INJURY_Apply(f->lineup, 0);
    INJURY_Apply(f->lineup, 2); // a hot streak is no injury
    EXPECT_EQ(gPlayRecord.injuryNotices, 0);
    INJURY_Apply(f->lineup, 30);
    EXPECT_EQ(gPlayRecord.injuryNotices, 1);
    // INJURY_Apply was given just the lineup entry, so side 1 and position 6 have to be worked out
    // from it; they are those of figure kSideSlots + 6.
    EXPECT_EQ(gPlayRecord.injurySide, 1);
    EXPECT_EQ(gPlayRecord.injuryPosition, 6);
}

TEST_F(Injury, DailyDriftNearFourPercent) {
    constexpr int kDays = 4000; // 25 entries a day: 100,000 entry-days
    int drifted = 0, hot = 0;
    gMatch.lineups.lineupCount[0] = 25;
    for (int day = 0; day < kDays; ++day) {
        SeedGame(uint32_t(day));
        // Wiped each day so that a condition from the day before neither blocks a new drift nor is
        // counted twice.
        for (LineupEntry &e : gMatch.lineups.entries[0])
            Give(e, 0, 0);
        INJURY_DailyChange(0);
        for (const LineupEntry &e : gMatch.lineups.entries[0]) {
            const uint32_t type = LINEUP_Condition(e);
            drifted += type != 0;
            hot += type >= 1 && type <= 5;
            // The daily change deals out hot streaks and slumps, types 1 to 10, and no injuries.
            EXPECT_LE(type, 10u);
        }
    }
    const double rate = 100.0 * drifted / (kDays * 25);
    std::printf("  daily drift: %.3f %% of 100,000 entry-days (hot streaks %d, slumps %d)\n", rate,
                hot, drifted - hot);
    // For 100,000 trials at 4 percent the standard deviation is about 0.06, so the margin is some
    // four of them wide.
    EXPECT_NEAR(rate, 4.0, 0.25);
    EXPECT_NEAR(double(hot) / drifted, 0.5, 0.05);
}

TEST_F(Injury, PitchingEvents) {
    FieldPlayer *p = gMatch.figPitcher;
    GameRatings &r = Ratings(0, 1);
    // Both tables are indexed by the event: the energy it costs, and what it adds to the base
    // chance. Event 4 costs 1 and has the lowest shift.
    const int32_t tire[9] = {3, 3, 2, 3, 1, 2, 1, 2, 3};
    const int32_t shift[9] = {32, 32, -65, 32, -163, 65, -65, 98, 32};
    for (int event = 0; event < 9; ++event) {
        // Filled up again for each event so that the costs do not add up: event 4 leaves 99, event
        // 7 leaves 98.
        STATS_WriteField(r.words, kRatingsEnergy, 100);
        INJURY_PitchEventCheck(p, event);
        EXPECT_EQ(RATINGS_Energy(r), uint32_t(100 - tire[event]) * 1u) << event;
        EXPECT_EQ(INJURY_PitchEventChance(p, event), kPitchEventBase + shift[event]);
    }
    STATS_WriteField(r.words, kRatingsEnergy, 1);
    INJURY_PitchEventCheck(p, 0);
    EXPECT_EQ(RATINGS_Energy(r), 0u); // stops at 0
    // A cold pitcher in the simulation setting: 1 + 2 (7 - f) / 7 times the chance.
    gGameOptions.simulation = 1;
    // Readiness 0 gives 1 + 2 * 7 / 7 = 3 times the chance, and readiness 7 gives it once.
    STATS_WriteField(r.words, kRatingsReadiness, 0);
    EXPECT_EQ(INJURY_PitchEventChance(p, 7), 3 * (kPitchEventBase + 98));
    STATS_WriteField(r.words, kRatingsReadiness, 7);
    EXPECT_EQ(INJURY_PitchEventChance(p, 7), kPitchEventBase + 98);
    // The loop below expects the plain chance of event 7, so the setting has to be off again.
    gGameOptions.simulation = 0;

    // The outcome by the two draws: the fatigue mark, or a condition that costs 3/10 strength.
    int marks = 0, hurt = 0;
    for (uint32_t seed = 0; seed < 20000; ++seed) {
        SeedGame(seed);
        Give(*p->lineup, 0, 0);
        STATS_WriteField(r.words, kRatingsPitchEvent, 0);
        STATS_WriteField(r.words, kRatingsEnergy, 200);
        const Draws d;
        INJURY_PitchEventCheck(p, 7);
        const int32_t c = kPitchEventBase + 98;
        if (d.v[0] >= c) {
            EXPECT_EQ(RATINGS_PitchEvent(r) + LINEUP_Condition(*p->lineup), 0u);
            EXPECT_EQ(RATINGS_Energy(r), 198u);
            continue;
        }
        // The chance is added to the second draw before the type is looked up. A result of 0 means
        // no condition, just the fatigue mark.
        const int32_t type = INJURY_PitchEventType(d.v[1] + c);
        if (type == 0) {
            ++marks;
            EXPECT_EQ(RATINGS_PitchEvent(r), 1u);
            EXPECT_EQ(RATINGS_Energy(r), 198u);
        } else {
            ++hurt;
            EXPECT_EQ(LINEUP_Condition(*p->lineup), uint32_t(type));
            // The event's own 2 points go first, then the strength: 200 - 2 = 198, and 198 * 7 /
            // 10 gives 138. Taking 198 * 3 / 10 = 59 away would leave 139, so the rounding
            // matters.
            EXPECT_EQ(RATINGS_Energy(r), 198u * 7 / 10);
        }
    }
    EXPECT_GT(marks, 0);
    EXPECT_GT(hurt, 0);
    // A soft pitch carries no chance and takes no draw.
    uint32_t before[6];
    GAME_GetRandState(before);
    INJURY_PitchEventCheck(p, 4);
    EXPECT_EQ(DrawsTaken(before), 0);
    // The saved state is not taken anew, so the last count covers the soft pitch and these two
    // calls together.
    INJURY_PitchEventCheck(p, 9); // not a pitching event
    INJURY_PitchEventCheck(nullptr, 0);
    EXPECT_EQ(DrawsTaken(before), 0);
}

} // namespace
