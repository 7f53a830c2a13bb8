// The data set the end-to-end tests run the real program on, written once per build by the real
// builder and copied for each test. Writing it takes the sanitizer build's builder about a
// minute; every test that starts the program used to pay that again.
#pragma once

#include <string>

namespace testsupport {

// Copies the data set that the builder at mkdata writes into the folder dest (made if missing,
// else empty), writing it first if this build has none or an older builder wrote it; the copy's
// install file names the copy's folders. Tests
// running at once share the writing: one writes while the others wait on its lock. Empty, or
// what failed.
std::string copydataset(const std::string &mkdata, const std::string &dest);

} // namespace testsupport
