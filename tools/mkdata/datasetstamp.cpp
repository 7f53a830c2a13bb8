/*
 * Reduces a builder and its inputs to one text and keeps that text in the data folder as the mark
 * of a finished build. datasetstamp hashes each file into a line, and datasetcurrent compares the
 * result with the stored text. A rebuild has to call cleardatasetstamp first and writedatasetstamp
 * last, or a half-written set could match.
 */
#include "mkdata/datasetstamp.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// A 64-bit hash of a file's bytes and its length (FNV-1a over 8-byte words); false when the
// file cannot be read.
bool hashfile(const std::string &path, uint64_t &hash, uint64_t &length) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    hash = 1469598103934665603ull;
    length = 0;
    std::vector<char> buffer(1 << 20);
    while (in) {
        in.read(buffer.data(), std::streamsize(buffer.size()));
        const size_t got = size_t(in.gcount());
        for (size_t i = 0; i < got; i += 8) {
            uint64_t word = 0;
            // The buffer's size is a multiple of 8, so only the file's last word can be short. Its
            // absent bytes count as zero, so a trailing zero byte may not change the hash; the
            // length beside it does change.
            for (size_t k = 0; k < 8 && i + k < got; ++k)
                word |= uint64_t(uint8_t(buffer[i + k])) << (8 * k);
            hash = (hash ^ word) * 1099511628211ull;
            hash ^= hash >> 29;
        }
        length += got;
    }
    // The last read sets eof along with fail. A read error ends the loop without eof, and the
    // partial hash is rejected.
    return in.eof();
}

std::string fileline(const char *what, const std::string &path) {
    uint64_t hash = 0, length = 0;
    char text[64];
    if (hashfile(path, hash, length))
        std::snprintf(text, sizeof text, "%016llx %llu", static_cast<unsigned long long>(hash),
                      static_cast<unsigned long long>(length));
    else
        std::snprintf(text, sizeof text, "missing");
    return std::string(what) + " " + path + " " + text + "\n";
}

std::string readtext(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

std::string datasetstamp(const std::string &builder, const std::vector<std::string> &inputs,
                         const std::string &settings) {
    std::string stamp = "data set stamp 1\n" + fileline("builder", builder);
    for (const std::string &input : inputs)
        stamp += fileline("input", input);
    stamp += "settings " + settings + "\n";
    return stamp;
}

std::vector<std::string> folderfiles(const std::string &folder) {
    std::vector<std::string> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path().string());
    // Directory order is unspecified and the stamp lists inputs in the order given, so unsorted
    // names could change the stamp of unchanged files.
    std::sort(files.begin(), files.end());
    return files;
}

bool datasetcurrent(const std::string &root, const std::string &stamp) {
    // A missing stamp reads as empty text, which cannot equal a text that starts with the header
    // line.
    return readtext(root + "/" + kDatasetStampName) == stamp;
}

bool cleardatasetstamp(const std::string &root, std::string &error) {
    std::error_code ec;
    std::filesystem::remove(root + "/" + kDatasetStampName, ec);
    if (ec) {
        error = "cannot remove the stamp of " + root + ": " + ec.message();
        return false;
    }
    return true;
}

bool writedatasetstamp(const std::string &root, const std::string &stamp, std::string &error) {
    const std::string path = root + "/" + kDatasetStampName, temp = path + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << stamp;
        // The flush brings buffered write errors into the stream's state before the test; leaving
        // the block closes the file ahead of the rename.
        out.flush();
        if (!out) {
            error = "cannot write " + temp;
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        error = "cannot rename " + temp + ": " + ec.message();
        return false;
    }
    return true;
}
