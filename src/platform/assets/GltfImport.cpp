/*
 * Decodes glTF binary bytes into a Model in the engine's frame, and holds the Model's own node
 * helpers. ReadGlb lets tinygltf parse the container, then converts materials, meshes and nodes in
 * that order, because meshes check material indices and nodes check mesh indices against what has
 * been read. AppendPrimitive does the vertex work for a triangle primitive through AccessorReader,
 * which checks an accessor's range once and then reads elements unchecked. Roots are chosen last,
 * when it is known which nodes have a parent. AddMeshesToLibrary is a separate later step that
 * registers the meshes by key.
 */
#include "platform/assets/GltfImport.h"

#include "platform/assets/GltfConvert.h"
#include "platform/assets/MeshFilter.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mutex>

namespace podium {

// A parent must already be in the list; with 3 nodes present, AddNode(node, 7) appends node 3 as a
// root. The push may move the array, so references into Nodes do not survive the call.
int Model::AddNode(ModelNode node, int parent) {
    Nodes.push_back(std::move(node));
    const int index = static_cast<int>(Nodes.size()) - 1;
    if (parent >= 0 && parent < index) Nodes[parent].Children.push_back(index);
    else Roots.push_back(index);
    return index;
}

int Model::FindNode(const std::string& name) const {
    for (size_t i = 0; i < Nodes.size(); ++i)
        if (Nodes[i].Name == name) return static_cast<int>(i);
    return -1;
}

namespace {

// Reads accessor element `i` as up to four floats, whatever its component type.
class AccessorReader {
public:
    // Each failed check returns early and leaves m_Valid false, so Count() gives 0 and no element
    // may be read. The reader keeps pointers into `model`, which must outlive it.
    AccessorReader(const tinygltf::Model& model, int accessorIndex) {
        if (accessorIndex < 0 || accessorIndex >= static_cast<int>(model.accessors.size())) return;
        m_Accessor = &model.accessors[accessorIndex];
        if (m_Accessor->bufferView < 0 || m_Accessor->bufferView >= static_cast<int>(model.bufferViews.size())) return;
        const tinygltf::BufferView& view = model.bufferViews[m_Accessor->bufferView];
        if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size())) return;
        const std::vector<unsigned char>& data = model.buffers[view.buffer].data;
        m_Components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(m_Accessor->type));
        m_ComponentSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(m_Accessor->componentType));
        if (m_Components <= 0 || m_ComponentSize <= 0) return;
        m_Stride = m_Accessor->ByteStride(view);
        if (m_Stride <= 0) return;
        const size_t start = view.byteOffset + m_Accessor->byteOffset;
        // The last element needs only its own bytes, not a full stride: 4 float triples
        // interleaved at stride 32 need 3 * 32 + 12 = 108 bytes past the start.
        const size_t needed = m_Accessor->count == 0 ? 0
                                                     : start + (m_Accessor->count - 1) * static_cast<size_t>(m_Stride) +
                                                           static_cast<size_t>(m_Components * m_ComponentSize);
        if (needed > data.size() || start + 0 > data.size()) return;
        m_Data = data.data() + start;
        m_Valid = true;
    }

    bool Valid() const { return m_Valid; }
    size_t Count() const { return m_Valid ? m_Accessor->count : 0; }
    int Components() const { return m_Components; }

    // There are no range checks here: the caller keeps i below Count() and c below Components(),
    // on a valid reader. Wider values are copied out with memcpy because the bytes need not be
    // aligned for their type.
    float Get(size_t i, int c) const {
        const unsigned char* p = m_Data + i * static_cast<size_t>(m_Stride) + static_cast<size_t>(c * m_ComponentSize);
        const bool normalized = m_Accessor->normalized;
        switch (m_Accessor->componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                std::memcpy(&f, p, 4);
                return f;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized ? *p / 255.0f : *p;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t v;
                std::memcpy(&v, p, 2);
                return normalized ? v / 65535.0f : v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                uint32_t v;
                std::memcpy(&v, p, 4);
                return static_cast<float>(v);
            }
            case TINYGLTF_COMPONENT_TYPE_BYTE: {
                const auto v = static_cast<int8_t>(*p);
                // The signed range has one value more below zero: -128 / 127 is about -1.008 and
                // is clamped to -1.
                return normalized ? std::max(v / 127.0f, -1.0f) : v;
            }
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                int16_t v;
                std::memcpy(&v, p, 2);
                return normalized ? std::max(v / 32767.0f, -1.0f) : v;
            }
            default: return 0.0f;
        }
    }

    // Separate from Get because a float holds every whole number exactly only up to 16777216;
    // larger vertex indices could be rounded. Component types not listed give 0.
    uint32_t GetIndex(size_t i) const {
        const unsigned char* p = m_Data + i * static_cast<size_t>(m_Stride);
        switch (m_Accessor->componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return *p;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t v;
                std::memcpy(&v, p, 2);
                return v;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                uint32_t v;
                std::memcpy(&v, p, 4);
                return v;
            }
            default: return 0;
        }
    }

private:
    const tinygltf::Accessor* m_Accessor = nullptr;
    const unsigned char* m_Data = nullptr;
    int m_Components = 0;
    int m_ComponentSize = 0;
    int m_Stride = 0;
    bool m_Valid = false;
};

int AttributeOf(const tinygltf::Primitive& primitive, const char* name) {
    auto it = primitive.attributes.find(name);
    return it == primitive.attributes.end() ? -1 : it->second;
}

// Vertex attributes already read for a mesh, by their accessors: primitives that share them
// (one per material over the same vertices) share the vertices.
using AttributeKey = std::array<int, 4>;
using SharedVertices = std::map<AttributeKey, uint32_t>;

// Appends one triangle primitive to `mesh` as a new sub-mesh. False when it carries no positions.
bool AppendPrimitive(const tinygltf::Model& source, const tinygltf::Primitive& primitive, MeshData& mesh,
                     int subMeshMaterial, SharedVertices& shared) {
    // An absent attribute enters the key as -1, so primitives share vertices only when all four
    // entries match, absences included.
    const AttributeKey attributes{AttributeOf(primitive, "POSITION"), AttributeOf(primitive, "NORMAL"),
                                  AttributeOf(primitive, "TEXCOORD_0"), AttributeOf(primitive, "COLOR_0")};
    AccessorReader positions(source, attributes[0]);
    // Returns before `mesh` or `shared` is touched, so the caller can drop the primitive without
    // undoing anything.
    if (!positions.Valid() || positions.Components() != 3) return false;
    AccessorReader normals(source, attributes[1]);
    AccessorReader uvs(source, attributes[2]);
    AccessorReader colors(source, attributes[3]);
    const size_t count = positions.Count();
    const auto known = shared.find(attributes);
    const bool reuse = known != shared.end();
    // Where this primitive's vertex 0 lies in the mesh: after the vertices so far, or where the
    // same accessors were appended earlier, in which case the loop below adds nothing.
    const uint32_t base = reuse ? known->second : static_cast<uint32_t>(mesh.Positions.size());
    if (!reuse) shared[attributes] = base;
    const bool hadNormals = !mesh.Normals.empty() || mesh.Positions.empty();
    for (size_t i = 0; i < count && !reuse; ++i) {
        mesh.Positions.push_back(gltf::ToEngine(Vector3(positions.Get(i, 0), positions.Get(i, 1), positions.Get(i, 2))));
        if (normals.Valid() && normals.Count() == count)
            mesh.Normals.push_back(gltf::ToEngine(Vector3(normals.Get(i, 0), normals.Get(i, 1), normals.Get(i, 2))));
        if (uvs.Valid() && uvs.Count() == count) mesh.UVs.emplace_back(uvs.Get(i, 0), uvs.Get(i, 1));
        if (colors.Valid() && colors.Count() == count)
            mesh.Colors.emplace_back(colors.Get(i, 0), colors.Get(i, 1), colors.Get(i, 2),
                                     colors.Components() == 4 ? colors.Get(i, 3) : 1.0f);
    }
    // Attributes must cover every vertex or none.
    if (mesh.Normals.size() != mesh.Positions.size() || !hadNormals) mesh.Normals.clear();
    // One primitive without UVs drops them for the whole mesh: 4 vertices with UVs and 6 without
    // leave 4 entries for 10 positions. Later primitives cannot close such a gap, as they add no
    // more UVs than positions.
    if (mesh.UVs.size() != mesh.Positions.size()) mesh.UVs.clear();
    if (mesh.Colors.size() != mesh.Positions.size()) mesh.Colors.clear();

    SubMesh sub;
    sub.FirstIndex = static_cast<uint32_t>(mesh.Indices.size());
    sub.MaterialIndex = subMeshMaterial;
    AccessorReader indices(source, primitive.indices);
    // The mirror keeps the shape but turns glTF's counter-clockwise fronts into the clockwise
    // ones the engine draws: each triangle is written the other way round.
    const bool indexed = primitive.indices >= 0 && indices.Valid();
    // Without usable indices the vertices are taken in order, three to a triangle.
    const size_t corners = indexed ? indices.Count() : count;
    for (size_t i = 0; i + 2 < corners; i += 3)
        for (size_t k : {size_t{0}, size_t{2}, size_t{1}}) {
            const size_t index = indexed ? indices.GetIndex(i + k) : i + k;
            // Indices count from the primitive's own first vertex and are shifted by `base`. With
            // base 100 and count 24, index 5 becomes 105, while 30 is out of range and becomes 100
            // instead of reaching another primitive's vertices.
            mesh.Indices.push_back(index < count ? base + static_cast<uint32_t>(index) : base);
        }
    sub.IndexCount = static_cast<uint32_t>(mesh.Indices.size()) - sub.FirstIndex;
    mesh.SubMeshes.push_back(sub);
    return true;
}

void ReadNodePose(const tinygltf::Node& node, ModelNode& out) {
    // A matrix takes the place of the separate parts. Parts the node lacks keep ModelNode's
    // defaults.
    if (node.matrix.size() == 16) {
        Matrix4 m(1.0f);
        // Both glTF and glm store matrices column by column, so element 12 lands in m[3][0], the x
        // translation.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) m[c][r] = static_cast<float>(node.matrix[static_cast<size_t>(c * 4 + r)]);
        gltf::DecomposeToEngine(m, out.Position, out.Rotation, out.Scale);
        return;
    }
    if (node.translation.size() == 3)
        out.Position = gltf::ToEngine(Vector3(static_cast<float>(node.translation[0]), static_cast<float>(node.translation[1]),
                                              static_cast<float>(node.translation[2])));
    // glTF lists x, y, z, w; the constructor takes w first.
    if (node.rotation.size() == 4)
        out.Rotation = gltf::ToEngine(Quaternion(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                                                 static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
    if (node.scale.size() == 3)
        out.Scale = Vector3(static_cast<float>(node.scale[0]), static_cast<float>(node.scale[1]),
                            static_cast<float>(node.scale[2]));
}

// Extras are free-form, so a key counts only when its value has the expected type; otherwise the
// default stays. A negative distance becomes 0, which means no limit.
void ReadDrawing(const tinygltf::Value& extras, ModelDrawing& out) {
    if (!extras.IsObject()) return;
    auto flag = [&](const char* key, bool& value) {
        if (extras.Has(key) && extras.Get(key).IsBool()) value = extras.Get(key).Get<bool>();
    };
    auto metres = [&](const char* key, float& value) {
        if (extras.Has(key) && extras.Get(key).IsNumber())
            value = std::max(0.0f, static_cast<float>(extras.Get(key).GetNumberAsDouble()));
    };
    flag(gltf::k_ShadowOnlyKey, out.ShadowOnly);
    flag(gltf::k_CastShadowsKey, out.CastShadows);
    metres(gltf::k_MinViewDistanceKey, out.MinViewDistance);
    metres(gltf::k_MaxViewDistanceKey, out.MaxViewDistance);
}

} // namespace

bool GltfImport::ReadGlb(const std::string& bytes, Model& model, std::string& error) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model source;
    std::string warning;
    if (bytes.empty() ||
        !loader.LoadBinaryFromMemory(&source, &error, &warning, reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<unsigned int>(bytes.size()))) {
        if (error.empty()) error = "not a glTF binary";
        return false;
    }
    // Reset only after parsing has succeeded: a failed load leaves the caller's model as it was.
    model = Model();
    for (const tinygltf::Material& m : source.materials) {
        ModelMaterial material;
        material.Name = m.name;
        const std::vector<double>& base = m.pbrMetallicRoughness.baseColorFactor;
        if (base.size() == 4)
            material.BaseColor = gltf::LinearToGamma(Color{static_cast<float>(base[0]), static_cast<float>(base[1]),
                                                           static_cast<float>(base[2]), static_cast<float>(base[3])});
        if (m.emissiveFactor.size() == 3)
            material.Emission = gltf::LinearToGamma(Color{static_cast<float>(m.emissiveFactor[0]),
                                                          static_cast<float>(m.emissiveFactor[1]),
                                                          static_cast<float>(m.emissiveFactor[2]), 1.0f});
        material.Metallic = static_cast<float>(m.pbrMetallicRoughness.metallicFactor);
        material.Smoothness = 1.0f - static_cast<float>(m.pbrMetallicRoughness.roughnessFactor);
        model.Materials.push_back(material);
    }
    // Makes one ModelMesh per source mesh, even if none of its primitives could be used, so that
    // node.mesh stays a valid index.
    for (size_t i = 0; i < source.meshes.size(); ++i) {
        const tinygltf::Mesh& m = source.meshes[i];
        ModelMesh mesh;
        mesh.Name = m.name.empty() ? "mesh" + std::to_string(i) : m.name;
        mesh.Data = std::make_shared<MeshData>();
        mesh.Data->Name = mesh.Name;
        // Kept per mesh, since the stored bases index this mesh's own vertex arrays.
        SharedVertices shared;
        for (const tinygltf::Primitive& primitive : m.primitives) {
            // -1 is an unset mode, and glTF's default is triangles.
            if (primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != -1) {
                Log::Warning("glTF mesh " + mesh.Name + ": only triangles are imported");
                continue;
            }
            // AppendPrimitive adds one sub-mesh exactly when it returns true, and a material is
            // pushed just then, so Materials[i] belongs to sub-mesh i even after skipped
            // primitives.
            const int subMesh = static_cast<int>(mesh.Materials.size());
            if (AppendPrimitive(source, primitive, *mesh.Data, subMesh, shared))
                mesh.Materials.push_back(primitive.material >= 0 &&
                                                 primitive.material < static_cast<int>(model.Materials.size())
                                             ? primitive.material
                                             : -1);
        }
        // Has to wait until all primitives are in, because it works from the complete positions
        // and indices.
        if (mesh.Data->Normals.empty()) mesh.Data->RecalculateNormals();
        mesh.Data->RecalculateBounds();
        model.Meshes.push_back(std::move(mesh));
    }
    // Sized up front so that nodes keep their source indices and a parent can name a child that
    // comes later.
    model.Nodes.resize(source.nodes.size());
    std::vector<bool> isChild(source.nodes.size(), false);
    for (size_t i = 0; i < source.nodes.size(); ++i) {
        const tinygltf::Node& node = source.nodes[i];
        ModelNode& out = model.Nodes[i];
        out.Name = node.name.empty() ? "node" + std::to_string(i) : node.name;
        ReadNodePose(node, out);
        ReadDrawing(node.extras, out.Drawing);
        out.Mesh = node.mesh >= 0 && node.mesh < static_cast<int>(model.Meshes.size()) ? node.mesh : -1;
        // Keeps the hierarchy to one parent per node: if nodes 0 and 1 both list node 2, only node
        // 0 gets it. A node listing itself is ignored.
        for (int child : node.children)
            if (child >= 0 && child < static_cast<int>(source.nodes.size()) && !isChild[static_cast<size_t>(child)] &&
                child != static_cast<int>(i)) {
                isChild[static_cast<size_t>(child)] = true;
                out.Children.push_back(child);
            }
    }
    const int sceneIndex = source.defaultScene >= 0 ? source.defaultScene : 0;
    // Needs the finished isChild, so it follows the node loop. Nodes that the chosen scene does
    // not reach stay in Nodes but not under Roots. With no such scene, each parentless node
    // becomes a root.
    if (sceneIndex < static_cast<int>(source.scenes.size())) {
        for (int root : source.scenes[static_cast<size_t>(sceneIndex)].nodes)
            if (root >= 0 && root < static_cast<int>(model.Nodes.size()) && !isChild[static_cast<size_t>(root)])
                model.Roots.push_back(root);
    } else {
        for (size_t i = 0; i < model.Nodes.size(); ++i)
            if (!isChild[i]) model.Roots.push_back(static_cast<int>(i));
    }
    return true;
}

void GltfImport::AddMeshesToLibrary(Model& model, const std::string& key) {
    std::map<std::string, int> seen;
    for (ModelMesh& mesh : model.Meshes) {
        // Names need not be unique in glTF; keys must be.
        const int n = seen[mesh.Name]++;
        // Three meshes named "wheel" become wheel, wheel.1 and wheel.2. The model's names are
        // rewritten to match, so a mesh's key can be rebuilt from them, and the library shares the
        // mesh data with the model.
        const std::string name = n == 0 ? mesh.Name : mesh.Name + "." + std::to_string(n);
        MeshLibrary::Add(key + "#" + name, mesh.Data);
        mesh.Name = name;
    }
}

} // namespace podium
