#include "localization/LocalizationManager.h"

#include "localization/BuiltInEnglish.h"
#include "localization/LanguageCode.h"
#include "platform/app/SystemLanguage.h"
#include "platform/assets/TextResource.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace podium {

std::unique_ptr<LocalizationManager> LocalizationManager::m_Instance;

namespace {
// Pieces between CR and LF characters, empty ones dropped.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        const size_t stop = end == std::string_view::npos ? text.size() : end;
        if (stop > start) lines.push_back(text.substr(start, stop - start));
        start = stop + 1;
    }
    return lines;
}

// A 32-bit signed decimal integer with an optional sign and nothing else.
std::optional<int32_t> ParseTextId(std::string_view piece) {
    bool explicitPlus = false;
    if (!piece.empty() && piece.front() == '+') {
        piece.remove_prefix(1);
        explicitPlus = true;
    }
    if (piece.empty() || piece.front() == '+' || (explicitPlus && piece.front() == '-')) return std::nullopt;
    int32_t value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value, 10);
    if (error != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
    return value;
}

// 0..1 to 0..255, rounded to the nearest step; out-of-range channels are clamped.
int ColorByte(float channel) {
    if (!(channel > 0.0f)) return 0;  // NaN too
    if (channel >= 1.0f) return 255;
    return static_cast<int>(std::lround(channel * 255.0f));
}

std::string HexRgb(const Color& color) {
    char buffer[8];
    std::snprintf(buffer, sizeof(buffer), "%02X%02X%02X", ColorByte(color.r), ColorByte(color.g), ColorByte(color.b));
    return buffer;
}
} // namespace

LocalizationManager& LocalizationManager::Instance() {
    if (!m_Instance) m_Instance = std::make_unique<LocalizationManager>();
    return *m_Instance;
}

void LocalizationManager::ResetInstance() { m_Instance.reset(); }

LocalizationManager::LocalizationManager() {
    m_Database.reserve(k_InitialCapacity);
    m_DefaultDatabase.reserve(k_InitialCapacity);
    Load_Internal(DEFAULT_LANGUAGE, m_DefaultDatabase);
}

std::string LocalizationManager::GetText(int32_t key) const {
    if (key == 0) return {};
    if (const auto found = m_Database.find(key); found != m_Database.end() && !found->second.empty())
        return found->second;
    if (const auto found = m_DefaultDatabase.find(key); found != m_DefaultDatabase.end()) return found->second;
    return {};
}

void LocalizationManager::Load(std::string_view language) { Load_Internal(language, m_Database); }

void LocalizationManager::LoadSystemLanguage() {
    Load_Internal(LanguageCodeFor(GetSystemLanguage()), m_Database);
}

void LocalizationManager::ReloadLanguage() {
    m_CurrentLanguage = std::string();
    LoadSystemLanguage();
}

void LocalizationManager::Load_Internal(std::string_view language, TextTable& table) {
    // One code for both tables: on an English device the current-language table stays empty and
    // every lookup is answered from the default table.
    if (m_CurrentLanguage && *m_CurrentLanguage == language) return;
    const std::string resourceName = "Texts/" + std::string(language);
    const bool isDefault = &table == &m_DefaultDatabase;
    // A resource that cannot serve is reported; the menus then show English, from the file or,
    // when the English file itself is the one at fault, from the copy built into the game.
    auto unusable = [&](const std::string& problem) {
        if (!isDefault) {
            Log::Warning(problem + "; the English texts are shown instead");
            return;
        }
        Log::Warning(problem + "; the built-in English texts are shown instead");
        CreateDatabase("built-in English", SplitLines(BuiltInEnglishTexts()), table);
        m_CurrentLanguage = std::string(language);
    };
    std::string error;
    m_CurrentAsset = LoadTextResource(resourceName, error);
    if (!m_CurrentAsset) {
        unusable("text resource " + resourceName + ": " + error);
        return;
    }
    std::string_view text = *m_CurrentAsset;
    // Editors like to start UTF-8 files with a byte-order mark; it is not part of the first id.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const bool whole = CreateDatabase(resourceName, SplitLines(text), table);
    if (table.empty()) {
        unusable("text resource " + resourceName + " holds no texts");
        return;
    }
    if (whole) m_CurrentLanguage = std::string(language);
}

bool LocalizationManager::CreateDatabase(std::string_view resourceName, const std::vector<std::string_view>& lines,
                                         TextTable& table) {
    table.clear();
    for (const std::string_view line : lines) {
        // The first piece ends at the first space; a line without one has a single piece.
        const size_t space = line.find(' ');
        if (space == std::string_view::npos) continue;
        const std::optional<int32_t> id = ParseTextId(line.substr(0, space));
        if (!id) continue;
        if (!table.emplace(*id, std::string(line.substr(space + 1))).second) {
            Log::Error(Format("text resource {0}: text id {1} appears twice; loading stopped at the line \"{2}\"",
                              resourceName, *id, line));
            return false;
        }
    }
    return true;
}

std::string LocalizationManager::GetColoredText(int32_t key, TextColor textColor) const {
    return GetColoredText(GetText(key), textColor);
}

std::string LocalizationManager::GetColoredText(int32_t key, const Color& color) const {
    return GetColoredText(GetText(key), color);
}

std::string LocalizationManager::GetColoredText(std::string_view text, TextColor textColor) {
    return Format(TextColorExt::GetTextColorFormat(textColor), text);
}

std::string LocalizationManager::GetColoredText(std::string_view text, const Color& color) {
    return Format("<color=#{0}>{1}</color>", HexRgb(color), text);
}

} // namespace podium
