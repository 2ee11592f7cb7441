/*
 * Turns a Model into glTF binary bytes, and splits glTF node matrices into engine poses for the
 * importer. WriteGlb fills one tinygltf model in the order materials, meshes, nodes, adding one
 * entry per source entry so that the Model's indices hold in the output as they stand. Vertex and
 * index data pass through a BufferWriter, which packs them into a single buffer and hands back
 * accessor indices for the primitives. Serialising to bytes comes last, once the meshes have
 * passed their check.
 */
#include "platform/assets/GltfConvert.h"
#include "platform/assets/GltfImport.h"

#include <glm/gtx/matrix_decompose.hpp>
#include <tiny_gltf.h>

#include <cstring>
#include <sstream>

namespace podium {

void gltf::DecomposeToEngine(const Matrix4& gltfMatrix, Vector3& position, Quaternion& rotation, Vector3& scale) {
    // Mirror both sides: S * M * S is the same transform seen in the engine's frame.
    Matrix4 mirror(1.0f);
    mirror[0][0] = -1.0f;
    // Negates the first row and the first column: a translation of (3, 1, 0) becomes (-3, 1, 0),
    // while m[0][0], negated twice, keeps its sign, so mirroring adds no negative scale.
    const Matrix4 m = mirror * gltfMatrix * mirror;
    Vector3 skew;
    Vector4 perspective;
    // Decomposition fails on a singular matrix, such as one scaled to zero along an axis. The
    // whole pose then falls back to identity, translation included, so the outputs are set either
    // way.
    if (!glm::decompose(m, scale, rotation, position, skew, perspective)) {
        position = Vector3(0.0f);
        rotation = math::Identity();
        scale = Vector3(1.0f);
    }
}

namespace {

// Grows buffer 0 of the model it is given. The constructor adds that buffer and View writes to the
// front one, so the model must have no buffers beforehand; the writer holds a reference and must
// not outlive the model.
class BufferWriter {
public:
    explicit BufferWriter(tinygltf::Model& model) : m_Model(model) {
        m_Model.buffers.emplace_back();
    }

    // Appends raw data as a buffer view and returns its index.
    int View(const void* data, size_t bytes, int target) {
        std::vector<unsigned char>& buffer = m_Model.buffers.front().data;
        while (buffer.size() % 4 != 0) buffer.push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        // Taken after the padding, so that each view starts on a multiple of 4, as float and
        // 32-bit accessors need: a buffer of 6 bytes is padded to 8 and the view starts at 8.
        view.byteOffset = buffer.size();
        view.byteLength = bytes;
        view.target = target;
        const auto* p = static_cast<const unsigned char*>(data);
        buffer.insert(buffer.end(), p, p + bytes);
        m_Model.bufferViews.push_back(view);
        return static_cast<int>(m_Model.bufferViews.size()) - 1;
    }

    // `values` is flat, with `components` floats per element: 12 floats at 3 components make 4
    // elements. With `bounds` set it also records the minimum and maximum of each component, which
    // glTF requires for POSITION.
    int FloatAccessor(const std::vector<float>& values, int components, int type, bool bounds) {
        tinygltf::Accessor accessor;
        accessor.bufferView = View(values.data(), values.size() * sizeof(float), TINYGLTF_TARGET_ARRAY_BUFFER);
        accessor.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        accessor.count = values.size() / static_cast<size_t>(components);
        accessor.type = type;
        if (bounds && accessor.count > 0) {
            accessor.minValues.assign(static_cast<size_t>(components), 1e30);
            accessor.maxValues.assign(static_cast<size_t>(components), -1e30);
            for (size_t i = 0; i < values.size(); ++i) {
                const size_t c = i % static_cast<size_t>(components);
                accessor.minValues[c] = std::min(accessor.minValues[c], static_cast<double>(values[i]));
                accessor.maxValues[c] = std::max(accessor.maxValues[c], static_cast<double>(values[i]));
            }
        }
        m_Model.accessors.push_back(accessor);
        return static_cast<int>(m_Model.accessors.size()) - 1;
    }

    // Triangles go out the other way round, as they came in (see the importer).
    int IndexAccessor(const uint32_t* indices, size_t count) {
        // Works on a copy, as the mesh is const, and drops an incomplete last triangle: 7 indices
        // give 6. Each (a, b, c) goes out as (a, c, b).
        std::vector<uint32_t> flipped(indices, indices + count - count % 3);
        for (size_t i = 0; i + 2 < flipped.size(); i += 3) std::swap(flipped[i + 1], flipped[i + 2]);
        count = flipped.size();
        tinygltf::Accessor accessor;
        accessor.bufferView = View(flipped.data(), count * sizeof(uint32_t), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        accessor.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
        accessor.count = count;
        accessor.type = TINYGLTF_TYPE_SCALAR;
        m_Model.accessors.push_back(accessor);
        return static_cast<int>(m_Model.accessors.size()) - 1;
    }

private:
    tinygltf::Model& m_Model;
};

void WriteMesh(const ModelMesh& mesh, BufferWriter& writer, tinygltf::Model& out) {
    const MeshData& data = *mesh.Data;
    std::vector<float> positions, normals, uvs, colors;
    for (const Vector3& p : data.Positions) {
        const Vector3 g = gltf::ToGltf(p);
        positions.insert(positions.end(), {g.x, g.y, g.z});
    }
    for (const Vector3& n : data.Normals) {
        const Vector3 g = gltf::ToGltf(n);
        normals.insert(normals.end(), {g.x, g.y, g.z});
    }
    for (const Vector2& uv : data.UVs) uvs.insert(uvs.end(), {uv.x, uv.y});
    for (const Vector4& c : data.Colors) colors.insert(colors.end(), {c.x, c.y, c.z, c.w});
    tinygltf::Mesh m;
    m.name = mesh.Name;
    std::map<std::string, int> attributes;
    attributes["POSITION"] = writer.FloatAccessor(positions, 3, TINYGLTF_TYPE_VEC3, true);
    // Optional attributes go out only when they cover every vertex, since the accessors of one
    // primitive must have equal counts.
    if (normals.size() == positions.size()) attributes["NORMAL"] = writer.FloatAccessor(normals, 3, TINYGLTF_TYPE_VEC3, false);
    if (uvs.size() / 2 == data.Positions.size() && !uvs.empty())
        attributes["TEXCOORD_0"] = writer.FloatAccessor(uvs, 2, TINYGLTF_TYPE_VEC2, false);
    if (colors.size() / 4 == data.Positions.size() && !colors.empty())
        attributes["COLOR_0"] = writer.FloatAccessor(colors, 4, TINYGLTF_TYPE_VEC4, false);
    std::vector<SubMesh> subMeshes = data.SubMeshes;
    if (subMeshes.empty()) subMeshes.push_back({0, static_cast<uint32_t>(data.Indices.size()), 0});
    for (size_t i = 0; i < subMeshes.size(); ++i) {
        const SubMesh& sub = subMeshes[i];
        // A range past the end of the index array is skipped; `i` still advances, so later
        // sub-meshes keep their own materials.
        if (sub.FirstIndex + sub.IndexCount > data.Indices.size()) continue;
        tinygltf::Primitive primitive;
        // The primitives all point at the same accessors, so vertices are stored once however many
        // sub-meshes there are. AppendPrimitive recognises the shared set when the file is read
        // back.
        primitive.attributes = attributes;
        primitive.mode = TINYGLTF_MODE_TRIANGLES;
        primitive.indices = writer.IndexAccessor(data.Indices.data() + sub.FirstIndex, sub.IndexCount);
        primitive.material = i < mesh.Materials.size() ? mesh.Materials[i] : -1;
        m.primitives.push_back(primitive);
    }
    out.meshes.push_back(m);
}

// Only what differs from the defaults, so a node drawn the usual way carries no extras.
tinygltf::Value DrawingExtras(const ModelDrawing& drawing) {
    const ModelDrawing plain;
    tinygltf::Value::Object extras;
    if (drawing.ShadowOnly != plain.ShadowOnly) extras[gltf::k_ShadowOnlyKey] = tinygltf::Value(drawing.ShadowOnly);
    if (drawing.CastShadows != plain.CastShadows) extras[gltf::k_CastShadowsKey] = tinygltf::Value(drawing.CastShadows);
    if (drawing.MinViewDistance > 0.0f)
        extras[gltf::k_MinViewDistanceKey] = tinygltf::Value(static_cast<double>(drawing.MinViewDistance));
    if (drawing.MaxViewDistance > 0.0f)
        extras[gltf::k_MaxViewDistanceKey] = tinygltf::Value(static_cast<double>(drawing.MaxViewDistance));
    return extras.empty() ? tinygltf::Value() : tinygltf::Value(extras);
}

} // namespace

bool GltfImport::WriteGlb(const Model& model, std::string& bytes, std::string& error) {
    tinygltf::Model out;
    out.asset.version = "2.0";
    out.asset.generator = "podium";
    BufferWriter writer(out);
    for (const ModelMaterial& material : model.Materials) {
        tinygltf::Material m;
        m.name = material.Name;
        const Color base = gltf::GammaToLinear(material.BaseColor);
        m.pbrMetallicRoughness.baseColorFactor = {base.r, base.g, base.b, base.a};
        m.pbrMetallicRoughness.metallicFactor = material.Metallic;
        // Roughness is the complement of smoothness: 0.2 becomes 0.8, and ReadGlb turns it back.
        m.pbrMetallicRoughness.roughnessFactor = 1.0 - material.Smoothness;
        const Color emission = gltf::GammaToLinear(material.Emission);
        m.emissiveFactor = {emission.r, emission.g, emission.b};
        // Without BLEND the material keeps glTF's default opaque mode, in which alpha is ignored.
        // An alpha of 0.9995 still counts as opaque.
        if (material.BaseColor.a < 0.999f) m.alphaMode = "BLEND";
        out.materials.push_back(m);
    }
    for (const ModelMesh& mesh : model.Meshes) {
        // Fails instead of skipping, because a missing entry would shift the mesh indices that
        // nodes hold. `bytes` is untouched on failure.
        if (!mesh.Data || mesh.Data->Positions.empty()) {
            error = "mesh " + mesh.Name + " is empty";
            return false;
        }
        WriteMesh(mesh, writer, out);
    }
    for (const ModelNode& node : model.Nodes) {
        tinygltf::Node n;
        n.name = node.Name;
        const Vector3 t = gltf::ToGltf(node.Position);
        const Quaternion r = gltf::ToGltf(node.Rotation);
        // Default parts of the pose are left out. Mirroring x = 0 gives -0, which still compares
        // equal to 0.
        if (t != Vector3(0.0f)) n.translation = {t.x, t.y, t.z};
        if (r != math::Identity()) n.rotation = {r.x, r.y, r.z, r.w};
        if (node.Scale != Vector3(1.0f)) n.scale = {node.Scale.x, node.Scale.y, node.Scale.z};
        n.mesh = node.Mesh;
        n.children = node.Children;
        n.extras = DrawingExtras(node.Drawing);
        out.nodes.push_back(n);
    }
    tinygltf::Scene scene;
    scene.nodes = model.Roots;
    out.scenes.push_back(scene);
    out.defaultScene = 0;
    tinygltf::TinyGLTF writerApi;
    std::ostringstream stream;
    if (!writerApi.WriteGltfSceneToStream(&out, stream, false, true)) {
        error = "the glTF writer failed";
        return false;
    }
    bytes = stream.str();
    return true;
}

} // namespace podium
