#include "game/league/namefit.h"

#include <gtest/gtest.h>

namespace {

TEST(NameFit, WholeInitialSurnameThenCut) {
    TEXT_SetWidthFunction(nullptr); // 8 units a character
    char out[kFitNameSize];
    TEXT_FitName(out, "JOHN SMITH", 40); // 80 units: fits whole
    EXPECT_STREQ(out, "JOHN SMITH");
    TEXT_FitName(out, "JOHN SMITH", 30); // 60 units: "J.SMITH" is 56
    EXPECT_STREQ(out, "J.SMITH");
    TEXT_FitName(out, "JOHN SMITH", 24); // 48 units: the surname alone
    EXPECT_STREQ(out, "SMITH");
    TEXT_FitName(out, "JOHN SMITH", 12); // cut from the end
    EXPECT_STREQ(out, "SMI");
    TEXT_FitName(out, "MONONYMOUS", 16);
    EXPECT_STREQ(out, "MONO");
    TEXT_FitName(out, "ANY", 0);
    EXPECT_STREQ(out, "");
}

} // namespace
