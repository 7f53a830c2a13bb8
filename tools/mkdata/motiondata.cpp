#include "mkdata/motiondata.h"
#include "mkdata/motionrig.h"

#include <cmath>
#include <fstream>

using namespace motion;

namespace {

MotionSpec SkeletonSpec() {
    MotionSpec spec;
    const Rig &rig = GetRig();
    spec.joints = kJoints;
    for (int j = 0; j < kJoints; ++j) {
        spec.parent[j] = int16_t(rig.parent[j]);
        const Vec3 b = FileBone(j);
        spec.bones[j] = ShortPoint{int16_t(std::lround(b.x)), int16_t(std::lround(b.y)),
                                   int16_t(std::lround(b.z)), 0};
    }
    return spec;
}

bool WriteChecked(const std::string &folder, const MotionSpec &spec, const MotionLayout &layout,
                  std::string &error) {
    std::vector<uint8_t> image;
    if (!MOTION_WriteImage(spec, layout, image, error)) return false;
    // Read back with the game's own loader.
    MotionFile check;
    const char *why = "";
    if (!MOTION_Parse(image.data(), image.size(), layout, check, &why))
        return error = std::string(layout.name) + " refused: " + why, false;
    const std::string path = folder + "/" + layout.name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(image.data()), std::streamsize(image.size()));
    if (!out) return error = "cannot write " + path, false;
    return true;
}

} // namespace

MotionSpec GameMotionSpec() {
    MotionSpec spec = SkeletonSpec();
    spec.sequences = GameSequences();
    const MotionModel empty = [] {
        MotionModel m;
        m.jointCounts.assign(kJoints, 0);
        return m;
    }();
    spec.models.assign(21, empty);
    // Near, middle and far bodies of fielders, catchers, the batting side (and the base
    // umpires) and the plate umpire; model 3 is every figure's coarsest fallback.
    spec.models[0] = BuildBodyModel(BodyKind::Fielder, 0);
    spec.models[2] = BuildBodyModel(BodyKind::Fielder, 1);
    spec.models[5] = BuildBodyModel(BodyKind::Fielder, 2);
    spec.models[3] = BuildBodyModel(BodyKind::Coarse, 2);
    spec.models[6] = BuildBodyModel(BodyKind::Catcher, 0);
    spec.models[7] = BuildBodyModel(BodyKind::Catcher, 1);
    spec.models[8] = BuildBodyModel(BodyKind::Catcher, 2);
    spec.models[10] = BuildBodyModel(BodyKind::Batter, 0);
    spec.models[12] = BuildBodyModel(BodyKind::Batter, 1);
    spec.models[14] = BuildBodyModel(BodyKind::Batter, 2);
    spec.models[16] = BuildBodyModel(BodyKind::PlateUmpire, 0);
    spec.models[17] = BuildBodyModel(BodyKind::PlateUmpire, 1);
    spec.models[15] = BuildBodyModel(BodyKind::PlateUmpire, 2);
    spec.models[18] = BuildBallModel();
    spec.models[19] = BuildBaseModel();
    spec.models[20] = BuildBatModel();
    return spec;
}

MotionSpec FrontendMotionSpec() {
    MotionSpec spec = SkeletonSpec();
    spec.sequences = FrontendSequences();
    // The catcher's body (the alternative layout), the batter's, the bat and a fielder's.
    spec.models = {BuildBodyModel(BodyKind::Catcher, 0, MaterialSet::Frontend),
                   BuildBodyModel(BodyKind::Batter, 0, MaterialSet::Frontend),
                   BuildBatModel(MaterialSet::Frontend),
                   BuildBodyModel(BodyKind::Fielder, 0, MaterialSet::Frontend)};
    return spec;
}

bool writemotion(const std::string &dataFolder, std::string &error) {
    return WriteChecked(dataFolder, GameMotionSpec(), kGameMotionLayout, error) &&
           WriteChecked(dataFolder, FrontendMotionSpec(), kFrontendMotionLayout, error);
}
