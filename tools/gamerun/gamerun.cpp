#include "gamerun/gamerun.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <type_traits>
#include <utility>

#include "game/flow/atbat.h"
#include "game/flow/flowsupport.h"
#include "game/flow/frameloop.h"
#include "game/flow/gamemain.h"
#include "game/flow/joydevice.h"
#include "game/flow/matchimage.h"
#include "game/flow/matchservices.h"
#include "game/flow/pads.h"
#include "game/flow/paths.h"
#include "game/flow/simgame.h"
#include "game/flow/statehash.h"
#include "game/league/gameservices.h"
#include "game/league/league.h"
#include "game/league/options.h"
#include "game/league/playoff.h"
#include "game/league/schedule.h"
#include "game/league/seasonday.h"
#include "game/league/snapshotkeep.h"
#include "game/league/stats.h"
#include "game/league/stock.h"
#include "game/play/batter.h"
#include "game/play/figure.h"
#include "game/play/gamerand.h"
#include "game/play/matchstate.h"
#include "game/play/runnerbits.h"
#include "game/play/walls.h"
#include "lib/font/glyph.h"
#include "lib/gfx/palette.h"
#include "lib/sys/bytes.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/memory.h"
#include "lib/sys/timer.h"
#include "platform/clock.h"
#include "platform/joystick.h"
#include "platform/worker.h"

namespace {

// ---- the league's folder ----------------------------------------------------------------------

std::string gFolder;
std::string gJoined;
bool gStarted = false;
char gSavedStadiumPath[INSTALLPATHBYTES];

// The data set's parks, found as the game finds them: the stadium path of the install file in
// the data set's folder (an empty path there means that folder itself, a relative one lies
// below it); a folder without an install file has them where the data-set builder writes them,
// its "stadium" folder. The stadium path is pointed there, the one before kept for RUN_Stop.
// "" or the reason.
std::string PointStadiumPath(const std::string &folder) {
    std::memcpy(gSavedStadiumPath, gInstallPaths.path[PATH_STADIUM], INSTALLPATHBYTES);
    std::string parks = folder + "/stadium";
    std::ifstream in(folder + "/install.dat", std::ios::binary);
    if (in) {
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        const InstallPaths saved = gInstallPaths;
        PATH_ParseInstallText(text.data(), uint32_t(text.size()));
        // Counted from the data set's folder, as the game counts it from install.dat's.
        const std::string value = gInstallPaths.path[PATH_STADIUM];
        parks = value.empty() || value == "."         ? folder
                : value[0] == '/' || value[0] == '\\' ? value
                                                      : folder + "/" + value;
        gInstallPaths = saved;
    }
    if (parks.size() >= INSTALLPATHBYTES)
        return parks + ": the parks' folder name is longer than 143 characters";
    std::snprintf(gInstallPaths.path[PATH_STADIUM], INSTALLPATHBYTES, "%s", parks.c_str());
    return "";
}

const char *FolderPath(const char *name) {
    gJoined = gFolder + "/" + name;
    return gJoined.c_str();
}

// ---- the game being checked ---------------------------------------------------------------------

// A finished half-inning as the event hook saw it.
struct Half {
    int inning, side, outs;
    int runs[2]; // home, visitors after it
};

struct GameWatch {
    std::vector<Half> halves;
    // A played game's runners left on base, by batting side (0 home), counted as each
    // half-inning's last play is credited.
    int leftOnBase[2] = {};
    bool real = false;        // played through the frame loop
    bool finishAtEnd = false; // a simulated game is finished by its last hook call
    uint32_t checks = CHECK_ALL;
    LeagueTotals *totals = nullptr;               // the regular season's, or null
    std::vector<LeagueTotals> *perGame = nullptr; // each counted game's own, or null
    std::vector<std::string> *faults = nullptr;
    int gameNumber = 0;
};
GameWatch gWatch;
StepLog gSteps;

// The pitches of the real-play game being played, told apart as the at-bat states pass: a
// pitch ends when the swing-away state gives way to the strike, the ball, the contact or the
// hit batsman; a contact is a foul or not by the time its play ends.
struct PitchWatch {
    LeagueTotals tally; // only its pitch and play fields
    int32_t lastPhase = -1;
    bool contactOpen = false;
    int32_t outsAtContact = 0;
    // The assists of the box slots (side, slot) last seen in an outfield position.
    std::vector<std::pair<int, uint32_t>> outfieldSeen;
};
PitchWatch gPitches;

// An outfielder's assists are counted as they come: each box slot's total when last seen
// playing the outfield, so a player moved in or out of it mid-game counts only his throws
// from there.
void WatchOutfieldAssists() {
    PitchWatch &w = gPitches;
    for (const FieldPlayer *f : {gMatch.figLF, gMatch.figCF, gMatch.figRF}) {
        if (!f) continue;
        const int id = FIG_StatsId(f);
        const int side = STATS_FigureSide(id), slot = STATS_FigureSlot(id);
        if (side < 0 || side >= kBoxSides || slot < 0 || slot >= kBoxSlots) continue;
        const uint32_t assists =
            STATS_BattingField(gMatch.stats.batters[side][slot].rec[0], BAT_ASSISTS);
        const int key = side * kBoxSlots + slot;
        bool known = false;
        for (std::pair<int, uint32_t> &seen : w.outfieldSeen) {
            if (seen.first != key) continue;
            known = true;
            if (assists > seen.second) w.tally.outfieldAssists += assists - seen.second;
            seen.second = assists;
        }
        if (!known) w.outfieldSeen.emplace_back(key, assists);
    }
}

void WatchPitches(int32_t phase) {
    PitchWatch &w = gPitches;
    const int32_t was = w.lastPhase;
    w.lastPhase = phase;
    LeagueTotals &t = w.tally;
    if (was == PHASE_SWINGAWAY) {
        const bool zone = gMatch.plate.pitchStrike != 0, swung = gMatch.swingMade != 0;
        ++t.pitches;
        t.inZone += zone;
        t.swings += swung;
        t.chases += swung && !zone;
        if (phase == PHASE_STRIKE) ++(swung ? t.swingingStrikes : t.calledStrikes);
        if (phase == PHASE_BALL) ++t.balls;
        if (phase == PHASE_BATTERWALKED2) ++t.hitPitches;
        if (phase == PHASE_CONTACTMADE) {
            ++t.contacts;
            w.contactOpen = true;
            w.outsAtContact = gMatch.outs;
        }
    }
    if (phase == PHASE_ENDPLAY1 && w.contactOpen) {
        w.contactOpen = false;
        if (gMatch.foulFlag != 0) {
            ++t.fouls;
        } else {
            switch (gMatch.batter.hitKind) {
            case HIT_GROUND: ++t.grounders; break;
            case HIT_LINE: ++t.lineDrives; break;
            case HIT_FLY: ++t.flies; break;
            case HIT_POPUP: ++t.popUps; break;
            case HIT_BUNT: ++t.bunts; break;
            default: break;
            }
            t.doublePlays += gMatch.outs - w.outsAtContact >= 2;
        }
    }
    if (phase == PHASE_ENDPLAY1 || phase == PHASE_PITCHSETUP) WatchOutfieldAssists();
}

void RecordHalf() {
    const Half h{gMatch.inning,
                 gMatch.battingSideNo ? 1 : 0,
                 gMatch.outs,
                 {gMatch.tally[0][TALLY_RUNS], gMatch.tally[1][TALLY_RUNS]}};
    if (!gWatch.halves.empty()) {
        const Half &last = gWatch.halves.back();
        if (last.inning == h.inning && last.side == h.side) {
            gWatch.halves.back() = h; // the same half seen again
            return;
        }
    }
    gWatch.halves.push_back(h);
}

bool LeagueGame() {
    return GAME_GetSideTeam(0) < kLeagueTeams && GAME_GetSideTeam(1) < kLeagueTeams &&
           !SEASON_PlayoffsSetUp();
}

void FinishGame() {
    ++gWatch.gameNumber;
    if (gWatch.totals && LeagueGame()) {
        RUN_AddGameTotals(*gWatch.totals);
        gWatch.totals->steps += int64_t(gSteps.steps);
        if (gWatch.perGame) {
            LeagueTotals one;
            RUN_AddGameTotals(one);
            one.steps = int64_t(gSteps.steps);
            gWatch.perGame->push_back(one);
        }
    }
    if (!gWatch.faults) return;
    for (const std::string &f : RUN_CheckGame(gWatch.checks)) {
        char head[96];
        std::snprintf(head, sizeof head, "game %d (club %d at club %d): ", gWatch.gameNumber,
                      GAME_GetSideTeam(1), GAME_GetSideTeam(0));
        gWatch.faults->push_back(head + f);
    }
}

// Where the games' totals and faults go from now on (nulls: nowhere).
void Watch(uint32_t checks, LeagueTotals *totals, std::vector<std::string> *faults,
           std::vector<LeagueTotals> *perGame = nullptr) {
    gWatch.checks = checks;
    gWatch.totals = totals;
    gWatch.faults = faults;
    gWatch.perGame = perGame;
    gWatch.gameNumber = 0;
}

void BeginGame() {
    gWatch.halves.clear();
    gWatch.leftOnBase[0] = gWatch.leftOnBase[1] = 0;
    gSteps.steps = 0;
    gSteps.wallVertices = 0;
    gSteps.chain = kStateHashStart;
    gSteps.hashes.clear();
    gPitches = PitchWatch{};
}

void RunnerHook(int32_t code) {
    if (code == FLOWEVENT_FIRSTCALL) BeginGame();
    if (code == FLOWEVENT_HALFOVER || code == FLOWEVENT_GAMEOVER) RecordHalf();
    if (code == FLOWEVENT_GAMEOVER && gWatch.finishAtEnd) FinishGame();
}

// The last play of a half-inning of a played game is credited once its crediting state has
// passed with three out or the game decided: the batting side's runners of that play who were
// neither put out nor scored are left on base (one who crossed the plate while a force made the
// third out among them; scoring marks are cleared as the turn ends, so they are read here). The
// batter whose turn a third out on the bases cut short is still up (base 0, or 7: no base job)
// and has no plate appearance yet. Asked as the crediting state begins.
void CountLeftOnBase() {
    if (gMatch.outs < 3 && !FLOW_IsGameOver()) return;
    int left = 0;
    for (const FieldPlayer *r : gMatch.runners) {
        if (!r || RunnerRetired(r) || r->curBase < 1 || r->curBase > 5) continue;
        if (!RunnerScored(r)) ++left;
    }
    gWatch.leftOnBase[gMatch.battingSideNo ? 1 : 0] += left;
}

void StepObserver() {
    if (++gSteps.steps == 1) gSteps.wallVertices = gWallRing.count;
    // Both watches look at the at-bat state's changes only.
    if (const int32_t phase = gMatch.phaseNumber; phase != gPitches.lastPhase) {
        WatchPitches(phase);
        if (phase == PHASE_ENDPLAY4) CountLeftOnBase();
    }
    if (gSteps.keepHashes) {
        const uint64_t h = GAME_StateHash();
        gSteps.hashes.push_back(h);
        uint8_t bytes[8];
        for (int b = 0; b < 8; ++b)
            bytes[b] = uint8_t(h >> (8 * b));
        gSteps.chain = GAME_HashBytes(gSteps.chain, bytes, 8);
    }
    // The watchdog: a game that never ends is ended here and reported.
    if (gSteps.steps > gSteps.stallSteps) gMatch.endCode = ENDCODE_ABANDONED;
}

// Sums of one side's box records of this game.
struct SideSums {
    int64_t pa = 0, ab = 0, runs = 0, hits = 0, doubles = 0, triples = 0, hr = 0, rbi = 0, bb = 0,
            hbp = 0, so = 0, sb = 0, cs = 0, sf = 0, sh = 0, errors = 0;
    int64_t outs = 0, charged = 0, hitsAllowed = 0, faced = 0, wins = 0, losses = 0, saves = 0,
            complete = 0, pitchers = 0, starterOuts = 0;
};

SideSums SumSide(int side) {
    SideSums s;
    const MatchStatsArea &a = gMatch.stats;
    for (int slot = 0; slot < kBoxSlots; ++slot) {
        const BattingStatRecord &b = a.batters[side][slot].rec[0];
        s.ab += STATS_BattingField(b, BAT_ATBATS);
        s.runs += STATS_BattingField(b, BAT_RUNS);
        s.hits += STATS_TotalHits(b);
        s.doubles += STATS_BattingField(b, BAT_DOUBLES);
        s.triples += STATS_BattingField(b, BAT_TRIPLES);
        s.hr += STATS_BattingField(b, BAT_HOMERUNS);
        s.rbi += STATS_BattingField(b, BAT_RBI);
        s.bb += STATS_BattingField(b, BAT_WALKS);
        s.hbp += STATS_BattingField(b, BAT_HITBYPITCH);
        s.so += STATS_BattingField(b, BAT_STRIKEOUTS);
        s.sb += STATS_BattingField(b, BAT_STOLENBASES);
        s.cs += STATS_BattingField(b, BAT_CAUGHTSTEALING);
        s.sf += STATS_BattingField(b, BAT_SACFLIES);
        s.sh += STATS_BattingField(b, BAT_SACBUNTS);
        s.errors += STATS_BattingField(b, BAT_ERRORS);
    }
    s.pa = s.ab + s.bb + s.hbp + s.sf + s.sh;
    for (int index = 0; index < kBoxPitchers; ++index) {
        const PitchingStatRecord &p = a.pitchers[side][index].rec[0];
        s.outs += STATS_PitchingField(p, PIT_OUTS);
        s.charged += STATS_PitchingField(p, PIT_RUNS);
        s.hitsAllowed += STATS_PitchingField(p, PIT_HITS);
        s.faced += STATS_PitchingField(p, PIT_BATTERSFACED);
        s.wins += STATS_PitchingField(p, PIT_WINS);
        s.losses += STATS_PitchingField(p, PIT_LOSSES);
        s.saves += STATS_PitchingField(p, PIT_SAVES);
        s.complete += STATS_PitchingField(p, PIT_COMPLETEGAMES);
        if (STATS_PitchingField(p, PIT_GAMES) != 0) ++s.pitchers;
    }
    // The starter: the bullpen's in a played game, the simulated game's own in a simulated one.
    const int starter = gWatch.real ? gMatch.bullpen.starter[side] : gSim.starter[side];
    const uint8_t index =
        starter >= 0 && starter < kBoxSlots ? a.pitcherIndex[side][starter] : 0xFF;
    if (index < kBoxPitchers)
        s.starterOuts = STATS_PitchingField(a.pitchers[side][index].rec[0], PIT_OUTS);
    return s;
}

std::string Text(const char *format, long long a = 0, long long b = 0, long long c = 0,
                 long long d = 0) {
    char text[200];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

} // namespace

// ---- starting -------------------------------------------------------------------------------

namespace {

// The runner's devices, switched on at the start and off at the stop: the virtual clock, and no
// device that gives input. No joystick is found, and the runner has no window, so no key ever
// goes down: with the keyboard's scan off, a game's step reads its word as 0 at once rather than
// looking at every game key of a table that stays empty.
void RunnerDevices(bool on) {
    plat::usevirtualclock(on);
    plat::usescriptedjoysticks(on);
    if (on) {
        JOY_KeyboardOff();
    } else {
        JOY_KeyboardOn();
    }
}

} // namespace

std::string RUN_Start(const std::string &folder) {
    if (gStarted) RUN_Stop();
    RunnerDevices(true);
    if (initmemmansize(1024, 16 << 20) <= 0) {
        RunnerDevices(false); // not started: RUN_Stop would leave them on
        return "no memory for the league";
    }
    inittimer(100);
    gStarted = true;
    gFolder = folder;
    if (std::string error = PointStadiumPath(folder); !error.empty()) return error;
    LEAGUE_SetPathHook(FolderPath);
    MATCH_UseAreas();
    GAME_InstallPlayHooks();
    GAME_InstallLeagueServices();
    if (STOCK_Load0(FolderPath(kStockFileName)) != 1)
        return folder + ": no league here (" + kStockFileName + " missing or damaged)";
    std::memset(&gLeague, 0, sizeof gLeague);
    ROSTER_Init();
    return "";
}

void RUN_Stop() {
    if (!gStarted) return;
    SAVE_FreeMatchSnapshot(); // it lives in the memory given back below
    STOCK_Free();
    LEAGUE_SetPathHook(nullptr);
    std::memcpy(gInstallPaths.path[PATH_STADIUM], gSavedStadiumPath, INSTALLPATHBYTES);
    LEAGUE_SetGameServices({});
    // A shown game leaves the text painter's buffer and the colour look-up behind for the next
    // one; both live in the memory given back below, where a later start would write them.
    freeglyphpainter();
    freeinversetable();
    deinittimer();
    restorememman();
    RunnerDevices(false);
    gStarted = false;
}

void RUN_Seed(uint32_t seed) {
    seedrandom(seed);
    // The game's generator too: the set-up of a game draws from it (the injuries' daily
    // change) before the frame loop seeds it for the game itself.
    GAME_MakeSeeds();
    GAME_SetRandState(gGameOptions.seeds);
}

std::string RUN_DealSeason(int lengthIndex) {
    if (lengthIndex < 0 || lengthIndex >= kSeasonLengths) return "no such season length";
    gGameOptions.leagueKind = uint8_t(LeagueKind::Season);
    gGameOptions.gameMode = uint8_t(GameMode::Season);
    const int8_t nobody[6] = {-1, -1, -1, -1, -1, -1};
    // Nine innings, the injuries option as set, the designated hitter by the home club's league.
    if (!SEASON_NewSchedule(lengthIndex, gGameOptions.injuries, 9, 7, -1, nobody))
        return std::string("the season could not be dealt from ") +
               kSeasonLengthTable[lengthIndex].file;
    return "";
}

std::string RUN_DealSeasonFile(const std::string &file) {
    // A bare name is looked for in the league's folder.
    std::error_code ec;
    std::filesystem::path path(file);
    if (!std::filesystem::exists(path, ec)) path = std::filesystem::path(gFolder) / file;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return file + ": cannot be read";
    for (int i = 0; i < kSeasonLengths; ++i) {
        if (uintmax_t(kSeasonLengthTable[i].days) * kScheduleDayBytes != size) continue;
        // The season code reads its file by name: point that name at this file.
        const std::string wanted = kSeasonLengthTable[i].file, saved = gFolder;
        const std::string target = std::filesystem::absolute(path, ec).string();
        static std::string sTarget, sName;
        sTarget = target;
        sName = wanted;
        LEAGUE_SetPathHook([](const char *name) {
            if (sName == name) return sTarget.c_str();
            return FolderPath(name);
        });
        std::string error = RUN_DealSeason(i);
        LEAGUE_SetPathHook(FolderPath);
        return error;
    }
    return file + ": not the size of any season's schedule";
}

// ---- totals ---------------------------------------------------------------------------------

double LeagueTotals::Average() const {
    return ab ? double(hits) / double(ab) : 0;
}
double LeagueTotals::OnBase() const {
    const int64_t d = ab + bb + hbp + sf;
    return d ? double(hits + bb + hbp) / double(d) : 0;
}
double LeagueTotals::Slugging() const {
    return ab ? double(hits + doubles + 2 * triples + 3 * hr) / double(ab) : 0;
}
double LeagueTotals::Era() const {
    return outs ? 27.0 * double(earnedRuns) / double(outs) : 0;
}
double LeagueTotals::PerTeamGame(int64_t count) const {
    return games ? double(count) / (2.0 * double(games)) : 0;
}
double LeagueTotals::PerPlateAppearance(int64_t count) const {
    return pa ? double(count) / double(pa) : 0;
}
void LeagueTotals::Add(const LeagueTotals &o) {
    games += o.games, pa += o.pa, ab += o.ab, runs += o.runs, hits += o.hits;
    doubles += o.doubles, triples += o.triples, hr += o.hr, bb += o.bb, hbp += o.hbp;
    so += o.so, sb += o.sb, cs += o.cs, sf += o.sf, sh += o.sh, errors += o.errors;
    outs += o.outs, earnedRuns += o.earnedRuns, completeGames += o.completeGames;
    saves += o.saves, steps += o.steps, pitchersUsed += o.pitchersUsed;
    starterOuts += o.starterOuts;
    pitches += o.pitches, inZone += o.inZone, swings += o.swings, chases += o.chases;
    contacts += o.contacts, fouls += o.fouls, calledStrikes += o.calledStrikes;
    swingingStrikes += o.swingingStrikes, balls += o.balls, hitPitches += o.hitPitches;
    grounders += o.grounders, lineDrives += o.lineDrives, flies += o.flies, popUps += o.popUps;
    bunts += o.bunts, doublePlays += o.doublePlays, outfieldAssists += o.outfieldAssists;
}

void RUN_AddGameTotals(LeagueTotals &t) {
    ++t.games;
    for (int side = 0; side < 2; ++side) {
        const SideSums s = SumSide(side);
        t.pa += s.pa, t.ab += s.ab, t.runs += s.runs, t.hits += s.hits, t.doubles += s.doubles;
        t.triples += s.triples, t.hr += s.hr, t.bb += s.bb, t.hbp += s.hbp, t.so += s.so;
        t.sb += s.sb, t.cs += s.cs, t.sf += s.sf, t.sh += s.sh, t.errors += s.errors;
        t.outs += s.outs, t.earnedRuns += s.charged, t.completeGames += s.complete;
        t.saves += s.saves, t.pitchersUsed += s.pitchers, t.starterOuts += s.starterOuts;
    }
    const LeagueTotals &p = gPitches.tally;
    t.pitches += p.pitches, t.inZone += p.inZone, t.swings += p.swings, t.chases += p.chases;
    t.contacts += p.contacts, t.fouls += p.fouls, t.calledStrikes += p.calledStrikes;
    t.swingingStrikes += p.swingingStrikes, t.balls += p.balls, t.hitPitches += p.hitPitches;
    t.grounders += p.grounders, t.lineDrives += p.lineDrives, t.flies += p.flies;
    t.popUps += p.popUps, t.bunts += p.bunts, t.doublePlays += p.doublePlays;
    t.outfieldAssists += p.outfieldAssists;
}

// ---- the checks -------------------------------------------------------------------------------

std::vector<std::string> RUN_CheckGame(uint32_t checks) {
    std::vector<std::string> faults;
    const std::vector<Half> &halves = gWatch.halves;
    const int home = gMatch.tally[0][TALLY_RUNS], visitors = gMatch.tally[1][TALLY_RUNS];
    const int innings = gMatch.innings, finalInning = gMatch.inning;
    if (halves.empty()) {
        faults.push_back("no half-inning was seen");
        return faults;
    }
    if (checks & CHECK_FLOW) {
        int outsBy[2] = {};
        for (size_t i = 0; i < halves.size(); ++i) {
            const Half &h = halves[i];
            outsBy[h.side] += h.outs;
            const bool last = i + 1 == halves.size();
            const bool walkOff = last && h.side == 0 && h.runs[0] > h.runs[1];
            if (h.outs > 3)
                faults.push_back(Text("%lld outs in half %lld", h.outs, (long long)i));
            else if (h.outs != 3 && !walkOff)
                faults.push_back(Text("half %lld ended with %lld outs", (long long)i, h.outs));
            const int expectSide = i % 2 == 0 ? 1 : 0;
            if (h.side != expectSide || h.inning != int(i / 2) + 1)
                faults.push_back(
                    Text("half %lld is inning %lld side %lld", (long long)i, h.inning, h.side));
        }
        const Half &end = halves.back();
        if (int(halves.size()) < 2 * innings - 1)
            faults.push_back(Text("only %lld half-innings", (long long)halves.size()));
        if (end.side == 1 && !(home > visitors))
            faults.push_back("the game ended after a top half without the home side ahead");
        // Extra innings only from a tie: every inning from the last scheduled one to the one
        // before the last ended tied.
        for (size_t i = 1; i < halves.size(); i += 2) {
            const Half &h = halves[i];
            if (h.inning >= innings && h.inning < end.inning && h.runs[0] != h.runs[1])
                faults.push_back(Text("inning %lld ended %lld-%lld and the game went on", h.inning,
                                      h.runs[1], h.runs[0]));
        }
        if (home == visitors && finalInning < gMatch.inningLimit && finalInning < 250)
            faults.push_back(Text("a tie at %lld-%lld before the inning limit", home, home));
        if (finalInning != end.inning)
            faults.push_back(Text("the inning counter says %lld, the last half was in %lld",
                                  finalInning, end.inning));
        if (finalInning <= kLineScoreInnings)
            for (int side = 0; side < 2; ++side) {
                int line = 0;
                for (int k = 0; k < kLineScoreInnings; ++k)
                    line += gMatch.lineScore[side][k];
                if (line != gMatch.tally[side][TALLY_RUNS])
                    faults.push_back(Text("side %lld: line score %lld, tally %lld", side, line,
                                          gMatch.tally[side][TALLY_RUNS]));
            }
        (void)outsBy;
    }
    if (checks & CHECK_BOXES) {
        const SideSums sums[2] = {SumSide(0), SumSide(1)};
        int outsBy[2] = {};
        for (const Half &h : halves)
            outsBy[h.side] += h.outs;
        for (int side = 0; side < 2; ++side) {
            const SideSums &s = sums[side], &o = sums[side ^ 1];
            const int tallyRuns = gMatch.tally[side][TALLY_RUNS];
            const int unearned = gWatch.real ? 0 : gSim.unearnedRuns[side];
            if (s.runs != tallyRuns || o.charged + unearned != tallyRuns)
                faults.push_back(Text("side %lld: runs %lld in the box, %lld in the tally, "
                                      "%lld charged and unearned",
                                      side, s.runs, tallyRuns, o.charged + unearned));
            const int tallyHits = gMatch.tally[side][TALLY_HITS];
            if (s.hits != tallyHits || o.hitsAllowed != tallyHits)
                faults.push_back(Text("side %lld: hits %lld in the box, %lld in the tally, "
                                      "%lld allowed",
                                      side, s.hits, tallyHits, o.hitsAllowed));
            if (s.pa != o.faced)
                faults.push_back(Text("side %lld: %lld plate appearances, %lld batters faced", side,
                                      s.pa, o.faced));
            if (o.outs != outsBy[side])
                faults.push_back(Text("side %lld made %lld outs, the other pitchers record %lld",
                                      side, outsBy[side], o.outs));
            // Every batter who came to the plate scored, was put out or was left on base.
            const int left = gWatch.leftOnBase[side];
            if (gWatch.real && s.pa != tallyRuns + outsBy[side] + left)
                faults.push_back(Text("side %lld: %lld plate appearances against %lld runs, ", side,
                                      s.pa, tallyRuns) +
                                 Text("%lld outs and %lld left on base", outsBy[side], left));
        }
        const int64_t wins = sums[0].wins + sums[1].wins, losses = sums[0].losses + sums[1].losses;
        const int64_t saves = sums[0].saves + sums[1].saves;
        if (home != visitors) {
            const int winner = home > visitors ? 0 : 1;
            if (wins != 1 || sums[winner].wins != 1)
                faults.push_back(
                    Text("%lld wins credited, %lld to the winners", wins, sums[winner].wins));
            if (losses != 1 || sums[winner ^ 1].losses != 1)
                faults.push_back(Text("%lld losses credited, %lld to the losers", losses,
                                      sums[winner ^ 1].losses));
            if (saves > 1 || sums[winner ^ 1].saves != 0)
                faults.push_back(Text("%lld saves credited", saves));
        } else if (wins || losses || saves) {
            faults.push_back("a tied game has a decision");
        }
    }
    return faults;
}

// ---- playing --------------------------------------------------------------------------------

StepLog &RUN_StepLog() {
    return gSteps;
}

namespace {

// Sets game slot of day up as the season does, for the runner to play.
void SetUpSeasonGame(int day, int slot, PlayKind kind) {
    gMatch = MatchState{};
    SEASON_PlayDay(day, slot, 1);
    for (int pad = 0; pad < PADCOUNT; ++pad)
        GAME_SetPadSide(pad, PADSIDE_NONE);
    CTRL_ClearPosFlags();
    BeginGame();
    gWatch.real = kind == PlayKind::Real;
    gWatch.finishAtEnd = !gWatch.real;
    gMatch.flowEventHook = RunnerHook;
    gMatch.simulatedGame = 1;
    if (kind == PlayKind::Real) GAME_MakeSeeds(); // the options keep them for resuming
}

// Plays the game set up, to its end; the end code.
int PlaySetUpGame(PlayKind kind) {
    if (kind == PlayKind::Simulated) {
        SIM_PlayGame();
    } else {
        gStepObserver = StepObserver;
        GAME_FrameLoop(0);
        gStepObserver = nullptr;
        // An unfinished season game is kept for resuming; the runner never resumes one (the
        // next game would take it up in place of its own).
        SAVE_FreeMatchSnapshot();
        if (gSteps.steps > gSteps.stallSteps && gWatch.faults)
            gWatch.faults->push_back(
                Text("club %lld at club %lld stalled past %lld steps in inning %lld, ",
                     GAME_GetSideTeam(1), GAME_GetSideTeam(0), (long long)gSteps.stallSteps,
                     gMatch.inning) +
                Text("%lld outs, ", gMatch.outs) + FLOW_PhaseName(gMatch.phaseNumber));
        else if (gMatch.endCode == ENDCODE_FINISHED)
            FinishGame();
    }
    gMatch.simulatedGame = 0;
    gMatch.flowEventHook = nullptr;
    return gMatch.endCode;
}

} // namespace

int RUN_PlaySeasonGame(int day, int slot, PlayKind kind, bool record) {
    SetUpSeasonGame(day, slot, kind);
    const int end = PlaySetUpGame(kind);
    if (record && end == ENDCODE_FINISHED) SEASON_AfterGame();
    return end;
}

// ---- a day's real-play games over worker processes --------------------------------------------

namespace {

// What playing one game set up gives the runner: its end code, its totals and faults (as the
// watch found them), and the in-game block's stored form at its end, from which the season
// records it. A worker hands it back as bytes.
struct PlayedGame {
    int32_t end = ENDCODE_ABANDONED;
    LeagueTotals totals;
    std::vector<std::string> faults;
    std::vector<uint8_t> image;
};

// The totals travel as they lie in memory: the worker is a copy of this very program.
static_assert(std::is_trivially_copyable_v<LeagueTotals>);

std::vector<uint8_t> Pack(const PlayedGame &g) {
    std::vector<uint8_t> out;
    ByteWriter w(out);
    w.u32le(uint32_t(g.end));
    w.bytes(&g.totals, sizeof g.totals);
    w.u32le(uint32_t(g.faults.size()));
    for (const std::string &f : g.faults) {
        w.u32le(uint32_t(f.size()));
        w.bytes(f.data(), f.size());
    }
    w.bytes(g.image.data(), g.image.size());
    return out;
}

bool Unpack(const std::vector<uint8_t> &bytes, PlayedGame &g) {
    ByteReader r(bytes.data(), bytes.size());
    g.end = int32_t(r.u32le());
    r.bytes(&g.totals, sizeof g.totals);
    const uint32_t count = r.u32le();
    for (uint32_t i = 0; r.ok() && i < count; ++i) {
        const uint32_t size = r.u32le();
        if (size > r.remaining()) return false;
        std::string f(size, '\0');
        r.bytes(f.data(), size);
        g.faults.push_back(std::move(f));
    }
    if (!r.ok() || r.remaining() != kMatchImageSize) return false;
    g.image.assign(r.rest().begin(), r.rest().end());
    return true;
}

// Plays the game set up, watched into the game's own totals and faults.
PlayedGame PlayWatched(PlayKind kind, int gameNumber) {
    PlayedGame g;
    const GameWatch kept = gWatch;
    gWatch.totals = &g.totals;
    gWatch.faults = &g.faults;
    gWatch.perGame = nullptr;
    gWatch.gameNumber = gameNumber;
    g.end = PlaySetUpGame(kind);
    g.image.resize(kMatchImageSize);
    MATCH_WriteImage(gMatch, g.image.data());
    gWatch = kept;
    return g;
}

// Plays the day's unplayed games with the real play code, up to jobs at a time in worker
// processes (jobs 0, or when no worker can be started: in this process), then records them in
// slot order. Each game is set up here, in turn, after the library's and the game's generators
// are seeded from a number drawn for it, so a day gives the same games and records whatever the
// number of workers. A game not finished is reported and not recorded.
void PlayRealDay(int day, int jobs, SeasonReport &report) {
    std::vector<int> slots;
    for (int slot = 0; slot < kDayGames; ++slot) {
        const uint32_t w = SEASON_GetData()->days[day][slot];
        if (GW_TeamA(w) >= 0 && !(w & GW_PLAYED)) slots.push_back(slot);
    }
    const size_t count = slots.size();
    std::vector<uint32_t> seeds;
    for (size_t i = 0; i < count; ++i)
        seeds.push_back(randomnum());
    // The generators go on from here after the day, whatever its games drew.
    uint32_t library[6], game[6];
    std::memcpy(library, randomstate, sizeof library);
    GAME_GetRandState(game);
    std::vector<PlayedGame> played(count);
    std::vector<plat::Worker> workers(count);
    std::vector<bool> answered(count, false);
    const auto finish = [&](size_t i) {
        std::vector<uint8_t> answer;
        if (workers[i].pid >= 0)
            answered[i] = plat::finishworker(workers[i], answer) && Unpack(answer, played[i]);
    };
    for (size_t i = 0; i < count; ++i) {
        if (jobs > 0 && i >= size_t(jobs)) finish(i - size_t(jobs));
        RUN_Seed(seeds[i]);
        SetUpSeasonGame(day, slots[i], PlayKind::Real);
        const int number = gWatch.gameNumber + int(i);
        if (jobs > 0 && plat::startworker(workers[i], [number](std::vector<uint8_t> &answer) {
                answer = Pack(PlayWatched(PlayKind::Real, number));
                return true;
            }))
            continue;
        played[i] = PlayWatched(PlayKind::Real, number);
        answered[i] = true;
    }
    for (size_t i = 0; i < count; ++i)
        finish(i);
    std::memcpy(randomstate, library, sizeof library);
    GAME_SetRandState(game);
    for (size_t i = 0; i < count; ++i) {
        PlayedGame &g = played[i];
        if (gWatch.faults) // a stalled game's report too
            gWatch.faults->insert(gWatch.faults->end(), g.faults.begin(), g.faults.end());
        const char *lost = !answered[i]                ? "its worker gave no answer"
                           : g.end != ENDCODE_FINISHED ? "it was not finished"
                           : !MATCH_ReadImage(g.image.data(), g.image.size(), gMatch)
                               ? "its block's stored form was refused"
                               : nullptr;
        if (lost) {
            report.faults.push_back(Text("day %lld game %lld: ", day, slots[i]) + lost);
            continue;
        }
        ++gWatch.gameNumber;
        if (gWatch.totals) gWatch.totals->Add(g.totals);
        SEASON_SelectGame(day, slots[i]);
        SEASON_AfterGame();
    }
}

} // namespace

SeasonReport RUN_PlaySeason(PlayKind kind, bool playoffs, uint32_t checks, int jobs, int days) {
    SeasonReport report;
    Watch(checks, &report.regular, &report.faults);
    int answer = 0;
    const int lastDay = days < 0 ? 400 : days;
    while (answer != 3 && report.days < lastDay) {
        const int day = SEASON_GetDayIndex();
        if (kind == PlayKind::Real) {
            PlayRealDay(day, jobs, report);
        } else {
            // The computer games through the season code's own walk, as the schedule screen
            // plays them.
            gWatch.real = false;
            gWatch.finishAtEnd = true;
            if (SIM_PlayComputerGamesOfDay(day, RunnerHook)) {
                report.faults.push_back(Text("a game of day %lld was abandoned", day));
                break;
            }
            // The rest: the all-star game.
            for (int slot = 0; slot < kDayGames; ++slot) {
                const uint32_t w = SEASON_GetData()->days[day][slot];
                if (GW_TeamA(w) < 0 || (w & GW_PLAYED)) continue;
                if (RUN_PlaySeasonGame(day, slot, kind, true) != ENDCODE_FINISHED) {
                    report.faults.push_back(Text("day %lld game %lld was not finished", day, slot));
                    break;
                }
            }
        }
        answer = SEASON_AdvanceDay();
        ++report.days;
    }
    report.regularGames = int(report.regular.games);
    if (answer == 3 && playoffs) {
        Watch(checks, nullptr, nullptr);
        PlayoffRecord *r = &SEASON_GetData()->playoff;
        if (PLAYOFF_PlayComputerGames(r)) report.champion = r->champion;
    }
    Watch(checks, nullptr, nullptr);
    return report;
}

CheckReport RUN_CheckGames(PlayKind kind, int count, uint32_t checks) {
    CheckReport report;
    Watch(checks, &report.totals, &report.faults, &report.perGame);
    while (report.games < count) {
        const std::string error = RUN_DealSeason(4);
        if (!error.empty()) {
            report.faults.push_back(error);
            break;
        }
        while (report.games < count && SEASON_GetDayIndex() < SEASON_GetDayCount()) {
            const int day = SEASON_GetDayIndex();
            for (int slot = 0; slot < kDayGames && report.games < count; ++slot) {
                const uint32_t w = SEASON_GetData()->days[day][slot];
                if (GW_TeamA(w) < 0 || (w & GW_PLAYED)) continue;
                RUN_PlaySeasonGame(day, slot, kind, true);
                ++report.games;
            }
            if (SEASON_AdvanceDay() == 3) break;
        }
    }
    Watch(checks, nullptr, nullptr);
    return report;
}

// ---- the goal of real play ------------------------------------------------------------------

namespace {

// A figure of one game's totals (a count, or a ratio's part or whole).
using Count = int64_t (*)(const LeagueTotals &);

// A ratio's value over the games, sum(part) / sum(whole) x scale, and its standard error from
// each game's part against what the ratio gives its whole.
void Ratio(GoalStatistic &g, const std::vector<LeagueTotals> &games, double scale, Count part,
           Count whole) {
    double p = 0, w = 0;
    for (const LeagueTotals &t : games)
        p += double(part(t)), w += double(whole(t));
    const double n = double(games.size());
    if (w <= 0 || n < 2) return;
    const double ratio = p / w;
    double squares = 0;
    for (const LeagueTotals &t : games) {
        const double r = double(part(t)) - ratio * double(whole(t));
        squares += r * r;
    }
    g.value = ratio * scale;
    g.error = scale * std::sqrt(squares * n / (n - 1)) / w;
}

// A count's mean a team game (half a game's count) and the mean's standard error.
void PerTeamGame(GoalStatistic &g, const std::vector<LeagueTotals> &games, Count count) {
    const double n = double(games.size());
    if (n < 2) return;
    double sum = 0;
    for (const LeagueTotals &t : games)
        sum += double(count(t)) / 2;
    const double mean = sum / n;
    double squares = 0;
    for (const LeagueTotals &t : games) {
        const double d = double(count(t)) / 2 - mean;
        squares += d * d;
    }
    g.value = mean;
    g.error = std::sqrt(squares / (n - 1) / n);
}

} // namespace

std::vector<GoalStatistic> RUN_GoalCheck(const std::vector<LeagueTotals> &games, double spread) {
    // Real play: a late-1990s major league's season figures. held = false for the figures the
    // played game does not come to yet (printed against the range, not held to it).
    struct Row {
        const char *name;
        double low, high;
        bool held;
        double scale; // 0: a count a team game; else a ratio's scale
        Count part, whole;
    };
    auto ab = [](const LeagueTotals &t) { return t.ab; };
    auto hits = [](const LeagueTotals &t) { return t.hits; };
    auto pa = [](const LeagueTotals &t) { return t.pa; };
    auto pitches = [](const LeagueTotals &t) { return t.pitches; };
    auto inPlay = [](const LeagueTotals &t) { return t.InPlay(); };
    const Row rows[] = {
        {"batting average", 0.250, 0.280, true, 1.0, hits, ab},
        {"earned run average", 3.5, 5.0, true, 27.0,
         [](const LeagueTotals &t) { return t.earnedRuns; },
         [](const LeagueTotals &t) { return t.outs; }},
        {"runs a team game", 4.0, 5.5, true, 0, [](const LeagueTotals &t) { return t.runs; },
         nullptr},
        {"home runs a team game", 0.8, 1.3, true, 0, [](const LeagueTotals &t) { return t.hr; },
         nullptr},
        {"singles, % of hits", 62, 72, false, 100,
         [](const LeagueTotals &t) { return t.Singles(); }, hits},
        {"doubles, % of hits", 15, 23, false, 100, [](const LeagueTotals &t) { return t.doubles; },
         hits},
        {"triples, % of hits", 1.5, 4, false, 100, [](const LeagueTotals &t) { return t.triples; },
         hits},
        {"home runs, % of hits", 8, 14, true, 100, [](const LeagueTotals &t) { return t.hr; },
         hits},
        {"extra-base hits a team game", 2.4, 3.6, false, 0,
         [](const LeagueTotals &t) { return t.ExtraBaseHits(); }, nullptr},
        {"strikeouts, % of PA", 15, 20, true, 100, [](const LeagueTotals &t) { return t.so; }, pa},
        {"walks, % of PA", 7, 10, true, 100, [](const LeagueTotals &t) { return t.bb; }, pa},
        {"pitches a PA", 3.5, 3.9, false, 1, pitches, pa},
        {"fouls, % of pitches", 14, 21, true, 100, [](const LeagueTotals &t) { return t.fouls; },
         pitches},
        {"grounders, % in play", 40, 48, false, 100,
         [](const LeagueTotals &t) { return t.grounders + t.bunts; }, inPlay},
        {"line drives, % in play", 17, 24, false, 100,
         [](const LeagueTotals &t) { return t.lineDrives; }, inPlay},
        {"fly balls, % in play", 24, 33, true, 100, [](const LeagueTotals &t) { return t.flies; },
         inPlay},
        {"pop-ups, % in play", 6, 12, false, 100, [](const LeagueTotals &t) { return t.popUps; },
         inPlay},
        {"errors a team game", 0.4, 0.85, false, 0, [](const LeagueTotals &t) { return t.errors; },
         nullptr},
        {"double plays a team game", 0.6, 1.1, true, 0,
         [](const LeagueTotals &t) { return t.doublePlays; }, nullptr},
        {"outfield assists a team game", 0.1, 0.3, false, 0,
         [](const LeagueTotals &t) { return t.outfieldAssists; }, nullptr},
        {"stolen bases a team game", 0.4, 1.0, false, 0, [](const LeagueTotals &t) { return t.sb; },
         nullptr},
        {"steals, % safe", 60, 78, true, 100, [](const LeagueTotals &t) { return t.sb; },
         [](const LeagueTotals &t) { return t.StealAttempts(); }},
    };
    std::vector<GoalStatistic> goal;
    for (const Row &row : rows) {
        GoalStatistic g{row.name, row.low, row.high, row.held};
        if (row.whole)
            Ratio(g, games, row.scale, row.part, row.whole);
        else
            PerTeamGame(g, games, row.part);
        g.passed = games.size() >= 2 && g.value >= g.low - spread * g.error &&
                   g.value <= g.high + spread * g.error;
        goal.push_back(g);
    }
    return goal;
}

void RUN_PrintGoalCheck(std::FILE *out, const std::vector<GoalStatistic> &goal) {
    for (const GoalStatistic &g : goal)
        std::fprintf(out, "  %-30s %7.3f (standard error %.3f) against %.3f-%.3f: %s\n", g.name,
                     g.value, g.error, g.low, g.high, g.passed ? "in range" : "OUT OF RANGE");
}

// ---- printing -------------------------------------------------------------------------------

void RUN_PrintLineScore(std::FILE *out) {
    int shown = gMatch.inning < 9 ? 9 : gMatch.inning;
    if (shown > kLineScoreInnings) shown = kLineScoreInnings;
    std::fprintf(out, "%-10s", "");
    for (int k = 1; k <= shown; ++k)
        std::fprintf(out, "%3d", k);
    std::fprintf(out, "     R  H  E\n");
    for (int side : {1, 0}) {
        std::fprintf(out, "club %-5d", GAME_GetSideTeam(side));
        for (int k = 1; k <= shown; ++k) {
            const bool unplayed =
                k > gMatch.inning || (side == 0 && k == gMatch.inning && gMatch.battingSideNo == 1);
            if (unplayed)
                std::fprintf(out, "  x");
            else
                std::fprintf(out, "%3d", gMatch.lineScore[side][k - 1]);
        }
        std::fprintf(out, "  %4d%3d%3d\n", gMatch.tally[side][TALLY_RUNS],
                     gMatch.tally[side][TALLY_HITS], gMatch.tally[side][TALLY_ERRORS]);
    }
}

void RUN_PrintBoxTotals(std::FILE *out) {
    for (int side : {1, 0}) {
        const SideSums s = SumSide(side);
        std::fprintf(out,
                     "club %d batting: %lld PA, %lld AB, %lld R, %lld H (%lld 2B, %lld 3B, %lld "
                     "HR), %lld RBI, %lld BB, %lld HBP, %lld SO, %lld SB, %lld CS, %lld SF, %lld "
                     "SH, %lld E\n",
                     GAME_GetSideTeam(side), (long long)s.pa, (long long)s.ab, (long long)s.runs,
                     (long long)s.hits, (long long)s.doubles, (long long)s.triples, (long long)s.hr,
                     (long long)s.rbi, (long long)s.bb, (long long)s.hbp, (long long)s.so,
                     (long long)s.sb, (long long)s.cs, (long long)s.sf, (long long)s.sh,
                     (long long)s.errors);
        for (int slot = 0; slot < kBoxSlots; ++slot) {
            const uint8_t index = gMatch.stats.pitcherIndex[side][slot];
            if (index >= kBoxPitchers) continue;
            const PitchingStatRecord &p = gMatch.stats.pitchers[side][index].rec[0];
            const uint32_t faced = STATS_PitchingField(p, PIT_BATTERSFACED);
            if (!faced) continue;
            const uint32_t outs = STATS_PitchingField(p, PIT_OUTS);
            const char *decision = STATS_PitchingField(p, PIT_WINS)     ? " W"
                                   : STATS_PitchingField(p, PIT_LOSSES) ? " L"
                                   : STATS_PitchingField(p, PIT_SAVES)  ? " S"
                                                                        : "";
            std::fprintf(out,
                         "  pitcher %-24s %u.%u IP, %u H, %u R, %u BB, %u SO, %u HR, %u BF%s\n",
                         gMatch.lineups.names[side][slot], outs / 3, outs % 3,
                         STATS_PitchingField(p, PIT_HITS), STATS_PitchingField(p, PIT_RUNS),
                         STATS_PitchingField(p, PIT_WALKS), STATS_PitchingField(p, PIT_STRIKEOUTS),
                         STATS_PitchingField(p, PIT_HOMERUNS), faced, decision);
        }
    }
}

void RUN_PrintStandings(std::FILE *out) {
    const SeasonData &s = *SEASON_GetData();
    for (int division = 0; division < 6; ++division) {
        std::fprintf(out, "league %d, division %d      W   L   pct    GB    RS   RA\n",
                     division / 3, division % 3);
        int order[5];
        for (int i = 0; i < 5; ++i)
            order[i] = 5 * division + i;
        auto margin = [&](int t) { return int(s.standings[t].wins) - int(s.standings[t].losses); };
        for (int i = 0; i < 5; ++i)
            for (int j = i + 1; j < 5; ++j)
                if (margin(order[j]) > margin(order[i])) std::swap(order[i], order[j]);
        for (int i = 0; i < 5; ++i) {
            const StandingsEntry &e = s.standings[order[i]];
            const int decisions = e.wins + e.losses;
            const double gb = (margin(order[0]) - margin(order[i])) / 2.0;
            std::fprintf(out, "  club %-18d %3d %3d  .%03d  %5.1f  %4d %4d\n", order[i], e.wins,
                         e.losses, decisions ? e.wins * 1000 / decisions : 0, gb, e.runsScored,
                         e.runsAllowed);
        }
    }
}

void RUN_PrintTotals(std::FILE *out, const char *title, const LeagueTotals &t) {
    std::fprintf(out,
                 "%s: %lld games\n"
                 "  batting %.3f / %.3f / %.3f (AVG / OBP / SLG), %.2f runs and %.2f home runs "
                 "a team game\n"
                 "  pitching %.2f ERA, %.1f %% strikeouts, %.1f %% walks of plate appearances\n"
                 "  running %.2f stolen bases a team game, %.0f %% of attempts safe; %.2f errors "
                 "a team game\n"
                 "  %.1f %% complete games, %.2f saves a game, %.2f pitchers a team game, "
                 "starters %.1f innings a start\n",
                 title, (long long)t.games, t.Average(), t.OnBase(), t.Slugging(),
                 t.PerTeamGame(t.runs), t.PerTeamGame(t.hr), t.Era(),
                 100.0 * t.PerPlateAppearance(t.so), 100.0 * t.PerPlateAppearance(t.bb),
                 t.PerTeamGame(t.sb), t.sb + t.cs ? 100.0 * double(t.sb) / double(t.sb + t.cs) : 0,
                 t.PerTeamGame(t.errors), 100.0 * t.PerTeamGame(t.completeGames),
                 t.games ? double(t.saves) / double(t.games) : 0, t.PerTeamGame(t.pitchersUsed),
                 t.PerTeamGame(t.starterOuts) / 3.0);
    if (!t.hits) return;
    const double hits = double(t.hits);
    std::fprintf(out,
                 "  hits %.1f %% singles, %.1f %% doubles, %.1f %% triples, %.1f %% home runs; "
                 "%.2f doubles and %.2f triples a team game\n",
                 100.0 * double(t.hits - t.doubles - t.triples - t.hr) / hits,
                 100.0 * double(t.doubles) / hits, 100.0 * double(t.triples) / hits,
                 100.0 * double(t.hr) / hits, t.PerTeamGame(t.doubles), t.PerTeamGame(t.triples));
}

void RUN_PrintPitches(std::FILE *out, const LeagueTotals &t) {
    if (!t.pitches) return;
    const double n = double(t.pitches), outside = double(t.pitches - t.inZone);
    auto share = [](int64_t part, double whole) {
        return whole > 0 ? 100.0 * double(part) / whole : 0;
    };
    std::fprintf(out,
                 "  pitches %lld, %.1f a plate appearance: %.1f %% in the zone; swings at %.1f %% "
                 "of pitches in the zone, %.1f %% outside it; the bat meets %.1f %% of swings\n"
                 "  %.1f %% called strikes, %.1f %% swinging strikes, %.1f %% fouls, %.1f %% in "
                 "play, %.1f %% balls, %.2f %% hit the batter\n",
                 (long long)t.pitches, t.pa ? n / double(t.pa) : 0, share(t.inZone, n),
                 share(t.swings - t.chases, double(t.inZone)), share(t.chases, outside),
                 share(t.contacts, double(t.swings)), share(t.calledStrikes, n),
                 share(t.swingingStrikes, n), share(t.fouls, n), share(t.contacts - t.fouls, n),
                 share(t.balls, n), share(t.hitPitches, n));
    const double inPlay = double(t.InPlay());
    std::fprintf(
        out,
        "  in play %.1f %% grounders, %.1f %% line drives, %.1f %% flies, %.1f %% pop-ups, "
        "%.1f %% bunts; %.2f double plays, %.2f outfield assists and %.2f extra-base "
        "hits a team game\n",
        share(t.grounders, inPlay), share(t.lineDrives, inPlay), share(t.flies, inPlay),
        share(t.popUps, inPlay), share(t.bunts, inPlay), t.PerTeamGame(t.doublePlays),
        t.PerTeamGame(t.outfieldAssists), t.PerTeamGame(t.ExtraBaseHits()));
}
