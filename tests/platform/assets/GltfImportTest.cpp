/*
 * Tests the .glb writer and reader first on models in memory, then through the asset loader down
 * to the components of the created objects. SampleModel feeds the round trips, while
 * HandWrittenGlb fixes the coordinate frame from outside, since a mirroring mistake made alike in
 * writer and reader would cancel out in a round trip. The loader tests share one order: write the
 * files to a temporary assets folder, register the model type, make a scene, instantiate, wait,
 * check and release the handle.
 */
#include "platform/assets/AssetLoader.h"
#include "platform/assets/GltfImport.h"
#include "platform/assets/MeshFilter.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelAsset.h"
#include "support/EngineFixture.h"
#include "support/TempAssets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace podium {
namespace {

// Builds one upward-facing triangle per sub-mesh, each with its own three vertices and set 2 units
// further along x so that none overlap. With two sub-meshes the second uses vertices and indices 3
// to 5 and starts at x = 2.
std::shared_ptr<MeshData> Triangles(int subMeshes) {
    auto mesh = std::make_shared<MeshData>();
    for (int s = 0; s < subMeshes; ++s) {
        // Taken before the new vertices go in, so it is the index of the first of them.
        const auto base = static_cast<uint32_t>(mesh->Positions.size());
        const float x = static_cast<float>(s) * 2.0f;
        mesh->Positions.insert(mesh->Positions.end(), {{x, 0, 0}, {x, 0, 1}, {x + 1, 0, 0}});
        mesh->Normals.insert(mesh->Normals.end(), 3, Vector3(0, 1, 0));
        mesh->Indices.insert(mesh->Indices.end(), {base, base + 1, base + 2});
        mesh->SubMeshes.push_back({static_cast<uint32_t>(s * 3), 3, s});
    }
    // The bounds depend on the positions, so they are worked out once the last triangle is in.
    mesh->RecalculateBounds();
    return mesh;
}

// A car-like model: a root with a two-colour body, a turned wheel and a centre-of-mass marker.
Model SampleModel() {
    Model model;
    model.Materials.push_back({"Paint", {0.8f, 0.1f, 0.1f, 1.0f}, {0, 0, 0, 1}, 0.3f, 0.7f});
    // The alpha of 0.5 is what the loader test relies on when it expects the second material to be
    // transparent.
    model.Materials.push_back({"Glass", {0.2f, 0.3f, 0.4f, 0.5f}, {0, 0, 0, 1}, 0.0f, 0.9f});
    // The last list holds one entry per sub-mesh, an index into Materials. The wheel's -1 points
    // at none of them and has to survive the round trip as -1.
    model.Meshes.push_back({"Body", Triangles(2), {0, 1}});
    model.Meshes.push_back({"Wheel", Triangles(1), {-1}});
    // AddNode returns the index that the children need as their parent. Nodes are numbered in the
    // order they are added: Car 0, Body 1, wheel 2, COM 3; the round-trip test uses the 2
    // directly.
    const int root = model.AddNode(ModelNode("Car"));
    ModelNode body{"Body"};
    body.Mesh = 0;
    model.AddNode(body, root);
    ModelNode wheel{"Wheel_Front_Left"};
    wheel.Position = {-0.8f, 0.34f, 1.3f};
    wheel.Rotation = math::Euler(0.0f, 180.0f, 0.0f);
    wheel.Mesh = 1;
    model.AddNode(wheel, root);
    ModelNode com{"COM"};
    com.Position = {0.0f, -0.5f, 0.0f};
    model.AddNode(com, root);
    return model;
}

TEST(GltfImportTest, WritesAndReadsBackNamesHierarchyPosesMeshesAndColours) {
    const Model original = SampleModel();
    std::string bytes, error;
    ASSERT_TRUE(GltfImport::WriteGlb(original, bytes, error)) << error;
    // A .glb starts with these four characters, so this checks the container before the reader is
    // involved.
    ASSERT_EQ(bytes.substr(0, 4), "glTF");
    Model read;
    ASSERT_TRUE(GltfImport::ReadGlb(bytes, read, error)) << error;

    // These sizes are asserted, not just expected, because the lines after them index into the
    // lists.
    ASSERT_EQ(read.Roots.size(), 1u);
    const ModelNode& root = read.Nodes[static_cast<size_t>(read.Roots[0])];
    EXPECT_EQ(root.Name, "Car");
    ASSERT_EQ(root.Children.size(), 3u);
    EXPECT_EQ(read.Nodes[static_cast<size_t>(root.Children[0])].Name, "Body");
    const ModelNode& wheel = read.Nodes[static_cast<size_t>(read.FindNode("Wheel_Front_Left"))];
    EXPECT_NEAR(wheel.Position.x, -0.8f, 1e-5f);
    EXPECT_NEAR(wheel.Position.z, 1.3f, 1e-5f);
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // dropped; a magnitude of 1 means equal rotations.
    EXPECT_NEAR(glm::abs(glm::dot(wheel.Rotation, original.Nodes[2].Rotation)), 1.0f, 1e-5f);
    EXPECT_NEAR(read.Nodes[static_cast<size_t>(read.FindNode("COM"))].Position.y, -0.5f, 1e-6f);

    ASSERT_EQ(read.Meshes.size(), 2u);
    const MeshData& body = *read.Meshes[0].Data;
    // Exact comparison works for floats here because mirroring only flips the sign of x, and
    // flipping it twice loses nothing.
    EXPECT_EQ(body.Positions, original.Meshes[0].Data->Positions);
    EXPECT_EQ(body.Indices, original.Meshes[0].Data->Indices);
    ASSERT_EQ(body.SubMeshes.size(), 2u);
    // The second sub-mesh begins after the three indices of the first, so the split into two
    // colours has been kept.
    EXPECT_EQ(body.SubMeshes[1].FirstIndex, 3u);
    EXPECT_EQ(read.Meshes[0].Materials, (std::vector<int>{0, 1}));
    EXPECT_EQ(read.Meshes[1].Materials, (std::vector<int>{-1}));
    ASSERT_EQ(read.Materials.size(), 2u);
    EXPECT_NEAR(read.Materials[0].BaseColor.r, 0.8f, 1e-3f);
    EXPECT_NEAR(read.Materials[0].BaseColor.g, 0.1f, 1e-3f);
    EXPECT_NEAR(read.Materials[1].BaseColor.a, 0.5f, 1e-6f);
    EXPECT_NEAR(read.Materials[0].Smoothness, 0.7f, 1e-5f);
}

// A minimal .glb as other tools write it: one node moved and turned in glTF's own frame, with
// one triangle.
std::string HandWrittenGlb() {
    // Nine floats of 4 bytes make the 36 bytes that the JSON below gives as byteLength; the two
    // have to change together.
    const float positions[] = {0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::string bin(reinterpret_cast<const char*>(positions), sizeof(positions));
    // The rotation is in the order x, y, z, w: 0.7071 is the sine and cosine of 45 degrees, half
    // of a quarter turn about y. The primitive has neither indices nor normals, so the reader has
    // to supply both.
    const std::string json =
        R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],)"
        R"("nodes":[{"name":"Mover","translation":[1,2,3],"rotation":[0,0.70710678,0,0.70710678],"mesh":0}],)"
        R"("meshes":[{"name":"Tri","primitives":[{"attributes":{"POSITION":0}}]}],)"
        R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,0,1]}],)"
        R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36}],"buffers":[{"byteLength":36}]})";
    // Chunks in a .glb are aligned to 4 bytes, and JSON is padded with spaces. The length fields
    // below count the padding; the 36 binary bytes need none.
    std::string paddedJson = json;
    while (paddedJson.size() % 4) paddedJson += ' ';
    // Copies the number's bytes as they lie in memory, which gives the little-endian fields of a
    // .glb on a little-endian machine.
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    // The total covers the 12-byte file header and, for each of the two chunks, an 8-byte header
    // and its contents.
    const uint32_t total = 12 + 8 + static_cast<uint32_t>(paddedJson.size()) + 8 + static_cast<uint32_t>(bin.size());
    // The explicit length of 4 keeps the zero byte of the chunk type; built from the literal
    // alone, the string would end before it.
    return "glTF" + u32(2) + u32(total) + u32(static_cast<uint32_t>(paddedJson.size())) + "JSON" + paddedJson +
           u32(static_cast<uint32_t>(bin.size())) + std::string("BIN\0", 4) + bin;
}

TEST(GltfImportTest, MirrorsGltfsFrameIntoTheEngines) {
    Model model;
    std::string error;
    ASSERT_TRUE(GltfImport::ReadGlb(HandWrittenGlb(), model, error)) << error;
    ASSERT_EQ(model.Nodes.size(), 1u);
    const ModelNode& node = model.Nodes[0];
    // glTF's +x is the model's left: our -x.
    EXPECT_NEAR(node.Position.x, -1.0f, 1e-6f);
    // Only x changes sign; y and z come through as written.
    EXPECT_NEAR(node.Position.y, 2.0f, 1e-6f);
    EXPECT_NEAR(node.Position.z, 3.0f, 1e-6f);
    // A quarter turn that takes glTF's forward to its +x takes ours to our -x.
    const Vector3 forward = node.Rotation * math::k_Forward;
    EXPECT_NEAR(forward.x, -1.0f, 1e-5f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-5f);
    const MeshData& mesh = *model.Meshes[0].Data;
    ASSERT_EQ(mesh.Positions.size(), 3u);
    // The file's second vertex is (1, 0, 0), so vertices are mirrored just as node positions are.
    EXPECT_EQ(mesh.Positions[1], Vector3(-1, 0, 0));
    // Mirroring one axis reverses the winding, so two indices trade places to keep the same side
    // in front.
    EXPECT_EQ(mesh.Indices, (std::vector<uint32_t>{0, 2, 1})) << "an unindexed primitive, turned round";
    // In glTF this triangle winds clockwise seen from above: its front faces down. It still does.
    ASSERT_EQ(mesh.Normals.size(), 3u);
    // The normal follows from the new order: the edges from vertex 0 are (0, 0, 1) and (-1, 0, 0),
    // and their cross product is (0, -1, 0).
    EXPECT_NEAR(mesh.Normals[0].y, -1.0f, 1e-5f);
}

TEST(GltfImportTest, RejectsWhatIsNotAGlb) {
    Model model;
    std::string error;
    // Three kinds of bad input: nothing, text without the right start, and a real file cut short.
    // The 40 bytes hold the file header, the first chunk header and 20 bytes of JSON, so there the
    // start is right but the stated lengths reach past the end.
    for (const std::string& bytes : {std::string(), std::string("not a model at all"), HandWrittenGlb().substr(0, 40)}) {
        // Cleared each time, or the message from the previous input would satisfy the check for
        // this one.
        error.clear();
        EXPECT_FALSE(GltfImport::ReadGlb(bytes, model, error));
        EXPECT_FALSE(error.empty());
    }
}

class GltfAssetTest : public testing::EngineTest {};

TEST_F(GltfAssetTest, InstantiatesAsAnObjectTreeWithMeshesAndMaterials) {
    testing::TempAssets assets;
    std::string bytes, error;
    ASSERT_TRUE(GltfImport::WriteGlb(SampleModel(), bytes, error)) << error;
    assets.Write("models/Sample.glb", bytes);
    ModelAsset::Register();
    MakeScene();
    AssetHandle handle = AssetLoader::InstantiateAsync("models/Sample.glb", {5, 0, 0}, math::Identity());
    ASSERT_TRUE(AssetLoader::WaitForCompletion(handle)) << handle.Error();
    GameObject* car = handle.Instance();
    ASSERT_NE(car, nullptr);
    // The model's only root becomes the instance itself, with no extra object around it, and takes
    // the requested position.
    EXPECT_EQ(car->Name, "Car");
    EXPECT_EQ(car->GetTransform().Position(), Vector3(5, 0, 0));
    GameObject* body = car->Find("Body");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(car->Find("Wheel_Front_Left"), nullptr);
    ASSERT_NE(car->Find("COM"), nullptr);
    auto* filter = body->GetComponent<MeshFilter>();
    ASSERT_NE(filter, nullptr);
    // The key is the asset path, a # and the name of the mesh, not of the node: the prefab test
    // below asks for #Wheel although the node is called Wheel_Front_Left.
    EXPECT_EQ(filter->MeshKey(), "models/Sample.glb#Body");
    // The filter holds the very mesh that the library hands out under this key, not a copy of its
    // own.
    EXPECT_EQ(MeshLibrary::Find("models/Sample.glb#Body"), filter->Mesh());
    auto* renderer = body->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(renderer->Materials.size(), 2u);
    EXPECT_NEAR(renderer->Materials[0].BaseColor.r, 0.8f, 1e-3f);
    EXPECT_TRUE(renderer->Materials[1].Transparent);
    AssetLoader::Release(handle);
}

TEST_F(GltfAssetTest, APrefabAddsComponentsToTheModel) {
    testing::TempAssets assets;
    std::string bytes, error;
    ASSERT_TRUE(GltfImport::WriteGlb(SampleModel(), bytes, error)) << error;
    assets.Write("models/Sample.glb", bytes);
    // Car has no mesh in SampleModel, so the MeshFilter found on the root must come from this
    // prefab. Its key names a mesh of the same .glb, and a non-null mesh shows that the key was
    // resolved.
    assets.Write("prefabs/Racer.json",
                 R"({"objects":[{"prefab":"models/Sample.glb","name":"Racer","components":[{"type":"MeshFilter","Mesh":"models/Sample.glb#Wheel"}]}]})");
    ModelAsset::Register();
    MakeScene();
    AssetHandle handle = AssetLoader::InstantiateAsync("prefabs/Racer.json", {0, 0, 0}, math::Identity());
    ASSERT_TRUE(AssetLoader::WaitForCompletion(handle)) << handle.Error();
    GameObject* racer = handle.Instance();
    ASSERT_NE(racer, nullptr);
    // The prefab's name replaces the root's own name, Car, while the children keep theirs.
    EXPECT_EQ(racer->Name, "Racer");
    ASSERT_NE(racer->Find("Body"), nullptr);
    ASSERT_NE(racer->GetComponent<MeshFilter>(), nullptr);
    EXPECT_NE(racer->GetComponent<MeshFilter>()->Mesh(), nullptr);
    AssetLoader::Release(handle);
}

// A model's levels of detail and its shadow's stand-in, asked for in its nodes' extras, reach the
// renderers of every instance, through a prefab too (instances are copies of one loaded template).
TEST_F(GltfAssetTest, TheDrawingANodeAsksForReachesEveryInstancesRenderer) {
    Model model = SampleModel();
    const int root = model.Roots.front();
    ModelDrawing near;
    near.CastShadows = false;
    // Body ends at 30.5 and Far starts at 30, so the two ranges overlap by half a unit instead of
    // leaving a gap.
    near.MaxViewDistance = 30.5f;
    model.Nodes[static_cast<size_t>(model.FindNode("Body"))].Drawing = near;
    ModelNode far{"Far"};
    // Far uses the same mesh as Body, so the two differ only in their drawing settings, and these
    // must be kept per node, not per mesh.
    far.Mesh = 0;
    far.Drawing.CastShadows = false;
    far.Drawing.MinViewDistance = 30.0f;
    model.AddNode(far, root);
    ModelNode shadow{"Shadow"};
    shadow.Mesh = 1;
    shadow.Drawing.ShadowOnly = true;
    model.AddNode(shadow, root);
    std::string bytes, error;
    ASSERT_TRUE(GltfImport::WriteGlb(model, bytes, error)) << error;
    Model read;
    ASSERT_TRUE(GltfImport::ReadGlb(bytes, read, error)) << error;
    // The loop below pairs nodes by index, so the counts must agree first; it also requires that
    // writing and reading keep the node order.
    ASSERT_EQ(read.Nodes.size(), model.Nodes.size());
    for (size_t i = 0; i < model.Nodes.size(); ++i) EXPECT_EQ(read.Nodes[i].Drawing, model.Nodes[i].Drawing) << model.Nodes[i].Name;

    testing::TempAssets assets;
    assets.Write("models/Sample.glb", bytes);
    // This prefab adds no components, so the settings checked below can only come from the model.
    assets.Write("prefabs/Racer.json", R"({"objects":[{"prefab":"models/Sample.glb","name":"Racer"}]})");
    ModelAsset::Register();
    MakeScene();
    // The second round asks for the same prefab after the first handle was released, and its
    // renderers must carry the same settings.
    for (int instance = 0; instance < 2; ++instance) {
        SCOPED_TRACE(instance);
        AssetHandle handle = AssetLoader::InstantiateAsync("prefabs/Racer.json", {0, 0, 0}, math::Identity());
        ASSERT_TRUE(AssetLoader::WaitForCompletion(handle)) << handle.Error();
        GameObject* racer = handle.Instance();
        ASSERT_NE(racer, nullptr);
        // The wheel asked for nothing and must show the defaults, which proves that settings from
        // the other nodes do not spill over. Shadow shares the wheel's mesh and still has to
        // differ from it.
        const struct {
            const char* Node;
            ModelDrawing Drawing;
        } expected[] = {{"Body", near}, {"Wheel_Front_Left", {}}, {"Far", far.Drawing}, {"Shadow", shadow.Drawing}};
        for (const auto& e : expected) {
            SCOPED_TRACE(e.Node);
            GameObject* object = racer->Find(e.Node);
            ASSERT_NE(object, nullptr);
            const MeshRenderer* renderer = object->GetComponent<MeshRenderer>();
            ASSERT_NE(renderer, nullptr);
            EXPECT_EQ(renderer->ShadowOnly, e.Drawing.ShadowOnly);
            EXPECT_EQ(renderer->CastShadows, e.Drawing.CastShadows);
            EXPECT_EQ(renderer->MinViewDistance, e.Drawing.MinViewDistance);
            EXPECT_EQ(renderer->MaxViewDistance, e.Drawing.MaxViewDistance);
        }
        AssetLoader::Release(handle);
    }
}

TEST_F(GltfAssetTest, ABrokenFileFailsItsLoad) {
    testing::TempAssets assets;
    // The text starts with the right four characters, so the load has to fail on what follows
    // them.
    assets.Write("models/Broken.glb", "glTF but nothing else");
    ModelAsset::Register();
    MakeScene();
    AssetHandle handle = AssetLoader::InstantiateAsync("models/Broken.glb", {0, 0, 0}, math::Identity());
    // The failure arrives as a false result with a message on the handle, and the handle is
    // released just as after a successful load.
    EXPECT_FALSE(AssetLoader::WaitForCompletion(handle));
    EXPECT_FALSE(handle.Error().empty());
    AssetLoader::Release(handle);
}

} // namespace
} // namespace podium
