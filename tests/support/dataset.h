// Data sets the tests share: written once per build (under a lock the test processes running at
// once share) and copied for each test. Writing the real builder's data set takes the sanitizer
// build about a minute and the front end's a few seconds; every test used to pay that again.
#pragma once

#include <functional>
#include <string>

namespace testsupport {

// Copies the folder shared into dest (made if missing, else empty; with dest empty nothing is
// copied). First, when shared is missing or was written for another stamp, it is written again
// by write (given the folder; empty, or what failed) under an exclusive lock on shared + ".lock".
// The stamp says what wrote it (a program's path, size and time of writing). Empty, or what
// failed.
std::string copyshared(const std::string &shared, const std::string &stamp,
                       const std::function<std::string(const std::string &)> &write,
                       const std::string &dest);

// A program's stamp for copyshared: its path, size and time of writing; empty when it is not
// there.
std::string programstamp(const std::string &program);

// Copies the data set that the builder at mkdata writes into the folder dest (made if missing,
// else empty), writing it first beside the builder if this build has none or an older builder
// wrote it; the copy's install file names the copy's folders. Empty, or what failed.
std::string copydataset(const std::string &mkdata, const std::string &dest);

// Writes the shared data set of the builder at mkdata when this build has none or an older
// builder wrote it, and copies nothing. A walk calls it before it starts its child's clock: on
// a loaded machine the builder can take minutes, which are not the walk's. Empty, or what failed.
std::string writedataset(const std::string &mkdata);

} // namespace testsupport
