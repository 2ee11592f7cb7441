// Scene, prefab and level files: read, written back and read again; the writer's text must read.
#include "platform/core/SceneFile.h"

#include "QuietLog.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto roots = podium::SceneFile::BuildFromText(text, error, "fuzz.json");
    if (roots.empty()) return 0;
    std::vector<const podium::GameObject*> saved;
    for (const auto& root : roots) saved.push_back(root.get());
    const std::string written = podium::SceneFile::Write(saved);
    const auto again = podium::SceneFile::BuildFromText(written, error, "written.json");
    // What the writer writes, the reader reads.
    if (again.size() != roots.size()) std::abort();
    return 0;
}
