/*
 * Checks that the garage's loading bar copies LoadingScreen::Progress() into its image's fill as
 * frames run, first while a tracked load is half done, then while set-up steps are reported after
 * it.
 */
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
    load.SetProgress(0.5f);
    LoadingScreen::Track(load);
    Frames(1);
    EXPECT_FLOAT_EQ(fill->FillAmount, LoadingScreen::Progress());
    EXPECT_GT(fill->FillAmount, 0.0f);
    load.Complete(true);
    // The load is complete by now, yet with one of two set-up steps done the bar must stay short
    // of full.
    LoadingScreen::ReportSetUp(1, 2);
    Frames(1);
    EXPECT_FLOAT_EQ(fill->FillAmount, LoadingScreen::Progress());
    EXPECT_LT(fill->FillAmount, 1.0f);
    LoadingScreen::ReportSetUp(2, 2);
    Frames(1);
    EXPECT_FLOAT_EQ(fill->FillAmount, 1.0f);
}

} // namespace
} // namespace podium
