/*
 * LevelSelection reads the level catalogue when created, clones one card per level from the
 * template and fills it through Init and then SetFacts. Each card loads its own preview and writes
 * its own texts, again whenever it is enabled. A click on a card's start button comes back to the
 * list through the callback given to Init, and StartLevel then switches the screen and starts the
 * race.
 */
#include "ui/garage/LevelSelection.h"

#include "platform/ui/FocusScope.h"

#include "game/GameManager.h"
#include "localization/LocalizationManager.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImageLoader.h"
#include "progress/LevelManager.h"
#include "progress/SavedProgress.h"
#include "race/RaceTime.h"
#include "settings/Preferences.h"
#include "ui/garage/GarageScreenManager.h"

#include <algorithm>
#include <cmath>

namespace podium {

PODIUM_REGISTER_COMPONENT(LevelSelectionItem)
PODIUM_REGISTER_COMPONENT(LevelSelection)


// ---- entry ----

void LevelSelectionItem::Init(const Level& level, bool isLocked, std::function<void()> callback, int32_t idx) {
    if (LockImage) LockImage->GetGameObject()->SetActive(isLocked);
    if (StartRaceButton) StartRaceButton->GetGameObject()->SetActive(!isLocked);
    if (LevelNameText) LevelNameText->SetText(Format(LocalizationManager::GetLocalizedText(k_LevelNameTextId), idx + 1));
    // Dropping the old listener first keeps a second Init from starting the race twice on one
    // click. Locked cards get a listener too; it is the hidden button that keeps them from being
    // raced.
    m_StartListener.Disconnect();
    if (StartRaceButton) m_StartListener = StartRaceButton->OnClick.AddListener(std::move(callback));
    // With no picture named nothing is loaded, and the routine below ends at once on the invalid
    // handle.
    if (!level.PreviewImageReference.empty()) m_Handle = AssetLoader::LoadAssetAsync(level.PreviewImageReference);
    StartRoutine(SetImage_Coroutine());
}

void LevelSelectionItem::OnEnable() {
    WriteFacts();
    // A picture that arrived while the entry was hidden is put in place when it shows again.
    StartRoutine(SetImage_Coroutine());
}

void LevelSelectionItem::SetFacts(float lengthMetres, float recordSeconds) {
    m_LengthMetres = lengthMetres;
    m_RecordSeconds = recordSeconds;
    WriteFacts();
}

std::string LevelSelectionItem::LengthToString(float metres, bool imperial) {
    constexpr float k_MetresPerMile = 1609.344f;
    const float value = imperial ? metres / k_MetresPerMile : metres / 1000.0f;
    // Rounding to whole tenths before splitting carries correctly: 3960 m is 39.6 tenths of a
    // kilometre, rounded to 40 and written "4.0 km". In miles 4200 m gives 26 tenths, "2.6 mi".
    const long tenths = std::lround(value * 10.0f);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + (imperial ? " mi" : " km");
}

void LevelSelectionItem::WriteFacts() {
    if (LengthText) {
        // A length of zero or less hides the label instead of showing "0.0 km".
        LengthText->GetGameObject()->SetActive(m_LengthMetres > 0.0f);
        if (m_LengthMetres > 0.0f) LengthText->SetText(LengthToString(m_LengthMetres, Preferences::UseImperialUnits()));
    }
    // A time must lie above k_NoRecordSeconds to count as a record; one equal to it shows the
    // dashes.
    if (RecordText)
        RecordText->SetText(m_RecordSeconds > SavedProgress::k_NoRecordSeconds ? RaceTime::TimeToStringWithMs(m_RecordSeconds)
                                                                               : std::string(k_NoRecordText));
}

Routine LevelSelectionItem::SetImage_Coroutine() {
    // Init and OnEnable each start this routine, so two may wait on the same handle; both then set
    // the same picture.
    if (!m_Handle.IsValid()) co_return;
    while (!m_Handle.IsDone()) co_await NextFrame{};
    // A picture that failed to load leaves the template's picture in place.
    if (m_Handle.Succeeded() && PreviewImage)
        PreviewImage->SetPicture(m_Handle.Get<const UiImage>(), m_Handle.Key());
}

void LevelSelectionItem::OnDestroy() {
    if (m_Handle.IsValid()) AssetLoader::Release(m_Handle);
    // Clears every listener on the button, not just the one Init added.
    if (StartRaceButton) StartRaceButton->OnClick.RemoveAllListeners();
    m_StartListener.Disconnect();
}

// ---- list ----

void LevelSelection::OnCreate() {
    std::string error;
    const std::shared_ptr<podium::LevelManager> levels = podium::LevelManager::Load(LevelManager, error);
    // A failed load does not return: the loop below also tests levels, so no cards are made but
    // the template is still hidden.
    if (!levels) Log::Error("level selection: cannot read the level catalogue: " + error);
    if (!ItemTemplate) return;
    GameObject* templateObject = ItemTemplate->GetGameObject();
    const int32_t careerIdx = podium::GameManager::CurrentCareerLevelIdx();
    for (int32_t idx = 0; levels && idx < levels->LevelCount(); ++idx) {
        GameObject* clone = Instantiate(*templateObject, templateObject->Parent());
        clone->Name = Format("Level {0}", idx + 1);
        auto* item = clone->GetComponent<LevelSelectionItem>();
        m_Items.emplace_back(item);
        // Indices count from zero. With a career index of 2, levels 0 to 2 are open and 3 onwards
        // are locked. idx is captured by value, so each card starts its own level.
        item->Init(levels->GetLevel(idx), idx > careerIdx, [this, idx] { StartLevel(idx); }, idx);
        item->SetFacts(levels->GetLevel(idx).LengthMetres, BestRecordSeconds(idx, levels->LevelCount()));
    }
    // Hidden only after the loop, because the clones are made from this object and nothing here
    // switches them on.
    templateObject->SetActive(false);
    // The cards are made here, so the scene cannot name where keys and the pad start: the
    // first card that can be raced.
    if (auto* scope = GetComponent<FocusScope>())
        for (const Ref<LevelSelectionItem>& item : m_Items)
            if (item) scope->FirstSelected.emplace_back(item->StartRaceButton);
}

float LevelSelection::BestRecordSeconds(int32_t levelIdx, int32_t levelCount) {
    float best = SavedProgress::k_NoRecordSeconds;
    // The count is the loop's step, so a zero would never let it end.
    if (levelCount <= 0) return best;
    // Career races store only under indices the career has reached.
    const int32_t lastKey = std::max(podium::GameManager::CurrentCareerLevelIdx(), levelIdx);
    // With 10 levels and a career index of 25, level 3 is looked up under keys 3, 13 and 23. For
    // level 7 with the career at index 2, lastKey is 7, so just the level's own key is read.
    for (int32_t key = levelIdx; key <= lastKey; key += levelCount) {
        const float time = SavedProgress::RecordTime(key);
        // The first real time replaces the empty value; after that a time must be faster to win.
        if (time > SavedProgress::k_NoRecordSeconds && (best <= SavedProgress::k_NoRecordSeconds || time < best)) best = time;
    }
    return best;
}

void LevelSelection::StartLevel(int32_t idx) {
    // The two references are tested separately, so the race starts even where no switcher is set.
    if (ScreenManager) ScreenManager->OpenScreen(GarageScreenManager::Screen::MainScreen);
    if (GameManager) GameManager->StartFreeRideRace(idx);
}

void LevelSelection::OnEnable() {
    // The listener holds its own copy of the reference and tests it again at the click, since the
    // switcher may be gone by then.
    if (BackButton && ScreenManager)
        m_Back = BackButton->OnClick.AddListener([screens = ScreenManager] {
            if (screens) screens->ShowMainScreen();
        });
}

void LevelSelection::OnDisable() { m_Back.Disconnect(); }

} // namespace podium
