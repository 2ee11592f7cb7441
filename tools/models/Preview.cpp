#include "models/Preview.h"

#include "models/CarDesigns.h"

#include "platform/app/Window.h"
#include "platform/assets/AssetLoader.h"
#include "platform/assets/MeshFilter.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelAsset.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"

#include <vector>

namespace podium::models {

bool RenderPreview(const std::vector<std::string>& prefabs, const std::string& pngPath, std::string& error) {
    WindowOptions options;
    options.Offscreen = true;
    options.Width = 1600;
    options.Height = 700;
    if (!Window::Open(options, error)) return false;
    ModelAsset::Register();
    Scene& scene = SceneManager::CreateScene("Preview");
    scene.CreateObject("Settings")->AddComponent<RenderSettings>();
    GameObject* sun = scene.CreateObject("Sun");
    sun->GetTransform().SetLocalEulerAngles({50.0f, -30.0f, 0.0f});
    sun->AddComponent<Light>();
    GameObject* ground = scene.CreateObject("Ground");
    ground->GetTransform().LocalScale = {80.0f, 1.0f, 40.0f};
    ground->GetTransform().LocalPosition = {0.0f, -0.5f, 0.0f};
    Primitives::Register();
    ground->AddComponent<MeshFilter>()->SetMesh(MeshLibrary::Find("primitives/Cube"), "primitives/Cube");
    Material asphalt;
    asphalt.BaseColor = {0.45f, 0.46f, 0.47f, 1.0f};
    ground->AddComponent<MeshRenderer>()->Materials = {asphalt};

    // Two rows of cars, turned three-quarters towards the camera.
    std::vector<AssetHandle> handles;
    const size_t perRow = (prefabs.size() + 1) / 2;
    for (size_t i = 0; i < prefabs.size(); ++i) {
        const float row = i < perRow ? 0.0f : 1.0f;
        const float column = static_cast<float>(i % perRow);
        const Vector3 at{-9.0f + column * 6.0f, k_OriginHeight, row * 7.0f};
        handles.push_back(AssetLoader::InstantiateAsync(prefabs[i], at, math::Euler(0.0f, -140.0f, 0.0f)));
    }
    for (AssetHandle& h : handles)
        if (!AssetLoader::WaitForCompletion(h)) {
            error = h.Error();
            Window::Close();
            return false;
        }
    GameObject* cameraObject = scene.CreateObject("Camera");
    cameraObject->GetTransform().LocalPosition = {0.0f, 5.0f, -12.0f};
    cameraObject->GetTransform().LookAt({0.0f, 0.0f, 3.5f});
    cameraObject->AddComponent<Camera>()->FieldOfView = 45.0f;
    for (int i = 0; i < 3; ++i) World::Get().Frame(1.0f / 60.0f);
    const bool saved = Renderer::Get().SaveScreenshot(pngPath, error);
    for (AssetHandle& h : handles) AssetLoader::Release(h);
    World::Reset();
    Window::Close();
    return saved;
}

} // namespace podium::models
