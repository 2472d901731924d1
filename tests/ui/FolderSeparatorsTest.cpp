// The folder separators the window completes a chosen output name with.
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

constexpr std::string_view Posix = "/";
constexpr std::string_view Windows = "\\/:";

}  // namespace

TEST(KmlFileName, PlatformSeparatorsAreThoseOfThisSystem) {
#ifdef _WIN32
    EXPECT_EQ(FolderSeparators, Windows);
#else
    EXPECT_EQ(FolderSeparators, Posix);
#endif
}
