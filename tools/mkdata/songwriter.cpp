/*
 * Turns short lists of timed events into byte songs and packs them, under the names of the
 * effects, into one archive per sound code. writesong is the one place where events become bytes;
 * the event makers prepare its input, and hit, swell, organ, call and firework combine them into
 * whole songs on channel 0. makeeffectsongs gathers these into a named list, which
 * writeeffectarchives packs once and writes out for each code.
 */
#include "mkdata/songwriter.h"

#include "mkdata/archivewriter.h"
#include "mkdata/bankwriter.h"

#include <fstream>

// The result is the four letters, then the events back to back with no length or count. Nothing is
// added at the end, so the list itself has to finish with endoftrack. An empty list gives the four
// letters alone.
std::vector<uint8_t> writesong(const std::vector<SongEvent> &events) {
    std::vector<uint8_t> out = {'M', 'I', 'D', 'x'};
    for (const SongEvent &e : events) {
        const int type = e.status & 0xF0;
        out.push_back(e.wait);
        out.push_back(e.status);
        out.push_back(e.d1);
        // A program change (0xC0) and the end event (0xF0) take three bytes, the types tested here
        // four, so one hit is 4 + 3 + 4 + 4 + 3 = 18 bytes. A d2 too many would be read as the
        // wait of the next event.
        if (type == 0x90 || type == 0x80 || type == 0xB0 || type == 0xE0) out.push_back(e.d2);
    }
    return out;
}

// The channel is merged in without a mask, here and in the other makers that take one, so it must
// be 0 to 15: a note off for channel 16 would come out as 0x90, a note on.
SongEvent noteon(uint8_t channel, uint8_t key, uint8_t velocity, uint8_t wait) {
    return {wait, uint8_t(0x90 | channel), key, velocity};
}
SongEvent noteoff(uint8_t channel, uint8_t key, uint8_t wait) {
    return {wait, uint8_t(0x80 | channel), key, 0};
}
SongEvent controller(uint8_t channel, uint8_t number, uint8_t value, uint8_t wait) {
    return {wait, uint8_t(0xB0 | channel), number, value};
}
SongEvent program(uint8_t channel, uint8_t patch, uint8_t wait) {
    return {wait, uint8_t(0xC0 | channel), patch, 0};
}
SongEvent endoftrack() {
    return {0, 0xF0, 0x2F, 0};
}

namespace {

// One hit of a patch at a key and velocity, held for steps.
std::vector<uint8_t> hit(uint8_t patch, uint8_t key, uint8_t velocity, uint8_t steps) {
    // The hold is the note on's wait, since a wait counts after its event; the note off then
    // follows and the song ends at once.
    return writesong(
        {program(0, patch), noteon(0, key, velocity, steps), noteoff(0, key, 0), endoftrack()});
}

// A crowd swell: the cheer patch faded up and away by the channel volume.
std::vector<uint8_t> swell(uint8_t patch, uint8_t key, uint8_t peak, uint8_t steps) {
    // The volume is set to 30 before the note starts, so that the note does not sound at whatever
    // volume the channel had.
    std::vector<SongEvent> e = {program(0, patch), controller(0, 7, 30), noteon(0, key, 110, 0)};
    // Volume steps of 16, four server steps apart: a peak of 100 gives 30, 46, 62, 78, 94.
    for (int v = 30; v <= peak; v += 16)
        e.push_back(controller(0, 7, uint8_t(v), 4));
    // The hold replaces the wait of the last event so far: for a peak of 100, the volume stays at
    // 94 for steps. With a peak under 30 the loop adds nothing and the note on takes the hold.
    e.back().wait = steps;
    // The fade starts from the peak itself: 100, 84, 68, 52, 36, 20, 4. v has to be signed, as an
    // unsigned value would never fall below 0 and end the loop.
    for (int v = peak; v >= 0; v -= 16)
        e.push_back(controller(0, 7, uint8_t(v), 4));
    e.push_back(noteoff(0, key, 0));
    e.push_back(endoftrack());
    return writesong(e);
}

} // namespace

namespace {

// A tune on the organ: (key, steps held) pairs.
std::vector<uint8_t> organ(std::initializer_list<std::pair<uint8_t, uint8_t>> notes) {
    std::vector<SongEvent> e = {program(0, BANKPATCH_ORGAN)};
    for (auto [key, steps] : notes) {
        // Each note is released and given two more steps before the next, so that a repeated key,
        // as in gotgo.mid, is heard as two notes.
        e.push_back(noteon(0, key, 110, steps));
        e.push_back(noteoff(0, key, 2));
    }
    e.push_back(endoftrack());
    return writesong(e);
}

// A spoken call of the bank, held for its length.
std::vector<uint8_t> call(int32_t k) {
    return hit(uint8_t(BANKPATCH_CALLS + k), 60, 127, 220);
}

std::vector<uint8_t> firework(uint8_t key) {
    return hit(BANKPATCH_FIREWORK, key, 127, 150);
}

} // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> makeeffectsongs() {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> songs = {
        {"bounce.mid", hit(BANKPATCH_GLOVE, 48, 70, 10)},
        {"bunt.mid", hit(BANKPATCH_BATCRACK, 50, 40, 10)},
        {"catch1.mid", hit(BANKPATCH_GLOVE, 60, 110, 15)},
        {"catch2.mid", hit(BANKPATCH_GLOVE, 58, 90, 15)},
        {"changdir.mid", hit(BANKPATCH_GLOVE, 40, 40, 8)},
        {"collide.mid", hit(BANKPATCH_GLOVE, 36, 127, 20)},
        {"fence.mid", hit(BANKPATCH_FIREWORK, 72, 80, 20)},
        {"hit1.mid", hit(BANKPATCH_BATCRACK, 60, 90, 20)},
        {"hit1line.mid", hit(BANKPATCH_BATCRACK, 62, 110, 20)},
        {"hit2bgun.mid", hit(BANKPATCH_BATCRACK, 63, 120, 20)},
        {"hit3bgun.mid", hit(BANKPATCH_BATCRACK, 64, 127, 20)},
        {"hitpop.mid", hit(BANKPATCH_BATCRACK, 55, 60, 15)},
        {"hitshit.mid", hit(BANKPATCH_BATCRACK, 52, 50, 15)},
        {"oof.mid", hit(BANKPATCH_GLOVE, 34, 100, 12)},
        {"pitch.mid", hit(BANKPATCH_GLOVE, 70, 50, 8)},
        {"slide.mid", swell(BANKPATCH_MURMUR1, 72, 90, 10)},
        {"swing.mid", hit(BANKPATCH_CLICK, 40, 60, 6)},
        {"throw.mid", hit(BANKPATCH_GLOVE, 66, 60, 8)},
        {"bigbean.mid", hit(BANKPATCH_GLOVE, 30, 127, 20)},
        {"applaus1.mid", swell(BANKPATCH_MURMUR2, 60, 100, 80)},
        {"applaus2.mid", swell(BANKPATCH_MURMUR2, 62, 110, 120)},
        {"applaus3.mid", swell(BANKPATCH_CHEERLOOP1, 60, 120, 160)},
        {"boo.mid", swell(BANKPATCH_MURMUR1, 48, 110, 90)},
        {"crwoh1.mid", swell(BANKPATCH_MURMUR1, 55, 100, 40)},
        {"crwdoh2.mid", swell(BANKPATCH_MURMUR2, 53, 100, 50)},
        {"aah1.mid", swell(BANKPATCH_MURMUR1, 57, 100, 50)},
        {"cheer1.mid", swell(BANKPATCH_CHEER, 60, 110, 60)},
        {"cheer2.mid", swell(BANKPATCH_CHEERLOOP1, 62, 120, 80)},
        {"bigcheer.mid", swell(BANKPATCH_CHEER, 64, 127, 150)},
        {"homerock.mid", organ({{60, 12}, {64, 12}, {67, 12}, {72, 30}, {67, 10}, {72, 40}})},
        {"out.mid", call(5)},
        {"safe.mid", call(7)},
        {"stee.mid", call(0)},
        {"streike.mid", call(1)},
        {"strike.mid", call(2)},
        {"strike2.mid", call(3)},
        {"stk3out.mid", call(4)},
        {"time.mid", call(8)},
        {"yerout.mid", call(6)},
        {"playball.mid", call(9)},
        {"updown.mid", hit(BANKPATCH_CLICK, 60, 100, 5)},
        {"accept.mid", hit(BANKPATCH_SELECT, 72, 120, 8)},
        // The charge: up the chord and the cry at the top, twice over for the second.
        {"chargea.mid", organ({{55, 10}, {60, 10}, {64, 10}, {67, 20}, {64, 8}, {67, 45}})},
        {"chargeb.mid", organ({{55, 8},
                               {60, 8},
                               {64, 8},
                               {67, 16},
                               {64, 6},
                               {67, 30},
                               {55, 8},
                               {60, 8},
                               {64, 8},
                               {67, 16},
                               {64, 6},
                               {67, 45}})},
        {"gotgo.mid", organ({{67, 10}, {67, 10}, {69, 10}, {71, 30}})},
        {"unique1.mid", organ({{62, 12}, {66, 12}, {69, 12}, {74, 36}})},
        {"unique2.mid", organ({{74, 12}, {69, 12}, {66, 12}, {62, 36}})},
        {"heckle1.mid", call(12)},
        {"heckle2.mid", call(13)},
        {"vendor1.mid", call(10)},
        {"vendor2.mid", call(11)},
        {"firewrk1.mid", firework(60)},
        {"firewrk2.mid", firework(55)},
        {"firewrk3.mid", firework(64)},
        {"firewrk4.mid", firework(50)},
        {"leftrite.mid", hit(BANKPATCH_CLICK, 64, 100, 5)},
        {"select.mid", hit(BANKPATCH_SELECT, 64, 110, 8)},
        {"start.mid", hit(BANKPATCH_SELECT, 76, 120, 10)},
        {"square.mid", hit(BANKPATCH_SELECT, 62, 100, 8)},
        {"x.mid", hit(BANKPATCH_SELECT, 60, 110, 8)},
        {"circle.mid", hit(BANKPATCH_SELECT, 65, 100, 8)},
        {"triangle.mid", hit(BANKPATCH_SELECT, 69, 100, 8)},
        {"boxin.mid", hit(BANKPATCH_CLICK, 67, 90, 5)},
        {"boxout.mid", hit(BANKPATCH_CLICK, 55, 90, 5)},
        {"flash.mid", hit(BANKPATCH_SELECT, 67, 110, 8)},
        {"helpopen.mid", hit(BANKPATCH_CLICK, 72, 90, 5)},
        {"helpclos.mid", hit(BANKPATCH_CLICK, 48, 90, 5)},
        {"logo.mid", organ({{60, 20}, {67, 20}, {72, 40}})},
        {"playtree.mid", organ({{60, 10}, {64, 10}, {67, 10}})},
    };
    // Ten organ riffs between plays, up a step each.
    for (int k = 1; k <= 10; ++k) {
        // Roots run from 54 for rd1.mid to 63 for rd10.mid, and each riff plays the root, then 4,
        // 7 and 12 semitones above it: rd1.mid is 54, 58, 61, 66.
        const uint8_t root = uint8_t(53 + k);
        songs.push_back({"rd" + std::to_string(k) + ".mid", organ({{root, 8},
                                                                   {uint8_t(root + 4), 8},
                                                                   {uint8_t(root + 7), 8},
                                                                   {uint8_t(root + 12), 24}})});
    }
    return songs;
}

bool writeeffectarchives(const std::string &folder, const std::vector<std::string> &codes,
                         std::string &error) {
    std::vector<ArchiveEntry> entries;
    for (auto &[name, song] : makeeffectsongs())
        entries.push_back({name, song, DataKind::raw});
    std::vector<uint8_t> image;
    // Packed once, ahead of the loop: the archives differ in file name only, and when packing
    // fails no file has been touched.
    if (!buildarchive(ArchiveForm::bigf, entries, image, error)) return false;
    for (const std::string &code : codes) {
        const std::string path = folder + "/ZSND" + code + ".VIV";
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char *>(image.data()), std::streamsize(image.size()));
        // One test covers a file that did not open and a write that failed, because a stream keeps
        // its failed state. The first failure ends the loop; archives already written stay on
        // disk.
        if (!out) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}
