// The race HUD of the first circuit in a whole race, every car on its driver.
#include "support/CircuitRace.h"

#include "cars/CarManager.h"
#include "game/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/CarController.h"
#include "progress/SavedProgress.h"
#include "race/RaceManager.h"
#include "settings/Preferences.h"
#include "track/PositionTracker.h"
#include "ui/race/LapUI.h"
#include "ui/race/Minimap.h"
#include "ui/race/MinimapMarker.h"
#include "ui/race/RaceFinishedScreen.h"
#include "ui/race/RaceNotices.h"
#include "ui/race/RacePositionUI.h"
#include "ui/race/SpeedUI.h"
#include "ui/race/TouchControls.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace podium {
namespace {

// No label under test writes this text, so finding it means nothing was written since the last
// sample.
constexpr const char* k_Kept = "(kept)";

// Every text a label is given, with the game time: the test puts a marker text back after each
// write, so a label rewritten with the text it already had is seen too.
struct LabelWrites {
    // The marker goes in at once, so the text the label held before is not recorded. The first
    // entry is the first write after this point.
    explicit LabelWrites(Text& label) : Label(&label) { label.SetText(k_Kept); }
    // Meant to be called once a frame. Of several writes within one frame only the last would be
    // seen. After a call the label reads the marker, so a test must look at the last entry of
    // Writes and not at the label.
    void Sample() {
        if (Label->GetText() == k_Kept) return;
        Writes.push_back({Label->GetText(), Time::GameTime()});
        Label->SetText(k_Kept);
    }
    struct Write {
        std::string Text;
        float At;
    };
    Text* Label;
    std::vector<Write> Writes;
};

class RaceHud : public testing::CircuitRaceTest {
protected:
    void SetUp() override {
        // The level's labels read the unit when they start.
        Preferences::SetUseImperialUnits(true);
        CircuitRaceTest::SetUp();
    }
    // Gives the text on the same object as the first active T, or null when the scene has none,
    // which the callers check before use.
    template <class T>
    static Text* LabelOf() {
        T* component = FindObjectOfType<T>();
        return component ? component->template GetComponent<Text>() : nullptr;
    }
};

// Writes come on the half-second beat of the label's own routine, and only with a new text.
void ExpectPolledOnChange(const std::vector<LabelWrites::Write>& writes) {
    ASSERT_FALSE(writes.empty());
    for (size_t i = 1; i < writes.size(); ++i) {
        SCOPED_TRACE(writes[i].Text);
        EXPECT_NE(writes[i].Text, writes[i - 1].Text) << "rewritten without a change";
        // Beats are counted from the first write, because the routine's own starting moment is not
        // known. A write 3.5 s later lies on beat 7; one 3.3 s later would be at 6.6 and fail.
        const float beats = (writes[i].At - writes[0].At) / 0.5f;
        // The slack is two frames expressed in beats: 2/60 s over 0.5 s is about 0.07.
        EXPECT_NEAR(beats, std::round(beats), 2.0f / 60.0f / 0.5f) << "off the half-second beat";
    }
}

TEST_F(RaceHud, LapAndPlaceLabelsFollowThePlayerThroughTheRace) {
    // The dearest car, so that from the back of the grid the player's driver overtakes.
    std::string error;
    const std::shared_ptr<CarManager> cars = CarManager::Load(CarManager::k_DefaultKey, error);
    ASSERT_NE(cars, nullptr) << error;
    // The level has been set up by now, so this relies on the race reading the chosen car only
    // when it puts the cars on the grid.
    SavedProgress::SetSelectedCar(cars->CarCount() - 1);
    Text* lap = LabelOf<LapUI>();
    Text* place = LabelOf<RacePositionUI>();
    ASSERT_NE(lap, nullptr);
    ASSERT_NE(place, nullptr);
    LabelWrites lapWrites(*lap);
    LabelWrites placeWrites(*place);
    int32_t lastPosition = -1;
    float positionSince = 0.0f;
    int staleChecks = 0;
    auto each = [&] {
        lapWrites.Sample();
        placeWrites.Sample();
        if (!race->IsReady()) return;
        // The clock restarts with each change of place, so a place held only briefly between two
        // polls is not expected on the label.
        if (race->PlayerRacePosition() != lastPosition) {
            lastPosition = race->PlayerRacePosition();
            positionSince = Time::GameTime();
        }
        // A place held for longer than a poll is on the label.
        if (Time::GameTime() - positionSince > 0.5f + 2.0f / 60.0f && !placeWrites.Writes.empty()) {
            // Counted so that the test cannot pass without this comparison having been made at
            // least once.
            ++staleChecks;
            EXPECT_EQ(placeWrites.Writes.back().Text, std::to_string(lastPosition + 1) + " / 6") << "at " << Time::GameTime();
        }
    };
    ASSERT_TRUE(RunUntil([&] { return race->PlayerFinishedRace(); }, 400.0f, each));
    // The condition is never true, so this runs its full ten seconds, and the result says nothing.
    RunUntil([] { return false; }, 10.0f, each);   // on past the finish: the lap stays at the last

    // Exactly two writes for two laps: a label that went on counting at the line would add a
    // third, such as "3 / 2".
    ASSERT_EQ(lapWrites.Writes.size(), 2u);
    EXPECT_EQ(lapWrites.Writes[0].Text, "1 / 2");
    EXPECT_EQ(lapWrites.Writes[1].Text, "2 / 2");
    ExpectPolledOnChange(lapWrites.Writes);
    ExpectPolledOnChange(placeWrites.Writes);
    EXPECT_EQ(placeWrites.Writes.front().Text, "6 / 6") << "the player starts at the back of the grid";
    EXPECT_GT(placeWrites.Writes.size(), 1u) << "the player overtakes in a race on its driver";
    EXPECT_GT(staleChecks, 0);
}

TEST_F(RaceHud, SpeedShowsThePlayersCarInTheChosenUnit) {
    Text* speed = LabelOf<SpeedUI>();
    ASSERT_NE(speed, nullptr);
    SpeedUI* ui = FindObjectOfType<SpeedUI>();
    ASSERT_TRUE(ui->UnitLabel);
    EXPECT_EQ(ui->UnitLabel->GetText(), "mph");
    int moving = 0;
    auto each = [&] {
        const CarController* car = CarController::CurrentPlayerVehicle();
        if (!car) {
            EXPECT_EQ(speed->GetText(), "0");
            return;
        }
        // Compared after each frame, so the speed label may not wait for a half-second beat as the
        // lap and place labels do.
        EXPECT_EQ(speed->GetText(), std::to_string(SpeedUI::DisplayedSpeed(car->Speed(), true))) << car->Speed();
        // Shows that the comparison was made on a car at speed and not just on one standing at the
        // grid.
        if (car->Speed() > 50.0f) ++moving;
    };
    RunUntil([&] { return race->StopwatchTime() > 15.0f; }, 60.0f, each);
    EXPECT_GT(moving, 0);

    Preferences::SetUseImperialUnits(false);
    Preferences::Closed.Raise();
    EXPECT_EQ(ui->UnitLabel->GetText(), "km/h");
    // The event changes the unit label at once, while the number follows with the frames, so a few
    // are run before it is read.
    RunUntil([] { return false; }, 0.1f, [] {});
    const CarController* car = CarController::CurrentPlayerVehicle();
    ASSERT_NE(car, nullptr);
    // In km/h the number is the speed with its fraction cut off, without any rounding.
    EXPECT_EQ(speed->GetText(), std::to_string(static_cast<int>(car->Speed())));
}

TEST_F(RaceHud, ControlsGoAtTheFinishAndTheFinishPanelComesWithTheResult) {
    TouchControls* controls = FindObjectOfType<TouchControls>();
    ASSERT_NE(controls, nullptr);
    ASSERT_TRUE(race->ControlsCanvas);
    EXPECT_EQ(race->ControlsCanvas.Get(), controls->GetGameObject());
    // The flag takes in inactive objects. The panel is hidden until the result, and a plain search
    // would not find it.
    const RaceFinishedScreen* screen = FindObjectOfType<RaceFinishedScreen>(true);
    ASSERT_NE(screen, nullptr);
    GameObject* finish = screen->GetGameObject();
    EXPECT_FALSE(finish->ActiveSelf());
    int32_t position = -1;
    // The handler writes to a local variable, so the connection is declared after it and is
    // destroyed first.
    ScopedConnection c = RaceManager::RaceFinished.Subscribe([&](int32_t p, float) { position = p; });
    ASSERT_TRUE(RunUntil([&] { return race->PlayerFinishedRace(); }, 400.0f, [] {}));
    EXPECT_FALSE(controls->GetGameObject()->ActiveInHierarchy());
    // Two separate moments: the controls are gone as soon as the player has finished, while the
    // result may follow up to five seconds later and brings the panel with it.
    ASSERT_TRUE(RunUntil([&] { return position >= 0; }, 5.0f, [] {}));
    EXPECT_TRUE(finish->ActiveSelf());
    ASSERT_TRUE(screen->FinalPositionText);
    EXPECT_EQ(screen->FinalPositionText->GetText(), GameManager::PlaceText(position));
    ASSERT_TRUE(screen->RaceFinishedCoinText);
    // Only the sign is checked, because the amount is still counting up in this frame.
    EXPECT_EQ(screen->RaceFinishedCoinText->GetText().front(), '+');
}

TEST_F(RaceHud, MinimapHasBothTracksAndAMarkerOverEveryCar) {
    // Waits until the cars are well under way, so that the markers are seen following them and not
    // just standing on the grid.
    ASSERT_TRUE(RunUntil([&] { return race->StopwatchTime() > 5.0f; }, 60.0f, [] {}));
    Minimap* minimap = FindObjectOfType<Minimap>();
    ASSERT_NE(minimap, nullptr);
    EXPECT_EQ(minimap->GetGameObject()->GetComponentsInChildren<LineRenderer>().size(), 2u);
    const auto markers = FindObjectsOfType<MinimapMarker>();
    ASSERT_EQ(markers.size(), 6u);
    int players = 0;
    for (const MinimapMarker* marker : markers) {
        ASSERT_NE(marker->Target(), nullptr);
        const Vector3 car = marker->Target()->GetTransform().Position();
        const Vector3 at = marker->GetTransform().Position();
        // Placed in the frame's updates; the car may have moved on by one physics frame since.
        EXPECT_NEAR(at.x, car.x, 1.5f);
        EXPECT_NEAR(at.z, car.z, 1.5f);
        // The height is compared exactly: it is a fixed value and is not taken from the car.
        EXPECT_EQ(at.y, 100.0f);
        if (marker->Target() == race->PlayerCar()->GetGameObject()) ++players;
    }
    EXPECT_EQ(players, 1);
}

// A free ride of the first circuit chosen in the garage, so that its records count.
class RaceNoticesTest : public testing::CircuitRaceTest {
protected:
    void SetUp() override {
        // The mode is chosen before the base sets up the level, so the race is a free ride from
        // its first frame.
        GameManager::PrepareRace(GameMode::FreeRide, 0);
        CircuitRaceTest::SetUp();
    }
    void TearDown() override {
        CircuitRaceTest::TearDown();
        GameManager::ResetStatics();
    }
    RaceNotices& Notices() {
        RaceNotices* notices = FindObjectOfType<RaceNotices>();
        // A function that returns a reference cannot use the ASSERT macros, which return nothing.
        // The exception ends the test as failed instead.
        if (!notices || !notices->FinalLapNotice || !notices->NewRecordNotice) throw std::runtime_error("no notices");
        return *notices;
    }
};

TEST_F(RaceNoticesTest, FinalLapAsTheLastLapBeginsAndNewRecordAtTheLineWhenTheRecordFalls) {
    constexpr float k_SlowRecordSeconds = 9999.0f;
    // Slower than the 400 seconds the race is given, so a finish within the limit beats it and the
    // notice has to come.
    SavedProgress::SetRecordTime(0, k_SlowRecordSeconds);
    RaceNotices& notices = Notices();
    GameObject& finalLap = *notices.FinalLapNotice;
    GameObject& newRecord = *notices.NewRecordNotice;
    float finalLapFrom = -1.0f, finalLapTo = -1.0f, recordFrom = -1.0f, recordTo = -1.0f;
    float lastLapAt = -1.0f;
    auto each = [&] {
        const float now = Time::GameTime();
        // Laps count from zero, so with two laps the last one is lap 1. Only the first frame of it
        // is kept.
        if (race->PlayerCar() && race->PlayerCar()->Lap() == RaceManager::LapCount - 1 && lastLapAt < 0.0f) lastLapAt = now;
        // The first frame on which the notice is seen goes into the From value, and later ones
        // overwrite To, which ends as the last visible frame. A notice shown again would stretch
        // the span and fail the length check below.
        if (finalLap.ActiveSelf()) (finalLapFrom < 0.0f ? finalLapFrom : finalLapTo) = now;
        if (newRecord.ActiveSelf()) (recordFrom < 0.0f ? recordFrom : recordTo) = now;
        EXPECT_FALSE(finalLap.ActiveSelf() && newRecord.ActiveSelf()) << "one notice at a time, at " << now;
        if (!race->PlayerFinishedRace()) {
            EXPECT_FALSE(newRecord.ActiveSelf()) << "no record before the line, at " << now;
        }
    };
    ASSERT_TRUE(RunUntil([&] { return race->PlayerFinishedRace(); }, 400.0f, each));
    const float finishedAt = Time::GameTime();
    // Has to outlast ShowSeconds, or the last frame of the record notice would not be reached.
    RunUntil([] { return false; }, 4.0f, each);

    ASSERT_GT(lastLapAt, 0.0f);
    EXPECT_NEAR(finalLapFrom, lastLapAt, 2.0f / 60.0f) << "Final lap shows as the lap counter reaches the last lap";
    EXPECT_NEAR(finalLapTo - finalLapFrom, notices.ShowSeconds, 2.0f / 60.0f);
    EXPECT_NEAR(recordFrom, finishedAt, 2.0f / 60.0f) << "New record shows on the frame the player crosses the line";
    EXPECT_NEAR(recordTo - recordFrom, notices.ShowSeconds, 2.0f / 60.0f);
    EXPECT_LT(SavedProgress::RecordTime(0), k_SlowRecordSeconds) << "the result stored the time the notice announced";
    // The stopwatch is read four seconds after the finish, so this also requires it to have
    // stopped at the line.
    EXPECT_NEAR(SavedProgress::RecordTime(0), race->StopwatchTime(), 1e-3f);
}

TEST_F(RaceNoticesTest, HiddenFromTheStartWithTheirTextsAlreadyFilledIn) {
    // Filled while the race loads, so that the interface has their glyphs before they show.
    RunUntil([] { return false; }, 0.1f);
    RaceNotices& notices = Notices();
    for (GameObject* notice : {notices.FinalLapNotice.Get(), notices.NewRecordNotice.Get()}) {
        SCOPED_TRACE(notice->Name);
        EXPECT_FALSE(notice->ActiveSelf());
        // The notices are inactive, so the search for their text has to include inactive children.
        const Text* label = notice->GetComponentInChildren<Text>(true);
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->Value.empty());
    }
}

TEST_F(RaceNoticesTest, ADebugFinishAnnouncesNoRecord) {
    ASSERT_TRUE(RunUntil([&] { return race->StopwatchTime() > 3.0f; }, 60.0f));
    race->DebugFinishRace(0);
    RunUntil([] { return false; }, 4.0f);
    EXPECT_TRUE(race->PlayerFinishedRace());
    EXPECT_FALSE(Notices().NewRecordNotice->ActiveSelf());
    // The store began without a record, and a finish forced at first place must leave it so,
    // although the stopwatch had already run for three seconds.
    EXPECT_EQ(SavedProgress::RecordTime(0), SavedProgress::k_NoRecordSeconds);
}

} // namespace
} // namespace podium
