#pragma once
#include "platform/app/SystemLanguage.h"

#include <array>
#include <string_view>

namespace podium {

// The code of the text resource "Texts/<code>" shown for a system language; languages without
// texts of their own read English.
std::string_view LanguageCodeFor(SystemLanguage language);

// Every language the game has texts for, English first.
inline constexpr std::array<std::string_view, 11> k_LanguageCodes = {
    "en", "cn", "cs", "fr", "de", "it", "jp", "kr", "pt", "ru", "esp",
};

} // namespace podium
