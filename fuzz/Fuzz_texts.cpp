// Text resources as the game reads them: the English file loaded into the text database, each text
// then used as a format and laid out as a rich-text label.
#include "localization/LocalizationManager.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/ui/TextLayout.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
// Doubles as the sign that Prepare has run: it stays empty until then.
std::string s_Texts;

void Prepare() {
    // The process id keeps fuzzers running side by side from overwriting each other's file.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("podium-fuzz-texts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Texts");
    podium::Paths::SetAssetsDir(dir.string());
    s_Texts = (dir / "Texts" / "en.txt").string();
    podium::Log::SetMinimumLevel(podium::LogLevel::Error);
    podium::Log::SetSink([](podium::LogLevel, std::string_view) {});
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (s_Texts.empty()) Prepare();
    // Every input replaces the same file, and a failed write aborts, since the run would otherwise
    // read an earlier input's text.
    if (!podium::WriteFileAtomic(s_Texts, std::string_view(reinterpret_cast<const char*>(data), size))) std::abort();
    // Constructed after the write, and anew for each input, so that it loads the text just
    // written.
    const podium::LocalizationManager texts;
    podium::TextStyle style;
    style.Wrap = true;
    style.BestFit = true;
    podium::TextLayoutResult layout;
    for (const auto& [id, text] : texts.DefaultDatabase()) {
        const std::string formatted = podium::Format(text, id, "x", 2.5);
        // Measured after the arguments are filled in, to keep layout of very long results from
        // dominating the run.
        if (formatted.size() > 4096) continue;
        podium::LayoutText(formatted, style, {400.0f, 120.0f}, layout);
        podium::LayoutText(podium::LocalizationManager::GetColoredText(text, podium::TextColor::Green), style,
                           {400.0f, 120.0f}, layout);
    }
    return 0;
}
