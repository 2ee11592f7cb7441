// The debug facade as this build compiles it, and the debug lines' lifetimes.
#include "debug/MyDebug.h"

#include "platform/core/Build.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/DebugDraw.h"
#include "support/EngineFixture.h"

#include <string>

namespace podium {
namespace {

class MyDebugTest : public testing::EngineTest {};

TEST_F(MyDebugTest, DevelopmentCallsRunOnlyInDevelopmentBuilds) {
    LogCapture log;
    int evaluated = 0;
    // Counts how often a message is built. The attribute is needed because in a release build the
    // macro drops its whole argument, which leaves this lambda without a caller.
    [[maybe_unused]] auto message = [&] {
        ++evaluated;
        return std::string("checkpoint reached");
    };
    MY_DEBUG(Log(message()));
    MY_DEBUG(LogWarning(message()));
    MY_DEBUG(DrawLine(Vector3(0.0f), Vector3(1.0f), Color{}, 1.0f));
    // Two of the three calls build a message, the log and the warning; the line takes none.
    const int expected = k_IsDevelopmentBuild ? 2 : 0;
    EXPECT_EQ(evaluated, expected);
    EXPECT_EQ(log.Count(LogLevel::Info), k_IsDevelopmentBuild ? 1 : 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), k_IsDevelopmentBuild ? 1 : 0);
    EXPECT_EQ(DebugDraw::Get().Lines().size(), k_IsDevelopmentBuild ? 1u : 0u);
}

TEST_F(MyDebugTest, ErrorsAreLoggedInEveryBuild) {
    LogCapture log;
    // Called directly and not through MY_DEBUG, which is why it stays in every build.
    MyDebug::LogError("no track in the level");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Level, LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].Text, "no track in the level");
}

// Fixes how values read in a message: floats without padding zeros, booleans with a capital
// letter, and vectors as their components in round brackets.
TEST_F(MyDebugTest, MessagesReadAsText) {
    struct Case {
        std::string Text;
        std::string Expected;
    };
    const Case cases[] = {
        {MyDebug::ToText("plain"), "plain"},
        {MyDebug::ToText(std::string("owned")), "owned"},
        {MyDebug::ToText(42), "42"},
        {MyDebug::ToText(-7L), "-7"},
        {MyDebug::ToText(2.5f), "2.5"},
        {MyDebug::ToText(true), "True"},
        {MyDebug::ToText(Vector3(1.0f, -2.0f, 0.25f)), "(1, -2, 0.25)"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.Text, c.Expected);
}

TEST_F(MyDebugTest, ALogWithAContextNamesTheObject) {
    if (!k_IsDevelopmentBuild) GTEST_SKIP() << "development logging is compiled out";
    Scene& scene = MakeScene();
    GameObject* car = scene.CreateObject("Car");
    // The wheel is a child of the car so that the expected text shows the path from the root, not
    // just the object's own name.
    [[maybe_unused]] GameObject* wheel = scene.CreateObject("Wheel", car);
    LogCapture log;
    MY_DEBUG(Log("grounded", wheel));
    // The cast gives the null a type, so the form with a context object is chosen; with no object
    // the text gets no suffix.
    MY_DEBUG(Log("no context", static_cast<const GameObject*>(nullptr)));
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].Text, "grounded [Car/Wheel]");
    EXPECT_EQ(log.Lines()[1].Text, "no context");
}

TEST_F(MyDebugTest, RaysEndAtStartPlusDirection) {
    // The second argument is a direction, not an end point: z starts at 3 and 10 is added, so the
    // line ends at 13. The call bypasses the macro and therefore runs in release builds too.
    MyDebug::DrawRay(Vector3(1.0f, 2.0f, 3.0f), Vector3(0.0f, 0.0f, 10.0f), Color{1.0f, 0.0f, 0.0f, 1.0f});
    ASSERT_EQ(DebugDraw::Get().Lines().size(), 1u);
    const DebugDraw::Line& line = DebugDraw::Get().Lines()[0];
    EXPECT_EQ(line.Start, Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(line.End, Vector3(1.0f, 2.0f, 13.0f));
    EXPECT_EQ(line.LineColor, (Color{1.0f, 0.0f, 0.0f, 1.0f}));
}

// Draws its lines from its every-frame step, once, as game code does.
class LineDrawer : public Component {
    PODIUM_COMPONENT(LineDrawer)
public:
    // A one-shot request: the test sets it, and the next update clears it and draws, so the lines
    // are not added again on later frames.
    bool Draw = false;
    template <class V> void VisitFields(V&) {}
    void OnUpdate() override {
        if (!Draw) return;
        Draw = false;
        // A duration of 0 keeps a line for the frame that draws it. The two lines end at different
        // points so that the test can tell which one is left.
        MyDebug::DrawLine(Vector3(0.0f), Vector3(1.0f), Color{}, 0.0f);
        MyDebug::DrawLine(Vector3(0.0f), Vector3(2.0f), Color{}, 0.5f);
    }
};
PODIUM_REGISTER_COMPONENT(LineDrawer)

TEST_F(MyDebugTest, LinesLastTheirFrameOrTheirDuration) {
    auto* drawer = MakeScene().CreateObject("Drawer")->AddComponent<LineDrawer>();
    // The drawer runs idle first, so the following frame is certain to be the one that draws.
    Frames(2);
    drawer->Draw = true;
    Frames(1);
    // Taken right after the drawing frame, this is the time from which the half second is counted.
    const float drawnAt = Time::GameTime();
    EXPECT_EQ(DebugDraw::Get().Lines().size(), 2u) << "both are there when the frame renders";
    Frames(1);
    ASSERT_EQ(DebugDraw::Get().Lines().size(), 1u) << "the one-frame line is gone the frame after";
    // The end point identifies the survivor as the line with the half-second duration.
    EXPECT_EQ(DebugDraw::Get().Lines()[0].End, Vector3(2.0f));
    while (Time::GameTime() - drawnAt < 0.45f) Frames(1);
    // The checks at 0.45 and 0.55 seconds stand on either side of the 0.5 limit, which leaves room
    // for the length of a frame.
    EXPECT_EQ(DebugDraw::Get().Lines().size(), 1u);
    while (Time::GameTime() - drawnAt < 0.55f) Frames(1);
    EXPECT_TRUE(DebugDraw::Get().Lines().empty()) << "the timed line ends after its half second";
}

} // namespace
} // namespace podium
