// The finish panel of the shipped race after a whole race on the first circuit: the place as an
// ordinal, every car in its finishing order with the winner's time and the others' gaps, the
// coins counted up, and the ways on: race again, the next circuit, the garage. The start lights
// of the count-down and the nitro gauge.
#include "game/GameManager.h"
#include "localization/LocalizationManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CountingText.h"
#include "platform/ui/Image.h"
#include "progress/SavedProgress.h"
#include "race/RaceManager.h"
#include "support/CircuitRace.h"
#include "ui/race/NitroGauge.h"
#include "ui/race/RaceFinishedScreen.h"
#include "ui/race/StartLights.h"

#include <gtest/gtest.h>

#include <vector>

namespace podium {
namespace {

// The text is cut to thousandths and begins with a plus sign even at zero. Below a minute the
// seconds stand alone, and from a minute on they are padded to two digits: 62.5 is one minute and
// 2.5 seconds, so "+1:02.500".
TEST(FinishPanelGap, SecondsAndMillisecondsBehindThenMinutesPastOne) {
    EXPECT_EQ(RaceFinishedScreen::Gap(1.2344f), "+1.234");
    EXPECT_EQ(RaceFinishedScreen::Gap(0.0f), "+0.000");
    EXPECT_EQ(RaceFinishedScreen::Gap(62.5f), "+1:02.500");
}

// Places count from zero, so index 2 reads "3rd". An index the language has no text for falls back
// to the bare number, index plus one: 7 gives "8". The manager is a single shared instance, so it
// is reset before and after to keep the loaded language out of other tests.
TEST(FinishPanelPlaces, OrdinalsInTheLanguageThenPlainNumbers) {
    LocalizationManager::ResetInstance();
    LocalizationManager::Instance().Load("en");
    EXPECT_EQ(GameManager::PlaceText(0), "1st");
    EXPECT_EQ(GameManager::PlaceText(2), "3rd");
    EXPECT_EQ(GameManager::PlaceText(7), "8") << "past the texts";
    // Loading on the same instance must take effect at the next call, so PlaceText may not hold on
    // to a text of the earlier language.
    LocalizationManager::Instance().Load("jp");
    EXPECT_EQ(GameManager::PlaceText(1), "2位");
    LocalizationManager::ResetInstance();
}

// With neither flag set the gauge is empty, with the first set it is full whatever the time, and
// with the second the charge is a share of the duration: 0.75 of 1.5 gives 0.5. The two ends are
// compared exactly, the division only to float precision.
TEST(NitroGaugeCharge, FullWhileWaitingDrainingWhileBurning) {
    EXPECT_EQ(NitroGauge::ChargeLeft(false, false, 0.0f, 1.5f), 0.0f);
    EXPECT_EQ(NitroGauge::ChargeLeft(true, false, 0.0f, 1.5f), 1.0f);
    EXPECT_FLOAT_EQ(NitroGauge::ChargeLeft(false, true, 0.75f, 1.5f), 0.5f);
}

class FinishPanelRace : public testing::CircuitRaceTest {
protected:
    void SetUp() override {
        CircuitRaceTest::SetUp();
        // The mode and the level are static state of GameManager, so the reset has to come before
        // PrepareRace, or it would undo the choice.
        GameManager::ResetStatics();
        GameManager::PrepareRace(GameMode::FreeRide, 0);
        m_Finished = RaceManager::RaceFinished.Subscribe([this](int32_t position, float) { m_Position = position; });
    }
    void TearDown() override {
        // The handler writes to this fixture through its captured pointer, so it is cut off first,
        // before the base takes the race down.
        m_Finished.Disconnect();
        GameManager::ResetStatics();
        CircuitRaceTest::TearDown();
    }
    ScopedConnection m_Finished;
    // Places start at 0, so -1 means that no result has come yet, and the tests wait for a value
    // of 0 or more.
    int32_t m_Position = -1;
};

TEST_F(FinishPanelRace, StartLightsComeOnOnePerSecondAndTurnGreenAtTheStart) {
    const StartLights* lights = FindObjectOfType<StartLights>();
    ASSERT_NE(lights, nullptr);
    ASSERT_EQ(lights->Lights.size(), 3u);
    EXPECT_FALSE(lights->Panel->ActiveSelf()) << "dark until the cars stand on the grid";
    ASSERT_TRUE(RunUntil([&] { return race->IsReady(); }, 30.0f));
    // Counts by the row's own red, so a dark light and a green one both count as not lit. That is
    // why the sequence further down ends in 0.
    auto lit = [&] {
        int on = 0;
        for (const Ref<Image>& light : lights->Lights) on += light->ImageColor == lights->RedColor ? 1 : 0;
        return on;
    };
    EXPECT_EQ(race->MessageText->GetText(), "3");
    EXPECT_EQ(lit(), 1) << "the first light comes on with the first number";
    // Only changes are appended, so the list holds the successive counts and not one entry per
    // frame. A light skipped or lit twice would show as a wrong sequence.
    std::vector<int> seen{lit()};
    int mismatched = 0;
    ASSERT_TRUE(RunUntil([&] { return race->RaceClock() > 0.0f; }, 5.0f, [&] {
        if (seen.back() != lit()) seen.push_back(lit());
        // Every frame of the count-down, the lights say what its number says.
        const std::string shown = race->MessageText->GetText();
        // The number 3 goes with one light and 1 with three, hence 4 minus the digit. Other texts
        // are passed over, and the mismatches are summed so that a drift gives one failure and not
        // one per frame.
        if (shown == "3" || shown == "2" || shown == "1") mismatched += lit() != 4 - (shown[0] - '0') ? 1 : 0;
    }));
    EXPECT_EQ(mismatched, 0) << "frames on which the lights and the number disagree";
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0})) << "then green";
    for (const Ref<Image>& light : lights->Lights) EXPECT_EQ(light->ImageColor, lights->GreenColor);
    ASSERT_TRUE(RunUntil([&] { return !lights->Panel->ActiveSelf(); }, 3.0f)) << "the row leaves after the start";
}

TEST_F(FinishPanelRace, ShowsThePlaceTheStandingsTheCoinsAndTheWaysOn) {
    ASSERT_TRUE(RunUntil([&] { return m_Position >= 0; }, 400.0f));
    Frames(1);
    // This search leaves out inactive objects, so finding the screen also shows that the panel is
    // up.
    const RaceFinishedScreen* screen = FindObjectOfType<RaceFinishedScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->FinalPositionText->GetText(), GameManager::PlaceText(m_Position));

    const auto& rows = screen->Rows();
    ASSERT_EQ(rows.size(), race->Cars().size());
    int players = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].Place, GameManager::PlaceText(static_cast<int32_t>(i)));
        EXPECT_FALSE(rows[i].Name.empty());
        players += rows[i].IsPlayer ? 1 : 0;
    }
    EXPECT_EQ(players, 1);
    EXPECT_TRUE(rows[static_cast<size_t>(m_Position)].IsPlayer) << "the player's row stands at the player's place";
    EXPECT_EQ(rows[0].Time.size(), 9u) << "the winner's time, mm:ss.mmm: " << rows[0].Time;
    // Only the rows up to the player's are sure to hold a gap, because the cars behind had not
    // finished before the player. If the player wins, the loop has nothing to check.
    for (size_t i = 1; i <= static_cast<size_t>(m_Position); ++i) EXPECT_EQ(rows[i].Time.front(), '+') << rows[i].Time;

    const auto* counter = screen->RaceFinishedCoinText->GetComponent<CountingText>();
    ASSERT_NE(counter, nullptr);
    // The target is compared before the count has ended, the text only afterwards, since the label
    // passes through smaller amounts on its way.
    EXPECT_EQ(counter->Target(), GameManager::CoinReward(m_Position));
    ASSERT_TRUE(RunUntil([&] { return !counter->IsCounting(); }, 3.0f));
    EXPECT_EQ(screen->RaceFinishedCoinText->GetText(), "+" + std::to_string(GameManager::CoinReward(m_Position)));

    ASSERT_TRUE(screen->RaceAgainButton && screen->NextCircuitButton && screen->NewRecordNotice);
    EXPECT_TRUE(screen->RaceAgainButton->GetGameObject()->ActiveInHierarchy());
    EXPECT_FALSE(screen->NextCircuitButton->GetGameObject()->ActiveSelf()) << "free ride on the only open level: nothing next";
    EXPECT_TRUE(screen->NewRecordNotice->ActiveSelf()) << "a first finish sets the record";
    EXPECT_GT(SavedProgress::RecordTime(0), 0.0f);

    // This reference turns false once the old race is destroyed. Without that condition the wait
    // could end at once, because the search would still find the race that has just finished.
    Ref<RaceManager> finished = race;
    // The click replaces the level, so the screen, its rows and the counter must not be used from
    // here on.
    screen->RaceAgainButton->Click();
    ASSERT_TRUE(RunUntil([&] { return !finished && FindObjectOfType<RaceManager>() != nullptr; }, 20.0f)) << "the level loads again";
    EXPECT_EQ(GameManager::Mode(), GameMode::FreeRide);
    EXPECT_EQ(GameManager::LevelIdx(), 0) << "the same circuit";
}

} // namespace
} // namespace podium
