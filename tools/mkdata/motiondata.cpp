/*
 * Builds the in-game and front-end motion descriptions and writes each one out as a file. Both
 * start from the same skeleton, then take their own sequences and models. Each description is
 * turned into an image in memory, parsed back, and only then written to disk.
 */
#include "mkdata/motiondata.h"
#include "mkdata/motionrig.h"

#include <cmath>
#include <fstream>

using namespace motion;

namespace {

MotionDescription SkeletonDescription() {
    MotionDescription content;
    const Rig &rig = GetRig();
    content.joints = kJoints;
    for (int j = 0; j < kJoints; ++j) {
        content.parent[j] = int16_t(rig.parent[j]);
        const Vec3 b = FileBone(j);
        // Bone offsets are stored as whole numbers, rounded to nearest with halves away from zero
        // (2.5 becomes 3, -2.5 becomes -3), and must fit 16 bits.
        content.bones[j] = ShortPoint{int16_t(std::lround(b.x)), int16_t(std::lround(b.y)),
                                      int16_t(std::lround(b.z)), 0};
    }
    return content;
}

bool WriteChecked(const std::string &folder, const MotionDescription &content,
                  const MotionLayout &layout, std::string &error) {
    std::vector<uint8_t> image;
    if (!MOTION_WriteImage(content, layout, image, error)) return false;
    // Read back with the game's own loader.
    MotionFile check;
    const char *why = "";
    // The parse works on the image in memory before the file is opened, so a refused image leaves
    // an existing file untouched.
    if (!MOTION_Parse(image.data(), image.size(), layout, check, &why))
        return error = std::string(layout.name) + " refused: " + why, false;
    const std::string path = folder + "/" + layout.name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(image.data()), std::streamsize(image.size()));
    if (!out) return error = "cannot write " + path, false;
    return true;
}

} // namespace

MotionDescription GameMotionDescription() {
    MotionDescription content = SkeletonDescription();
    content.sequences = GameSequences();
    const MotionModel empty = [] {
        MotionModel m;
        m.jointCounts.assign(kJoints, 0);
        return m;
    }();
    // All 21 slots are filled first because models are addressed by position; slots 1, 4, 9, 11
    // and 13 are not assigned below and keep the empty model, which still has a zero count for
    // every joint.
    content.models.assign(21, empty);
    // Near, middle and far bodies of fielders, catchers, the batting side (and the base
    // umpires) and the plate umpire; model 3 is every figure's coarsest fallback.
    content.models[0] = BuildBodyModel(BodyKind::Fielder, 0);
    content.models[2] = BuildBodyModel(BodyKind::Fielder, 1);
    content.models[5] = BuildBodyModel(BodyKind::Fielder, 2);
    // The coarse kind has its own detail row, so the 2 passed here has no effect.
    content.models[3] = BuildBodyModel(BodyKind::Coarse, 2);
    content.models[6] = BuildBodyModel(BodyKind::Catcher, 0);
    content.models[7] = BuildBodyModel(BodyKind::Catcher, 1);
    content.models[8] = BuildBodyModel(BodyKind::Catcher, 2);
    content.models[10] = BuildBodyModel(BodyKind::Batter, 0);
    content.models[12] = BuildBodyModel(BodyKind::Batter, 1);
    content.models[14] = BuildBodyModel(BodyKind::Batter, 2);
    content.models[16] = BuildBodyModel(BodyKind::PlateUmpire, 0);
    content.models[17] = BuildBodyModel(BodyKind::PlateUmpire, 1);
    // The umpire's far body sits in slot 15, before his near and middle ones, so slot order is not
    // detail order.
    content.models[15] = BuildBodyModel(BodyKind::PlateUmpire, 2);
    content.models[18] = BuildBallModel();
    content.models[19] = BuildBaseModel();
    content.models[20] = BuildBatModel();
    return content;
}

MotionDescription FrontendMotionDescription() {
    MotionDescription content = SkeletonDescription();
    // The list order below fixes the model indices 0 to 3. The front-end material set renumbers
    // materials, for example the cap from 0 to 8.
    content.sequences = FrontendSequences();
    // The catcher's body (the alternative layout), the batter's, the bat and a fielder's.
    content.models = {BuildBodyModel(BodyKind::Catcher, 0, MaterialSet::Frontend),
                      BuildBodyModel(BodyKind::Batter, 0, MaterialSet::Frontend),
                      BuildBatModel(MaterialSet::Frontend),
                      BuildBodyModel(BodyKind::Fielder, 0, MaterialSet::Frontend)};
    return content;
}

bool writemotion(const std::string &dataFolder, std::string &error) {
    // The front-end file is attempted only after the in-game one succeeds; if it then fails, the
    // in-game file stays on disk.
    return WriteChecked(dataFolder, GameMotionDescription(), kGameMotionLayout, error) &&
           WriteChecked(dataFolder, FrontendMotionDescription(), kFrontendMotionLayout, error);
}
