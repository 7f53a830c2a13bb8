// Fitting a player's name into a box of fixed width: the whole name, else the initial and the
// surname ("J. SMITH"), else the surname alone, else the surname (or a one-word name) cut
// letter by letter from its end. A suffix "Jr" (any case) stays with the surname. The caller
// measures: a text fits when its width is below the limit.
//
// Any thread; no state.
#pragma once

#include <cstddef>
#include <cstdint>

using TextMeasure = int32_t (*)(const char *text);

// Writes the fitted text into out (size bytes, NUL included; a name longer than that is cut to
// it before fitting) and answers out. surnameOnly: skip the whole name and the initial form.
// A limit of 0 or less gives an empty text.
char *DISPLAY_FitText(char *out, size_t size, const char *name, int32_t limit, TextMeasure measure,
                      int32_t surnameOnly);
