/*
 * Chooses a colour's rich-text pattern, which LocalizationManager::GetColoredText passes to
 * Format; the tags spell the colour as RRGGBBAA with full alpha.
 */
#include "localization/TextColor.h"

namespace podium {

std::string_view TextColorExt::GetTextColorFormat(TextColor textColor) {
    switch (textColor) {
    case TextColor::Green: return "<color=#00ff00ff>{0}</color>";
    case TextColor::Red: return "<color=#ff0000ff>{0}</color>";
    case TextColor::White: return "<color=#ffffffff>{0}</color>";
    case TextColor::Yellow:
    case TextColor::Purple:
    case TextColor::Blue: break;
    }
    return "{0}";
}

} // namespace podium
