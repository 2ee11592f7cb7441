/*
 * Checks that a text script of input actions is replayed into the shared Input state frame by
 * frame, with BeginFrame before each Apply so that key edges last one frame, and that bad lines
 * are reported by number.
 */
#include "platform/input/InputScript.h"

#include <gtest/gtest.h>

namespace podium {
namespace {

TEST(InputScript, AppliesActionsAtTheirFrames) {
    Input::Reset();
    std::string error;
    // The text also holds a comment, a blank line, a carriage return and frame 4 ahead of frame 3,
    // all of which must be accepted.
    auto script = InputScript::Parse("# drive\n2 key down up\r\n\n4 key up up\n3 pointer down 1 10 20\n5 quit\n", error);
    ASSERT_TRUE(script) << error;
    Input::BeginFrame();
    EXPECT_TRUE(script->Apply(1));
    EXPECT_FALSE(Input::GetKey(Key::Up));
    Input::BeginFrame();
    script->Apply(2);
    EXPECT_TRUE(Input::GetKeyDown(Key::Up));
    Input::BeginFrame();
    script->Apply(3);
    EXPECT_TRUE(Input::GetKey(Key::Up));
    EXPECT_FALSE(Input::GetKeyDown(Key::Up));
    ASSERT_EQ(Input::Pointers().size(), 1u);
    EXPECT_EQ(Input::Pointers()[0].Position, Vector2(10, 20));
    Input::BeginFrame();
    script->Apply(4);
    EXPECT_TRUE(Input::GetKeyUp(Key::Up));
    Input::BeginFrame();
    // Apply returns false on the frame that holds the quit action.
    EXPECT_FALSE(script->Apply(5));
    Input::Reset();
}

TEST(InputScript, BadLinesNameTheLine) {
    const char* bad[] = {"x key down up", "0 key down up", "3 key down nokey", "3 key sideways up",
                         "3 pointer down 1 2", "3 jump", "3 key down up extra"};
    for (const char* line : bad) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(std::string("1 quit\n") + line, error)) << line;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
}

} // namespace
} // namespace podium
