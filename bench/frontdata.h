// The builder's install file, league and front-end art for the benchmarks of the front end's
// screens, written once into a folder of their own under the temporary folder; the league is
// loaded from it and the pictures (and the front end's art) are looked for in its folders.
#pragma once

#include "game/frontend/feservices.h"
#include "game/frontend/pict.h"
#include "game/league/league.h"
#include "game/league/roster.h"
#include "game/league/stock.h"
#include "lib/sys/memory.h"
#include "mkdata/feartwriter.h"
#include "mkdata/install.h"
#include "mkdata/leaguewriter.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

namespace benchfront {

inline std::string gRoot;

inline const char *InFolder(const char *key, const char *name) {
    static std::string joined;
    joined = installfolder(gRoot, key) + "/" + name;
    return joined.c_str();
}
inline const char *Photo(const char *name) {
    return InFolder("PHOTOPATH:", name);
}
inline const char *Frontend(const char *name) {
    return InFolder("FRONTENDPATH:", name);
}

// Writes the data set under a folder named from stem (then extra, given the data and front-end
// folders: empty or what failed), loads the stock league and points the pictures and the front
// end's services at it. False when anything fails.
inline bool WriteFrontData(
    const char *stem,
    const std::function<std::string(const std::string &, const std::string &)> &extra = {}) {
    gRoot = (std::filesystem::temp_directory_path() /
             (std::string(stem) + std::to_string(std::random_device{}())))
                .string();
    std::string error;
    if (!writeinstall(gRoot, error)) return false;
    if (initmemmansize(400, 32 << 20) <= 0) return false;
    const std::string data = installfolder(gRoot, "DATAPATH:");
    if (!WriteLeagueData(data).empty()) return false;
    if (!writefrontendart(gRoot, error)) return false;
    if (extra && !extra(data, installfolder(gRoot, "FRONTENDPATH:")).empty()) return false;
    if (STOCK_Load0((data + "/zplayers.att").c_str()) != 1) return false;
    std::memset(gLeague.createdIds, 0xFF, sizeof gLeague.createdIds);
    ROSTER_ResetToStock();
    FEServices services{};
    services.frontendPath = Frontend;
    FE_SetServices(services);
    PICT_SetPath(Photo);
    return true;
}

} // namespace benchfront
