#include "platform/core/Format.h"

#include <gtest/gtest.h>

namespace podium {
namespace {

TEST(Format, ReplacesNumberedPlaceholdersAndPads) {
    struct Case { std::string pattern; std::string expected; };
    const Case cases[] = {
        {"{0}:{1:D2}", "3:07"},
        {"{1}{0}", "73"},
        {"{0:D3}", "003"},
        {"{2}", "{2}"},      // out of range stays as written
        {"{x}", "{x}"},
        {"{0", "{0"},
        {"lap {0}/{1}", "lap 3/7"},
    };
    for (const Case& c : cases) EXPECT_EQ(Format(c.pattern, 3, 7), c.expected) << c.pattern;
}

TEST(Format, TextAndFloatArguments) {
    EXPECT_EQ(Format("{0} {1}", "abc", 2.5f), "abc 2.5");
    // Padding counts digits and not the sign.
    EXPECT_EQ(Format("{0:D2}", -5), "-05");
    EXPECT_EQ(Format("{0:F1}", 12.345), "12.3");
    // Text arguments are read where they are, temporaries included.
    EXPECT_EQ(Format("{1}<{0}", std::string(40, 'a'), std::string("b")), "b<" + std::string(40, 'a'));
    // The smallest 64-bit integer has no positive counterpart, so a formatter that simply negates
    // it would overflow. The subtraction is needed because its digits alone do not fit the type
    // either.
    EXPECT_EQ(Format("{0:D2} {1}", -9223372036854775807LL - 1, 0), "-9223372036854775808 0");
    EXPECT_EQ(Format("plain"), "plain");
}

} // namespace
} // namespace podium
