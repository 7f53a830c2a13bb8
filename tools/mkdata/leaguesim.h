// The data-set builder's season model: plays a league season plate appearance by plate
// appearance with the rules the program's simulated games use (the batter's and pitcher's
// 3-bit ratings against a roll of a thousand, the ball-in-play table, fielded outs and errors),
// from the records the program's own decoders make of the stock-player file. The builder uses
// it twice: to give every stock player his last-season figures, and to check that a season
// of the drawn ratings looks like real baseball.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/league/leaguedata.h"

// One player as the program reads him: the decoded info and ratings records.
struct SimPlayer {
    PlayerInfo info;
    RatingsRecord ratings;
};

// A team as the season model fields it.
struct SimTeam {
    int id = 0;
    bool leagueOne = true;      // the designated hitter bats in this team's home games
    int order[9] = {};          // batting order: player ids
    int orderCode[9] = {};      // their fielding codes (1 = the designated hitter)
    std::vector<int> bench[10]; // other position players by code
    std::vector<int> rotation;  // starters, in turn
    std::vector<int> bullpen;   // relievers, the closer last
};

struct BatLine {
    int g = 0, pa = 0, ab = 0, r = 0, h1 = 0, h2 = 0, h3 = 0, hr = 0, rbi = 0, bb = 0, hbp = 0,
        so = 0, sb = 0, cs = 0, sf = 0, sh = 0, po = 0, a = 0, e = 0, abRisp = 0, hRisp = 0,
        abVsRight = 0, hVsRight = 0;
    std::array<int, 9> chartVsLeft{}, chartVsRight{};
    int hits() const { return h1 + h2 + h3 + hr; }
};

struct PitLine {
    int g = 0, gs = 0, w = 0, l = 0, sv = 0, bs = 0, outs = 0, h = 0, er = 0, r = 0, bb = 0, so = 0,
        hr = 0, bf = 0, hbp = 0, cg = 0, sho = 0, qs = 0;
};

struct SeasonTotals {
    int games = 0; // games played (each has two teams)
    int64_t pa = 0, ab = 0, hits = 0, hr = 0, bb = 0, so = 0, runs = 0, er = 0, outs = 0,
            doubles = 0, triples = 0, hbp = 0, sf = 0, errors = 0;
    double Average() const { return ab ? double(hits) / double(ab) : 0; }
    double Era() const { return outs ? 27.0 * double(er) / double(outs) : 0; }
    double RunsPerTeamGame() const { return games ? double(runs) / (2.0 * games) : 0; }
    double HomeRunsPerTeamGame() const { return games ? double(hr) / (2.0 * games) : 0; }
    double OnBase() const {
        int64_t d = ab + bb + hbp + sf;
        return d ? double(hits + bb + hbp) / double(d) : 0;
    }
    double Slugging() const {
        return ab ? double(hits + doubles + 2 * triples + 3 * hr) / double(ab) : 0;
    }
};

// One batter's plate appearances against one pitcher: what the batter made of them. Bases are
// his total bases on hits plus his walks and hit-by-pitches.
struct Meeting {
    uint16_t pa = 0, ab = 0, h = 0, bases = 0;
};

// The meetings of a season, batter by pitcher: entry batter * players + pitcher.
struct Meetings {
    int players = 0;
    std::vector<Meeting> table;
    explicit Meetings(int n = 0) : players(n), table(size_t(n) * size_t(n)) {}
    Meeting &at(int batter, int pitcher) {
        return table[size_t(batter) * size_t(players) + size_t(pitcher)];
    }
    const Meeting &at(int batter, int pitcher) const {
        return table[size_t(batter) * size_t(players) + size_t(pitcher)];
    }
};

// Plays gamesPerTeam games for every team of `teams` (a rotating round robin) and adds every
// player's figures into bat and pit (indexed by player id), and, when given, every plate
// appearance into meetings (which draws nothing: the season is the same with or without).
SeasonTotals SimulateSeason(const std::vector<SimPlayer> &players,
                            const std::vector<SimTeam> &teams, int gamesPerTeam, uint32_t seed,
                            std::vector<BatLine> &bat, std::vector<PitLine> &pit,
                            Meetings *meetings = nullptr);
