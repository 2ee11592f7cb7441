/*
 * Chooses the text resource code for a system language through one switch. Related languages share
 * a code, so Slovak reads the Czech texts and Ukrainian the Russian ones.
 */
#include "localization/LanguageCode.h"

namespace podium {

std::string_view LanguageCodeFor(SystemLanguage language) {
    switch (language) {
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified:
    case SystemLanguage::ChineseTraditional: return "cn";
    case SystemLanguage::Czech:
    case SystemLanguage::Slovak: return "cs";
    case SystemLanguage::French: return "fr";
    case SystemLanguage::German: return "de";
    case SystemLanguage::Italian: return "it";
    case SystemLanguage::Japanese: return "jp";
    case SystemLanguage::Korean: return "kr";
    case SystemLanguage::Portuguese: return "pt";
    case SystemLanguage::Russian:
    case SystemLanguage::Ukrainian: return "ru";
    case SystemLanguage::Spanish: return "esp";
    case SystemLanguage::English:
    case SystemLanguage::Other: break;
    }
    // English and Other end here, and so does a number outside the enumeration.
    return "en";
}

} // namespace podium
