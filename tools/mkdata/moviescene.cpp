#include "mkdata/moviescene.h"

#include "mkdata/install.h"

#include "lib/gfx/uv.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kStandSlope = 0.55; // rise of the stands per foot back
constexpr double kStandTop = 95.0;   // height of the upper deck's rim
constexpr double kFoulWall = 4.0;    // the railing along foul ground
constexpr double kBackstop = 60.0;   // home plate to the backstop
constexpr double kFoulGround = 50.0; // foul line to the stands
constexpr double kTrack = 15.0;      // warning track

struct vec3 {
    double x, y, z;
};
vec3 operator+(vec3 a, vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
vec3 operator-(vec3 a, vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
vec3 operator*(vec3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double dot(vec3 a, vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
vec3 cross(vec3 a, vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
vec3 normalise(vec3 a) {
    return a * (1.0 / std::sqrt(dot(a, a)));
}

// Colours in 0..255 per component while drawing.
struct colour {
    double r, g, b;
};
colour rgbof(uint32_t c) {
    return {double((c >> 16) & 255), double((c >> 8) & 255), double(c & 255)};
}
colour mix(colour a, colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
colour shade(colour a, double s) {
    return {a.r * s, a.g * s, a.b * s};
}
uint32_t packcolour(colour c) {
    const auto q = [](double v) { return uint32_t(std::clamp(v, 0.0, 255.0) + 0.5); };
    return q(c.r) << 16 | q(c.g) << 8 | q(c.b);
}

double hypot2(double a, double b) {
    return std::sqrt(a * a + b * b);
}

// Coverage of a shape at signed distance d inside its edge, for a pixel footprint f.
double coverage(double d, double f) {
    return std::clamp(0.5 + d / f, 0.0, 1.0);
}

uint32_t hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
double unit(uint32_t h) {
    return double(h & 0xFFFFFF) / double(0x1000000);
}

// atan2 in degrees within about 0.01 of a degree: a rational first guess on the first octant
// and the symmetries (the drawing calls it for every pixel).
inline double fastatan2degrees(double y, double x) {
    const double ax = std::fabs(x), ay = std::fabs(y);
    const double hi = std::max(ax, ay), lo = std::min(ax, ay);
    if (hi == 0) return 0;
    const double a = lo / hi, a2 = a * a;
    double r =
        a * (0.99997726 +
             a2 * (-0.33262347 +
                   a2 * (0.19354346 + a2 * (-0.11643287 + a2 * (0.05265332 - a2 * 0.01172120)))));
    if (ay > ax) r = kPi / 2 - r;
    if (x < 0) r = kPi - r;
    if (y < 0) r = -r;
    return r * (180.0 / kPi);
}

double sprayangle(double x, double z) {
    return fastatan2degrees(-x, z);
}

// How far the playing field reaches at a spray angle: the fence in fair territory, the
// stands kFoulGround off the lines in foul territory, the backstop behind home.
double boundary(const BallparkLook &park, double degrees) {
    if (degrees >= 0 && degrees <= 90) return fencedistance(park, degrees);
    const double beyond = degrees < 0 ? -degrees : degrees - 90;
    const double past = std::min(beyond, 360 - beyond);
    const double line = degrees < 0 || degrees > 225 ? park.rightfield : park.leftfield;
    if (past >= 90) return kBackstop;
    return std::max(kBackstop, std::min(line, kFoulGround / std::sin(past * kPi / 180.0)));
}
bool fair(double degrees) {
    return degrees >= 0 && degrees <= 90;
}

// The field's edge and the fence by half degrees, for the per-pixel look-ups.
struct parktables {
    double edge[721];  // -180..180
    double fence[181]; // 0..90
    explicit parktables(const BallparkLook &park) {
        for (int i = 0; i < 721; ++i)
            edge[i] = boundary(park, -180.0 + i * 0.5);
        for (int i = 0; i < 181; ++i)
            fence[i] = fencedistance(park, i * 0.5);
    }
    static double lookup(const double *table, int last, double at) {
        at = std::clamp(at, 0.0, double(last));
        const int i = std::min(int(at), last - 1);
        return table[i] + (table[i + 1] - table[i]) * (at - i);
    }
    double edgeat(double degrees) const { return lookup(edge, 720, (degrees + 180.0) * 2); }
    double fenceat(double degrees) const { return lookup(fence, 180, degrees * 2); }
};

// ---- the ground of the field -----------------------------------------------------------------

colour fieldcolour(const BallparkLook &park, const parktables &tables, double x, double z,
                   double footprint) {
    const colour grass = rgbof(park.grass), dirt = rgbof(park.dirt);
    const colour white{240, 240, 236};
    const double r = hypot2(x, z);
    const double degrees = sprayangle(x, z);
    // Lawn stripes: a checkerboard of 18-foot squares along the lines, softened at a distance.
    const double u = z, v = -x; // along the first- and third-base lines
    const auto stripe = [&](double w) {
        const double cell = w / 18.0;
        const double edge = (cell - std::floor(cell) - 0.5) * 18.0; // -9..9 from the centre
        return coverage(9.0 - std::fabs(edge), footprint);
    };
    const double su = stripe(u), sv = stripe(v);
    const double checker = su * (1 - sv) + sv * (1 - su);
    colour c = shade(grass, 0.94 + 0.12 * checker);

    // The warning track before the fence.
    double skin = 0;
    if (fair(degrees)) skin = coverage(r - (tables.fenceat(degrees) - kTrack), footprint);
    // Chalk: the foul lines, the bases, home plate and the rubber.
    double chalk = 0;
    if (z >= -1 && x <= 1) {
        if (z > 0) chalk = std::max(chalk, coverage(0.6 - std::fabs(x), footprint));
        if (x < 0) chalk = std::max(chalk, coverage(0.6 - std::fabs(z), footprint));
    }
    double mound = 1e9;
    if (r < 170.0) {
        // The infield skin: inside 95 feet of the rubber, outside the grass square, with the
        // cut-outs round home plate, the mound and the bases.
        const double mx = -BALLPARK_RUBBER / std::sqrt(2.0), mz = BALLPARK_RUBBER / std::sqrt(2.0);
        mound = hypot2(x - mx, z - mz);
        const double inset = 5.0;
        const double insquare = std::min(
            {u - inset, BALLPARK_BASEPATH - inset - u, v - inset, BALLPARK_BASEPATH - inset - v});
        if (degrees >= -3 && degrees <= 93)
            skin =
                std::max(skin, coverage(95.0 - mound, footprint) * coverage(-insquare, footprint));
        skin = std::max(skin, coverage(13.0 - r, footprint));
        skin = std::max(skin, coverage(9.0 - mound, footprint));
        const double bases[3][2] = {{0, BALLPARK_BASEPATH},
                                    {-BALLPARK_BASEPATH, BALLPARK_BASEPATH},
                                    {-BALLPARK_BASEPATH, 0}};
        for (const auto &b : bases) {
            skin = std::max(skin, coverage(12.0 - hypot2(x - b[0], z - b[1]), footprint));
            chalk =
                std::max(chalk, coverage(1.25 - std::max(std::fabs(x - b[0]), std::fabs(z - b[1])),
                                         footprint));
        }
        chalk = std::max(chalk, coverage(1.2 - r, footprint));
        chalk = std::max(chalk, coverage(1.0 - mound * 0.5, footprint));
    }
    c = mix(c, mound < 9.5 ? shade(dirt, 1.06) : dirt, skin);
    return mix(c, white, chalk * 0.95);
}

// ---- the bowl --------------------------------------------------------------------------------

// The surfaces around a field whose edge is at distance edge in this direction: the wall, the
// stands rising from its top, their outer face and the ground beyond.
struct bowl {
    double edge, wall, top; // top: the stands' outer radius
};

struct hit {
    double t = -1;
    int what = 0; // 0 sky, 1 field, 2 wall, 3 stands, 4 outer face, 5 outside ground
};

// Roots of a t^2 + b t + c in increasing order; false when none.
bool roots(double a, double b, double c, double *t0, double *t1) {
    if (std::fabs(a) < 1e-12) {
        if (std::fabs(b) < 1e-12) return false;
        *t0 = *t1 = -c / b;
        return true;
    }
    const double d = b * b - 4 * a * c;
    if (d < 0) return false;
    const double s = std::sqrt(d);
    *t0 = (-b - s) / (2 * a);
    *t1 = (-b + s) / (2 * a);
    if (*t0 > *t1) std::swap(*t0, *t1);
    return true;
}

hit intersect(vec3 o, vec3 d, const bowl &b) {
    hit best;
    if (d.y >= 0 && o.y > kStandTop) return best; // up into the sky from above everything
    const auto take = [&](double t, int what) {
        if (t > 1e-6 && (best.t < 0 || t < best.t)) best = {t, what};
    };
    const double hh = d.x * d.x + d.z * d.z, oh = o.x * d.x + o.z * d.z, oo = o.x * o.x + o.z * o.z;
    const auto radius = [&](double t) { return std::sqrt(oo + 2 * oh * t + hh * t * t); };
    // Ground, inside and outside.
    if (d.y < 0) {
        const double t = -o.y / d.y;
        const double r = radius(t);
        if (r < b.edge)
            take(t, 1);
        else if (r > b.top)
            take(t, 5);
    }
    double t0, t1;
    // The wall and the outer face: cylinders about home plate.
    const auto cylinder = [&](double radiusof, double height, int what) {
        if (roots(hh, 2 * oh, oo - radiusof * radiusof, &t0, &t1))
            for (double t : {t0, t1}) {
                const double y = o.y + t * d.y;
                if (y >= 0 && y <= height) take(t, what);
            }
    };
    cylinder(b.edge, b.wall, 2);
    cylinder(b.top, kStandTop, 4);
    // The stands: y = wall + slope (r - edge) between the edge and the top.
    const double a0 = (o.y - b.wall) / kStandSlope + b.edge, a1 = d.y / kStandSlope;
    if (roots(hh - a1 * a1, 2 * (oh - a0 * a1), oo - a0 * a0, &t0, &t1))
        for (double t : {t0, t1}) {
            const double rho = a0 + a1 * t;
            if (rho >= b.edge && rho <= b.top) take(t, 3);
        }
    return best;
}

colour skycolour(const BallparkLook &park, vec3 d) {
    const double e = std::clamp(d.y, -0.2, 1.0);
    const colour horizon = park.dusk ? colour{246, 168, 112} : colour{178, 206, 236};
    const colour zenith = park.dusk ? colour{44, 54, 112} : colour{70, 118, 198};
    colour c = mix(horizon, zenith, std::sqrt(std::max(0.0, e)));
    // Soft clouds from a few waves over the sky's directions.
    const double az = fastatan2degrees(d.x, d.z) * (kPi / 180.0), el = d.y;
    const double wave = std::sin(az * 5.0 + el * 9.0) + std::sin(az * 11.0 - el * 5.0 + 1.3) +
                        0.6 * std::sin(az * 23.0 + el * 17.0 + 0.4);
    const double cloud = std::clamp((wave - 0.9) * 0.5, 0.0, 1.0) * std::clamp(e * 6, 0.0, 1.0);
    const colour white = park.dusk ? colour{250, 196, 170} : colour{246, 246, 250};
    return mix(c, white, cloud * 0.7);
}

colour bowlcolour(const BallparkLook &park, const parktables &tables, const hit &h, vec3 p,
                  double footprint) {
    const double degrees = sprayangle(p.x, p.z);
    switch (h.what) {
    case 2: { // the wall, padded, a yellow line along its top in fair territory
        const double wall = fair(degrees) ? park.wallheight : kFoulWall;
        const colour c = rgbof(park.wall);
        if (fair(degrees))
            return mix(c, colour{230, 200, 40}, coverage(p.y - (wall - 0.6), footprint));
        return shade(c, 0.8);
    }
    case 3: { // seats in rows, people in them, softened where a pixel covers several
        const double r = hypot2(p.x, p.z);
        const double row = p.y / 2.6;
        const double aisle =
            coverage(0.3 - std::fabs(row - std::floor(row) - 0.5) + 0.2, footprint);
        const uint32_t cell = hash(
            uint32_t(int32_t(std::floor(row))) * 7919u +
            uint32_t(int32_t(std::floor(fastatan2degrees(p.x, p.z) * (kPi / 180.0) * r / 2.2))));
        static const colour crowd[] = {{220, 60, 50},  {240, 240, 230}, {40, 60, 140},
                                       {230, 190, 60}, {60, 130, 70},   {200, 150, 120},
                                       {120, 90, 70}};
        const colour person = crowd[cell % 7];
        const double occupied = unit(hash(cell)) < 0.55 ? 1.0 : 0.0;
        const double detail = std::clamp(2.2 / footprint - 0.5, 0.0, 1.0);
        colour c = mix(rgbof(park.seats), person, (occupied * detail + 0.55 * (1 - detail)) * 0.55);
        c = shade(c, 0.85 + 0.15 * aisle);
        return shade(c, 0.75 + 0.25 * std::clamp(p.y / kStandTop, 0.0, 1.0));
    }
    case 4: return shade(colour{168, 164, 156}, 0.8 + 0.2 * std::fmod(std::floor(p.y / 12), 2));
    case 5: return colour{84, 96, 78};
    default: return fieldcolour(park, tables, p.x, p.z, footprint);
    }
}

// Camera frame: forward, right and up, and the tangent of half the field of view.
struct cameraframe {
    vec3 eye, forward, right, up;
    double half;
};
cameraframe frameof(const MovieCamera &c) {
    cameraframe f;
    f.eye = {c.x, c.y, c.z};
    f.forward = normalise(vec3{c.tx, c.ty, c.tz} - f.eye);
    f.right = normalise(cross(f.forward, {0, 1, 0}));
    f.up = cross(f.right, f.forward);
    f.half = std::tan(c.fieldofview * kPi / 360.0);
    return f;
}

double smoothstep(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

} // namespace

double fencedistance(const BallparkLook &park, double degrees) {
    degrees = std::clamp(degrees, 0.0, 90.0);
    if (degrees <= 45)
        return park.rightfield +
               (park.centerfield - park.rightfield) * std::sin(degrees / 45.0 * kPi / 2);
    return park.centerfield +
           (park.leftfield - park.centerfield) * (1 - std::cos((degrees - 45) / 45.0 * kPi / 2));
}

BallparkLook ballparklook(int32_t stadium) {
    stadium = ((stadium % 36) + 36) % 36;
    if (stadium == 23) stadium = 11; // the stadium records repeat these parks
    if (stadium == 35) stadium = 34;
    uint32_t seed = hash(uint32_t(stadium) * 2654435761u + 0x5eed);
    const auto next = [&seed]() {
        seed = hash(seed + 0x9e3779b9u);
        return unit(seed);
    };
    static const uint32_t seats[] = {0x2850a0, 0x1f6b3a, 0xa03028, 0x203060,
                                     0xc06a28, 0x707478, 0x3a7ab8, 0x803050};
    static const uint32_t walls[] = {0x1e4a2a, 0x1d3f6e, 0x2a2e34, 0x23563a};
    BallparkLook park;
    park.leftfield = std::round(315 + next() * 35);
    park.rightfield = std::round(315 + next() * 35);
    park.centerfield = std::round(395 + next() * 25);
    park.wallheight = 8 + 2 * std::floor(next() * 5);
    park.seats = seats[size_t(next() * 8) % 8];
    park.wall = walls[size_t(next() * 4) % 4];
    const double g = next();
    park.grass = packcolour({52 + 18 * g, 128 + 20 * g, 50 + 8 * g});
    const double d = next();
    park.dirt = packcolour({160 + 24 * d, 112 + 16 * d, 72 + 10 * d});
    park.dusk = next() < 0.3;
    return park;
}

BallparkLook intropark() {
    BallparkLook park = ballparklook(0);
    park.leftfield = 330;
    park.centerfield = 405;
    park.rightfield = 330;
    park.dusk = true;
    return park;
}

MovieCamera flyincamera(const BallparkLook &park, double t) {
    const double s = smoothstep(t);
    // Behind home plate is 225 degrees round from the first-base line; the flight starts 40
    // degrees to the first-base side and swings in behind the catcher.
    const double angle = (225.0 + 40.0 * (1 - s)) * kPi / 180.0;
    const double distance = 700.0 + (118.0 - 700.0) * s;
    const double height = 330.0 + (46.0 - 330.0) * std::pow(s, 0.8);
    MovieCamera c;
    c.x = -distance * std::sin(angle);
    c.z = distance * std::cos(angle);
    c.y = height;
    // From the middle of the park to just beyond the mound.
    const double reach = park.centerfield * 0.45 * (1 - s) + 95.0 * s;
    c.tx = -reach / std::sqrt(2.0);
    c.tz = reach / std::sqrt(2.0);
    c.ty = 0;
    return c;
}

MovieCamera introcamera(double t) {
    const double s = smoothstep(t);
    const double angle = (140.0 + 150.0 * s) * kPi / 180.0;
    const double cx = -150, cz = 150; // the park's middle
    MovieCamera c;
    c.x = cx - 560.0 * std::sin(angle);
    c.z = cz + 560.0 * std::cos(angle);
    c.y = 300.0 - 110.0 * s;
    c.tx = -BALLPARK_RUBBER / std::sqrt(2.0);
    c.tz = BALLPARK_RUBBER / std::sqrt(2.0);
    c.ty = 0;
    return c;
}

MovieImage drawballpark(const BallparkLook &park, const MovieCamera &camera, int32_t width,
                        int32_t height) {
    MovieImage image{width, height, std::vector<uint32_t>(size_t(width) * size_t(height))};
    const cameraframe f = frameof(camera);
    const parktables tables(park);
    const double pixel = 2 * f.half / width; // radians a pixel, about
    for (int32_t py = 0; py < height; ++py)
        for (int32_t px = 0; px < width; ++px) {
            const double nx = (2.0 * (px + 0.5) / width - 1.0) * f.half;
            const double ny = (1.0 - 2.0 * (py + 0.5) / height) * f.half * height / width;
            const vec3 d = normalise(f.forward + f.right * nx + f.up * ny);
            // The field's edge depends on the direction; take it where the ray first lands,
            // then once more where that hit lies.
            const vec3 far = f.eye + d * (d.y < 0 ? -f.eye.y / d.y : 2000.0);
            bowl b;
            const auto shape = [&](vec3 p) {
                const double deg = sprayangle(p.x, p.z);
                b.edge = tables.edgeat(deg);
                b.wall = fair(deg) ? park.wallheight : kFoulWall;
                b.top = b.edge + (kStandTop - b.wall) / kStandSlope;
            };
            shape(far);
            hit h = intersect(f.eye, d, b);
            if (h.what >= 2 && h.what <= 4) {
                const double used = b.edge;
                shape(f.eye + d * h.t);
                if (std::fabs(b.edge - used) > 0.25) {
                    const hit again = intersect(f.eye, d, b);
                    if (again.what != 0) h = again;
                }
            }
            colour c;
            if (h.what == 0) {
                c = skycolour(park, d);
            } else {
                const vec3 p = f.eye + d * h.t;
                const double slant = h.what == 1 || h.what == 5 ? std::max(0.15, -d.y) : 0.7;
                c = bowlcolour(park, tables, h, p, std::max(0.05, h.t * pixel / slant));
            }
            image.rgb[size_t(py) * size_t(width) + size_t(px)] = packcolour(c);
        }
    return image;
}

bool projectpoint(const MovieCamera &camera, int32_t width, int32_t height, double x, double y,
                  double z, double *px, double *py) {
    const cameraframe f = frameof(camera);
    const vec3 v = vec3{x, y, z} - f.eye;
    const double depth = dot(v, f.forward);
    if (depth <= 0) return false;
    const double nx = dot(v, f.right) / depth / f.half;
    const double ny = dot(v, f.up) / depth / (f.half * height / width);
    *px = (nx + 1.0) * width / 2.0 - 0.5;
    *py = (1.0 - ny) * height / 2.0 - 0.5;
    return true;
}

bool stadiumhasflyin(int32_t stadium) {
    return stadium != 10 && stadium != 11 && stadium != 22 && stadium != 23;
}

namespace {

template <typename Camera>
std::vector<uint8_t> makemovie(const BallparkLook &park, Camera camera, int32_t frames,
                               MovieEncoderCounts *counts, int32_t movie, MovieSoundtrack sound) {
    MovieEncoder encoder;
    startmovieencoder(encoder, MOVIE_WIDTH, MOVIE_HEIGHT, MOVIE_QUALITY);
    std::vector<StreamChunk> chunks;
    for (int32_t i = 0; i < frames; ++i) {
        const double t = frames > 1 ? double(i) / double(frames - 1) : 1.0;
        chunks.push_back(
            encodemovieframe(encoder, drawballpark(park, camera(t), MOVIE_WIDTH, MOVIE_HEIGHT)));
    }
    if (counts) *counts = encoder.counts;
    return writemoviefile(chunks, sound ? sound(movie, frames) : std::vector<MovieAudioChunk>{});
}

} // namespace

std::vector<uint8_t> makeflyin(int32_t stadium, int32_t frames, MovieEncoderCounts *counts,
                               MovieSoundtrack sound) {
    const BallparkLook park = ballparklook(stadium);
    return makemovie(
        park, [&park](double t) { return flyincamera(park, t); }, frames, counts, stadium, sound);
}

std::vector<uint8_t> makeintro(int32_t frames, MovieEncoderCounts *counts, MovieSoundtrack sound) {
    return makemovie(intropark(), introcamera, frames, counts, -1, sound);
}

bool writemovies(const std::string &root, std::string &error, MovieSoundtrack sound) {
    // The intro (-1) and the fly-ins, made on as many threads as the machine has: each movie is
    // its own encoder, and all of them share the decoder's tables, set here first.
    std::vector<int32_t> movies{-1};
    for (int32_t stadium = 0; stadium < 36; ++stadium)
        if (stadiumhasflyin(stadium)) movies.push_back(stadium);
    uvinitvideodecoder(16, 255);
    uvsetquality(MOVIE_QUALITY);
    std::vector<std::string> failed(movies.size());
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i; (i = next++) < movies.size();) {
            std::string path;
            std::vector<uint8_t> file;
            if (movies[i] < 0) {
                path = installfolder(root, "INTROPATH:") + "/ZZINTRO.UV";
                file = makeintro(MOVIE_INTROFRAMES, nullptr, sound);
            } else {
                char name[32];
                std::snprintf(name, sizeof name, "/ZZMOV%02d.UV", int(movies[i]));
                path = installfolder(root, "FLYINPATH:") + name;
                file = makeflyin(movies[i], MOVIE_FLYINFRAMES, nullptr, sound);
            }
            if (!savestreamfile(path, file)) failed[i] = "cannot write " + path;
        }
    };
    const size_t threads =
        std::clamp<size_t>(std::thread::hardware_concurrency(), 1, movies.size());
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread &t : pool)
        t.join();
    for (const std::string &f : failed)
        if (!f.empty()) {
            error = f;
            return false;
        }
    return true;
}
