// Release-only removal, the phone-platform switch, the garage's debug buttons and the screenshot
// taker's refusals.
#include "debug/DestroyInReleaseBuild.h"
#include "debug/GarageDebug.h"
#include "debug/IOSvsAndroid_Visible.h"
#include "debug/ScreenshotTaker.h"

#include "game/GameManager.h"
#include "platform/core/Build.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/storage/ScopedMemoryStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progress/Shop.h"
#include "support/EngineFixture.h"
#include "ui/garage/CarSelection.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace podium {
namespace {

// The current platform is global state that one of these tests changes, so teardown puts it back
// even after a failed assertion. The memory store gives each test a fresh balance and career.
class DebugComponents : public testing::EngineTest {
protected:
    void TearDown() override {
        SetCurrentPlatform(RuntimePlatform::LinuxPlayer);
        EngineTest::TearDown();
    }
    ScopedMemoryStore store;
};

TEST_F(DebugComponents, ReleaseBuildsLoseTheObjectAndEverythingUnderIt) {
    // The flag is passed in as an argument, so both outcomes are checked whatever kind of build
    // runs the test.
    for (const bool development : {true, false}) {
        SCOPED_TRACE(development ? "development" : "release");
        Scene& scene = MakeScene();
        GameObject* panel = scene.CreateObject("Panel");
        scene.CreateObject("Button", panel);
        // A Ref turns null once its object is destroyed, while the raw pointer would dangle; after
        // the frame only the Ref may be asked.
        Ref<GameObject> kept = panel;
        EXPECT_EQ(DestroyInReleaseBuild::RemoveUnlessDevelopment(*panel, development), !development);
        // Removal has two steps: the object is switched off at once, and it is destroyed by the
        // time the next frame has run.
        EXPECT_EQ(panel->ActiveSelf(), development) << "hidden before the frame is drawn";
        Frames(1);
        EXPECT_EQ(kept.Get() != nullptr, development);
        EXPECT_EQ(scene.Find("Panel/Button") != nullptr, development);
        SceneManager::UnloadScene(scene);
    }
}

// Covers the path without an argument, where the component itself reads the flag of the build it
// was compiled into.
TEST_F(DebugComponents, TheComponentFollowsThisBuildsFlag) {
    Scene& scene = MakeScene();
    GameObject* object = scene.CreateObject("Debug Buttons");
    Ref<GameObject> ref = object;
    object->AddComponent<DestroyInReleaseBuild>();
    Frames(1);
    EXPECT_EQ(ref.Get() != nullptr, k_IsDevelopmentBuild);
}

TEST_F(DebugComponents, PhoneVisibilityByPlatform) {
    struct Case {
        RuntimePlatform Platform;
        bool Android;
        // An empty value means the rule has no say on that platform, which differs from an answer
        // of false.
        std::optional<bool> Visible;
    };
    const Case cases[] = {
        {RuntimePlatform::Android, true, true},
        {RuntimePlatform::Android, false, false},
        {RuntimePlatform::IPhonePlayer, true, false},
        {RuntimePlatform::IPhonePlayer, false, true},
        {RuntimePlatform::LinuxPlayer, true, std::nullopt},
        {RuntimePlatform::Headless, false, std::nullopt},
    };
    for (const Case& c : cases) {
        // Gives each row its own number: twice the platform's value, plus one for the Android
        // flag, so odd numbers are the rows with the flag set.
        SCOPED_TRACE(static_cast<int>(c.Platform) * 2 + (c.Android ? 1 : 0));
        EXPECT_EQ(IOSvsAndroid_Visible::VisibleOn(c.Platform, c.Android), c.Visible);
        // The component applies the rule when created, and leaves the object alone elsewhere.
        SetCurrentPlatform(c.Platform);
        Scene& scene = MakeScene();
        GameObject* object = scene.CreateObject("Badge");
        // The object is inactive while the component is added, so Android is set before the
        // component wakes and applies its rule. On an active object the rule would run with the
        // default value.
        object->SetActive(false);
        object->AddComponent<IOSvsAndroid_Visible>()->Android = c.Android;
        object->SetActive(true);
        // The object was switched on just before, so where the rule has no say it must still be
        // active.
        EXPECT_EQ(object->ActiveSelf(), c.Visible.value_or(true));
        SceneManager::UnloadScene(scene);
    }
}

TEST_F(DebugComponents, GarageButtonsAddCoinsAndOpenTheNextLevel) {
    Scene& scene = MakeScene();
    GameObject* root = scene.CreateObject("Debug");
    auto* coins = scene.CreateObject("Coins", root)->AddComponent<Button>();
    auto* unlock = scene.CreateObject("Unlock", root)->AddComponent<Button>();
    // The buttons have to be assigned before the component is enabled, because enabling is when it
    // binds to them.
    root->SetActive(false);
    auto* debug = root->AddComponent<GarageDebug>();
    debug->AddCoinsButton = coins;
    debug->UnlockNextTrackButton = unlock;
    root->SetActive(true);
    ASSERT_EQ(Shop::Coins(), 1000) << "a fresh store";
    const int32_t level = GameManager::CurrentCareerLevelIdx();
    coins->Click();
    // The 1000 coins of a fresh store plus the 5000 the button adds.
    EXPECT_EQ(Shop::Coins(), 6000);
    unlock->Click();
    unlock->Click();
    // Two clicks move the career on by two levels, and the check after it shows that unlocking
    // costs no coins.
    EXPECT_EQ(GameManager::CurrentCareerLevelIdx(), level + 2);
    EXPECT_EQ(Shop::Coins(), 6000);
    debug->SetEnabled(false);
    coins->Click();
    EXPECT_EQ(Shop::Coins(), 6000) << "unbound when disabled";
}

// Points the data folder at a new temporary directory for each test, so that pictures are looked
// for and written there and not among the player's own files.
class ScreenshotTakerTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // mkdtemp fills in the six X characters in place, so it needs a writable string, and the
        // same string holds the real name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "podium-shots-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_Dir = pattern;
        m_Previous = Paths::DataDir();
        Paths::SetDataDir(m_Dir);
    }
    void TearDown() override {
        // The previous folder is restored before the temporary one is deleted, so the data path
        // does not point at a missing directory. The error_code form of remove_all reports a
        // failure through its argument instead of throwing.
        Paths::SetDataDir(m_Previous);
        std::error_code ec;
        std::filesystem::remove_all(m_Dir, ec);
        EngineTest::TearDown();
    }
    std::string m_Dir, m_Previous;
};

TEST_F(ScreenshotTakerTest, PicturesGoToTheImagesFolderByName) {
    EXPECT_EQ(ScreenshotTaker::PathFor("Level 1"), m_Dir + "/_Main/Images/Level 1.png");
    // An empty path stands for a refused name: nothing, a dot name, or anything with a slash or
    // backslash that could lead out of the images folder. A space, as in 'Level 1', is allowed.
    for (const char* bad : {"", ".", "..", "../prefs", "a/b", "a\\b"}) EXPECT_EQ(ScreenshotTaker::PathFor(bad), "") << bad;
}

TEST_F(ScreenshotTakerTest, AnExistingPictureIsNeverOverwritten) {
    const std::string path = ScreenshotTaker::PathFor("Level 1");
    ASSERT_TRUE(CreateDirectories(m_Dir + "/_Main/Images"));
    // The file holds plain text instead of a picture, so any write by the taker would show in the
    // comparison at the end.
    ASSERT_TRUE(WriteFileAtomic(path, "earlier picture"));
    Scene& scene = MakeScene();
    auto* taker = scene.CreateObject("Camera")->AddComponent<ScreenshotTaker>();
    // The component's default name must match the file written above; otherwise the taker would
    // aim at a free path and the refusal would not be tested.
    EXPECT_EQ(taker->Name, "Level 1");
    LogCapture log;
    EXPECT_FALSE(taker->TakeScreenshot());
    EXPECT_TRUE(log.Contains("uz existuje"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(ReadFile(path).value_or(""), "earlier picture");
}

TEST_F(ScreenshotTakerTest, ANameWithFoldersIsRefused) {
    LogCapture log;
    // This form takes the name directly and needs no component or scene. A refusal returns false
    // and logs a single error.
    EXPECT_FALSE(ScreenshotTaker::TakeScreenshot("../../escape"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_FALSE(std::filesystem::exists(m_Dir + "/../escape.png"));
}

} // namespace
} // namespace podium

namespace podium {
namespace {

// The garage scene's own debug buttons, as the scene wires them.
class GarageDebugScene : public testing::EngineTest {
protected:
    // Coins go to memory, so the balance starts at 1000 and the player's saved one is not touched.
    ScopedMemoryStore store;
};

TEST_F(GarageDebugScene, TheCarScreensCoinButtonPaysAndShowsTheNewBalance) {
    Scene* garage = SceneManager::LoadScene("Garage");
    ASSERT_NE(garage, nullptr);
    // The scene's objects may take some frames to appear, so the test waits for one of them before
    // it looks up the rest.
    ASSERT_TRUE(FramesUntil([] { return FindObjectOfType<CarSelection>(true) != nullptr; }));
    // The buttons sit on the car screen, which the garage opens later: show it now.
    GameObject* carScreen = garage->Find("Main Canvas");
    ASSERT_NE(carScreen, nullptr);
    carScreen->SetActive(true);
    if (!k_IsDevelopmentBuild) {
        GameObject* buttons = garage->Find("Main Canvas/Debug Buttons");
        // In a release build the buttons may be gone already or merely switched off on this frame;
        // both keep them off the screen. One frame later the component must no longer exist.
        EXPECT_TRUE(buttons == nullptr || !buttons->ActiveSelf()) << "hidden on the frame the screen opens";
        Frames(1);
        EXPECT_EQ(FindObjectOfType<GarageDebug>(true), nullptr);
        return;
    }
    Frames(1);
    GarageDebug* debug = FindObjectOfType<GarageDebug>(true);
    ASSERT_NE(debug, nullptr);
    ASSERT_NE(debug->AddCoinsButton.Get(), nullptr);
    ASSERT_NE(debug->UnlockNextTrackButton.Get(), nullptr);
    CarSelection* selection = FindObjectOfType<CarSelection>(true);
    debug->AddCoins();
    EXPECT_EQ(Shop::Coins(), 6000);
    // No frame runs between the call and this check, so the label has to be updated by the payment
    // itself and not by a later refresh.
    EXPECT_EQ(selection->CoinsText->GetText(), "6000");
}

} // namespace
} // namespace podium
