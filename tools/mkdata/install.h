// install.dat and the data set's folders.
#pragma once

#include <string>

struct InstallKey {
    const char *key;    // the key as install.dat spells it, colon included
    const char *folder; // the folder below the data set's root ("" for the root itself)
};
// The sixteen path keys in install.dat's order; "ENABLESPEECH:" follows them in the file.
extern const InstallKey INSTALLKEYS[16];

// The host folder a key points at for a data set rooted at root ("" for an unknown key).
std::string installfolder(const std::string &root, const char *key);

// The value install.dat holds for a key: the folder's name below the root, "." for the root
// itself ("" for an unknown key).
std::string installvalue(const char *key);

// Makes the folders and writes install.dat into root, every path relative to root (the folder
// the program reads install.dat in), speech from the hard-disk copy. False, with the reason in
// error, when a folder cannot be made or the file cannot be written.
bool writeinstall(const std::string &root, std::string &error);
