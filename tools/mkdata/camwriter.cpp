#include "mkdata/camwriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <span>

namespace {

constexpr int32_t Fx(double v) {
    return int32_t(v * 65536.0 + (v < 0 ? -0.5 : 0.5));
}

// A 16-bit angle of a direction: heading of (dx, dz), pitch of (dy, horizontal).
int32_t Turn(double s, double c) {
    return int32_t(std::lround(std::atan2(s, c) * 32768.0 / M_PI));
}

struct V3 {
    int32_t x, y, z;
};

void Name(CameraDef &d, const char *name) {
    // A name fills its 32 bytes; the rest are zeros (a name of 32 characters has no end byte).
    std::memset(d.name, 0, sizeof d.name);
    std::memcpy(d.name, name, std::min(std::strlen(name), sizeof d.name));
}

// Springs on the eye's height (the axis that can always smooth) and on the angles.
void SmoothEyeY(CameraDef &d, int32_t limit) {
    d.eyeSpring1[1] = 0;
    d.eyeSpring2[1] = 0;
    d.eyeVelLow[1] = -limit;
    d.eyeVelHigh[1] = limit;
}
void SmoothEye(CameraDef &d, int32_t limit) {
    for (int a = 0; a < 3; ++a) {
        d.eyeSpring1[a] = 0;
        d.eyeSpring2[a] = 0;
        d.eyeVelLow[a] = -limit;
        d.eyeVelHigh[a] = limit;
    }
}
void SmoothAngles(CameraDef &d, int32_t limit) {
    for (int a = 0; a < 2; ++a) {
        d.angleSpring1[a] = 0;
        d.angleSpring2[a] = 0;
        d.angleVelLow[a] = -limit;
        d.angleVelHigh[a] = limit;
    }
}

// A fixed eye aimed at a fixed point.
CameraDef FixedShot(const char *name, V3 eye, V3 look, double zoom = 1.0) {
    CameraDef d = CAMWRITE_BlankDef(name);
    d.eye[0] = eye.x, d.eye[1] = eye.y, d.eye[2] = eye.z;
    d.look[0] = look.x, d.look[1] = look.y, d.look[2] = look.z;
    d.headingMode = d.pitchMode = 1;
    d.zoom = Fx(zoom);
    return d;
}

// A fixed eye that turns to follow a point.
CameraDef FollowShot(const char *name, V3 eye, int32_t ref, double zoom, int32_t turnLimit) {
    CameraDef d = CAMWRITE_BlankDef(name);
    d.eye[0] = eye.x, d.eye[1] = eye.y, d.eye[2] = eye.z;
    d.lookRefA = ref;
    d.headingMode = d.pitchMode = 2;
    d.zoom = Fx(zoom);
    if (turnLimit) SmoothAngles(d, turnLimit);
    return d;
}

// Batting views: behind the plate (the batter's point of view) or beyond the mound looking in
// (the pitcher's), at five heights and distances.
struct Level {
    int32_t back, height;
};
constexpr Level kBatterLevels[5] = {{300, 72}, {560, 170}, {980, 420}, {1650, 1150}, {700, 2500}};
constexpr Level kPitcherLevels[5] = {{180, 110}, {420, 210}, {860, 480}, {1500, 1200}, {600, 2600}};
constexpr double kDiag = 0.70710678118654752;
constexpr int32_t kMound = 968; // 60.5 feet out along the diagonal

CameraDef BattingShot(int side, int level) {
    char name[32];
    std::snprintf(name, sizeof name, "Bat%s%d", side ? "Pitcher" : "Batter", level);
    if (side == 0) {
        const Level l = kBatterLevels[level];
        const V3 eye{int32_t(l.back * kDiag), l.height, int32_t(-l.back * kDiag)};
        // A point between the mound and the plate, a little above the ground.
        const V3 look{-int32_t(420 * kDiag), 48, int32_t(420 * kDiag)};
        return FixedShot(name, eye, level == 4 ? V3{-300, 0, 300} : look, level == 4 ? 1.1 : 1.0);
    }
    const Level l = kPitcherLevels[level];
    const int32_t out = kMound + l.back;
    // Over the pitcher's shoulder: a little toward first base.
    const V3 eye{-int32_t(out * kDiag) + 60, l.height, int32_t(out * kDiag) + 60};
    return FixedShot(name, eye, level == 4 ? V3{-400, 0, 400} : V3{0, 52, 0}, 1.0);
}

// Fielding views follow the ball: the eye rides the line from home plate to the ball at half
// its distance, held back by the level's distance and raised by its height (and by half the
// ball's), and the camera aims between the ball and the fielder named by B, wide enough to
// hold both.
CameraDef FieldingShot(int row, int level) {
    static constexpr Level kLevels[5] = {
        {520, 90}, {760, 240}, {1100, 560}, {1600, 1200}, {420, 2600}};
    char name[32];
    std::snprintf(name, sizeof name, "Field%d_%d", row, level);
    CameraDef d = CAMWRITE_BlankDef(name);
    const Level l = kLevels[level];
    d.anchorRef = CAMREF_NONE;
    for (int a = 0; a < 3; ++a) {
        d.eyeMode[a] = 4;
        d.eyeFrac[a] = Fx(0.5);
    }
    d.eye[0] = l.back;
    d.eye[2] = l.back;
    d.eye[1] = l.height;
    SmoothEyeY(d, 300);
    d.lookRefA = CAMREF_BALL;
    d.lookRefB = row == 1 ? CAMREF_CHASER1 : CAMREF_RECEIVER;
    d.headingMode = d.pitchMode = 8;
    d.look[0] = 240; // at least this much of the field across
    d.look[1] = 0;
    d.look[2] = 2400; // at most
    d.zoom = Fx(1.15);
    return d;
}

// The opening sweep: from high over the left-field stands, over the seats, to behind home
// plate looking out to the scoreboard beyond centre field.
CameraDef OpeningStart() {
    CameraDef d = FixedShot("OpenCamEnd0", {-5200, 1900, 2600}, {0, 0, 0}, 1.1);
    return d;
}
CameraDef OpeningSweep() {
    CameraDef d = FixedShot("OpenSweepCam", {640, 420, -640}, {-4600, 700, 4600}, 1.0);
    d.eyeMove = d.angleMove = 1;
    d.rate = Fx(0.5);
    return d;
}

// A home-run shot: a fixed eye that follows the ball over the wall; the pitch never goes below
// level, so once the ball drops behind the fence the view rests on the scoreboard above it.
CameraDef HomeRunShot(const char *name, V3 eye, double zoom) {
    CameraDef d = FollowShot(name, eye, CAMREF_BALL, zoom, 900);
    d.arcStart[1] = 0;
    d.arcEnd[1] = 6000;
    return d;
}

// The reverse shot: from beyond the ball on the line from home plate, looking back at it.
CameraDef ReverseShot() {
    CameraDef d = CAMWRITE_BlankDef("RevSpec1");
    d.eyeMode[0] = d.eyeMode[2] = 4;
    d.eye[0] = d.eye[2] = -1500; // 1,500 units past the ball
    d.eyeMode[1] = 0;
    d.eye[1] = 520;
    d.lookRefA = CAMREF_BALL;
    d.headingMode = d.pitchMode = 2;
    SmoothAngles(d, 1200);
    d.zoom = Fx(1.2);
    return d;
}

// Celebrations: the team around the mound, the player shown close.
CameraDef TeamShot() {
    CameraDef d = CAMWRITE_BlankDef("WSTeamCam");
    d.anchorRef = CAMREF_PITCHER;
    for (int a = 0; a < 3; ++a)
        d.eyeMode[a] = 6;
    d.eye[0] = 420, d.eye[1] = 150, d.eye[2] = -420;
    SmoothEye(d, 200);
    d.lookRefA = CAMREF_PITCHER;
    d.headingMode = d.pitchMode = 5;
    d.look[1] = 40;
    d.zoom = Fx(1.3);
    return d;
}
CameraDef PlayerShot() {
    CameraDef d = TeamShot();
    Name(d, "WSPlayerCam");
    d.anchorRef = CAMREF_HOLDER;
    d.lookRefA = CAMREF_HOLDER;
    d.eye[0] = 150, d.eye[1] = 95, d.eye[2] = -150;
    d.look[1] = 72;
    d.zoom = Fx(0.55);
    return d;
}

// TV shot 1 stands on the batter's side of the plate, heading given as a value so that it can
// be mirrored across the centre-field line for the other side.
CameraDef TvBatterSide() {
    CameraDef d = CAMWRITE_BlankDef("TVBatterSide");
    d.eye[0] = -560, d.eye[1] = 96, d.eye[2] = -120;
    d.headingMode = d.pitchMode = 0;
    d.headingValue = Turn(-560.0, 120.0) & 0xFFFF; // toward the plate
    d.pitchValue = Turn(-56.0, 573.0);
    d.zoom = Fx(0.7);
    return d;
}

} // namespace

CameraDef CAMWRITE_BlankDef(const char *name) {
    CameraDef d{};
    Name(d, name);
    d.rate = -1;
    for (int a = 0; a < 3; ++a) {
        d.eyeSpring1[a] = Fx(-10.0);
        d.eyeSpring2[a] = Fx(10.0);
        d.eyeVelLow[a] = Fx(-100.0);
        d.eyeVelHigh[a] = Fx(100.0);
    }
    for (int a = 0; a < 2; ++a) {
        d.angleSpring1[a] = d.angleVelLow[a] = Fx(-10000.0);
        d.angleSpring2[a] = d.angleVelHigh[a] = Fx(10000.0);
    }
    // A boundary far behind home plate: it never moves an eye over the park.
    d.eyeMinX = -100000;
    d.eyeMinY = 24;
    d.boundOriginZ = -40000;
    d.boundOriginX = 40000;
    d.eyeMaxY = 30000;
    d.eyeMaxZ = 100000;
    d.boundRadius = 1000;
    d.boundDepth = 1000;
    d.zoom = Fx(1.0);
    return d;
}

std::vector<uint8_t> CAMWRITE_DefImage(const std::vector<CameraDef> &defs) {
    std::vector<uint8_t> image(size_t(kCamDefBytes) * (defs.size() + 1), 0);
    for (size_t i = 0; i < defs.size(); ++i)
        CAM_WriteDef(defs[i],
                     std::span<uint8_t, 288>(image.data() + (i + 1) * size_t(kCamDefBytes), 288));
    return image;
}

std::vector<uint8_t> CAMWRITE_PhaseImage(const CameraPhaseTable &table) {
    std::vector<uint8_t> image(kCamPhaseBytes, 0);
    CAM_WritePhase(table, std::span<uint8_t, 432>(image.data(), 432));
    return image;
}

CameraSet GameCameraSet() {
    CameraSet set;
    auto &defs = set.defs;
    auto add = [&](const CameraDef &d) {
        defs.push_back(d);
        return int32_t(defs.size() - 1);
    };
    CameraPhaseTable &t = set.phase;
    for (int side = 0; side < 2; ++side)
        for (int level = 0; level < 5; ++level)
            t.grid[0][side][level] = add(BattingShot(side, level));
    for (int row = 1; row < 4; ++row)
        for (int level = 0; level < 5; ++level) {
            const int32_t i = add(FieldingShot(row, level));
            // Both points of view follow the ball the same way.
            t.grid[row][0][level] = t.grid[row][1][level] = i;
        }

    // The wide shot after a pitch: high behind home plate, the whole infield.
    CameraDef wide = FixedShot("Wide cam", {900, 1300, -900}, {-1300, 0, 1300}, 1.25);
    wide.eyeMove = wide.angleMove = 1;
    wide.rate = Fx(3.0);
    add(wide);
    add(HomeRunShot("Home Run01", {700, 520, -700}, 1.0));
    add(HomeRunShot("Home Run02", {480, 380, 2300}, 1.1));
    add(HomeRunShot("Home Run03", {-2300, 380, -480}, 1.1));
    add(TeamShot());
    add(PlayerShot());
    add(ReverseShot());
    add(OpeningStart());
    add(OpeningSweep());

    // The Locked zones: fixed broadcast positions that turn with the ball.
    const struct {
        const char *name;
        V3 eye;
        double zoom;
    } locked[7] = {
        {"InfieldLocked", {700, 650, -700}, 1.2},      {"LeftfieldLocked", {-1500, 850, -500}, 1.0},
        {"CenterfieldLocked", {900, 1400, -900}, 0.9}, {"RightfieldLocked", {500, 850, 1500}, 1.0},
        {"FoulleftLocked", {700, 600, 400}, 1.1},      {"FoulbackLocked", {-900, 700, 900}, 1.1},
        {"FoulrightLocked", {400, 600, -700}, 1.1}};
    for (const auto &z : locked)
        add(FollowShot(z.name, z.eye, CAMREF_BALL, z.zoom, 1500));

    // The show views' random shots: the crowd on both sides, both dugouts, the scoreboard.
    const int32_t randomShots[] = {
        add(FixedShot("CrowdFirstBase", {-300, 90, 900}, {900, 420, 2600}, 0.8)),
        add(FixedShot("CrowdThirdBase", {-900, 90, 300}, {-2600, 420, -900}, 0.8)),
        add(FixedShot("DugoutHome", {-500, 80, 700}, {420, 40, 1200}, 0.7)),
        add(FixedShot("DugoutAway", {-700, 80, 500}, {-1200, 40, -420}, 0.7)),
        add(FixedShot("Scoreboard", {-600, 160, 600}, {-4700, 900, 4700}, 0.6)),
        add(FixedShot("CrowdOutfield", {-2600, 120, 2600}, {-4200, 600, 2200}, 0.9)),
    };
    t.randomCount = int32_t(std::size(randomShots));
    for (int i = 0; i < t.randomCount; ++i)
        t.randomList[i] = randomShots[i];

    // TV shots: behind the mound, the batter's side, then the three thirds of the outfield as
    // the TV director picks them by the catch point's heading from home plate: the first-base
    // third (headings below 5,461, right field), the centre, the third-base third (left field).
    const int32_t tv[] = {
        add(FixedShot("TVMound",
                      {-int32_t((kMound + 700) * kDiag), 260, int32_t((kMound + 700) * kDiag)},
                      {0, 56, 0}, 0.6)),
        add(TvBatterSide()),
        add(FollowShot("TVRightField", {600, 760, 1400}, CAMREF_BALL, 1.0, 0)),
        add(FollowShot("TVCenterField", {900, 1300, -900}, CAMREF_BALL, 0.9, 0)),
        add(FollowShot("TVLeftField", {-1400, 760, -600}, CAMREF_BALL, 1.0, 0)),
    };
    t.tvCount = int32_t(std::size(tv));
    for (int i = 0; i < t.tvCount; ++i)
        t.tvList[i] = tv[i];
    return set;
}

CameraSet DerbyCameraSet() {
    // The derby plays the same views: the batting grid, the fielding rows for the long balls,
    // the home-run and show shots; its batting views stand a little closer to the plate.
    CameraSet set = GameCameraSet();
    for (int level = 0; level < 5; ++level) {
        CameraDef &d = set.defs[size_t(set.phase.grid[0][0][level])];
        d.eye[0] = d.eye[0] * 9 / 10;
        d.eye[2] = d.eye[2] * 9 / 10;
    }
    return set;
}

namespace {

bool WritePair(const std::string &folder, const CameraSet &set, int32_t playMode,
               std::string &error) {
    const std::vector<uint8_t> def = CAMWRITE_DefImage(set.defs);
    const std::vector<uint8_t> pha = CAMWRITE_PhaseImage(set.phase);
    const char *defName = CAM_DefFileName(playMode), *phaseName = CAM_PhaseFileName(playMode);
    // Checked with the program's own check before it is written.
    const std::string why = CAM_CheckFiles(def, pha, defName, phaseName);
    if (!why.empty()) return error = why, false;
    for (const auto &[name, image] : {std::pair{defName, &def}, std::pair{phaseName, &pha}}) {
        const std::string path = folder + "/" + name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char *>(image->data()), std::streamsize(image->size()));
        if (!out) return error = "cannot write " + path, false;
    }
    return true;
}

} // namespace

bool writecameras(const std::string &dataFolder, std::string &error) {
    return WritePair(dataFolder, GameCameraSet(), 0, error) &&
           WritePair(dataFolder, DerbyCameraSet(), 1, error);
}
