/*
 * Keeps the language manager, the store and the settings row in step. Every change, whether from
 * an arrow or from the stored choice at creation, goes through Choose, which ends by raising
 * Changed. An enabled row redraws its name on that event and not in the click handlers, so rows
 * stay right whoever made the change.
 */
#include "ui/settings/LanguageChoice.h"

#include "localization/LanguageCode.h"
#include "localization/LocalizationManager.h"
#include "localization/LocalizedText.h"
#include "platform/core/Scene.h"
#include "platform/storage/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <array>
#include <utility>

namespace podium {

PODIUM_REGISTER_COMPONENT(LanguageChoice)

namespace {
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> k_NativeNames{{
    {"en", "English"}, {"cn", "中文"}, {"cs", "Čeština"}, {"fr", "Français"}, {"de", "Deutsch"}, {"it", "Italiano"},
    {"jp", "日本語"}, {"kr", "한국어"}, {"pt", "Português"}, {"ru", "Русский"}, {"esp", "Español"},
}};
} // namespace

std::string_view LanguageChoice::NativeName(std::string_view code) {
    for (const auto& [c, name] : k_NativeNames)
        if (c == code) return name;
    // This view points into the caller's own text, so an unknown code must outlive the result.
    return code;
}

std::string LanguageChoice::StoredLanguage() { return Store::GetString(k_LanguageKey, ""); }

std::string LanguageChoice::CurrentCode() {
    const std::optional<std::string>& current = LocalizationManager::Instance().CurrentLanguage();
    return current ? *current : std::string(LocalizationManager::DEFAULT_LANGUAGE);
}

void LanguageChoice::Choose(std::string_view code) {
    // Load has to come before Changed is raised, because ShowName answers that event by asking
    // CurrentCode again.
    LocalizationManager::Instance().Load(code);
    Store::SetString(k_LanguageKey, code);
    Store::Flush();
    for (LocalizedText* label : FindObjectsOfType<LocalizedText>(true)) label->GetDisplayTextUpdate();
    Changed.Raise();
}

void LanguageChoice::Step(int step) {
    const std::string current = CurrentCode();
    const auto count = static_cast<int>(k_LanguageCodes.size());
    const auto it = std::find(k_LanguageCodes.begin(), k_LanguageCodes.end(), current);
    // A current code outside the list counts as index 0, so a step of 1 from it chooses the second
    // language.
    const int index = it == k_LanguageCodes.end() ? 0 : static_cast<int>(it - k_LanguageCodes.begin());
    // The remainder of a negative number is negative in C++, hence the added count: with 11
    // languages, index 0 and step -1 give -1, then 10, the last one.
    Choose(k_LanguageCodes[static_cast<size_t>(((index + step) % count + count) % count)]);
}

void LanguageChoice::OnCreate() {
    // A choice made in an earlier session wins over the device's language.
    const std::string stored = StoredLanguage();
    // A stored code that is no longer in the list is ignored, and one already current is not
    // loaded again.
    if (!stored.empty() && stored != CurrentCode() &&
        std::find(k_LanguageCodes.begin(), k_LanguageCodes.end(), stored) != k_LanguageCodes.end())
        Choose(stored);
}

void LanguageChoice::OnEnable() {
    if (PreviousButton) m_Previous = PreviousButton->OnClick.AddListener([] { Step(-1); });
    if (NextButton) m_Next = NextButton->OnClick.AddListener([] { Step(1); });
    m_Changed = Changed.Subscribe([this] { ShowName(); });
    ShowName();
}

void LanguageChoice::OnDisable() {
    m_Previous.Disconnect();
    m_Next.Disconnect();
    m_Changed.Disconnect();
}

void LanguageChoice::ShowName() {
    // The string is copied within this expression, while the temporary from CurrentCode that the
    // view may point into still exists.
    if (NameText) NameText->SetText(std::string(NativeName(CurrentCode())));
}

} // namespace podium
