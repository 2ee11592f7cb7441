#pragma once
// A label that shows a text of the localization database instead of a fixed string. It fills the
// text label on its object when created and every time it is enabled, so a label shown anew reads
// the database's current language (a label shown again as it was, in the same language, is left
// alone: a notice popping up while racing allocates nothing); it does not follow a change of
// language while it stays shown.
#include "platform/core/Component.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <optional>
#include <string>

namespace podium {

// Tags an integer field as holding a text id, for tools that display fields; nothing at run time.
struct LocalizeIDAttribute {};

class LocalizedText : public Component {
    PODIUM_COMPONENT(LocalizedText)
public:
    template <class V> void VisitFields(V& v) {
        v("m_TextID", m_TextID);
        v("m_IsUpperCase", m_IsUpperCase);
        v("m_DisplayTextValue", m_DisplayTextValue);
    }

    void OnCreate() override;
    void OnEnable() override;

    // Recomputes the text and writes it to the label.
    void GetDisplayTextUpdate();
    // Forgets the text last computed; nothing else.
    void SetTextDirty() { m_DisplayText.reset(); }

    int32_t TextID() const { return m_TextID; }
    void SetTextID(int32_t id) { m_TextID = id; }
    bool IsUpperCase() const { return m_IsUpperCase; }
    void SetUpperCase(bool upper) { m_IsUpperCase = upper; }
    // The argument for the text's "{0}"; empty means none.
    const std::string& DisplayTextValue() const { return m_DisplayTextValue; }
    void SetDisplayTextValue(std::string value) { m_DisplayTextValue = std::move(value); }
    const std::optional<std::string>& DisplayText() const { return m_DisplayText; }

private:
    void FindLabel() { textUpdate = GetComponent<Text>(); }
    // The label still shows what was last written to it, from the same text, in the same language.
    bool ShowsWhatWasWritten() const;

    int32_t m_TextID = 0;   // a text id (LocalizeIDAttribute); 0 keeps the label's own text
    bool m_IsUpperCase = false;
    Ref<Text> textUpdate;
    std::optional<std::string> m_DisplayText;
    std::string m_DisplayTextValue;
    // What was last written to the label, and from what.
    std::optional<std::string> m_Written;
    std::optional<std::string> m_WrittenLanguage;
    std::string m_WrittenValue;
    int32_t m_WrittenId = 0;
    bool m_WrittenUpperCase = false;
};

// Upper case by the language-independent simple mappings (one code point to one code point, so
// "ß" stays as it is); text that is not valid UTF-8 keeps its bad bytes as they are.
std::string ToUpperInvariant(std::string_view text);

} // namespace podium
