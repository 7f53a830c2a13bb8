// Scripted plate appearances in a league game without display: each row sets the first batter's
// situation (runners, count, outs), the keyboard pad's keys and the play code's test controls
// (hidden codes, the forced-hit word, the forced catch outcome), plays the plate appearance to
// its end and reads what it left: the states it passed, the box credits with their splits, the
// batter's result mark, outs, runs, runs batted in and the announcer's events in order.
// A game's plays are the same for the same seeds, so a row's keys, pressed at a given step of a
// state, always meet the same pitch: the rows name the club game (its clubs and seeds) and the
// step.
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
#include "game/play/fielding.h"
#include "game/play/gamerand.h"
#include "game/play/play.h"
#include "game/play/walls.h"
#include "lib/sys/fixmath.h"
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
    int game = 0;            // the club game (its clubs and seeds)
    // The park rebuilt before the first pitch: its fence moved out (percent of its distance
    // from home plate; 0 as built) and made this high (-1 as built); the fielders' spots follow.
    int wallScale = 0, wallHeight = -1;
    bool pitchAtBatter = false; // the first pitch, on its way, is put at the batter's feet
    int32_t throwOutcome = 0;   // the forced outcome of the catch of the play's first throw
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
    int strikes = 0;                 // the count's strikes at the end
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

// The longest a plate appearance may take (the whole-games watchdog's figure).
constexpr int kStepLimit = 20000;

// The play of one script, step by step.
struct Played {
    const Script *script = nullptr;
    bool started = false;
    Box before;
    int outsBefore = 0, rbiBefore = 0;
    std::vector<int> phaseSteps; // the step each state was entered, from the start
    int steps = 0;
    bool pitched = false; // the pitch at the batter is on its way
    bool thrown = false;  // the first throw of the play is on its way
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
    if (s.wallScale || s.wallHeight >= 0) {
        std::vector<WallVertex> ring(gWallRing.vertices, gWallRing.vertices + gWallRing.count);
        for (WallVertex &v : ring) {
            if (s.wallScale) {
                v.x = int16_t(v.x * s.wallScale / 100);
                v.z = int16_t(v.z * s.wallScale / 100);
            }
            if (s.wallHeight >= 0) v.height = int16_t(s.wallHeight);
        }
        WALL_SetRing(ring.data(), int32_t(ring.size()));
        OBJ3D_InitFielderSpots();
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
    r.out.strikes = gMatch.strikes;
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
    if (r.steps == kStepLimit && std::getenv("PA_HANG")) {
        const FieldPlayer *b = gMatch.figBatter, *h = gMatch.ballHolder;
        std::printf("HANG phase %d holder %d pitcher? %d moving %d | batter base %d mode %d moving "
                    "%d pos %d,%d id %x pad %p | ball %d,%d mv %d\n",
                    phase, h ? int(h->slot) : -1, h == gMatch.figPitcher, gMatch.ball.moving,
                    b ? int(b->curBase) : -1, b ? int(b->moveMode) : -1, b ? int(b->moving) : -1,
                    b ? int(b->posX) : 0, b ? int(b->posZ) : 0, b ? unsigned(b->idWord) : 0u,
                    b ? (void *)b->pad : nullptr, int(gMatch.ball.ballPos.x),
                    int(gMatch.ball.ballPos.z), gMatch.ball.moving);
        for (int i = 0; i < 18; ++i) {
            const FieldPlayer &f = gMatch.players[i];
            std::printf("  fig %d slot %d pos %d,%d mode %d moving %d\n", i, int(f.slot),
                        int(f.posX), int(f.posZ), int(f.moveMode), int(f.moving));
        }
    }
    if (r.steps > kStepLimit) {
        // A plate appearance that does not end fails with the states it passed.
        gMatch.endCode = ENDCODE_ABANDONED;
        return;
    }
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
    const FieldPlayer *batter = gMatch.figBatter;
    if (r.script->pitchAtBatter && !r.pitched && phase == PHASE_SWINGAWAY && gMatch.ball.moving &&
        batter) {
        BALL_Place(FieldPoint{batter->posX + 4, 16, batter->posZ}, 1);
        r.pitched = true;
    }
    if (r.script->throwOutcome && !r.thrown && phase == PHASE_GOTBALL && gMatch.thrower &&
        gMatch.ball.moving && gMatch.ball.flightKind == FLIGHT_LOOSE) {
        gMatch.play.forcedOutcome = r.script->throwOutcome;
        r.thrown = true;
    }
}

class PlateAppearances : public LeagueGames {
protected:
    void SetUp() override {
        LeagueGames::SetUp();
        GAME_InstallLeagueServices();
        // Every remark allowed, so each row's comments are those of its play alone.
        PBYP_SetRemarkAnswers(3, 1);
    }
    void TearDown() override {
        PBYP_SetRemarkAnswers(0, 0);
        for (auto &k : keydowntable)
            k.store(0);
        LeagueGames::TearDown();
    }
    static Outcome Play(const Script &s) {
        // Each row plays the same whichever rows ran before it.
        SetUpFreshClubGame(s.game);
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

// The box credits of a play as a row states them: the batter's, his pitcher's, the other
// batting-side players' (runners) and the fielders' putouts, assists and errors by count (errors
// only when there are some). The batter's batted-ball chart (one column of 23..31, which the
// landing point picks) reads "chart".
std::string CreditsText(const std::vector<Credit> &credits, int batterSlot) {
    std::vector<std::string> batter, pitcher, runners;
    int putouts = 0, assists = 0, errors = 0;
    for (const Credit &c : credits) {
        std::ostringstream t;
        if (c.pitcher) {
            t << c.stat << '+' << c.delta;
            pitcher.push_back(t.str());
        } else if (c.side == 0 && c.stat == BAT_PUTOUTS) {
            putouts += c.delta;
        } else if (c.side == 0 && c.stat == BAT_ASSISTS) {
            assists += c.delta;
        } else if (c.side == 0 && c.stat == BAT_ERRORS) {
            errors += c.delta;
        } else {
            if (c.stat >= BAT_CHART)
                t << "chart";
            else
                t << c.stat;
            t << '+' << c.delta << 's' << c.split;
            (c.side == 1 && c.slot == batterSlot ? batter : runners).push_back(t.str());
        }
    }
    std::ostringstream s;
    auto list = [&](const char *what, std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        s << what << ':';
        for (const std::string &x : v)
            s << ' ' << x;
        s << "; ";
    };
    list("batter", batter);
    list("pitcher", pitcher);
    list("runners", runners);
    s << "putouts " << putouts << ", assists " << assists;
    if (errors) s << ", errors " << errors;
    return s.str();
}

// A row's expected credits. Batting statistics carry the split of the pitcher's throwing hand
// (split "s" below) unless the crediting table says no split.
struct WantCredits {
    std::vector<std::pair<int, bool>> batter; // statistic, with the split
    std::vector<std::pair<int, int>> pitcher; // statistic, amount
    std::vector<std::pair<int, int>> runners; // statistic, amount (runs and steals: no split)
    int putouts = 0, assists = 0, errors = 0;
};

std::string WantText(const WantCredits &w, int split) {
    std::vector<Credit> c;
    for (const auto &[stat, s] : w.batter)
        c.push_back({false, 1, 0, stat, 1, s ? split : 0});
    for (const auto &[stat, n] : w.pitcher)
        c.push_back({true, 0, 0, stat, n, 0});
    for (const auto &[stat, n] : w.runners)
        c.push_back({false, 1, 1, stat, n, 0});
    if (w.putouts) c.push_back({false, 0, 0, BAT_PUTOUTS, w.putouts, 0});
    if (w.assists) c.push_back({false, 0, 0, BAT_ASSISTS, w.assists, 0});
    if (w.errors) c.push_back({false, 0, 0, BAT_ERRORS, w.errors, 0});
    return CreditsText(c, 0);
}

struct Row {
    Script script;
    std::vector<int> path;
    WantCredits credits;
    int mark, outs, runs, rbi;
    std::vector<std::string> events; // "Entry(priority) values", "*" for a value not fixed here
    int strikes = -1;                // the strikes left on the count, when the row fixes them
};

void Check(const Row &row, const Outcome &got, int batterSlot, int split) {
    SCOPED_TRACE(row.script.what);
    ASSERT_TRUE(got.finished) << "did not end: " << PathText(got.path);
    EXPECT_EQ(PathText(got.path), PathText(row.path));
    EXPECT_EQ(CreditsText(got.credits, batterSlot), WantText(row.credits, split));
    EXPECT_EQ(got.mark, row.mark);
    EXPECT_EQ(got.outs, row.outs);
    EXPECT_EQ(got.runs, row.runs);
    EXPECT_EQ(got.rbi, row.rbi);
    if (row.strikes >= 0) {
        EXPECT_EQ(got.strikes, row.strikes);
    }
    std::string all;
    for (const std::string &e : got.events)
        all += "\n  " + e;
    EXPECT_EQ(got.events.size(), row.events.size()) << all;
    for (size_t i = 0; i < got.events.size() && i < row.events.size(); ++i) {
        std::istringstream g(got.events[i]), w(row.events[i]);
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
        EXPECT_TRUE(same) << "event " << i << ": " << got.events[i] << " against " << row.events[i];
    }
}

// Whether the batting split fields count: against a right-handed pitcher (bit 20 of his second
// lineup word clear).
int RightHanded() {
    const FieldPlayer *p = gMatch.figPitcher;
    return p && p->lineup && !(p->lineup->words[1] >> 20 & 1) ? 1 : 0;
}

constexpr int kSwingKey = 29;  // the keyboard's normal swing
constexpr int kBuntKey = 56;   // the keyboard's bunt
constexpr int kStickDown = 80; // aims a swing low
constexpr int kStickUp = 72;   // aims a swing high
// Held together: every runner of the pad's side goes on.
constexpr int kAllOnKeyA = 71, kAllOnKeyB = 79;

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> p;
    for (const std::vector<int> &v : parts)
        p.insert(p.end(), v.begin(), v.end());
    return p;
}

const std::vector<int> kUp = {PHASE_SAMEBATTERUP1, PHASE_SAMEBATTERUP2};
const std::vector<int> kPitch = {PHASE_DEFENSEREADY, PHASE_BEGINLEADOFFS, PHASE_PITCHSETUP,
                                 PHASE_SWINGAWAY};
const std::vector<int> kPickoff = {PHASE_DEFENSEREADY, PHASE_BEGINLEADOFFS, PHASE_PITCHSETUP,
                                   PHASE_PICKOFF, PHASE_GOTBALL};
const std::vector<int> kEndPlay = {PHASE_ENDPLAY1, PHASE_ENDPLAY2, PHASE_ENDPLAY3,
                                   PHASE_ENDPLAY4, PHASE_ENDPLAY5, PHASE_ENDPLAY6};
const std::vector<int> kInPlay = {PHASE_CONTACTMADE, PHASE_BALLISLOOSE, PHASE_GOTBALL};
const std::vector<int> kNext = {PHASE_NEWBATTER1};
const std::vector<int> kSameAgain = {PHASE_SAMEBATTERUP2};

std::vector<Row> Rows() {
    std::vector<Row> rows;
    {
        Row r;
        r.script.what = "strike-out looking: two strikes, strike three called (hidden code 2)";
        r.script.strikes = 2;
        r.script.hiddenCode = 2;
        r.script.padSide = 1;
        r.path = Join({kUp, kPitch, {PHASE_STRIKE, PHASE_STEALING}, kEndPlay, kNext});
        // Strike three: pitching 5 in PHASE_STRIKE; the crediting table's strike-out row: 12s,
        // 6, pitching 13; the out: pitching 0.
        r.credits.batter = {{BAT_ATBATS, true}, {BAT_STRIKEOUTS, false}};
        r.credits.pitcher = {{PIT_OUTS, 1}, {PIT_STRIKEOUTS, 1}, {PIT_BATTERSFACED, 1}};
        r.mark = 9, r.outs = 1, r.runs = 0, r.rbi = 0;
        // The pitch reaction: R = 3 (called), 0 balls, 3 strikes; then the score comment.
        r.events = {"NonhitPlay(4) * * * * 0 3 3 * 0", "RandomScoreComment(5) 0 0"};
        rows.push_back(r);
    }
    {
        Row r = rows.back();
        r.script.what = "strike-out swinging: two strikes, a swing far too early";
        r.script.hiddenCode = 0;
        // At the release: a swing before the pitch is spent in the set-up and meets no ball.
        r.script.keys = {{PHASE_SWINGAWAY, 0, 30, kSwingKey}};
        r.events = {"NonhitPlay(4) * * * * 0 3 4 * 0", "RandomScoreComment(5) 0 0"};
        rows.push_back(r);
    }
    {
        Row r;
        r.script.what = "walk: three balls, ball four taken";
        r.script.game = 0;
        r.script.balls = 3;
        r.script.padSide = 1;
        r.path = Join(
            {kUp, kPitch, {PHASE_BALL, PHASE_BATTERWALKED, PHASE_BATTERWALKED2}, kEndPlay, kNext});
        // Ball four with no strike is no intentional walk unless ordered: 7s; pitching 13, 6.
        r.credits.batter = {{BAT_WALKS, true}};
        r.credits.pitcher = {{PIT_WALKS, 1}, {PIT_BATTERSFACED, 1}};
        r.mark = 5, r.outs = 0, r.runs = 0, r.rbi = 0;
        // At three balls and no strike the take-the-pitch remark comes on an odd draw (this
        // game's is even: none); the reaction R = 2.
        r.events = {"NonhitPlay(4) * * * * 4 0 2 * 0", "RandomScoreComment(5) 0 0"};
        rows.push_back(r);
    }
    {
        Row r;
        r.script.what = "foul with two strikes: a ground ball foul, then four balls and the walk";
        r.script.game = 2071;
        r.script.strikes = 2;
        r.script.padSide = 1;
        r.script.keys = {{PHASE_SWINGAWAY, 109, 30, kSwingKey}};
        const std::vector<int> ball =
            Join({kSameAgain, kPitch, {PHASE_BALL, PHASE_STEALING}, kEndPlay});
        r.path = Join({kUp,
                       kPitch,
                       {PHASE_CONTACTMADE, PHASE_BALLISLOOSE},
                       kEndPlay,
                       ball,
                       ball,
                       ball,
                       kSameAgain,
                       kPitch,
                       {PHASE_BALL, PHASE_BATTERWALKED, PHASE_BATTERWALKED2},
                       kEndPlay,
                       kNext});
        // The foul credits nothing and leaves two strikes (the batted ball made the third, the
        // foul took it back); the batter is back in his box for the next pitches. Ball four with
        // strikes on the count is a plain walk: 7s; pitching 13, 6.
        r.credits.batter = {{BAT_WALKS, true}};
        r.credits.pitcher = {{PIT_WALKS, 1}, {PIT_BATTERSFACED, 1}};
        r.mark = 5, r.outs = 0, r.runs = 0, r.rbi = 0;
        r.strikes = 2;
        // Contact: a ground ball (flight class 3) headed foul (a zone below 0, so no "FoulBall"
        // remark when it lands); the reaction to the foul (R = 6) with the catcher holding the
        // ball (play state 13): no location remark. Balls one to three (R = 0), ball four (R = 2).
        r.events = {"HitSpecificPitchFollowUp(6) 3 *", "RandomScoreComment(5) 0 0",
                    "NonhitPlay(4) * * * * 1 2 0 * 0", "NonhitPlay(4) * * * * 2 2 0 * 0",
                    "NonhitPlay(4) * * * * 3 2 0 * 0", "NonhitPlay(4) * * * * 4 2 2 * 0",
                    "RandomScoreComment(5) 0 0"};
        rows.push_back(r);
    }
    {
        Row r;
        r.script.what = "bases loaded, full count: ball four as the runner on third leads off";
        r.script.game = 3;
        r.script.balls = 3;
        r.script.strikes = 2;
        r.script.runners = 0xE;
        r.script.padSide = 1;
        r.path = Join(
            {kUp, kPitch, {PHASE_BALL, PHASE_BATTERWALKED, PHASE_BATTERWALKED2}, kEndPlay, kNext});
        // The runner from third, forced home while his lead step holds him, is sent on when it
        // ends, and the walk waits for him to cross the plate (before, the play ended with him
        // short of home and sent him back to third, where the runner from second stood too: no
        // run, and he left the bases uncounted). Walk 7s, the run batted in 3; pitching 13, 6.
        r.credits.batter = {{BAT_WALKS, true}, {BAT_RBI, false}};
        r.credits.pitcher = {{PIT_WALKS, 1}, {PIT_BATTERSFACED, 1}};
        r.credits.runners = {{BAT_RUNS, 1}};
        r.mark = 5, r.outs = 0, r.runs = 1, r.rbi = 1;
        r.events = {"NonhitPlay(4) * * * * 4 2 2 * 0", "RandomScoreComment(5) 0 0"};
        rows.push_back(r);
    }
    {
        Row r;
        r.script.what = "bases loaded, full count: a foul, then ball four forces the run home";
        r.script.game = 9180;
        r.script.balls = 3;
        r.script.strikes = 2;
        r.script.runners = 0xE;
        r.script.padSide = 1;
        r.script.keys = {{PHASE_SWINGAWAY, 92, 30, kSwingKey}};
        r.path = Join({kUp,
                       kPitch,
                       {PHASE_CONTACTMADE, PHASE_BALLISLOOSE},
                       kEndPlay,
                       kSameAgain,
                       kPitch,
                       {PHASE_BALL, PHASE_BATTERWALKED, PHASE_BATTERWALKED2},
                       kEndPlay,
                       kNext});
        // The foul is over once the next pitch is set up: the runner from third, forced home by
        // the walk, scores (before, the foul still held every run and he left the bases
        // uncounted). Walk 7s and the run batted in 3; pitching 13, 6; the run to the runner.
        r.credits.batter = {{BAT_WALKS, true}, {BAT_RBI, false}};
        r.credits.pitcher = {{PIT_WALKS, 1}, {PIT_BATTERSFACED, 1}};
        r.credits.runners = {{BAT_RUNS, 1}};
        r.mark = 5, r.outs = 0, r.runs = 1, r.rbi = 1;
        r.strikes = 2;
        // Contact: a fly (flight class 1) foul (zone -3); the reaction to the foul (R = 6) on
        // the full count, then ball four (R = 2).
        r.events = {"HitSpecificPitchFollowUp(6) 1 -3", "NonhitPlay(4) * * * * 3 2 6 * 0",
                    "RandomScoreComment(5) 0 0", "NonhitPlay(4) * * * * 4 2 2 * 0",
                    "RandomScoreComment(5) 0 0"};
        rows.push_back(r);
    }
    {
        Row r;
        r.script.what = "foul bunt with two strikes: the batter is out";
        r.script.game = 14;
        r.script.strikes = 2;
        r.script.padSide = 1;
        r.script.keys = {{PHASE_SWINGAWAY, 72, 200, kBuntKey}};
        r.path = Join({kUp, kPitch, {PHASE_CONTACTMADE, PHASE_BALLISLOOSE}, kEndPlay, kNext});
        // The foul bunt on a full strike count retires him: the crediting table's foul row, 12s
        // and 6, pitching 13, and the out; the pitcher's strike-out (5) comes only with
        // PHASE_STRIKE.
        r.credits.batter = {{BAT_ATBATS, true}, {BAT_STRIKEOUTS, false}};
        r.credits.pitcher = {{PIT_OUTS, 1}, {PIT_BATTERSFACED, 1}};
        r.mark = 9, r.outs = 1, r.runs = 0, r.rbi = 0;
        r.strikes = 3;
        // "AnnounceBunt" 1, k = 0 (no runner on third); the ball lands foul; the reaction to the
        // foul (R = 6) with the catcher holding the ball.
        r.events = {"AnnounceBunt(6) 1 0 *", "FoulBall(8) *", "RandomScoreComment(5) 0 0"};
        rows.push_back(r);
    }
    {
        Row r;
        r.script.what = "single: a line drive to the outfield, the batter held at first";
        r.script.game = 67;
        r.script.strikes = 2;
        r.script.padSide = 1;
        r.script.keys = {{PHASE_SWINGAWAY, 100, 30, kSwingKey}};
        r.path = Join({kUp, kPitch, kInPlay, kEndPlay, kNext});
        // Batter not retired on base 1: 12s, 10s (no runner in scoring position), his chart
        // column; pitching 13 first, then 2.
        r.credits.batter = {{BAT_ATBATS, true}, {BAT_SINGLES, true}, {BAT_CHART, true}};
        r.credits.pitcher = {{PIT_HITS, 1}, {PIT_BATTERSFACED, 1}};
        r.mark = 1, r.outs = 0, r.runs = 0, r.rbi = 0;
        // Contact: a line drive is flight class 4. End of play: "PlayHitComment" with 1 (no
        // home run, no ground-rule double), the furthest base 1, no run, inning 1; the single
        // with hit kind 2 and code 0 (no runner from first); outs and runners: 0, first only.
        r.events = {"HitSpecificPitchFollowUp(6) 4 *", "ThrowPlayByPlay(7) *",
                    "PlayHitComment(12) 1 * * * 1 0 1", "PlaySingleOffensive(16) 2 0",
                    "PlayOutsAndRunners(13) 0 1 0 0"};
        rows.push_back(r);
    }
    {
        Row r;
        r.script.what = "pick-off: a runner on first, the computer pitcher throws over";
        r.script.game = 70;
        r.script.runners = 1 << 1;
        r.script.padSide = 1;
        r.script.sameBatter = true;
        r.path = Join({kUp, kPickoff, kEndPlay, kSameAgain});
        // A pick-off play credits nobody and marks nobody; the same batter stays up.
        r.mark = 0, r.outs = 0, r.runs = 0, r.rbi = 0;
        r.events = {"PickoffAttemptComment(2) 1 1", "ThrowPlayByPlay(7) *"};
        rows.push_back(r);
    }
    {
        Row r;
        r.script.what = "double play: a runner on first, a ground ball, both forced";
        r.script.game = 189;
        r.script.runners = 1 << 1;
        r.script.strikes = 2;
        r.script.padSide = 1;
        r.script.keys = {{PHASE_SWINGAWAY, 114, 30, kSwingKey},
                         {PHASE_SWINGAWAY, 114, 30, kStickDown}};
        r.path = Join({kUp, kPitch, kInPlay, kEndPlay, kNext});
        // Batter retired, no caught fly, no error, no fielder's choice and no base reached:
        // 12s (no runner in scoring position), his chart column; pitching 13 and an out for
        // each of the two retired; no run batted in on a double play. Each force is the
        // holder's put-out and the last thrower's assist: the fielder who took the ball stepped
        // on second himself, then threw to first.
        r.credits.batter = {{BAT_ATBATS, true}, {BAT_CHART, true}};
        r.credits.pitcher = {{PIT_OUTS, 2}, {PIT_BATTERSFACED, 1}};
        r.credits.putouts = 2;
        r.credits.assists = 1;
        r.mark = 12, r.outs = 2, r.runs = 0, r.rbi = 0;
        // Two outs: "PlayDoublePlay", then "DoublePlay" with the outs, 1 for a ground ball, the
        // handlers' slots and base code, and 0 (no runner from third); then outs and runners.
        r.events = {"HitSpecificPitchFollowUp(6) 3 *",
                    "PlayGroundOut(10) *",
                    "TagPlayByPlay(9) *",
                    "ThrowPlayByPlay(7) *",
                    "TagPlayByPlay(9) *",
                    "ThrowPlayByPlay(7) *",
                    "PlayDoublePlay(12)",
                    "DoublePlay(16) 2 1 * * * 0",
                    "PlayOutsAndRunners(13) 2 0 0 0"};
        rows.push_back(r);
    }
    {
        Row r;
        r.script.what =
            "sacrifice fly: a runner on third, a fly caught, the runner tags and scores";
        // The runner holds on third until the catch, so the fly must be a deep one: few club
        // games give one the swing reaches.
        r.script.game = 1308;
        r.script.runners = 1 << 3;
        r.script.padSide = 1;
        r.script.keys = {{PHASE_SWINGAWAY, 95, 30, kSwingKey},
                         {PHASE_SWINGAWAY, 95, 30, kStickUp}};
        r.path = Join({kUp, kPitch, kInPlay, kEndPlay, kNext});
        // Caught fly with the sacrifice and fewer than 3 outs: 18, 13s and no at-bat; the
        // chart column of a fly; one run batted in (fewer than 2 outs on the play); the runner
        // his run (batting 1); pitching 13 and the out.
        r.credits.batter = {
            {BAT_SACFLIES, false}, {BAT_SACRIFICES, true}, {BAT_RBI, false}, {BAT_CHART, true}};
        r.credits.runners = {{BAT_RUNS, 1}};
        r.credits.pitcher = {{PIT_OUTS, 1}, {PIT_BATTERSFACED, 1}};
        r.credits.putouts = 1;
        r.mark = 10, r.outs = 1, r.runs = 1, r.rbi = 1;
        // The fly lands inside the park (flight class 0); the ball comes in through the cut-off
        // man as the runner from third tags and scores with his scoring state set and nobody
        // else: "PostPlaySacFlyScore" with the batter retired. The catch asks the announcer's
        // catch remark first.
        r.events = {"HitSpecificPitchFollowUp(6) 0 *",
                    "CatchRemark(-1)",
                    "CatchPlayByPlay(10) *",
                    "ThrowPlayByPlay(7) *",
                    "ThrowPlayByPlay(7) *",
                    "RunnerScores(14) *",
                    "ThrowPlayByPlay(7) *",
                    "PostPlaySacFlyScore(16) 1",
                    "PlayOutsAndRunners(13) 1 0 0 0"};
        rows.push_back(r);
    }
    {
        Row r;
        r.script.what = "sacrifice bunt: a runner on first, the bunt fielded, the runner to second";
        r.script.game = 15;
        r.script.runners = 1 << 1;
        r.script.padSide = 1;
        // The bunt held from the first pitch and laid down.
        r.script.keys = {{PHASE_SWINGAWAY, 40, 200, kBuntKey}};
        r.path = Join({kUp, kPitch, kInPlay, kEndPlay, kNext});
        // Batter put out on a bunt with the sacrifice: 13s and 19; a bunt has no chart column.
        r.credits.batter = {{BAT_SACRIFICES, true}, {BAT_SACBUNTS, false}};
        r.credits.pitcher = {{PIT_OUTS, 1}, {PIT_BATTERSFACED, 1}};
        r.credits.putouts = 1;
        r.credits.assists = 1;
        r.mark = 12, r.outs = 1, r.runs = 0, r.rbi = 0;
        // The bunt in play: "AnnounceBunt" 1, k = 0 (no runner on third). End of play: the
        // batter out while a runner took a base: "PlayBuntComment" 0; "PostPlaySacBunt" with
        // the runner past first, not retired, 0, one out, no caught fly; the runner on second.
        // The execution remark's one-in-four draw comes from the game's generator (the comments'
        // own choices have a stream of their own): in this game it is not made.
        r.events = {"AnnounceBunt(6) 1 0 *",
                    "ThrowPlayByPlay(7) *",
                    "TagPlayByPlay(9) *",
                    "ThrowPlayByPlay(7) *",
                    "PlayBuntComment(12) 0",
                    "PostPlaySacBunt(16) 1 0 0 0 0",
                    "PlayOutsAndRunners(13) 1 0 1 0"};
        rows.push_back(r);
    }
    {
        Row r;
        r.script.what = "steal of second: a runner on first sent on the pitch, a ball";
        r.script.game = 22;
        r.script.runners = 1 << 1;
        r.script.padSide = 1;
        r.script.sameBatter = true;
        r.script.keys = {{PHASE_SWINGAWAY, 30, 200, kAllOnKeyA},
                         {PHASE_SWINGAWAY, 30, 200, kAllOnKeyB}};
        r.path =
            Join({kUp, kPitch, {PHASE_BALL, PHASE_STEALING, PHASE_GOTBALL}, kEndPlay, kSameAgain});
        // No plate appearance: the steals are credited: batting 5 for the base taken.
        r.credits.runners = {{BAT_STOLENBASES, 1}};
        r.mark = 0, r.outs = 0, r.runs = 0, r.rbi = 0;
        // The steal announced at the pitch (his base 2, 1); with a runner stealing the pitch
        // reaction says nothing on a ball; "StealColor" 0 for a stolen base in inning 1.
        r.events = {"ActiveStealComment(2) 2 1", "ThrowPlayByPlay(7) *", "ThrowPlayByPlay(7) *",
                    "StealColor(16) 0 * * * 1"};
        rows.push_back(r);
    }
    {
        Row r = rows.back();
        r.script.what = "two bases on one pitch: the runner from first kept going, to third";
        r.script.game = 14;
        r.script.keys = {{PHASE_SWINGAWAY, 0, 400, kAllOnKeyA},
                         {PHASE_SWINGAWAY, 0, 400, kAllOnKeyB}};
        // Two bases taken without being put out: two stolen bases, each said; he was the
        // rundown runner (2).
        r.credits.runners = {{BAT_STOLENBASES, 2}};
        r.events = {"ActiveStealComment(2) 2 1", "ThrowPlayByPlay(7) *",
                    "InARundownComment(9) *",    "ThrowPlayByPlay(7) *",
                    "StealColor(16) 2 * * * 1",  "StealColor(16) 2 * * * 1"};
        rows.push_back(r);
    }
    {
        Row r;
        r.script.what = "home run over the wall: a long fly that clears the fence";
        r.script.game = 35;
        r.script.strikes = 2;
        r.script.padSide = 1;
        r.script.forcedHit = 3;
        r.script.keys = {{PHASE_SWINGAWAY, 97, 30, kSwingKey}};
        r.path = Join({kUp,
                       kPitch,
                       {PHASE_CONTACTMADE, PHASE_BALLISLOOSE, PHASE_HOMERUN, PHASE_HOMERUN2},
                       kEndPlay,
                       kNext});
        // Not retired, past third: 12s, 2s, his chart column (the fair-ball credit of the home
        // run state); pitching 13, 14 and 2. He scores his own run (batting 1, charged to the
        // pitcher: pitching 1) and bats it in (3) with no out on the play.
        r.credits.batter = {{BAT_RUNS, false},
                            {BAT_ATBATS, true},
                            {BAT_HOMERUNS, true},
                            {BAT_RBI, false},
                            {BAT_CHART, true}};
        r.credits.pitcher = {
            {PIT_RUNS, 1}, {PIT_HITS, 1}, {PIT_BATTERSFACED, 1}, {PIT_HOMERUNS, 1}};
        r.mark = 4, r.outs = 0, r.runs = 1, r.rbi = 1;
        // Contact: headed over the wall (zone 10), "Longball" and no pitch remark. The home run
        // state: "Homerun" 0 (bases not loaded); "PlayHomerComment" kind 1 (over the wall, landing
        // beyond where the ball left), no error. End of play: "PlayHitComment" 0 (home run flag
        // set), one run, inning 1; past third with the home run flag: "GoodHittingComment".
        r.events = {"Longball(6)",
                    "Homerun(11) 0",
                    "PlayHomerComment(12) 1 0 *",
                    "PlayHitComment(12) 0 * * * * 1 1",
                    "GoodHittingComment(16)",
                    "PlayOutsAndRunners(13) 0 0 0 0"};
        rows.push_back(r);
    }
    {
        Row r;
        r.script.what =
            "ground-rule double: a runner on first, a long fly bounces over a low, deep fence";
        r.script.game = 142;
        r.script.runners = 1 << 1;
        r.script.strikes = 2;
        r.script.padSide = 1;
        r.script.forcedHit = 3;
        // The fence two and a half times as far out and as low as the grass: the fly lands
        // inside and bounces over.
        r.script.wallScale = 250;
        r.script.wallHeight = 0;
        r.script.keys = {{PHASE_SWINGAWAY, 100, 30, kSwingKey}};
        r.path = Join({kUp,
                       kPitch,
                       {PHASE_CONTACTMADE, PHASE_BALLISLOOSE, PHASE_GROUNDDOUBLE},
                       kEndPlay,
                       kNext});
        // Not retired, on second: 12s, 9s (nobody began on second or third), his chart column;
        // pitching 13, then 2. Two bases each: the runner from first stops at third, no run.
        r.credits.batter = {{BAT_ATBATS, true}, {BAT_DOUBLES, true}, {BAT_CHART, true}};
        r.credits.pitcher = {{PIT_HITS, 1}, {PIT_BATTERSFACED, 1}};
        r.mark = 2, r.outs = 0, r.runs = 0, r.rbi = 0;
        // Contact: a fly beyond 4,480 (flight class 2) landing deep (zone 2), short of the
        // fence: no "Longball". End of play: "PlayHitComment" 0 (ground-rule double flag), his
        // furthest base 2, no run, inning 1; on second: "PlayDoubleComment" 1, 0, 0 (a fly, no
        // line drive); nobody out, second and third taken.
        r.events = {"HitSpecificPitchFollowUp(6) 2 2", "PlayHitComment(12) 0 * * * 2 0 1",
                    "PlayDoubleComment(16) 1 0 0", "PlayOutsAndRunners(13) 0 0 1 1"};
        rows.push_back(r);
    }
    {
        Row r;
        r.script.what = "hit batsman: the first pitch comes in at his feet";
        r.script.padSide = 1;
        r.script.pitchAtBatter = true;
        r.path = Join({kUp, kPitch, {PHASE_BATTERWALKED2}, kEndPlay, kNext});
        // Straight from the pitch to first base: 20s; pitching 13 and 15; no at-bat.
        r.credits.batter = {{BAT_HITBYPITCH, true}};
        r.credits.pitcher = {{PIT_BATTERSFACED, 1}, {PIT_HITBATSMEN, 1}};
        r.mark = 6, r.outs = 0, r.runs = 0, r.rbi = 0;
        // The reaction R = 1; nobody has taken the pitch (the play state is still the pitcher's
        // 13), so no "NonhitPlay"; the score comment follows.
        r.events = {"RandomScoreComment(5) 0 0"};
        rows.push_back(r);
    }
    {
        Row r;
        r.script.what = "error: a routine fly to left centre knocked out of the fielder's glove";
        r.script.game = 270;
        r.script.padSide = PADSIDE_NONE; // the computer batter, who puts the first pitch in play
        r.script.forcedOutcome = CATCH_FORCE_KNOCK;
        r.path = Join({kUp, kPitch, kInPlay, kEndPlay, kNext});
        // The miss stands (errors on, the batter running): a fly not yet landed is a dropped
        // fly, the fielder's error. Batter not retired, with the error flag: 12s, mark 7 and
        // nothing more (no hit); his chart column; pitching 13; the fielding side's error
        // (batting 8 to the fielder, no split).
        r.credits.batter = {{BAT_ATBATS, true}, {BAT_CHART, true}};
        r.credits.pitcher = {{PIT_BATTERSFACED, 1}};
        r.credits.errors = 1;
        r.mark = 7, r.outs = 0, r.runs = 0, r.rbi = 0;
        // Contact: a fly within 4,480 (flight class 0), deep centre (zone 0). End of play: the
        // batter not retired with the error flag: "PlayErrorComment" with the fielder's season
        // errors + 1 and his id; the batter on first.
        r.events = {"HitSpecificPitchFollowUp(6) 0 0", "ThrowPlayByPlay(7) *",
                    "PlayErrorComment(12) * *", "PlayOutsAndRunners(13) 0 1 0 0"};
        rows.push_back(r);
    }
    {
        Row r;
        r.script.what = "double: a line drive to deep left, the throw in bounces, batter on second";
        r.script.game = 610;
        r.script.padSide = PADSIDE_NONE; // the computer batter and his own running
        r.path = Join({kUp,
                       kPitch,
                       {PHASE_CONTACTMADE, PHASE_BALLISLOOSE, PHASE_GOTBALL, PHASE_BALLISLOOSE,
                        PHASE_GOTBALL},
                       kEndPlay,
                       kNext});
        // Not retired, on second: 12s, 9s, his chart column; pitching 13, then 2.
        r.credits.batter = {{BAT_ATBATS, true}, {BAT_DOUBLES, true}, {BAT_CHART, true}};
        r.credits.pitcher = {{PIT_HITS, 1}, {PIT_BATTERSFACED, 1}};
        r.mark = 2, r.outs = 0, r.runs = 0, r.rbi = 0;
        // Contact: a line drive (flight class 4) to deep left (zone 1). End of play:
        // "PlayHitComment" 1, his furthest base 2, no run, inning 1; "PlayDoubleComment" 1, 0
        // and 1 for a line drive; the batter alone on second.
        r.events = {"HitSpecificPitchFollowUp(6) 4 1",
                    "ThrowPlayByPlay(7) *",
                    "ThrowPlayByPlay(7) *",
                    "PlayHitComment(12) 1 * * * 2 0 1",
                    "PlayDoubleComment(16) 1 0 1",
                    "PlayOutsAndRunners(13) 0 0 1 0"};
        rows.push_back(r);
    }
    {
        Row r;
        r.script.what = "triple: a strike, then a line drive to deep centre, the batter on third";
        r.script.game = 1482;
        r.script.padSide = PADSIDE_NONE;
        const auto pitch = [](int call) {
            return Join({kPitch, {call, PHASE_STEALING}, kEndPlay, kSameAgain});
        };
        r.path = Join({kUp,
                       pitch(PHASE_STRIKE),
                       kPitch,
                       {PHASE_CONTACTMADE, PHASE_BALLISLOOSE, PHASE_GOTBALL, PHASE_BALLISLOOSE,
                        PHASE_GOTBALL},
                       kEndPlay,
                       kNext});
        // Not retired, on third: 12s, 15s, his chart column; pitching 13, then 2.
        r.credits.batter = {{BAT_ATBATS, true}, {BAT_TRIPLES, true}, {BAT_CHART, true}};
        r.credits.pitcher = {{PIT_HITS, 1}, {PIT_BATTERSFACED, 1}};
        r.mark = 3, r.outs = 0, r.runs = 0, r.rbi = 0;
        // Strike one (R = 0: no score comment). Contact: a line drive to deep centre (zone 0).
        // End of play: "PlayHitComment" 1, furthest base 3; "PlayTripleComment" 0, 0; the
        // batter alone on third.
        r.events = {"NonhitPlay(4) * * * * 0 1 0 * 0",
                    "HitSpecificPitchFollowUp(6) 4 0",
                    "ThrowPlayByPlay(7) *",
                    "ThrowPlayByPlay(7) *",
                    "ThrowPlayByPlay(7) *",
                    "PlayHitComment(12) 1 * * * 3 0 1",
                    "PlayTripleComment(16) 0 0",
                    "PlayOutsAndRunners(13) 0 0 0 1"};
        rows.push_back(r);
    }
    {
        Row r;
        r.script.what = "throw out of the park: a ground ball, the throw to first gets away, out";
        r.script.game = 1176;
        r.script.strikes = 2;
        r.script.padSide = 1;
        r.script.keys = {{PHASE_SWINGAWAY, 100, 30, kSwingKey},
                         {PHASE_SWINGAWAY, 100, 30, kStickDown}};
        // The first baseman deflects the throw (the forced catch outcome, set as the throw
        // leaves); the stands along the lines have a fence as low as the grass.
        r.script.throwOutcome = CATCH_FORCE_DEFLECT;
        r.script.wallHeight = 0;
        r.path = Join({kUp,
                       kPitch,
                       {PHASE_CONTACTMADE, PHASE_BALLISLOOSE, PHASE_GOTBALL, PHASE_BALLISLOOSE,
                        PHASE_TAKEONEBASE},
                       kEndPlay,
                       kNext});
        // The missed throw stands (errors on, the batter running): a throwing-play error, the
        // receiver's. The loose thrown ball over the fence gives every runner the base beyond
        // the one he ran to: the batter, bound for first, gets second. Not retired with the
        // error flag: 12s, mark 7, no hit; his chart column (the fielder's fair-ball credit);
        // pitching 13; the error to the first baseman.
        r.credits.batter = {{BAT_ATBATS, true}, {BAT_CHART, true}};
        r.credits.pitcher = {{PIT_BATTERSFACED, 1}};
        r.credits.errors = 1;
        r.mark = 7, r.outs = 0, r.runs = 0, r.rbi = 0;
        // Contact: a ground ball (flight class 3) to the right side (zone 6); the fielder's
        // ground-out call on a hard grounder; the first baseman's drop; the error comment; the
        // batter alone on second.
        r.events = {"HitSpecificPitchFollowUp(6) 3 6", "PlayGroundOut(10) *",
                    "DropPlayByPlay(15) *", "PlayErrorComment(12) * *",
                    "PlayOutsAndRunners(13) 0 0 1 0"};
        rows.push_back(r);
    }
    return rows;
}

TEST_F(PlateAppearances, TheTableOfScriptedPlateAppearances) {
    for (const Row &row : Rows()) {
        const Outcome got = Play(row.script);
        const int split = RightHanded();
        // The batter is the game's first: his lineup slot is the one his own credits name.
        int batterSlot = -1;
        for (const Credit &c : got.credits)
            if (!c.pitcher && c.side == 1 &&
                (c.stat == BAT_ATBATS || c.stat == BAT_WALKS || c.stat == BAT_HITBYPITCH ||
                 c.stat == BAT_SACRIFICES))
                batterSlot = c.slot;
        Check(row, got, batterSlot, split);
    }
}

} // namespace
