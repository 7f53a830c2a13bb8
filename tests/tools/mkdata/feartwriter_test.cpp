// The front end's art as the program reads it: every bank and picture tag the screens ask for,
// and every font they name, resolves in the written archives through the front end's own
// loaders; the pictures that stand for real things (the field, the clubs) are checked against
// them.
#include "mkdata/parkwriter.h"
#include "tools/mkdata/artdataset.h"

#include "game/frontend/feart.h"
#include "game/frontend/fedialog.h"
#include "game/frontend/felabels.h"
#include "game/frontend/fetext.h"
#include "game/frontend/feticker.h"
#include "game/frontend/posfield.h"
#include "game/league/stock.h"
#include "lib/font/glyph.h"
#include "lib/font/text.h"
#include "lib/gfx/contrast.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/gfx/zone.h"
#include "lib/sys/archive.h"
#include "lib/sys/loadfile.h"
#include "lib/sys/memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What the screens ask for, bank by bank: the archive (a file of the front-end or support
// folder), the bank as the screen names it and the tags it looks up.
struct Wanted {
    const char *archive;
    const char *folder;
    std::string bank;
    std::vector<std::string> tags;
};

std::vector<std::string> Range(const char *format, int first, int last, int step = 1) {
    std::vector<std::string> tags;
    for (int i = first; i <= last; i += step) {
        char t[16];
        std::snprintf(t, sizeof t, format, i);
        tags.push_back(t);
    }
    return tags;
}

const std::vector<std::string> kSix = {"lnor", "lfoc", "ldow", "rnor", "rfoc", "rdow"};
const std::vector<std::string> kTwelve = {"lnor", "lfoc", "ldow", "rnor", "rfoc", "rdow",
                                          "unor", "ufoc", "udow", "dnor", "dfoc", "ddow"};
const std::vector<std::string> kTitles = {"0000", "0001", "0002"};
constexpr const char *F = "FRONTENDPATH:";
constexpr const char *S = "SUPPORTPATH:";

std::vector<Wanted> Manifest() {
    std::vector<Wanted> m = {
        // The common archive.
        {"zmisc.big", F, "button.psh", {"lnor", "lfoc", "ldow", "rnor", "rfoc", "rdow"}},
        {"zmisc.big", F, "dykblue.psh", {"0000", "0010", "0020", "0030", "0040"}},
        {"zmisc.big", F, "dykteal.psh", {"0000", "0010", "0020", "0030", "0040"}},
        {"zmisc.big", F, "dykgreen.psh", {"0000", "0010", "0020", "0030", "0040"}},
        {"zmisc.big", F, "scoregri.psh", {"0000", "0001", "0002"}},
        {"zmisc.big", F, "arrows.psh", kTwelve},
        {"zmisc.big", F, "sliders.psh", {"sred", "syel", "thmb"}},
        {"zmisc.big", F, "misc.psh", {"ball"}},
        // Team select, the logos, controllers and their backgrounds.
        {"zteamsel.big", F, "teamsel.psh", {"bbar", "bbal"}},
        {"zteamsel.big", F, "soverlay.psh", {"arow"}},
        {"zteamsel.big", F, "wipe.psh", {"1wip", "2wip"}},
        {"zteamsel.big", F, "effect1.psh", {"1efc"}},
        {"zteamsel.big", F, "effect2.psh", {"2efc"}},
        {"zlogos.big", F, "logos.psh", {}},
        {"zcontsel.big",
         F,
         "chooseco.psh",
         {"rnor", "rfoc", "rdow", "lnor", "lfoc", "ldow", "arup", "ardw"}},
        {"zcontsel.big", F, "contrlrs.psh", Range("%04d", 0, 24)},
        {"zoptions.big", F, "options.psh", {"arro", "obar", "ybar", "bacl", "bacr"}},
        {"zamerstd.big", F, "stadpict.psh", {}},
        {"zamerstd.big",
         F,
         "buttons.psh",
         {"lnor", "lfoc", "ldow", "rnor", "rfoc", "rdow", "bbar"}},
        {"zamerstd.big", F, "grid.psh", {"grid"}},
        {"zamerstd.big", F, "glow.psh", {"glow", "selg"}},
        {"zchsepos.big", F, "field.psh", {"fiel"}},
        {"zchsepos.big", F, "contrlrs.psh", Range("%04d", 0, 24)},
        {"zchsepos.big", F, "pos.psh", {}},
        {"zdbyoptn.big", F, "cntrlr.psh", Range("%04d", 0, 24)},
        {"zdbypick.big", F, "hrderby.psh", {"sbar", "sarw"}},
        // Series and versus.
        {"zssetupe.big", F, "back.psh", {"allg", "nllg"}},
        {"zssetupe.big", F, "soverlay.psh", {"arow"}},
        {"zssetupe.big", F, "bar.psh", {"bbar"}},
        {"zssetupe.big", F, "arrows.psh", kSix},
        {"zssetupe.big", F, "wipe.psh", {"1wip", "2wip"}},
        {"zssetupe.big", F, "effect1.psh", {"1efc"}},
        {"zssetupe.big", F, "effect2.psh", {"2efc"}},
        {"zsrstnde.big", F, "vs.psh", {"vers"}},
        // Season set-up, season screen and calendar.
        {"zseasetp.big",
         F,
         "seasetup.psh",
         {"lnor", "lfoc", "ldow", "rnor", "rfoc", "rdow", "tabn", "tabl", "pick", "rule"}},
        {"zseasch.big", F, "arrows.psh", kSix},
        {"zseasch.big",
         F,
         "seasched.psh",
         {"hcpu", "acpu", "blue", "redd", "grey", "grnn", "unor", "ufoc", "udow", "dnor", "dfoc",
          "ddow", "lnor", "lfoc", "ldow", "rnor", "rfoc", "rdow", "simg"}},
        {"zseasch.big", F, "highlite.psh", {"hlit"}},
        {"zseasch.big", F, "pulse.psh", {"puls"}},
        // Playoffs and awards.
        {"zplayoff.big",
         F,
         "posched.psh",
         {"6PIC", "3PIC", "4PIC", "5PIC", "7PIC", "11PI", "1PIC", "2PIC", "0PIC", "9PIC", "10PI",
          "8PIC"}},
        {"zplayoff.big", F, "soverlay.psh", {"arow"}},
        {"zawd_wsr.big", F, "awd_wsr.psh", {"3PSX", "2PSX"}},
        {"zawd_reg.big", F, "awd_reg.psh", {"ALVP", "PSX1"}},
        // The awards screens' titles, which the common frame's header takes from their archives.
        {"zawd_wsr.big", F, "title.psh", {"0000", "0001", "0002"}},
        {"zawd_reg.big", F, "title.psh", {"0000", "0001", "0002"}},
        // The box score after a game.
        {"zboxscor.big",
         F,
         "boxscore.psh",
         {"unor", "ufoc", "udow", "dnor", "dfoc", "ddow", "logo", "sbar", "sbut"}},
        {"zboxscor.big", F, "asmvp.psh", {"0000"}},
        {"zboxscor.big", F, "batt.psh", {"batt"}},
        {"zboxscor.big", F, "title.psh", {"0000", "0001", "0002"}},
        // Practice.
        {"zpracset.big", F, "picts.psh", {"pitc", "batt", "fiel"}},
        {"zpracset.big", F, "title.psh", {"0002"}},
        {"zpracset.big", F, "pitreslt.psh", {"0002"}},
        {"zpracset.big", F, "batreslt.psh", {"0002"}},
        {"zpracset.big", F, "fldreslt.psh", {"0002"}},
        {"zpracset.big", F, "contrlrs.psh", Range("%04d", 0, 19)},
        {"zpracpos.big", F, "contrlrs.psh", Range("%04d", 0, 19)},
        // Rosters, trades and statistics.
        {"zslineup.big", F, "sctitle.psh", {"0001", "temp"}},
        {"zslineup.big", F, "playerst.psh", {"plst"}},
        {"zslineup.big", F, "scouting.psh", {"scou"}},
        {"zslineup.big", F, "scfield.psh", {"fiel"}},
        {"zslineup.big", F, "teamlogo.psh", Range("%04d", 0, 33)},
        {"zstats.big", F, "stats1.psh", kSix},
        {"zstats.big", F, "sctitle.psh", {"0001", "temp"}},
        {"zstats.big", F, "field.psh", {"fiel"}},
        {"zstats.big", F, "teamlogo.psh", Range("%04d", 0, 33)},
        {"zexpand.big", F, "trade.psh", kTwelve},
        {"zexpand.big", F, "field.psh", {"fiel"}},
        {"zexpand.big", F, "teamlogo.psh", {"0031", "0030", "0032"}},
        {"zexpand.big", F, "sctitle.psh", {"0001", "temp"}},
        {"ztrade.big", F, "trade.psh", kTwelve},
        {"ztrade.big", F, "olddel.psh", {"DELT", "YESS", "NOOO"}},
        {"ztrade.big", F, "oldtrade.psh", {"badt"}},
        {"ztrade.big", F, "teamlogo.psh", Range("%04d", 0, 33)},
        {"zcreate.big",
         F,
         "create.psh",
         {"lbac", "rbac", "dnor", "dfoc", "ddow", "unor", "ufoc", "udow"}},
        {"zcreate.big", F, "etitle.psh", {"0000", "temp"}},
        {"zcreate.big", F, "femdl.psh", {"head", "helm", "hedc", "armw", "armm", "armd", "hips",
                                         "sjer", "fjer", "cjer", "f2je", "c2je", "nleg", "cleg",
                                         "1cgl", "2cgl", "3cgl", "4cgl", "1bgl", "2bgl", "3bgl",
                                         "1cap", "2cap", "shoe", "1bat", "2bat", "3bat", "4bat",
                                         "hanw", "hanm", "hand"}},
        {"zcreate.big",
         F,
         "head.psh",
         {"Lskn", "Dskn", "Mskn", "blnH", "dbrH", "lbrH", "redH", "drkH", "ful1", "mus5", "chn3",
          "got2", "hhat", "hhel"}},
        {"zsrfield.fsh", F, "", {"fiel"}},
        // Network set-up.
        {"znetwork.big",
         F,
         "netset.psh",
         {"lnor", "lfoc", "ldow", "rnor", "rfoc", "rdow", "lnr3", "lfc3", "ldn3", "rnr2", "rfc2",
          "rdn2", "baro", "bary"}},
        {"znetwork.big", F, "teamlogo.psh", Range("%04d", 0, 31)},
        // The start-up pictures and the credits.
        {"zlegal.big", S, "legal.psh", {"Legl"}},
        {"zlegal.big", S, "lic1.psh", {"Lic1"}},
        {"zlegal.big", S, "lic2.psh", {"Lic2"}},
        {"zlegal.big", S, "black.psh", {"blak"}},
        {"zovaduz.edo", S, "vblogo.psh", {"logo"}},
        {"zovaduz.edo", S, "loading.psh", {"load"}},
        {"zcredits.big",
         S,
         "credits.psh",
         {"0000", "cutt", "d010", "d020", "d030", "d040", "d080", "d060", "d070", "d080", "t010",
          "t020", "t030", "t040", "t080", "t060", "t070", "t080"}},
    };
    // The team logos of team select, season and series set-up (33 clubs by their tags).
    for (Wanted &w : m) {
        if (w.bank == "logos.psh")
            w.tags = {"0000", "0010", "0020", "0030", "0300", "0040", "0050", "0060", "0070",
                      "0080", "0090", "0100", "0110", "0120", "0130", "0140", "0150", "0160",
                      "0170", "0310", "0180", "0190", "0200", "0210", "0220", "0230", "0240",
                      "0250", "0260", "0270", "0280", "0290", "0320"};
        if (w.bank == "pos.psh") w.tags = Range("%04d", 0, 330, 10);
        if (w.bank == "stadpict.psh") {
            w.tags = Range("%04d", 1, 28);
            for (const char *t : {"0031", "0032", "0033", "0034", "0035"})
                w.tags.push_back(t);
        }
    }
    // Every screen with a header band finds its title by the colour scheme's tag.
    for (const char *a :
         {"zteamsel.big", "zcontsel.big", "zepregam.big", "zoptions.big", "zamerstd.big",
          "zslineup.big", "zssetupe.big", "zsrstnde.big", "zdbystde.big", "zdbyrslt.big",
          "zdbyoptn.big", "zdbypick.big", "zseasetp.big", "zseasch.big",  "zsearslt.big",
          "zseastde.big", "zplayoff.big", "zmemcard.big", "zchsepos.big", "zlstand.big",
          "ztemp.big",    "znewspap.big", "ztrade.big",   "zmain.big",    "zstadinf.big",
          "zstats.big",   "zpracset.big", "zpracpos.big", "zcreate.big",  "zexpand.big",
          "zleaders.big", "znetwork.big", "zmodem.big"})
        m.push_back({a, F, "title.psh", kTitles});
    // Each stadium's bank of pictures in zsinf.big, by ten times its number.
    for (int s = 0; s < 34; ++s) {
        char bank[16];
        std::snprintf(bank, sizeof bank, "%04d.fsh", 10 * s);
        m.push_back({"zsinf.big", F, bank, {"1pic", "4pic", "3pic", "2pic", "5pic"}});
    }
    // The generic player pictures, one bank per role.
    m.push_back({"zpicts.big", "PHOTOPATH:", "zpitch.fsh", {"pitc"}});
    m.push_back({"zpicts.big", "PHOTOPATH:", "zbatt.fsh", {"batt"}});
    m.push_back({"zpicts.big", "PHOTOPATH:", "zfield.fsh", {"fiel"}});
    // The choose-controller screen's team backgrounds, one per team code.
    for (const char *code : {"00", "01", "02", "03", "31", "04", "05", "06", "07", "08", "09",
                             "10", "11", "12", "13", "14", "15", "16", "17", "30", "18", "19",
                             "20", "21", "22", "23", "24", "25", "26", "27", "29", "28", "32"})
        m.push_back({"zcontbac.big", F, std::string(code) + "bb.fsh", {"0000"}});
    return m;
}

// The fonts each archive must carry.
struct WantedFont {
    const char *archive;
    const char *folder;
    const char *font;
};
const WantedFont kFonts[] = {
    {"zmisc.big", F, "trdgot18.pfn"},    {"zmisc.big", F, "trdgot16.pfn"},
    {"zmisc.big", F, "trdgot14.pfn"},    {"zteamsel.big", F, "hacht24.pfn"},
    {"zcontsel.big", F, "hacht18.pfn"},  {"zchsepos.big", F, "pos_x.pfn"},
    {"zssetupe.big", F, "hacht24.pfn"},  {"zsrstnde.big", F, "hacht24.pfn"},
    {"zstats.big", F, "hacht24.pfn"},    {"zexpand.big", F, "hacht24.pfn"},
    {"znetwork.big", F, "trdgot16.pfn"}, {"zboxscor.big", F, "hacht24.pfn"},
};

class FrontEndArt : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(data.write("feart"), ""); }
    static void TearDownTestSuite() { data.remove(); }
    void SetUp() override { ASSERT_GT(initmemmansize(400, 64 << 20), 0); }
    void TearDown() override {
        for (auto &[name, archive] : loaded)
            purgemem(archive);
        restorememman();
    }
    void *Archive(const char *name, const char *folder) {
        void *&a = loaded[name];
        if (!a) a = FEART_LoadBig((data.folder(folder) + "/" + name).c_str());
        return a;
    }
    static ArtDataSet data;
    std::map<std::string, void *> loaded;
};
ArtDataSet FrontEndArt::data;

TEST_F(FrontEndArt, EveryTagTheScreensAskForResolves) {
    int banks = 0, pictures = 0;
    for (const Wanted &w : Manifest()) {
        SCOPED_TRACE(std::string(w.archive) + " " + w.bank);
        const uint8_t *bank = nullptr;
        if (w.bank.empty()) {
            // A loose bank read whole.
            void *file = loadfiletomem0((data.folder(w.folder) + "/" + w.archive).c_str(), 0);
            ASSERT_NE(file, nullptr);
            loaded[w.archive] = file;
            ASSERT_EQ(validateshapebank(file, size_t(memblocksize(file)), 0), 1);
            bank = static_cast<const uint8_t *>(file);
        } else {
            void *archive = Archive(w.archive, w.folder);
            ASSERT_NE(archive, nullptr);
            bank = FEART_LoadFile(archive, w.bank.c_str());
        }
        ASSERT_NE(bank, nullptr);
        ++banks;
        std::string tags;
        for (const std::string &t : w.tags)
            tags += t;
        std::vector<ShapeRef> refs(w.tags.size());
        EXPECT_EQ(FEART_LocateShapes(bank, tags.c_str(), refs.data()), int32_t(w.tags.size()));
        for (size_t i = 0; i < refs.size(); ++i) {
            EXPECT_NE(refs[i].s, nullptr) << w.tags[i];
            EXPECT_GT(refs[i].width, 0) << w.tags[i];
            EXPECT_GT(refs[i].height, 0) << w.tags[i];
            ++pictures;
        }
    }
    for (const WantedFont &f : kFonts) {
        FEFont font{};
        EXPECT_EQ(FEART_LoadFont(Archive(f.archive, f.folder), f.font, &font), 1)
            << f.archive << " " << f.font;
    }
    // Every screen archive of the table loads.
    for (int32_t id = 1; id <= FEART_ARCHIVES; ++id) {
        int32_t support = 0;
        const char *name = FEART_ArchiveName(id, &support);
        EXPECT_NE(Archive(name, support ? S : F), nullptr) << id << " " << name;
    }
    std::printf("%d banks, %d pictures found\n", banks, pictures);
}

// The field diagram to scale: 90 feet between the bases, the rubber 60.5 feet from home, the
// fences 330 feet down the lines and 400 to centre field, the foul lines at right angles.
TEST_F(FrontEndArt, TheFieldIsDrawnToRealDimensions) {
    const uint8_t *bank = FEART_LoadFile(Archive("zstats.big", F), "field.psh");
    ShapeRef field{};
    ASSERT_EQ(FEART_LocateShapes(bank, "fiel", &field), 1);
    const FieldDiagram d = fielddiagram(field.width, field.height);
    auto pixel = [&](double x, double y) {
        double px, py;
        fieldpoint(d, x, y, &px, &py);
        const uint8_t *row =
            shapepixels(field.s) + size_t(int(py)) * size_t(shaperowbytes(field.s));
        const uint32_t p = row[2 * int(px)] | row[2 * int(px) + 1] << 8;
        return uint32_t((p >> 11) << 19 | ((p >> 5) & 63) << 10 | (p & 31) << 3);
    };
    auto white = [](uint32_t c) { return (c >> 16) > 0xE0 && ((c >> 8) & 255) > 0xE0; };
    auto brown = [](uint32_t c) { return (c >> 16) > ((c >> 8) & 255) && (c >> 16) > 0x80; };
    auto green = [](uint32_t c) {
        const uint32_t r = c >> 16, g = (c >> 8) & 255, b = c & 255;
        return g > r + 0x20 && g > b + 0x10;
    };
    const double half = 90.0 / std::sqrt(2.0);
    EXPECT_TRUE(white(pixel(half, half))) << "first base";
    EXPECT_TRUE(white(pixel(0, 2 * half))) << "second base";
    EXPECT_TRUE(white(pixel(-half, half))) << "third base";
    EXPECT_TRUE(brown(pixel(0, 60.5 + 4))) << "the mound";
    EXPECT_TRUE(green(pixel(0, 100))) << "the infield grass has no mound 100 feet out";
    EXPECT_TRUE(green(pixel(0, 390))) << "the centre-field grass";
    EXPECT_FALSE(green(pixel(0, 420))) << "beyond the 400-foot fence";
    // Down the lines: fair territory inside 330 feet, the stands beyond.
    const double line = std::sqrt(0.5);
    EXPECT_TRUE(green(pixel(300 * line - 3, 300 * line + 3)));
    EXPECT_TRUE(green(pixel(-300 * line + 3, 300 * line + 3)));
    EXPECT_FALSE(green(pixel(345 * line, 345 * line)));
    // The scale fits the park's 400 feet to centre into the picture.
    EXPECT_GT(d.scale * 400, 0.8 * field.height);
    EXPECT_LE(d.scale * 400, field.height);
}

// A picture's pixel as 0xRRGGBB (the front end's pictures are 5-6-5).
uint32_t Rgb(const ShapeRef &picture, int x, int y) {
    const uint8_t *row =
        shapepixels(picture.s) + size_t(y) * size_t(shaperowbytes(picture.s)) + size_t(2 * x);
    const uint32_t p = row[0] | row[1] << 8;
    return uint32_t((p >> 11) << 19 | ((p >> 5) & 63) << 10 | (p & 31) << 3);
}

// The positions screen's field as the screen shows it: each row's controller picture, placed
// where the screen places it, covers the middle of its own position's mark, and the diamond is
// where a viewer looks for each position.
TEST_F(FrontEndArt, ThePositionsFieldMarksEachPositionUnderItsController) {
    void *archive = Archive("zchsepos.big", F);
    ShapeRef field{}, pad{};
    ASSERT_EQ(FEART_LocateShapes(FEART_LoadFile(archive, "field.psh"), "fiel", &field), 1);
    ASSERT_EQ(FEART_LocateShapes(FEART_LoadFile(archive, "contrlrs.psh"), "0000", &pad), 1);
    ASSERT_EQ(field.width, POSFIELD_WIDTH);
    ASSERT_EQ(field.height, POSFIELD_HEIGHT);
    enum Ground { kMark, kChalk, kDirt, kGrass, kOther };
    auto ground = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= field.width || y >= field.height) return kOther;
        const uint32_t c = Rgb(field, x, y);
        const int r = int(c >> 16), g = int(c >> 8 & 255), b = int(c & 255);
        if (b > r + 0x40 && b > g + 0x20) return kMark;
        if (r > 0xE0 && g > 0xE0 && b > 0xE0) return kChalk;
        if (g > r + 0x20 && g > b + 0x10) return kGrass;
        if (r > g && g > b && r > 0x80) return kDirt;
        return kOther;
    };
    const char *const names[9] = {"P", "C", "1B", "2B", "3B", "SS", "LF", "CF", "RF"};
    double cx[9], cy[9];
    for (int k = 0; k < 9; ++k) {
        // The picture's corner in the field picture: both are drawn at their screen places.
        const int x0 = 2 * (POSFIELD_SPOTS[k][0] - POSFIELD_X),
                  y0 = 2 * (POSFIELD_SPOTS[k][1] - POSFIELD_Y);
        ASSERT_GE(x0, 0) << names[k];
        ASSERT_GE(y0, 0) << names[k];
        ASSERT_LE(x0 + pad.width, field.width) << names[k];
        ASSERT_LE(y0 + pad.height, field.height) << names[k];
        int covered = 0;
        for (int y = y0; y < y0 + pad.height; ++y)
            for (int x = x0; x < x0 + pad.width; ++x)
                covered += ground(x, y) == kMark;
        EXPECT_EQ(covered, pad.width * pad.height) << names[k] << ": the picture's mark";
        cx[k] = x0 + pad.width / 2.0;
        cy[k] = y0 + pad.height / 2.0;
        // The mark shows round the picture; beyond it, left and right, the infielders stand on
        // the dirt and the outfielders on the grass.
        const int row = int(cy[k]);
        EXPECT_EQ(ground(x0 - 2, row), kMark) << names[k];
        EXPECT_EQ(ground(x0 + pad.width + 1, row), kMark) << names[k];
        EXPECT_EQ(ground(int(cx[k]), y0 - 2), kMark) << names[k];
        for (int step : {-1, 1}) {
            int x = int(cx[k]);
            while (ground(x, row) == kMark)
                x += step;
            const Ground beyond = ground(x + 2 * step, row);
            EXPECT_EQ(beyond, k < 6 ? kDirt : kGrass)
                << names[k] << (step < 0 ? " left" : " right");
        }
    }
    // The bases and home plate: the chalk that holds a 5 x 5 square (the foul lines are
    // thinner), in clusters.
    std::vector<std::pair<double, double>> bags;
    std::vector<int> count;
    for (int y = 2; y + 2 < field.height; ++y)
        for (int x = 2; x + 2 < field.width; ++x) {
            bool solid = true;
            for (int dy = -2; dy <= 2 && solid; ++dy)
                for (int dx = -2; dx <= 2 && solid; ++dx)
                    solid = ground(x + dx, y + dy) == kChalk;
            if (!solid) continue;
            size_t i = 0;
            while (i < bags.size() &&
                   std::hypot(bags[i].first / count[i] - x, bags[i].second / count[i] - y) > 12)
                ++i;
            if (i == bags.size()) {
                bags.push_back({0, 0});
                count.push_back(0);
            }
            bags[i].first += x;
            bags[i].second += y;
            ++count[i];
        }
    ASSERT_EQ(bags.size(), 4u) << "home plate and three bases";
    struct Point {
        double x, y;
    };
    std::vector<Point> at;
    for (size_t i = 0; i < bags.size(); ++i)
        at.push_back({bags[i].first / count[i], bags[i].second / count[i]});
    auto most = [&](auto better) {
        Point best = at[0];
        for (const Point &p : at)
            if (better(p, best)) best = p;
        return best;
    };
    const Point home = most([](Point a, Point b) { return a.y > b.y; });
    const Point second = most([](Point a, Point b) { return a.y < b.y; });
    const Point first = most([](Point a, Point b) { return a.x > b.x; });
    const Point third = most([](Point a, Point b) { return a.x < b.x; });
    // Seen from behind home plate: home nearest, second farthest, first to the right.
    EXPECT_LT(third.x, home.x);
    EXPECT_GT(first.x, home.x);
    EXPECT_NEAR(second.x, home.x, 2);
    EXPECT_LT(second.y, first.y);
    EXPECT_LT(second.y, third.y);
    auto nearest = [&](int k) {
        const Point bases[4] = {home, first, second, third};
        int best = 0;
        for (int b = 1; b < 4; ++b)
            if (std::hypot(bases[b].x - cx[k], bases[b].y - cy[k]) <
                std::hypot(bases[best].x - cx[k], bases[best].y - cy[k]))
                best = b;
        return best;
    };
    // The pitcher on the line from home to second, between them; the catcher behind the plate.
    EXPECT_NEAR(cx[0], home.x, 2);
    EXPECT_LT(cy[0], home.y);
    EXPECT_GT(cy[0], second.y);
    EXPECT_NEAR(cx[1], home.x, 2);
    EXPECT_GT(cy[1], home.y);
    EXPECT_EQ(nearest(1), 0);
    // The corner infielders at their bases, the middle ones on each side of second.
    EXPECT_EQ(nearest(2), 1);
    EXPECT_EQ(nearest(4), 3);
    EXPECT_GT(cx[3], second.x);
    EXPECT_LT(cx[3], first.x);
    EXPECT_LT(cx[5], second.x);
    EXPECT_GT(cx[5], third.x);
    // The outfield beyond the infield, left to right.
    for (int k = 6; k < 9; ++k)
        EXPECT_LT(cy[k], second.y) << names[k];
    EXPECT_LT(cx[6], second.x);
    EXPECT_NEAR(cx[7], second.x, 4);
    EXPECT_GT(cx[8], second.x);
}

// Every club has its own logo, in its own colours.
// Each club's logo, in the big logo bank and in the screens' small one, by the one logo place
// of each team (the expansion clubs after the others).
// The box score's art as its screen shows it: the all-star game's award is a picture (a gold cup
// with a baseball on its face under a night sky with white stars), not a label; each arrow
// points its way (its tip's row narrower than its base's) and its three states differ.
TEST_F(FrontEndArt, TheBoxScoresAwardArtAndArrowsArePictures) {
    void *archive = Archive("zboxscor.big", F);
    ShapeRef cup{};
    ASSERT_EQ(FEART_LocateShapes(FEART_LoadFile(archive, "asmvp.psh"), "0000", &cup), 1);
    ASSERT_EQ(cup.width, 64);
    ASSERT_EQ(cup.height, 80);
    int gold = 0, night = 0, white = 0;
    for (int y = 0; y < cup.height; ++y)
        for (int x = 0; x < cup.width; ++x) {
            const uint32_t c = Rgb(cup, x, y);
            const int r = int(c >> 16), g = int(c >> 8 & 255), b = int(c & 255);
            gold += r > 0xB0 && g > 0x80 && b < 0x60 && r > b + 0x60;
            night += b > r + 0x30 && b > g + 0x10 && r < 0x40;
            white += r > 0xE0 && g > 0xE0 && b > 0xE0;
        }
    EXPECT_GT(gold, 500) << "the cup";
    EXPECT_GT(night, 1000) << "the night sky";
    EXPECT_GT(white, 60) << "the baseball and the stars";
    const uint32_t ball = Rgb(cup, 32, 27);
    EXPECT_GT(int(ball >> 16) + int(ball >> 8 & 255) + int(ball & 255), 3 * 0xC0)
        << "the baseball on the cup's face";

    const uint8_t *bank = FEART_LoadFile(archive, "boxscore.psh");
    ShapeRef up[3] = {}, down[3] = {};
    ASSERT_EQ(FEART_LocateShapes(bank, "unorufocudow", up), 3);
    ASSERT_EQ(FEART_LocateShapes(bank, "dnordfocddow", down), 3);
    // The width of a row's arrowhead: white on the plain and pressed buttons, black on the
    // focused (amber) one.
    auto span = [](const ShapeRef &a, int y, bool dark) {
        int first = -1, last = -1;
        for (int x = 0; x < a.width; ++x) {
            const uint32_t c = Rgb(a, x, y);
            const int sum = int(c >> 16) + int(c >> 8 & 255) + int(c & 255);
            if (dark ? sum < 0x60 : sum > 3 * 0xE0) {
                if (first < 0) first = x;
                last = x;
            }
        }
        return first < 0 ? 0 : last - first + 1;
    };
    for (int k = 0; k < 3; ++k) {
        const int h = up[k].height;
        EXPECT_LT(span(up[k], h * 3 / 8, k == 1), span(up[k], h * 5 / 8, k == 1))
            << "up " << k << " points up";
        EXPECT_GT(span(down[k], h * 3 / 8, k == 1), span(down[k], h * 5 / 8, k == 1))
            << "down " << k << " points down";
    }
    auto differ = [](const ShapeRef &a, const ShapeRef &b) {
        int n = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                n += Rgb(a, x, y) != Rgb(b, x, y);
        return n;
    };
    EXPECT_GT(differ(up[0], up[1]), 20) << "normal and focused";
    EXPECT_GT(differ(up[0], up[2]), 20) << "normal and pressed";
}

// The controllers' pictures as the choose-controller screen and the practice's box show them:
// row 0 a keyboard (rows of separate light keys), rows 1, 2 and 4 pads (two grips wider than
// tall, a dark cross on the left, red, yellow, green and blue buttons on the right), row 3 a
// joystick (a base broader than the stick above it); each in the colour of its controller
// mode, the same device in another mode another picture, and the background keyed out.
TEST_F(FrontEndArt, TheControllersLookLikeAKeyboardPadsAndAJoystick) {
    struct Bank {
        const char *archive, *entry;
        int rows;
    } const banks[] = {{"zcontsel.big", "contrlrs.psh", 5}, {"zpracset.big", "contrlrs.psh", 4}};
    static const uint16_t kMode[5] = {0xCCC0, 0xA000, 0xDB00, 0x7BFE, 0x0400};
    for (const Bank &b : banks) {
        const uint8_t *bank = FEART_LoadFile(Archive(b.archive, F), b.entry);
        ASSERT_NE(bank, nullptr) << b.archive;
        std::vector<ShapeRef> pictures(size_t(5 * b.rows));
        std::string tags;
        for (const std::string &t : Range("%04d", 0, 5 * b.rows - 1))
            tags += t;
        ASSERT_EQ(FEART_LocateShapes(bank, tags.c_str(), pictures.data()), 5 * b.rows);
        for (int i = 0; i < 5 * b.rows; ++i) {
            const int row = i / 5, mode = i % 5;
            SCOPED_TRACE(std::string(b.archive) + " picture " + std::to_string(i));
            const ShapeRef &p = pictures[size_t(i)];
            ASSERT_EQ(p.width, FECONTROLLER_PICTUREWIDTH);
            ASSERT_EQ(p.height, FECONTROLLER_PICTUREHEIGHT);
            auto raw = [&](int x, int y) {
                const uint8_t *q =
                    shapepixels(p.s) + size_t(y) * size_t(shaperowbytes(p.s)) + size_t(2 * x);
                return uint16_t(q[0] | q[1] << 8);
            };
            auto rgb = [&](int x, int y, int *r, int *g, int *bl) {
                const uint32_t c = Rgb(p, x, y);
                *r = int(c >> 16), *g = int(c >> 8 & 255), *bl = int(c & 255);
            };
            int accent = 0, keyed = 0, light = 0;
            int red = 0, yellow = 0, green = 0, blue = 0, darkLeft = 0, redAnywhere = 0;
            int minX = p.width, maxX = -1, minY = p.height, maxY = -1;
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x) {
                    if (raw(x, y) == 0) {
                        ++keyed;
                        continue;
                    }
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                    accent += raw(x, y) == kMode[mode];
                    int r, g, bl;
                    rgb(x, y, &r, &g, &bl);
                    light += r > 0xD0 && g > 0xD0 && bl > 0xD0;
                    redAnywhere += r > 0xC0 && g < 0x60 && bl < 0x60;
                    if (x > p.width / 2) {
                        red += r > 0xC0 && g < 0x60 && bl < 0x60;
                        yellow += r > 0xE0 && g > 0xC0 && bl < 0x60;
                        green += g > r + 0x30 && g > bl + 0x20;
                        blue += bl > r + 0x60 && bl > g + 0x20;
                    } else {
                        darkLeft += r < 0x30 && g < 0x30 && bl < 0x30;
                    }
                }
            EXPECT_GT(accent, 6) << "the mode's colour";
            EXPECT_GT(keyed, p.width * p.height / 10) << "the background keyed out";
            if (row == 0) {
                // The keys: along the middle of the second key row, separate light keys.
                int best = 0;
                for (int y = 0; y < p.height; ++y) {
                    int keys = 0;
                    for (int x = 1; x < p.width; ++x) {
                        int r, g, bl, r0, g0, b0;
                        rgb(x, y, &r, &g, &bl);
                        rgb(x - 1, y, &r0, &g0, &b0);
                        keys += r > 0xD0 && g > 0xD0 && bl > 0xD0 && !(r0 > 0xD0 && g0 > 0xD0);
                    }
                    best = std::max(best, keys);
                }
                EXPECT_GE(best, 8) << "a row of keys";
                EXPECT_GT(light, 150) << "the keycaps";
                EXPECT_GT(maxX - minX, 2 * (maxY - minY)) << "a keyboard is long and low";
            } else if (row == 3) {
                auto span = [&](int y) {
                    int first = -1, last = -1;
                    for (int x = 0; x < p.width; ++x)
                        if (raw(x, y) != 0) {
                            if (first < 0) first = x;
                            last = x;
                        }
                    return first < 0 ? 0 : last - first + 1;
                };
                EXPECT_GT(span(p.height - 3), 3 * span(p.height / 2)) << "the base under the stick";
                EXPECT_GT(redAnywhere, 0) << "the fire button";
            } else {
                EXPECT_GT(maxX - minX, (maxY - minY) * 3 / 2) << "two grips side by side";
                EXPECT_GT(darkLeft, 20) << "the cross";
                EXPECT_GT(red, 0);
                EXPECT_GT(yellow, 0);
                EXPECT_GT(green, 0);
                EXPECT_GT(blue, 0);
            }
            if (mode > 0) {
                const ShapeRef &first = pictures[size_t(i - mode)];
                int differ = 0;
                for (int y = 0; y < p.height; ++y)
                    for (int x = 0; x < p.width; ++x) {
                        const uint8_t *a = shapepixels(p.s) + y * shaperowbytes(p.s) + 2 * x;
                        const uint8_t *o =
                            shapepixels(first.s) + y * shaperowbytes(first.s) + 2 * x;
                        differ += a[0] != o[0] || a[1] != o[1];
                    }
                EXPECT_GT(differ, 6) << "mode " << mode << " against mode 0";
            }
        }
    }
}

TEST_F(FrontEndArt, EveryClubHasItsOwnLogoInItsColours) {
    struct Bank {
        const char *archive, *entry;
        const char *(*tag)(int32_t team);
        int32_t teams;
    } const banks[] = {{"zlogos.big", "logos.psh", FE_LogoTag, 33},
                       {"znetwork.big", "teamlogo.psh", FE_LogoBankTag, 32}};
    for (const Bank &b : banks) {
        SCOPED_TRACE(b.entry);
        const uint8_t *bank = FEART_LoadFile(Archive(b.archive, F), b.entry);
        ASSERT_NE(bank, nullptr);
        std::set<std::vector<uint8_t>> seen;
        for (int32_t team = 0; team < b.teams; ++team) {
            ShapeRef logo{};
            ASSERT_EQ(FEART_LocateShapes(bank, b.tag(team), &logo), 1) << team;
            const size_t bytes = size_t(shaperowbytes(logo.s)) * size_t(logo.height);
            const uint8_t *p = shapepixels(logo.s);
            EXPECT_TRUE(seen.insert(std::vector<uint8_t>(p, p + bytes)).second) << team;
            // The club's primary colour is the logo's own (as 5-6-5).
            const uint32_t c = FE_Club(team).primary;
            const uint16_t want =
                uint16_t(((c >> 19) & 31) << 11 | ((c >> 10) & 63) << 5 | ((c >> 3) & 31));
            int found = 0;
            for (size_t i = 0; i + 1 < bytes; i += 2)
                found += uint16_t(p[i] | p[i + 1] << 8) == (want ? want : 1);
            EXPECT_GT(found, logo.width * logo.height / 10) << team;
        }
    }
}

// Choose controller's club backgrounds: the city's name reads on the club's colour. In the
// band of the name, the letters' colour (the commonest that is neither the row's background nor
// the black shadow) stands against the background by at least 3:1, as large letters need.
TEST_F(FrontEndArt, EveryClubsNameReadsOnItsControllerBackground) {
    static const char *const kCodes[33] = {"00", "01", "02", "03", "31", "04", "05", "06", "07",
                                           "08", "09", "10", "11", "12", "13", "14", "15", "16",
                                           "17", "30", "18", "19", "20", "21", "22", "23", "24",
                                           "25", "26", "27", "29", "28", "32"};
    void *archive = Archive("zcontbac.big", F);
    ASSERT_NE(archive, nullptr);
    for (int team = 0; team < 33; ++team) {
        SCOPED_TRACE(FE_Club(team).city);
        const std::string entry = std::string(kCodes[team]) + "bb.psh";
        ShapeRef back{};
        ASSERT_EQ(FEART_LocateShapes(FEART_LoadFile(archive, entry.c_str()), "0000", &back), 1);
        std::map<std::pair<uint32_t, uint32_t>, int> inkOnRow; // (ink, background): pixels
        for (int y = 180; y < std::min(back.height, 215); ++y) {
            const uint32_t row = Rgb(back, 1, y);
            for (int x = 2; x < back.width - 2; ++x) {
                const uint32_t p = Rgb(back, x, y);
                if (p != row && p != 0) ++inkOnRow[{p, row}];
            }
        }
        ASSERT_FALSE(inkOnRow.empty()) << "no name drawn";
        std::map<uint32_t, int> ink;
        for (const auto &[pair, n] : inkOnRow)
            ink[pair.first] += n;
        const uint32_t letters = std::max_element(ink.begin(), ink.end(), [](auto &a, auto &b) {
                                     return a.second < b.second;
                                 })->first;
        for (const auto &[pair, n] : inkOnRow) {
            if (pair.first != letters) continue;
            EXPECT_GE(ContrastRatio(letters, pair.second), 3.0)
                << std::hex << letters << " on " << pair.second;
        }
    }
}

// The awards' title plaques (amber panels with the award's name): on each row through the
// letters, their colour (the commonest that is not the row's ground) stands against the
// ground by at least 3:1. White letters on the amber did not read.
TEST_F(FrontEndArt, TheAwardTitlesReadOnTheirPlaques) {
    const struct {
        const char *archive, *entry, *tags;
    } plaques[] = {{"zawd_wsr.big", "awd_wsr.psh", "3PSX2PSX"},
                   {"zawd_reg.big", "awd_reg.psh", "ALVPPSX1"}};
    for (const auto &p : plaques) {
        ShapeRef titles[2] = {};
        void *archive = Archive(p.archive, F);
        ASSERT_NE(archive, nullptr) << p.archive;
        ASSERT_EQ(FEART_LocateShapes(FEART_LoadFile(archive, p.entry), p.tags, titles), 2);
        for (const ShapeRef &t : titles) {
            ASSERT_NE(t.s, nullptr) << p.entry;
            std::map<uint32_t, int> ink;
            std::map<std::pair<uint32_t, uint32_t>, int> inkOnRow;
            for (int y = t.height / 3; y < 2 * t.height / 3; ++y) {
                const uint32_t ground = Rgb(t, 3, y);
                for (int x = 3; x < t.width - 3; ++x) {
                    const uint32_t c = Rgb(t, x, y);
                    if (c == ground) continue;
                    ++ink[c];
                    ++inkOnRow[{c, ground}];
                }
            }
            ASSERT_FALSE(ink.empty()) << p.entry << ": no letters";
            const uint32_t letters = std::max_element(ink.begin(), ink.end(), [](auto &a, auto &b) {
                                         return a.second < b.second;
                                     })->first;
            for (const auto &[pair, n] : inkOnRow) {
                if (pair.first != letters) continue;
                EXPECT_GE(ContrastRatio(letters, pair.second), 3.0)
                    << p.entry << ": " << std::hex << letters << " on " << pair.second;
            }
        }
    }
}

// The message dialog over any screen: whichever of the data set's fonts a screen left current,
// every line of every message is drawn inside the box with room to spare on both sides.
TEST_F(FrontEndArt, EveryMessageLineStaysInsideTheDialog) {
    freerowtable();
    rowtblentries = ROWTABLEDEFAULT;
    initrow();
    currentwindow = {};
    zoneinit(nullptr, 16);
    window *page = createwindowptr(640, 480, 16, 0);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(setwindow(page));
    ASSERT_EQ(FEART_LoadFont(Archive("zmisc.big", F), "trdgot14.pfn", &gFEBoxFont), 1);
    constexpr int32_t x = 85, y = 90;
    for (const WantedFont &f : kFonts) {
        SCOPED_TRACE(std::string(f.archive) + " " + f.font);
        FEFont screen{};
        ASSERT_EQ(FEART_LoadFont(Archive(f.archive, f.folder), f.font, &screen), 1);
        for (int32_t message = 1; message < FEDIALOG_MESSAGES; ++message) {
            FETEXT_SelectFont(screen);
            MessageDialog d{};
            FEDIALOG_Open(&d, x, y, 0);
            FEDIALOG_Show(&d, message); // as the header bar opens its dialog
            clearwindow(0);
            FEDIALOG_Draw(&d);
            // The white of the lines, above the button row.
            int32_t left = 640, right = -1;
            for (int32_t py = 2 * y - 2; py < 2 * (y + FEDIALOG_HEIGHT - 15) - 2; ++py)
                for (int32_t px = 0; px < 640; ++px) {
                    const uint8_t *at = page->pixels + page->rowtable[py] + page->columntable[px];
                    if ((at[0] | at[1] << 8) != 0xFFFF) continue;
                    left = std::min(left, px);
                    right = std::max(right, px);
                }
            ASSERT_LE(left, right) << "message " << message << " drawn";
            EXPECT_GE(left, 2 * (x + 2)) << "message " << message;
            EXPECT_LT(right, 2 * (x + FEDIALOG_WIDTH - 2)) << "message " << message;
        }
    }
    resetwindow();
    freewindow(page);
    zonefree();
    freeglyphpainter();
    textstate = textstaterecord{};
    gFEBoxFont = {};
    freerowtable();
}

// The ticker's trivia: 373 lines the program reads from the common archive, the rules' figures
// as the real game has them, and every park's fences as the parks' own geometry gives them.
TEST_F(FrontEndArt, TriviaStatesTheRulesAndTheParksAsTheyAre) {
    const std::vector<std::string> lines = trivialines();
    EXPECT_EQ(lines.size(), size_t(FETICKER_LINES));
    std::set<std::string> distinct(lines.begin(), lines.end());
    EXPECT_EQ(distinct.size(), lines.size());
    for (const std::string &l : lines) {
        EXPECT_LE(l.size(), 191u) << l;
        for (char c : l)
            EXPECT_FALSE(c >= 'a' && c <= 'z') << l;
    }
    // The program reads them all.
    const uint8_t *text = FEART_LoadFile(Archive("zmisc.big", F), "trivia.txt");
    ASSERT_NE(text, nullptr);
    FETICKER_SetTrivia(reinterpret_cast<const char *>(text), lastbigentrysize);
    EXPECT_EQ(FETICKER_TriviaCount(), FETICKER_LINES);
    FETICKER_SetTrivia(nullptr, 0);

    auto has = [&](const std::string &part) {
        for (const std::string &l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    };
    // The diamond: 90 feet a side, so 90 x sqrt(2) feet to second base (127 feet 3 3/8 inches,
    // to the eighth of an inch); the rubber at 60 feet 6 inches.
    EXPECT_TRUE(has("BASES ARE 90 FEET APART"));
    const double second = 90.0 * std::sqrt(2.0) * 12.0; // inches
    EXPECT_NEAR(second, 127 * 12 + 3.375, 0.125);
    EXPECT_TRUE(has("127 FEET 3 3/8 INCHES FROM HOME PLATE TO SECOND BASE"));
    EXPECT_TRUE(has("60 FEET 6 INCHES FROM HOME PLATE"));
    EXPECT_TRUE(has("NINE INNINGS"));
    EXPECT_TRUE(has("162 GAMES"));
    EXPECT_TRUE(has("ALL 27 BATTERS")) << "nine innings of three outs";
    EXPECT_TRUE(has("108 DOUBLE STITCHES"));
    EXPECT_TRUE(has("HOME PLATE IS 17 INCHES WIDE"));
    EXPECT_TRUE(has("25 PLAYERS"));
    // Every club's park, its fences as the park's geometry has them, within real-league sizes.
    for (int team = 0; team < 30; ++team) {
        const ParkDimensions d = parkdimensions(team);
        const std::string park = FE_StadiumName(team);
        SCOPED_TRACE(park);
        EXPECT_TRUE(has(std::string(FE_ClubName(team)) + " PLAY THEIR HOME GAMES AT " + park));
        EXPECT_TRUE(has(park + " IS " + std::to_string(d.leftLine) + " FEET DOWN THE LEFT"));
        EXPECT_TRUE(has(park + " IS " + std::to_string(d.center) + " FEET TO STRAIGHTAWAY"));
        EXPECT_TRUE(has(park + " IS " + std::to_string(d.rightLine) + " FEET DOWN THE RIGHT"));
        EXPECT_GE(d.leftLine, 310);
        EXPECT_LE(d.leftLine, 355);
        EXPECT_GE(d.center, 390);
        EXPECT_LE(d.center, 435);
    }
}

} // namespace

// ---- the players' faces ------------------------------------------------------------------------

#include "game/frontend/pict.h"
#include "game/league/league.h"
#include "game/league/roster.h"
#include "lib/sys/bytes.h"
#include "lib/sys/file.h"
#include "mkdata/facewriter.h"

#include <chrono>
#include <fstream>
#include <iterator>

namespace {

std::string gDataFolder;
const char *DataPath(const char *name) {
    static std::string joined;
    joined = gDataFolder + "/" + name;
    return joined.c_str();
}
std::string gPhotoFolder;
const char *PhotoPath(const char *name) {
    static std::string joined;
    joined = gPhotoFolder + "/" + name;
    return joined.c_str();
}

uint16_t To565(uint32_t rgb) {
    return uint16_t(((rgb >> 19) & 0x1F) << 11 | ((rgb >> 10) & 0x3F) << 5 | ((rgb >> 3) & 0x1F));
}

class PlayerFaces : public FrontEndArt {
protected:
    void SetUp() override {
        FrontEndArt::SetUp();
        gDataFolder = data.folder("DATAPATH:");
        gPhotoFolder = data.folder("PHOTOPATH:");
        LEAGUE_SetPathHook(DataPath);
        ASSERT_EQ(STOCK_Load0(DataPath(kStockFileName)), 1);
        std::memset(&gLeague, 0, sizeof gLeague);
        ROSTER_Init();
        PICT_SetPath(PhotoPath);
    }
    void TearDown() override {
        PICT_SetPath(nullptr);
        setbigfile(nullptr);
        closefilehandles();
        STOCK_Free();
        LEAGUE_SetPathHook(nullptr);
        FrontEndArt::TearDown();
    }
};

TEST_F(PlayerFaces, EveryStockPlayerLoadsHisOwnFaceInHisClubsCap) {
    std::set<int32_t> seen;
    std::set<std::vector<uint8_t>> distinct;
    for (int32_t team = 0; team < kCreatedTeam; ++team) {
        for (int32_t slot = 0; slot < PICT_TABLESLOTS; ++slot) {
            const int32_t id = ROSTER_GetSlotPlayerId(team, slot);
            if (id < 0 || id >= kStockPlayers) continue;
            SCOPED_TRACE(testing::Message() << "team " << team << " slot " << slot);
            void *bank = nullptr;
            const shape *s = nullptr;
            ASSERT_EQ(PICT_LoadPlayer(&bank, &s, team, slot, nullptr), 1);
            EXPECT_FALSE(PICT_LastWasGeneric());
            ASSERT_NE(s, nullptr);
            ASSERT_EQ(shapewidth(s), FACE_WIDTH);
            ASSERT_EQ(shapeheight(s), FACE_HEIGHT);
            const uint8_t *pixels = shapepixels(s);
            if (team < kLeagueTeams && seen.insert(id).second) {
                // The crown of the cap, above the brow, in the club's colour.
                const uint8_t *at = pixels + 2 * (18 * FACE_WIDTH + 24);
                EXPECT_EQ(getle16(at), To565(FE_Club(team).primary));
                distinct.insert({pixels, pixels + 2 * FACE_WIDTH * FACE_HEIGHT});
            }
            seen.insert(id);
            PICT_Free(&bank);
        }
    }
    EXPECT_EQ(seen.size(), size_t(kStockPlayers)) << "every stock player stands on a roster";
    // Skin, hair, facial hair, age and build tell the players of a club apart.
    EXPECT_GT(distinct.size(), 700u);
}

TEST_F(PlayerFaces, CreatedPlayersTakeTheirRolesPicture) {
    // Created players 826.. on the created team: a pitcher, a designated hitter, a shortstop.
    const int32_t codes[3] = {1, 9, 6};
    for (int32_t k = 0; k < 3; ++k) {
        ROSTER_SetCreatedId(k, kFirstCreatedId + k);
        PlayerInfo *info = ROSTER_GetCreatedInfo(k);
        std::memset(info, 0, sizeof *info);
        info->words[1] |= uint32_t(codes[k]) << 13;
        gLeague.teams[kCreatedTeam].slots[k] = int16_t(kFirstCreatedId + k);
    }
    void *archive = Archive("zpicts.big", "PHOTOPATH:");
    ASSERT_NE(archive, nullptr);
    const char *const generic[3][2] = {
        {"zpitch.fsh", "pitc"}, {"zbatt.fsh", "batt"}, {"zfield.fsh", "fiel"}};
    for (int32_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(generic[k][1]);
        void *bank = nullptr;
        const shape *s = nullptr;
        ASSERT_EQ(PICT_LoadPlayer(&bank, &s, kCreatedTeam, k, nullptr), 1);
        EXPECT_TRUE(PICT_LastWasGeneric());
        const shape *want = findshape(FEART_LoadFile(archive, generic[k][0]), generic[k][1]);
        ASSERT_NE(want, nullptr);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(shapewidth(s), shapewidth(want));
        ASSERT_EQ(shapeheight(s), shapeheight(want));
        EXPECT_EQ(std::memcmp(shapepixels(s), shapepixels(want),
                              size_t(2 * shapewidth(s) * shapeheight(s))),
                  0);
        PICT_Free(&bank);
    }
}

// The faces depend on the players alone (the builder's time for them is printed).
TEST_F(PlayerFaces, EveryBuildDrawsTheSameFaces) {
    std::vector<uint8_t> players;
    std::ifstream in(DataPath(kStockFileName), std::ios::binary);
    players.assign(std::istreambuf_iterator<char>(in), {});
    std::vector<ArchiveEntry> entries;
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(faceentries(players, &entries, error)) << error;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%zu faces in %.2f s\n", entries.size(), seconds);
    EXPECT_EQ(entries.size(), size_t(kStockPlayers));
    // Built twice, the same pictures.
    std::vector<ArchiveEntry> again;
    ASSERT_TRUE(faceentries(players, &again, error));
    for (size_t i = 0; i < entries.size(); i += 97)
        EXPECT_EQ(entries[i].data, again[i].data) << entries[i].name;
    players.resize(1000);
    EXPECT_FALSE(faceentries(players, &again, error));
}

} // namespace
