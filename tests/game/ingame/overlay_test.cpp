// The overlay queue: posting, cancelling, the lifetimes of the timed boxes and the notices.
#include "game/ingame/overlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/league/options.h"
#include "game/play/figure.h"
#include "game/play/matchstate.h"

namespace {

// Drives the overlay queue through its public calls, with no display: a test resets the game,
// posts or cancels events, advances them by a counted number of updates and reads the entries
// back. The tests share the global match state, the live queue and this button flag, so each one
// starts from NewGame. Where players matter, FieldBothSides must follow it, because NewGame wipes
// the figure pointers that call sets. Lifetimes are checked from both sides: still active one
// update before the end, gone on the next.
bool gButton = false;

void NewGame() {
    gMatch = MatchState{};
    gMatch.endCode = ENDCODE_RUNNING;
    gMatch.inning = 3;
    gMatch.battingSideNo = 1;
    gButton = false;
    // The hook reads the flag at each call, so a test holds the button by setting gButton after
    // NewGame, which releases it.
    gOverlayAnyButton = [] { return gButton ? 1 : 0; };
    OVERLAY_Init();
    // Commentary events pile up in a list of their own; without this the exact event counts below
    // would include those of earlier tests.
    PBYP_ClearEvents();
}

void Steps(int n) {
    for (int i = 0; i < n; ++i)
        OVERLAY_Update();
}

// Gives the ids in queue order, so comparisons check the positions left by removals as well as
// membership.
std::vector<int> Ids() {
    std::vector<int> ids;
    const OverlayQueue &q = OVERLAY_Queue();
    for (int i = 0; i < q.count; ++i)
        ids.push_back(q.events[i].id);
    return ids;
}

// Points into the live queue, not at a copy: the entry changes with later updates, and a removal
// may move another event into its place. With two entries of one id the lower position wins; an
// absent id gives null, which callers must rule out before reading.
const OverlayEvent *Entry(int id) {
    const OverlayQueue &q = OVERLAY_Queue();
    for (int i = 0; i < q.count; ++i)
        if (q.events[i].id == id) return &q.events[i];
    return nullptr;
}

// Players of both sides: fielding slot i holds roster slot i; side 0 fields.
void FieldBothSides() {
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 10; ++i)
            MATCH_Player(side, i)->idWord = uint32_t(i) | (side ? ID_SIDE : 0u);
    gMatch.figPitcher = MATCH_Player(0, 0);
    gMatch.figCatcher = MATCH_Player(0, 1);
    gMatch.fig1B = MATCH_Player(0, 2);
    gMatch.fig2B = MATCH_Player(0, 3);
    gMatch.fig3B = MATCH_Player(0, 4);
    gMatch.figSS = MATCH_Player(0, 5);
    gMatch.figLF = MATCH_Player(0, 6);
    gMatch.figCF = MATCH_Player(0, 7);
    gMatch.figRF = MATCH_Player(0, 8);
    // The batter is roster slot 3 of side 1, the player the injury test reports in order to get
    // the batter's role.
    gMatch.figBatter = MATCH_Player(1, 3);
    gMatch.playOverShown = 1;
}

TEST(OverlayQueue, NothingIsQueuedWithoutDisplayOutsideAGameOrInAReplay) {
    struct Case {
        const char *what;
        uint8_t simulated, replay, endCode;
        bool shown;
    } cases[] = {
        {"a displayed game", 0, 0, ENDCODE_RUNNING, true},
        {"a game without display", 1, 0, ENDCODE_RUNNING, false},
        {"a replay shows", 0, 1, ENDCODE_RUNNING, false},
        {"before the game runs", 0, 0, ENDCODE_NONE, false},
    };
    for (const Case &c : cases) {
        // The reset comes before the case's fields because it overwrites the whole match,
        // including the end code.
        NewGame();
        gMatch.simulatedGame = c.simulated;
        gMatch.replayState = c.replay;
        gMatch.endCode = c.endCode;
        OVERLAY_Post(OVL_DUEUP, 2);
        EXPECT_EQ(OVERLAY_IsActive(OVL_DUEUP) != 0, c.shown) << c.what;
        // The last posted id is recorded even when the post itself is refused.
        EXPECT_EQ(INGAME_Record().lastPosted, OVL_DUEUP) << c.what;
    }
    EXPECT_EQ(OVERLAY_IsActive(-1), 0);
    EXPECT_EQ(OVERLAY_IsActive(40), 0);
}

TEST(OverlayQueue, RepostingKeepsOneEntryAndTheFirstArgument) {
    NewGame();
    OVERLAY_Post(OVL_PITCHSPEED, 91);
    Steps(5);
    OVERLAY_Post(OVL_PITCHSPEED, 77);
    ASSERT_EQ(Ids(), std::vector<int>{OVL_PITCHSPEED});
    const OverlayEvent *e = Entry(OVL_PITCHSPEED);
    EXPECT_EQ(e->reposted, 1);
    // The repost neither restarts the box nor replaces its argument: the state still counts the
    // five steps, and 91 stays over 77.
    EXPECT_EQ(e->state, 5);
    EXPECT_EQ(e->argument.kind, OverlayArgument::Number);
    EXPECT_EQ(e->argument.value, 91);
    // A cancel clears the flag.
    OVERLAY_Cancel(OVL_PITCHSPEED, nullptr);
    // The entry can still be read here because a cancel only marks it; the next update takes it
    // out.
    EXPECT_EQ(e->reposted, 0);
    EXPECT_EQ(OVERLAY_IsActive(OVL_PITCHSPEED), 0);
}

TEST(OverlayQueue, AnEleventhEventIsDroppedAndRemovalMovesTheLastIntoTheHole) {
    NewGame();
    for (int id : {1, 5, 6, 7, 8, 10, 11, 15, 16, 3})
        OVERLAY_Post(id, 0);
    OVERLAY_Post(OVL_DUEUP, 0);
    EXPECT_EQ(OVERLAY_Queue().count, 10);
    EXPECT_EQ(OVERLAY_IsActive(OVL_DUEUP), 0);
    // Cancelling the second and the fifth: each hole takes the entry then last.
    OVERLAY_Cancel(5, nullptr);
    OVERLAY_Cancel(8, nullptr);
    OVERLAY_Cancel(3, nullptr); // the prompt is the last entry
    OVERLAY_Update();
    // With 3 gone from the end, 16 is last and fills the place of 5, then 15 fills that of 8.
    // Filling the holes from the back would swap 15 and 16.
    EXPECT_EQ(Ids(), (std::vector<int>{1, 16, 6, 7, 15, 10, 11}));
}

TEST(OverlayQueue, ACancelledCallStaysUntilTheNextUpdateUnderTheNewOne) {
    NewGame();
    // A call's text travels with the cancel, even when no call is queued yet; the post that
    // follows picks it up as a text argument despite its own 0.
    OVERLAY_Cancel(OVL_CALL, "Ball");
    OVERLAY_Post(OVL_CALL, 0);
    Steps(10);
    OVERLAY_Cancel(OVL_CALL, "Strike");
    OVERLAY_Post(OVL_CALL, 0);
    const OverlayQueue &q = OVERLAY_Queue();
    // A cancelled entry does not count as a repost, so the new call is appended beside it.
    ASSERT_EQ(q.count, 2);
    // -2 marks an entry as cancelled and waiting for the next update to remove it.
    EXPECT_EQ(q.events[0].state, -2);
    EXPECT_STREQ(q.events[0].argument.text, "Ball");
    EXPECT_EQ(q.events[1].state, 0);
    EXPECT_EQ(q.events[1].argument.kind, OverlayArgument::Text);
    EXPECT_STREQ(q.events[1].argument.text, "Strike");
    OVERLAY_Update();
    ASSERT_EQ(q.count, 1);
    EXPECT_STREQ(q.events[0].argument.text, "Strike");
    // The flash lives 61 steps.
    Steps(59);
    // The update that dropped "Ball" was already the first step of "Strike", so 59 more make 60
    // and the 61st ends it.
    EXPECT_NE(OVERLAY_IsActive(OVL_CALL), 0);
    OVERLAY_Update();
    EXPECT_EQ(OVERLAY_IsActive(OVL_CALL), 0);
    EXPECT_EQ(q.count, 0);
}

TEST(OverlayQueue, CancelAllButOneKeepsTheCallAndRestartsTheBatterBoxAndPitchSpeed) {
    NewGame();
    OVERLAY_Post(OVL_BATTER, 21);
    OVERLAY_Post(OVL_PITCHSPEED, 88);
    OVERLAY_Post(OVL_SCOREBOX, 0);
    OVERLAY_Post(OVL_TARGET, 0);
    OVERLAY_Cancel(OVL_CALL, "Foul");
    OVERLAY_Post(OVL_CALL, 0);
    Steps(30);
    EXPECT_EQ(Entry(OVL_BATTER)->argument.kind, OverlayArgument::Figure);
    OVERLAY_CancelAllButOne();
    EXPECT_EQ(OVERLAY_IsActive(OVL_BATTER), 0);
    EXPECT_NE(OVERLAY_IsActive(OVL_CALL), 0);
    OVERLAY_Update();
    // The score box and target are gone, and the call has moved from fifth place to third.
    EXPECT_EQ(Ids(), (std::vector<int>{OVL_BATTER, OVL_PITCHSPEED, OVL_CALL}));
    // The update that restarts the two boxes leaves them at 0, so it is not one of their steps.
    EXPECT_EQ(Entry(OVL_BATTER)->state, 0);
    EXPECT_EQ(Entry(OVL_PITCHSPEED)->state, 0);
    // The restart keeps the figure that was first posted.
    EXPECT_EQ(Entry(OVL_BATTER)->argument.value, 21);
    // From there the batter box runs its full 461 steps, the wind box hidden until it ends.
    Steps(460);
    EXPECT_NE(OVERLAY_IsActive(OVL_BATTER), 0);
    EXPECT_EQ(OVERLAY_WindBoxOn(), 0);
    OVERLAY_Update();
    EXPECT_EQ(OVERLAY_IsActive(OVL_BATTER), 0);
    EXPECT_EQ(OVERLAY_WindBoxOn(), 1);
}

TEST(OverlayQueue, RunnerMarkersShowWhileTheRunnersEventIsQueuedAndTheOptionIsOn) {
    static int32_t camMode = 0;
    gOverlayCamMode = [] { return camMode; };
    // The options lie outside the match state, so NewGame does not reset them; the old value is
    // put back at the end.
    const uint8_t keptOption = gGameOptions.runnerWindows;
    struct Case {
        bool posted;
        uint8_t option;
        int32_t cam;
        std::vector<uint32_t> flags;
    } cases[] = {
        {true, 1, 1, {1, 1, 1}},
        {true, 1, 0, {1, 0, 1}}, // second base only when the camera mode allows
        {true, 0, 1, {0, 0, 0}},
        {false, 1, 1, {0, 0, 0}},
    };
    for (const Case &c : cases) {
        NewGame();
        FieldBothSides();
        for (int b = 1; b <= 3; ++b)
            gMatch.runners[b] = MATCH_Player(1, b);
        gGameOptions.runnerWindows = c.option;
        camMode = c.cam;
        if (c.posted) OVERLAY_Post(OVL_RUNNERS, 0);
        // Filled with 9 so that a flag the call fails to write shows up in the comparison.
        uint32_t flags[3] = {9, 9, 9};
        OVERLAY_RunnerMarkers(flags);
        EXPECT_EQ(std::vector<uint32_t>(flags, flags + 3), c.flags)
            << c.posted << int(c.option) << c.cam;
    }
    // An empty base has no marker.
    gGameOptions.runnerWindows = 1;
    camMode = 1;
    // This carries on from the last case, whose runners are still on base but which posted no
    // event.
    OVERLAY_Post(OVL_RUNNERS, 0);
    gMatch.runners[2] = nullptr;
    uint32_t flags[3];
    OVERLAY_RunnerMarkers(flags);
    EXPECT_EQ(std::vector<uint32_t>(flags, flags + 3), (std::vector<uint32_t>{1, 0, 1}));
    gGameOptions.runnerWindows = keptOption;
    gOverlayCamMode = nullptr;
}

TEST(OverlayQueue, TheDueUpBoxHoldsFortyStepsOnlyInTheTopOfTheFirst) {
    struct Case {
        uint8_t inning, batting;
        int steps; // updates until a held button ends it
    } cases[] = {{1, 1, 41}, {1, 0, 1}, {2, 1, 1}};
    for (const Case &c : cases) {
        NewGame();
        gMatch.inning = c.inning;
        gMatch.battingSideNo = c.batting;
        // The button is down before the box is posted, so the count shows how long the box ignores
        // it: 40 steps in the first case, none in the others.
        gButton = true;
        OVERLAY_Post(OVL_DUEUP, c.inning);
        int n = 0;
        // The limit turns a box that never ends into a failed count instead of a hang.
        while (OVERLAY_IsActive(OVL_DUEUP) && n < 1000) {
            OVERLAY_Update();
            ++n;
        }
        EXPECT_EQ(n, c.steps) << int(c.inning) << " " << int(c.batting);
    }
    // Without a button: 240 steps, 90 in a demonstration game.
    for (uint8_t demo : {0, 1}) {
        NewGame();
        gMatch.demoGame = demo;
        OVERLAY_Post(OVL_DUEUP, 3);
        int n = 0;
        while (OVERLAY_IsActive(OVL_DUEUP) && n < 1000) {
            OVERLAY_Update();
            ++n;
        }
        // The update that ends the box is counted too, giving 52 in a demonstration game and 202
        // otherwise.
        EXPECT_EQ(n, demo ? 52 : 202) << int(demo);
    }
}

TEST(OverlayNotices, InjuriesShowBeforeSubstitutionsAndFourChangesShowThreeThenOne) {
    NewGame();
    FieldBothSides();
    // Side 0 (fielding, computer-managed) changes its catcher, first, second and third baseman.
    for (int slot : {1, 2, 3, 4})
        EXPECT_EQ(OVERLAY_AddSubstitution(0, 10 + slot, slot, slot), 0);
    EXPECT_EQ(OVERLAY_AddInjury(1, 3), 0); // the batter
    EXPECT_EQ(OVERLAY_AddInjury(1, 3), 0); // already listed
    EXPECT_EQ(OVERLAY_Notices().injuryCount[1], 1);
    // Adding a change or an injury queues its notice without a separate post. The substitution
    // stands first in the queue, yet it waits for the injury.
    EXPECT_EQ(Ids(), (std::vector<int>{OVL_SUBSTITUTION, OVL_INJURY}));

    // The substitution notice holds at 1 while the injury runs; the injury is announced at
    // step 2 (the batter: role 2) and ends after 362 steps.
    Steps(3);
    EXPECT_EQ(Entry(OVL_SUBSTITUTION)->state, 1);
    ASSERT_EQ(PBYP_Events().size(), 1u);
    EXPECT_STREQ(PBYP_Events()[0].entry, "InjuryCall");
    EXPECT_EQ(PBYP_Events()[0].args[0], 2);
    Steps(358);
    EXPECT_NE(OVERLAY_IsActive(OVL_INJURY), 0);
    OVERLAY_Update();
    EXPECT_EQ(OVERLAY_IsActive(OVL_INJURY), 0);
    // Still 1 after the very update that ended the injury; the notice moves on from the next one.
    EXPECT_EQ(Entry(OVL_SUBSTITUTION)->state, 1);

    // Then the changes: all four announced once, a page of three, then a page of one.
    PBYP_ClearEvents();
    Steps(3);
    std::vector<std::string> entries;
    std::vector<int32_t> roles;
    for (const PbypEvent &e : PBYP_Events()) {
        entries.push_back(e.entry);
        // The intro carries no argument, so only the players' roles are collected.
        if (e.argc) roles.push_back(e.args[0]);
    }
    EXPECT_EQ(entries, (std::vector<std::string>{"SubstitutionIntro", "SubstitutionPlayer",
                                                 "SubstitutionPlayer", "SubstitutionPlayer",
                                                 "SubstitutionPlayer"}));
    // Role 2, the batter's, is skipped: catcher 1, then first, second and third base 3, 4 and 5.
    EXPECT_EQ(roles, (std::vector<int32_t>{1, 3, 4, 5}));
    EXPECT_EQ(OVERLAY_Notices().substitutionCount[0], 4);
    Steps(297);
    EXPECT_EQ(OVERLAY_Notices().substitutionCount[0], 4);
    OVERLAY_Update();
    // The page turns on the 301st update after the injury (3 + 297 + 1) and drops the three
    // changes shown.
    EXPECT_EQ(OVERLAY_Notices().substitutionCount[0], 1);
    // The second page starts at state 3 rather than 1, so it takes 299 updates, two fewer than the
    // first, and announces nothing again.
    EXPECT_EQ(Entry(OVL_SUBSTITUTION)->state, 3);
    // The remaining change, the third baseman's, has moved to the front of the list.
    EXPECT_EQ(OVERLAY_Notices().substitutions[0][0].fieldSlot, 4);
    const size_t told = PBYP_Events().size();
    Steps(298);
    EXPECT_NE(OVERLAY_IsActive(OVL_SUBSTITUTION), 0);
    OVERLAY_Update();
    EXPECT_EQ(OVERLAY_IsActive(OVL_SUBSTITUTION), 0);
    EXPECT_EQ(OVERLAY_Notices().substitutionCount[0], 0);
    EXPECT_EQ(PBYP_Events().size(), told);
}

TEST(OverlayNotices, AFullListRefusesTheEleventh) {
    NewGame();
    FieldBothSides();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(OVERLAY_AddSubstitution(1, i, i, i % 10), 0);
    EXPECT_EQ(OVERLAY_AddSubstitution(1, 11, 11, 0), 1);
    EXPECT_EQ(OVERLAY_Notices().substitutionCount[1], 10);
    for (int i = 0; i < 10; ++i)
        MATCH_Player(0, i)->idWord = uint32_t(i);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(OVERLAY_AddInjury(0, i), 0);
    // Injuries are told apart by roster slot: slot 9 is already listed and would be accepted as a
    // repeat, so a slot not yet listed is needed to meet the limit.
    MATCH_Player(0, 9)->idWord = 12; // a new roster slot in a full list
    EXPECT_EQ(OVERLAY_AddInjury(0, 9), 1);
}

} // namespace
