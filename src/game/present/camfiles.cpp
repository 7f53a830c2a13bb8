/*
 * Turns a pair of file images into the camera's definition and phase tables, and resolves
 * reference codes to live points of the match. CAM_LoadFiles reads both files and hands them to
 * CAM_LoadImages, which checks the pair before it fills the tables and copies what it keeps, so
 * the images can go afterwards. The loaded byte and the definition block belong to the camera
 * record, while the pointer table, its count and the phase table are statics here; loading and
 * freeing must keep the two in step. Pointers from CAM_DefAt end with CAM_FreeDefs.
 */
#include "game/present/camfiles.h"

#include <cstddef>
#include <cstring>

#include "game/league/stock.h"
#include "game/play/matchstate.h"
#include "game/present/camview.h"
#include "lib/sys/bytes.h"
#include "lib/sys/fatal.h"
#include "lib/sys/loadfile.h"
#include "lib/sys/memory.h"

namespace {

constexpr const char *kModule = "game/present/camfiles";

// Slots below gDefCount point into the one block held by the camera record's defBlock; the slots
// from gDefCount on are null.
CameraDef *gDefs[kCamDefSlots] = {};
int32_t gDefCount = 0;
// CAM_FreeDefs leaves this table as it was, so its indices mean something only while definitions
// are loaded.
CameraPhaseTable gPhase{};

// The predicted catch point is worked out when asked: where the predicted flight comes down
// through the catching height.
FieldPoint gCatchPoint{};
constexpr int32_t kCatchHeight = 160;

// The result points into the figure itself, so a caller that keeps it sees the figure move; one
// that needs a fixed position must copy it. A null figure gives null.
const FieldPoint *FigurePoint(const FigureHead *f) {
    // posX, posY, posZ lie together as a FieldPoint does.
    static_assert(offsetof(FigureHead, posY) == offsetof(FigureHead, posX) + 4);
    static_assert(offsetof(FigureHead, posZ) == offsetof(FigureHead, posX) + 8);
    return f ? reinterpret_cast<const FieldPoint *>(&f->posX) : nullptr;
}

// Works the point out afresh on each call into one shared static, so an earlier result changes
// with the next call. The landing position stands when the path has no downward crossing.
const FieldPoint *CatchPoint() {
    const BallState &b = gMatch.ball;
    gCatchPoint = b.landingPos;
    const int32_t line = kCatchHeight << 16;
    for (int k = 1; k < kBallPathTicks; ++k) {
        const FixPoint &p = b.pathTable[k - 1], &q = b.pathTable[k];
        // Only a fall through the line counts, and the first one wins. The later sample is taken
        // as it is, without interpolation: heights 165 then 158 give a point at height 158.
        if (p.y >= line && q.y < line) {
            gCatchPoint = FieldPoint{q.x >> 16, q.y >> 16, q.z >> 16};
            break;
        }
    }
    return &gCatchPoint;
}

// A definition's words go into sums and products with the ball and the figures: values past what
// any park needs are brought within it when the file is loaded, so no sum overflows. Sensible
// definitions are unchanged (positions within a million feet either way, fractions and zoom
// within 8.0); the spring words keep their values, which the no-smoothing test compares.
constexpr int32_t kWorld = 1 << 24;
constexpr int32_t kFraction = 8 << 16;
void Bound(int32_t &v, int32_t limit) {
    v = v < -limit ? -limit : v > limit ? limit : v;
}
// Modes, reference codes, move flags, arcs and the rate pass unchanged as well; a mode outside the
// known ones falls to the default branch in CAM_ApplyDef.
void BoundDef(CameraDef &d) {
    for (int a = 0; a < 3; ++a) {
        Bound(d.eye[a], kWorld);
        Bound(d.anchor[a], kWorld);
        Bound(d.look[a], kWorld);
        Bound(d.eyeFrac[a], kFraction);
    }
    for (int32_t *v : {&d.headingValue, &d.pitchValue, &d.eyeMinX, &d.eyeMinY, &d.boundOriginZ,
                       &d.boundOriginX, &d.eyeMaxY, &d.eyeMaxZ, &d.boundRadius, &d.boundDepth})
        Bound(*v, kWorld);
    Bound(d.zoom, kFraction);
}

// Forgets the pointers without giving the block back; whoever calls this must have purged the
// block or know that there is none.
void ClearTable() {
    for (CameraDef *&d : gDefs)
        d = nullptr;
    gDefCount = 0;
}

} // namespace

// The runs follow one another without a gap up to byte 228, then jump to the zoom at 252. The run
// {40, 3}, for example, covers bytes 40, 44 and 48, and the next begins at 52.
const CamDefField kCamDefFields[] = {
    {0, 3},   {12, 3},  {24, 3},  {36, 1},  {40, 3},  {52, 1},  {56, 1},  {60, 3},  {72, 1},
    {76, 1},  {80, 1},  {84, 1},  {88, 1},  {92, 1},  {96, 1},  {100, 3}, {112, 3}, {124, 3},
    {136, 3}, {148, 1}, {152, 1}, {156, 1}, {160, 1}, {164, 1}, {168, 1}, {172, 2}, {180, 2},
    {188, 2}, {196, 2}, {204, 2}, {212, 2}, {220, 1}, {224, 1}, {252, 1},
};
const size_t kCamDefFieldCount = sizeof(kCamDefFields) / sizeof(kCamDefFields[0]);

// The record's words lie in memory as in the file: the field list reads each run into the
// struct at the same offset.
static_assert(offsetof(CameraDef, eyeFrac) == 12 && offsetof(CameraDef, anchorRef) == 36 &&
              offsetof(CameraDef, eyeMode) == 40 && offsetof(CameraDef, lookRefA) == 52 &&
              offsetof(CameraDef, look) == 60 && offsetof(CameraDef, headingValue) == 72 &&
              offsetof(CameraDef, headingMode) == 80 && offsetof(CameraDef, eyeMove) == 88 &&
              offsetof(CameraDef, rate) == 96 && offsetof(CameraDef, eyeSpring1) == 100 &&
              offsetof(CameraDef, eyeVelLow) == 124 && offsetof(CameraDef, eyeMinX) == 148 &&
              offsetof(CameraDef, boundOriginZ) == 156 && offsetof(CameraDef, eyeMaxY) == 164 &&
              offsetof(CameraDef, angleSpring1) == 172 && offsetof(CameraDef, angleVelLow) == 188 &&
              offsetof(CameraDef, arcStart) == 204 && offsetof(CameraDef, arcEnd) == 212 &&
              offsetof(CameraDef, boundRadius) == 220 && offsetof(CameraDef, unused) == 228 &&
              offsetof(CameraDef, zoom) == 252 && offsetof(CameraDef, name) == 256);

const char *const kCamRequiredNames[16] = {
    "Wide cam",         "Home Run01",     "Home Run02",      "Home Run03",
    "WSTeamCam",        "WSPlayerCam",    "RevSpec1",        "OpenCamEnd0",
    "OpenSweepCam",     "InfieldLocked",  "LeftfieldLocked", "CenterfieldLocked",
    "RightfieldLocked", "FoulleftLocked", "FoulbackLocked",  "FoulrightLocked"};

// Clearing the struct first leaves the bytes that the list skips at zero. Each word is assembled
// from little-endian bytes, so the result doesn't depend on the machine's byte order. The name may
// come out without a closing NUL.
void CAM_ReadDef(std::span<const uint8_t, 288> bytes, CameraDef &def) {
    def = CameraDef{};
    auto *out = reinterpret_cast<uint8_t *>(&def);
    ByteReader r(bytes.data(), bytes.size());
    for (size_t f = 0; f < kCamDefFieldCount; ++f) {
        r.seek(kCamDefFields[f].offset);
        for (int w = 0; w < kCamDefFields[f].words; ++w) {
            const int32_t v = int32_t(r.u32le());
            std::memcpy(out + kCamDefFields[f].offset + 4 * w, &v, 4);
        }
    }
    r.seek(kCamDefNameOffset);
    r.bytes(def.name, sizeof def.name);
}

// The bytes the field list skips are written as zero, so a record that held something there
// doesn't come back byte for byte.
void CAM_WriteDef(const CameraDef &def, std::span<uint8_t, 288> bytes) {
    std::memset(bytes.data(), 0, bytes.size());
    const auto *in = reinterpret_cast<const uint8_t *>(&def);
    for (size_t f = 0; f < kCamDefFieldCount; ++f)
        for (int w = 0; w < kCamDefFields[f].words; ++w) {
            int32_t v;
            std::memcpy(&v, in + kCamDefFields[f].offset + 4 * w, 4);
            putle32(bytes.data() + kCamDefFields[f].offset + 4 * w, uint32_t(v));
        }
    std::memcpy(bytes.data() + kCamDefNameOffset, def.name, sizeof def.name);
}

void CAM_ReadPhase(std::span<const uint8_t, 432> bytes, CameraPhaseTable &t) {
    ByteReader r(bytes.data(), bytes.size());
    for (int k = 0; k < 4; ++k) {
        // A row takes 44 bytes but only 40 are read: two sides of five words. Row 3 starts at 4 +
        // 132 = 136 and its words end at 176, where the random count lies.
        r.seek(4 + 44 * size_t(k));
        for (int s = 0; s < 2; ++s)
            for (int l = 0; l < 5; ++l)
                t.grid[k][s][l] = int32_t(r.u32le());
    }
    // From here the words are consecutive: count at 176, 32 entries to 308, count at 308, 30
    // entries to 432. Both lists are read whole, whatever their counts say.
    r.seek(176);
    t.randomCount = int32_t(r.u32le());
    for (int32_t &v : t.randomList)
        v = int32_t(r.u32le());
    t.tvCount = int32_t(r.u32le());
    for (int32_t &v : t.tvList)
        v = int32_t(r.u32le());
}

void CAM_WritePhase(const CameraPhaseTable &t, std::span<uint8_t, 432> bytes) {
    // Zeroes the first word and the one between two rows, which the loops below don't write.
    std::memset(bytes.data(), 0, bytes.size());
    for (int k = 0; k < 4; ++k)
        for (int s = 0; s < 2; ++s)
            for (int l = 0; l < 5; ++l)
                putle32(bytes.data() + 4 + 44 * k + 20 * s + 4 * l, uint32_t(t.grid[k][s][l]));
    putle32(bytes.data() + 176, uint32_t(t.randomCount));
    for (int i = 0; i < kCamRandomMax; ++i)
        putle32(bytes.data() + 180 + 4 * i, uint32_t(t.randomList[i]));
    putle32(bytes.data() + 308, uint32_t(t.tvCount));
    for (int i = 0; i < kCamTvMax; ++i)
        putle32(bytes.data() + 312 + 4 * i, uint32_t(t.tvList[i]));
}

const char *CAM_DefFileName(int32_t playMode) {
    return playMode == PLAYMODE_DERBY ? "zderbcam.def" : "zgamecam.def";
}
const char *CAM_PhaseFileName(int32_t playMode) {
    return playMode == PLAYMODE_DERBY ? "zderbcam.pha" : "zgamecam.pha";
}

namespace {

// Definitions a .def image yields: records after record 0, at most one slot short of the table.
int32_t DefsIn(size_t size) {
    // A partial record at the end is dropped. An image of 864 bytes has three records and yields
    // two definitions; one of 60 records yields 59, which leaves the last slot null.
    const int32_t records = int32_t(size / kCamDefBytes);
    const int32_t defs = records > 0 ? records - 1 : 0;
    return defs < kCamDefSlots - 1 ? defs : kCamDefSlots - 1;
}

// The length test is needed because strncmp stops after 32 bytes: without it a longer name would
// match a field equal to its first 32 characters.
bool NameIs(const char *name32, const char *name) {
    // A name of 32 bytes may fill its field without a NUL.
    return std::strlen(name) <= 32 && std::strncmp(name32, name, 32) == 0;
}

} // namespace

std::string CAM_CheckFiles(std::span<const uint8_t> def, std::span<const uint8_t> phase,
                           const char *defName, const char *phaseName) {
    // The size comes first because the fixed 432-byte view taken below requires that many bytes.
    if (phase.size() < size_t(kCamPhaseBytes))
        return std::string(phaseName) + ": " + std::to_string(phase.size()) +
               " bytes, too short for the phase table";
    const int32_t defs = DefsIn(def.size());
    if (defs == 0) return std::string(defName) + ": holds no camera definition";
    // Read into a local table, so a pair that fails here leaves gPhase alone.
    CameraPhaseTable t;
    CAM_ReadPhase(phase.first<432>(), t);
    auto bad = [&](const char *what, int32_t index) {
        return std::string(phaseName) + ": " + what + " names definition " + std::to_string(index) +
               " of " + std::to_string(defs);
    };
    for (auto &row : t.grid)
        for (auto &side : row)
            for (int32_t i : side)
                if (i < 0 || i >= defs) return bad("the level grid", i);
    if (t.randomCount < 1 || t.randomCount > kCamRandomMax)
        return std::string(phaseName) + ": random count " + std::to_string(t.randomCount) +
               " (1..32)";
    // Entries past the count are not looked at, so they may hold anything; users of the list must
    // stay below the count.
    for (int32_t k = 0; k < t.randomCount; ++k)
        if (t.randomList[k] < 0 || t.randomList[k] >= defs)
            return bad("the random list", t.randomList[k]);
    if (t.tvCount < 1 || t.tvCount > kCamTvMax)
        return std::string(phaseName) + ": TV shot count " + std::to_string(t.tvCount) + " (1..30)";
    for (int32_t k = 0; k < t.tvCount; ++k)
        if (t.tvList[k] < 0 || t.tvList[k] >= defs) return bad("the TV shot list", t.tvList[k]);
    for (const char *name : kCamRequiredNames) {
        bool found = false;
        // Names are compared in the raw image, before any record is decoded. The d + 1 steps over
        // record 0, so definition 0 has its name at byte 288 + 256 = 544.
        for (int32_t d = 0; d < defs && !found; ++d)
            found = NameIs(reinterpret_cast<const char *>(def.data()) + (d + 1) * kCamDefBytes +
                               kCamDefNameOffset,
                           name);
        if (!found) return std::string(defName) + ": no definition named \"" + name + "\"";
    }
    return {};
}

int32_t CAM_LoadImages(std::span<const uint8_t> def, std::span<const uint8_t> phase,
                       const char *defName, const char *phaseName) {
    CameraRecord &rec = CAM_Record();
    // The old definitions go before the new pair is checked, so a refused pair leaves an empty
    // table and not the previous one.
    CAM_FreeDefs();
    // CAM_FreeDefs clears the table only when the loaded byte is set; this call empties it in the
    // other case too.
    ClearTable();
    const std::string why = CAM_CheckFiles(def, phase, defName, phaseName);
    if (!why.empty()) {
        FATAL(kModule, "CAM_LoadFiles - %s\n", why.c_str());
        return 0;
    }
    CAM_ReadPhase(phase.first<432>(), gPhase);
    const int32_t records = int32_t(def.size() / kCamDefBytes);
    const int32_t defs = DefsIn(def.size());
    if (records - 1 > defs)
        debugprintf("CAM_LoadDefs - %s: %d definitions past the table's %d ignored\n", defName,
                    records - 1 - defs, defs);
    // One block holds all definitions, so a single purge gives them back. It has room for one more
    // than the loop fills.
    auto *block = static_cast<CameraDef *>(
        safereservemem("zgamecam.deg", int32_t(sizeof(CameraDef)) * (defs + 1), 0));
    if (!block) return 0;
    for (int32_t d = 0; d < defs; ++d) {
        CAM_ReadDef(def.subspan(size_t(d + 1) * kCamDefBytes).first<288>(), block[d]);
        // Bounded before the slot is filled, so the table hands out no definition with its raw
        // values.
        BoundDef(block[d]);
        gDefs[d] = &block[d];
    }
    gDefCount = defs;
    // The record owns the block from here on, and CAM_FreeDefs purges it through this pointer.
    rec.defBlock = block;
    rec.loaded = 1;
    return 1;
}

int32_t CAM_LoadFiles() {
    CameraRecord &rec = CAM_Record();
    // A change of play mode has no effect while a pair is loaded: CAM_FreeDefs must run first for
    // the other pair to be read.
    if (rec.loaded) return gDefCount > 0;
    const int32_t mode = gMatch.playMode;
    const char *defName = CAM_DefFileName(mode), *phaseName = CAM_PhaseFileName(mode);
    void *phase = loadfiletomem(LEAGUE_DataPath(phaseName), MB_HIGH);
    if (!phase) return 0;
    void *def = loadfiletomem(LEAGUE_DataPath(defName), MB_HIGH);
    if (!def) {
        // The phase image was already loaded, so it must be given back on this way out.
        purgemem(phase);
        return 0;
    }
    const int32_t ok =
        CAM_LoadImages(std::span(static_cast<const uint8_t *>(def), size_t(memblocksize(def))),
                       std::span(static_cast<const uint8_t *>(phase), size_t(memblocksize(phase))),
                       defName, phaseName);
    purgemem(def);
    purgemem(phase);
    return ok;
}

// Takes the whole CAM_LoadFiles path, with the checks and the phase table, and drops the answer;
// CAM_DefCount tells whether it worked.
void CAM_LoadDefs() {
    CAM_LoadFiles();
}

// May be called again or before any load: with the loaded byte at 0 nothing is purged, and the two
// record fields at the end are simply set to 0 again.
void CAM_FreeDefs() {
    CameraRecord &rec = CAM_Record();
    if (rec.loaded) {
        if (rec.defBlock) purgemem(rec.defBlock);
        rec.defBlock = nullptr;
        ClearTable();
    }
    rec.loaded = 0;
    rec.savedOverheadFlag = 0;
}

int32_t CAM_FindDef(const char *name) {
    for (int32_t d = 0; d < gDefCount; ++d)
        if (NameIs(gDefs[d]->name, name)) return d;
    return -1;
}

// Answering null for -1 lets a result of CAM_FindDef be passed straight in, and CAM_ApplyDef
// ignores a null definition.
CameraDef *CAM_DefAt(int32_t index) {
    return index >= 0 && index < gDefCount ? gDefs[index] : nullptr;
}

int32_t CAM_DefCount() {
    return gDefCount;
}

const CameraPhaseTable &CAM_PhaseTable() {
    return gPhase;
}

// The pointers lead to live data, so their contents follow the play. Code 0 answers null here;
// CAM_ApplyDef handles it for the anchor before calling. Figure codes also answer null while their
// figure word is empty.
const FieldPoint *CAM_ResolveRef(int32_t code) {
    const MatchState &m = gMatch;
    switch (code) {
    case 1: return &m.ball.ballPos;
    case 2: return CatchPoint();
    case 3: return &m.ball.groundTarget;
    case 4: return FigurePoint(m.ballHolder);
    case 5: return FigurePoint(m.figPitcher);
    case 6: return FigurePoint(m.figBatter);
    case 7: return FigurePoint(m.figCatcher);
    case 8: return FigurePoint(m.fig1B);
    case 9: return FigurePoint(m.fig2B);
    case 10: return FigurePoint(m.fig3B);
    case 11: return FigurePoint(m.figLF);
    case 12: return FigurePoint(m.figCF);
    case 13: return FigurePoint(m.figRF);
    case 14: return FigurePoint(m.thrower);
    case 15: return FigurePoint(m.throwReceiver);
    case 16: return FigurePoint(m.onDeck);
    case 17: return FigurePoint(m.chasers[0]);
    case 18: return FigurePoint(m.chasers[1]);
    case 19: return FigurePoint(m.chasers[2]);
    case 20: return FigurePoint(m.prevHolder);
    case 21: return &CAM_Record().groundBall;
    case 22: return &m.ball.landingPos;
    default: return nullptr;
    }
}
