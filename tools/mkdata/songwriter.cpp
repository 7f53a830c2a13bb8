#include "mkdata/songwriter.h"

#include "mkdata/archivewriter.h"
#include "mkdata/bankwriter.h"

#include <fstream>

std::vector<uint8_t> writesong(const std::vector<SongEvent> &events) {
    std::vector<uint8_t> out = {'M', 'I', 'D', 'x'};
    for (const SongEvent &e : events) {
        const int type = e.status & 0xF0;
        out.push_back(e.wait);
        out.push_back(e.status);
        out.push_back(e.d1);
        if (type == 0x90 || type == 0x80 || type == 0xB0 || type == 0xE0) out.push_back(e.d2);
    }
    return out;
}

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
    return writesong(
        {program(0, patch), noteon(0, key, velocity, steps), noteoff(0, key, 0), endoftrack()});
}

// A crowd swell: the cheer patch faded up and away by the channel volume.
std::vector<uint8_t> swell(uint8_t patch, uint8_t key, uint8_t peak, uint8_t steps) {
    std::vector<SongEvent> e = {program(0, patch), controller(0, 7, 30), noteon(0, key, 110, 0)};
    for (int v = 30; v <= peak; v += 16)
        e.push_back(controller(0, 7, uint8_t(v), 4));
    e.back().wait = steps;
    for (int v = peak; v >= 0; v -= 16)
        e.push_back(controller(0, 7, uint8_t(v), 4));
    e.push_back(noteoff(0, key, 0));
    e.push_back(endoftrack());
    return writesong(e);
}

} // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> makeeffectsongs() {
    return {
        {"hit1.mid", hit(BANKPATCH_BATCRACK, 60, 90, 20)},
        {"hit1line.mid", hit(BANKPATCH_BATCRACK, 62, 110, 20)},
        {"hit2bgun.mid", hit(BANKPATCH_BATCRACK, 63, 120, 20)},
        {"hit3bgun.mid", hit(BANKPATCH_BATCRACK, 64, 127, 20)},
        {"hitpop.mid", hit(BANKPATCH_BATCRACK, 55, 60, 15)},
        {"bunt.mid", hit(BANKPATCH_BATCRACK, 50, 40, 10)},
        {"catch1.mid", hit(BANKPATCH_GLOVE, 60, 110, 15)},
        {"catch2.mid", hit(BANKPATCH_GLOVE, 58, 90, 15)},
        {"cheer1.mid", swell(BANKPATCH_CHEER, 60, 110, 60)},
        {"cheer2.mid", swell(BANKPATCH_CROWD3, 62, 120, 80)},
        {"bigcheer.mid", swell(BANKPATCH_CHEER, 64, 127, 150)},
        {"applaus1.mid", swell(BANKPATCH_CROWD2, 60, 100, 80)},
        {"applaus2.mid", swell(BANKPATCH_CROWD2, 62, 110, 120)},
        {"applaus3.mid", swell(BANKPATCH_CROWD3, 60, 120, 160)},
        {"aah1.mid", swell(BANKPATCH_CROWD1, 57, 100, 50)},
        {"boo.mid", swell(BANKPATCH_CROWD1, 48, 110, 90)},
        {"updown.mid", hit(BANKPATCH_CLICK, 60, 100, 5)},
        {"leftrite.mid", hit(BANKPATCH_CLICK, 64, 100, 5)},
        {"x.mid", hit(BANKPATCH_SELECT, 60, 110, 8)},
        {"flash.mid", hit(BANKPATCH_SELECT, 67, 110, 8)},
        {"accept.mid", hit(BANKPATCH_SELECT, 72, 120, 8)},
    };
}

bool writeeffectarchives(const std::string &folder, const std::vector<std::string> &codes,
                         std::string &error) {
    std::vector<ArchiveEntry> entries;
    for (auto &[name, song] : makeeffectsongs())
        entries.push_back({name, song, DataKind::raw});
    std::vector<uint8_t> image;
    if (!buildarchive(ArchiveForm::bigf, entries, image, error)) return false;
    for (const std::string &code : codes) {
        const std::string path = folder + "/ZSND" + code + ".VIV";
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char *>(image.data()), std::streamsize(image.size()));
        if (!out) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}
