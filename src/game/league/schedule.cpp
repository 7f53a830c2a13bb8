/*
 * Deals a season from one of five fixed-size schedule files and answers questions about the season
 * in progress. SEASON_NewSchedule loads and checks a file, clears the old season, mixes teams
 * within their divisions and packs each game into one 32-bit word. The other functions read back
 * the same shared SeasonData block, mostly by undoing that packing, so a bit moved in the dealing
 * must also move in its reader. The date functions count season days from the start day stored in
 * the options word.
 */
#include "game/league/schedule.h"

#include <cstdio>
#include <cstring>

#include "game/league/league.h"
#include "game/league/options.h"
#include "game/league/roster.h"
#include "game/league/statfmt.h"
#include "game/league/stock.h"
#include "lib/sys/bytes.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/memory.h"
#include "platform/system.h"

// The row's index is the lengthIndex callers pass, so the order matters: SEASON_NewSchedule treats
// index 4 specially. The last number is a zero-based day of the year; 90 is 31 + 28 + 31, which
// monthofday turns into April 1.
const SeasonLength kSeasonLengthTable[kSeasonLengths] = {
    {"zssn13.bin", 13, 17, 90},    {"zssn26.bin", 26, 30, 90},    {"zssn52.bin", 52, 61, 90},
    {"zssn104.bin", 104, 120, 90}, {"zssn162.bin", 162, 181, 90},
};

static SeasonData &Season() {
    return *SEASON_GetData();
}

// ---- the schedule files ---------------------------------------------------------------------

namespace {

struct FileEntry {
    int32_t a, b;
    uint32_t played, league, allStar;
    uint32_t runsA, runsB;
};

// Only the low bit of each flag and the low seven bits of each run count are kept, so runs stay
// within 0..127. The team numbers are taken whole and signed, so a negative first team still marks
// an empty entry.
FileEntry ReadEntry(const uint8_t *data, int day, int k) {
    const uint8_t *p = data + size_t(day) * kScheduleDayBytes + size_t(k) * kScheduleEntryBytes;
    FileEntry e;
    e.a = int32_t(getle32(p));
    e.b = int32_t(getle32(p + 4));
    e.played = getle32(p + 12) & 1;
    e.league = getle32(p + 16) & 1;
    e.allStar = getle32(p + 20) & 1;
    e.runsA = getle32(p + 28) & 0x7F;
    e.runsB = getle32(p + 32) & 0x7F;
    return e;
}

} // namespace

// Answers 1 for a usable file, or 0 with the reason in why when a buffer is given. The exact size
// test comes before the loop because ReadEntry checks no bounds itself.
int SEASON_CheckSchedule(const uint8_t *data, size_t size, int lengthIndex, char *why,
                         size_t whysize) {
    auto refuse = [&](const char *format, auto... args) {
        if (why && whysize) std::snprintf(why, whysize, format, args...);
        return 0;
    };
    if (lengthIndex < 0 || lengthIndex >= kSeasonLengths)
        return refuse("no season length %d", lengthIndex);
    const SeasonLength &length = kSeasonLengthTable[lengthIndex];
    const size_t want = size_t(length.days) * kScheduleDayBytes;
    if (!data || size != want)
        return refuse("%s holds %zu bytes, not %zu (%d days)", length.file, size, want,
                      length.days);
    for (int d = 0; d < length.days; d++)
        for (int k = 0; k < kDayGames; k++) {
            const FileEntry e = ReadEntry(data, d, k);
            // An empty entry is skipped whatever else it holds; once the first team is set, a
            // negative second team is refused.
            if (e.a < 0) continue;
            // All-star entries may also name 30 and 31, which lie beyond the ordinary teams 0..29.
            const int32_t top = e.allStar ? 31 : 29;
            if (e.a > top || e.b < 0 || e.b > top)
                return refuse("%s day %d game %d names teams %d and %d", length.file, d, k,
                              int(e.a), int(e.b));
        }
    return 1;
}

void SEASON_Clear() {
    std::memset(&Season(), 0, sizeof(SeasonData));
}

int SEASON_NewSchedule(int lengthIndex, int injuries, int innings, int choice, int designatedHitter,
                       const int8_t managedTeams[6]) {
    if (lengthIndex < 0 || lengthIndex >= kSeasonLengths) return 0;
    const SeasonLength &length = kSeasonLengthTable[lengthIndex];
    // The file is checked before anything changes: a damaged file leaves the season as it was.
    const size_t size = size_t(length.days) * kScheduleDayBytes;
    const char *path = LEAGUE_DataPath(length.file);
    memblock *block = LEAGUE_LoadExact(path, size);
    char why[160] = "";
    const uint8_t *data = block ? static_cast<const uint8_t *>(memblockaddr(block)) : nullptr;
    if (!data) std::snprintf(why, sizeof why, "%s is missing or not %zu bytes", path, size);
    if (!data || !SEASON_CheckSchedule(data, size, lengthIndex, why, sizeof why)) {
        if (block) purgememblock(block);
        char text[256];
        std::snprintf(text, sizeof text, "The season cannot be dealt:\n%s\n", why);
        plat::messagebox("Varnoby '98", text);
        return 0;
    }

    ROSTER_ClearSeasonTables();
    SEASON_Clear();
    SeasonData &s = Season();

    // Each division's teams change places now and then; teams 4 and 19 keep theirs.
    int32_t slot[35];
    for (int i = 0; i < 35; i++)
        slot[i] = i;
    // Every ordered pair within a block of five swaps on about one draw in three. Swaps never
    // leave the block, so slot stays a permutation and no two teams end up with the same games.
    for (int first = 0; first < kLeagueTeams; first += 5)
        for (int i = first; i < first + 5; i++)
            for (int j = first; j < first + 5; j++) {
                const uint32_t r = randomnum();
                if (r % 3 == 0 && slot[i] != 4 && slot[i] != 19 && slot[j] != 4 && slot[j] != 19) {
                    const int32_t t = slot[i];
                    slot[i] = slot[j];
                    slot[j] = t;
                }
            }

    // Filled before the games are marked below, since SEASON_IsManaged reads this list; -1 is an
    // unused place.
    for (int i = 0; i < 6; i++)
        s.managed[i] = managedTeams ? managedTeams[i] : int8_t(-1);
    s.counters[0] = uint8_t(length.days);
    s.counters[1] = uint8_t(length.gamesPerTeam);
    s.counters[2] = 0;
    s.counters[3] = uint8_t(length.days);
    // Bits 0-8 hold the start day, 9-12 injuries, 13-16 innings, 17-18 designatedHitter and 19-22
    // choice. Start day 90 with 9 innings gives 90 + (9 << 13) = 73818, from which
    // SEASON_InningsPerGame gets 9 again.
    s.options = (uint32_t(length.startDay) & 0x1FF) | (uint32_t(injuries & 15) << 9) |
                (uint32_t(innings & 15) << 13) | (uint32_t(designatedHitter & 3) << 17) |
                (uint32_t(choice & 15) << 19);
    // Clearing left zeros here, and 0 is a real team number, so "no champion yet" has to be
    // written as -1.
    s.champion[0] = s.champion[1] = -1;
    s.state &= ~(1u << 4);

    for (int d = 0; d < length.days; d++)
        for (int k = 0; k < kDayGames; k++) {
            const FileEntry e = ReadEntry(data, d, k);
            int32_t a = e.a, b = e.b;
            // The longest season keeps the file's teams as they are, as do all-star and empty
            // entries. Elsewhere, if slot[2] is 3, each game the file gives team 2 goes to team 3.
            if (lengthIndex != 4 && !e.allStar && a >= 0 && a < kLeagueTeams && b >= 0 &&
                b < kLeagueTeams) {
                a = slot[a];
                b = slot[b];
            }
            const uint32_t flags = (e.played ? GW_PLAYED : 0) | (e.league ? GW_LEAGUE : 0) |
                                   (e.allStar ? GW_ALLSTAR : 0);
            s.days[d][k] = GW_Make(a, b, flags, int(e.runsA), int(e.runsB));
        }
    for (int d = 0; d < length.days; d++)
        for (uint32_t &w : s.days[d]) {
            if (GW_TeamA(w) < 0) continue;
            // A game is the computer's when neither side is managed; all-star games never are.
            // With no managedTeams, that covers every ordinary game.
            const bool computer = !(w & GW_ALLSTAR) && !SEASON_IsManaged(GW_TeamA(w)) &&
                                  !SEASON_IsManaged(GW_TeamB(w));
            w = computer ? (w | GW_COMPUTER) : (w & ~GW_COMPUTER);
        }
    // data points into this block, so it can be released only after the last ReadEntry.
    purgememblock(block);
    gGameOptions.seasonDealt = 1;
    return 1;
}

// ---- reading the season ---------------------------------------------------------------------

void SEASON_GetDayGames(int day, uint32_t out[kDayGames]) {
    if (day < 0 || day >= kSeasonDays) {
        std::memset(out, 0xFF, sizeof(uint32_t) * kDayGames);
        return;
    }
    std::memcpy(out, Season().days[day], sizeof(uint32_t) * kDayGames);
}

void SEASON_GetTodayGames(uint32_t out[kDayGames]) {
    SEASON_GetDayGames(SEASON_GetDayIndex(), out);
}

// Packs the standings into two words: wins, losses and runs scored from bits 0, 8 and 16, then
// runs allowed, games and streak from bits 0, 16 and 24. A team out of range gives two zeros.
void SEASON_GetTeamEntry(int team, uint32_t out[2]) {
    out[0] = out[1] = 0;
    if (team < 0 || team >= kLeagueTeams) return;
    const StandingsEntry &e = Season().standings[team];
    out[0] = uint32_t(e.wins) | uint32_t(e.losses) << 8 | uint32_t(e.runsScored) << 16;
    out[1] = uint32_t(e.runsAllowed) | uint32_t(e.games) << 16 | uint32_t(e.streak) << 24;
}

// Unused places hold -1, so asking about team -1 can answer 1; the dealing loop skips empty games
// before it asks.
int SEASON_IsManaged(int team) {
    for (int8_t m : Season().managed)
        if (m == team) return 1;
    return 0;
}

int SEASON_GetManagedTeam(int n) {
    return n >= 0 && n < 6 ? Season().managed[n] : -1;
}

int SEASON_GetLeagueChampion(int league) {
    return league == 0 || league == 1 ? Season().champion[league] : -1;
}

int SEASON_PlaysOnDay(int day, int team) {
    if (day < 0 || day >= kSeasonDays) return 0;
    for (uint32_t w : Season().days[day]) {
        if (GW_TeamA(w) < 0) continue;
        if (GW_TeamA(w) == team || GW_TeamB(w) == team) return 1;
    }
    return 0;
}

int SEASON_GetDayCount() {
    return Season().counters[0];
}
int SEASON_GetGamesPerTeam() {
    return Season().counters[1];
}
int SEASON_GetDayIndex() {
    return Season().counters[2];
}

// The first word is the four counter bytes, lowest first: a newly dealt 13-game season over 17
// days gives 0x11000D11.
void SEASON_GetSetupRecord(uint32_t out[3]) {
    const SeasonData &s = Season();
    out[0] = getle32(s.counters);
    out[1] = s.options & 0x7FFFFFFFu;
    out[2] = s.state & 0x3Fu;
}

int SEASON_InSeriesPostseason() {
    return (Season().state >> 4) & 1;
}
int SEASON_PlayoffsSetUp() {
    return (Season().state >> 5) & 1;
}
int SEASON_StartDay() {
    return int(Season().options & 0x1FF);
}
int SEASON_InningsPerGame() {
    return int((Season().options >> 13) & 15);
}

// ---- dates ----------------------------------------------------------------------------------

int SEASON_StartWeekday() {
    // Day 0 of the year counts as weekday 3, so start day 90 gives 93 % 7 = 2.
    return (SEASON_StartDay() + 3) % 7;
}

int SEASON_TodayWeekday() {
    return STATFMT_Weekday(SEASON_StartDay() + SEASON_GetDayIndex());
}

void SEASON_FormatDate(char *text, int n, int longForm) {
    STATFMT_Date(text, SEASON_StartDay() + n, longForm);
}

namespace {
// The month (0..11) of season day n and, through dayOfMonth, its day of the month; past the
// twelfth month the days keep counting in December.
int monthofday(int n, int *dayOfMonth) {
    static const int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int day = SEASON_StartDay() + n;
    if (day < 0) day = 0;
    int month = 0;
    // Start day 90 and n = 45 make 135; taking off 31, 28, 31 and 30 leaves 15 in month 4, which
    // is May 16. Stopping at month 11 also keeps the index inside the table.
    while (month < 11 && day >= kMonthLengths[month])
        day -= kMonthLengths[month++];
    *dayOfMonth = day + 1;
    return month;
}
} // namespace

// Either output may be null; text, when given, needs room for kFmtTextSize characters.
char *SEASON_FormatDayOfMonth(char *text, int n, int *out) {
    int dayOfMonth = 0;
    monthofday(n, &dayOfMonth);
    if (text) std::snprintf(text, kFmtTextSize, "%i", dayOfMonth);
    if (out) *out = dayOfMonth;
    return text;
}

// Counts months from 1, unlike monthofday, so day 0 of a season starting on day 90 gives 4.
int SEASON_MonthOfDay(int n) {
    int dayOfMonth = 0;
    return monthofday(n, &dayOfMonth) + 1;
}
