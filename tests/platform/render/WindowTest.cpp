// The window back end: input translation, display queries, the resolution as a render scale,
// links. The offscreen window needs a GL context and skips without one.
#include "platform/app/Window.h"
#include "platform/app/WindowEvents.h"
#include "platform/render/Renderer.h"

#include <gtest/gtest.h>

namespace podium::testing {
namespace {

using namespace window_events;

TEST(WindowEventsTest, SticksHaveADeadZoneAndReachFullTravel) {
    const struct { int16_t Raw; float Expected; } cases[] = {
        {0, 0.0f}, {3000, 0.0f}, {-4000, 0.0f}, {32767, 1.0f}, {-32768, -1.0f}};
    for (auto c : cases) EXPECT_NEAR(StickValue(c.Raw), c.Expected, 1e-4f) << c.Raw;
    // Past the dead zone the value grows steadily from 0.
    EXPECT_GT(StickValue(6000), 0.0f);
    EXPECT_LT(StickValue(6000), StickValue(16000));
    EXPECT_NEAR(TriggerValue(32767), 1.0f, 1e-4f);
    EXPECT_EQ(TriggerValue(-5), 0.0f);
}

TEST(WindowEventsTest, KeysAndPositions) {
    // SDL key codes of printable keys are their characters.
    EXPECT_EQ(KeyFromKeycode('w'), Key::W);
    EXPECT_EQ(KeyFromKeycode(' '), Key::Space);
    EXPECT_EQ(KeyFromKeycode(27), Key::Escape);
    EXPECT_EQ(KeyFromKeycode('q'), Key::Unknown);
    EXPECT_EQ(TouchToPixels(0.25f, 0.5f, {800, 400}), Vector2(200, 200));
    EXPECT_EQ(TouchToPixels(1.5f, -0.5f, {800, 400}), Vector2(800, 0));
    // A high-density window: 640x360 points over 1280x720 pixels.
    EXPECT_EQ(MouseToPixels(100, 50, {640, 360}, {1280, 720}), Vector2(200, 100));
}

TEST(WindowTest, ResolutionBecomesTheRenderScaleOfTheNativeSize) {
    Window::OverrideNativeDisplaySize({2400, 1080});
    EXPECT_EQ(Window::NativeDisplaySize(), Vector2(2400, 1080));
    Window::SetResolution(1200, 540, true);
    EXPECT_EQ(Window::RequestedResolution(), Vector2(1200, 540));
    EXPECT_FLOAT_EQ(Renderer::RenderScale(), 0.5f);
    Window::SetResolution(2040, 918, true);
    EXPECT_FLOAT_EQ(Renderer::RenderScale(), 0.85f);
    Renderer::SetRenderScale(1.0f);
    Window::OverrideNativeDisplaySize({0, 0});
}

TEST(WindowTest, OnlyWebLinksAreOpened) {
    EXPECT_FALSE(Window::OpenUrl("file:///etc/passwd"));
    EXPECT_FALSE(Window::OpenUrl("javascript:alert(1)"));
    EXPECT_FALSE(Window::OpenUrl(""));
}

TEST(WindowTest, OffscreenWindowReportsItsSizeAndClosesCleanly) {
    WindowOptions options;
    options.Width = 240;
    options.Height = 120;
    options.Offscreen = true;
    std::string error;
    if (!Window::Open(options, error)) GTEST_SKIP() << "no GL context: " << error;
    EXPECT_TRUE(Window::IsOpen());
    EXPECT_TRUE(Window::IsOffscreen());
    EXPECT_EQ(Window::ScreenSize(), Vector2(240, 120));
    EXPECT_TRUE(Renderer::Get().HasContext());
    EXPECT_TRUE(Window::PollEvents());
    Window::Close();
    EXPECT_FALSE(Window::IsOpen());
    EXPECT_FALSE(Renderer::Get().HasContext());
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    EXPECT_FALSE(Renderer::Get().ReadFrame(pixels, w, h));
}

} // namespace
} // namespace podium::testing
