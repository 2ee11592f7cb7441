#pragma once
#include <string_view>

namespace podium {

// The English text resource as it was when the game was built: what the menus show when
// Texts/en.txt is missing or unreadable, so that no button is ever blank.
std::string_view BuiltInEnglishTexts();

} // namespace podium
