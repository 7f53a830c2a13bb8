/*
 * Turns a motion description into the bytes of a motion file, and packs single frames into runs of
 * zeros, nibbles, bytes or words. MOTION_WriteImage zero-fills the header and tables, then goes
 * through the models and after them the sequences, handing every array as bytes to one Placer. The
 * Placer keeps a cursor for each region, so blobs lie in call order and their offsets go back into
 * the table records. Frames pass through MOTION_PackFrame and are placed before the list that
 * points at them. The first failure stops the work with a reason, and the image may then be half
 * written.
 */
#include "mkdata/motionwriter.h"

#include "lib/sys/bytes.h"

#include <algorithm>
#include <climits>

namespace {

// Grades a value by the narrowest form that holds it: -8 gives 1, 8 gives 2, 128 gives 3. Each
// wider form also holds the narrower values, so the maximum over a run is the run's narrowest
// usable form.
int Category(int32_t v) {
    if (v == 0) return 0;
    if (v >= -8 && v <= 7) return 1;
    if (v >= -128 && v <= 127) return 2;
    return 3;
}

constexpr PackKind kByCategory[4] = {PackKind::Zeros, PackKind::Nibbles, PackKind::Bytes,
                                     PackKind::Words};

// Places blobs in the file's regions, each region filled from its base; the last (the quads')
// runs on to the end of the file. A blob that does not fit its region is refused: the format
// gives every array its own region, and the reader refuses arrays outside them.
class Placer {
public:
    Placer(const MotionLayout &layout, std::vector<uint8_t> &image) : image_(image) {
        // Each region ends where the next table or region starts, so the layout's bases must
        // ascend: Place subtracts unsigned positions from these limits.
        regions_[0] = {layout.frameListBase, layout.frameListBase, layout.frameBase};
        regions_[1] = {layout.frameBase, layout.frameBase, layout.modelTable};
        for (int k = 0; k < 6; ++k) {
            const uint64_t base = layout.modelBases[k];
            const uint64_t limit = k < 5 ? layout.modelBases[k + 1] : UINT64_MAX;
            regions_[2 + k] = {base, base, limit};
        }
    }
    // Region 0 frame lists, 1 frames, 2..7 the model arrays. Writes the blob and answers its
    // offset from the region's base, also writing it at patchAt when one is given; -1 when it
    // does not fit.
    static constexpr size_t kNoPatch = SIZE_MAX;
    int64_t Place(int region, const std::vector<uint8_t> &bytes, size_t patchAt = kNoPatch) {
        Region &r = regions_[region];
        // An empty blob takes no room and its patch field is not written; it keeps the zero it had
        // from the image's first fill.
        if (bytes.empty()) return 0;
        // Comparing with the room left, not with a computed end, cannot overflow even for the last
        // region's UINT64_MAX limit.
        if (bytes.size() > r.limit - r.cursor) return -1;
        const uint64_t at = r.cursor;
        r.cursor += bytes.size();
        // Growing may move the buffer, which is why patchAt is an offset and why callers take
        // image.data() afresh for each write. Gaps between regions become zeros.
        if (image_.size() < at + bytes.size()) image_.resize(at + bytes.size(), 0);
        std::copy(bytes.begin(), bytes.end(), image_.begin() + ptrdiff_t(at));
        if (patchAt != kNoPatch) putle32(image_.data() + patchAt, uint32_t(at - r.base));
        return int64_t(at - r.base);
    }

private:
    struct Region {
        uint64_t base, cursor, limit;
    };
    std::vector<uint8_t> &image_;
    Region regions_[8];
};

const char *const kRegionNames[8] = {"frame lists",  "frames",     "joint counts", "vertices",
                                     "blend counts", "influences", "triangles",    "quads"};

template <typename T, typename F>
std::vector<uint8_t> Serialise(const std::vector<T> &items, F put) {
    std::vector<uint8_t> out;
    for (const T &item : items)
        put(out, item);
    return out;
}

void Le16(std::vector<uint8_t> &out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

} // namespace

std::vector<uint8_t> MOTION_PackFrame(const int16_t *values, int32_t count,
                                      const PackKind kinds[4]) {
    // Inverts the layout's order, from category to the two-bit mode number. The four kinds must
    // each appear once, or a category would be left with mode 0.
    uint8_t modeOf[4] = {};
    for (int m = 0; m < 4; ++m)
        for (int c = 0; c < 4; ++c)
            if (kinds[m] == kByCategory[c]) modeOf[c] = uint8_t(m);
    // The shortest cut into runs: best[i] is the fewest bytes for the first i values, a run
    // of kind c taking any values that fit it.
    auto bytes = [](int cat, int32_t n) {
        return cat == 0 ? 0 : cat == 1 ? (n + 1) / 2 : cat == 2 ? n : 2 * n;
    };
    // from and kind remember the start and category of the last run in the best cut of the first i
    // values, so the cut can be traced back from the end.
    std::vector<int32_t> best(size_t(count) + 1, INT32_MAX), from(size_t(count) + 1, 0),
        kind(size_t(count) + 1, 0);
    best[0] = 0;
    for (int32_t i = 1; i <= count; ++i) {
        int widest = 0;
        // Stretches the last run backwards one value at a time, up to the 64 that a header can
        // count. For 0, 0, 5, -3, two zeros (1 byte) and two nibbles (2 bytes) cost 3; one nibble
        // run of four also costs 3, but the strict comparison keeps the cut found first, with the
        // shorter last run.
        for (int32_t n = 1; n <= 64 && n <= i; ++n) {
            widest = std::max(widest, Category(values[i - n]));
            for (int cat = widest; cat < 4; ++cat) {
                if (cat == 0 && widest != 0) continue;
                const int32_t cost = best[size_t(i - n)] + 1 + bytes(cat, n);
                if (cost < best[size_t(i)])
                    best[size_t(i)] = cost, from[size_t(i)] = i - n, kind[size_t(i)] = cat;
            }
        }
    }
    std::vector<std::pair<int32_t, int>> runs; // (start, kind), last run first
    for (int32_t i = count; i > 0; i = from[size_t(i)])
        runs.push_back({from[size_t(i)], kind[size_t(i)]});
    std::vector<uint8_t> out;
    for (auto r = runs.rbegin(); r != runs.rend(); ++r) {
        const int32_t start = r->first;
        const int32_t end = (r + 1 == runs.rend()) ? count : (r + 1)->first;
        const int cat = r->second;
        const int32_t n = end - start;
        // The mode takes the top two bits and the length less one the low six. With modes in
        // category order, 0, 0, 5, -3 becomes 01 41 5D in hex.
        out.push_back(uint8_t((modeOf[cat] << 6) | (n - 1)));
        for (int32_t k = 0; k < n; ++k) {
            const int16_t v = values[start + k];
            switch (cat) {
            case 1:
                // The even value opens a byte in its high half and the odd one fills the low half;
                // an odd-length run ends with a zero low half.
                if (k & 1)
                    out.back() = uint8_t(out.back() | (v & 15));
                else
                    out.push_back(uint8_t((v & 15) << 4));
                break;
            case 2: out.push_back(uint8_t(v)); break;
            case 3:
                // Packed words go high byte first, unlike the little-endian fields of the tables.
                out.push_back(uint8_t(uint16_t(v) >> 8));
                out.push_back(uint8_t(v));
                break;
            default: break;
            }
        }
    }
    return out;
}

bool MOTION_WriteImage(const MotionDescription &motion, const MotionLayout &layout,
                       std::vector<uint8_t> &image, std::string &error) {
    const int32_t joints = motion.joints;
    // The comma operator sets the error and then returns false. Failures up to the assign below
    // leave the caller's image untouched.
    if (joints < 1 || joints > kMotionMaxJoints) return error = "bad joint count", false;
    if (int32_t(motion.sequences.size()) > layout.sequences)
        return error = "too many sequences", false;
    if (int32_t(motion.models.size()) > layout.models) return error = "too many models", false;

    // Covers everything up to the end of the model table, so the fixed fields can be written
    // directly; Place extends the image for data beyond it. Fields not written later stay zero,
    // such as the fourth 16-bit slot of each bone.
    image.assign(layout.modelTable + size_t(layout.models) * 40, 0);
    putle32(image.data(), uint32_t(joints));
    for (int32_t j = 0; j < joints; ++j) {
        putle16(image.data() + 12 + 2 * j, uint16_t(motion.parent[j]));
        putle16(image.data() + 52 + 8 * j, uint16_t(motion.bones[j].x));
        putle16(image.data() + 52 + 8 * j + 2, uint16_t(motion.bones[j].y));
        putle16(image.data() + 52 + 8 * j + 4, uint16_t(motion.bones[j].z));
    }
    Placer placer(layout, image);
    MotionModel empty;
    // A missing model still uses two bytes per joint in the joint counts' region; its other arrays
    // are empty.
    empty.jointCounts.assign(size_t(joints), 0);
    for (int32_t m = 0; m < layout.models; ++m) {
        const MotionModel &model =
            m < int32_t(motion.models.size()) ? motion.models[size_t(m)] : empty;
        const size_t rec = layout.modelTable + size_t(m) * 40;
        // A body keeps a count for every joint, a part placed by a transform of its own (the
        // ball, a base, the bat) one: the small models fit the joint counts' region beside
        // the bodies only so.
        if (int32_t(model.jointCounts.size()) > joints)
            return error = "model " + std::to_string(m) + " has counts past the joints", false;
        putle16(image.data() + rec, model.skeleton);
        putle16(image.data() + rec + 2, uint16_t(model.vertices.size()));
        putle32(image.data() + rec + 12, uint32_t(model.blendCounts.size()));
        putle32(image.data() + rec + 24, uint32_t(model.triangles.size()));
        putle32(image.data() + rec + 32, uint32_t(model.quads.size()));
        // The order must match regions 2 to 7 and the field offsets below. The record holds no
        // length for the joint counts or the influences, only their offsets.
        const std::vector<uint8_t> blobs[6] = {
            Serialise(model.jointCounts, [](std::vector<uint8_t> &o, uint16_t v) { Le16(o, v); }),
            Serialise(model.vertices,
                      [](std::vector<uint8_t> &o, const ShortPoint &p) {
                          Le16(o, uint16_t(p.x)), Le16(o, uint16_t(p.y)), Le16(o, uint16_t(p.z));
                          Le16(o, 0);
                      }),
            Serialise(model.blendCounts, [](std::vector<uint8_t> &o, uint16_t v) { Le16(o, v); }),
            Serialise(model.influences,
                      [](std::vector<uint8_t> &o, const MotionInfluence &in) {
                          Le16(o, in.vertex), Le16(o, in.weight);
                      }),
            Serialise(model.triangles,
                      [](std::vector<uint8_t> &o, const MotionTriangle &t) {
                          for (uint16_t p : t.p)
                              Le16(o, p);
                          // A triangle's material comes before its uv bytes, a quad's after them.
                          Le16(o, t.material);
                          o.insert(o.end(), t.uv, t.uv + 6);
                      }),
            Serialise(model.quads,
                      [](std::vector<uint8_t> &o, const MotionQuad &q) {
                          for (uint16_t p : q.p)
                              Le16(o, p);
                          o.insert(o.end(), q.uv, q.uv + 8);
                          Le16(o, q.material);
                      }),
        };
        const size_t fields[6] = {4, 8, 16, 20, 28, 36};
        for (int k = 0; k < 6; ++k)
            if (placer.Place(2 + k, blobs[k], rec + fields[k]) < 0)
                return error = "model " + std::to_string(m) + ": the " + kRegionNames[2 + k] +
                               " region is full",
                       false;
    }

    // A sequence not given is one frame of zeros.
    MotionSequenceDescription rest;
    rest.jointCount = joints;
    rest.frames.assign(1, std::vector<int16_t>(size_t(3 + 3 * joints), 0));
    for (int32_t s = 0; s < layout.sequences; ++s) {
        const MotionSequenceDescription &q =
            s < int32_t(motion.sequences.size()) ? motion.sequences[size_t(s)] : rest;
        const size_t entry = layout.sequenceTable + size_t(s) * 16;
        const size_t values = size_t(3 + 3 * q.jointCount);
        // The frame count is stored in 16 bits, hence the upper bound. The joint count must pass
        // here before values sizes any buffer, as a negative one would turn into a huge size.
        if (q.frames.empty() || q.frames.size() > 65535 || q.jointCount < 1 ||
            q.jointCount > joints)
            return error = "sequence " + std::to_string(s) + " is malformed", false;
        putle16(image.data() + entry, uint16_t(q.jointCount));
        putle16(image.data() + entry + 2, q.rate);
        putle16(image.data() + entry + 4, q.flags);
        putle16(image.data() + entry + 6, uint16_t(q.frames.size()));
        putle16(image.data() + entry + 8, uint16_t(q.travelX));
        putle16(image.data() + entry + 10, uint16_t(q.travelZ));
        // The frames first: the list holds their offsets.
        std::vector<uint8_t> list(q.frames.size() * 4, 0);
        std::vector<int16_t> coded(values);
        for (size_t f = 0; f < q.frames.size(); ++f) {
            const std::vector<int16_t> &v = q.frames[f];
            if (v.size() != values)
                return error = "sequence " + std::to_string(s) + " has a short frame", false;
            // Subtracting unsigned makes the change wrap: from 32767 to -32768 is 1, which fits a
            // nibble, and adding it back with the same wrap restores the value. The previous
            // frame's length was checked on the last pass, so indexing it is in range.
            for (size_t k = 0; k < values; ++k)
                coded[k] = (f == 0 || k < 3)
                               ? v[k]
                               : int16_t(uint16_t(v[k]) - uint16_t(q.frames[f - 1][k]));
            const int64_t at =
                placer.Place(1, MOTION_PackFrame(coded.data(), int32_t(values), layout.kinds));
            if (at < 0)
                return error = "sequence " + std::to_string(s) + ": the frames region is full",
                       false;
            // Offsets count from the frames region's base, not from the start of the file.
            putle32(list.data() + 4 * f, uint32_t(at));
        }
        // Place also writes the list's own offset into the last four bytes of the 16-byte sequence
        // entry.
        if (placer.Place(0, list, entry + 12) < 0)
            return error = "sequence " + std::to_string(s) + ": the frame lists region is full",
                   false;
    }

    return true;
}
