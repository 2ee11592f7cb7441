#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiImageLoader.h"
#include "support/TempAssets.h"

#include <gtest/gtest.h>

namespace podium {
namespace {

TEST(ImageGeometry, FillsAndFitsThePictureInItsRectangle) {
    const UiRect rect{100.0f, 100.0f, 200.0f, 100.0f};
    auto wide = std::make_shared<UiImage>();
    wide->Width = 400;
    wide->Height = 100;
    struct Case {
        const char* Name;
        ImageType Type;
        FillMethod Method;
        FillOrigin Origin;
        float Amount;
        bool Aspect;
        UiRect ExpectedRect;
        Vector4 ExpectedUv;
    };
    const Case cases[] = {
        {"simple", ImageType::Simple, FillMethod::Horizontal, FillOrigin::Start, 0.3f, false, rect, {0, 0, 1, 1}},
        {"left quarter", ImageType::Filled, FillMethod::Horizontal, FillOrigin::Start, 0.25f, false,
         {100, 100, 50, 100}, {0, 0, 0.25f, 1}},
        {"right quarter", ImageType::Filled, FillMethod::Horizontal, FillOrigin::End, 0.25f, false,
         {250, 100, 50, 100}, {0.75f, 0, 1, 1}},
        {"bottom part grows upwards", ImageType::Filled, FillMethod::Vertical, FillOrigin::Start, 0.4f, false,
         {100, 160, 200, 40}, {0, 0.6f, 1, 1}},
        {"wide picture fitted", ImageType::Simple, FillMethod::Horizontal, FillOrigin::Start, 1.0f, true,
         {100, 125, 200, 50}, {0, 0, 1, 1}},
        {"over-full is full", ImageType::Filled, FillMethod::Horizontal, FillOrigin::Start, 3.0f, false, rect,
         {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        Image image;
        image.SetPicture(wide);
        image.Type = c.Type;
        image.Fill = c.Method;
        image.Origin = c.Origin;
        image.FillAmount = c.Amount;
        image.PreserveAspect = c.Aspect;
        UiRect out;
        Vector4 uv;
        ASSERT_TRUE(image.Geometry(rect, out, uv)) << c.Name;
        EXPECT_EQ(out, c.ExpectedRect) << c.Name;
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(uv[i], c.ExpectedUv[i], 1e-6f) << c.Name << " uv " << i;
    }
    Image empty;
    empty.Type = ImageType::Filled;
    empty.FillAmount = 0.0f;
    UiRect out;
    Vector4 uv;
    EXPECT_FALSE(empty.Geometry(rect, out, uv)) << "nothing filled, nothing drawn";
}

TEST(UiImageLoader, DecodesPicturesOnceAndReportsMissingOnesOnce) {
    testing::TempAssets assets;
    // A 2x1 picture: one red pixel, one blue.
    assets.Write("images/dot.ppm", std::string("P6\n2 1\n255\n") + std::string("\xff\x00\x00\x00\x00\xff", 6));
    ClearUiImageCache();

    Image image;
    image.SetPictureKey("images/dot.ppm");
    const auto picture = image.Picture();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width, 2);
    EXPECT_EQ(picture->Height, 1);
    EXPECT_EQ(picture->Rgba, (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
    EXPECT_EQ(LoadUiImage("images/dot.ppm"), picture) << "shared, not decoded again";

    LogCapture log;
    EXPECT_FALSE(LoadUiImage("images/missing.png"));
    EXPECT_FALSE(LoadUiImage("images/missing.png"));
    EXPECT_FALSE(LoadUiImage("../outside.png"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);

    std::string error;
    EXPECT_FALSE(DecodeUiImage("not a picture", 13, error));
    EXPECT_FALSE(error.empty());
    ClearUiImageCache();
}

} // namespace
} // namespace podium
