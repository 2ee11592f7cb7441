#pragma once
// The level list reached through free ride: one entry per level of the catalogue, made from a
// template entry, each with the level's number, its preview picture and either a start button or
// a lock, and the circuit's length and best time. A level is open once the career has reached it;
// the locks are settled when the list is built.
#include "platform/assets/AssetLoader.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace podium {

class Button;
class GameManager;
class GarageScreenManager;
class Image;
class LevelManager;
class Text;
struct Level;

class LevelSelectionItem : public Component {
    PODIUM_COMPONENT(LevelSelectionItem)
public:
    static constexpr int32_t k_LevelNameTextId = 140015;

    Ref<Button> StartRaceButton;
    Ref<Text> LevelNameText;
    Ref<Image> PreviewImage;
    Ref<Image> LockImage;
    Ref<Text> LengthText;   // "4.2 km" or "2.6 mi", as the player's units are
    Ref<Text> RecordText;   // the best time raced on the circuit, or dashes

    template <class V> void VisitFields(V& v) {
        v("StartRaceButton", StartRaceButton);
        v("LevelNameText", LevelNameText);
        v("PreviewImage", PreviewImage);
        v("LockImage", LockImage);
        v("LengthText", LengthText);
        v("RecordText", RecordText);
    }

    static constexpr const char* k_NoRecordText = "--:--.---";

    void Init(const Level& level, bool isLocked, std::function<void()> callback, int32_t idx);
    // The circuit's figures; written again each time the entry shows, in the units then chosen.
    void SetFacts(float lengthMetres, float recordSeconds);
    static std::string LengthToString(float metres, bool imperial);
    const AssetHandle& Handle() const { return m_Handle; }

    void OnEnable() override;
    void OnDestroy() override;

private:
    Routine SetImage_Coroutine();
    void WriteFacts();

    AssetHandle m_Handle;
    float m_LengthMetres = 0.0f;
    float m_RecordSeconds = -1.0f;
    Connection m_StartListener;
};

class LevelSelection : public Component {
    PODIUM_COMPONENT(LevelSelection)
public:
    Ref<LevelSelectionItem> ItemTemplate;
    std::string LevelManager = "levels/LevelManager.json"; // the level catalogue's asset key
    Ref<podium::GameManager> GameManager;
    Ref<Button> BackButton;
    Ref<GarageScreenManager> ScreenManager;

    template <class V> void VisitFields(V& v) {
        v("ItemTemplate", ItemTemplate);
        v("LevelManager", LevelManager);
        v("GameManager", GameManager);
        v("BackButton", BackButton);
        v("ScreenManager", ScreenManager);
    }

    // The best time stored for a circuit: free rides keep it under the level's index, career races
    // under the career index, which runs past the level count season after season.
    static float BestRecordSeconds(int32_t levelIdx, int32_t levelCount);

    // The entries made for the levels, in level order.
    const std::vector<Ref<LevelSelectionItem>>& Items() const { return m_Items; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void StartLevel(int32_t idx);

    std::vector<Ref<LevelSelectionItem>> m_Items;
    ScopedConnection m_Back;
};

} // namespace podium
