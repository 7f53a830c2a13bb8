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
};

struct Side {
    const SimTeam *team;
    int lineup[9];  // batting order ids for this game
    int fielder[9]; // by fielding code 0 .. 8 (1 = the pitcher)
    int pitcher;
    int record;  // pitcher of record
    int saveSit; // save situation of the current pitcher when he came in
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
         Rng &rng)
        : P(pl), bat_(bat), pit_(pit), rng_(rng) {}

    // Plays one game; side 0 is the home team. Returns the winning side.
    int Play(Side &home, Side &away, bool dh);

private:
    const std::vector<SimPlayer> &P;
    std::vector<BatLine> &bat_;
    std::vector<PitLine> &pit_;
    Rng &rng_;
    Runner base_[5];
    int outs_ = 0;
    Side *bat_side_ = nullptr, *field_side_ = nullptr;
    int inning_ = 1;
    bool dh_ = true;

    void Score(int batter, const Runner &r) {
        if (batter >= 0) bat_[batter].rbi++;
        bat_[r.id].r++;
        bat_side_->runs++;
        pit_[field_side_->pitcher].r++;
        field_side_->pitcherRuns++;
        if (r.earned) pit_[field_side_->pitcher].er++;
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
    // The fielder who makes a play: a draw in 1,000 against the running tops of the slots
    // first base, second base, third base, shortstop, left, centre, right field, catcher; past
    // the last, the pitcher.
    int PickFielderSlot(const int (&top)[8]) {
        static const int kSlot[] = {2, 3, 5, 4, 6, 7, 8, 0};
        int r = rng_.mod(1000);
        for (int i = 0; i < 8; i++)
            if (r < top[i]) return kSlot[i];
        return 1;
    }
    void FieldOutA(int batter) {
        static const int kTop[] = {101, 205, 245, 325, 445, 600, 720, 998};
        int f = field_side_->fielder[PickFielderSlot(kTop)];
        if (rng_.r15() > (7 - FieldingOf(P[f])) * 164 + 82) {
            bat_[f].po++;
            base_[0] = Runner{};
            Out();
            if (base_[3].id >= 0 && outs_ < 3 && rng_.mod(4) == 0) {
                bat_[batter].sf++;
                bat_[batter].ab--;
                Score(batter, base_[3]);
                base_[3] = Runner{};
            }
        } else {
            Error(f);
        }
    }
    bool FieldOutB(int batter) {
        static const int kTop[] = {64, 352, 575, 800, 860, 900, 943, 990};
        int f = field_side_->fielder[PickFielderSlot(kTop)];
        if (rng_.r15() > (7 - FieldingOf(P[f])) * 655 + 82) {
            bat_[f].a++;
            bat_[field_side_->fielder[2]].po++;
            base_[0] = Runner{};
            Out();
            if (base_[1].id >= 0 && outs_ < 2 && rng_.mod(4) == 0) {
                bat_[batter].sh++;
                bat_[batter].ab--;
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
    void Walk(int batter, bool hbp) {
        BatLine &b = bat_[batter];
        b.ab--;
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
        bat_[field_side_->fielder[0]].po++;
        base_[0] = Runner{};
        Out();
    }
    void BallInPlay(int batter, bool vsRight);
    void PlateAppearance();
    void HalfInning(Side &batting, Side &fielding, bool last, const Side &home);
    void MaybeChangePitcher(Side &s, int lastInning);
    int SaveSituation(const Side &s, const Side &other, int lastInning) const {
        int left = std::max(0, lastInning - inning_);
        if (left > 2) return 2;
        return s.runs - other.runs < 6 ? 0 : -1;
    }
    Side *home_ = nullptr, *away_ = nullptr;
};

void Game::BallInPlay(int batter, bool vsRight) {
    Bat b = BatterOf(P[batter]);
    bool risp = base_[2].id >= 0 || base_[3].id >= 0;
    int hitsBefore = bat_[batter].hits();
    if (risp) bat_[batter].abRisp++;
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
        bool on = base_[1].id >= 0 || base_[2].id >= 0 || base_[3].id >= 0;
        if (on && outs_ < 2 && base_[1].id >= 0) {
            bool clean = FieldOutB(batter);
            if (clean && base_[1].id >= 0) {
                base_[1] = Runner{};
                Out();
            }
        } else {
            FieldOutB(batter);
        }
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
                    bat_[batter].cs++;
                    base_[1] = Runner{};
                    Out();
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
    if (risp && bat_[batter].hits() > hitsBefore) bat_[batter].hRisp++;
}

void Game::PlateAppearance() {
    Side &s = *bat_side_;
    int batter = s.lineup[s.next];
    if (batter < 0) batter = s.pitcher; // no designated hitter: the pitcher bats
    s.next = (s.next + 1) % 9;
    const SimPlayer &pitcher = P[field_side_->pitcher];
    bool vsRight = !Bits(pitcher.info.words[1], 20, 20);
    base_[0] = Runner{batter, true};
    BatLine &b = bat_[batter];
    b.pa++;
    b.ab++;
    if (vsRight) b.abVsRight++;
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
}

void Game::MaybeChangePitcher(Side &s, int lastInning) {
    Side &other = &s == home_ ? *away_ : *home_;
    bool closerTime = inning_ >= lastInning && s.runs > other.runs && s.runs - other.runs <= 3;
    const std::vector<int> &pen = s.team->bullpen;
    int closer = pen.empty() ? -1 : pen.back();
    bool tired = s.energy < 40 || s.pitcherRuns >= 6;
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
            next = fresh[rng_.mod(int(fresh.size()))];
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
    s.saveSit = SaveSituation(s, other, lastInning);
    int lead = s.runs - other.runs;
    if (lead <= 1 && (lastInning - inning_ > 1 || rng_.mod(4) == 0)) s.record = next;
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
        s->record = s->pitcher;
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
    pit_[w.record].w++;
    if (w.pitcher != w.record) {
        if (w.saveSit == 0)
            pit_[w.pitcher].sv++;
        else if (w.saveSit == 2)
            (w.pitcherOuts >= 9 ? pit_[w.pitcher].sv : pit_[w.pitcher].bs)++;
    }
    pit_[l.record].l++;
    return winner;
}

} // namespace

SeasonTotals SimulateSeason(const std::vector<SimPlayer> &players,
                            const std::vector<SimTeam> &teams, int gamesPerTeam, uint32_t seed,
                            std::vector<BatLine> &bat, std::vector<PitLine> &pit) {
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
            Game g(players, bat, pit, rng);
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
