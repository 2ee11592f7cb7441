/*
 * Opens an offscreen window sized to a grid of cells, builds a scene with a sun, a ground slab and
 * a row of cars along x, and gives each view of a car its own camera and viewport cell. The loads
 * are started for all the cars first and waited for afterwards; only then do a few frames run and
 * the picture get saved. The window has to be open before the scene is built.
 */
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

#include <cmath>
#include <vector>

namespace podium::models {

namespace {
// The views of one car: yaw of the camera round the car (degrees, 0 in front) and its height.
struct View {
    float Yaw, Height;
};
constexpr View k_Views[] = {{-35.0f, 1.6f}, {-90.0f, 0.9f}, {-150.0f, 1.8f}};
constexpr size_t k_ViewCount = sizeof(k_Views) / sizeof(k_Views[0]);
constexpr float k_CarSpacing = 40.0f;    // m between the cars, so no view sees a neighbour
constexpr float k_ViewDistance = 8.5f;   // m from the car's middle
constexpr int k_CellWidth = 480;
constexpr int k_CellHeight = 270;
} // namespace

bool RenderPreview(const std::vector<std::string>& prefabs, const std::string& pngPath, std::string& error) {
    // Two cars to a row when there are many, each with its views side by side.
    const size_t carsPerRow = prefabs.size() > 4 ? 2 : 1;
    // Rounds up so that an odd car still gets a row: five cars at two to a row need three rows,
    // which with six columns makes a sheet of 2880 by 810 pixels.
    const size_t rows = (prefabs.size() + carsPerRow - 1) / carsPerRow;
    const size_t columns = carsPerRow * k_ViewCount;
    WindowOptions options;
    options.Offscreen = true;
    options.Width = static_cast<int>(columns) * k_CellWidth;
    options.Height = static_cast<int>(rows) * k_CellHeight;
    if (!Window::Open(options, error)) return false;
    ModelAsset::Register();
    Scene& scene = SceneManager::CreateScene("Preview");
    scene.CreateObject("Settings")->AddComponent<RenderSettings>();
    GameObject* sun = scene.CreateObject("Sun");
    sun->GetTransform().SetLocalEulerAngles({50.0f, -30.0f, 0.0f});
    sun->AddComponent<Light>();
    GameObject* ground = scene.CreateObject("Ground");
    const float length = k_CarSpacing * static_cast<float>(prefabs.size() + 1);
    ground->GetTransform().LocalScale = {length, 1.0f, 40.0f};
    // For a cube one unit wide the slab starts one spacing before the first car and ends one
    // beyond the last: two cars, at x = 0 and 40, stand on a slab from -40 to 80.
    ground->GetTransform().LocalPosition = {length * 0.5f - k_CarSpacing, -0.5f, 0.0f};
    Primitives::Register();
    ground->AddComponent<MeshFilter>()->SetMesh(MeshLibrary::Find("primitives/Cube"), "primitives/Cube");
    Material asphalt;
    asphalt.BaseColor = {0.45f, 0.46f, 0.47f, 1.0f};
    ground->AddComponent<MeshRenderer>()->Materials = {asphalt};

    std::vector<AssetHandle> handles;
    for (size_t i = 0; i < prefabs.size(); ++i) {
        const Vector3 at{static_cast<float>(i) * k_CarSpacing, k_OriginHeight, 0.0f};
        handles.push_back(AssetLoader::InstantiateAsync(prefabs[i], at, math::Identity()));
        for (size_t v = 0; v < k_ViewCount; ++v) {
            const float yaw = k_Views[v].Yaw * math::k_Deg2Rad;
            GameObject* cameraObject = scene.CreateObject("Camera");
            // Yaw 0 puts the camera on +z and -90 on -x. The origin height contained in the car's
            // position is taken off again, so a view's Height counts from y = 0.
            cameraObject->GetTransform().LocalPosition =
                at + Vector3(std::sin(yaw) * k_ViewDistance, k_Views[v].Height - k_OriginHeight, std::cos(yaw) * k_ViewDistance);
            cameraObject->GetTransform().LookAt(at + Vector3(0.0f, 0.1f, 0.0f));
            auto* camera = cameraObject->AddComponent<Camera>();
            camera->FieldOfView = 34.0f;
            // With two cars to a row, car 3 lands in row 1 and its views in columns 3 to 5.
            const size_t row = i / carsPerRow, column = (i % carsPerRow) * k_ViewCount + v;
            camera->Viewport = {static_cast<float>(column) / static_cast<float>(columns),
                                static_cast<float>(row) / static_cast<float>(rows), 1.0f / static_cast<float>(columns),
                                1.0f / static_cast<float>(rows)};
        }
    }
    for (AssetHandle& h : handles)
        if (!AssetLoader::WaitForCompletion(h)) {
            error = h.Error();
            Window::Close();
            return false;
        }
    // The waits above must come first, or these frames would be drawn without the cars.
    for (int i = 0; i < 3; ++i) World::Get().Frame(1.0f / 60.0f);
    // Kept in a variable because the handles, the world and the window are still to be taken down,
    // whether or not the save worked.
    const bool saved = Renderer::Get().SaveScreenshot(pngPath, error);
    for (AssetHandle& h : handles) AssetLoader::Release(h);
    World::Reset();
    Window::Close();
    return saved;
}

} // namespace podium::models
