// Chunked stream files: what the stream reader feeds from disk (music, speech, movies).
//
// A file is a run of chunks: a four-character tag (stored as its characters, so it reads as a
// big-endian word), a 32-bit little-endian length that counts the 8-byte head, then the payload.
// An audio entry ends with a chunk tagged "SCEl"; a speech bank holds many entries, one after
// the other, and the player streams one of them from its offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t STREAMCHUNKHEAD = 8;
constexpr char STREAMAUDIOEND[] = "SCEl";

struct StreamChunk {
    std::string tag; // four characters
    std::vector<uint8_t> payload;
};

// Appends one chunk. A tag of other than four characters is cut or padded with spaces.
void appendstreamchunk(std::vector<uint8_t> &file, const std::string &tag, const uint8_t *payload,
                       size_t size);
std::vector<uint8_t> writestreamfile(const std::vector<StreamChunk> &chunks);

// A bank of entries, each closed by an "SCEl" chunk (added when the entry does not end with
// one). offsets receives each entry's byte offset in the file.
std::vector<uint8_t> writestreambank(const std::vector<std::vector<StreamChunk>> &entries,
                                     std::vector<uint32_t> *offsets);

// Walks a file's chunks; false when a length is below the head or runs past the end.
bool readstreamchunks(const std::vector<uint8_t> &file, std::vector<StreamChunk> *chunks);

// Writes the bytes after checking that they walk cleanly; false when the check or the write
// fails.
bool savestreamfile(const std::string &path, const std::vector<uint8_t> &file);
