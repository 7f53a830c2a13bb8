#include "mkdata/leaguewriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include "game/league/league.h"
#include "game/league/lineup.h"
#include "game/league/roster.h"
#include "game/league/stock.h"
#include "game/league/stocklayout.h"
#include "lib/sys/bytes.h"
#include "mkdata/leaguenames.h"

namespace {

// A stock player's code: his id + 1, so that the 825 players take 1 .. 825, which both the
// picture files ("%da.fsh" below 825, "%04d.fsh" from 825) and the name recordings (codes
// 1 .. 825 speak themselves) give the stock players.
constexpr int StockPlayerCode(int id) {
    return id + 1;
}

// ---- drawing ---------------------------------------------------------------------------------

struct Rng {
    uint64_t s;
    uint32_t next() {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return uint32_t((s * 2685821657736338717ull) >> 32);
    }
    double uniform() { return (next() + 0.5) / 4294967296.0; }
    int below(int n) { return int(next() % uint32_t(n)); }
    double normal() {
        double u = uniform(), v = uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
    }
};

int Clamp(double v, int lo, int hi) {
    int r = int(std::lround(v));
    return r < lo ? lo : r > hi ? hi : r;
}

// ---- the stock record ------------------------------------------------------------------------

struct Record {
    uint8_t *r;
    uint32_t get(int w) const { return getle32(r + 4 * w); }
    void put(int w, int a, int b, int64_t v) {
        int width = b - a + 1;
        uint32_t max = width == 32 ? 0xFFFFFFFFu : (1u << width) - 1;
        uint32_t value = v < 0 ? 0 : v > int64_t(max) ? max : uint32_t(v); // saturate
        putle32(r + 4 * w, SETBITS(get(w), a, b, value));
    }
};

// What the builder knows of each player while it draws him.
struct Draft {
    int team = -1, code = -1;
    bool starter = false, allStar = false;
    int place = -1;        // default batting-order place
    int pitcherIndex = -1; // place among his team's pitchers
    int pitchers = 0;
};

Draft DraftOf(int id) {
    Draft d;
    d.team = StockTeamOf(id);
    d.code = StockPositionOf(id);
    d.allStar = StockIsAllStar(id);
    if (d.code == 1) {
        StockTeamShape s = StockTeamShapeOf(d.team);
        d.pitcherIndex = id - s.firstPitcher;
        d.pitchers = s.pitchers;
        d.starter = d.pitcherIndex < 5;
    } else {
        d.starter = StockStarter(d.team, d.code) == id;
        d.place = StockOrderPlace(id);
    }
    return d;
}

void DrawPlayer(Rng &g, int id, const std::string &name, int uniform, Record rec) {
    Draft d = DraftOf(id);
    std::memset(rec.r, 0, kStockRecordSize);
    std::memcpy(rec.r, name.c_str(), std::min<size_t>(name.size(), 31));
    bool pitcher = d.code == 1;
    bool pool = d.team >= 32;

    // Identity.
    bool throwsLeft;
    int bats;
    if (pitcher) {
        throwsLeft = g.uniform() < 0.3;
        bats = throwsLeft ? (g.uniform() < 0.85 ? 1 : 0) : (g.uniform() < 0.9 ? 0 : 1);
    } else {
        bool canLeft = d.code == 2 || d.code == 6 || d.code == 8 || d.code == 9;
        throwsLeft = canLeft && g.uniform() < 0.25;
        double u = g.uniform();
        bats = throwsLeft ? (u < 0.8 ? 1 : 2) : (u < 0.62 ? 0 : u < 0.9 ? 1 : 2);
    }
    int year = 62 + g.below(17); // two-digit year of birth
    int age = 98 - year;
    rec.put(8, 0, 6, uniform);
    rec.put(8, 7, 8, bats);
    rec.put(8, 10, 14, std::max(1, std::min(age - 21, 20))); // seasons in the league
    rec.put(8, 15, 18, d.code);
    rec.put(8, 19, 23, 1 + g.below(28));
    rec.put(8, 24, 27, g.below(12));
    rec.put(9, 0, 6, year);
    rec.put(9, 13, 20, Clamp(195 + 15 * g.normal(), 160, 250));
    rec.put(9, 21, 27, Clamp(73 + 2.2 * g.normal(), 67, 80));
    rec.put(16, 10, 10, throwsLeft);
    rec.put(48, 12, 17, d.team);
    // Player code: the number of his picture files and of his name recordings, 1 .. 825, the
    // range both of them give the stock players.
    rec.put(40, 16, 31, StockPlayerCode(id));

    // Talent: a player's general level; starters and all-stars stand above the rest.
    double z = g.normal();
    if (d.starter) z += 0.4;
    if (d.allStar) z += 0.9;
    if (pool) z -= 0.3;
    auto rate = [&](double mean, double weight) {
        return Clamp(mean + weight * z + 0.75 * g.normal(), 0, 7);
    };

    int K, B, A, S, E, F, C, X;
    double velocity = 0; // a pitcher's quality, which his fastball's speed follows
    if (pitcher) {
        K = Clamp(0.8 + 0.6 * g.normal(), 0, 3);
        B = Clamp(0.8 + 0.6 * g.normal(), 0, 3);
        A = Clamp(0.4 + 0.6 * g.normal(), 0, 2);
        S = Clamp(2 + 0.8 * g.normal(), 0, 4);
        E = Clamp(0.8 + 0.6 * g.normal(), 0, 3);
        F = Clamp(5 + 0.8 * g.normal(), 3, 7);
        bool ace = d.pitcherIndex == 0;
        bool closer = d.pitcherIndex == d.pitchers - 1;
        double q = 0.8 * z + (ace ? 0.4 : 0) + (closer ? 0.4 : 0);
        velocity = q;
        X = Clamp(3.6 + 0.6 * q + 0.6 * g.normal(), 1, 7);
        C = Clamp(4.5 + 0.4 * q + 0.6 * g.normal(), 3, 7);
        int capacity = d.starter             ? Clamp(4.9 + 0.6 * g.normal() + (ace ? 0.7 : 0), 4, 7)
                       : d.pitcherIndex == 5 ? 3
                       : closer              ? 1
                                             : Clamp(1.6 + 0.5 * g.normal(), 1, 2);
        // The role the computer manager reads: 1 a starter (the long man too), judged by the
        // starters' relief table; 2 a reliever, brought in with innings left; 3 the closer.
        int role = d.starter || d.pitcherIndex == 5 ? 1 : closer ? 3 : 2;
        rec.put(16, 16, 18, capacity);
        rec.put(16, 11, 12, role);
        // Pitch ratings: a fastball for everyone, two to four more pitches.
        static const int kPitchBits[8][2] = {{16, 19}, {16, 25}, {16, 28}, {17, 0},
                                             {17, 3},  {17, 6},  {17, 9},  {17, 12}};
        rec.put(16, 19, 21, Clamp(3.6 + 0.5 * q + 0.6 * g.normal(), 1, 7));
        int more = 2 + g.below(3);
        std::vector<int> kinds = {1, 2, 3, 4, 5, 6};
        for (int i = 0; i < more; i++) {
            int k = g.below(int(kinds.size()));
            int kind = kinds[k];
            kinds.erase(kinds.begin() + k);
            rec.put(kPitchBits[kind][0], kPitchBits[kind][1], kPitchBits[kind][1] + 2,
                    Clamp(3.2 + 0.4 * q + 0.7 * g.normal(), 1, 7));
        }
        rec.put(17, 12, 14, Clamp(3.5 + 0.6 * q + 0.7 * g.normal(), 1, 7)); // composure
        rec.put(16, 13, 15, Clamp(3.5 + g.normal(), 1, 6));                 // holding runners
        rec.put(16, 22, 24, Clamp(3.5 + g.normal(), 1, 6));                 // pick-off move
        for (int a = 15; a <= 24; a += 3)
            rec.put(17, a, a + 2, Clamp(3.5 + g.normal(), 1, 6));
    } else {
        bool top = d.place == 0 || d.place == 1;
        bool heart = d.place >= 2 && d.place <= 4;
        K = rate(4.9 + (top ? 0.5 : 0), 0.8);
        B = rate(4.6 + (top ? 0.4 : 0), 0.8);
        A = rate(3.9 + (heart ? 1.5 : 0) - (top ? 0.8 : 0) + (d.code == 9 || d.code == 2 ? 0.6 : 0),
                 0.9);
        double speed = 3.5 + (top ? 1.8 : 0) -
                       (d.code == 0 || d.code == 2 || d.code == 9 ? 1.2 : 0) +
                       (d.code == 7 || d.code == 4 ? 0.8 : 0);
        S = Clamp(speed + 1.0 * g.normal(), 0, 7);
        E = rate(5.0 + (top ? 0.5 : 0), 0.6);
        double glove = d.code == 4 || d.code == 3 || d.code == 0 || d.code == 7 ? 6.1
                       : d.code == 9                                            ? 4.0
                                                                                : 5.6;
        F = Clamp(glove + 0.4 * z + 0.6 * g.normal(), 3, 7);
        // X is the throwing arm (the throw's speed, the catcher's arm against the steal), C
        // its accuracy, as for a pitcher: catchers, shortstops, third basemen and right
        // fielders throw hardest.
        double arm = d.code == 0 || d.code == 8 || d.code == 4 || d.code == 5 ? 5 : 4;
        X = Clamp(arm + 0.9 * g.normal(), 1, 7);
        C = Clamp(4 + 0.5 * z + 0.8 * g.normal(), 1, 7);
        rec.put(16, 16, 18, 0); // no pitching capacity
    }
    rec.put(12, 2, 4, K);
    rec.put(12, 5, 7, B);
    rec.put(12, 8, 10, A);
    rec.put(12, 12, 14, C); // arm accuracy
    rec.put(12, 15, 17, F);
    rec.put(12, 18, 20, S);
    rec.put(12, 24, 26, X); // throwing arm
    rec.put(12, 27, 29, E);
    rec.put(12, 21, 23, Clamp(3.5 + g.normal(), 1, 6));

    // The eighteen 7-bit fields: a pitcher's least and most speed of each pitch kind, in the
    // order the ratings record keeps them (kinds 0, 6, 5, 2, 3, 7, 8, 4, 1). The game shows a
    // rested pitcher's speeds 1.1 times as fast, so a kind's speeds are kept at the shown speed
    // over 1.1: his fastball's top comes from his velocity, the other kinds' a typical step
    // below it (the knuckleball's is its own), each kind spanning 4 to 8 miles an hour. Other
    // players' fields are finer views of their abilities.
    const int base[18] = {K, B, A, S, E, F, C, X, S, F, C, A, K, E, X, S, F, C};
    static const uint8_t kSeven[18][2] = {
        {21, 10}, {21, 17}, {21, 24}, {22, 0}, {22, 7},  {22, 14}, {22, 21}, {23, 0}, {23, 7},
        {23, 14}, {23, 21}, {24, 0},  {24, 7}, {24, 14}, {24, 21}, {25, 0},  {25, 7}, {25, 14}};
    // Shown miles an hour below the fastball's top, per field pair; -72: the knuckleball's own top.
    static const double kBelowFastball[9] = {2, 14, 8, 10, 3, 12, 8, -72, 0};
    double noise[18];
    for (double &n : noise)
        n = g.normal();
    const double fastball = std::clamp(92.5 + 1.5 * velocity + 2.2 * noise[16], 85.0, 101.0);
    for (int i = 0; i < 18; i++) {
        int value = Clamp(35 + 8.5 * base[i] + 4 * noise[i], 20, 99);
        if (pitcher) {
            const double below = kBelowFastball[i / 2];
            const double top = below < 0   ? -below + 2 * noise[i / 2 * 2]
                               : below > 0 ? fastball - below + 1.2 * noise[i / 2 * 2]
                                           : fastball;
            const double shown = i % 2 ? top : top - 4 - 1.5 * std::abs(noise[i / 2 * 2 + 1]);
            value = Clamp(shown / 1.1, 40, 99);
        }
        rec.put(kSeven[i][0], kSeven[i][1], kSeven[i][1] + 6, value);
    }
}

// Last season's figures into the record (saturating at each field's width).
void PutFigures(Record rec, const BatLine &b, const PitLine &p, Rng &g) {
    rec.put(25, 21, 28, std::max(b.g, b.ab ? p.g : 0)); // a pitcher who batted played his games
    rec.put(30, 0, 7, b.r);
    rec.put(30, 20, 27, b.sb);
    rec.put(30, 10, 17, b.rbi);
    rec.put(31, 21, 29, b.a);
    rec.put(32, 0, 6, b.e);
    rec.put(31, 0, 5, b.cs);
    rec.put(31, 10, 20, b.po);
    rec.put(28, 24, 30, b.sf);
    rec.put(29, 0, 7, b.sh);
    rec.put(32, 10, 19, b.abRisp);
    rec.put(32, 20, 29, b.hRisp);
    rec.put(29, 15, 22, b.so);
    rec.put(28, 7, 14, b.bb);
    rec.put(27, 0, 8, b.h1);
    rec.put(27, 10, 16, b.h2);
    rec.put(27, 20, 24, b.h3);
    rec.put(28, 0, 6, b.hr);
    rec.put(26, 18, 27, b.ab);
    rec.put(29, 8, 14, b.hbp);
    rec.put(47, 10, 19, b.abVsRight);
    rec.put(48, 0, 9, b.hVsRight);
    static const int kLeftWords[3] = {43, 41, 42}, kRightWords[3] = {46, 44, 45};
    for (int c = 0; c < 9; c++) {
        rec.put(kLeftWords[c / 3], 10 * (c % 3), 10 * (c % 3) + 9, b.chartVsLeft[c]);
        rec.put(kRightWords[c / 3], 10 * (c % 3), 10 * (c % 3) + 9, b.chartVsRight[c]);
    }
    rec.put(37, 16, 31, p.outs);
    rec.put(40, 0, 15, p.er);
    rec.put(38, 0, 15, p.h);
    rec.put(34, 16, 23, p.w);
    rec.put(35, 0, 7, p.l);
    rec.put(34, 0, 7, p.bb);
    rec.put(35, 16, 21, p.sv);
    rec.put(36, 0, 5, p.bs);
    rec.put(39, 16, 25, p.so);
    rec.put(33, 0, 7, p.g);
    rec.put(33, 8, 15, p.cg);
    rec.put(33, 16, 23, p.sho);
    rec.put(36, 16, 23, p.qs);
    rec.put(37, 0, 15, p.bf);
    rec.put(38, 16, 31, p.hr);
    rec.put(39, 0, 15, p.hbp);
    rec.put(28, 17, 23, p.bb / 12 + (p.bb ? g.below(3) : 0)); // the intentional share
}

// Every player's five best and five worst match-ups of last season, from the plate appearances
// the seasons played. A meeting's worth is the bases the batter gained a plate appearance, drawn
// towards the league's rate by four plate appearances of it, so that one lucky swing does not
// outrank a long run of them; a batter's best are his highest, a pitcher's his lowest. The two
// lists never share an opponent: with fewer than ten, the best take the first half.
void PutMatchUps(std::vector<uint8_t> &image, const Meetings &m) {
    const int n = m.players;
    int64_t bases = 0, pa = 0;
    for (const Meeting &x : m.table) {
        bases += x.bases;
        pa += x.pa;
    }
    const double rate = pa ? double(bases) / double(pa) : 0, prior = 4;
    for (int id = 0; id < n; id++) {
        const bool pitcher = StockPositionOf(id) == 1;
        struct Opponent {
            double worth;
            int pa, id;
        };
        std::vector<Opponent> faced;
        for (int o = 0; o < n; o++) {
            const Meeting &x = pitcher ? m.at(o, id) : m.at(id, o);
            if (x.pa == 0 || o == id || (StockPositionOf(o) == 1) == pitcher) continue;
            double worth = (x.bases + prior * rate) / (x.pa + prior);
            faced.push_back({pitcher ? -worth : worth, x.pa, o});
        }
        std::sort(faced.begin(), faced.end(), [](const Opponent &a, const Opponent &b) {
            if (a.worth != b.worth) return a.worth > b.worth;
            if (a.pa != b.pa) return a.pa > b.pa;
            return a.id < b.id;
        });
        const int count = int(faced.size());
        const int best = std::min<int>(kStockMatchUps, (count + 1) / 2);
        const int worst = std::min<int>(kStockMatchUps, count - best);
        Record rec{image.data() + size_t(id) * kStockRecordSize};
        for (int i = 0; i < best; i++)
            rec.put(kStockBestWord + i / 3, 10 * (i % 3), 10 * (i % 3) + 9,
                    StockPlayerCode(faced[size_t(i)].id));
        for (int i = 0; i < worst; i++)
            rec.put(kStockWorstWord + i / 3, 10 * (i % 3), 10 * (i % 3) + 9,
                    StockPlayerCode(faced[size_t(count - 1 - i)].id));
    }
}

// The default lineup-card table: the built-in default lineups and the first four pitchers of
// each roster as the rotation. vsLeft: a left-handed starter makes way for a right-handed or
// switch-hitting team mate of his position when the team has one.
std::vector<uint8_t> MakeCards(const std::vector<SimPlayer> &players, bool vsLeft) {
    std::vector<uint8_t> out(kCardTableSize, 0);
    for (int t = 0; t < kCardTeams; t++) {
        LineupCard card{};
        int32_t ids[10];
        uint8_t codes[10];
        STOCK_GetTeamLineupByPosition(t, ids);
        STOCK_GetTeamPositions(t, codes);
        const StockList &list = StockRosterLists[t];
        if (vsLeft) {
            for (int p = 0; p < 10; p++) {
                if (p == 1 || ids[p] < 0) continue;
                if (BITS(players[ids[p]].info.words[1], 10, 11) != 1) continue;
                int want = p;
                for (int s = 0; s < list.count; s++) {
                    int id = list.ids[s];
                    bool taken = false;
                    for (int q = 0; q < 10; q++)
                        taken |= ids[q] == id;
                    int code =
                        t == 30 || t == 31 ? kAllStarPositionList[t - 30][s] : StockPositionOf(id);
                    if (!taken && code == want && BITS(players[id].info.words[1], 10, 11) != 1) {
                        ids[p] = id;
                        break;
                    }
                }
            }
        }
        for (int i = 0; i < 10; i++)
            card.entries[i] = int16_t(ids[i]);
        card.entries[1] = -1;
        for (int i = 0; i < 9; i++)
            card.entries[kCardOrder + i] = codes[i];
        int n = 0;
        for (int s = 0; s < list.count && n < 4; s++) {
            int code =
                t == 30 || t == 31 ? kAllStarPositionList[t - 30][s] : StockPositionOf(list.ids[s]);
            if (code == 1) card.entries[kCardRotation + n++] = list.ids[s];
        }
        card.entries[kCardRotationCount] = int16_t(n);
        card.entries[kCardStarter] = 0;
        for (int e = 0; e < 26; e++)
            putle16(out.data() + size_t(t) * sizeof(LineupCard) + 2 * e, uint16_t(card.entries[e]));
    }
    return out;
}

SimTeam TeamFromLayout(int t, bool leagueOne) {
    SimTeam team;
    team.id = t;
    team.leagueOne = leagueOne;
    StockTeamShape s = StockTeamShapeOf(t);
    for (int i = 0; i < 9; i++) {
        uint32_t e = StockDefaultEntry(t, i);
        team.order[i] = int(e & 0x3FF);
        team.orderCode[i] = int(e >> 10);
    }
    for (int id = s.firstBatter; id < s.firstBatter + s.batters; id++) {
        bool inOrder = false;
        for (int i = 0; i < 9; i++)
            inOrder |= team.order[i] == id;
        if (!inOrder) team.bench[StockPositionOf(id)].push_back(id);
    }
    for (int i = 0; i < s.pitchers; i++)
        (i < 5 ? team.rotation : team.bullpen).push_back(s.firstPitcher + i);
    return team;
}

std::string WriteFile(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return "cannot write " + path;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    return ok ? "" : "cannot write " + path;
}

std::string gDataDir;
std::string gJoined;
const char *JoinDataDir(const char *name) {
    gJoined = gDataDir + "/" + name;
    return gJoined.c_str();
}

} // namespace

std::vector<SimPlayer> DecodeStockPlayers(const std::vector<uint8_t> &image) {
    std::vector<SimPlayer> players(kStockPlayers);
    for (int id = 0; id < kStockPlayers; id++) {
        const uint8_t *r = image.data() + size_t(id) * kStockRecordSize;
        STOCK_DecodeInfo(r, &players[id].info);
        STOCK_DecodeRatings(r, &players[id].ratings);
    }
    return players;
}

std::vector<SimTeam> LeagueSimTeams(const std::vector<SimPlayer> &) {
    std::vector<SimTeam> teams;
    for (int t = 0; t < 30; t++)
        teams.push_back(TeamFromLayout(t, t < 15));
    return teams;
}

LeagueFiles MakeLeagueFiles(uint32_t seed) {
    LeagueFiles files;
    files.players.assign(kStockFileSize, 0);
    Rng g{uint64_t(seed) * 0x9E3779B97F4A7C15ull + 0x1234567ull};
    std::vector<std::string> names = MakePlayerNames(kStockPlayers, seed ^ 0x5EED);
    // Uniform numbers: distinct on each stock roster.
    std::vector<int> uniform(kStockPlayers, 0);
    for (int t = 0; t < 35; t++) {
        if (t == 30 || t == 31) continue;
        std::vector<int> numbers;
        for (int n = 1; n <= 99; n++)
            numbers.push_back(n);
        for (int i = 98; i > 0; i--)
            std::swap(numbers[i], numbers[g.below(i + 1)]);
        const StockList &list = StockRosterLists[t];
        for (int s = 0; s < list.count; s++)
            uniform[list.ids[s]] = numbers[s];
    }
    for (int id = 0; id < kStockPlayers; id++)
        DrawPlayer(g, id, names[id], uniform[id],
                   Record{files.players.data() + size_t(id) * kStockRecordSize});

    // Last season: the thirty clubs play a full season, the three further rosters a shorter
    // one among themselves.
    std::vector<SimPlayer> players = DecodeStockPlayers(files.players);
    std::vector<BatLine> bat;
    std::vector<PitLine> pit;
    Meetings meetings(kStockPlayers);
    files.lastSeason =
        SimulateSeason(players, LeagueSimTeams(players), 162, seed, bat, pit, &meetings);
    std::vector<SimTeam> pool = {TeamFromLayout(32, true), TeamFromLayout(33, true),
                                 TeamFromLayout(34, true)};
    SimulateSeason(players, pool, 100, seed + 1, bat, pit, &meetings);
    for (int id = 0; id < kStockPlayers; id++)
        PutFigures(Record{files.players.data() + size_t(id) * kStockRecordSize}, bat[id], pit[id],
                   g);
    PutMatchUps(files.players, meetings);

    files.cardsVsRight = MakeCards(players, false);
    files.cardsVsLeft = MakeCards(players, true);
    return files;
}

std::string WriteLeagueData(const std::string &dir, SeasonTotals *season) {
    LeagueFiles files = MakeLeagueFiles();
    std::string error = WriteFile(dir + "/" + kStockFileName, files.players);
    if (error.empty()) error = WriteFile(dir + "/" + kCardsVsRightFile, files.cardsVsRight);
    if (error.empty()) error = WriteFile(dir + "/" + kCardsVsLeftFile, files.cardsVsLeft);
    if (error.empty()) error = CheckLeagueData(dir);
    if (season) *season = files.lastSeason;
    return error;
}

std::string CheckLeagueData(const std::string &dir) {
    char text[160];
    std::string stockPath = dir + "/" + kStockFileName;
    int32_t loaded = STOCK_Load0(stockPath.c_str());
    if (loaded == 0) return stockPath + ": missing or not 165000 bytes";
    if (loaded < 0) return stockPath + ": a pitcher beyond id 340";
    std::vector<LineupCard> left(kCardTeams);
    std::string leftPath = dir + "/" + kCardsVsLeftFile;
    if (!LINEUP_LoadCardFile(leftPath.c_str(), left.data()))
        return leftPath + ": missing or not 1820 bytes";
    gDataDir = dir;
    LEAGUE_SetPathHook(JoinDataDir);
    ROSTER_Init(); // loads the cards against right-handed starters itself
    LEAGUE_SetPathHook(nullptr);

    std::set<int> codes;
    for (int id = 0; id < kStockPlayers; id++) {
        PlayerInfo info;
        STOCK_UnpackFlags(id, &info);
        if (INFO_Position(info) > POS_DH) {
            std::snprintf(text, sizeof text, "player %d: position code %d", id,
                          INFO_Position(info));
            return text;
        }
        bool pitcher = INFO_Position(info) == POS_PITCHER;
        if (pitcher != (id < kStockPitchers)) {
            std::snprintf(text, sizeof text, "player %d: pitchers must be exactly ids 0..340", id);
            return text;
        }
        int code = STOCK_MapId(id);
        if (code < 1 || code > kStockPlayers) {
            std::snprintf(text, sizeof text, "player %d: player code %d outside 1 .. %d", id, code,
                          kStockPlayers);
            return text;
        }
        if (!codes.insert(code).second) {
            std::snprintf(text, sizeof text, "player %d: player code %d not unique", id, code);
            return text;
        }
        char name[32];
        STOCK_GetNameText(id, name);
        if (!name[0] || !std::memchr(name, 0, 32)) {
            std::snprintf(text, sizeof text, "player %d: bad name", id);
            return text;
        }
        if (INFO_Team(info) != StockTeamOf(id)) {
            std::snprintf(text, sizeof text, "player %d: team field %d", id, INFO_Team(info));
            return text;
        }
    }
    // Every match-up names a player the program finds by his code.
    for (int id = 0; id < kStockPlayers; id++) {
        uint8_t record[kStockRecordSize];
        int32_t lists[2][kStockMatchUps];
        STOCK_GetRecord(id, record);
        STOCK_DecodeMatchUps(record, lists[0], lists[1]);
        for (const auto &list : lists)
            for (int32_t code : list) {
                int32_t team, slot;
                if (code != 0 && !ROSTER_FindByPlayerCode(&team, &slot, code)) {
                    std::snprintf(text, sizeof text, "player %d: match-up code %d names nobody", id,
                                  int(code));
                    return text;
                }
            }
    }
    std::vector<int> seen(kStockPlayers, 0);
    for (int t = 0; t < kCardTeams; t++) {
        int counts[10] = {};
        for (int s = 0; s < kRosterSlots; s++) {
            int id = ROSTER_GetSlotPlayerId(t, s);
            if (id < 0) return "team " + std::to_string(t) + ": roster not full";
            PlayerInfo info;
            ROSTER_GetPlayerInfo(t, s, &info);
            counts[INFO_Position(info)]++;
            if (t != 30 && t != 31) seen[id]++;
        }
        if (counts[POS_PITCHER] < 4)
            return "team " + std::to_string(t) + ": fewer than four pitchers";
        for (int c = 0; c <= 8; c++)
            if (counts[c] < 1)
                return "team " + std::to_string(t) + ": no player for position " +
                       std::to_string(c);
        int32_t lineup[10];
        STOCK_GetTeamLineupByPosition(t, lineup);
        for (int p = 0; p < 10; p++) {
            if (p == 1) continue;
            if (!LINEUP_IsOnRoster(lineup[p], t))
                return "team " + std::to_string(t) + ": default lineup player not on the roster";
        }
        for (const LineupCard *card : {&gLeague.cards[t], &left[t]}) {
            if (card->entries[1] != -1)
                return "team " + std::to_string(t) + ": card names a pitcher by position";
            for (int p = 0; p < 10; p++)
                if (p != 1 && !LINEUP_IsOnRoster(card->entries[p], t))
                    return "team " + std::to_string(t) + ": card player not on the roster";
            int order = 0;
            for (int i = 0; i < 9; i++) {
                int c = card->entries[kCardOrder + i];
                if (c < 0 || c > 8 || (order & (1 << c)))
                    return "team " + std::to_string(t) + ": bad batting order";
                order |= 1 << c;
            }
            if (card->entries[kCardRotationCount] != 4)
                return "team " + std::to_string(t) + ": rotation is not four";
            for (int i = 0; i < 4; i++) {
                int id = card->entries[kCardRotation + i];
                if (!LINEUP_IsOnRoster(id, t) || id >= kStockPitchers)
                    return "team " + std::to_string(t) + ": rotation pitcher not on the roster";
            }
        }
    }
    for (int id = 0; id < kStockPlayers; id++)
        if (seen[id] != 1) {
            std::snprintf(text, sizeof text, "player %d stands on %d stock rosters", id, seen[id]);
            return text;
        }
    return "";
}
