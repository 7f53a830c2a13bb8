#include "mkdata/leaguesim.h"

#include <algorithm>

namespace {

constexpr uint32_t Bits(uint32_t w, int a, int b) {
    return (w >> a) & ((1u << (b - a + 1)) - 1);
}

struct Rng {
    uint64_t s;
    uint32_t next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(s >> 33);
    }
    int r15() { return int(next() & 0x7FFF); }
    int mod(int n) { return int(next() % uint32_t(n)); }
};

// The batter's and pitcher's fields, as the simulated game reads them.
struct Bat {
    int K, B, A, S, E;
    bool leftSide; // bats left or both
};

Bat BatterOf(const SimPlayer &p) {
    uint32_t w1 = p.info.words[1], w2 = p.info.words[2];
    return {int(Bits(w1, 27, 29)), int(Bits(w2, 0, 2)),   int(Bits(w2, 3, 5)),
            int(Bits(w2, 16, 18)), int(Bits(w2, 19, 21)), Bits(w1, 10, 11) != 0};
}

int FieldingOf(const SimPlayer &p) {
    return int(Bits(p.info.words[2], 13, 15));
}

int PitcherRating(const SimPlayer &p) {
    uint32_t w2 = p.info.words[2], r1 = p.ratings.words[1], r2 = p.ratings.words[2];
    int v = 4 * int(Bits(w2, 7, 9)) + 8 * int(Bits(w2, 10, 12)) - 32 + int(Bits(w2, 14, 15)) +
            2 * int(Bits(r1, 15, 17)) + int(Bits(r1, 18, 20)) + int(Bits(r1, 21, 23)) +
            int(Bits(r1, 24, 26)) + int(Bits(r1, 27, 29)) + int(Bits(r2, 0, 2)) +
            int(Bits(r2, 3, 5)) + int(Bits(r2, 6, 8));
    return v < 0 ? 0 : v;
}

struct Runner {
    int id = -1;
    bool earned = true;
    int pitcher = -1; // the pitcher who let him on: his run is charged to him
};

struct Side {
    const SimTeam *team;
    int lineup[9];  // batting order ids for this game
    int fielder[9]; // by fielding code 0 .. 8 (1 = the pitcher)
    int pitcher;
    // Pitchers of record: the one pitching when this side last took the lead (the win), and
    // the one who let on the runner whose run last put the other side ahead (the loss).
    int winner = -1, loser = -1;
    // The reliever now pitching: the lead he was given, and whether he may still earn a save
    // (he came in with a lead and has not lost it).
    int entryLead = 0;
    bool saveChance = false;
    int stint = 0; // outs a middle reliever gets before he makes way
    int pitcherOuts;
    int pitcherRuns;
    int energy;
    int cost;
    int runs = 0;
    int next = 0; // batting order index
    bool starterIn = true;
    int starterHalves = 0;
    int starterRunsAtCount = 0;
    std::vector<int> used;
};

class Game {
public:
    Game(const std::vector<SimPlayer> &pl, std::vector<BatLine> &bat, std::vector<PitLine> &pit,
         Rng &rng, Meetings *meetings)
        : P(pl), bat_(bat), pit_(pit), rng_(rng), meetings_(meetings) {}

    // Plays one game; side 0 is the home team. Returns the winning side.
    int Play(Side &home, Side &away, bool dh);

private:
    const std::vector<SimPlayer> &P;
    std::vector<BatLine> &bat_;
    std::vector<PitLine> &pit_;
    Rng &rng_;
    Meetings *meetings_;
    Runner base_[5];
    int outs_ = 0;
    Side *bat_side_ = nullptr, *field_side_ = nullptr;
    int inning_ = 1;
    bool dh_ = true;

    void Score(int batter, const Runner &r) {
        if (batter >= 0) bat_[batter].rbi++;
        bat_[r.id].r++;
        const int charged = r.pitcher >= 0 ? r.pitcher : field_side_->pitcher;
        pit_[charged].r++;
        field_side_->pitcherRuns++;
        if (r.earned) pit_[charged].er++;
        const int before = bat_side_->runs - field_side_->runs;
        bat_side_->runs++;
        if (before == -1) {
            // The fielding side's lead is gone: a reliever who came in to keep a lead of three
            // runs or fewer blew the save.
            if (field_side_->saveChance && field_side_->entryLead <= 3)
                pit_[field_side_->pitcher].bs++;
            field_side_->saveChance = false;
        } else if (before == 0) {
            // The lead changes hands: new pitchers of record on both sides.
            bat_side_->winner = bat_side_->pitcher;
            field_side_->loser = charged;
        }
    }
    // Credits a put-out and, when a team mate threw to him, that fielder's assist.
    void PutOut(int code, int assistCode = -1) {
        bat_[field_side_->fielder[code]].po++;
        if (assistCode >= 0) bat_[field_side_->fielder[assistCode]].a++;
        Out();
    }
    void Advance(int batter, int n) {
        for (int k = 0; k < n; k++) {
            for (int s = 4; s > 0; s--)
                base_[s] = base_[s - 1];
            base_[0] = Runner{};
            if (base_[4].id >= 0) {
                Score(batter, base_[4]);
                base_[4] = Runner{};
            }
        }
    }
    void Force(int batter) {
        if (base_[1].id >= 0) {
            if (base_[2].id >= 0) {
                if (base_[3].id >= 0) Score(batter, base_[3]);
                base_[3] = base_[2];
            }
            base_[2] = base_[1];
        }
        base_[1] = base_[0];
        base_[0] = Runner{};
    }
    void Out() {
        if (outs_ < 3) outs_++;
        field_side_->pitcherOuts++;
        pit_[field_side_->pitcher].outs++;
    }
    void Hit(int batter, int n, bool vsRight) {
        BatLine &b = bat_[batter];
        Advance(batter, n);
        (n == 1 ? b.h1 : n == 2 ? b.h2 : n == 3 ? b.h3 : b.hr)++;
        pit_[field_side_->pitcher].h++;
        if (n == 4) pit_[field_side_->pitcher].hr++;
        if (vsRight) b.hVsRight++;
        int d = rng_.mod(100), a = rng_.mod(100);
        bool left = BatterOf(P[batter]).leftSide;
        int dir = d < 20 ? 0 : d < 76 ? 1 : 2;
        if (!left) dir = 2 - dir;
        int col = n == 4 ? 2 : n == 1 ? (a < 25 ? 0 : 1) : (a < 5 ? 0 : a < 70 ? 1 : 2);
        (vsRight ? b.chartVsRight : b.chartVsLeft)[dir * 3 + col]++;
    }
    void Error(int fielder) {
        bat_[fielder].e++;
        base_[0].earned = false;
        Advance(-1, 1);
    }
    // The fielder who makes a play, by position code, from per-mille weights.
    int PickFielder(const int (&weight)[9]) {
        int r = rng_.mod(1000);
        for (int code = 0; code < 9; code++) {
            if (r < weight[code]) return code;
            r -= weight[code];
        }
        return 1;
    }
    // A ball in the air: caught by the outfielders mostly, the infielders on pop-ups, the
    // catcher on foul pops.
    void FieldOutA(int batter) {
        //                        C   P   1B  2B  SS  3B  LF   CF   RF
        static const int kAir[] = {35, 15, 60, 80, 90, 70, 200, 250, 200};
        const int code = PickFielder(kAir);
        const int f = field_side_->fielder[code];
        if (rng_.r15() > (7 - FieldingOf(P[f])) * 328 + 82) {
            base_[0] = Runner{};
            PutOut(code);
            if (base_[3].id >= 0 && outs_ < 3 && rng_.mod(4) == 0) {
                bat_[batter].sf++;
                NotAnAtBat(batter);
                Score(batter, base_[3]);
                base_[3] = Runner{};
            }
        } else {
            Error(f);
        }
    }
    // A ground ball: fielded by an infielder or the pitcher and thrown to first, where the
    // first baseman takes the throw; one he fields himself he mostly takes to the bag, or
    // throws to the pitcher covering.
    bool FieldOutB(int batter) {
        // Of the table's second kind of out, 22 in 100 are line drives and pop-ups caught in
        // the air, which brings the put-outs by position to a real league's shares.
        if (rng_.mod(100) < 22) {
            FieldOutA(batter);
            return true;
        }
        //                          C   P    1B   2B   SS   3B
        static const int kGround[] = {30, 120, 120, 260, 290, 180, 0, 0, 0};
        const int code = PickFielder(kGround);
        const int f = field_side_->fielder[code];
        if (rng_.r15() > (7 - FieldingOf(P[f])) * 1310 + 82) {
            base_[0] = Runner{};
            if (code != 2)
                PutOut(2, code);
            else if (rng_.mod(4) == 0)
                PutOut(1, 2);
            else
                PutOut(2);
            if (base_[1].id >= 0 && outs_ < 2 && rng_.mod(4) == 0) {
                bat_[batter].sh++;
                NotAnAtBat(batter);
                if (base_[2].id < 0) {
                    base_[2] = base_[1];
                    base_[1] = Runner{};
                }
            }
            return true;
        }
        Error(f);
        return false;
    }
    // A ground ball with a runner on first and fewer than two out, turned two: the fielder
    // throws to the middle infielder covering second, who relays to first.
    void DoublePlay() {
        //                        C  P    1B   2B   SS   3B
        static const int kTwo[] = {0, 100, 100, 300, 320, 180, 0, 0, 0};
        const int code = PickFielder(kTwo);
        const int f = field_side_->fielder[code];
        if (rng_.r15() <= (7 - FieldingOf(P[f])) * 1310 + 82) {
            Error(f);
            return;
        }
        const int pivot = code == 3 || code == 2 ? 4 : 3; // the shortstop or the second baseman
        base_[0] = Runner{};
        base_[1] = Runner{};
        PutOut(pivot, code);
        PutOut(2, pivot);
    }
    // The batter is not charged an at-bat (a walk, a sacrifice): nor against the pitcher's hand,
    // nor with runners in scoring position.
    void NotAnAtBat(int batter) {
        bat_[batter].ab--;
        if (vsRight_) bat_[batter].abVsRight--;
        if (risp_) bat_[batter].abRisp--;
    }
    void Walk(int batter, bool hbp) {
        BatLine &b = bat_[batter];
        NotAnAtBat(batter);
        if (hbp) {
            b.hbp++;
            pit_[field_side_->pitcher].hbp++;
        } else {
            b.bb++;
            pit_[field_side_->pitcher].bb++;
        }
        Force(batter);
    }
    void Strikeout(int batter) {
        bat_[batter].so++;
        pit_[field_side_->pitcher].so++;
        base_[0] = Runner{};
        PutOut(0);
    }
    void BallInPlay(int batter, bool vsRight);
    void PlateAppearance();
    void HalfInning(Side &batting, Side &fielding, bool last, const Side &home);
    void MaybeChangePitcher(Side &s, int lastInning);
    Side *home_ = nullptr, *away_ = nullptr;
    bool vsRight_ = true; // the pitcher of this plate appearance throws right-handed
    bool risp_ = false;   // a runner stood on second or third when it began
};

void Game::BallInPlay(int batter, bool vsRight) {
    Bat b = BatterOf(P[batter]);
    int hitsBefore = bat_[batter].hits();
    int u = rng_.r15() % 1000, v = rng_.r15() % 1000;
    int S = b.S, F = b.E, A = b.A, B = b.B, K = b.K;
    if (u <= 280) {
        if (v > 8 * B + 10)
            FieldOutA(batter);
        else
            Hit(batter, 1, vsRight);
    } else if (u <= 500) {
        if (v <= 3 * (S + A) + 10)
            Hit(batter, 1, vsRight);
        else
            FieldOutB(batter);
    } else if (u <= 635) {
        if (outs_ < 2 && base_[1].id >= 0)
            DoublePlay();
        else
            FieldOutB(batter);
    } else if (u <= 735) {
        if (v <= 50 * K + 600)
            Hit(batter, 1, vsRight);
        else
            FieldOutB(batter);
    } else if (u <= 815) {
        bool plain = S <= 1 || (S == 2 && rng_.r15() < 31128) || (S == 3 && rng_.r15() < 21626) ||
                     (S == 4 && rng_.r15() <= 10812);
        Hit(batter, 1, vsRight);
        if (!plain) {
            // The batter tries for second.
            if (base_[2].id < 0 && base_[1].id == batter) {
                if (v > 25 * (3 * S + F) + 250) {
                    // Thrown out by the outfielder who took the ball, the tag at second.
                    bat_[batter].cs++;
                    base_[1] = Runner{};
                    PutOut(rng_.mod(2) ? 4 : 3, 6 + rng_.mod(3));
                } else {
                    bat_[batter].sb++;
                    base_[2] = base_[1];
                    base_[1] = Runner{};
                }
            }
        }
    } else if (u <= 885) {
        Hit(batter, v > 50 * (S + A) + 300 ? 1 : 2, vsRight);
    } else if (u <= 895) {
        Hit(batter, 2, vsRight);
    } else if (u <= 904) {
        Hit(batter, v <= 40 * (2 * A + S) + 300 ? 3 : 1, vsRight);
    } else {
        static const int kHr[] = {1, 5, 25, 80, 225, 350, 450, 600, 820};
        int p = ((B + 1) >> 2) + A;
        int top = p <= 8 ? kHr[p] : 950;
        if (v <= top)
            Hit(batter, 4, vsRight);
        else
            Hit(batter, A <= 3 ? 1 : 2, vsRight);
    }
    if (risp_ && bat_[batter].hits() > hitsBefore) bat_[batter].hRisp++;
}

void Game::PlateAppearance() {
    Side &s = *bat_side_;
    int batter = s.lineup[s.next];
    if (batter < 0) batter = s.pitcher; // no designated hitter: the pitcher bats
    s.next = (s.next + 1) % 9;
    const SimPlayer &pitcher = P[field_side_->pitcher];
    const int pitcherId = field_side_->pitcher;
    const BatLine before = bat_[batter];
    bool vsRight = !Bits(pitcher.info.words[1], 20, 20);
    vsRight_ = vsRight;
    risp_ = base_[2].id >= 0 || base_[3].id >= 0;
    base_[0] = Runner{batter, true, field_side_->pitcher};
    BatLine &b = bat_[batter];
    b.pa++;
    b.ab++;
    if (vsRight) b.abVsRight++;
    if (risp_) b.abRisp++;
    pit_[field_side_->pitcher].bf++;
    field_side_->energy -= field_side_->cost;

    Bat h = BatterOf(P[batter]);
    int H = 4 * h.A + 2 * h.K + 2 * h.B + h.E;
    int R = rng_.r15() % 1000 + 3 * (H - PitcherRating(pitcher)) - 20;
    int C = int(Bits(pitcher.info.words[2], 10, 12));
    enum { OUTK, OUTA, OUTB, WALK, HBP, BIP } result = BIP;
    if (R <= 175)
        result = OUTK;
    else if (R <= 185)
        result = OUTB;
    else if (R <= 202)
        result = OUTA;
    else if (R <= 220)
        result = WALK;
    else if (R <= 230)
        result = HBP;
    else if (R <= 400) {
        int E = h.E, K = h.K;
        static const int kEk[] = {16383, 8191, 3276, 1638};
        static const int kEw[] = {1638, 9830, 13106, 21298};
        static const int kK[] = {22936, 16383, 13106, 9830, 6553, 3276, 1638};
        if (C == 0)
            result = HBP;
        else if (C == 1 || C == 2)
            result = E < 2 ? OUTK : WALK;
        else if (C == 4 && rng_.r15() < 9830)
            result = E < 2 ? OUTK : WALK;
        else if (C == 5 && rng_.r15() < 6553)
            result = E < 1 ? OUTK : WALK;
        else if (C == 6 && rng_.r15() < 3276)
            result = WALK;
        else if (E <= 3 && rng_.r15() < kEk[E])
            result = OUTK;
        else if (E >= 4 && rng_.r15() < kEw[E - 4])
            result = WALK;
        else if (K <= 1 && rng_.r15() < kK[K])
            result = OUTK;
        else if (K >= 2 && K <= 4 && rng_.r15() < kK[K])
            result = rng_.r15() < 16383 ? OUTB : OUTK;
        else if (K >= 5 && K <= 6 && rng_.r15() < kK[K])
            result = rng_.r15() < 10813 ? OUTB : OUTA;
    }
    switch (result) {
    case OUTK: Strikeout(batter); break;
    case OUTA: FieldOutA(batter); break;
    case OUTB: FieldOutB(batter); break;
    case WALK: Walk(batter, false); break;
    case HBP: Walk(batter, true); break;
    case BIP: BallInPlay(batter, vsRight); break;
    }
    if (meetings_) {
        // Only the batter's own line moved in his plate appearance (runs and steals aside).
        const BatLine &after = bat_[batter];
        const int total = after.h1 + 2 * after.h2 + 3 * after.h3 + 4 * after.hr -
                          (before.h1 + 2 * before.h2 + 3 * before.h3 + 4 * before.hr);
        Meeting &m = meetings_->at(batter, pitcherId);
        m.pa++;
        m.ab = uint16_t(m.ab + (after.ab - before.ab));
        m.h = uint16_t(m.h + (after.hits() - before.hits()));
        m.bases = uint16_t(m.bases + total + (after.bb - before.bb) + (after.hbp - before.hbp));
    }
}

void Game::MaybeChangePitcher(Side &s, int lastInning) {
    Side &other = &s == home_ ? *away_ : *home_;
    bool closerTime = inning_ >= lastInning && s.runs > other.runs && s.runs - other.runs <= 3;
    const std::vector<int> &pen = s.team->bullpen;
    int closer = pen.empty() ? -1 : pen.back();
    // A middle reliever works an inning or two, as his stint drawn when he came in says.
    bool tired = s.energy < 40 || s.pitcherRuns >= 6 ||
                 (!s.starterIn && s.pitcher != closer && s.pitcherOuts >= s.stint);
    bool wantCloser = closerTime && closer >= 0 && s.pitcher != closer &&
                      std::find(s.used.begin(), s.used.end(), closer) == s.used.end();
    if (!tired && !wantCloser) return;
    int next = -1;
    if (wantCloser) {
        next = closer;
    } else {
        // A fresh reliever, the closer kept for his inning.
        std::vector<int> fresh;
        for (size_t i = 0; i + 1 < pen.size(); i++)
            if (std::find(s.used.begin(), s.used.end(), pen[i]) == s.used.end())
                fresh.push_back(pen[i]);
        if (fresh.empty()) {
            if (closer >= 0 && std::find(s.used.begin(), s.used.end(), closer) == s.used.end())
                next = closer;
        } else {
            // The one who has pitched least this season, so that the work is shared.
            const int first = rng_.mod(int(fresh.size()));
            next = fresh[size_t(first)];
            for (size_t i = 0; i < fresh.size(); i++) {
                const int id = fresh[(size_t(first) + i) % fresh.size()];
                if (pit_[id].g < pit_[next].g) next = id;
            }
        }
    }
    if (next < 0) return;
    if (s.starterIn) {
        s.starterIn = false;
    }
    s.pitcher = next;
    s.used.push_back(next);
    s.fielder[1] = next;
    s.energy = int(P[next].ratings.words[0] & 0xFF);
    s.pitcherOuts = 0;
    s.pitcherRuns = 0;
    pit_[next].g++;
    s.entryLead = s.runs - other.runs;
    s.saveChance = s.entryLead > 0;
    s.stint = 3 * (1 + rng_.mod(2));
}

void Game::HalfInning(Side &batting, Side &fielding, bool last, const Side &home) {
    bat_side_ = &batting;
    field_side_ = &fielding;
    for (Runner &r : base_)
        r = Runner{};
    outs_ = 0;
    while (outs_ < 3) {
        if (last && &batting == &home && batting.runs > fielding.runs) return;
        PlateAppearance();
    }
}

int Game::Play(Side &home, Side &away, bool dh) {
    home_ = &home;
    away_ = &away;
    dh_ = dh;
    const int lastInning = 9;
    for (Side *s : {&home, &away}) {
        s->cost = rng_.mod(10) == 1 ? 4 : 6;
        s->energy = int(P[s->pitcher].ratings.words[0] & 0xFF);
        s->winner = s->loser = s->pitcher;
        s->saveChance = false;
        s->pitcherOuts = s->pitcherRuns = 0;
        s->used = {s->pitcher};
        pit_[s->pitcher].g++;
        pit_[s->pitcher].gs++;
        for (int i = 0; i < 9; i++)
            if (s->lineup[i] >= 0) bat_[s->lineup[i]].g++;
    }
    for (inning_ = 1; inning_ <= lastInning || home.runs == away.runs; inning_++) {
        MaybeChangePitcher(home, lastInning);
        HalfInning(away, home, inning_ >= lastInning, home);
        if (home.starterIn) {
            home.starterHalves++;
            home.starterRunsAtCount = away.runs;
        }
        if (inning_ >= lastInning && home.runs > away.runs) break;
        MaybeChangePitcher(away, lastInning);
        HalfInning(home, away, inning_ >= lastInning, home);
        if (away.starterIn) {
            away.starterHalves++;
            away.starterRunsAtCount = home.runs;
        }
        if (inning_ > 30) break;
    }
    for (Side *s : {&home, &away}) {
        Side &other = s == &home ? away : home;
        int starter = s->used.front();
        if (s->starterHalves > 5 && s->starterRunsAtCount < 4) pit_[starter].qs++;
        if (s->starterIn) {
            pit_[starter].cg++;
            if (other.runs == 0) pit_[starter].sho++;
        }
    }
    int winner = home.runs > away.runs ? 0 : 1;
    Side &w = winner == 0 ? home : away;
    Side &l = winner == 0 ? away : home;
    pit_[w.winner].w++;
    pit_[l.loser].l++;
    // The save: the reliever who finished the win, not its winner, came in with the lead and
    // kept it, and either came in with three runs or fewer and pitched an inning, or the tying
    // run was at bat or on deck when he came in, or he pitched three innings.
    if (w.pitcher != w.winner && w.saveChance &&
        ((w.entryLead <= 3 && w.pitcherOuts >= 3) || (w.entryLead <= 2 && w.pitcherOuts >= 1) ||
         w.pitcherOuts >= 9))
        pit_[w.pitcher].sv++;
    return winner;
}

} // namespace

SeasonTotals SimulateSeason(const std::vector<SimPlayer> &players,
                            const std::vector<SimTeam> &teams, int gamesPerTeam, uint32_t seed,
                            std::vector<BatLine> &bat, std::vector<PitLine> &pit,
                            Meetings *meetings) {
    Rng rng{seed * 2654435761ull + 1};
    bat.resize(players.size());
    pit.resize(players.size());
    std::vector<BatLine> before = bat;
    std::vector<PitLine> pitBefore = pit;
    int n = int(teams.size());
    std::vector<int> starts(n, 0);
    SeasonTotals total;
    // Circle-method round robin (a bye when the count is odd).
    int m = n % 2 ? n + 1 : n;
    std::vector<int> games(n, 0);
    for (int round = 0; round < gamesPerTeam * 2; round++) {
        if (*std::min_element(games.begin(), games.end()) >= gamesPerTeam) break;
        int r = round % (m - 1);
        std::vector<int> arr(m);
        arr[0] = 0;
        for (int i = 1; i < m; i++)
            arr[i] = 1 + (i - 1 + r) % (m - 1);
        for (int i = 0; i < m / 2; i++) {
            int a = arr[i], b = arr[m - 1 - i];
            if (a >= n || b >= n) continue;
            if (games[a] >= gamesPerTeam || games[b] >= gamesPerTeam) continue;
            if ((round / (m - 1) + i) % 2) std::swap(a, b);
            Side sides[2];
            const SimTeam *t[2] = {&teams[a], &teams[b]};
            bool dh = t[0]->leagueOne;
            for (int k = 0; k < 2; k++) {
                Side &s = sides[k];
                s.team = t[k];
                for (int c = 0; c < 9; c++)
                    s.fielder[c] = -1;
                for (int i9 = 0; i9 < 9; i9++) {
                    int id = t[k]->order[i9], code = t[k]->orderCode[i9];
                    int benchCode = code == 1 ? 9 : code;
                    const std::vector<int> &b2 = t[k]->bench[benchCode];
                    int rest = code == 0 ? 25 : code == 1 ? 15 : 10;
                    if (!b2.empty() && rng.mod(100) < rest) id = b2[rng.mod(int(b2.size()))];
                    if (code == 1 && !dh) id = -1; // the pitcher bats
                    s.lineup[i9] = id;
                    if (code != 1) s.fielder[code] = id;
                }
                const std::vector<int> &rot = t[k]->rotation;
                int idx = int(&*t[k] - &teams[0]);
                s.pitcher = rot[starts[idx] % rot.size()];
                starts[idx]++;
                s.fielder[1] = s.pitcher;
            }
            Game g(players, bat, pit, rng, meetings);
            g.Play(sides[0], sides[1], dh);
            games[a]++;
            games[b]++;
            total.games++;
        }
    }
    for (size_t id = 0; id < players.size(); id++) {
        const BatLine &x = bat[id], &o = before[id];
        total.pa += x.pa - o.pa;
        total.ab += x.ab - o.ab;
        total.hits += x.hits() - o.hits();
        total.doubles += x.h2 - o.h2;
        total.triples += x.h3 - o.h3;
        total.hr += x.hr - o.hr;
        total.bb += x.bb - o.bb;
        total.hbp += x.hbp - o.hbp;
        total.sf += x.sf - o.sf;
        total.so += x.so - o.so;
        total.runs += x.r - o.r;
        total.errors += x.e - o.e;
        total.er += pit[id].er - pitBefore[id].er;
        total.outs += pit[id].outs - pitBefore[id].outs;
    }
    return total;
}
