/*
 * Checks where a UI image is drawn and which part of its picture it samples, then how PNG bytes
 * become such a picture. The geometry test hands a picture of known size straight to an image, so
 * it needs no file or decoder. The loader tests build small PNGs in memory; one goes through a
 * temporary asset folder and the shared picture cache, the others go straight to the decoder. A
 * final test decodes a shipped picture and compares it byte for byte with what stb_image makes of
 * it.
 */
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiImageLoader.h"
#include "support/PngBytes.h"
#include "support/TempAssets.h"

#include <gtest/gtest.h>
#include <stb_image.h>

namespace podium {
namespace {

TEST(ImageGeometry, FillsAndFitsThePictureInItsRectangle) {
    // Position, then size: x runs from 100 to 300 and y from 100 to 200. The rectangle is 2:1 and
    // the picture 4:1, so keeping the aspect leaves the width at 200 and gives a height of 200 *
    // 100 / 400 = 50, centred at y 125.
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
    // The expected UVs are the minimum corner, then the maximum, with v growing downwards. Filling
    // 0.4 of the height from the bottom leaves 40 units starting at y 160, which sample v from 0.6
    // to 1. A simple image ignores its fill amount, and an amount above 1 counts as 1.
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
    // On false there is nothing to draw, so neither output is looked at here.
    EXPECT_FALSE(empty.Geometry(rect, out, uv)) << "nothing filled, nothing drawn";
}

// A 2x1 picture: one red pixel, one blue.
const std::string k_RedBlueRows = std::string("\0\xff\0\0\xff\0\0\xff\xff", 9);
// The single row is a filter byte and two RGBA pixels, 1 + 2 * 4 = 9 bytes. Text passed as
// beforeData lands between the header and the pixel data, so it has to be whole chunks.
std::string RedBluePng(const std::string& beforeData = "") {
    using namespace testing;
    return k_PngSignature + PngHeader(2, 1) + beforeData + PngChunk("IDAT", StoredZlib(k_RedBlueRows)) + PngChunk("IEND", "");
}

TEST(UiImageLoader, DecodesPicturesOnceAndReportsMissingOnesOnce) {
    testing::TempAssets assets;
    assets.Write("images/dot.png", RedBluePng());
    // The cache is shared by the whole process, so an entry left by another test could otherwise
    // answer for this key.
    ClearUiImageCache();

    Image image;
    image.SetPictureKey("images/dot.png");
    const auto picture = image.Picture();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width, 2);
    EXPECT_EQ(picture->Height, 1);
    EXPECT_EQ(picture->Rgba, (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
    // This compares the pointers, not the pixels: an equal picture decoded a second time would
    // fail.
    EXPECT_EQ(LoadUiImage("images/dot.png"), picture) << "shared, not decoded again";

    LogCapture log;
    EXPECT_FALSE(LoadUiImage("images/missing.png"));
    EXPECT_FALSE(LoadUiImage("images/missing.png"));
    EXPECT_FALSE(LoadUiImage("../outside.png"));
    // Three failed loads give two warnings: the repeated request for the missing file stays
    // silent, while the path leading out of the asset folder adds its own.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);

    std::string error;
    EXPECT_FALSE(DecodeUiImage("not a picture", 13, error));
    EXPECT_FALSE(error.empty());
    ClearUiImageCache();
}

TEST(UiImageLoader, OnlyWholePngPicturesOfABoundedSizeDecode) {
    using namespace testing;
    const std::string png = RedBluePng();
    // A TGA header of 19536 x 17748 true-colour pixels, the rest of the file run-length data.
    std::string tga("\0\0\x0a\0\0\0\0\0\0\0\0\0\x50\x4c\x54\x45\x20\x08", 18);
    tga += std::string(37000, '\xff');
    struct Case { const char* Name; std::string Bytes; const char* Reason; };
    // Byte 29 is the first byte of the header's checksum: 8 of signature, 4 of length, 4 of type
    // and 13 of data come before it. Cutting 20 bytes removes the 12-byte end chunk and the last 8
    // bytes of the data chunk.
    const Case cases[] = {
        {"a TGA file", tga, "not a PNG"},
        {"a PPM file", std::string("P6\n2 1\n255\n") + std::string(6, '\xff'), "not a PNG"},
        {"a header asking for 19536 x 17748 pixels",
         k_PngSignature + PngHeader(19536, 17748) + PngChunk("IDAT", StoredZlib(k_RedBlueRows)) + PngChunk("IEND", ""),
         "19536 x 17748 pixels"},
        {"a header asking for 0 x 1 pixels", k_PngSignature + PngHeader(0, 1) + PngChunk("IEND", ""), "broken PNG"},
        {"cut inside the pixel data", png.substr(0, png.size() - 20), "broken PNG"},
        {"only the signature", k_PngSignature, "broken PNG"},
        {"a damaged header checksum", [&] { std::string s = png; s[29] ^= 1; return s; }(), "broken PNG"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(DecodeUiImage(c.Bytes.data(), c.Bytes.size(), error)) << c.Name;
        EXPECT_NE(error.find(c.Reason), std::string::npos) << c.Name << ": " << error;
    }
    // A zero-length data chunk before the real one (which sent a null pointer into memcpy).
    std::string error;
    // Both temporary strings live until the call has returned, so the pointer stays valid, and
    // equal arguments give them the same length.
    const auto picture = DecodeUiImage(RedBluePng(PngChunk("IDAT", "")).data(), RedBluePng(PngChunk("IDAT", "")).size(), error);
    ASSERT_TRUE(picture) << error;
    EXPECT_EQ(picture->Rgba, (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
}

TEST(UiImageLoader, TheShippedLevelPreviewDecodesAsBefore) {
    // The decoder the game used before is the reference, on our own picture only.
    std::string error;
    const auto bytes = ReadAsset("images/levels/circuit1.png", error);
    ASSERT_TRUE(bytes) << error;
    const auto picture = DecodeUiImage(bytes->data(), bytes->size(), error);
    ASSERT_TRUE(picture) << error;
    int width = 0, height = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file stores, which matches the layout of the
    // picture's own pixels; channels receives the file's count and isn't compared.
    stbi_uc* before = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()), static_cast<int>(bytes->size()),
                                            &width, &height, &channels, 4);
    ASSERT_TRUE(before);
    EXPECT_EQ(picture->Width, width);
    EXPECT_EQ(picture->Height, height);
    EXPECT_EQ(picture->Rgba, std::vector<uint8_t>(before, before + static_cast<size_t>(width) * height * 4));
    stbi_image_free(before);
}

} // namespace
} // namespace podium
