// The HUD's time formats and labels on a race without cars: its countdown, stopwatch and pausing
// run as in any race.
#include "support/EngineFixture.h"
#include "track/TrackBuilder.h"

#include "platform/core/GameObject.h"
#include "platform/storage/ScopedMemoryStore.h"
#include "platform/ui/Text.h"
#include "race/RaceManager.h"
#include "race/RaceTime.h"
#include "settings/Preferences.h"
#include "ui/race/RaceStopwatchUI.h"
#include "ui/race/SpeedUI.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace podium {
namespace {

// Both forms start from the time rounded to whole milliseconds, which is why 59.9996 reads 01:00
// even without its milliseconds. Division then truncates towards zero: -65250 ms splits into -1
// minute, -5 seconds and -250 ms. Values that are not finite read as zero.
TEST(RaceHudTimeFormat, MinutesSecondsAndMilliseconds) {
    struct Case {
        float Time;
        const char* Short;
        const char* WithMs;
    };
    const Case cases[] = {
        {0.0f, "00:00", "00:00.000"},
        {65.4321f, "01:05", "01:05.432"},
        {59.9994f, "00:59", "00:59.999"},
        {59.9996f, "01:00", "01:00.000"},        // rounds up to a whole minute
        {3725.5f, "02:05", "02:05.500"},         // the hour is dropped
        {-5.0f, "00:-05", "00:-05.000"},
        {-65.25f, "-01:-05", "-01:-05.-250"},    // every part keeps its own sign
        {0.0004f, "00:00", "00:00.000"},
        {0.0005f, "00:00", "00:00.001"},         // half a millisecond rounds away from zero
        {-0.0005f, "00:00", "00:00.-001"},
        {3599.999f, "59:59", "59:59.999"},
        {3600.0f, "00:00", "00:00.000"},
        {754.128f, "12:34", "12:34.128"},
        {std::nanf(""), "00:00", "00:00.000"},
        {-INFINITY, "00:00", "00:00.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Time);
        EXPECT_EQ(RaceTime::TimeToString(c.Time), c.Short);
        EXPECT_EQ(RaceTime::TimeToStringWithMs(c.Time), c.WithMs);
    }
}

// The speed is cut to whole km/h, multiplied by 0.62 and rounded, with halves going to the even
// neighbour: 25 gives 15.5 and shows 16, 75 gives 46.5 and shows 46, 725 gives 449.5 and shows
// 450. Plain km/h are only cut, so 99.9 shows 99.
TEST(RaceHudSpeed, WholeKilometresOrSixtyTwoHundredthsOfThemInMiles) {
    struct Case {
        float Kph;
        bool Miles;
        int Shown;
    };
    const Case cases[] = {
        {0.0f, false, 0},    {99.9f, false, 99},  {449.0f, false, 449}, {450.7f, false, 450},
        {100.0f, true, 62},  {25.0f, true, 16},   {75.0f, true, 46},    {725.0f, true, 450},
        {25.9f, true, 16},   // truncated to 25 km/h before converting
        {1.0f, true, 1},     {0.5f, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Kph << (c.Miles ? " miles" : " km"));
        EXPECT_EQ(SpeedUI::DisplayedSpeed(c.Kph, c.Miles), c.Shown);
    }
}

class RaceHudLabels : public testing::EngineTest {
protected:
    void TearDown() override {
        // The time scale is global and outlives the fixture, so a value left by a paused race
        // would reach the tests that follow.
        Time::SetTimeScale(1.0f);
        EngineTest::TearDown();
    }

    // A race without cars, and a label carrying the component T.
    template <class T>
    T* MakeRaceWith(Text*& label) {
        Scene& scene = MakeScene("Level");
        testing::BuildTrack(scene, testing::CirclePoints(40, 150.0f));
        testing::LayGround(scene, 400.0f);
        auto root = std::make_unique<GameObject>("Race");
        race = root->AddComponent<RaceManager>();
        // Set while the object is still outside the scene, so that the race finds no cars to spawn
        // when it starts.
        race->CarCount = 0;
        scene.Adopt(std::move(root));
        auto object = std::make_unique<GameObject>("Label");
        // The text is added ahead of the component, so that it is there on the same object when
        // the component looks for it. Adopt then hands the object to the scene, and the returned
        // pointers are good only as long as that scene.
        label = object->AddComponent<Text>();
        T* component = object->AddComponent<T>();
        scene.Adopt(std::move(object));
        return component;
    }

    ScopedMemoryStore store;
    RaceManager* race = nullptr;
};

TEST_F(RaceHudLabels, StopwatchShowsWholeSecondsOncePerSecond) {
    Text* label = nullptr;
    MakeRaceWith<RaceStopwatchUI>(label);
    Frames(1);
    EXPECT_EQ(label->GetText(), "00:00");

    struct Shown {
        std::string Text;
        float Stopwatch;
    };
    std::vector<Shown> shown;
    // Ten seconds at 60 frames each. The count-down takes some of them, so only five changes are
    // asked for below.
    for (int frame = 0; frame < 10 * 60; ++frame) {
        // Put back by hand after every change: a label rewritten with the same text shows up.
        label->SetText("(unchanged)");
        Frames(1);
        if (label->GetText() != "(unchanged)") shown.push_back({label->GetText(), race->StopwatchTime()});
        // A window of about three frames just short of two seconds. It tells cutting from
        // rounding: a label that rounded would have shown 00:02 since 1.5 s.
        if (race->StopwatchTime() >= 1.9f && race->StopwatchTime() < 1.95f) {
            EXPECT_TRUE(shown.size() == 1 && shown.back().Text == "00:01") << "at 1.9 s the label still shows 00:01";
        }
    }
    ASSERT_GE(shown.size(), 5u);
    // The 00:00 was written before recording began, so entry 0 belongs to second 1. Comparing by
    // index also rules out a second that was skipped or written twice.
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(shown[i].Text);
        EXPECT_EQ(shown[i].Text, RaceTime::TimeToString(static_cast<float>(i + 1)));
        // Written in the frame the stopwatch passed the whole second.
        EXPECT_GE(shown[i].Stopwatch, static_cast<float>(i + 1));
        // One frame for the label to notice the new second, and half a frame of slack for float
        // error.
        EXPECT_LT(shown[i].Stopwatch, static_cast<float>(i + 1) + 1.5f / 60.0f);
    }
}

TEST_F(RaceHudLabels, StopwatchHoldsWhilePaused) {
    Text* label = nullptr;
    MakeRaceWith<RaceStopwatchUI>(label);
    Frames(6 * 60);
    const std::string before = label->GetText();
    // The clock must already be running here. Otherwise a label standing at zero through the
    // count-down would pass as one held by the pause.
    ASSERT_NE(before, "00:00");
    race->Pause();
    Frames(5 * 60);
    EXPECT_EQ(label->GetText(), before);
    race->Unpause();
    // Two seconds are sure to cross a whole second, wherever the pause caught the stopwatch.
    Frames(2 * 60);
    EXPECT_NE(label->GetText(), before);
}

TEST_F(RaceHudLabels, SpeedIsZeroWithoutACarAndTheUnitFollowsTheSettingWhenThePanelCloses) {
    Preferences::SetUseImperialUnits(false);
    auto unitObject = std::make_unique<GameObject>("Unit");
    Text* unit = unitObject->AddComponent<Text>();
    Scene& scene = MakeScene("Hud");
    scene.Adopt(std::move(unitObject));
    auto object = std::make_unique<GameObject>("Speed");
    Text* label = object->AddComponent<Text>();
    // A text the component would not write itself, so the "0" below must have come from it.
    label->SetText("(none)");
    SpeedUI* speed = object->AddComponent<SpeedUI>();
    // The unit sits on an object of its own and is wired up before the first frame, in which the
    // component fills it in.
    speed->UnitLabel = unit;
    scene.Adopt(std::move(object));
    Frames(1);
    EXPECT_EQ(label->GetText(), "0");
    EXPECT_EQ(unit->GetText(), "km/h");

    Preferences::SetUseImperialUnits(true);
    Frames(1);
    EXPECT_EQ(unit->GetText(), "km/h") << "a setting changes the label only when the panel closes";
    // The event calls its listeners at once, so the unit is read without running a frame in
    // between.
    Preferences::Closed.Raise();
    EXPECT_EQ(unit->GetText(), "mph");
    EXPECT_TRUE(speed->UsesMiles());

    // Hidden, it no longer listens.
    speed->GetGameObject()->SetActive(false);
    Preferences::SetUseImperialUnits(false);
    Preferences::Closed.Raise();
    EXPECT_EQ(unit->GetText(), "mph");
    speed->GetGameObject()->SetActive(true);
    // The panel closes a second time because the close that came while the label was hidden was
    // missed. Once active, the label has to be listening again.
    Preferences::Closed.Raise();
    EXPECT_EQ(unit->GetText(), "km/h");
}

TEST_F(RaceHudLabels, SpeedTextsComeFromTheTableUpTo449) {
    Scene& scene = MakeScene("Hud");
    auto object = std::make_unique<GameObject>("Speed");
    object->AddComponent<Text>();
    SpeedUI* speed = object->AddComponent<SpeedUI>();
    scene.Adopt(std::move(object));
    Frames(1);
    struct Case {
        int Speed;
        const char* Text;
    };
    // 449 and 450 lie on either side of the table's end, and -3 lies below its start. Numbers
    // outside the table must be formatted on the spot and not used as an index.
    for (const Case c : {Case{0, "0"}, Case{7, "7"}, Case{99, "99"}, Case{449, "449"}, Case{450, "450"},
                         Case{1234, "1234"}, Case{-3, "-3"}}) {
        SCOPED_TRACE(c.Speed);
        EXPECT_EQ(speed->SpeedText(c.Speed), c.Text);
    }
}

} // namespace
} // namespace podium
