#pragma once
// The level catalogue: the level scenes in career order. A level's index here is its index
// everywhere (career, level selection, record keys); the career wraps around the list in seasons.
#include "platform/core/Scene.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace podium {

struct Level {
    std::string SceneAssetPath;          // the level's scene, loaded by this path
    std::string PreviewImageReference;   // the level selection's picture, a key in the asset loader
    float LengthMetres = 0.0f;           // of a lap along the road's centre line; 0 when not known

    const std::string& ScenePath() const { return SceneAssetPath; }

    template <class V> void VisitFields(V& v) {
        v("SceneAssetPath", SceneAssetPath);
        v("PreviewImageReference", PreviewImageReference);
        v("LengthMetres", LengthMetres);
    }
};

class LevelManager {
public:
    static constexpr const char* k_DefaultKey = "levels/LevelManager.json";

    std::vector<Level> Levels;

    template <class V> void VisitFields(V& v) { v("Levels", Levels); }

    // Reads a level catalogue asset; null (with the reason in `error`) when it cannot be read.
    static std::shared_ptr<LevelManager> Load(const std::string& key, std::string& error);

    int32_t LevelCount() const { return static_cast<int32_t>(Levels.size()); }
    // No wrap-around: `i` must name a level.
    const Level& GetLevel(int32_t i) const { return Levels.at(static_cast<size_t>(i)); }

    // Starts loading level `idx` modulo the level count in place of every loaded scene. The
    // remainder keeps the sign of `idx`, so a negative index names no level; such an index (or an
    // empty catalogue) is logged and yields an operation that has already failed.
    AsyncOperation LoadLevelAsync(int32_t idx) const;
};

} // namespace podium
