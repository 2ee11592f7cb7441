#pragma once
// The settings' language row: the language's own name between two arrows, each press moving to
// the next of the game's languages. The choice is kept in the store and, as it changes, every
// label of the loaded scenes is written again in the new language, hidden ones too.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

#include <string>
#include <string_view>

namespace podium {

class Button;
class Text;

class LanguageChoice : public Component {
    PODIUM_COMPONENT(LanguageChoice)
public:
    Ref<Button> PreviousButton;
    Ref<Button> NextButton;
    Ref<Text> NameText;

    template <class V> void VisitFields(V& v) {
        v("PreviousButton", PreviousButton);
        v("NextButton", NextButton);
        v("NameText", NameText);
    }

    static constexpr const char* k_LanguageKey = "language";

    // Raised after the language changed and the labels were written again.
    static inline Event<> Changed;

    // A language's name in its own script ("Deutsch", "日本語"); the code itself when unknown.
    static std::string_view NativeName(std::string_view code);
    // The stored choice; empty: the device's language.
    static std::string StoredLanguage();
    // Loads the language's texts, stores the choice and relabels the loaded scenes.
    static void Choose(std::string_view code);
    // The language shown now.
    static std::string CurrentCode();
    // Moves by `step` through the game's languages (wrapping) and chooses that one.
    static void Step(int step);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowName();

    Connection m_Previous;
    Connection m_Next;
    ScopedConnection m_Changed;
};

} // namespace podium
