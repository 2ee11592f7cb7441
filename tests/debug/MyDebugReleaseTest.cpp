// The debug facade as a release build compiles it: this file reads the facade with the
// development flag off, whatever the build's own flag is. The headers that depend on the flag
// for anything but macros are read first, with the build's own value, so that every file of the
// program still agrees on them.
#include "platform/core/Build.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/render/DebugDraw.h"
#include "support/EngineFixture.h"

#undef PODIUM_DEVELOPMENT
#define PODIUM_DEVELOPMENT 0
#include "debug/MyDebug.h"

#include <string>

namespace podium {
namespace {

class MyDebugRelease : public testing::EngineTest {};

TEST_F(MyDebugRelease, DevelopmentCallsVanishWithTheirArguments) {
    LogCapture log;
    int evaluated = 0;
    [[maybe_unused]] auto message = [&] {
        ++evaluated;
        return std::string("never built");
    };
    MY_DEBUG(Log(message()));
    MY_DEBUG(Log(message(), static_cast<const GameObject*>(nullptr)));
    MY_DEBUG(LogWarning(message()));
    MY_DEBUG(DrawRay(Vector3(static_cast<float>(++evaluated)), Vector3(1.0f), Color{}));
    MY_DEBUG(DrawLine(Vector3(0.0f), Vector3(1.0f), Color{}, static_cast<float>(++evaluated)));
    EXPECT_EQ(evaluated, 0) << "no argument is evaluated";
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(DebugDraw::Get().Lines().empty());
}

TEST_F(MyDebugRelease, ErrorsStay) {
    LogCapture log;
    MyDebug::LogError("cannot save the picture");
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

} // namespace
} // namespace podium
