// The data set's stamp: a file in the data set's folder that names what wrote the set (the
// builder's own bytes) and from what (the font files it rasterises, the speech synthesizer's
// version and data, anything else that changes its output), so that a builder run again on the
// same inputs leaves the set as it is.
//
// The stamp is removed before anything of the set is written and written last (under another
// name, then renamed): a set that a killed or failed builder left partial or damaged has no
// stamp, and is never taken as current.
#pragma once

#include <string>
#include <vector>

// The stamp's file name in the data set's folder.
constexpr char kDatasetStampName[] = "mkdata.stamp";

// The stamp text of a builder whose bytes are in the file `builder`, reading the files `inputs`
// and with `settings` (a line of other inputs, e.g. the synthesizer's version). A file that
// cannot be read is stamped as missing, so its coming or going changes the stamp.
std::string datasetstamp(const std::string &builder, const std::vector<std::string> &inputs,
                         const std::string &settings);
// Every regular file in a folder (its inputs), sorted; none when it cannot be read.
std::vector<std::string> folderfiles(const std::string &folder);
// True when the set in root carries exactly this stamp.
bool datasetcurrent(const std::string &root, const std::string &stamp);
// Removes the set's stamp before a write; false with a reason when it stays.
bool cleardatasetstamp(const std::string &root, std::string &error);
// Writes the stamp once the whole set is written; false with a reason when it cannot.
bool writedatasetstamp(const std::string &root, const std::string &stamp, std::string &error);
