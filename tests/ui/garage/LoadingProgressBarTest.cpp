#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "scenes/LoadingScreen.h"
#include "support/EngineFixture.h"
#include "ui/garage/LoadingProgressBar.h"

#include <gtest/gtest.h>

namespace podium {
namespace {

class LoadingProgressBarTest : public testing::EngineTest {};

TEST_F(LoadingProgressBarTest, FillsWithTheProgressOfTheLoadTheOverlayStandsFor) {
    GameObject* object = MakeScene("Common").CreateObject("Bar");
    auto* fill = object->AddComponent<Image>();
    fill->Type = ImageType::Filled;
    auto* bar = object->AddComponent<LoadingProgressBar>();
    bar->Fill = fill;
    const AsyncOperation load;
    load.SetProgress(0.4f);
    LoadingScreen::Track(load);
    Frames(1);
    EXPECT_FLOAT_EQ(fill->FillAmount, 0.4f);
    load.SetProgress(0.9f);
    Frames(1);
    EXPECT_FLOAT_EQ(fill->FillAmount, 0.9f);
    load.Complete(true);
    Frames(1);
    EXPECT_FLOAT_EQ(fill->FillAmount, 1.0f);
}

} // namespace
} // namespace podium
