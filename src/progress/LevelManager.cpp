/*
 * Reads the level list through the catalogue's own field visitor, and turns a career index of any
 * size into a load of one scene.
 */
#include "progress/LevelManager.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"

namespace podium {

std::shared_ptr<LevelManager> LevelManager::Load(const std::string& key, std::string& error) {
    auto catalogue = std::make_shared<LevelManager>();
    if (!SceneFile::ReadData(key, [&](FieldVisitor& v) { catalogue->VisitFields(v); }, error)) return nullptr;
    return catalogue;
}

AsyncOperation LevelManager::LoadLevelAsync(int32_t idx) const {
    const int32_t count = LevelCount();
    // The count test keeps the remainder from dividing by zero. With 5 levels, index 7 loads level
    // 2, while -3 stays -3 and fails below.
    const int32_t levelIdx = count > 0 ? idx % count : -1;
    if (levelIdx < 0) {
        const std::string error = Format("level catalogue: no level for index {0} among {1}", idx, count);
        Log::Error(error);
        AsyncOperation failed;
        failed.Complete(false, error);
        return failed;
    }
    return SceneManager::LoadSceneAsync(GetLevel(levelIdx).ScenePath(), LoadSceneMode::Single);
}

} // namespace podium
