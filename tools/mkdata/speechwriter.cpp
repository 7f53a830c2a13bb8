/*
 * Gives phrase numbers their English words, has them spoken, and packs the compressed recordings
 * end to end in an archive with an index of byte offsets. phrasewords picks the words by the
 * phrase's group, buildphrasedatabase turns them into the full database, buildruntimecopy derives
 * a second one without the phrases that depend on the game, and savephrasedatabase writes both to
 * disk. loadspeechcontent supplies the player names and the star pitchers' figures, and has to run
 * first if those are to be heard.
 */
#include "mkdata/speechwriter.h"

#include "game/ingame/phrasecatalog.h"
#include "game/ingame/speech.h"
#include "game/league/statrecords.h"
#include "game/league/stock.h"
#include "lib/sys/memory.h"
#include "mkdata/asfwriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// The tables below are indexed by a phrase's place in its group, so their order is part of the
// data: moving an entry changes what an existing phrase number says.
const char *const kPositions[10] = {
    "catcher",       "pitcher",      "first baseman",  "second baseman", "shortstop",
    "third baseman", "left fielder", "center fielder", "right fielder",  "designated hitter"};
const char *const kOrdinals[5] = {"first", "second", "third", "fourth", "fifth"};
const char *const kNumbers[32] = {"nothing",      "one",         "two",        "three",
                                  "four",         "five",        "six",        "seven",
                                  "eight",        "nine",        "ten",        "eleven",
                                  "twelve",       "thirteen",    "fourteen",   "fifteen",
                                  "sixteen",      "seventeen",   "eighteen",   "nineteen",
                                  "twenty",       "twenty one",  "twenty two", "twenty three",
                                  "twenty four",  "twenty five", "twenty six", "twenty seven",
                                  "twenty eight", "twenty nine", "thirty",     "more than thirty"};
// Created players have no names of their own.
const char *const kCreated[15] = {
    "the newcomer", "the rookie",   "the new man",  "the youngster", "the call up",
    "the prospect", "the recruit",  "the new face", "the kid",       "the first timer",
    "the signing",  "the addition", "the debutant", "the freshman",  "the new arrival"};
// Each pattern takes exactly one %s, the only argument format passes. parkremark wraps its index
// at 24, so the size here and the number there must change together.
const char *const kParkRemarks[24] = {"Welcome to %s.",
                                      "A beautiful day here at %s.",
                                      "The fans are out in force at %s.",
                                      "%s has always favored the hitters.",
                                      "The wind at %s can play tricks.",
                                      "Pitchers love the deep alleys of %s.",
                                      "%s is one of the oldest parks in the league.",
                                      "The wall in left at %s is a tempting target.",
                                      "There is not a bad seat in %s.",
                                      "They sold out %s again today.",
                                      "The grass at %s is in fine shape.",
                                      "A fly ball carries well at %s.",
                                      "%s is a tough place to play for visitors.",
                                      "The bullpens at %s sit beyond the fences.",
                                      "Night games at %s are something special.",
                                      "The infield at %s plays fast.",
                                      "The foul territory at %s is huge.",
                                      "The crowd at %s knows its baseball.",
                                      "The sun can be a problem at %s.",
                                      "They have seen some great games at %s.",
                                      "%s has been home to many champions.",
                                      "The scoreboard at %s is a landmark.",
                                      "The outfield corners at %s are short.",
                                      "Center field at %s is a long way out."};

// Pitch calls by play state, height and spot.
const char *const kCallLeads[9] = {"Ball",        "Strike",        "Swung on and missed",
                                   "Fouled off",  "Called strike", "Taken for a ball",
                                   "In the dirt", "Fouled back",   "A check swing"};
const char *const kCallHeights[3] = {"up", "belt high", "down"};
const char *const kCallSpots[4] = {"and in", "on the inside corner", "on the outside corner",
                                   "and away"};
const char *const kInnings[10] = {
    "in the first", "in the second",  "in the third",  "in the fourth", "in the fifth",
    "in the sixth", "in the seventh", "in the eighth", "in the ninth",  "his last time up"};
const char *const kEarlier[8] = {"He singled", "He doubled",    "He tripled",   "He homered",
                                 "He walked",  "He struck out", "He flied out", "He grounded out"};
const char *const kEarlierRunners[3] = {"He came up with a man on", "He came up with two on",
                                        "He came up with the bases loaded"};
const char *const kTeamIntros[4] = {"Batting for the %s,", "For the %s,", "Here for the %s,",
                                    "Leading the way for the %s,"};
const char *const kRunners[7] = {"nobody on.",
                                 "a runner on.",
                                 "two men on.",
                                 "the bases loaded.",
                                 "runners at first and second.",
                                 "runners at first and third.",
                                 "runners at second and third."};
const char *const kOuts[3] = {"No outs,", "One out,", "Two outs,"};
const char *const kParkCrowds[3] = {"The fans here at %s are really loud today.",
                                    "The crowd at %s is into this one.",
                                    "They know how to cheer at %s."};

std::string format(const char *pattern, const std::string &a) {
    char out[256];
    std::snprintf(out, sizeof out, pattern, a.c_str());
    return out;
}

// The last word of a name.
std::string surname(const std::string &name) {
    const size_t space = name.rfind(' ');
    return space == std::string::npos ? name : name.substr(space + 1);
}

// n counts from 1: 1 to 825 are the loaded players, 826 to 840 the created ones, so 828 is "the
// new man". Other numbers, and players past the end of a short list, get general words instead of
// an empty text.
std::string playername(int32_t n, const SpeechContent &c) {
    if (n >= 1 && n <= 825 && size_t(n - 1) < c.players.size()) return c.players[size_t(n - 1)];
    if (n >= 826 && n <= 840) return kCreated[n - 826];
    return "the player";
}

std::string starremark(int32_t index, const SpeechContent &c) {
    // Which star and which of his remarks.
    int32_t k = 0, first = 0;
    // The table holds pairs of player number and remark count and ends at player number 0. The
    // walk skips whole stars: with counts of 3 and 4, index 5 passes the first star (first becomes
    // 3) and stops at the second, leaving remark 2.
    while (StarPitcherTable[2 * k] && first + int32_t(StarPitcherTable[2 * k + 1]) <= index)
        first += int32_t(StarPitcherTable[2 * k++ + 1]);
    const int32_t remark = index - first;
    // c.stars runs parallel to the table, as loadspeechcontent fills it in the same order. A star
    // without an entry is spoken with zeros.
    const SpeechContent::Star s =
        size_t(k) < c.stars.size() ? c.stars[size_t(k)] : SpeechContent::Star{};
    const std::string name = playername(int32_t(StarPitcherTable[2 * k]), c);
    char out[256];
    switch (remark) {
    case 0:
        std::snprintf(out, sizeof out, "%s went %d and %d last season.", name.c_str(), s.wins,
                      s.losses);
        break;
    case 1:
        std::snprintf(out, sizeof out,
                      "He finished last year with an earned run average of %d point %02d.",
                      s.era100 / 100, s.era100 % 100);
        break;
    case 2:
        std::snprintf(out, sizeof out, "He struck out %d batters last season.", s.strikeouts);
        break;
    case 3: std::snprintf(out, sizeof out, "He pitched in %d games a year ago.", s.games); break;
    case 4: std::snprintf(out, sizeof out, "He walked %d last season.", s.walks); break;
    case 5: std::snprintf(out, sizeof out, "He had %d saves last year.", s.saves); break;
    default: std::snprintf(out, sizeof out, "He threw %d shutouts last season.", s.shutouts); break;
    }
    return out;
}

// index counts within the park group, as do the first values in the table. An index in no park's
// range gives an empty text, which ends up as silence.
std::string parkremark(int32_t index) {
    for (int32_t s = 0; s < kParks; ++s) {
        const ParkPhrases &p = kParkPhrases[s];
        if (p.count > 0 && index >= p.first && index < p.first + p.count)
            return format(kParkRemarks[(index - p.first) % 24], kSpokenParks[s]);
    }
    return "";
}

} // namespace

// An empty result means there is nothing to say, and buildphrasedatabase then records silence.
// Many kinds pack several choices into one index, taken apart below by division and remainder.
std::string phrasewords(int32_t p, const SpeechContent &c) {
    const int32_t g = PHRASE_GroupOf(p);
    if (g < 0) return "";
    const PhraseGroup &group = kPhraseGroups[g];
    const int32_t i = p - group.first;
    const auto team = [](int32_t t) { return std::string(kSpokenTeams[t % kTeamPhrases]); };
    switch (group.kind) {
    case PhraseKind::silence: return "";
    case PhraseKind::text:
    case PhraseKind::playerGeneral: return PHRASE_Text(group, i);
    case PhraseKind::pitchCall:
        // Spots vary fastest, then the nine leads, then the heights: i = 50 gives lead 14 / 4 = 3,
        // height 50 / 36 = 1 and spot 50 % 4 = 2, "Fouled off, belt high on the outside corner."
        return std::string(kCallLeads[(i % 36) / 4]) + ", " + kCallHeights[i / 36 % 3] + " " +
               kCallSpots[i % 4] + ".";
    // The inning is in the units and the result in the tens: for the groups that reach the last
    // return, i = 34 is "He homered in the fifth."
    case PhraseKind::earlierResult: {
        const std::string when = std::string(" ") + kInnings[i % 10] + ".";
        if (g == PG_PC_SCOREDA) return "He scored" + when;
        if (g == PG_PC_SCOREDB) return "He drove in a run" + when;
        if (g == PG_PC_RUNNERS) return kEarlierRunners[i / 10 % 3] + when;
        if (g == PG_PC_BASE) return "He reached base" + when;
        return kEarlier[i / 10 % 8] + when;
    }
    case PhraseKind::teamIntro: return format(kTeamIntros[i / 33 % 4], team(i % 33));
    case PhraseKind::outsRunners:
        // Seven runner states to each number of outs: i = 12 is "One out, runners at first and
        // third." From 21 on there would be a third out, and the phrase stays silent.
        return i / 7 >= 3 ? "" : std::string(kOuts[i / 7]) + " " + kRunners[i % 7];
    case PhraseKind::parkCrowd:
        return format(kParkCrowds[(i / 36 + (g == PG_CROWD_TWO ? 1 : 0)) % 3],
                      kSpokenParks[i % 36 % kParks]);
    case PhraseKind::ballsStrikes:
        return std::string(kNumbers[i / 3]) + " and " + kNumbers[i % 3] + ".";
    case PhraseKind::hitsForAtBats: {
        // The numbers are ordered by hits, then at bats, and the loops search for the pair whose
        // place is i. No hits take 0 to 13, one hit 14 to 27, two hits 28 to 40, so two for four
        // is 28 + 2 = 30; the last, fourteen for fourteen, is 118.
        for (int32_t n = 1; n <= 14; ++n)
            for (int32_t h = 0; h <= n; ++h)
                if (119 - (15 - h) * (16 - h) / 2 + (n - h) == i)
                    return std::string(h ? kNumbers[h] : "oh") + " for " + kNumbers[n] + ".";
        return "";
    }
    case PhraseKind::tie:
        return i == 11 ? "All tied up in double figures."
                       : std::string("Tied at ") + kNumbers[i] + ".";
    case PhraseKind::score:
        // Ordered by the loser's runs, then the winner's, from 1 to 45: seven to three is 45 - 7 *
        // 8 / 2 + 4 = 21. Number 0 matches no pair and falls through to the even score.
        for (int32_t l = 1; l <= 9; ++l)
            for (int32_t h = l + 1; h <= 10; ++h)
                if (45 - (10 - l) * (11 - l) / 2 + (h - l) == i)
                    return std::string(kNumbers[h]) + " to " + kNumbers[l] + ".";
        return "Even.";
    // Eleven run counts, 0 to 10, to each team: i = 25 is team 2 with three runs. This kind and
    // the next differ only in the closing comma or full stop, which changes how the voice ends.
    case PhraseKind::teamRunsA: return team(i / 11) + " " + kNumbers[i % 11] + ",";
    case PhraseKind::teamRunsB: return team(i / 11) + " " + kNumbers[i % 11] + ".";
    case PhraseKind::teamWinner: return "The " + team(i) + " win it,";
    case PhraseKind::margin:
        return i == 0 ? "by a whisker."
                      : std::string("by ") + kNumbers[i] + (i == 1 ? " run." : " runs.");
    case PhraseKind::teamSeries: return "The " + team(i) + " are the champions!";
    case PhraseKind::team: return "the " + team(i);
    case PhraseKind::teamForm1: return team(i);
    case PhraseKind::teamForm2: return "the " + team(i) + ".";
    case PhraseKind::position: return std::string("the ") + kPositions[i];
    case PhraseKind::positionForm1: return kPositions[i];
    case PhraseKind::positionForm2: return std::string("the ") + kPositions[i] + ".";
    case PhraseKind::ordinal: return std::string("for the ") + kOrdinals[i] + " time,";
    case PhraseKind::tally: return std::string("number ") + kNumbers[i < 31 ? i : 30] + ",";
    case PhraseKind::playerName: return playername(i + 1, c) + ",";
    case PhraseKind::playerNameForm1:
        // Created players keep all their words: cut to the last one, "the new man" would become
        // just "man".
        return i < 825 ? surname(playername(i + 1, c)) : playername(i + 1, c);
    case PhraseKind::playerNameForm2: return playername(i + 1, c) + ".";
    case PhraseKind::starRemark: return starremark(i, c);
    case PhraseKind::parkRemark: return parkremark(i);
    }
    return "";
}

bool phraseofgame(int32_t p) {
    const int32_t g = PHRASE_GroupOf(p);
    return g == PG_NAMES || g == PG_NAMES_FORM1 || g == PG_NAMES_FORM2 || g == PG_STAR ||
           g == PG_PARK;
}

bool buildphrasedatabase(const SpeechContent &content, bool standin, PhraseDatabase &db,
                         std::string &error) {
    const int32_t last = PHRASE_Last();
    std::vector<std::string> words(size_t(last) + 1);
    std::vector<std::string> texts;
    // spoken maps a phrase to its place in texts, -1 for one without words. texts keeps phrase
    // order and speaktexts caches it in blocks, so rewording a phrase has one block spoken again,
    // while adding one shifts the blocks after it.
    std::vector<int32_t> spoken(size_t(last) + 1, -1);
    for (int32_t p = 0; p <= last; ++p) {
        words[size_t(p)] = phrasewords(p, content);
        if (words[size_t(p)].empty()) continue;
        spoken[size_t(p)] = int32_t(texts.size());
        texts.push_back(words[size_t(p)]);
    }
    std::vector<std::vector<int16_t>> clips;
    if (standin) {
        for (const std::string &t : texts)
            clips.push_back(standinspeech(t));
    } else if (!speaktexts(texts, SpeechVoice{}, clips, error)) {
        return false;
    }
    AsfOptions o;
    o.channels = 1;
    o.rate = kSpeechRate;
    o.compression = 2;
    o.chunkrate = 15;
    db.archive.clear();
    // One entry more than there are phrases, so that the recording of p runs from index[p] to
    // index[p + 1].
    db.index.assign(size_t(last) + 2, 0);
    for (int32_t p = 0; p <= last; ++p) {
        // A phrase without words still gets a recording of zeros, 2205 samples (0.2 s) for phrase
        // 0 and 551 (0.05 s) for the others.
        std::vector<int16_t> pcm;
        if (spoken[size_t(p)] >= 0)
            pcm = clips[size_t(spoken[size_t(p)])];
        else
            pcm.assign(size_t(p == 0 ? kSpeechRate / 5 : kSpeechRate / 20), 0);
        // A recording that would not fit the per-game build's buffer is cut.
        std::vector<uint8_t> stream = writeasf(pcm.data(), int64_t(pcm.size()), o);
        // The limit applies to the compressed stream, so each pass drops the last tenth of the
        // samples and encodes again: 40000, 36000, 32400. Trimming ends once the clip is one
        // second or shorter, whatever the stream's size.
        while (stream.size() > kMaxRecording && pcm.size() > size_t(kSpeechRate)) {
            pcm.resize(pcm.size() * 9 / 10);
            stream = writeasf(pcm.data(), int64_t(pcm.size()), o);
        }
        db.index[size_t(p)] = uint32_t(db.archive.size());
        db.archive.insert(db.archive.end(), stream.begin(), stream.end());
    }
    db.index.back() = uint32_t(db.archive.size());
    return true;
}

void buildruntimecopy(const PhraseDatabase &db, PhraseDatabase &rt) {
    rt.archive.clear();
    rt.index.assign(db.index.size(), 0);
    for (size_t p = 0; p + 1 < db.index.size(); ++p) {
        // The skipped entry keeps the 0 from assign, so two neighbouring entries no longer bound a
        // recording as they do in the full index.
        if (p != 0 && phraseofgame(int32_t(p))) continue; // phrase 0's silence at 0 stands in
        rt.index[p] = uint32_t(rt.archive.size());
        rt.archive.insert(rt.archive.end(), db.archive.begin() + db.index[p],
                          db.archive.begin() + db.index[p + 1]);
    }
    rt.index.back() = uint32_t(rt.archive.size());
}

namespace {

bool save(const std::string &path, const void *data, size_t size, std::string &error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char *>(data), std::streamsize(size));
    if (!out) error = "cannot write " + path;
    return bool(out);
}

} // namespace

bool writephrasedatabase(const std::string &cd, const std::string &hd, const SpeechContent &content,
                         bool standin, std::string &error) {
    PhraseDatabase db;
    // Saving is reached only when the build succeeds, so a failed build leaves the files on disk
    // as they were.
    return buildphrasedatabase(content, standin, db, error) &&
           savephrasedatabase(cd, hd, db, error);
}

bool savephrasedatabase(const std::string &cd, const std::string &hd, const PhraseDatabase &db,
                        std::string &error) {
    PhraseDatabase rt;
    buildruntimecopy(db, rt);
    // Tested before anything is written, and needed for the resize below, which would cut off
    // recordings if the archive were longer than the base.
    if (rt.archive.size() > kRuntimeBaseSize) {
        error = "the game-independent recordings do not fit the hard-disk copy's base";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(cd, ec);
    std::filesystem::create_directories(hd, ec);
    // A directory that could not be made shows up here as a file that does not open. The indexes
    // go out as raw 4-byte values in the machine's byte order.
    if (!save(cd + "/zpbypdat.big", db.archive.data(), db.archive.size(), error) ||
        !save(cd + "/zpbypdat.off", db.index.data(), db.index.size() * 4, error) ||
        !save(hd + "/zpbyprt.big", rt.archive.data(), rt.archive.size(), error) ||
        !save(hd + "/zpbyprt.off", rt.index.data(), rt.index.size() * 4, error))
        return false;
    // The rest of the base is never read: padding that takes no disk space.
    std::filesystem::resize_file(hd + "/zpbyprt.big", kRuntimeBaseSize, ec);
    // resize_file clears ec when it succeeds, so an error left by create_directories is not
    // reported here.
    if (ec) {
        error = "cannot size " + hd + "/zpbyprt.big";
        return false;
    }
    return true;
}

bool loadspeechcontent(const std::string &playerFile, SpeechContent &content, std::string &error) {
    // A caller that already runs the memory manager keeps it; otherwise one is started for this
    // read and shut down at the end.
    const bool own = !lowmemadr;
    if (own && initmemmansize(400, 8 << 20) <= 0) {
        error = "no memory to read the players";
        return false;
    }
    const bool loaded = STOCK_Load0(playerFile.c_str()) > 0;
    if (loaded) {
        // content changes only after a successful load, so a failure leaves the caller's earlier
        // names and figures.
        content.players.clear();
        for (int32_t id = 0; id < 825; ++id) {
            // Room for 32 characters and the terminator. Slot id holds player number id + 1, which
            // is why playername subtracts 1.
            char name[33] = {};
            STOCK_GetNameText(id, name);
            content.players.push_back(name);
        }
        content.stars.clear();
        // One entry per table pair, in table order, which starremark relies on. The table's player
        // numbers count from 1 and the stock's from 0.
        for (int32_t k = 0; StarPitcherTable[2 * k]; ++k) {
            PitchingStatRecord r;
            STOCK_GetPitchingStats(int32_t(StarPitcherTable[2 * k]) - 1, &r);
            SpeechContent::Star s{};
            s.wins = int32_t(STATS_PitchingField(r, PIT_WINS));
            s.losses = int32_t(STATS_PitchingField(r, PIT_LOSSES));
            s.saves = int32_t(STATS_PitchingField(r, PIT_SAVES));
            s.strikeouts = int32_t(STATS_PitchingField(r, PIT_STRIKEOUTS));
            s.walks = int32_t(STATS_PitchingField(r, PIT_WALKS));
            s.games = int32_t(STATS_PitchingField(r, PIT_GAMES));
            s.shutouts = int32_t(STATS_PitchingField(r, PIT_SHUTOUTS));
            const int32_t outs = int32_t(STATS_PitchingField(r, PIT_OUTS));
            const int32_t runs = int32_t(STATS_PitchingField(r, PIT_RUNS));
            // 27 outs make nine innings, and the factor 100 goes in before the division to keep
            // two decimals: 80 runs over 600 outs give 216000 / 600 = 360, spoken as 3 point 60.
            // No outs give 0 instead of a division by zero.
            s.era100 = outs > 0 ? runs * 2700 / outs : 0;
            content.stars.push_back(s);
        }
    }
    // Runs after a failed load too, and before restorememman, so that the manager is still up when
    // the stock is freed.
    STOCK_Free();
    if (own) restorememman();
    if (!loaded) error = "cannot read " + playerFile;
    return loaded;
}
