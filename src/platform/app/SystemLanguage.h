#pragma once
#include <optional>
#include <string_view>

namespace podium {

// The languages the game tells apart; every other language reads as Other.
enum class SystemLanguage {
    English,
    Chinese,
    ChineseSimplified,
    ChineseTraditional,
    Czech,
    Slovak,
    French,
    German,
    Italian,
    Japanese,
    Korean,
    Portuguese,
    Russian,
    Ukrainian,
    Spanish,
    Other,
};

// The device's language: the override if one is set, else the first of the desktop's preferred
// locales, else LC_ALL, LC_MESSAGES or LANG (the desktop reports nothing under "C.UTF-8"), else
// English. Read anew on every call; needs no window.
SystemLanguage GetSystemLanguage();

// Sets the language that GetSystemLanguage reports (the command line's --language). Takes a
// language code or locale ("de", "de_DE.UTF-8", "zh-Hant", "pt_BR") or one of the game's text
// codes ("esp", "jp", "kr", "cn"). An empty code removes the override. Returns false, and leaves
// the override as it was, for a code that names no language.
bool SetSystemLanguageOverride(std::string_view code);

// A locale or language code as above, read as a language: nothing for an empty code, the "C" and
// "POSIX" locales and anything that is not a language code of two or three letters.
std::optional<SystemLanguage> ParseLanguageCode(std::string_view code);

// LC_ALL, then LC_MESSAGES, then LANG: the first that names a language.
std::optional<SystemLanguage> LanguageFromEnvironment();

std::string_view SystemLanguageName(SystemLanguage language);

} // namespace podium
