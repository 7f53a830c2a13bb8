// Speech over a phrase index whose entry p is p itself, so that the speech ring holds phrase
// numbers: the index in a folder of the test's own, where the sound's files are looked for.
#pragma once

#include "game/ingame/phrasecatalog.h"
#include "game/ingame/sound.h"
#include "game/ingame/speech.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

class IdentitySpeech {
public:
    // The folder (its name begins with stem) and its index, named to the sound's files. The
    // memory manager must be up; the caller then sets its game block and the speech volume.
    static void Write(const std::string &stem) {
        folder = (std::filesystem::temp_directory_path() /
                  (stem + std::to_string(std::random_device{}())))
                     .string();
        std::filesystem::create_directories(folder);
        std::vector<uint32_t> index(size_t(PHRASE_Last()) + 2);
        for (size_t p = 0; p < index.size(); ++p)
            index[p] = uint32_t(p);
        std::ofstream(folder + "/zpbypdat.off", std::ios::binary)
            .write(reinterpret_cast<const char *>(index.data()), std::streamsize(index.size() * 4));
        SOUND_SetFiles({InFolder, InFolder, InFolder, InFolder}, 1);
    }
    // Speech on over the index, its ring empty. Call under ASSERT_NO_FATAL_FAILURE.
    static void Open() {
        PBYP_Init();
        ASSERT_NE(PBYP_PhraseIndex(nullptr), nullptr);
        PBYP_Reset();
    }
    // Speech off, the files unnamed, the folder removed (before the memory manager goes).
    static void Close() {
        PBYP_Shutdown();
        SOUND_SetFiles({}, 0);
        std::filesystem::remove_all(folder);
    }

private:
    static const char *InFolder(const char *name) {
        static std::string path;
        path = folder + "/" + name;
        return path.c_str();
    }
    static inline std::string folder;
};
