// The figure painters' fixture: the stadium painters' memory window and grey palette, a motion
// file whose models are made in the test (set straight into the loaded motion), and solid
// textures from the shape writer bound where the painters look for them.
#pragma once

#include "stadiumfixture.h"

#include "game/present/anim.h"
#include "game/present/detail.h"
#include "game/present/dirtyrect.h"
#include "game/present/figurepaint.h"
#include "game/present/gameview.h"
#include "game/present/headjersey.h"
#include "game/present/stadiumassets.h"
#include "lib/gfx/shape.h"
#include "mkdata/shapewriter.h"

#include <cstring>
#include <string>
#include <vector>

class FigureTest : public StadiumTest {
protected:
    void SetUp() override {
        StadiumTest::SetUp();
        gMotion = MotionFile{};
        gMotion.models.resize(21);
        std::memset(InGameShapeTable, 0, sizeof InGameShapeTable);
        std::memset(ModelTextureTable, 0, sizeof ModelTextureTable);
        gStillFrames = 0;
        gPlayerDetail = PlayerDetail{20, 40, 110}; // the high detail option
        SCENE_ResetBall();
    }
    void TearDown() override {
        gMotion = MotionFile{};
        std::memset(InGameShapeTable, 0, sizeof InGameShapeTable);
        std::memset(ModelTextureTable, 0, sizeof ModelTextureTable);
        StadiumTest::TearDown();
    }
    // A solid 8 x 8 texture of one grey level.
    const shape *Solid(uint8_t level) {
        banks_.push_back(writeshapebank(
            {{"pict", {makeshapeimage(SHAPE_8, 8, 8, std::vector<uint32_t>(64, level))}}}));
        return findshape(banks_.back().data(), "pict");
    }
    // Puts an in-game picture (shared art by default) under its tag.
    void Art(int32_t entry, const char *tag, const shape *s, uint32_t source = ART_INGAME) {
        InGameShape &e = InGameShapeTable[entry];
        e.source = source;
        std::strncpy(e.tag, tag, 4);
        e.image = s;
    }
    // A view with no turn and the eye at the origin whose distance measure equals the depth in
    // field units (the painters project four times field units): vertical focal length 4 x the
    // screen's scale.
    static R3dView Measured() {
        R3dView v{};
        v.m[0] = v.m[4] = v.m[8] = 1.0;
        v.sy = 4.0 * (gScreenHeight * 300 / 240);
        v.sx = v.sy;
        v.cx = W / 2;
        v.cy = H / 2;
        return v;
    }
    // A square model of one quad (corners counter-clockwise on the screen as seen from the
    // eye: a front face), half-size r, at the model origin, material 0.
    static MotionModel Square(int16_t r) {
        MotionModel m;
        m.jointCounts = {4};
        m.vertices = {{int16_t(-r), int16_t(-r), 0, 0},
                      {int16_t(-r), r, 0, 0},
                      {r, r, 0, 0},
                      {r, int16_t(-r), 0, 0}};
        m.quads = {MotionQuad{{0, 1, 2, 3}, {0, 0, 0, 255, 255, 255, 255, 0}, 0}};
        return m;
    }
    std::vector<std::vector<uint8_t>> banks_;
};
