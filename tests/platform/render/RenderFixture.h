#pragma once
// Rendering tests: one hidden offscreen window (a real GL context on Mesa's software renderer)
// shared by the suite, scenes built in code or read from tests/render_refs/scenes, and pixel
// reads of the rendered frame. Without a GL context the tests skip with the reason.
#include "platform/app/Window.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneFile.h"
#include "platform/render/Camera.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace podium::testing {

inline std::string RenderRefsDir() { return std::string(PODIUM_SOURCE_ASSETS) + "/../tests/render_refs"; }

struct Rgb {
    int r = 0, g = 0, b = 0;
    int Brightness() const { return r + g + b; }
};

class RenderTest : public EngineTest {
protected:
    static constexpr int k_Width = 320;
    static constexpr int k_Height = 180;

    static void SetUpTestSuite() {
        WindowOptions options;
        options.Width = k_Width;
        options.Height = k_Height;
        options.Offscreen = true;
        s_Open = Window::Open(options, s_Error);
    }
    static void TearDownTestSuite() { Window::Close(); }

    void SetUp() override {
        EngineTest::SetUp();
        if (!s_Open) GTEST_SKIP() << "no GL context: " << s_Error;
        Renderer::Get().SetDrawableSize(k_Width, k_Height);
        Renderer::SetRenderScale(1.0f);
        QualitySettings::SetQualityLevel(1);
    }
    void TearDown() override {
        QualitySettings::SetQualityLevel(QualitySettings::k_DefaultLevel);
        Renderer::SetRenderScale(1.0f);
        EngineTest::TearDown();
    }

    // Reads a fixture scene into a new loaded scene.
    static void LoadFixture(const std::string& name) {
        std::string error;
        auto roots = SceneFile::LoadFile(RenderRefsDir() + "/scenes/" + name, error);
        ASSERT_FALSE(roots.empty()) << error;
        World::Get().AttachRoots(MakeScene(name), std::move(roots));
    }

    // Renders one frame (a whole engine frame) and keeps its pixels.
    void Render() {
        Frames(1);
        ASSERT_TRUE(Renderer::Get().ReadFrame(m_Pixels, m_FrameWidth, m_FrameHeight));
    }
    Rgb Pixel(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(m_FrameWidth) + static_cast<size_t>(x)) * 4u;
        return {m_Pixels[i], m_Pixels[i + 1], m_Pixels[i + 2]};
    }

    // Compares the rendered frame with the stored picture `name` under tests/render_refs: at most
    // `differingShare` of the pixels may differ by more than `tolerance` in a channel, and the
    // mean difference stays under `meanDifference`. With PODIUM_UPDATE_RENDER_REFS set it
    // rewrites the picture instead and skips. A frame that does not match is written to
    // render_failures/ in the build folder, to look at.
    void ExpectMatchesPicture(const std::string& name, int tolerance, double differingShare, double meanDifference) {
        const std::string path = RenderRefsDir() + "/" + name;
        std::string error;
        if (std::getenv("PODIUM_UPDATE_RENDER_REFS")) {
            ASSERT_TRUE(WritePng(path, m_Pixels, m_FrameWidth, m_FrameHeight, error)) << error;
            GTEST_SKIP() << "reference written: " << path;
        }
        std::vector<uint8_t> expected;
        int width = 0, height = 0;
        ASSERT_TRUE(ReadPng(path, expected, width, height, error)) << error;
        ASSERT_EQ(width, m_FrameWidth);
        ASSERT_EQ(height, m_FrameHeight);
        size_t differing = 0;
        double total = 0.0;
        for (size_t i = 0; i < expected.size(); i += 4) {
            int worst = 0;
            for (size_t k = 0; k < 3; ++k) {
                const int d = std::abs(static_cast<int>(expected[i + k]) - static_cast<int>(m_Pixels[i + k]));
                worst = std::max(worst, d);
                total += d;
            }
            if (worst > tolerance) ++differing;
        }
        const size_t pixels = expected.size() / 4;
        EXPECT_LT(static_cast<double>(differing) / static_cast<double>(pixels), differingShare) << differing << " pixels differ";
        EXPECT_LT(total / static_cast<double>(pixels * 3), meanDifference);
        if (::testing::Test::HasFailure()) {
            std::string ignored;
            WritePng(std::string(PODIUM_BINARY_DIR) + "/render_failures/" + name, m_Pixels, m_FrameWidth, m_FrameHeight, ignored);
        }
    }

    static inline bool s_Open = false;
    static inline std::string s_Error;
    std::vector<uint8_t> m_Pixels;
    int m_FrameWidth = 0;
    int m_FrameHeight = 0;
};

} // namespace podium::testing
