// The five schedule files zssn13.bin .. zssn162.bin (13, 26, 52, 104 and 162 games a club over
// 17, 30, 61, 120 and 181 days).
//
// A season is a run of rounds; in each round every club plays one series (two or three games
// on consecutive days) against one opponent, so every club plays the same number of games and
// never two on one day. Rounds come from two round-robins: over each league (15 clubs and a bye;
// the two leagues' byes meet each other across the leagues) and over each division (5 clubs
// and a bye; the byes of divisions k and k + 3 meet). Three league rounds-robins and two division
// round-robins make the full season: about 15 games against each division rival, 9 against the
// other clubs of the league and 15 across the leagues. Home games are balanced club by club;
// whole-league off days are spread between rounds, and the all-star game (its own day, between
// two off days) falls a little past the middle of the season.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScheduleGame {
    int home, away;
    bool allStar;
    int league;
};
using ScheduleDays = std::vector<std::vector<ScheduleGame>>;

// The schedule of length index 0 .. 4 (the program's table), from a fixed seed.
ScheduleDays MakeSchedule(int lengthIndex);
// Its file image: days x 540 bytes.
std::vector<uint8_t> ScheduleImage(const ScheduleDays &days);
// Decodes a file image back into days (entries with a negative team slot are skipped).
ScheduleDays ReadScheduleImage(const std::vector<uint8_t> &image);

// Writes the five files into dir and checks each with the program's schedule check and the
// writer's rules (games per club, one game a club a day, one all-star game on a day of its
// own, home games within one series of half). "" when all is well.
std::string WriteSchedules(const std::string &dir);
std::string CheckSchedule(const ScheduleDays &days, int lengthIndex);
