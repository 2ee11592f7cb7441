/*
 * Turns a text id, an optional argument and an upper-case flag into the string a label shows.
 * GetDisplayTextUpdate looks the text up, fills in the argument, breaks its lines, changes case
 * and writes the label, then records the inputs and the result. OnEnable compares that record with
 * the present state and rewrites the label only when something differs. The upper-casing works on
 * decoded code points through fixed ranges, so it does not depend on the system's locale.
 */
#include "localization/LocalizedText.h"

#include "localization/LocalizationManager.h"
#include "platform/core/Format.h"
#include "platform/ui/Utf8.h"

namespace podium {

PODIUM_REGISTER_COMPONENT(LocalizedText)

namespace {
// Simple upper-case mappings of the scripts the game's texts use (Latin, Greek, Cyrillic,
// Armenian, full-width Latin); every other code point maps to itself.
char32_t UpperOf(char32_t c) {
    // In these blocks capital and small letters alternate, so parity tells them apart: U+0101 is
    // odd and maps to U+0100, while from U+0139 to U+0148 the small letters are even, as U+013A
    // is.
    const auto oddInRange = [c](char32_t first, char32_t last) { return c >= first && c <= last && (c & 1u) == 1u; };
    const auto evenInRange = [c](char32_t first, char32_t last) { return c >= first && c <= last && (c & 1u) == 0u; };
    if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 0x20 : c;
    if (c == 0x00B5) return 0x039C;
    if (c >= 0x00E0 && c <= 0x00FE && c != 0x00F7) return c - 0x20;
    if (c == 0x00FF) return 0x0178;
    if (oddInRange(0x0100, 0x012F) || oddInRange(0x0132, 0x0137) || evenInRange(0x0139, 0x0148) ||
        oddInRange(0x014A, 0x0177) || c == 0x017A || c == 0x017C || c == 0x017E)
        return c - 1;
    if (c == 0x0131) return 'I';
    if (c == 0x017F) return 'S';
    if (evenInRange(0x01CD, 0x01DC) || oddInRange(0x01DE, 0x01EF) || oddInRange(0x01F8, 0x021F)) return c - 1;
    // Greek, with the accented vowels and final sigma.
    if (c == 0x03AC) return 0x0386;
    if (c >= 0x03AD && c <= 0x03AF) return c - 0x25;
    // Final sigma shares the capital of U+03C3 and must be caught before the next range, where
    // subtracting 0x20 would give U+03A2.
    if (c == 0x03C2) return 0x03A3;
    if (c >= 0x03B1 && c <= 0x03CB) return c - 0x20;
    if (c == 0x03CC) return 0x038C;
    if (c == 0x03CD || c == 0x03CE) return c - 0x3F;
    // Cyrillic.
    if (c >= 0x0430 && c <= 0x044F) return c - 0x20;
    if (c >= 0x0450 && c <= 0x045F) return c - 0x50;
    if (oddInRange(0x0460, 0x0481) || oddInRange(0x048A, 0x04BF) || evenInRange(0x04C1, 0x04CE) ||
        oddInRange(0x04D0, 0x052F))
        return c - 1;
    if (c == 0x04CF) return 0x04C0;
    if (c >= 0x0561 && c <= 0x0586) return c - 0x30;
    // Latin extended additional (Vietnamese among others).
    if (oddInRange(0x1E00, 0x1E95) || oddInRange(0x1EA0, 0x1EFF)) return c - 1;
    if (c >= 0xFF41 && c <= 0xFF5A) return c - 0x20;
    return c;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text, so a replacement is not scanned again; `from`
    // must not be empty.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}
} // namespace

std::string ToUpperInvariant(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const utf8::Decoded d = utf8::DecodeAt(text, i);
        if (d.Valid) utf8::Append(out, UpperOf(d.CodePoint));
        else out.append(text.substr(i, d.Length));
        i += d.Length;
    }
    return out;
}

void LocalizedText::OnCreate() {
    FindLabel();
    GetDisplayTextUpdate();
}

void LocalizedText::OnEnable() {
    FindLabel();
    if (ShowsWhatWasWritten()) return;
    GetDisplayTextUpdate();
}

bool LocalizedText::ShowsWhatWasWritten() const {
    const Text* label = textUpdate.Get();
    // The comparison with the label's own text catches a change made by other code; a reset
    // m_DisplayText, as SetTextDirty leaves it, also forces a rewrite.
    return label && m_TextID != 0 && m_DisplayText && m_Written && m_WrittenId == m_TextID &&
           m_WrittenUpperCase == m_IsUpperCase && m_WrittenValue == m_DisplayTextValue &&
           m_WrittenLanguage == LocalizationManager::Instance().CurrentLanguage() && label->GetText() == *m_Written;
}

void LocalizedText::GetDisplayTextUpdate() {
    Text* label = textUpdate.Get();
    std::string display = m_TextID != 0 ? LocalizationManager::Instance().GetText(m_TextID)
                                        : (label ? label->GetText() : std::string());
    // Without an argument the text skips Format, so a "{0}" in it stays as written.
    if (!m_DisplayTextValue.empty()) display = Format(display, m_DisplayTextValue);
    // The database keeps the two characters of "\n"; on screen they break the line (LF, then CR).
    ReplaceAll(display, "\\n", "\n\r");
    m_DisplayText = display;
    if (!label) return;
    if (m_TextID == 0 && label->GetText() == display) return;
    label->SetText(m_IsUpperCase && !display.empty() ? ToUpperInvariant(display) : std::move(display));
    // Read back from the label, since display may have been moved away by the call above.
    m_Written = label->GetText();
    m_WrittenLanguage = LocalizationManager::Instance().CurrentLanguage();
    m_WrittenValue = m_DisplayTextValue;
    m_WrittenId = m_TextID;
    m_WrittenUpperCase = m_IsUpperCase;
}

} // namespace podium
