// mkdata OUTDIR: writes the complete data set the program reads into OUTDIR, unless the set
// there carries the stamp of this builder and the same inputs (datasetstamp.h): then it is left
// as it is.
// mkdata --builtin-font FILE: writes the library's built-in font as C++ source.
//
// Each writer is one step of the table below; a step makes its files under the folders that
// install.dat names (installfolder) and returns false with a reason when it cannot.
#include "mkdata/asfwriter.h"
#include "mkdata/bankwriter.h"
#include "mkdata/camwriter.h"
#include "mkdata/datasetstamp.h"
#include "mkdata/feartwriter.h"
#include "mkdata/fontbuilder.h"
#include "mkdata/install.h"
#include "mkdata/leaguewriter.h"
#include "mkdata/motiondata.h"
#include "mkdata/moviescene.h"
#include "mkdata/moviesound.h"
#include "mkdata/parkwriter.h"
#include "mkdata/pointerwriter.h"
#include "mkdata/schedulewriter.h"
#include "mkdata/scoutwriter.h"
#include "mkdata/speechwriter.h"
#include "mkdata/stadiumart.h"
#include "mkdata/teamart.h"

#include "game/frontend/felabels.h"
#include "game/league/stock.h"
#include "lib/sys/memory.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

struct Step {
    const char *what;
    bool (*run)(const std::string &root, std::string &error);
};

// The league's base data (stock players, lineup cards, schedules) in the data folder.
bool writeleague(const std::string &root, std::string &error) {
    // The check reads the files back with the program's loaders, which take memory blocks.
    if (initmemmansize(400, 8 << 20) <= 0) {
        error = "no memory for the check";
        return false;
    }
    SeasonTotals season;
    error = WriteLeagueData(installfolder(root, "DATAPATH:"), &season);
    STOCK_Free();
    restorememman();
    if (!error.empty()) return false;
    std::printf(
        "mkdata: league of 825 players; last season %.3f AVG, %.3f OBP, %.3f SLG, %.2f ERA, "
        "%.2f runs and %.2f home runs a team game, %.1f%% strikeouts, %.1f%% walks, %.2f errors\n",
        season.Average(), season.OnBase(), season.Slugging(), season.Era(),
        season.RunsPerTeamGame(), season.HomeRunsPerTeamGame(),
        100.0 * double(season.so) / double(season.pa),
        100.0 * double(season.bb) / double(season.pa),
        double(season.errors) / (2.0 * season.games));
    return true;
}

// The scouting reports of the league just written, in the front end's folder.
bool writescoutreports(const std::string &root, std::string &error) {
    error =
        WriteScoutReports(installfolder(root, "DATAPATH:"), installfolder(root, "FRONTENDPATH:"));
    return error.empty();
}

// One sound bank per club sound code and the front end's, in the sound-effects folder.
bool writebanks(const std::string &root, std::string &error) {
    return writesoundbanks(installfolder(root, "SFXPATH:"), error);
}

// The front end's menu music and a tune per club, in the music folder.
bool writetunes(const std::string &root, std::string &error) {
    return writemusic(installfolder(root, "MUSICPATH:"), soundteamcodes(), error);
}

// The announcer's phrase database: the CD copy and the installed hard-disk copy, spoken from
// the league just written.
bool writespeech(const std::string &root, std::string &error) {
    SpeechContent content;
    if (!loadspeechcontent(installfolder(root, "DATAPATH:") + "/zplayers.att", content, error))
        return false;
    if (!writephrasedatabase(installfolder(root, "PBYPPATH:"), installfolder(root, "PBYPRTPATH:"),
                             content, false, error))
        return false;
    std::printf("mkdata: phrase database spoken by %s\n", speechsynthversion().empty()
                                                              ? "the stand-in (no espeak-ng)"
                                                              : speechsynthversion().c_str());
    return true;
}

// The five schedule files in the data folder.
bool writeschedules(const std::string &root, std::string &error) {
    error = WriteSchedules(installfolder(root, "DATAPATH:"));
    return error.empty();
}

// The figures' motion files (in-game and front end) in the data folder.
bool writemotionfiles(const std::string &root, std::string &error) {
    return writemotion(installfolder(root, "DATAPATH:"), error);
}

// The camera definitions and phase tables of a game and of the derby, in the data folder.
bool writecamerafiles(const std::string &root, std::string &error) {
    return writecameras(installfolder(root, "DATAPATH:"), error);
}

// Every park's walls and mound, in the stadium folder.
bool writeparkgeometry(const std::string &root, std::string &error) {
    return writeparkset(installfolder(root, "STADIUMPATH:"), error);
}

// The clubs' codes and colours on their uniforms and wordmarks: the front end's label pool, the
// one table the screens, the box score and the overlays name the clubs from.
std::vector<std::string> ClubCodes() {
    std::vector<std::string> codes;
    for (int32_t team = 0; team < FE_TEAMS; ++team)
        codes.push_back(FE_Club(team).abbrev);
    return codes;
}
std::vector<uint32_t> ClubColours() {
    std::vector<uint32_t> colours;
    for (int32_t team = 0; team < FE_TEAMS; ++team) {
        colours.push_back(FE_Club(team).primary);
        colours.push_back(FE_Club(team).secondary);
    }
    return colours;
}

bool writegameart(const std::string &root, std::string &error) {
    return writeskies(installfolder(root, "DATAPATH:"), error) &&
           writeingameart(installfolder(root, "DATAPATH:"), error) &&
           writecrowd(installfolder(root, "DATAPATH:"), error) &&
           writeteamart(installfolder(root, "TEAMPATH:"), ClubCodes(), error, ClubColours());
}

const Step kSteps[] = {
    {"install.dat and folders", writeinstall},
    {"league data", writeleague},
    {"schedules", writeschedules},
    {"scouting reports", writescoutreports},
    {"phrase database", writespeech},
    {"movies", writesoundmovies},
    {"sound banks", writebanks},
    {"fonts", writefonts},
    {"music", writetunes},
    {"mouse pointer", writepointer},
    {"front-end art", writefrontendart},
    {"motion data", writemotionfiles},
    {"parks", writeparkgeometry},
    {"camera files", writecamerafiles},
    {"in-game and team art", writegameart},
};

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::string(argv[1]) == "--builtin-font") {
        std::string error;
        if (writebuiltinfont(argv[2], error)) return 0;
        std::fprintf(stderr, "mkdata: %s\n", error.c_str());
        return 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkdata OUTDIR | mkdata --builtin-font FILE\n");
        return 2;
    }
    const std::string root = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(root, ec);
    if (ec) {
        std::fprintf(stderr, "mkdata: cannot create %s: %s\n", root.c_str(), ec.message().c_str());
        return 1;
    }
    // What the set is made from: this builder, the font files it rasterises and the speech
    // synthesizer (its version and data; the stand-in when it is missing).
    const std::string stamp = datasetstamp("/proc/self/exe", folderfiles(DEJAVUFOLDER),
                                           "speech: " + speechsynthversion());
    if (datasetcurrent(root, stamp)) {
        std::printf("mkdata: data set in %s is current (this builder, the same inputs)\n",
                    root.c_str());
        return 0;
    }
    std::string error;
    if (!cleardatasetstamp(root, error)) {
        std::fprintf(stderr, "mkdata: %s\n", error.c_str());
        return 1;
    }
    for (const Step &step : kSteps) {
        if (!step.run(root, error)) {
            std::fprintf(stderr, "mkdata: %s: %s\n", step.what, error.c_str());
            return 1;
        }
    }
    if (!writedatasetstamp(root, stamp, error)) {
        std::fprintf(stderr, "mkdata: %s\n", error.c_str());
        return 1;
    }
    std::printf("mkdata: data set in %s\n", root.c_str());
    return 0;
}
