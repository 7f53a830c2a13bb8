// A whole game of the real program seen and heard under Xvfb: started on a data set the real
// builder has just written, on the virtual clock (VARNOBY_CLOCK) so that it plays as fast as it
// can draw, its sound recorded to a WAV file. Team select and choose controller are passed with
// the X server's keys (the keyboard taken off the home side, the computer plays both). At the
// moments the program holds for (VARNOBY_HOLD: the first pitch, the first fly ball, the play that
// ends the game, the closing sweep to the scoreboard) the harness takes the window with
// ImageMagick's `import`, finds it equal to the frame the program presented (its own copy) and
// reads it by the game's palette: grass and infield, chalk, both clubs' colours, the score box;
// at the first pitch also the ball cursor in the box the program noted beside the frame. At
// the closing sweep the board's picture the program wrote beside the frame is read cell by cell
// against the final line score, and the window inside the board's corners against that picture.
// The pictures and the sound are kept in the artifacts folder.
//
// The whole game takes minutes: scripts/soak plays it (GAME_SOAK=1); ./test plays it until the
// first fly ball and the first runner on first (his inset read) have come.
// RealClock: WholeGameUnderXvfb
#include "support/dataset.h"
#include "support/xdriver.h"
#include "support/xvfbrun.h"

#include <gtest/gtest.h>

#include "boardread.h"
#include "lib/gfx/shape.h"
#include "lib/mix/adpcm.h"
#include "wavtake.h"
#include "xvfbtools.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#if defined(GAME_PROGRAM) && defined(GAME_MKDATA)

namespace {

namespace fs = std::filesystem;

const char kTitle[] = "Varnoby '98";
const char *const kMoments[] = {"firstpitch", "flyball", "runnerfirst", "lastout", "closing"};
// The moments in kMoments: the first pitch, the fly ball, the runner on first, the last out, the
// closing sweep.
enum { FIRSTPITCH, FLYBALL, RUNNERFIRST, LASTOUT, CLOSING, MOMENTS };

const auto gStart = std::chrono::steady_clock::now();
double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - gStart).count();
}

// A binary PPM (P6, 255) as 0xRRGGBB pixels; false for anything else.
struct Picture {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
};
bool ReadPpm(const fs::path &path, Picture &picture) {
    int width = 0, height = 0;
    if (!ReadPicture(path, picture.pixels, width, height)) return false;
    picture.width = width;
    picture.height = height;
    return true;
}

// What a picture shows, read by the game's palette: each colour stands for the palette entries
// that have it. The data set's palette ranges: the park 0..69, the field 70..95, the board's
// amber 96..98, the home club 100..182 (181 the chalk), the visitors 183..227.
struct Reading {
    size_t grass = 0, infield = 0, chalk = 0, home = 0, away = 0, amber = 0, other = 0;
    bool scorebox = false;
};

Reading Read(const Picture &picture, const std::vector<uint8_t> &palette) {
    std::map<uint32_t, std::vector<int>> entries;
    for (int i = 0; i < 256 && size_t(3 * i + 2) < palette.size(); ++i)
        entries[uint32_t(palette[3 * i]) << 16 | uint32_t(palette[3 * i + 1]) << 8 |
                palette[3 * i + 2]]
            .push_back(i);
    Reading seen;
    const int32_t w = picture.width, h = picture.height;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t p = picture.pixels[size_t(y) * size_t(w) + size_t(x)];
            const auto found = entries.find(p);
            if (found == entries.end()) {
                ++seen.other;
                continue;
            }
            const int r = int(p >> 16), g = int(p >> 8 & 255), b = int(p & 255);
            bool field = false, chalk = false, home = false, away = false, amber = false;
            for (int i : found->second) {
                field = field || (i >= 70 && i <= 95);
                chalk = chalk || i == 181;
                home = home || (i >= 100 && i <= 182 && i != 181);
                away = away || (i >= 183 && i <= 227);
                amber = amber || (i >= 96 && i <= 98);
            }
            seen.grass += field && g > r && g > b;
            seen.infield += field && r > g && g > b;
            seen.chalk += chalk;
            seen.amber += amber;
            // The clubs' colours on the figures: the boxes' wordmarks and logos in the top
            // corner and the bottom band are left out.
            if (y >= h / 7 && y < h - h / 6) {
                seen.home += home;
                seen.away += away;
            }
        }
    }
    // The score box in the top-left corner: its frame from (3, 3), as wide as the box (100
    // pixels of a 640-pixel picture) and down its left edge, in the palette's black (a dark
    // grey: the nearest entry to black).
    const int32_t bw = w * 100 / 640;
    const auto at = [&](int32_t x, int32_t y) {
        return picture.pixels[size_t(y) * size_t(w) + size_t(x)];
    };
    bool frame = h > 40 && w > bw + 8;
    const uint32_t ink = frame ? at(3, 3) : 0;
    frame =
        frame && (ink >> 16) == (ink & 255) && (ink >> 8 & 255) == (ink & 255) && (ink & 255) < 48;
    for (int32_t x = 3; frame && x <= 3 + bw + 3; ++x)
        frame = at(x, 3) == ink;
    for (int32_t y = 3; frame && y < 3 + 30; ++y)
        frame = at(3, y) == ink;
    seen.scorebox = frame;
    return seen;
}

// ---- what the announcer said -----------------------------------------------------------------

// The recordings are 11,025 Hz mono, IMA ADPCM in the chunks of an audio stream: a four-letter
// tag, a length that counts the 8-byte head, the payload; "SCDl" chunks hold the frame count,
// the two channels' decoder states (predictor, step index) and the codes; "SCEl" ends one.
constexpr int32_t kPhraseRate = 11025;
// Names: three forms of each player from 2,706 to 5,265.
constexpr int32_t kFirstName = 2706, kLastName = 5265;

uint32_t Le32(const uint8_t *b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// Phrase p of the hard-disk speech copy in folder (as the game's set-up left it: the only copy
// running there has the first copy number), decoded.
std::vector<int16_t> PhraseSamples(const fs::path &folder, int32_t p) {
    std::ifstream index(folder / "zpbyprt0.off", std::ios::binary);
    const std::vector<uint8_t> words{std::istreambuf_iterator<char>(index), {}};
    if (p < 0 || size_t(p) * 4 + 4 > words.size()) return {};
    const uint32_t offset = Le32(&words[size_t(p) * 4]);
    std::ifstream big(folder / "zpbyprt.big", std::ios::binary);
    big.seekg(offset);
    std::vector<uint8_t> bytes(256 << 10);
    big.read(reinterpret_cast<char *>(bytes.data()), std::streamsize(bytes.size()));
    bytes.resize(size_t(big.gcount()));
    std::vector<int16_t> out;
    for (size_t at = 0; at + 8 <= bytes.size();) {
        const std::string tag(bytes.begin() + long(at), bytes.begin() + long(at) + 4);
        const uint32_t length = Le32(&bytes[at + 4]);
        if (length < 8 || length > bytes.size() - at || tag == "SCEl") break;
        if (tag == "SCDl" && length >= 8 + 12) {
            const uint8_t *body = &bytes[at + 8];
            const int32_t frames = int32_t(Le32(body));
            if (frames < 0 || size_t(frames + 1) / 2 > length - 8 - 12) break;
            SNDimachannel state[2] = {};
            state[0].predictor = int16_t(body[4] | body[5] << 8);
            state[0].index = int16_t(body[6] | body[7] << 8);
            std::vector<int16_t> v(static_cast<size_t>(frames));
            sndimadecode(body + 12, 1, 0, frames, state, v.data());
            out.insert(out.end(), v.begin(), v.end());
        }
        at += length;
    }
    return out;
}

// The WAV's channels mixed to one, as doubles.
std::vector<double> Mono(const WavTake &take) {
    std::vector<double> out(take.samples.size() / size_t(take.channels));
    for (size_t i = 0; i < out.size(); ++i) {
        double v = 0;
        for (int32_t c = 0; c < take.channels; ++c)
            v += take.samples[i * size_t(take.channels) + size_t(c)];
        out[i] = v / take.channels;
    }
    return out;
}

// The template t against the signal from position at, each less its mean over the span: the means,
// the sum of the products and the two sums of squares. All 0 where the signal runs out.
struct CentredSums {
    double ms = 0, mt = 0, st = 0, ss = 0, tt = 0;
};
CentredSums Centred(const std::vector<double> &signal, size_t at, const std::vector<double> &t) {
    CentredSums c;
    if (at + t.size() > signal.size() || t.empty()) return c;
    for (size_t i = 0; i < t.size(); ++i) {
        c.ms += signal[at + i];
        c.mt += t[i];
    }
    c.ms /= double(t.size());
    c.mt /= double(t.size());
    for (size_t i = 0; i < t.size(); ++i) {
        const double a = signal[at + i] - c.ms, b = t[i] - c.mt;
        c.st += a * b;
        c.ss += a * a;
        c.tt += b * b;
    }
    return c;
}

// The normalised cross-correlation of the template with the signal from position at (means
// taken out); 0 where the signal runs out or either is flat.
double Ncc(const std::vector<double> &signal, size_t at, const std::vector<double> &t) {
    const CentredSums c = Centred(signal, at, t);
    return c.ss > 0 && c.tt > 0 ? c.st / std::sqrt(c.ss * c.tt) : 0;
}

// Every fourth of the averages of four.
std::vector<double> Quarter(const std::vector<double> &v) {
    std::vector<double> out(v.size() / 4);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = (v[4 * i] + v[4 * i + 1] + v[4 * i + 2] + v[4 * i + 3]) / 4;
    return out;
}

// The recording resampled to the WAV's rate (linear).
std::vector<double> Resampled(const std::vector<int16_t> &phrase, int32_t rate) {
    std::vector<double> t(size_t(double(phrase.size()) * rate / kPhraseRate));
    for (size_t i = 0; i < t.size(); ++i) {
        const double x = double(i) * kPhraseRate / rate;
        const size_t k = size_t(x);
        const double f = x - double(k);
        t[i] = phrase[k] * (1 - f) + (k + 1 < phrase.size() ? phrase[k + 1] : 0) * f;
    }
    return t;
}

// The best match of the phrase in the sound from `from` to `to` (frames of the WAV): the
// recording resampled to the WAV's rate (linear), searched at a quarter of the rate, then
// refined at the full rate. Returns the correlation, and the frame in where.
double FindPhrase(const std::vector<double> &sound, int32_t rate,
                  const std::vector<int16_t> &phrase, size_t from, size_t to, size_t &where) {
    const std::vector<double> t = Resampled(phrase, rate);
    const std::vector<double> s4 = Quarter(sound), t4 = Quarter(t);
    double best = -1;
    size_t at4 = from / 4;
    for (size_t k = from / 4; k <= to / 4; ++k)
        if (const double c = Ncc(s4, k, t4); c > best) {
            best = c;
            at4 = k;
        }
    best = -1;
    where = 4 * at4;
    for (size_t k = 4 * at4 > 8 ? 4 * at4 - 8 : 0; k <= 4 * at4 + 8; ++k)
        if (const double c = Ncc(sound, k, t); c > best) {
            best = c;
            where = k;
        }
    return best;
}

// Decibels of a level against full scale (16-bit).
double Db(double rms) {
    return 20 * std::log10(std::max(rms, 1e-3) / 32768);
}

// The levels under a phrase found at `at`: the phrase's part of the sound (its recording scaled
// by the least-squares gain) and the rest (what is left once that part is taken out), as RMS.
void PhraseLevels(const std::vector<double> &sound, int32_t rate,
                  const std::vector<int16_t> &phrase, size_t at, double &speech, double &rest) {
    const std::vector<double> t = Resampled(phrase, rate);
    speech = rest = 0;
    if (t.empty() || at + t.size() > sound.size()) return;
    const CentredSums c = Centred(sound, at, t);
    const double gain = c.tt > 0 ? c.st / c.tt : 0;
    double left = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        const double r = sound[at + i] - c.ms - gain * (t[i] - c.mt);
        left += r * r;
    }
    speech = std::abs(gain) * std::sqrt(c.tt / double(t.size()));
    rest = std::sqrt(left / double(t.size()));
}

// The RMS of the sound from `from` to `to` (frames).
double Rms(const std::vector<double> &sound, size_t from, size_t to) {
    to = std::min(to, sound.size());
    if (from >= to) return 0;
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += sound[i] * sound[i];
    return std::sqrt(sum / double(to - from));
}

// Answers a hold: the program goes on (opening the pipe waits for the program's end of it).
void Answer(const fs::path &pipe) {
    std::ofstream(pipe) << "\n";
}

uint64_t FindWindow() {
    uint64_t window = 0;
    char title[256];
    return testsupport::xfindwindow(kTitle, window, title, sizeof title) ? window : 0;
}

void Tap(uint64_t window, const char *key) {
    testsupport::xsendkey(window, key, true);
    Sleep(150);
    testsupport::xsendkey(window, key, false);
}

// Takes the held window with `import` until it equals the program's own copy of the frame (the
// window thread may still be putting it on the screen), ten tries at most; then reads it and
// keeps it. Prints "moment <name> same=<0|1> tries=<n> ..." with what it saw; the picture
// taken and the palette in taken and palette.
void TakeMoment(const std::string &moment, const fs::path &hold, const fs::path &artifacts,
                Picture &taken, std::vector<uint8_t> &palette) {
    Picture copy;
    taken = Picture{};
    const bool copied = ReadPpm(hold / (moment + ".ppm"), copy);
    std::ifstream in(hold / (moment + ".pal"), std::ios::binary);
    palette.assign(std::istreambuf_iterator<char>(in), {});
    const fs::path shot = hold / (moment + "_import.ppm");
    int tries = 0;
    bool same = false;
    while (copied && !same && tries < 10) {
        ++tries;
        char id[32];
        std::snprintf(id, sizeof id, "0x%llx", static_cast<unsigned long long>(FindWindow()));
        fs::remove(shot);
        if (Shell(std::string("import -depth 8 -window ") + id + " '" + shot.string() +
                  "' 2>/dev/null") == 0 &&
            ReadPpm(shot, taken))
            same = taken.width == copy.width && taken.height == copy.height &&
                   taken.pixels == copy.pixels;
        if (!same) Sleep(200);
    }
    const Reading seen = Read(taken, palette);
    std::printf("moment %s same=%d tries=%d size=%dx%d palette=%zu grass=%zu infield=%zu "
                "chalk=%zu home=%zu away=%zu amber=%zu scorebox=%d at %.0f s\n",
                moment.c_str(), int(same), tries, int(taken.width), int(taken.height),
                palette.size(), seen.grass, seen.infield, seen.chalk, seen.home, seen.away,
                seen.amber, int(seen.scorebox), Seconds());
    fs::create_directories(artifacts);
    const fs::path kept = artifacts / ("wholegame_" + moment + ".png");
    if (Shell("convert '" + shot.string() + "' '" + kept.string() + "' 2>/dev/null") != 0)
        fs::copy_file(shot, artifacts / ("wholegame_" + moment + ".ppm"),
                      fs::copy_options::overwrite_existing);
}

// The board's digit glyphs "0000".."0009" of the data set's in-game art.
std::vector<Glyph> BoardGlyphs(const fs::path &data) {
    std::ifstream in(data / "zingame.fsh", std::ios::binary);
    const std::vector<uint8_t> bank{std::istreambuf_iterator<char>(in), {}};
    std::vector<Glyph> glyphs(10);
    if (bank.empty() || !validateshapebank(bank.data(), bank.size(), 0)) return glyphs;
    for (int32_t d = 0; d < 10; ++d) {
        char tag[8];
        std::snprintf(tag, sizeof tag, "%04d", int(d));
        const shape *g = findshape(bank.data(), tag);
        if (!g || shapetypebits(shapetype(g)) != 8) continue;
        for (int32_t y = 0; y < shapeheight(g); ++y)
            for (int32_t x = 0; x < shapewidth(g); ++x)
                glyphs[size_t(d)].push_back(shapepixels(g)[y * shaperowbytes(g) + x]);
    }
    return glyphs;
}

// Reads the board the closing sweep faces: the board's picture beside the held frame, each of
// its cells against the glyphs, the cells the game's line score lights, and the taken picture
// inside the board's corners against the board's picture. Prints "board cells=... expected=...
// inside=<n> seen=<n> shown=<n> ink=<n> stray=<n> corners=...".
void ReadBoard(const fs::path &hold, const fs::path &data, const Picture &taken,
               const std::vector<uint8_t> &palette) {
    std::ifstream in(hold / "closing.board", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    BoardNote note;
    if (!ParseBoardNote(text, note)) {
        std::printf("board unreadable\n");
        return;
    }
    const std::vector<int32_t> cells = ReadBoardCells(note, BoardGlyphs(data)),
                               expected = ExpectedBoardCells(note);
    const BoardOnScreen seen =
        CompareBoardOnScreen(note, taken.pixels, taken.width, taken.height, palette);
    std::printf("board cells=%s expected=%s inside=%zu seen=%zu shown=%zu ink=%zu stray=%zu "
                "corners=%.0f,%.0f %.0f,%.0f %.0f,%.0f %.0f,%.0f\n",
                BoardCellsText(cells).c_str(), BoardCellsText(expected).c_str(), seen.inside,
                seen.seen, seen.shown, seen.ink, seen.stray, note.corners[0], note.corners[1],
                note.corners[2], note.corners[3], note.corners[4], note.corners[5], note.corners[6],
                note.corners[7]);
}

// The ball cursor at the first pitch: the box the program noted beside its hold
// (firstpitch.marks: "target x0 y0 x1 y1", or "target none") and, in the taken picture, the
// pixels inside it (one pixel round it too) of the cursor's class: the palette's dark blues, where
// the cursor's colour falls. Prints "target drawn=<0|1> box=<x0>,<y0>,<x1>,<y1> marker=<n>
// elsewhere=<n>", elsewhere the same class counted in a box of the same size beside it (left of
// it, or right of it near the left edge).
void ReadTarget(const fs::path &hold, const Picture &taken, const std::vector<uint8_t> &palette) {
    std::ifstream in(hold / "firstpitch.marks");
    std::string word;
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool drawn = false;
    while (in >> word) {
        if (word != "target") continue;
        drawn = bool(in >> x0 >> y0 >> x1 >> y1);
        break;
    }
    std::vector<bool> blue(256, false);
    for (int i = 0; i < 256 && size_t(3 * i + 2) < palette.size(); ++i) {
        const int r = palette[3 * i], g = palette[3 * i + 1], b = palette[3 * i + 2];
        blue[size_t(i)] = b >= 0x70 && r < 0x40 && g < 0x40;
    }
    std::map<uint32_t, bool> ofClass;
    for (int i = 0; i < 256 && size_t(3 * i + 2) < palette.size(); ++i) {
        const uint32_t c =
            uint32_t(palette[3 * i]) << 16 | uint32_t(palette[3 * i + 1]) << 8 | palette[3 * i + 2];
        ofClass[c] = ofClass[c] || blue[size_t(i)];
    }
    const auto count = [&](int ax, int ay, int bx, int by) {
        size_t n = 0;
        for (int y = std::max(ay, 0); y <= by && y < taken.height; ++y)
            for (int x = std::max(ax, 0); x <= bx && x < taken.width; ++x) {
                const auto found =
                    ofClass.find(taken.pixels[size_t(y) * size_t(taken.width) + size_t(x)]);
                n += found != ofClass.end() && found->second;
            }
        return n;
    };
    const int w = x1 - x0 + 3;
    const size_t marker = drawn ? count(x0 - 1, y0 - 1, x1 + 1, y1 + 1) : 0;
    const int bx = x0 - 1 - w >= 0 ? x0 - 1 - w : x1 + 2;
    const size_t elsewhere = drawn ? count(bx, y0 - 1, bx + w - 1, y1 + 1) : 0;
    std::printf("target drawn=%d box=%d,%d,%d,%d marker=%zu elsewhere=%zu\n", int(drawn), x0, y0,
                x1, y1, marker, elsewhere);
}

// The first-base inset with a runner standing on the bag, as the program noted it beside the
// held frame (runnerfirst.marks: the inset's box, where its camera sees the bag, the batting
// side, the park's picture behind it and the bank that holds it), read against that picture
// taken from the data set's own bank: each pixel of the inset either shows the picture's entry
// or something drawn over it (a figure or a shadow). The bag is the picture's chalk (entry 181)
// within six pixels of the noted point; the runner's legs the lowest row of the batting club's
// uniform class (home 100..182 less the chalk, visitors 183..227; his shoes are dark). Prints
// "inset box=<x>,<y>,<w>,<h> picture=<w>x<h> shown=<n> bag=<n> covered=<n> uniform=<n>
// legs=<y> below=<n> of <n> bagy=<y0>,<y1> feet=<n> stood=<n> fielder=<n>": how many of the
// inset's pixels show the picture, the bag's chalk pixels and how many of them something covers in
// the frame, the uniform's pixels, the legs' lowest row, how many of the legs' columns there have
// the bag's chalk within six rows below, of how many, the bag's rows, and his feet: the pixels
// drawn over the picture in the four rows under his legs (two columns either side) and how many of
// them lie on the bag's chalk or beside it; last, "fielder=<n>": the fielding club's uniform pixels
// drawn there (a first baseman holding the runner on can stand in front of him).
void ReadInset(const fs::path &hold, const fs::path &data, const Picture &taken,
               const std::vector<uint8_t> &palette) {
    const std::string note = ReadAll(hold / "runnerfirst.marks");
    int x0 = 0, y0 = 0, w = 0, h = 0, bx = 0, by = 0, batting = 0;
    char tag[8] = {}, bank[64] = {};
    const size_t at = note.find("inset ");
    if (at == std::string::npos ||
        std::sscanf(note.c_str() + at, "inset %d %d %d %d\nbag %d %d\nbatting %d\npicture %7s %63s",
                    &x0, &y0, &w, &h, &bx, &by, &batting, tag, bank) != 9 ||
        taken.width <= 0 || palette.size() < 768) {
        std::printf("inset unnoted\n");
        return;
    }
    // The park's picture from the bank the data set holds under that name.
    std::vector<uint8_t> bytes;
    for (const auto &file : fs::recursive_directory_iterator(data))
        if (file.path().filename() == bank) {
            std::ifstream in(file.path(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
            break;
        }
    const shape *picture = !bytes.empty() && validateshapebank(bytes.data(), bytes.size(), 0)
                               ? findshape(bytes.data(), tag)
                               : nullptr;
    if (!picture || shapetypebits(shapetype(picture)) != 8) {
        std::printf("inset picture %s of %s missing\n", tag, bank);
        return;
    }
    const int pw = shapewidth(picture), ph = shapeheight(picture);
    const auto entry = [&](int x, int y) {
        return int(shapepixels(picture)[y * shaperowbytes(picture) + x]);
    };
    const auto colour = [&](int i) {
        return uint32_t(palette[size_t(3 * i)]) << 16 | uint32_t(palette[size_t(3 * i + 1)]) << 8 |
               palette[size_t(3 * i + 2)];
    };
    const auto frame = [&](int x, int y) {
        return taken.pixels[size_t(y) * size_t(taken.width) + size_t(x)];
    };
    // A club's colours: those of its entries (home 100..182, visitors 183..227, less the
    // chalk) and of no other entry.
    const auto clubColours = [&](bool visitors) {
        std::map<uint32_t, bool> of;
        const int first = visitors ? 183 : 100, last = visitors ? 227 : 182;
        for (int i = 0; i < 256; ++i) {
            const bool ofClub = i >= first && i <= last && i != 181;
            const auto found = of.find(colour(i));
            if (found == of.end())
                of[colour(i)] = ofClub;
            else if (!ofClub)
                found->second = false;
        }
        return of;
    };
    // The runner's uniform is the batting club's; the first baseman holding him on stands at
    // the bag in the fielding club's, and from the inset's camera he can hide the runner.
    const std::map<uint32_t, bool> uniformOf = clubColours(batting != 0),
                                   fieldingOf = clubColours(batting == 0);
    const auto isOf = [](const std::map<uint32_t, bool> &of, uint32_t c) {
        const auto u = of.find(c);
        return u != of.end() && u->second;
    };
    const auto isUniform = [&](uint32_t c) { return isOf(uniformOf, c); };
    const auto isFielding = [&](uint32_t c) { return isOf(fieldingOf, c); };
    const auto onBag = [&](int x, int y) { // picture coordinates
        return x >= 0 && y >= 0 && x < pw && y < ph && entry(x, y) == 181 &&
               std::abs(x0 + x - bx) <= 6 && std::abs(y0 + y - by) <= 6;
    };
    int shown = 0, bag = 0, covered = 0, uniform = 0, legs = -1, below = 0, columns = 0,
        bag0 = 1 << 20, bag1 = -1, fielder = 0;
    const bool fits =
        pw == w && ph == h && x0 >= 0 && y0 >= 0 && x0 + w <= taken.width && y0 + h <= taken.height;
    for (int y = 0; fits && y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool same = frame(x0 + x, y0 + y) == colour(entry(x, y));
            shown += same;
            if (onBag(x, y)) {
                ++bag;
                covered += !same;
                bag0 = std::min(bag0, y0 + y);
                bag1 = std::max(bag1, y0 + y);
            }
            if (!same && isUniform(frame(x0 + x, y0 + y))) {
                ++uniform;
                legs = std::max(legs, y0 + y);
            }
            fielder += !same && isFielding(frame(x0 + x, y0 + y));
        }
    int legs0 = w, legs1 = -1;
    for (int x = 0; fits && legs >= 0 && x < w; ++x) {
        if (!isUniform(frame(x0 + x, legs))) continue;
        ++columns;
        legs0 = std::min(legs0, x);
        legs1 = std::max(legs1, x);
        bool chalk = false;
        for (int y = legs - y0; y <= legs - y0 + 6 && !chalk; ++y)
            for (int dx = -1; dx <= 1 && !chalk; ++dx)
                chalk = onBag(x + dx, y);
        below += chalk;
    }
    // His feet: what is drawn over the picture in the four rows under his legs (two columns
    // either side), and how much of it lies on the bag's chalk (or right beside it).
    int feet = 0, stood = 0;
    for (int y = legs - y0 + 1; columns && y <= legs - y0 + 4 && y < h; ++y)
        for (int x = std::max(0, legs0 - 2); x <= legs1 + 2 && x < w; ++x) {
            if (frame(x0 + x, y0 + y) == colour(entry(x, y))) continue;
            ++feet;
            bool chalk = false;
            for (int dy = -1; dy <= 1 && !chalk; ++dy)
                for (int dx = -1; dx <= 1 && !chalk; ++dx)
                    chalk = onBag(x + dx, y + dy);
            stood += chalk;
        }
    std::printf("inset box=%d,%d,%d,%d picture=%dx%d shown=%d bag=%d covered=%d uniform=%d "
                "legs=%d below=%d of %d bagy=%d,%d feet=%d stood=%d fielder=%d\n",
                x0, y0, w, h, pw, ph, shown, bag, covered, uniform, legs, below, columns, bag0,
                bag1, feet, stood, fielder);
}

// Run by the test below inside Xvfb. WHOLEGAME_TO names the last moment of kMoments held, and
// the window is closed once every moment up to it has come and more than
// WHOLEGAME_INTRODUCTIONS batters have been introduced; the whole game to its closing sweep by
// default.
TEST(WholeGameUnderXvfb, DISABLED_Child) {
    setbuf(stdout, nullptr);
    const char *const to = std::getenv("WHOLEGAME_TO") ? std::getenv("WHOLEGAME_TO") : "closing";
    const char *wanted = std::getenv("WHOLEGAME_INTRODUCTIONS");
    const size_t introductionsWanted = wanted ? size_t(std::atoi(wanted)) : 0;
    std::string moments;
    size_t listed = 0;
    for (const char *m : kMoments) {
        moments += std::string(moments.empty() ? "" : ",") + m;
        ++listed;
        if (std::strcmp(to, m) == 0) break;
    }
    TempDir data("wholegame_data_"), runtime("wholegame_rt_");
    const std::string written = testsupport::copydataset(GAME_MKDATA, data.path.string());
    ASSERT_EQ(written, "");
    std::printf("data set written at %.0f s\n", Seconds());
    const fs::path hold = data.path / "hold", answer = hold / "answer";
    fs::create_directories(hold);
    ASSERT_EQ(Shell("mkfifo '" + answer.string() + "'"), 0);
    const fs::path artifacts = fs::current_path() / "artifacts";
    fs::create_directories(artifacts);
    const fs::path wav = artifacts / "wholegame.wav";
    const std::string command =
        "cd '" + data.path.string() + "' && exec env XDG_RUNTIME_DIR='" + runtime.path.string() +
        "' SDL_VIDEODRIVER=x11 VARNOBY_SCALE=1 VARNOBY_CLOCK=virtual VARNOBY_OPENING=skip "
        "VARNOBY_FE_TRACE=1 "
        "VARNOBY_SPEECH_TRACE=1 VARNOBY_SOUND_WAV='" +
        wav.string() + "' VARNOBY_HOLD=" + moments + " VARNOBY_HOLD_DIR='" + hold.string() +
        "' timeout 3300 '" GAME_PROGRAM "' 2>&1";
    std::FILE *program = popen(command.c_str(), "r");
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(testsupport::xdriveropen()) << "no X display";
    bool started = false, reached = false;
    int closes = 0; // the closes sent
    double closedAt = 0;
    size_t held = 0; // the moments held so far: each comes once
    size_t introduced = 0;
    std::vector<std::string> spoken; // the announcer's trace
    size_t spokenBeforePitch = 0;
    char line[1024];
    while (std::fgets(line, sizeof line, program)) {
        const std::string said = line;
        // A screen takes keys from its first frame on ("front end: ready N").
        if (said.rfind("front end: ready ", 0) == 0) {
            const int screen = std::atoi(line + 17);
            // Team select, then choose controller: Enter on each, once.
            if (!started && (screen == 2 || screen == 6)) {
                uint64_t window = 0;
                for (int i = 0; i < 100 && !(window = FindWindow()); ++i)
                    Sleep(50);
                testsupport::xfocus(window);
                Sleep(300);
                // The keyboard comes to choose controller on the home side: left takes it off
                // the sides, and the computer plays both.
                if (screen == 6) {
                    Tap(window, "Left");
                    Sleep(300);
                }
                Tap(window, "Return");
                std::printf("Enter on screen %d at %.0f s\n", screen, Seconds());
                started = screen == 6;
            }
            continue;
        }
        char moment[64];
        unsigned long long presents = 0;
        if (std::sscanf(line, "hold %63s %llu", moment, &presents) == 2) {
            if (std::strcmp(moment, "firstpitch") == 0) spokenBeforePitch = spoken.size();
            Picture taken;
            std::vector<uint8_t> palette;
            TakeMoment(moment, hold, artifacts, taken, palette);
            if (std::strcmp(moment, "firstpitch") == 0) ReadTarget(hold, taken, palette);
            if (std::strcmp(moment, "runnerfirst") == 0) ReadInset(hold, data.path, taken, palette);
            if (std::strcmp(moment, "closing") == 0) ReadBoard(hold, data.path, taken, palette);
            Answer(answer);
            std::printf("held %s at %.0f s\n", moment, Seconds());
            // Every moment listed has come (a runner can stand on first before the first fly
            // ball or after it).
            reached = ++held >= listed;
        } else if (said.rfind("speech ", 0) == 0) {
            spoken.push_back(said);
            introduced += said.find(" AnnounceBatter ") != std::string::npos;
        } else if (said.find("exit") != std::string::npos ||
                   said.find("rror") != std::string::npos) {
            std::printf("program: %s", line);
        }
        // The close, once the moments have come; sent again while the program still talks 20 s
        // later (a close the window never saw, or a window not found at the first try).
        if (reached && introduced > introductionsWanted &&
            (closes == 0 || (closes < 5 && Seconds() - closedAt > 20))) {
            const uint64_t window = FindWindow();
            const bool sent = window && testsupport::xsendclose(window);
            std::printf("close %s at %.0f s\n", sent ? "sent" : "not sent (no window)", Seconds());
            closedAt = Seconds();
            ++closes;
        }
    }
    const int status = pclose(program);
    testsupport::xdriverclose();
    std::printf("program exit=%d at %.0f s\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                Seconds());
    WavTake take;
    const bool heard = ReadWavTake(wav, take);
    std::printf("sound %s seconds=%.1f\n", heard ? "kept" : "missing", take.Seconds());
    // The batters' introductions: each is found in the sound where the trace puts it, its last
    // phrase (the batter's name) against the recording the game's set-up wrote.
    const std::vector<double> sound = heard ? Mono(take) : std::vector<double>{};
    size_t introductions = 0, first = 0, cut = 0, gameFrom = SIZE_MAX, gameTo = 0;
    for (size_t k = 0; k < spoken.size(); ++k) {
        long long frame = 0;
        char caption[64];
        int used = 0;
        if (std::sscanf(spoken[k].c_str(), "speech %lld %63s%n", &frame, caption, &used) != 2 ||
            std::strcmp(caption, "AnnounceBatter") != 0)
            continue;
        std::vector<int32_t> phrases;
        for (const char *at = spoken[k].c_str() + used; *at;) {
            char *end = nullptr;
            const long v = std::strtol(at, &end, 10);
            if (end == at) break;
            phrases.push_back(int32_t(v));
            at = end;
        }
        ++introductions;
        first += k < spokenBeforePitch;
        gameFrom = std::min(gameFrom, size_t(frame));
        gameTo = std::max(gameTo, size_t(frame));
        const int32_t name = phrases.empty() ? -1 : phrases.back();
        // The phrases before the name are spoken first: the name starts after them.
        size_t lead = 0;
        for (size_t i = 0; i + 1 < phrases.size(); ++i)
            lead += PhraseSamples(data.path / "pbyprt", phrases[i]).size();
        const std::vector<int16_t> recording = PhraseSamples(data.path / "pbyprt", name);
        const size_t at = size_t(frame) + size_t(double(lead) * take.rate / kPhraseRate);
        // The program was closed before this one could have been heard whole.
        if (!heard ||
            at + size_t(2 * take.rate) + recording.size() * size_t(take.rate) / kPhraseRate >
                sound.size()) {
            std::printf("introduction %zu cut by the end\n", introductions);
            ++cut;
            continue;
        }
        size_t where = 0;
        const double ncc =
            recording.empty() || !heard
                ? 0
                : FindPhrase(sound, take.rate, recording,
                             at > size_t(take.rate / 4) ? at - size_t(take.rate / 4) : 0,
                             at + size_t(2 * take.rate), where);
        // The levels under the name, and the sound just before the introduction was handed
        // out (the crowd between calls).
        double speech = 0, rest = 0;
        PhraseLevels(sound, take.rate, recording, where, speech, rest);
        const size_t f = size_t(frame);
        const double between = Rms(sound, f > size_t(take.rate / 2) ? f - size_t(take.rate / 2) : 0,
                                   f > size_t(take.rate / 20) ? f - size_t(take.rate / 20) : 0);
        std::printf("introduction %zu name=%d named=%d traced=%.2f found=%.2f ncc=%.3f "
                    "phrases=%zu speech=%.1f rest=%.1f between=%.1f\n",
                    introductions, int(name), int(name >= kFirstName && name <= kLastName),
                    double(at) / take.rate, double(where) / take.rate, ncc, phrases.size(),
                    Db(speech), Db(rest), Db(between));
    }
    std::printf("introductions=%zu before the first pitch=%zu cut=%zu\n", introductions, first,
                cut);
    // The crowd under the game: the level of the quietest tenth of its half-seconds, from the
    // first introduction to the last (those hold the crowd's murmur alone).
    std::vector<double> halves;
    const size_t half = size_t(take.rate / 2);
    for (size_t at = gameFrom; half > 0 && at + half <= std::min(gameTo, sound.size()); at += half)
        halves.push_back(Db(Rms(sound, at, at + half)));
    std::sort(halves.begin(), halves.end());
    std::printf("crowd quietest=%.1f median=%.1f halves=%zu\n",
                halves.empty() ? -99.0 : halves[halves.size() / 10],
                halves.empty() ? -99.0 : halves[halves.size() / 2], halves.size());
}

// One moment's line of the child's log, or false when it is not there.
bool MomentLine(const std::string &log, const char *moment, int &same, Reading &seen) {
    const size_t at = log.find(std::string("moment ") + moment + " ");
    if (at == std::string::npos) return false;
    int tries = 0, w = 0, h = 0, scorebox = 0;
    size_t palette = 0;
    const int got = std::sscanf(
        log.c_str() + at + 8 + std::strlen(moment),
        "same=%d tries=%d size=%dx%d palette=%zu grass=%zu infield=%zu chalk=%zu home=%zu "
        "away=%zu amber=%zu scorebox=%d",
        &same, &tries, &w, &h, &palette, &seen.grass, &seen.infield, &seen.chalk, &seen.home,
        &seen.away, &seen.amber, &scorebox);
    seen.scorebox = scorebox != 0;
    return got == 12 && w == 640 && h == 480 && palette == 768;
}

TEST(WholeGameUnderXvfb, AGameIsSeenAtItsMomentsAndHeard) {
    if (const std::string why = testsupport::xvfbunavailable(); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    if (Shell("command -v import >/dev/null 2>&1") != 0)
        GAME_WALK_CANNOT_RUN(
            "ImageMagick's import is not installed; the real window is not tested");
    // The shared data set written before the child's clock starts (see writedataset).
    ASSERT_EQ(testsupport::writedataset(GAME_MKDATA), "");
    const bool whole = std::getenv("GAME_SOAK") != nullptr;
    // A guard against a program that hangs, under CTest's own time-out: on a machine at load 60
    // the walk alone (the data set written) took 595 s of the 600 it had before.
    const std::string log = testsupport::runselfinxvfb(
        "WholeGameUnderXvfb.DISABLED_Child", whole ? 3600 : 1500,
        whole ? "" : "WHOLEGAME_TO=runnerfirst WHOLEGAME_INTRODUCTIONS=3");
    // What was seen and heard, for the record.
    for (size_t at = 0; at < log.size();) {
        const size_t end = std::min(log.find('\n', at), log.size());
        const std::string line = log.substr(at, end - at);
        if (line.rfind("moment ", 0) == 0 || line.rfind("introduction", 0) == 0 ||
            line.rfind("board ", 0) == 0 || line.rfind("crowd ", 0) == 0 ||
            line.rfind("target ", 0) == 0 || line.rfind("inset ", 0) == 0 ||
            line.rfind("program exit", 0) == 0 || line.rfind("held ", 0) == 0 ||
            line.rfind("close ", 0) == 0)
            std::printf("%s\n", line.c_str());
        at = end + 1;
    }
    const size_t moments = whole ? MOMENTS : RUNNERFIRST + 1;
    for (size_t k = 0; k < moments; ++k) {
        SCOPED_TRACE(kMoments[k]);
        int same = 0;
        Reading seen;
        ASSERT_TRUE(MomentLine(log, kMoments[k], same, seen)) << log;
        EXPECT_EQ(same, 1) << "the window shows the frame the program presented\n" << log;
        // The field fills most of the picture, the chalk lines cross it, and figures of both
        // clubs stand on it (a fielder or a batter far off is a few dozen pixels). A fly ball's
        // camera follows the ball to the outfield, where only the fielding club stands: the
        // batter and the runners are behind it (seen: 109 pixels of the fielders' uniform, 5 of
        // the other's).
        EXPECT_GT(seen.grass, 30000u) << log;
        EXPECT_GT(seen.infield, 500u) << log;
        EXPECT_GT(seen.chalk, 100u) << log;
        if (k == FLYBALL) {
            EXPECT_GT(std::max(seen.home, seen.away), 5u) << log;
        } else {
            EXPECT_GT(seen.home, 5u) << log;
            EXPECT_GT(seen.away, 5u) << log;
        }
        // The score box shows before the pitch; a ball in play and the celebration hide it.
        if (k == FIRSTPITCH) {
            EXPECT_TRUE(seen.scorebox) << log;
        }
        // The closing sweep ends behind home plate facing the board, its digits lit (a few
        // dozen pixels at this distance).
        if (k == CLOSING) {
            EXPECT_GE(seen.amber, 5u) << log;
        }
    }
    // The ball cursor at the first pitch, released on its way: the box the program drew it in
    // lies on the screen and at least half its outline shows the cursor's dark blue, which the
    // same box beside it does not.
    {
        const size_t at = log.find("target drawn=");
        ASSERT_NE(at, std::string::npos) << log;
        int drawn = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        size_t marker = 0, elsewhere = 0;
        ASSERT_EQ(std::sscanf(log.c_str() + at,
                              "target drawn=%d box=%d,%d,%d,%d marker=%zu elsewhere=%zu", &drawn,
                              &x0, &y0, &x1, &y1, &marker, &elsewhere),
                  7)
            << log;
        EXPECT_EQ(drawn, 1) << "the ball cursor at the first pitch\n" << log;
        EXPECT_TRUE(x0 >= 0 && y0 >= 0 && x1 < 640 && y1 < 480 && x0 <= x1 && y0 <= y1) << log;
        const size_t outline = size_t(2 * (x1 - x0 + 1) + 2 * (y1 - y0 + 1) - 4);
        EXPECT_GE(2 * marker, outline) << log;
        EXPECT_LT(2 * elsewhere, marker + 1) << log;
    }
    // The first runner on first, standing on the bag before he leads off, in the first-base
    // inset: the park's picture at its own size (128 x 96 at 640 x 480) fills the inset, most
    // of it shown as the data set holds it; the picture has the bag where the inset's camera
    // sees first base, and the runner's legs (his club's uniform) end right above it: the bag's
    // chalk within six rows below most of the legs' lowest pixels, and most of what is drawn
    // under his legs (his shoes) on the bag's chalk.
    {
        const size_t at = log.find("inset box=");
        ASSERT_NE(at, std::string::npos) << log;
        int x0 = 0, y0 = 0, w = 0, h = 0, pw = 0, ph = 0, shown = 0, bag = 0, covered = 0,
            uniform = 0, legs = 0, below = 0, columns = 0, bag0 = 0, bag1 = 0, feet = 0, stood = 0,
            fielder = 0;
        ASSERT_EQ(std::sscanf(log.c_str() + at,
                              "inset box=%d,%d,%d,%d picture=%dx%d shown=%d bag=%d covered=%d "
                              "uniform=%d legs=%d below=%d of %d bagy=%d,%d feet=%d stood=%d "
                              "fielder=%d",
                              &x0, &y0, &w, &h, &pw, &ph, &shown, &bag, &covered, &uniform, &legs,
                              &below, &columns, &bag0, &bag1, &feet, &stood, &fielder),
                  18)
            << log;
        EXPECT_EQ(w, 128);
        EXPECT_EQ(h, 96);
        EXPECT_EQ(pw, w);
        EXPECT_EQ(ph, h);
        EXPECT_GT(shown, w * h / 2) << "the park's picture behind the figures";
        EXPECT_GE(bag, 3) << "the bag's chalk where the inset's camera sees first base";
        EXPECT_GT(covered, 0) << "something on the bag";
        // A first baseman holding the runner on can stand between the inset's camera and him:
        // then the fielder is what the inset shows on the bag.
        if (uniform <= 20 && fielder > 20) {
            std::printf("the first baseman hides the runner (%d of his club's pixels, %d of "
                        "the fielder's)\n",
                        uniform, fielder);
        } else {
            EXPECT_GE(feet, 1) << "his feet under his legs";
            EXPECT_GE(2 * stood, feet) << "his feet on the bag's pixels";
            EXPECT_GT(uniform, 20) << "the runner in the inset";
            EXPECT_GT(columns, 0);
            EXPECT_GE(2 * below, columns) << "his legs end over the bag";
            EXPECT_GE(legs, bag0 - 8);
            EXPECT_LE(legs, bag1 + 2);
        }
    }
    // The board's cells hold the final line score, and the screen inside the board's corners
    // shows the board's picture (its amber digits among it).
    if (whole) {
        const size_t at = log.find("board cells=");
        ASSERT_NE(at, std::string::npos) << log;
        char cells[64] = {}, rows[64] = {}, expected[64] = {}, rows2[64] = {};
        size_t inside = 0, board = 0, shown = 0, ink = 0, stray = 0;
        ASSERT_EQ(std::sscanf(log.c_str() + at,
                              "board cells=%63s %63s expected=%63s %63s inside=%zu seen=%zu "
                              "shown=%zu ink=%zu stray=%zu",
                              cells, rows, expected, rows2, &inside, &board, &shown, &ink, &stray),
                  9)
            << log;
        EXPECT_EQ(std::string(cells) + " " + rows, std::string(expected) + " " + rows2);
        // Part of it can stand behind a pole or the fireworks.
        EXPECT_GE(inside, 40u) << "the board stands on the screen";
        EXPECT_GE(board, inside / 4) << "most of the board is in sight";
        EXPECT_GE(double(shown), 0.9 * double(board));
        EXPECT_GE(ink, 1u);
        EXPECT_LE(stray, ink / 4);
    }
    // The batters' introductions: the first batter's came before the first pitch, each ends
    // in a name, and each name was heard where the trace says it was handed to the stream.
    size_t introductions = 0, first = 0, cut = 0;
    const size_t summary = log.find("introductions=");
    ASSERT_NE(summary, std::string::npos) << log;
    ASSERT_EQ(std::sscanf(log.c_str() + summary,
                          "introductions=%zu before the first pitch=%zu cut=%zu", &introductions,
                          &first, &cut),
              3)
        << log;
    EXPECT_GE(introductions, 3u) << log;
    EXPECT_LE(cut, 1u) << "only the last can have been cut by the close\n" << log;
    EXPECT_EQ(first, 1u) << log;
    // The name's recording is found where the trace puts it (the stream starts it a few server
    // steps after the hand-out), standing out whole over the crowd (correlation 0.8 or more:
    // the voice some 2.5 dB or more above all else under it).
    size_t found = 0;
    for (size_t at = log.find("introduction "); at != std::string::npos;
         at = log.find("introduction ", at + 1)) {
        int index = 0, name = 0, named = 0;
        double traced = 0, heard = 0, ncc = 0;
        if (std::sscanf(log.c_str() + at,
                        "introduction %d name=%d named=%d traced=%lf found=%lf ncc=%lf", &index,
                        &name, &named, &traced, &heard, &ncc) != 6)
            continue;
        ++found;
        SCOPED_TRACE("introduction " + std::to_string(index));
        EXPECT_EQ(named, 1) << "it ends in phrase " << name;
        EXPECT_GE(heard - traced, 0.0);
        EXPECT_LE(heard - traced, 0.5);
        EXPECT_GE(ncc, 0.8) << "heard at " << heard << " s";
    }
    // Between the calls the crowd murmurs on: even its quietest stretches are far above
    // silence (an empty 16-bit stream is below -90 dB).
    double quietest = 0, median = 0;
    const size_t crowd = log.find("crowd quietest=");
    ASSERT_NE(crowd, std::string::npos) << log;
    ASSERT_EQ(std::sscanf(log.c_str() + crowd, "crowd quietest=%lf median=%lf", &quietest, &median),
              2);
    EXPECT_GT(quietest, -66.0) << log;
    EXPECT_EQ(found + cut, introductions) << log;
    EXPECT_NE(log.find("program exit=0"), std::string::npos) << log;
    EXPECT_NE(log.find("sound kept"), std::string::npos) << log;
    EXPECT_TRUE(testsupport::childpassed(log)) << log;
}

} // namespace

#endif
