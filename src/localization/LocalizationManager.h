#pragma once
#include "localization/LocalizedEnum.h"
#include "localization/TextColor.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace podium {

// Every text the game shows, looked up by numeric text id (0 = no text). Two tables: English, the
// default language, always loaded, and the current language; a lookup falls back to English for
// every id that the current language lacks or leaves empty.
//
// Texts come from one text resource per language, "Texts/<code>": one text per line, the id in
// decimal, one space, then the rest of the line verbatim. Lines end with CR, LF or both in any
// mix; lines whose first piece is not an id (comments), ids without a space and lines that begin
// with a space are ignored. An id repeated within a resource is a data error that stops its load.
//
// One instance for the process, created on first use; main thread only.
class LocalizationManager {
public:
    using TextTable = std::unordered_map<int32_t, std::string>;

    static constexpr std::string_view DEFAULT_LANGUAGE = "en";

    static LocalizationManager& Instance();
    static std::string GetLocalizedText(int32_t key) { return Instance().GetText(key); }
    // The text of an enumeration member's attached text id (see LocalizedEnum.h); empty when the
    // member has none or the value names no member.
    template <class E>
    static std::string GetEnumText(E value);
    // Drops the instance so the next use creates it anew from the assets folder in force (tests).
    static void ResetInstance();

    // Loads the default language; the current-language table stays empty. The game uses Instance().
    LocalizationManager();

    // The text of an id, never none: empty for id 0 and for ids neither table holds.
    std::string GetText(int32_t key) const;
    // Loads a language into the current-language table, unless it is the language loaded last.
    void Load(std::string_view language);
    void LoadSystemLanguage();
    // Reads the system language anew and loads it, even if it was loaded before.
    void ReloadLanguage();

    std::string GetColoredText(int32_t key, TextColor textColor) const;
    // Colour tag with the colour as RRGGBB in upper case; alpha is not written.
    std::string GetColoredText(int32_t key, const Color& color) const;
    static std::string GetColoredText(std::string_view text, TextColor textColor);
    static std::string GetColoredText(std::string_view text, const Color& color);

    // The code of the language last loaded successfully, into either table; none before any.
    const std::optional<std::string>& CurrentLanguage() const { return m_CurrentLanguage; }
    const TextTable& Database() const { return m_Database; }
    const TextTable& DefaultDatabase() const { return m_DefaultDatabase; }

private:
    static constexpr size_t k_InitialCapacity = 128;

    void Load_Internal(std::string_view language, TextTable& table);
    // False when an id repeats: the table then holds the texts read before the repeated line.
    bool CreateDatabase(std::string_view resourceName, const std::vector<std::string_view>& lines, TextTable& table);

    static std::unique_ptr<LocalizationManager> m_Instance;

    std::optional<std::string> m_CurrentAsset;  // the resource found by the last load attempt
    TextTable m_Database;
    TextTable m_DefaultDatabase;
    std::optional<std::string> m_CurrentLanguage;  // shared by both tables
};

template <class E>
std::string LocalizationManager::GetEnumText(E value) {
    const EnumMember<E>* member = FindEnumMember(value);
    if (!member || !member->Localized) return {};
    return GetLocalizedText(member->Localized->TextID);
}

} // namespace podium
