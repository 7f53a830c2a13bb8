// Fitting a player's name into a column: whole, else "F.Surname", else the surname, cut from
// the end until it fits. Widths are measured through a function the font code installs, since
// the league may not depend on the font library.
#pragma once

// Buffers TEXT_FitName writes hold this many characters.
inline constexpr int kFitNameSize = 32;

// Fits a name into 2 x width text-width units. out holds kFitNameSize characters.
void TEXT_FitName(char *out, const char *name, int width);
// The measure TEXT_FitName uses (the font's pixel width of a text); the default counts
// 8 units a character until the font code sets its own. Null goes back to the default.
void TEXT_SetWidthFunction(int (*measure)(const char *text));
