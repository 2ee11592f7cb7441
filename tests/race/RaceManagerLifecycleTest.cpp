/*
 * Takes a RaceManager through its countdown, start, stopwatch, pausing and removal on a track
 * built in code. With no cars in the race, only the passing frames move it forward. MakeRace
 * builds the level, Frames steps it, and the counters filled by the subscriptions in SetUp show
 * which events were raised.
 */
#include "support/EngineFixture.h"
#include "track/TrackBuilder.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "race/RaceManager.h"

#include <memory>
#include <string>
#include <vector>

namespace podium {
namespace {

// A race with no cars: the start-up, the countdown, the stopwatch and pausing run as in any race.
class RaceLifecycle : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        connections.push_back(RaceManager::RaceStarted.Subscribe([this] { ++started; }));
        connections.push_back(RaceManager::RaceInterrupted.Subscribe([this] { ++interrupted; }));
    }
    void TearDown() override {
        // The events belong to the RaceManager class and outlive the fixture, while the handlers
        // hold its this pointer. Left connected, they would write into a destroyed fixture when a
        // later test raises the events.
        for (Connection& c : connections) c.Disconnect();
        // The time scale is global, so a test that stops while paused would leave the next one
        // running at 0.0001.
        Time::SetTimeScale(1.0f);
        EngineTest::TearDown();
    }

    RaceManager* MakeRace(bool withTrack = true) {
        Scene& scene = MakeScene("Level");
        if (withTrack) {
            testing::BuildTrack(scene, testing::CirclePoints(40, 150.0f));
            testing::LayGround(scene, 400.0f);
        }
        auto label = std::make_unique<GameObject>("Message");
        text = label->AddComponent<Text>();
        scene.Adopt(std::move(label));
        auto root = std::make_unique<GameObject>("Race");
        RaceManager* race = root->AddComponent<RaceManager>();
        // The fields are set before Adopt, so the scene never holds a race with the default car
        // count or without its message text. The raw pointer stays good after the move, which
        // hands over ownership and leaves the object where it is.
        race->CarCount = 0;
        race->MessageText = text;
        scene.Adopt(std::move(root));
        return race;
    }

    Text* text = nullptr;
    int started = 0;
    int interrupted = 0;
    std::vector<Connection> connections;
};

TEST_F(RaceLifecycle, CountsDownThenStartsTheStopwatch) {
    RaceManager* race = MakeRace();
    std::vector<std::pair<float, std::string>> shown;  // game time, message
    // Differs from every real message, the empty one included, so the text of the first frame is
    // recorded too. That has to be "3" already: a blank first frame would add a sixth entry.
    std::string last = "(none)";
    for (int frame = 0; frame < 8 * 60; ++frame) {
        Frames(1);
        if (text->GetText() != last) {
            last = text->GetText();
            shown.emplace_back(Time::GameTime(), last);
        }
        if (started == 0) {
            EXPECT_EQ(race->StopwatchTime(), 0.0f) << "no time before the start signal";
        }
    }
    ASSERT_EQ(shown.size(), 5u);
    const char* expected[] = {"3", "2", "1", "GO!", ""};
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].second, expected[i]);
        if (i > 0) {
            const float gap = shown[i].first - shown[i - 1].first;
            // Messages follow each other by 1 s, except that "GO!" (index 3) stays for 2 s before
            // the blank at index 4.
            EXPECT_NEAR(gap, i == 4 ? 2.0f : 1.0f, 1.5f / 60.0f) << "between " << expected[i - 1] << " and " << expected[i];
        }
    }
    EXPECT_TRUE(race->IsReady());
    EXPECT_EQ(started, 1);
    // The stopwatch has run since the start signal, about 3 s into the run.
    EXPECT_NEAR(race->StopwatchTime(), Time::GameTime() - shown[3].first, 2.0f / 60.0f);
}

TEST_F(RaceLifecycle, PausingSlowsTimeWithoutStoppingIt) {
    RaceManager* race = MakeRace();
    // The countdown takes 3 s of these 4, which leaves about 1 s on the stopwatch.
    Frames(4 * 60);
    ASSERT_GT(race->StopwatchTime(), 0.5f);
    race->Pause();
    // Pausing twice must not count twice or save the slowed scale as the one to restore: a single
    // Unpause has to lead back to 1.
    race->Pause();
    EXPECT_TRUE(race->IsPaused());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.0001f);
    const float before = race->StopwatchTime();
    Frames(60);
    const float grown = race->StopwatchTime() - before;
    EXPECT_GT(grown, 0.0f);
    EXPECT_NEAR(grown, 0.0001f, 0.00002f) << "a second of frames is a ten-thousandth of a second";
    race->Unpause();
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    race->Unpause();
    EXPECT_FALSE(race->IsPaused());
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(RaceLifecycle, LeavingBeforeTheFinishIsAnInterruptionOnce) {
    struct Case { const char* Name; int Frames; };
    // 90 frames are 1.5 s, halfway through the 3 s countdown; 360 frames are 6 s, about 3 s after
    // the start.
    for (const Case c : {Case{"during the countdown", 90}, Case{"during the race", 6 * 60}}) {
        SCOPED_TRACE(c.Name);
        interrupted = 0;
        RaceManager* race = MakeRace();
        Frames(c.Frames);
        Destroy(race->GetGameObject());
        Frames(2);
        EXPECT_EQ(interrupted, 1);
        World::Reset();
    }
}

TEST_F(RaceLifecycle, ALevelWithoutATrackIsReportedAndNotRaced) {
    LogCapture log;
    RaceManager* race = MakeRace(false);
    // Twice the length of the countdown, so a race that wrongly went ahead would have started and
    // shown its messages by now.
    Frames(6 * 60);
    EXPECT_TRUE(race->HasFailed());
    EXPECT_TRUE(log.Contains("the level has no track"));
    EXPECT_FALSE(race->IsReady());
    EXPECT_EQ(started, 0);
    EXPECT_EQ(text->GetText(), "");
}

} // namespace
} // namespace podium
