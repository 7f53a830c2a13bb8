// The animation tests' fixture: a clear in-game block, the memory manager, the game's random
// numbers seeded, and a motion file written by the data-set writer (a small one made for the
// case, or the data set's own) and loaded through the game's loader.
#pragma once

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "game/play/gamerand.h"
#include "game/play/matchstate.h"
#include "game/present/anim.h"
#include "lib/sys/memory.h"
#include "mkdata/motiondata.h"

class AnimTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(initmemmansize(400, 8 << 20), 0);
        gMatch = MatchState{};
        MATCH_UseAreas();
        const uint32_t seeds[6] = {1, 2, 3, 4, 5, 6};
        GAME_SetRandState(seeds);
        gMatch.steps = 1;
    }
    void TearDown() override {
        ANIM_FreeMotion();
        if (!path_.empty()) std::filesystem::remove(path_);
        restorememman();
    }
    // Writes the motion as BBMot.mot and loads it (setting every figure up).
    void Load(const MotionDescription &motion) {
        std::vector<uint8_t> image;
        std::string error;
        ASSERT_TRUE(MOTION_WriteImage(motion, kGameMotionLayout, image, error)) << error;
        if (!path_.empty()) std::filesystem::remove(path_);
        path_ = (std::filesystem::temp_directory_path() /
                 ("anim_" + std::to_string(std::random_device{}()) + "_" +
                  std::to_string(counter_++) + ".mot"))
                    .string();
        FILE *f = std::fopen(path_.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(image.data(), 1, image.size(), f), image.size());
        std::fclose(f);
        ASSERT_EQ(ANIM_LoadMotionFile(path_.c_str(), 0), 1);
    }
    void Step(FigureHead *f, int steps = 1) {
        for (int i = 0; i < steps; ++i)
            ANIM_StepFigure(f);
    }

    std::string path_;
    int counter_ = 0;
};

// A small skeleton: joint 0 the root, joint 1 on it, joint 2 on joint 1, bones along x.
inline MotionDescription SmallMotion() {
    MotionDescription motion;
    motion.joints = 3;
    motion.parent[0] = -1, motion.parent[1] = 0, motion.parent[2] = 1;
    motion.bones[1] = ShortPoint{100, 0, 0, 0};
    motion.bones[2] = ShortPoint{50, 0, 0, 0};
    return motion;
}

// A sequence of the small skeleton whose frames are made by a function of the frame.
template <typename F>
MotionSequenceDescription SmallSequence(uint16_t rate, uint16_t flags, int frames, F frame) {
    MotionSequenceDescription q;
    q.rate = rate;
    q.flags = flags;
    q.jointCount = 3;
    for (int f = 0; f < frames; ++f) {
        std::vector<int16_t> v(12, 0);
        frame(f, v);
        if (flags & MSEQ_MOVING) {
            q.travelX = int16_t(q.travelX + (f ? v[0] : 0));
            q.travelZ = int16_t(q.travelZ + (f ? v[2] : 0));
        }
        q.frames.push_back(v);
    }
    return q;
}
