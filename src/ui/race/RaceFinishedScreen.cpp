/*
 * Builds the standings in two steps: Refresh asks the race for its cars, sorts them and turns them
 * into plain text rows, then WriteRows copies those rows into cloned row objects. OnEnable wires
 * the buttons and refreshes at once, and OnUpdate repeats the refresh at a fixed interval.
 * Everything is rebuilt each time except the car catalogue and the row objects, which are kept
 * between refreshes.
 */
#include "ui/race/RaceFinishedScreen.h"

#include "cars/CarManager.h"
#include "game/GameManager.h"
#include "localization/LocalizationManager.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "race/RaceManager.h"
#include "race/RaceTime.h"
#include "track/PositionTracker.h"

#include <algorithm>
#include <cmath>

namespace podium {

PODIUM_REGISTER_COMPONENT(RaceFinishedScreen)

namespace {
// Null when the child is missing or carries no Text; WriteRows then leaves that column out.
Text* LabelIn(GameObject& row, const char* name) {
    GameObject* child = row.Find(name);
    return child ? child->GetComponent<Text>() : nullptr;
}
} // namespace

std::string RaceFinishedScreen::Gap(float seconds) {
    // Rounding to whole milliseconds comes before the split, so that a carry reaches every part:
    // 59.9996 s becomes 60000 ms and reads "+1:00.000", not 59 seconds with 1000 milliseconds.
    // Negative gaps count as zero.
    const auto ms = static_cast<int64_t>(std::llround(std::max(seconds, 0.0f) * 1000.0));
    const auto minutes = static_cast<int32_t>(ms / 60000);
    const auto wholeSeconds = static_cast<int32_t>((ms / 1000) % 60);
    const auto millis = static_cast<int32_t>(ms % 1000);
    if (minutes > 0) return Format("+{0}:{1:D2}.{2:D3}", minutes, wholeSeconds, millis);
    return Format("+{0}.{1:D3}", wholeSeconds, millis);
}

void RaceFinishedScreen::OnEnable() {
    if (RaceAgainButton)
        m_RaceAgain = RaceAgainButton->OnClick.AddListener([this] {
            if (podium::GameManager* manager = GameManager.Get()) manager->RaceAgain();
        });
    if (NextCircuitButton) {
        m_Next = NextCircuitButton->OnClick.AddListener([this] {
            if (podium::GameManager* manager = GameManager.Get()) manager->NextCircuit();
        });
        // Decided once per showing; later refreshes do not look at it again.
        NextCircuitButton->GetGameObject()->SetActive(GameManager && GameManager->HasNextCircuit());
    }
    if (NewRecordNotice) NewRecordNotice->SetActive(GameManager && GameManager->NewRecord());
    // The template is only a source for clones; WriteRows switches each clone on itself.
    if (RowTemplate) RowTemplate->SetActive(false);
    Refresh();
}

void RaceFinishedScreen::OnDisable() {
    m_RaceAgain.Disconnect();
    m_Next.Disconnect();
}

void RaceFinishedScreen::OnUpdate() {
    // Opponents still on the track come in one by one while the panel shows.
    if (Time::UnscaledTime() < m_NextRefresh) return;
    Refresh();
}

// Uses the catalogue's name when the race knows which entry the car was spawned from and that
// index is valid; otherwise the name of the car's own object stands in.
std::string RaceFinishedScreen::CarName(const PositionTracker& car) const {
    const podium::RaceManager* race = RaceManager.Get();
    const podium::RaceManager::SpawnedCar* info = race ? race->SpawnInfo(*car.GetGameObject()) : nullptr;
    if (info && m_Catalogue && m_Catalogue->IsValidIndex(info->CatalogueIndex)) return m_Catalogue->GetCar(info->CatalogueIndex).Name;
    return car.GetGameObject()->Name;
}

void RaceFinishedScreen::Refresh() {
    // Set before the early return, so a missing race is also looked for only once per interval.
    // Unscaled time keeps the refreshes coming when the game's time scale is zero.
    m_NextRefresh = Time::UnscaledTime() + k_RefreshSeconds;
    const podium::RaceManager* race = RaceManager.Get();
    if (!race) return;
    if (!m_Catalogue) {
        std::string error;
        m_Catalogue = podium::CarManager::Load(CarManager, error);
        if (m_Catalogue) m_Catalogue->Init();
        else Log::Warning("finish panel: no car names: " + error);
    }
    // Finished cars in the order they crossed the line, then the others in race order.
    std::vector<PositionTracker*> cars = race->Cars();
    // A negative finish order means still racing. Two such cars compare as equal, and the stable
    // sort then keeps them in race order: A, B, C, D with orders -1, 1, 0, -1 come out as C, B, A,
    // D.
    std::stable_sort(cars.begin(), cars.end(), [race](const PositionTracker* a, const PositionTracker* b) {
        const int32_t fa = race->FinishOrder(*a), fb = race->FinishOrder(*b);
        if ((fa >= 0) != (fb >= 0)) return fa >= 0;
        return fa >= 0 && fa < fb;
    });
    // After the sort, an unfinished front car means that nobody has finished. The 0 is then never
    // used, since every row gets the still racing text.
    const float winnerTime = !cars.empty() && race->FinishOrder(*cars.front()) >= 0 ? race->FinishTime(*cars.front()) : 0.0f;
    m_Rows.clear();
    for (size_t i = 0; i < cars.size(); ++i) {
        const PositionTracker& car = *cars[i];
        Row row;
        row.Place = podium::GameManager::PlaceText(static_cast<int32_t>(i));
        row.Name = CarName(car);
        row.IsPlayer = car.IsPlayer();
        if (race->FinishOrder(car) < 0) row.Time = LocalizationManager::GetLocalizedText(k_StillRacingTextId);
        else if (i == 0) row.Time = RaceTime::TimeToStringWithMs(race->FinishTime(car));
        else row.Time = Gap(race->FinishTime(car) - winnerTime);
        m_Rows.push_back(std::move(row));
    }
    WriteRows();
}

void RaceFinishedScreen::WriteRows() {
    GameObject* rowTemplate = RowTemplate.Get();
    if (!rowTemplate) return;
    // Row objects are added when there are too few and never removed, so later refreshes reuse
    // them.
    while (m_RowObjects.size() < m_Rows.size()) {
        GameObject* row = Instantiate(*rowTemplate, rowTemplate->Parent());
        row->Name = Format("Row {0}", static_cast<int32_t>(m_RowObjects.size() + 1));
        m_RowObjects.emplace_back(row);
    }
    for (size_t i = 0; i < m_RowObjects.size(); ++i) {
        GameObject* row = m_RowObjects[i].Get();
        // The reference can be empty if the row object has been destroyed; its place in the list
        // stays, so the other rows keep their index.
        if (!row) continue;
        // Rows beyond the current number of cars are hidden and keep their old texts.
        row->SetActive(i < m_Rows.size());
        if (i >= m_Rows.size()) continue;
        const Row& r = m_Rows[i];
        const Color color = r.IsPlayer ? PlayerRowColor : Color{1.0f, 1.0f, 1.0f, 1.0f};
        for (auto [name, value] : {std::pair{"Place", &r.Place}, std::pair{"Name", &r.Name}, std::pair{"Time", &r.Time}})
            if (Text* label = LabelIn(*row, name)) {
                label->SetText(*value);
                label->TextColor = color;
            }
    }
}

} // namespace podium
