// A park for the benchmarks that draw the game's view: park 0's archive, the skies, the in-game
// art, the insets, the art of teams 1 and 2 and the camera files, written by the data-set
// builder's writers to a folder of their own and named to the stadium loader and the league's
// data path as their folders.
#pragma once

#include "game/league/stock.h"
#include "game/present/stadiumassets.h"
#include "mkdata/archivewriter.h"
#include "mkdata/camwriter.h"
#include "mkdata/stadiumart.h"
#include "mkdata/teamart.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace benchpark {

inline std::string gRoot, gJoined;
inline const char *InRoot(const char *name) {
    gJoined = gRoot + "/" + name;
    return gJoined.c_str();
}

// Writes the folder once (stem names it under the temporary folder); false when a writer fails.
inline bool WriteParkFolder(const char *stem) {
    static bool written = false;
    if (written) return true;
    gRoot = (std::filesystem::temp_directory_path() / stem).string();
    std::filesystem::create_directories(gRoot);
    std::string error;
    const ParkDimensions park = parkdimensions(0);
    std::vector<ParkEntry> art;
    if (!parkart(0, park, art, error)) return false;
    std::vector<ArchiveEntry> entries = {{"ashf.3ob", parkobject(park), DataKind::raw},
                                         {"mound.3ob", moundobject(), DataKind::raw}};
    for (ParkEntry &e : art)
        entries.push_back({e.name, std::move(e.data), DataKind::raw});
    std::vector<uint8_t> image;
    if (!buildarchive(ArchiveForm::bigf, entries, image, error) ||
        !writedatafile(gRoot + "/zashf.viv", image, DataKind::archive, error) ||
        !writeskies(gRoot, error) || !writeingameart(gRoot, error))
        return false;
    for (int32_t team : {1, 2})
        for (char kind : {'h', 'a'}) {
            char name[32];
            std::snprintf(name, sizeof name, "/zytm%02d%c.fsh", int(team), kind);
            if (!writedatafile(gRoot + name, teambank(team, kind, "ABNY"), DataKind::raw, error))
                return false;
        }
    if (!writeinsets(gRoot, error) || !writecameras(gRoot, error)) return false;
    STADIUM_SetFolders(InRoot, InRoot, InRoot);
    LEAGUE_SetPathHook(InRoot);
    written = true;
    return true;
}

} // namespace benchpark
