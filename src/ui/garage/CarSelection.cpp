/*
 * Runs the car browser around one coroutine. NextCar and PreviousCar store a new index in
 * SavedProgress and start Refresh_Coroutine, which swaps the model and caches its price and id.
 * RefreshUI turns those cached values, with the Shop's coins and purchases, into bars, texts and
 * visible buttons. A purchase leaves the model alone and only runs RefreshUI again. m_Refreshing
 * ties these together: while a load is under way, browsing, buying and going on to the race return
 * at once.
 */
#include "ui/garage/CarSelection.h"

#include "cars/CarId.h"
#include "cars/CarManager.h"
#include "localization/LocalizationManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/CountingText.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/EngineSound.h"
#include "progress/SavedProgress.h"
#include "progress/Shop.h"
#include "scenes/LoadingScreen.h"
#include "settings/Preferences.h"
#include "ui/garage/GarageScreenManager.h"

#include <cmath>

namespace podium {

PODIUM_REGISTER_COMPONENT(CarSelection)

namespace {
const Vector3 k_ShowroomPosition{0.0f, 1.0f, 0.0f};

// The helpers skip unset references, so a scene may leave out any of these widgets and RefreshUI
// needs no checks of its own.
void ShowIf(GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}
void ShowIf(const Ref<Button>& button, bool shown) {
    if (button) button->GetGameObject()->SetActive(shown);
}
void SetBar(const Ref<Slider>& slider, float value) {
    if (slider) slider->SetValue(value);
}
} // namespace

int32_t CarSelection::SelectedCarIdx() { return SavedProgress::SelectedCar(); }
void CarSelection::SetSelectedCarIdx(int32_t idx) { SavedProgress::SetSelectedCar(idx); }

// No catalogue counts as zero cars, which stops NextCar before its modulo and PreviousCar before
// its wrap.
int32_t CarSelection::CarCount() const { return m_Cars ? m_Cars->CarCount() : 0; }

void CarSelection::OnStart() {
    // A race left from its pause menu arrives with the pause's time scale.
    Time::SetTimeScale(1.0f);
    QualitySettings::SetQualityLevel(Preferences::Quality(), true);
    std::string error;
    // Inside the class the string field CarManager hides the type of the same name, hence the
    // podium:: qualifier.
    m_Cars = podium::CarManager::Load(CarManager, error);
    if (m_Cars) m_Cars->Init();
    else Log::Error("car selection: cannot read the car catalogue: " + error);
    if (!CarPurchaseSound.empty()) m_PurchaseClip = AudioClip::Load(CarPurchaseSound);

    // The handlers capture this, so their connections are kept in m_Listeners and dropped in
    // OnDestroy.
    if (NextButton) m_Listeners.emplace_back(NextButton->OnClick.AddListener([this] { NextCar(); }));
    if (PreviousButton) m_Listeners.emplace_back(PreviousButton->OnClick.AddListener([this] { PreviousCar(); }));
    if (PurchaseButton) m_Listeners.emplace_back(PurchaseButton->OnClick.AddListener([this] { PurchaseCar(); }));
    if (StartRaceButton) m_Listeners.emplace_back(StartRaceButton->OnClick.AddListener([this] { StartRace(); }));
    if (PreferencesButton)
        m_Listeners.emplace_back(PreferencesButton->OnClick.AddListener([this] {
            if (ScreenManager) ScreenManager->ShowPreferences();
        }));
    // Hidden until RefreshUI has a price and an id to decide by. This has to come before the
    // refresh starts, or it could undo the refresh's choice.
    ShowIf(StartRaceButton, false);
    ShowIf(PurchaseButton, false);
    StartRoutine(Refresh_Coroutine());
    LoadingScreen::Hide();
}

void CarSelection::OnDestroy() {
    m_Listeners.clear();
    // The last car shown goes with the screen, so leaving the garage holds no car model.
    for (auto it = m_InstantiateOps.rbegin(); it != m_InstantiateOps.rend(); ++it) AssetLoader::Release(*it);
    m_InstantiateOps.clear();
}

// Changes only whether the buttons respond; RefreshUI decides whether they are visible. The browse
// buttons are not covered here, their handlers test m_Refreshing instead.
void CarSelection::SetLoadingButtons(bool interactable) {
    if (StartRaceButton) StartRaceButton->Interactable = interactable;
    if (PurchaseButton) PurchaseButton->Interactable = interactable;
}

// Replaces the shown car with the one at the stored index. The old model is released before the
// new one is requested, so the two are not held together.
Routine CarSelection::Refresh_Coroutine() {
    // A second run would end here without showing its index, because the running one has already
    // read its own. That is why the browse handlers test the flag before they store anything.
    if (m_Refreshing) co_return;
    m_Refreshing = true;
    SetLoadingButtons(false);
    for (auto it = m_InstantiateOps.rbegin(); it != m_InstantiateOps.rend(); ++it) AssetLoader::Release(*it);
    m_InstantiateOps.clear();

    // A stored index the catalogue no longer has shows (and selects) the first car.
    if (m_Cars && !m_Cars->IsValidIndex(SelectedCarIdx()) && CarCount() > 0) SetSelectedCarIdx(0);
    // Read once and kept across the wait, so that the price and the error message refer to the car
    // that was requested.
    const int32_t idx = SelectedCarIdx();
    AssetHandle load;
    if (m_Cars && m_Cars->IsValidIndex(idx)) {
        load = m_Cars->InstantiateCarAsync(idx, k_ShowroomPosition, math::Identity());
        // Recorded before the wait, so that OnDestroy can release a load that has not finished.
        m_InstantiateOps.push_back(load);
        co_await load;
    }
    SetLoadingButtons(true);

    // The handle is still a default one when there was no catalogue or no valid index, so validity
    // is tested before the result.
    GameObject* car = load.IsValid() && load.Succeeded() ? load.Instance() : nullptr;
    if (!car) Log::Error(Format("car selection: the car {0} could not be shown", idx));
    const CarId* id = car ? car->GetComponent<CarId>() : nullptr;
    m_SelectedCarPrice = podium::CarManager::GetPrice(idx);
    // The id comes from the CarId on the loaded model, not from the catalogue. A model without one
    // is treated like a failed load: RefreshUI offers neither purchase nor race.
    m_SelectedCarId = id ? id->Value() : std::string();
    m_SelectedCar = car;
    RefreshUI(car, m_SelectedCarPrice, m_SelectedCarId);
    if (car) Silence(*car);
    // Cleared last, once the cached fields and the widgets describe the same car.
    m_Refreshing = false;
}

void CarSelection::Silence(GameObject& car) {
    if (EngineSound* engine = car.GetComponentInChildren<EngineSound>()) {
        if (engine->GetGameObject() == &car) {
            // An engine sound on the car's own object goes alone: the car itself stays on show.
            // Switched off first, so that it neither turns its sources up again before the end of
            // the frame nor leaves them playing.
            engine->SetEnabled(false);
            Destroy(engine);
        } else {
            Destroy(engine->GetGameObject());
        }
    }
    // Covers the sources that are not part of the engine sound, and those whose removal is still
    // pending.
    for (AudioSource* source : car.GetComponentsInChildren<AudioSource>(true)) source->Volume = 0.0f;
}

void CarSelection::RefreshCoinUI() {
    if (!CoinsText) return;
    // A counter on the label counts a purchase down rather than jumping.
    if (CountingText* counter = CoinsText->GetComponent<CountingText>()) counter->SetTarget(Shop::Coins());
    else CoinsText->SetText(std::to_string(Shop::Coins()));
}

void CarSelection::RefreshUI(GameObject* car, int32_t price, const std::string& carId) {
    RefreshCoinUI();
    const CarController* controller = car ? car->GetComponent<CarController>() : nullptr;
    // Each bar shows a share of its scale: 240 km/h of 300 gives 0.8, 425 N·m of 850 gives 0.5.
    // Without a controller the bars drop to zero.
    SetBar(TopSpeedSlider, controller ? controller->MaxSpeedKph / k_TopSpeedScaleKph : 0.0f);
    SetBar(PowerSlider, controller ? controller->EngineTorque / k_PowerScaleNm : 0.0f);
    SetBar(BrakesSlider, controller ? controller->BrakeTorque / k_BrakesScaleNm : 0.0f);
    if (PriceText) PriceText->SetText(Format(LocalizationManager::GetLocalizedText(k_PriceTextId), price));
    if (CarNameText && m_Cars && m_Cars->IsValidIndex(SelectedCarIdx())) CarNameText->SetText(m_Cars->GetCar(SelectedCarIdx()).Name);
    if (controller) {
        // The figures in the units the player chose, as the speedometer shows them.
        const bool miles = Preferences::UseImperialUnits();
        // Rounded to the nearest whole number: 201 km/h x 0.62 = 124.62, shown as 125 mph.
        const auto speed = static_cast<int32_t>(std::lround(controller->MaxSpeedKph * (miles ? 0.62f : 1.0f)));
        if (TopSpeedText) TopSpeedText->SetText(Format(miles ? "{0} mph" : "{0} km/h", speed));
        if (PowerText) PowerText->SetText(Format("{0} N·m", static_cast<int32_t>(std::lround(controller->EngineTorque))));
        if (BrakesText) BrakesText->SetText(Format("{0} N·m", static_cast<int32_t>(std::lround(controller->BrakeTorque))));
    }

    // A car that failed to load has no identity and can neither be bought nor raced.
    const bool known = !carId.empty();
    const bool owned = known && Shop::IsPurchased(carId);
    const bool onSale = known && price > 0 && !owned;
    const int32_t coins = Shop::Coins();
    // For an unowned car at 5000, 6000 coins show the price, the lock and the purchase button;
    // 4000 coins show the notice in place of that button. Once owned, or at price 0, only the
    // start button remains.
    ShowIf(PricePanel.Get(), onSale);
    ShowIf(PurchaseButton, onSale && coins >= price);
    ShowIf(NotEnoughCoinsText.Get(), onSale && coins < price);
    ShowIf(StartRaceButton, known && (owned || price == 0));
    ShowIf(LockBadge.Get(), onSale);
}

void CarSelection::NextCar() {
    if (m_Refreshing || CarCount() == 0) return;
    // Stored first, because the coroutine takes the index from SavedProgress. The last car wraps
    // to the first: with 5 cars, (4 + 1) % 5 = 0.
    SetSelectedCarIdx((SelectedCarIdx() + 1) % CarCount());
    StartRoutine(Refresh_Coroutine());
}

void CarSelection::PreviousCar() {
    if (m_Refreshing || CarCount() == 0) return;
    int32_t idx = SelectedCarIdx() - 1;
    // Wrapped by a test, since -1 % 5 is -1 in C++, not 4.
    if (idx < 0) idx = CarCount() - 1;
    SetSelectedCarIdx(idx);
    StartRoutine(Refresh_Coroutine());
}

void CarSelection::PurchaseCar() {
    if (m_Refreshing || m_SelectedCarId.empty()) return;
    // Checked here as well as in RefreshUI, so the method does not depend on the button being
    // hidden.
    if (Shop::Coins() < m_SelectedCarPrice) return;
    Shop::Purchase(m_SelectedCarId, m_SelectedCarPrice);
    if (AudioSource* source = GetComponent<AudioSource>(); source && m_PurchaseClip) source->PlayOneShot(m_PurchaseClip);
    RefreshUI(m_SelectedCar.Get(), m_SelectedCarPrice, m_SelectedCarId);
}

void CarSelection::StartRace() {
    if (m_Refreshing) return;
    // The chosen car needs no handing over, as browsing has already stored its index.
    if (ScreenManager) ScreenManager->OpenScreen(GarageScreenManager::Screen::ModeSelection);
}

void CarSelection::AddCoins() {
    Shop::SetCoins(Shop::Coins() + k_AddCoinsAmount);
    RefreshCoinUI();
}

} // namespace podium
