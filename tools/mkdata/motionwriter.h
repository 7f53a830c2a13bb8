// The motion file writer: a skeleton, sequences of frames and body-part models made into the
// file image of a motion layout (game/present/motion.h), and the packed-frame coder.
//
// Frames are given whole: the root triple and each joint's absolute angles. The writer codes
// frame 0 as it is and every later frame as the change from the one before (16-bit wrap); the
// root triple is never delta-coded. Tables go at the layout's fixed offsets and each kind of
// data in its region; what a region cannot hold goes after the last region, where every base
// reaches it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/present/motion.h"

struct MotionSequenceDescription {
    uint16_t rate = 300;
    uint16_t flags = 0;
    int16_t travelX = 0, travelZ = 0; // whole-sequence travel, quarter field units
    int32_t jointCount = 0;
    std::vector<std::vector<int16_t>> frames; // 3 + 3 x jointCount values each
};

struct MotionDescription {
    int32_t joints = 0;
    int16_t parent[kMotionMaxJoints] = {};
    ShortPoint bones[kMotionMaxJoints] = {};
    std::vector<MotionSequenceDescription>
        sequences;                   // the layout's count (missing ones: a 1-frame rest)
    std::vector<MotionModel> models; // the layout's count (missing ones: empty)
};

// The packed form of one frame's values in the layout's mode order.
std::vector<uint8_t> MOTION_PackFrame(const int16_t *values, int32_t count,
                                      const PackKind kinds[4]);

// The file image, or false with a reason.
bool MOTION_WriteImage(const MotionDescription &motion, const MotionLayout &layout,
                       std::vector<uint8_t> &image, std::string &error);
