#pragma once
// The car browser of the garage's main screen: the shown car stands as a 3D model at (0, 1, 0),
// with its performance bars, its price and the player's coins, and the buttons to browse, buy,
// open the settings and go on to the race. Browsing selects the shown car at once (stored under
// "selectedCar"); only one car model is loaded at a time.
#include "platform/assets/AssetLoader.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace podium {

class AudioClip;
class Button;
class CarManager;
class GameObject;
class GarageScreenManager;
class Slider;
class Text;

class CarSelection : public Component {
    PODIUM_COMPONENT(CarSelection)
public:
    static constexpr int32_t k_PriceTextId = 140019;
    static constexpr float k_TopSpeedScaleKph = 300.0f;
    static constexpr float k_PowerScaleNm = 850.0f;
    static constexpr float k_BrakesScaleNm = 11000.0f;
    static constexpr int32_t k_AddCoinsAmount = 10000;

    std::string CarManager = "cars/CarManager.json"; // the car catalogue's asset key
    Ref<Slider> TopSpeedSlider;
    Ref<Slider> PowerSlider;
    Ref<Slider> BrakesSlider;
    Ref<Text> PriceText;
    Ref<Button> StartRaceButton;
    Ref<Button> PurchaseButton;
    Ref<Text> CoinsText;
    Ref<Button> NextButton;
    Ref<Button> PreviousButton;
    std::string CarPurchaseSound; // clip key
    Ref<GarageScreenManager> ScreenManager;
    Ref<Button> PreferencesButton;
    Ref<GameObject> NotEnoughCoinsText;
    Ref<GameObject> PricePanel;
    // The shown car's name and its figures beside the bars; the lock over a car not owned yet.
    Ref<Text> CarNameText;
    Ref<Text> TopSpeedText;
    Ref<Text> PowerText;
    Ref<Text> BrakesText;
    Ref<GameObject> LockBadge;

    template <class V> void VisitFields(V& v) {
        v("CarManager", CarManager);
        v("TopSpeedSlider", TopSpeedSlider);
        v("PowerSlider", PowerSlider);
        v("BrakesSlider", BrakesSlider);
        v("PriceText", PriceText);
        v("StartRaceButton", StartRaceButton);
        v("PurchaseButton", PurchaseButton);
        v("CoinsText", CoinsText);
        v("NextButton", NextButton);
        v("PreviousButton", PreviousButton);
        v("CarPurchaseSound", CarPurchaseSound);
        v("ScreenManager", ScreenManager);
        v("PreferencesButton", PreferencesButton);
        v("NotEnoughCoinsText", NotEnoughCoinsText);
        v("PricePanel", PricePanel);
        v("CarNameText", CarNameText);
        v("TopSpeedText", TopSpeedText);
        v("PowerText", PowerText);
        v("BrakesText", BrakesText);
        v("LockBadge", LockBadge);
    }

    // The selected car's index in display order ("selectedCar"); written by browsing only.
    static int32_t SelectedCarIdx();

    void NextCar();
    void PreviousCar();
    void PurchaseCar();
    void StartRace();
    void RefreshCoinUI();
    // Development command: a pile of coins to try the cars with.
    void AddCoins();

    bool IsRefreshing() const { return m_Refreshing; }
    GameObject* SelectedCar() const { return m_SelectedCar.Get(); }
    int32_t SelectedCarPrice() const { return m_SelectedCarPrice; }
    const std::string& SelectedCarId() const { return m_SelectedCarId; }

    void OnStart() override;
    void OnDestroy() override;

private:
    static void SetSelectedCarIdx(int32_t idx);
    void RefreshUI(GameObject* car, int32_t price, const std::string& carId);
    Routine Refresh_Coroutine();
    void SetLoadingButtons(bool interactable);
    static void Silence(GameObject& car);
    int32_t CarCount() const;

    Ref<GameObject> m_SelectedCar;
    bool m_Refreshing = false;
    int32_t m_SelectedCarPrice = 0;
    std::string m_SelectedCarId;
    std::vector<AssetHandle> m_InstantiateOps;
    std::shared_ptr<podium::CarManager> m_Cars;
    std::shared_ptr<AudioClip> m_PurchaseClip;
    std::vector<ScopedConnection> m_Listeners;
};

} // namespace podium
