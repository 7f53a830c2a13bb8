// Figure animation and posing on the data set's motion file: one logic step of all 26
// figures (frames, callbacks, decoding, jitter), and posing them for a view (joint transforms
// rebuilt, the near body's vertices placed and blended).
#include "game/present/anim.h"
#include "game/play/matchstate.h"
#include "game/play/motionroles.h"
#include "game/present/pose.h"
#include "lib/sys/memory.h"
#include "mkdata/motiondata.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

// Both benchmarks share this list of pointers into gMatch, filled once by the set-up after the
// motion file is loaded and each figure given a sequence. One benchmark steps the figures'
// animation and the other poses them into a vertex buffer. Since gMatch outlives a run, the
// figures carry their animation state from one run to the next.
std::vector<FigureHead *> gFigures;

void SetUpFigures() {
    static bool done = false;
    // The benchmark library calls a benchmark several times; a second pass here would add every
    // figure to the list again.
    if (done) return;
    done = true;
    initmemmansize(400, 16 << 20);
    std::vector<uint8_t> image;
    std::string error;
    MOTION_WriteImage(GameMotionDescription(), kGameMotionLayout, image, error);
    // The loader takes a path, so the image built in memory goes through a temporary file, which
    // is removed once loaded.
    const std::string path = (std::filesystem::temp_directory_path() / "bench_anim.mot").string();
    FILE *f = std::fopen(path.c_str(), "wb");
    std::fwrite(image.data(), 1, image.size(), f);
    std::fclose(f);
    gMatch = MatchState{};
    ANIM_LoadMotionFile(path.c_str(), 0);
    std::filesystem::remove(path);
    gMatch.steps = 1;
    // Runners and chasers in their gaits, fielders ready, a batter, umpires and coaches idle.
    const int32_t sequences[] = {SEQ_RUN,         SEQ_RUN_CHASE, SEQ_READY,    SEQ_STAND,
                                 SEQ_BAT_STANCE0, SEQ_THROW,     SEQ_UMP_IDLE, SEQ_CATCHER_CROUCH};
    int32_t n = 0;
    for (FieldPlayer &p : gMatch.players)
        gFigures.push_back(&p);
    for (FigureRecord &u : gMatch.umpires)
        gFigures.push_back(&u);
    for (FigureRecord &c : gMatch.coaches)
        gFigures.push_back(&c);
    for (FigureHead *h : gFigures) {
        // Headings are spread by steps of 97 within 0 to 1023: figure 11 gets 1067 & 1023 = 43
        // and, as 11 % 8 is 3, the fourth sequence.
        ANIM_SetSeq(h, sequences[n % 8], (n * 97) & 1023, 0);
        ++n;
    }
}

void BM_StepAllFigures(benchmark::State &state) {
    SetUpFigures();
    gMatch.simulatedGame = uint8_t(state.range(0));
    for (auto _ : state) {
        for (FigureHead *h : gFigures) {
            ANIM_StepFigure(h);
            // A sequence that has ended is started again at once, so that long runs keep measuring
            // moving figures.
            if (h->figFlags & FIGFLAG_ENDED) ANIM_SetSeq(h, h->animSeq, HEADING_KEEP, 0);
        }
    }
    // Put back because gMatch is shared with the benchmarks that run later.
    gMatch.simulatedGame = 0;
}
BENCHMARK(BM_StepAllFigures)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PoseAllFigures(benchmark::State &state) {
    SetUpFigures();
    const bool rebuild = state.range(0) != 0;
    const MotionModel &model = gMotion.models[0];
    std::vector<R3dPoint> vertices(model.vertices.size());
    int32_t x = 0;
    for (auto _ : state) {
        ++x;
        for (FigureHead *h : gFigures) {
            if (rebuild) h->animVisible = 1;
            // All figures are posed into the same buffer, each overwriting the last, and the point
            // passed in shifts from pass to pass, x & 255 keeping it within 0 to 255.
            SCENE_PoseFigure(ModelRend{&model}, vertices.data(), h, FieldPoint{x & 255, 0, 100}, 0);
        }
        benchmark::DoNotOptimize(vertices.data());
    }
    state.counters["vertices"] = double(model.vertices.size());
}
BENCHMARK(BM_PoseAllFigures)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace
