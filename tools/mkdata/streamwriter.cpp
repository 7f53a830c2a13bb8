/*
 * Builds tagged chunk files in memory, walks them back and saves them. Both writers lay chunks
 * down through appendstreamchunk, so the head is formed in one place, and savestreamfile walks the
 * bytes before it opens the output, so a malformed buffer leaves an existing file untouched.
 */
#include "mkdata/streamwriter.h"

#include "lib/sys/bytes.h"

#include <fstream>

void appendstreamchunk(std::vector<uint8_t> &file, const std::string &tag, const uint8_t *payload,
                       size_t size) {
    const size_t at = file.size();
    // Growing may move the buffer, so payload must not point into file.
    file.resize(at + STREAMCHUNKHEAD + size);
    for (size_t i = 0; i < 4; ++i)
        file[at + i] = uint8_t(i < tag.size() ? tag[i] : ' ');
    putle32(file.data() + at + 4, uint32_t(STREAMCHUNKHEAD + size));
    for (size_t i = 0; i < size; ++i)
        file[at + STREAMCHUNKHEAD + i] = payload[i];
}

std::vector<uint8_t> writestreamfile(const std::vector<StreamChunk> &chunks) {
    std::vector<uint8_t> file;
    for (const StreamChunk &c : chunks)
        appendstreamchunk(file, c.tag, c.payload.data(), c.payload.size());
    return file;
}

std::vector<uint8_t> writestreambank(const std::vector<std::vector<StreamChunk>> &entries,
                                     std::vector<uint32_t> *offsets) {
    std::vector<uint8_t> file;
    if (offsets) offsets->clear();
    for (const std::vector<StreamChunk> &entry : entries) {
        // Taken before the entry's chunks: after a first entry of one 4-byte payload, 12 bytes
        // plus the 8-byte closing chunk, the second offset is 20.
        if (offsets) offsets->push_back(uint32_t(file.size()));
        for (const StreamChunk &c : entry)
            appendstreamchunk(file, c.tag, c.payload.data(), c.payload.size());
        // An empty entry still gets a closing chunk, so no two entries share an offset.
        if (entry.empty() || entry.back().tag != STREAMAUDIOEND)
            appendstreamchunk(file, STREAMAUDIOEND, nullptr, 0);
    }
    return file;
}

bool readstreamchunks(const std::vector<uint8_t> &file, std::vector<StreamChunk> *chunks) {
    if (chunks) chunks->clear();
    size_t at = 0;
    while (at < file.size()) {
        if (file.size() - at < STREAMCHUNKHEAD) return false;
        const uint32_t length = getle32(file.data() + at + 4);
        // The lower bound also keeps the walk moving, as a zero length would loop forever. Chunks
        // read before a failure stay in the list.
        if (length < STREAMCHUNKHEAD || length > file.size() - at) return false;
        if (chunks)
            chunks->push_back({std::string(reinterpret_cast<const char *>(file.data() + at), 4),
                               std::vector<uint8_t>(file.begin() + long(at + STREAMCHUNKHEAD),
                                                    file.begin() + long(at + length))});
        at += length;
    }
    return true;
}

bool savestreamfile(const std::string &path, const std::vector<uint8_t> &file) {
    if (!readstreamchunks(file, nullptr)) return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(file.data()), std::streamsize(file.size()));
    return bool(out);
}
