// Scripted plate appearances in a league game without display: each row sets the first batter's
// situation (runners, count, outs), the keyboard pad's keys and the play code's test controls
// (hidden codes, the forced-hit word, the forced catch outcome), plays the plate appearance to
// its end and reads what it left: the states it passed, the box credits with their splits, the
// batter's result mark, outs, runs, runs batted in and the announcer's events in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "game/flow/atbat.h"
#include "game/flow/frameloop.h"
#include "game/flow/leaguegame.h"
#include "game/flow/matchservices.h"
#include "game/ingame/announcer.h"
#include "game/league/stats.h"
#include "game/play/play.h"
#include "lib/sys/keyinput.h"

namespace {

// A key of the keyboard (slot 0) held from a state's first step (plus a delay) for some steps.
struct KeyPress {
    int phase = -1; // -1 none
    int delay = 0, hold = 0;
    int key = 0;
};

struct Script {
    const char *what = "";
    uint8_t runners = 0; // bit b: a runner on base b (1..3)
    uint8_t balls = 0, strikes = 0, outs = 0;
    uint32_t hiddenCode = 0;    // waiting for the pitch states: 1 a strike, 2 strike three
    int32_t forcedHit = 0;      // 3: the contact is a long fly
    int32_t forcedOutcome = 0;  // the first catch attempt: 11 knocked back, 12 deflected
    int padSide = PADSIDE_NONE; // the keyboard pad's side (the batting side is 1 in the top)
    std::vector<KeyPress> keys;
    bool sameBatter = false; // the play ends with the same batter up again
};

// One credit of the box score: who, which statistic, how much and how much of it split.
struct Credit {
    bool pitcher;
    int side, slot, stat;
    int delta, split;
    bool operator==(const Credit &o) const {
        return pitcher == o.pitcher && side == o.side && slot == o.slot && stat == o.stat &&
               delta == o.delta && split == o.split;
    }
};

struct Outcome {
    std::vector<int> path; // the states passed, each once in a row
    std::vector<Credit> credits;
    int mark = -1; // the batter's result code
    int outs = 0, runs = 0, rbi = 0;
    std::vector<std::string> events; // "Entry(priority) values"
    bool finished = false;
};

std::string Text(const PbypEvent &e) {
    std::ostringstream s;
    s << e.entry << '(' << e.priority << ')';
    for (int i = 0; i < e.argc; ++i)
        s << ' ' << e.args[i];
    return s.str();
}

std::string PathText(const std::vector<int> &path) {
    std::string s;
    for (int n : path)
        s += std::string(s.empty() ? "" : " ") + FLOW_PhaseName(n);
    return s;
}

// The box records of the game as they stand.
struct Box {
    MatchStatsArea area;
    uint8_t tally[2][4];
};
Box TakeBox() {
    Box b;
    b.area = gMatch.stats;
    std::memcpy(b.tally, gMatch.tally, sizeof b.tally);
    return b;
}

std::vector<Credit> Credits(const Box &before, const Box &after) {
    std::vector<Credit> out;
    for (int side = 0; side < kBoxSides; ++side)
        for (int slot = 0; slot < kBoxSlots; ++slot) {
            const BattingStatRecord &a = before.area.batters[side][slot].rec[0];
            const BattingStatRecord &b = after.area.batters[side][slot].rec[0];
            for (int stat = 0; stat < BAT_STATCOUNT; ++stat) {
                if (stat == BAT_GAMES) continue;
                const int d = int(STATS_BattingField(b, stat)) - int(STATS_BattingField(a, stat));
                const int s = kBattingSplitFields[stat].width
                                  ? int(STATS_BattingSplitField(b, stat)) -
                                        int(STATS_BattingSplitField(a, stat))
                                  : 0;
                if (d || s) out.push_back({false, side, slot, stat, d, s});
            }
        }
    for (int side = 0; side < kBoxSides; ++side)
        for (int slot = 0; slot < kBoxSlots; ++slot) {
            const uint8_t index = after.area.pitcherIndex[side][slot];
            if (index == kNoPitcherIndex || index >= kBoxPitchers) continue;
            const PitchingStatRecord &a = before.area.pitchers[side][index].rec[0];
            const PitchingStatRecord &b = after.area.pitchers[side][index].rec[0];
            for (int stat = 0; stat < PIT_STATCOUNT; ++stat) {
                const int d = int(STATS_PitchingField(b, stat)) - int(STATS_PitchingField(a, stat));
                if (d) out.push_back({true, side, slot, stat, d, 0});
            }
        }
    return out;
}

// The play of one script, step by step.
struct Played {
    const Script *script = nullptr;
    bool started = false;
    Box before;
    int outsBefore = 0, rbiBefore = 0;
    std::vector<int> phaseSteps; // the step each state was entered, from the start
    int steps = 0;
    Outcome out;
};
Played gRun;

// The batting side's figure in lineup slot `slot` on `base`, active, in that base's runner slot.
void PutOnBase(int side, int slot, int base) {
    FieldPlayer &r = gMatch.players[side * kSideSlots + slot];
    const FieldPoint &p = FIELD_BasePoint(base);
    r.posX = r.targetX = p.x;
    r.posZ = r.targetZ = p.z;
    r.curBase = r.moveMode = r.figWork7 = uint8_t(base);
    r.idWord |= ID_ACTIVE;
    gMatch.runners[base] = &r;
}

void Start() {
    Played &r = gRun;
    const Script &s = *r.script;
    const int bat = gMatch.battingSideNo ? 1 : 0;
    gMatch.balls = s.balls;
    gMatch.strikes = s.strikes;
    gMatch.outs = s.outs;
    gMatch.pendingCode = s.hiddenCode;
    gMatch.batter.forcedHit = s.forcedHit;
    gMatch.play.forcedOutcome = s.forcedOutcome;
    // Runners: the batting side's figures after the batter's slot.
    int slot = gMatch.figBatter ? gMatch.figBatter->slot : 0;
    for (int base = 1; base <= 3; ++base) {
        if (!(s.runners >> base & 1)) continue;
        slot = (slot + 1) % 9;
        PutOnBase(bat, slot, base);
    }
    r.before = TakeBox();
    r.outsBefore = gMatch.outs;
    PBYP_ClearEvents();
    r.started = true;
}

void Finish() {
    Played &r = gRun;
    const Box after = TakeBox();
    r.out.credits = Credits(r.before, after);
    const int bat = gMatch.battingSideNo ? 1 : 0;
    r.out.runs = after.tally[bat][TALLY_RUNS] - r.before.tally[bat][TALLY_RUNS];
    r.out.outs = gMatch.outs - r.outsBefore;
    for (const Credit &c : r.out.credits)
        if (!c.pitcher && c.stat == BAT_RBI) r.out.rbi += c.delta;
    if (gMatch.figBatter) r.out.mark = gMatch.figBatter->resultCode;
    for (const PbypEvent &e : PBYP_Events())
        r.out.events.push_back(Text(e));
    r.out.finished = true;
    gMatch.endCode = ENDCODE_ABANDONED;
}

void Keys() {
    Played &r = gRun;
    for (const KeyPress &k : r.script->keys) {
        if (k.phase < 0) continue;
        const auto at = std::find(r.out.path.begin(), r.out.path.end(), k.phase);
        if (at == r.out.path.end()) continue;
        const int since = r.steps - r.phaseSteps[size_t(at - r.out.path.begin())];
        keydowntable[k.key].store(since >= k.delay && since < k.delay + k.hold ? 1 : 0);
    }
}

void Step() {
    Played &r = gRun;
    if (gMatch.endCode != ENDCODE_RUNNING) return;
    const int phase = gMatch.phaseNumber;
    if (!r.started) {
        // The first batter is up.
        if (phase != PHASE_SAMEBATTERUP1) return;
        Start();
    }
    ++r.steps;
    if (r.out.path.empty() || r.out.path.back() != phase) {
        // The plate appearance is over with the next batter, the end of the half-inning, or,
        // for a play between pitches, the same batter up again.
        const bool over =
            phase == PHASE_NEWBATTER1 || phase == PHASE_ENDOFINNING ||
            (r.script->sameBatter && phase == PHASE_SAMEBATTERUP2 && r.out.path.size() > 2);
        r.out.path.push_back(phase);
        r.phaseSteps.push_back(r.steps);
        if (over) {
            Finish();
            return;
        }
    }
    Keys();
}

class PlateAppearances : public LeagueGames {
protected:
    void SetUp() override {
        LeagueGames::SetUp();
        GAME_InstallLeagueServices();
    }
    void TearDown() override {
        for (auto &k : keydowntable)
            k.store(0);
        LeagueGames::TearDown();
    }
    static Outcome Play(const Script &s) {
        std::memset(&gLeague, 0, sizeof gLeague);
        ROSTER_Init();
        SetUpClubGame(0);
        gMatch.stats.padSide[0] = uint8_t(s.padSide);
        gRun = Played{};
        gRun.script = &s;
        gStepObserver = Step;
        GAME_FrameLoop(0);
        gStepObserver = nullptr;
        for (auto &k : keydowntable)
            k.store(0);
        return gRun.out;
    }
};

// The expected outcome of a row: the path, the credits by who and what, and the rest.
struct Want {
    std::vector<int> path;
    std::vector<Credit> credits;
    int mark, outs, runs, rbi;
    std::vector<std::string> events;
};

std::string CreditsText(const std::vector<Credit> &credits) {
    std::ostringstream s;
    for (const Credit &c : credits)
        s << (c.pitcher ? " P" : " B") << c.side << '/' << c.slot << ':' << c.stat << '+' << c.delta
          << "(split " << c.split << ')';
    return s.str();
}

void Check(const Script &s, const Outcome &got, const Want &want) {
    SCOPED_TRACE(s.what);
    ASSERT_TRUE(got.finished) << PathText(got.path);
    EXPECT_EQ(PathText(got.path), PathText(want.path));
    EXPECT_EQ(CreditsText(got.credits), CreditsText(want.credits));
    EXPECT_EQ(got.mark, want.mark);
    EXPECT_EQ(got.outs, want.outs);
    EXPECT_EQ(got.runs, want.runs);
    EXPECT_EQ(got.rbi, want.rbi);
    // Events by entry, priority and values; "*" stands for a value the row does not fix (a
    // player id, a pitch speed).
    EXPECT_EQ(got.events.size(), want.events.size());
    for (size_t i = 0; i < got.events.size() && i < want.events.size(); ++i) {
        std::istringstream g(got.events[i]), w(want.events[i]);
        std::string a, b;
        bool same = true;
        while (true) {
            const bool ga = bool(g >> a), wb = bool(w >> b);
            if (!ga || !wb) {
                same = same && ga == wb;
                break;
            }
            if (b != "*" && a != b) same = false;
        }
        EXPECT_TRUE(same) << "event " << i << ": " << got.events[i] << " against "
                          << want.events[i];
    }
}

// The pitcher's side of the first batter (the home side fields in the top of the first) and
// whether the split fields count (against a right-handed pitcher).
int RightHanded() {
    const FieldPlayer *p = gMatch.figPitcher;
    return p && p->lineup && !(p->lineup->words[1] >> 20 & 1) ? 1 : 0;
}

constexpr int kSwingKey = 29; // the keyboard's normal swing

TEST_F(PlateAppearances, StrikeOutsAndWalks) {
    const std::vector<int> pitch = {PHASE_SAMEBATTERUP1, PHASE_SAMEBATTERUP2, PHASE_DEFENSEREADY,
                                    PHASE_BEGINLEADOFFS, PHASE_PITCHSETUP,    PHASE_SWINGAWAY};
    const std::vector<int> endPlay = {PHASE_ENDPLAY1,  PHASE_ENDPLAY2, PHASE_ENDPLAY3,
                                      PHASE_ENDPLAY4,  PHASE_ENDPLAY5, PHASE_ENDPLAY6,
                                      PHASE_NEWBATTER1};
    auto path = [&](std::vector<int> middle) {
        std::vector<int> p = pitch;
        p.insert(p.end(), middle.begin(), middle.end());
        p.insert(p.end(), endPlay.begin(), endPlay.end());
        return p;
    };
    struct Row {
        Script script;
        std::vector<int> middle;
        // Credits: the batter's (side 1) and the pitcher's (side 0) by statistic, split for the
        // batter's split fields when the pitcher is right-handed.
        std::vector<std::pair<int, bool>> batting; // stat, split
        std::vector<int> pitching;
        int mark, outs;
        std::vector<std::string> events;
    };
    Script looking;
    looking.what = "strike-out looking: two strikes, strike three called";
    looking.strikes = 2;
    looking.hiddenCode = 2;
    looking.padSide = 1;
    Script swinging = looking;
    swinging.what = "strike-out swinging: two strikes, a swing far too early";
    swinging.keys = {{PHASE_PITCHSETUP, 0, 400, kSwingKey}};
    Script walk;
    walk.what = "walk: three balls, ball four taken";
    walk.balls = 3;
    walk.padSide = 1;
    const std::vector<Row> rows = {
        {looking,
         {PHASE_STRIKE, PHASE_STEALING},
         {{BAT_ATBATS, true}, {BAT_STRIKEOUTS, false}},
         {PIT_OUTS, PIT_STRIKEOUTS, PIT_BATTERSFACED},
         9,
         1,
         {"NonhitPlay(4) * * * * 0 3 3 * 0", "RandomScoreComment(5) 0 0"}},
        {swinging,
         {PHASE_STRIKE, PHASE_STEALING},
         {{BAT_ATBATS, true}, {BAT_STRIKEOUTS, false}},
         {PIT_OUTS, PIT_STRIKEOUTS, PIT_BATTERSFACED},
         9,
         1,
         {"NonhitPlay(4) * * * * 0 3 4 * 0", "RandomScoreComment(5) 0 0"}},
        {walk,
         {PHASE_BALL, PHASE_BATTERWALKED, PHASE_BATTERWALKED2},
         {{BAT_WALKS, true}},
         {PIT_WALKS, PIT_BATTERSFACED},
         5,
         0,
         // At three balls and no strike the take-the-pitch remark comes on an odd draw (this
         // game's is odd); ball four without a strike is no intentional walk unless ordered.
         {"PrePitchTakePitch(2)", "NonhitPlay(4) * * * * 4 0 2 * 0", "RandomScoreComment(5) 0 0"}},
    };
    for (const Row &r : rows) {
        const Outcome got = Play(r.script);
        const int split = RightHanded();
        Want want{path(r.middle), {}, r.mark, r.outs, 0, 0, r.events};
        // Who was credited is the game's first batter and its starter: take them from the
        // credits' own keys, then compare what each got.
        int bSlot = -1, pSlot = -1;
        for (const Credit &c : got.credits)
            (c.pitcher ? pSlot : bSlot) = c.slot;
        for (const auto &[stat, splits] : r.batting)
            want.credits.push_back({false, 1, bSlot, stat, 1, splits ? split : 0});
        for (int stat : r.pitching)
            want.credits.push_back({true, 0, pSlot, stat, 1, 0});
        std::sort(want.credits.begin(), want.credits.end(), [](const Credit &a, const Credit &b) {
            return std::make_tuple(a.pitcher, a.side, a.slot, a.stat) <
                   std::make_tuple(b.pitcher, b.side, b.slot, b.stat);
        });
        Check(r.script, got, want);
    }
}

} // namespace
