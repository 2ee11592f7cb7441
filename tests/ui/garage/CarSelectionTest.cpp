/*
 * Runs the garage's car browser through loading, browsing, buying and starting a race, mostly on
 * the shipped catalogue and with coins and selection kept in a memory store. A test that needs
 * other coins or another stored car sets them before building the screen, since the browser takes
 * its starting state from the store. Car models arrive over several frames, so tests wait for the
 * load before they look at prices, bars or buttons. Presses go through the buttons or straight to
 * the methods behind them, the latter also where a button is hidden.
 */
#include "cars/CarId.h"
#include "cars/CarManager.h"
#include "localization/LocalizationManager.h"
#include "platform/assets/AssetLoader.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/storage/ScopedMemoryStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/EngineSound.h"
#include "progress/SavedProgress.h"
#include "progress/Shop.h"
#include "support/EngineFixture.h"
#include "support/TempAssets.h"
#include "ui/garage/CarSelection.h"
#include "ui/garage/GarageScreenManager.h"

#include <gtest/gtest.h>

namespace podium {
namespace {

using Screen = GarageScreenManager::Screen;

// The car browser over the shipped catalogue (500 coins apart).
class CarSelectionTest : public testing::EngineTest {
protected:
    void Build() {
        Scene& scene = MakeScene("Garage");
        GameObject* root = scene.CreateObject("Main");
        // The whole screen is put together under an inactive root, so that no component wakes
        // before its references are set; activating the root comes last.
        root->SetActive(false);
        m_Screens = scene.CreateObject("Screens", root)->AddComponent<GarageScreenManager>();
        m_Screens->ShowMainScreen();
        GameObject* object = scene.CreateObject("CarSelection", root);
        object->AddComponent<AudioSource>();
        m_Selection = object->AddComponent<CarSelection>();
        auto make = [&](const char* name) { return scene.CreateObject(name, root); };
        m_Selection->ScreenManager = m_Screens;
        m_Selection->TopSpeedSlider = make("TopSpeed")->AddComponent<Slider>();
        m_Selection->PowerSlider = make("Power")->AddComponent<Slider>();
        m_Selection->BrakesSlider = make("Brakes")->AddComponent<Slider>();
        m_Selection->PricePanel = make("PricePanel");
        // The text is a child of the panel and so disappears with it, which is why checking the
        // panel is enough.
        m_Selection->PriceText = scene.CreateObject("Price", m_Selection->PricePanel.Get())->AddComponent<Text>();
        m_Selection->CoinsText = make("Coins")->AddComponent<Text>();
        m_Selection->NotEnoughCoinsText = make("NotEnough");
        m_Selection->StartRaceButton = make("Start")->AddComponent<Button>();
        m_Selection->PurchaseButton = make("Buy")->AddComponent<Button>();
        m_Selection->NextButton = make("Next")->AddComponent<Button>();
        m_Selection->PreviousButton = make("Previous")->AddComponent<Button>();
        m_Selection->PreferencesButton = make("Settings")->AddComponent<Button>();
        root->SetActive(true);
    }
    // Gives a test its own copy of the catalogue to compare the screen with. A failed load is
    // recorded here but still returns null, so callers assert on the result before using it.
    static std::shared_ptr<CarManager> ShippedCatalogue() {
        std::string error;
        std::shared_ptr<CarManager> catalogue = CarManager::Load(CarManager::k_DefaultKey, error);
        EXPECT_NE(catalogue, nullptr) << error;
        if (catalogue) catalogue->Init();
        return catalogue;
    }
    bool Loaded() {
        // Not refreshing is not enough, as that could also hold before a load begins; a car has to
        // be there too. For a car that cannot load this therefore never comes true.
        return FramesUntil([this] { return !m_Selection->IsRefreshing() && m_Selection->SelectedCar(); });
    }
    // Price panel, purchase button, not-enough note, start button: shown or not.
    std::string Shown() const {
        // A car for sale reads "1100", one that is too expensive "1010", an owned one "0001", and
        // "0000" means that nothing is offered.
        std::string shown;
        // Looks at the objects' own active flags, so the state of their parents plays no part.
        for (GameObject* o : {m_Selection->PricePanel.Get(), m_Selection->PurchaseButton->GetGameObject(),
                              m_Selection->NotEnoughCoinsText.Get(), m_Selection->StartRaceButton->GetGameObject()})
            shown += o->ActiveSelf() ? '1' : '0';
        return shown;
    }

    // A member, so each test gets a new store; untouched, it yields 1000 coins and car 0.
    ScopedMemoryStore m_Store;
    GarageScreenManager* m_Screens = nullptr;
    CarSelection* m_Selection = nullptr;
};

TEST_F(CarSelectionTest, AFreshStoreOffersTheFirstCarForSaleAndBuyingItLetsItRace) {
    Time::SetTimeScale(0.0001f); // as a race left from its pause menu
    Build();
    ASSERT_TRUE(Loaded());
    // Opening the garage has to undo the tiny scale set above.
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(m_Selection->SelectedCarPrice(), 500);
    EXPECT_EQ(m_Selection->CoinsText->GetText(), "1000");
    // The expected text is built from the same localized pattern, so the test does not depend on
    // the wording of a language.
    EXPECT_EQ(m_Selection->PriceText->GetText(), Format(LocalizationManager::GetLocalizedText(CarSelection::k_PriceTextId), 500));
    EXPECT_EQ(Shown(), "1100");

    // 1000 - 500 leaves 500 coins, and the car is now owned, so price and purchase button give way
    // to the start button.
    m_Selection->PurchaseButton->Click();
    EXPECT_EQ(Shop::Coins(), 500);
    EXPECT_TRUE(Shop::IsPurchased(m_Selection->SelectedCarId()));
    EXPECT_EQ(m_Selection->CoinsText->GetText(), "500");
    EXPECT_EQ(Shown(), "0001");

    m_Selection->StartRaceButton->Click();
    EXPECT_EQ(m_Screens->CurrentScreen(), Screen::ModeSelection);
}

TEST_F(CarSelectionTest, TooFewCoinsShowTheNoteInsteadOfThePurchaseButton) {
    Shop::SetCoins(500);
    // Car 1 costs 1000, twice the 500 coins in the store.
    SavedProgress::SetSelectedCar(1);
    Build();
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(m_Selection->SelectedCarPrice(), 1000);
    EXPECT_EQ(Shown(), "1010");
    // The button is hidden in this state, so the method is called directly to show that it checks
    // the coins itself.
    m_Selection->PurchaseCar();
    EXPECT_EQ(Shop::Coins(), 500) << "a purchase without the coins does nothing";
    EXPECT_FALSE(Shop::IsPurchased(m_Selection->SelectedCarId()));
}

TEST_F(CarSelectionTest, BrowsingWrapsBothWaysAndStoresTheIndexAtOnce) {
    const std::shared_ptr<CarManager> catalogue = ShippedCatalogue();
    ASSERT_NE(catalogue, nullptr);
    Build();
    ASSERT_TRUE(Loaded());
    const int32_t last = catalogue->CarCount() - 1;
    // One step back from car 0 wraps to the last car. Prices rise by 500 per car, so the car at
    // index n costs 500 * (n + 1), which for the last is 500 times the count.
    m_Selection->PreviousCar();
    EXPECT_EQ(SavedProgress::SelectedCar(), last) << "stored before the model arrives";
    // The next step has to wait for this load, because presses during a load are dropped.
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(m_Selection->SelectedCarPrice(), 500 * catalogue->CarCount());
    m_Selection->NextCar();
    EXPECT_EQ(SavedProgress::SelectedCar(), 0);
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(m_Selection->SelectedCarPrice(), 500);
}

TEST_F(CarSelectionTest, PressesDuringALoadAreIgnoredAndOnlyOneCarIsHeld) {
    Build();
    ASSERT_TRUE(Loaded());
    m_Selection->NextButton->Click();
    // No frame passes from this click until the next wait, so every call in between meets a load
    // still under way.
    ASSERT_TRUE(m_Selection->IsRefreshing());
    EXPECT_FALSE(m_Selection->StartRaceButton->Interactable);
    m_Selection->NextButton->Click();
    m_Selection->PurchaseCar();
    m_Selection->StartRace();
    EXPECT_EQ(SavedProgress::SelectedCar(), 1) << "the second press fell into the first load";
    // The coins cover car 0 at 500 as well as car 1 at 1000, so a purchase that slipped through
    // would show here whichever car it was for.
    EXPECT_EQ(Shop::Coins(), 1000);
    EXPECT_NE(m_Screens->CurrentScreen(), Screen::ModeSelection);
    ASSERT_TRUE(Loaded());
    // Gives the release of the previous model time to take effect before the models are counted.
    Frames(2);
    EXPECT_EQ(FindObjectsOfType<CarId>().size(), 1u) << "the previous car model was released";
}

TEST_F(CarSelectionTest, BarsFollowTheShownCarsController) {
    const std::shared_ptr<CarManager> catalogue = ShippedCatalogue();
    ASSERT_NE(catalogue, nullptr);
    Build();
    ASSERT_TRUE(Loaded());
    // The bars read the shown model's controller, whose figures the catalogue entry gives.
    const CarInfo& first = catalogue->GetCar(0);
    // Each bar shows the figure as a share of a fixed full scale, so a car of 240 km/h would fill
    // 240 / 300 = 0.8 of the first one.
    EXPECT_NEAR(m_Selection->TopSpeedSlider->Value(), first.MaxSpeedKph / 300.0f, 1e-5f);
    EXPECT_NEAR(m_Selection->PowerSlider->Value(), first.EngineTorque / 850.0f, 1e-5f);
    EXPECT_NEAR(m_Selection->BrakesSlider->Value(), first.BrakeTorque / 11000.0f, 1e-5f);
    EXPECT_EQ(m_Selection->SelectedCar()->GetTransform().Position().x, 0.0f);
    // Some frames pass first, so that anything on the car that would start a sound has had its
    // chance.
    Frames(3);
    EXPECT_EQ(m_Selection->SelectedCar()->GetComponentInChildren<EngineSound>(true), nullptr);
    for (AudioSource* source : m_Selection->SelectedCar()->GetComponentsInChildren<AudioSource>(true)) {
        EXPECT_EQ(source->Volume, 0.0f) << "the show-room car is silent";
        EXPECT_FALSE(source->IsPlaying());
    }
}

TEST_F(CarSelectionTest, AStoredIndexBeyondTheCatalogueShowsTheFirstCar) {
    SavedProgress::SetSelectedCar(42);
    Build();
    ASSERT_TRUE(Loaded());
    // The correction also goes into the store, so the invalid index does not stay behind for later
    // readers.
    EXPECT_EQ(SavedProgress::SelectedCar(), 0);
    EXPECT_EQ(m_Selection->SelectedCarPrice(), 500);
}

TEST_F(CarSelectionTest, ACarThatFailsToLoadLeavesTheScreenUsableButOffersNeitherPurchaseNorRace) {
    // Written before the screen is built and kept until the end of the test, so the file is there
    // whenever the browser reads it.
    testing::TempAssets assets;
    // Both entries point at a model that does not exist, and there are two so that NextCar has
    // another index to move to.
    assets.Write("cars/Broken.json", R"({"Cars": [
        {"Reference": "models/cars/missing.json", "Order": 0, "Guid": "00000000000000000000000000000001"},
        {"Reference": "models/cars/missing.json", "Order": 1, "Guid": "00000000000000000000000000000002"}]})");
    Build();
    // Set after activation but before the first frame, so this works only as long as the browser
    // does not read the key while waking.
    m_Selection->CarManager = "cars/Broken.json";
    // Loaded would wait in vain for a car here. The frame count is there to keep the wait from
    // ending before the load has begun.
    ASSERT_TRUE(FramesUntil([this] { return Time::FrameCount() > 3 && !m_Selection->IsRefreshing(); }));
    EXPECT_EQ(m_Selection->SelectedCar(), nullptr);
    // Interactable and shown are separate states: the button reacts again after the load but stays
    // hidden, as the string below shows.
    EXPECT_TRUE(m_Selection->StartRaceButton->Interactable) << "the screen does not stay in its loading state";
    EXPECT_EQ(Shown(), "0000");
    m_Selection->PurchaseCar();
    // The coins would have been enough for the first shipped car, so it is the absent model that
    // prevents the purchase.
    EXPECT_EQ(Shop::Coins(), 1000);
    m_Selection->NextCar();
    EXPECT_EQ(SavedProgress::SelectedCar(), 1) << "browsing still works";
}

TEST_F(CarSelectionTest, AddCoinsGivesTenThousand) {
    Build();
    ASSERT_TRUE(Loaded());
    m_Selection->AddCoins();
    EXPECT_EQ(Shop::Coins(), 11000);
    // 1000 + 10000, and the text has to follow within the same call, as no frame runs in between.
    EXPECT_EQ(m_Selection->CoinsText->GetText(), "11000");
}

} // namespace
} // namespace podium
