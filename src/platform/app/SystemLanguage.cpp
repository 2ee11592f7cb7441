/*
 * Works out which language the player reads, from an override, the desktop's locale list or the
 * environment, in that order. All three sources pass through ParseLanguageCode, which tells "no
 * language here" (nothing) from "a language the game does not know" (Other). That difference
 * steers the search: nothing lets it move on to the next source, while Other ends it. The override
 * is the only state kept; the rest is queried again each time.
 */
#include "platform/app/SystemLanguage.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <string>

namespace podium {

namespace {
// Empty means no override, which is different from an override of Other.
std::optional<SystemLanguage> s_Override;

std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast matters: std::tolower and std::isalpha are undefined for negative values, which a
    // plain char can hold for bytes above 127.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsAsciiLetters(std::string_view text) {
    for (char c : text)
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    return !text.empty();
}

// The script or region subtags after the language ("Hant", "TW", "CN"...) decide the written form
// of Chinese. `rest` is what follows the language, encoding and modifier included.
SystemLanguage ChineseFor(std::string_view rest) {
    // Drops encoding and modifier: "Hant_TW.UTF-8" becomes "Hant_TW". With neither present the
    // search gives npos and substr keeps the whole text.
    rest = rest.substr(0, rest.find_first_of(".@"));
    // The first subtag that decides wins, so "Hans-HK" is Simplified although HK alone means
    // Traditional. Unknown subtags are skipped, and when none decides the result is plain Chinese.
    while (!rest.empty()) {
        const size_t end = rest.find_first_of("_-");
        const std::string subtag = Lower(rest.substr(0, end));
        if (subtag == "hant" || subtag == "tw" || subtag == "hk" || subtag == "mo") return SystemLanguage::ChineseTraditional;
        if (subtag == "hans" || subtag == "cn" || subtag == "sg") return SystemLanguage::ChineseSimplified;
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return SystemLanguage::Chinese;
}
} // namespace

std::optional<SystemLanguage> ParseLanguageCode(std::string_view code) {
    // "ll[_-]Rr[.encoding][@modifier]": the language is everything before the first separator.
    const size_t end = code.find_first_of("_-.@");
    const std::string_view languagePart = code.substr(0, end);
    const std::string_view rest = end == std::string_view::npos ? std::string_view() : code.substr(end + 1);
    const std::string language = Lower(languagePart);
    // Turns away "C" and "POSIX" by their length. For "en_US.UTF-8" the part tested here is "en".
    if (language.size() < 2 || language.size() > 3 || !IsAsciiLetters(language)) return std::nullopt;

    struct Entry { const char* code; SystemLanguage language; };
    // ISO 639 codes first, then the game's own text codes, which differ from them.
    static constexpr Entry k_Entries[] = {
        {"en", SystemLanguage::English}, {"eng", SystemLanguage::English},
        {"cs", SystemLanguage::Czech}, {"ces", SystemLanguage::Czech}, {"cze", SystemLanguage::Czech},
        {"sk", SystemLanguage::Slovak}, {"slk", SystemLanguage::Slovak}, {"slo", SystemLanguage::Slovak},
        {"fr", SystemLanguage::French}, {"fra", SystemLanguage::French}, {"fre", SystemLanguage::French},
        {"de", SystemLanguage::German}, {"deu", SystemLanguage::German}, {"ger", SystemLanguage::German},
        {"it", SystemLanguage::Italian}, {"ita", SystemLanguage::Italian},
        {"ja", SystemLanguage::Japanese}, {"jpn", SystemLanguage::Japanese},
        {"ko", SystemLanguage::Korean}, {"kor", SystemLanguage::Korean},
        {"pt", SystemLanguage::Portuguese}, {"por", SystemLanguage::Portuguese},
        {"ru", SystemLanguage::Russian}, {"rus", SystemLanguage::Russian},
        {"uk", SystemLanguage::Ukrainian}, {"ukr", SystemLanguage::Ukrainian},
        {"es", SystemLanguage::Spanish}, {"spa", SystemLanguage::Spanish},
        {"esp", SystemLanguage::Spanish}, {"jp", SystemLanguage::Japanese}, {"kr", SystemLanguage::Korean},
    };
    // Chinese is handled ahead of the table because its written form depends on the rest of the
    // code: "zh_TW" gives Traditional, while a bare "zh" or "cn" has no subtag and gives plain
    // Chinese.
    if (language == "zh" || language == "zho" || language == "chi" || language == "cn") return ChineseFor(rest);
    for (const Entry& entry : k_Entries)
        if (language == entry.code) return entry.language;
    // Well-formed but not in the table, such as "nl": still an answer, so callers stop searching
    // here.
    return SystemLanguage::Other;
}

std::optional<SystemLanguage> LanguageFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable that is set but empty counts as unset. One that names no language is passed
        // over as well: with LC_ALL=C and LANG=de_DE.UTF-8 the result is German.
        if (!value || !*value) continue;
        if (const std::optional<SystemLanguage> language = ParseLanguageCode(value)) return language;
    }
    return std::nullopt;
}

namespace {
std::optional<SystemLanguage> LanguageFromDesktop() {
    // Safe without SDL_Init: the locale query reads the desktop's settings directly.
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return std::nullopt;
    std::optional<SystemLanguage> result;
    // SDL ends the list with an entry whose language is null, and `country` may be null in any
    // entry.
    for (const SDL_Locale* locale = locales; locale->language; ++locale) {
        std::string code = locale->language;
        // The region is joined on so that Chinese can be told apart: "zh" and "TW" become "zh_TW".
        if (locale->country) code += std::string("_") + locale->country;
        result = ParseLanguageCode(code);
        if (result) break;
    }
    // The list belongs to the caller, and this one call frees it with its strings; `code` holds
    // its own copy.
    SDL_free(locales);
    return result;
}
} // namespace

SystemLanguage GetSystemLanguage() {
    if (s_Override) return *s_Override;
    if (const std::optional<SystemLanguage> language = LanguageFromDesktop()) return *language;
    if (const std::optional<SystemLanguage> language = LanguageFromEnvironment()) return *language;
    return SystemLanguage::English;
}

bool SetSystemLanguageOverride(std::string_view code) {
    if (code.empty()) {
        s_Override.reset();
        return true;
    }
    // Parsed before the override is touched, so a bad code changes nothing. A code like "nl" is
    // accepted and sets Other.
    const std::optional<SystemLanguage> language = ParseLanguageCode(code);
    if (!language) return false;
    s_Override = language;
    return true;
}

// The views point at string literals and stay valid for the whole program. The return after the
// switch covers values outside the enumeration.
std::string_view SystemLanguageName(SystemLanguage language) {
    switch (language) {
    case SystemLanguage::English: return "English";
    case SystemLanguage::Chinese: return "Chinese";
    case SystemLanguage::ChineseSimplified: return "Chinese (Simplified)";
    case SystemLanguage::ChineseTraditional: return "Chinese (Traditional)";
    case SystemLanguage::Czech: return "Czech";
    case SystemLanguage::Slovak: return "Slovak";
    case SystemLanguage::French: return "French";
    case SystemLanguage::German: return "German";
    case SystemLanguage::Italian: return "Italian";
    case SystemLanguage::Japanese: return "Japanese";
    case SystemLanguage::Korean: return "Korean";
    case SystemLanguage::Portuguese: return "Portuguese";
    case SystemLanguage::Russian: return "Russian";
    case SystemLanguage::Ukrainian: return "Ukrainian";
    case SystemLanguage::Spanish: return "Spanish";
    case SystemLanguage::Other: return "Other";
    }
    return "Other";
}

} // namespace podium
