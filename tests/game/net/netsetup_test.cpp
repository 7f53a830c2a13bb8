/*
 * Tests the rules behind the network and modem setup screens as plain calls on small structs, with
 * no link or modem opened. The network half covers the choice of clubs, the volume rows, the bytes
 * that host and joiner exchange, the option bytes and the chat line. The modem half covers turning
 * the chosen settings into a plan for opening the port, the scrolling of the model list and the
 * filtering of the phone number. Several tests carry one struct through a run of calls, so their
 * steps depend on the ones before and can't be reordered.
 */
#include "game/net/modemsetup.h"
#include "game/net/netsetup.h"

#include "game/frontend/fepad.h"
#include "game/league/options.h"
#include "game/net/netlink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(NetworkSetup, TheTwoSidesNeverHoldOneClub) {
    // Stepping onto the other side's club passes over it, both ways and across the wrap.
    struct Case {
        // In {29, 0, 1, 1} the step up from 29 wraps to 0, which the other side holds, so it goes
        // on to 1.
        int32_t position, other, dir, next;
    } const cases[] = {{4, 5, 1, 6}, {6, 5, -1, 4}, {29, 0, 1, 1}, {0, 29, -1, 28}, {3, 9, 1, 4}};
    for (const Case &c : cases)
        EXPECT_EQ(NETSETUP_StepTeam(c.position, c.other, c.dir), c.next)
            << c.position << " past " << c.other;
    // At entry: the same club on both sides, and clubs outside the thirty.
    struct Entry {
        // The home side keeps a valid club and the visiting side gives way: {29, 29} moves the
        // visitor on to 0. In {32, 0} home falls back to 0, which then pushes a visitor that was
        // valid to 1.
        int32_t home, visiting, wantHome, wantVisiting;
    } const entries[] = {
        {7, 7, 7, 8}, {29, 29, 29, 0}, {30, 31, 0, 1}, {32, 0, 0, 1}, {3, 9, 3, 9}};
    for (const Entry &e : entries) {
        int32_t home = e.home, visiting = e.visiting;
        NETSETUP_EntryTeams(&home, &visiting);
        EXPECT_EQ(home, e.wantHome) << e.home << " v " << e.visiting;
        EXPECT_EQ(visiting, e.wantVisiting) << e.home << " v " << e.visiting;
    }
}

// An arrow call grants one step and the button call spends it, returning the row it changed, or -1
// when nothing changed.
TEST(NetworkSetup, VolumesStepOnlyWithTheirGrant) {
    NetVolumes v;
    v.value[0] = 4096;
    EXPECT_EQ(NETSETUP_VolumeButton(&v, FEBTN_LEFT), -1) << "no grant: no step";
    NETSETUP_VolumeArrow(&v, 0);
    EXPECT_EQ(NETSETUP_VolumeButton(&v, FEBTN_LEFT), 0);
    EXPECT_EQ(v.value[0], 0u) << "4096 lowered gives 0";
    EXPECT_EQ(NETSETUP_VolumeButton(&v, FEBTN_RIGHT), -1) << "the grant was used";
    NETSETUP_VolumeArrow(&v, 1);
    NETSETUP_VolumeButton(&v, FEBTN_RIGHT);
    EXPECT_EQ(v.value[0], 2048u);
    NETSETUP_VolumeArrow(&v, 0);
    EXPECT_EQ(NETSETUP_VolumeButton(&v, FEBTN_LEFT), -1) << "2048 is not lowered";
    EXPECT_EQ(v.value[0], 2048u);
    // The grant left unused at the limit is used by the next raise on that row.
    v.value[0] = 63488;
    EXPECT_EQ(NETSETUP_VolumeButton(&v, FEBTN_RIGHT), 0);
    // 63488 + 2048 = 65536. No arrow call comes before this raise: the grant was given by the
    // lowering arrow, so a grant isn't tied to a direction.
    EXPECT_EQ(v.value[0], 65536u) << "raising ends at exactly full";
    NETSETUP_VolumeArrow(&v, 1);
    EXPECT_EQ(NETSETUP_VolumeButton(&v, FEBTN_RIGHT), -1);
    EXPECT_EQ(v.value[0], 65536u);
    // Arrows of the other rows.
    NETSETUP_VolumeArrow(&v, 5);
    // Arrow 5 is the raising arrow of row 2 (2 * 2 + 1), as arrow 1 is of row 0. The button
    // follows the latest arrow's row.
    NETSETUP_VolumeButton(&v, FEBTN_RIGHT);
    EXPECT_EQ(v.value[2], 2048u);
}

TEST(NetworkSetup, SelectAndActionSetTheKeyboardRowOnRowsZeroToTwoOnly) {
    NetVolumes v;
    // 30000 is neither end of the range, so a row set to 0 or 65536 by mistake would show.
    v.value[0] = v.value[1] = v.value[2] = 30000;
    NETSETUP_VolumeButton(&v, FEBTN_DOWN); // row 1
    // Select and action jump straight to 0 and to full, and need no grant from an arrow.
    EXPECT_EQ(NETSETUP_VolumeButton(&v, FEBTN_SELECT), 1);
    EXPECT_EQ(v.value[1], 0u);
    EXPECT_EQ(NETSETUP_VolumeButton(&v, FEBTN_ACTION), 1);
    EXPECT_EQ(v.value[1], 65536u);
    NETSETUP_VolumeButton(&v, FEBTN_UP);
    NETSETUP_VolumeButton(&v, FEBTN_UP); // row 4: wrapped up from 0
    EXPECT_EQ(v.keyRow, 4);
    EXPECT_EQ(NETSETUP_VolumeButton(&v, FEBTN_SELECT), -1);
    EXPECT_EQ(NETSETUP_VolumeButton(&v, FEBTN_ACTION), -1);
    EXPECT_EQ(v.value[0], 30000u);
    EXPECT_EQ(v.value[2], 30000u);
}

TEST(NetworkSetup, TheJoinerTakesOnlyBlocksWhoseEveryValueIsInRange) {
    NetHostSettings host;
    host.length = 2;
    host.options[0] = 1;
    host.options[6] = 0;
    uint8_t block[56] = {};
    NETSETUP_FillBlock(block, host, 35, 29, 1);
    NetHostBlock got;
    // The undamaged block must be accepted first; otherwise the refusals below would prove nothing
    // about the damaged word.
    ASSERT_TRUE(NETSETUP_ReadBlock(block, &got));
    EXPECT_EQ(got.host.length, 2u);
    EXPECT_EQ(got.host.options[0], 1u);
    EXPECT_EQ(got.host.options[6], 0u);
    EXPECT_EQ(got.stadium, 35);
    EXPECT_EQ(got.team, 29);
    // Each field out of range (little-endian words at these offsets).
    struct Bad {
        int32_t offset;
        // Stadiums end at 35 and clubs at 29, so 36 and 30 are the first bad values. 0xFFFFFFFF
        // and 0x80000000 are negative when read as signed, and a check of the upper limit alone
        // would let them through.
        uint32_t value;
    } const bad[] = {{4, 5},           {8, 3},   {12, 2},          {32, 2}, {40, 36},
                     {40, 0xFFFFFFFF}, {44, 30}, {44, 0x80000000}, {52, 2}, {52, 0}};
    for (const Bad &b : bad) {
        uint8_t damaged[56];
        // A fresh copy for each case keeps one damaged word from hiding behind another.
        std::memcpy(damaged, block, sizeof damaged);
        for (int32_t i = 0; i < 4; ++i)
            damaged[b.offset + i] = uint8_t(b.value >> (8 * i));
        NetHostBlock out;
        // A marker value: a refused block must leave the caller's struct as it was.
        out.stadium = 7;
        EXPECT_FALSE(NETSETUP_ReadBlock(damaged, &out)) << "offset " << b.offset;
        EXPECT_EQ(out.stadium, 7) << "nothing taken";
    }
    // Stadium select's block: the stadium alone, whatever else it holds.
    uint8_t stadiumOnly[56] = {};
    stadiumOnly[40] = 12;
    // Club 200 would be refused in a full block; here it must not matter.
    stadiumOnly[44] = 200;
    stadiumOnly[52] = 1;
    NetHostBlock out;
    ASSERT_TRUE(NETSETUP_ReadBlock(stadiumOnly, &out));
    EXPECT_EQ(out.stadium, 12);
    EXPECT_EQ(out.marker, NETSETUP_STADIUMONLY);
    // The joiner's reply.
    uint8_t reply[12] = {};
    NETSETUP_FillReply(reply, 17, 1);
    EXPECT_EQ(NETSETUP_ReadReply(reply), 17);
    reply[4] = 30;
    EXPECT_EQ(NETSETUP_ReadReply(reply), -1);
}

TEST(NetworkSetup, TheDefaultHostSettingsGiveTheDefaultOptionBytes) {
    OPTIONS_SetDefaults();
    // Copied before the writes below, so the comparison rests on the defaults as they were set.
    const GameOptions defaults = gGameOptions;
    GameOptions o{};
    NETSETUP_WriteOptions(&o, NetHostSettings{}, NetVolumes{});
    EXPECT_EQ(o.innings, defaults.innings);
    EXPECT_EQ(o.dhLeague0, defaults.dhLeague0);
    EXPECT_EQ(o.dhLeague1, defaults.dhLeague1);
    EXPECT_EQ(o.errors, defaults.errors);
    EXPECT_EQ(o.fieldingAid, defaults.fieldingAid);
    EXPECT_EQ(o.runnerWindows, defaults.runnerWindows);
    EXPECT_EQ(o.wind, defaults.wind);
    EXPECT_EQ(o.radarGun, defaults.radarGun);
    EXPECT_EQ(o.injuries != 0, defaults.injuries != 0);
    // Each DH value in the two league bytes.
    for (const auto &[dh, l0, l1] : {std::tuple{0u, 0, 0}, {1u, 1, 1}, {2u, 1, 0}}) {
        NetHostSettings h;
        h.options[0] = dh;
        // The struct is reused, so both bytes must be written every time: going from 1 to 2 has to
        // turn the second league's byte back to 0.
        NETSETUP_WriteOptions(&o, h, NetVolumes{});
        EXPECT_EQ(o.dhLeague0, l0) << dh;
        EXPECT_EQ(o.dhLeague1, l1) << dh;
    }
}

TEST(NetworkSetup, AChatLineShowsItsTimeAndAgainWhenItComesBack) {
    NetChatLine line;
    char received[32] = "HELLO";
    NETSETUP_TakeChat(&line, received, 100);
    EXPECT_TRUE(NETSETUP_ChatShown(&line, received, 100));
    EXPECT_TRUE(NETSETUP_ChatShown(&line, received, 1099));
    // Taking the same text again doesn't restart its time: 1100 - 100 is 1,000 and the line is
    // gone, where 999 still showed.
    NETSETUP_TakeChat(&line, received, 1100);
    EXPECT_FALSE(NETSETUP_ChatShown(&line, received, 1100)) << "1,000 ticks";
    NETSETUP_TakeChat(&line, received, 1101);
    EXPECT_FALSE(NETSETUP_ChatShown(&line, received, 1101)) << "gone until it comes again";
    // The text is written afresh, as a new arrival would be. Its time then runs from 5000, so 5999
    // is still inside it.
    std::strcpy(received, "HELLO");
    NETSETUP_TakeChat(&line, received, 5000);
    EXPECT_TRUE(NETSETUP_ChatShown(&line, received, 5999)) << "the same line again";
    // A different line restarts the time.
    std::strcpy(received, "BYE");
    // 6400 is 900 ticks after this but 1,400 after the earlier line, so the check passes only if
    // the time restarted.
    NETSETUP_TakeChat(&line, received, 5500);
    EXPECT_TRUE(NETSETUP_ChatShown(&line, received, 6400));
    EXPECT_STREQ(line.text, "BYE");
    // An empty line shows nothing.
    NetChatLine empty;
    char none[32] = "";
    NETSETUP_TakeChat(&empty, none, 10);
    EXPECT_FALSE(NETSETUP_ChatShown(&empty, none, 10));
}

TEST(ModemSetup, TheNullModemOpensTheCableWithoutNumberOrString) {
    ModemSettings s;
    // Port and speed choices that differ from the expected plan, to show that the null modem
    // ignores them.
    s.options[0] = 5;
    s.options[1] = 2;
    MODEM_Select(&s, 0);
    EXPECT_STREQ(s.init, "");
    for (int32_t dial : {0, 1}) {
        const ModemPlan p = MODEM_Plan(s, dial);
        EXPECT_EQ(p.kind, MODEM_OPENSERIAL) << dial;
        EXPECT_EQ(p.port, 0) << "port 0 whatever is shown";
        EXPECT_EQ(p.speed, 11) << "speed code 11 whatever is shown";
    }
}

TEST(ModemSetup, DiallingNeedsANumberAndWaitingDoesNot) {
    ModemSettings s;
    EXPECT_EQ(MODEM_Plan(s, 0).kind, MODEM_OPENNONE) << "no model chosen";
    MODEM_Select(&s, 3);
    ASSERT_NE(s.init[0], 0) << "the row's string copied";
    EXPECT_STREQ(s.init, NET_ModemEntry(3).init);
    EXPECT_EQ(MODEM_Plan(s, 1).kind, MODEM_OPENNONE) << "dial without a number";
    ModemPlan wait = MODEM_Plan(s, 0);
    EXPECT_EQ(wait.kind, MODEM_OPENMODEM);
    EXPECT_STREQ(wait.number, "");
    std::strcpy(s.number, "555-0100");
    // The four options are port, speed, dialling prefix and tone or pulse. The port passes through
    // as 2, while speed choice 1 becomes code 11 and prefix choice 3 becomes "70#".
    s.options[0] = 2;
    s.options[1] = 1;
    s.options[2] = 3;
    s.options[3] = 1;
    const ModemPlan dial = MODEM_Plan(s, 1);
    EXPECT_EQ(dial.kind, MODEM_OPENMODEM);
    EXPECT_EQ(dial.originate, 1);
    EXPECT_EQ(dial.port, 2);
    EXPECT_EQ(dial.speed, 11);
    EXPECT_STREQ(dial.prefix, "70#");
    EXPECT_STREQ(dial.number, "555-0100");
    EXPECT_EQ(dial.tone, 0) << "pulse";
    // The model is still chosen, so the refusal comes from the empty string alone, even when
    // waiting for a call.
    s.init[0] = 0;
    EXPECT_EQ(MODEM_Plan(s, 0).kind, MODEM_OPENNONE) << "an empty string opens nothing";
}

TEST(ModemSetup, TheListStopsAtItsLastFiveRows) {
    const int32_t rows = NET_ModemCount();
    ASSERT_EQ(rows, 22);
    EXPECT_EQ(MODEM_TopRow(-1, rows), 0);
    EXPECT_EQ(MODEM_TopRow(0, rows), 0);
    EXPECT_EQ(MODEM_TopRow(9, rows), 9);
    // Five rows show at once, so the last top row is 22 - 5 = 17.
    EXPECT_EQ(MODEM_TopRow(21, rows), 17);
    EXPECT_EQ(MODEM_KeepInView(10, 9), 9);
    EXPECT_EQ(MODEM_KeepInView(10, 14), 10);
    // From top row 10 the rows 10 to 14 are in view; row 15 scrolls by just one.
    EXPECT_EQ(MODEM_KeepInView(10, 15), 11);
    EXPECT_EQ(MODEM_KeepInView(17, 21), 17);
}

TEST(ModemSetup, ThePhoneNumberKeepsOnlyDiallingCharacters) {
    // These 31 characters and the terminator fill the buffer exactly. The T of "AT" survives
    // because T is itself a dialling character.
    char number[32] = "1-800 (555) 01;AT&Z0*70#,W@!PTx";
    MODEM_FilterNumber(number);
    EXPECT_EQ(std::string(number), "1-800 (555) 01T0*70#,W@!PT");
}

} // namespace
