#include "ui/garage/LevelSelection.h"

#include "game/GameManager.h"
#include "localization/LocalizationManager.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImageLoader.h"
#include "progress/LevelManager.h"
#include "ui/garage/GarageScreenManager.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(LevelSelectionItem)
PODIUM_REGISTER_COMPONENT(LevelSelection)


// ---- entry ----

void LevelSelectionItem::Init(const Level& level, bool isLocked, std::function<void()> callback, int32_t idx) {
    if (LockImage) LockImage->GetGameObject()->SetActive(isLocked);
    if (StartRaceButton) StartRaceButton->GetGameObject()->SetActive(!isLocked);
    if (LevelNameText) LevelNameText->SetText(Format(LocalizationManager::GetLocalizedText(k_LevelNameTextId), idx + 1));
    m_StartListener.Disconnect();
    if (StartRaceButton) m_StartListener = StartRaceButton->OnClick.AddListener(std::move(callback));
    if (!level.PreviewImageReference.empty()) m_Handle = AssetLoader::LoadAssetAsync(level.PreviewImageReference);
    StartRoutine(SetImage_Coroutine());
}

void LevelSelectionItem::OnEnable() {
    // A picture that arrived while the entry was hidden is put in place when it shows again.
    StartRoutine(SetImage_Coroutine());
}

Routine LevelSelectionItem::SetImage_Coroutine() {
    if (!m_Handle.IsValid()) co_return;
    while (!m_Handle.IsDone()) co_await NextFrame{};
    // A picture that failed to load leaves the template's picture in place.
    if (m_Handle.Succeeded() && PreviewImage)
        PreviewImage->SetPicture(m_Handle.Get<const UiImage>(), m_Handle.Key());
}

void LevelSelectionItem::OnDestroy() {
    if (m_Handle.IsValid()) AssetLoader::Release(m_Handle);
    if (StartRaceButton) StartRaceButton->OnClick.RemoveAllListeners();
    m_StartListener.Disconnect();
}

// ---- list ----

void LevelSelection::OnCreate() {
    std::string error;
    const std::shared_ptr<podium::LevelManager> levels = podium::LevelManager::Load(LevelManager, error);
    if (!levels) Log::Error("level selection: cannot read the level catalogue: " + error);
    if (!ItemTemplate) return;
    GameObject* templateObject = ItemTemplate->GetGameObject();
    const int32_t careerIdx = podium::GameManager::CurrentCareerLevelIdx();
    for (int32_t idx = 0; levels && idx < levels->LevelCount(); ++idx) {
        GameObject* clone = Instantiate(*templateObject, templateObject->Parent());
        clone->Name = Format("Level {0}", idx + 1);
        auto* item = clone->GetComponent<LevelSelectionItem>();
        m_Items.emplace_back(item);
        item->Init(levels->GetLevel(idx), idx > careerIdx, [this, idx] { StartLevel(idx); }, idx);
    }
    templateObject->SetActive(false);
}

void LevelSelection::StartLevel(int32_t idx) {
    if (ScreenManager) ScreenManager->OpenScreen(GarageScreenManager::Screen::MainScreen);
    if (GameManager) GameManager->StartFreeRideRace(idx);
}

void LevelSelection::OnEnable() {
    if (BackButton && ScreenManager)
        m_Back = BackButton->OnClick.AddListener([screens = ScreenManager] {
            if (screens) screens->ShowMainScreen();
        });
}

void LevelSelection::OnDisable() { m_Back.Disconnect(); }

} // namespace podium
