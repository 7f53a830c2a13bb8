// One running copy of the program per user: an exclusive lock on a file in the user's runtime
// directory ($XDG_RUNTIME_DIR, else /tmp), held for the process's life.
#pragma once

#include <cstdint>

namespace plat {

// 1: this process is the first and now holds the lock; 0: another process holds it; -1: the
// lock file could not be made (callers run on as the first). Characters of name other than
// letters, digits, '.', '-' and '_' become '_' in the file name.
int32_t claiminstance(const char *name);

// A second copy asks the first to bring its window forward (best effort).
void requestraise(const char *name);
// The first copy: true once for each raise request since the last call.
bool takeraiserequest();

} // namespace plat
