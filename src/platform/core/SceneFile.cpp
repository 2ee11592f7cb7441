/*
 * Converts between JSON and trees of GameObjects: it parses and builds scene and prefab files,
 * writes trees back and clones them. The Prepare functions read and parse a file and the prefabs
 * it names into s_Docs, under a mutex, and Builder later makes objects from those documents.
 * Component fields pass through a FieldVisitor both ways, out to JSON by JsonFieldWriter and back
 * by JsonFieldReader. A reference may name an object that does not exist yet, so the reader
 * collects PendingRefs and they are assigned once the tree is complete. A prefab is built once
 * into s_Templates, and each use is a CloneTree copy made with the same writer and reader.
 */
#include "platform/core/SceneFile.h"

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <unordered_map>

using nlohmann::json;

namespace podium {

namespace {

// What one file may ask for. Our largest level holds under a thousand objects and lists of a few
// dozen points; these leave room for far bigger circuits while keeping a hostile file from asking
// for gigabytes.
constexpr size_t k_MaxObjectsPerFile = 65536;
// Needed beside the limit per file because an entry that names a prefab counts as one there. A
// file with 1000 entries of a 500-object prefab passes that check, but its 525th copy brings the
// build to 262500 objects and stops it.
constexpr size_t k_MaxObjectsPerBuild = 262144; // prefab instances included
constexpr size_t k_MaxListElements = 65536;

// ---- value conversions ----

// A JSON number as T when it fits: out-of-range values are refused rather than converted, which
// for a float-to-integer conversion would be undefined.
template <class T>
bool NumberAs(const json& j, T& out) {
    if (!j.is_number()) return false;
    if constexpr (std::is_integral_v<T>) {
        // Tested before the signed case, since is_number_integer is true for unsigned numbers too
        // and a value past the int64_t maximum would turn negative there. 3000000000 for an
        // int32_t is refused here, being above 2147483647.
        if (j.is_number_unsigned()) {
            const uint64_t u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
            out = static_cast<T>(u);
            return true;
        }
        if (j.is_number_integer()) {
            const int64_t i = j.get<int64_t>();
            if (i < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                i > static_cast<int64_t>(std::numeric_limits<T>::max()))
                return false;
            out = static_cast<T>(i);
            return true;
        }
        const double d = j.get<double>();
        // -min is a power of two, exact as a double, and the first value past max.
        const double low = static_cast<double>(std::numeric_limits<T>::min());
        // Written as a negated "in range" so that NaN, which fails both comparisons, is refused as
        // well. A fraction in range is cut towards zero: 2.9 is read as 2.
        if (!(d >= low && d < -low)) return false;
        out = static_cast<T>(d);
        return true;
    } else {
        const double d = j.get<double>();
        // A number such as 1e39 is finite as a double but beyond a float; it is refused here and
        // does not become infinity.
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) return false;
        out = static_cast<T>(d);
        return true;
    }
}

// The length must match exactly, which lets callers try the same node as four numbers and then as
// three.
bool ReadNumbers(const json& j, float* out, size_t count) {
    if (!j.is_array() || j.size() != count) return false;
    for (size_t i = 0; i < count; ++i)
        if (!NumberAs(j[i], out[i])) return false;
    return true;
}

json Numbers(const float* values, size_t count) {
    json j = json::array();
    for (size_t i = 0; i < count; ++i) j.push_back(values[i]);
    return j;
}

// Changes the colour only once a whole form has been read, so a bad value leaves the default
// standing. Numbers in a list are taken as they are and may exceed 1.
bool ReadColor(const json& j, Color& c) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        unsigned value = 0;
        for (size_t i = 1; i < s.size(); ++i) {
            const char ch = s[i];
            unsigned digit = 0;
            if (ch >= '0' && ch <= '9') digit = ch - '0';
            else if (ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
            else return false;
            // At most eight digits get here, which fill 32 bits exactly, so no digit is shifted
            // out.
            value = value * 16 + digit;
        }
        // Six digits carry no alpha, so an opaque one is appended: "#ff8000" gives 0xFF8000, then
        // 0xFF8000FF, which is red 1, green 128/255 (about 0.5), blue 0 and alpha 1.
        if (s.size() == 7) value = (value << 8) | 0xFF;
        c = {((value >> 24) & 0xFF) / 255.0f, ((value >> 16) & 0xFF) / 255.0f, ((value >> 8) & 0xFF) / 255.0f,
             (value & 0xFF) / 255.0f};
        return true;
    }
    float v[4];
    if (ReadNumbers(j, v, 4)) {
        c = {v[0], v[1], v[2], v[3]};
        return true;
    }
    if (ReadNumbers(j, v, 3)) {
        c = {v[0], v[1], v[2], 1.0f};
        return true;
    }
    return false;
}

// ---- reading fields ----

struct PendingRef {
    // Holds the address of the field itself, so the component must stay alive until the reference
    // is assigned. Handing its unique_ptr to an object does not move it, and a list of references
    // is resized before its elements are visited, so the addresses hold.
    RefSlot Slot;
    std::string Path;          // from a file
    Object* Original = nullptr; // from a clone: the source's target, mapped to its copy
};

// What a clone carries besides JSON: exact targets of references and shared resources.
struct CloneTables {
    // The JSON of a cloned component stores an index into this table in place of a path. Null
    // targets take a place too, which keeps index and entry in step.
    std::vector<Object*> Refs;
    std::vector<std::shared_ptr<void>> Resources;
};

class JsonFieldReader final : public FieldVisitor {
public:
    // Keeps pointers and references to the JSON, the list of references and the clone tables, so
    // these must outlive the reader. With clone tables, numbers in reference fields are table
    // indices; without them the data comes from a file.
    JsonFieldReader(const json& root, std::vector<PendingRef>& refs, std::string origin, const CloneTables* clone = nullptr)
        : m_Refs(refs), m_Origin(std::move(origin)), m_Clone(clone) {
        m_Stack.push_back({&root, 0});
    }

    // The writer answers the same way during a clone. Both sides must agree, or the fields visited
    // only while copying would be written and never read back.
    bool Copying() const override { return m_Clone != nullptr; }

    // An absent field also ends in Mismatch, with a null node, and is passed over there without a
    // message. A value of the wrong type is logged, and the field keeps its default either way.
    void Field(const char* name, bool& v) override { if (auto* j = Node(name); j && j->is_boolean()) v = j->get<bool>(); else Mismatch(name, j, "true or false"); }
    void Field(const char* name, int32_t& v) override { Number(name, v); }
    void Field(const char* name, int64_t& v) override { Number(name, v); }
    void Field(const char* name, float& v) override { Number(name, v); }
    void Field(const char* name, double& v) override { Number(name, v); }
    void Field(const char* name, std::string& v) override { if (auto* j = Node(name); j && j->is_string()) v = j->get<std::string>(); else Mismatch(name, j, "a string"); }
    // The vector is filled through the address of x, which relies on its floats lying one after
    // another.
    void Field(const char* name, Vector2& v) override { Vec(name, &v.x, 2); }
    void Field(const char* name, Vector3& v) override { Vec(name, &v.x, 3); }
    void Field(const char* name, Vector4& v) override { Vec(name, &v.x, 4); }
    void Field(const char* name, Quaternion& q) override {
        const json* j = Node(name);
        if (!j) return;
        float v[4];
        // JSON holds x, y, z, w while the constructor takes w first. Normalising lets a file give
        // a quaternion of any length but zero: [0, 0, 0, 2] is read as no rotation. Three numbers
        // are Euler angles instead.
        if (ReadNumbers(*j, v, 4)) q = glm::normalize(Quaternion(v[3], v[0], v[1], v[2]));
        else if (ReadNumbers(*j, v, 3)) q = math::Euler(v[0], v[1], v[2]);
        else Mismatch(name, j, "three Euler angles or a quaternion");
    }
    void Field(const char* name, Color& c) override {
        const json* j = Node(name);
        if (j && !ReadColor(*j, c)) Mismatch(name, j, "\"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]");
    }
    void Field(const char* name, RefSlot slot) override {
        const json* j = Node(name);
        if (!j || j->is_null()) return;
        if (m_Clone && j->is_number_integer()) {
            const size_t index = j->get<size_t>();
            // Nothing is queued for a null target, so the field stays as the newly made component
            // has it.
            if (index < m_Clone->Refs.size() && m_Clone->Refs[index]) m_Refs.push_back({slot, {}, m_Clone->Refs[index]});
            return;
        }
        if (j->is_string()) m_Refs.push_back({slot, j->get<std::string>()});
        else if (j->is_object() && j->contains("ref") && (*j)["ref"].is_string()) m_Refs.push_back({slot, (*j)["ref"].get<std::string>()});
        else Mismatch(name, j, "an object path");
    }
    // A clone gets the key and the already loaded data, shared with the source. From a file only
    // the key is read, and Data is left untouched.
    void Field(const char* name, ResourceSlot& r) override {
        const json* j = Node(name);
        if (m_Clone && j && j->is_object()) {
            r.Key = j->value("key", std::string());
            const size_t index = j->value("data", size_t{0});
            if (index < m_Clone->Resources.size()) r.Data = m_Clone->Resources[index];
            return;
        }
        if (j && j->is_string()) r.Key = j->get<std::string>();
        else Mismatch(name, j, "an asset key");
    }
    bool BeginArray(const char* name, size_t& size) override {
        const json* j = Node(name);
        if (!j) return false;
        if (!j->is_array()) {
            Mismatch(name, j, "a list");
            return false;
        }
        // A list that is too long makes the whole record unusable, where other mismatches cost one
        // field and a warning. The visitor cannot return an error, so the first reason is kept in
        // m_Fault and the caller must check Fault() after the visit.
        if (j->size() > k_MaxListElements) {
            if (m_Fault.empty())
                m_Fault = m_Origin + ": field \"" + (name ? name : "[element]") + "\" lists " + std::to_string(j->size()) +
                          " entries, more than the " + std::to_string(k_MaxListElements) + " allowed";
            return false;
        }
        size = j->size();
        // Elements are now taken from this list until EndArray, which the visitor calls only when
        // this returned true. Push and pop must stay paired, or later names would be looked up in
        // the wrong node.
        m_Stack.push_back({j, 0});
        return true;
    }
    void EndArray() override { m_Stack.pop_back(); }
    bool BeginRecord(const char* name) override {
        const json* j = Node(name);
        if (!j) return false;
        if (!j->is_object()) {
            Mismatch(name, j, "an object");
            return false;
        }
        m_Stack.push_back({j, 0});
        return true;
    }
    void EndRecord() override { m_Stack.pop_back(); }

    // The first reason the record cannot be used at all (empty when it can).
    const std::string& Fault() const { return m_Fault; }

private:
    struct Frame {
        const json* Node;
        // Index of the next element when the node is an array; records look fields up by name and
        // leave it at 0.
        size_t Next;
    };
    // The value for `name` in the current record, or the next element of the current array.
    const json* Node(const char* name) {
        Frame& top = m_Stack.back();
        if (!name) {
            if (!top.Node->is_array() || top.Next >= top.Node->size()) return nullptr;
            // The position moves on before the element's type is known, so a bad element keeps its
            // default and the ones after it still land in their own places.
            return &(*top.Node)[top.Next++];
        }
        if (!top.Node->is_object()) return nullptr;
        auto it = top.Node->find(name);
        return it == top.Node->end() ? nullptr : &*it;
    }
    void Vec(const char* name, float* out, size_t count) {
        const json* j = Node(name);
        if (j && !ReadNumbers(*j, out, count)) Mismatch(name, j, std::to_string(count) + " numbers");
    }
    template <class T>
    void Number(const char* name, T& v) {
        const json* j = Node(name);
        if (!j || NumberAs(*j, v)) return;
        if (!j->is_number()) Mismatch(name, j, "a number");
        else if constexpr (std::is_integral_v<T>)
            Mismatch(name, j, "a whole number from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                                  std::to_string(std::numeric_limits<T>::max()));
        else Mismatch(name, j, "a finite number");
    }
    void Mismatch(const char* name, const json* j, const std::string& expected) {
        if (!j) return; // absent: keep the default
        std::string found = DumpJson(*j);
        // Keeps a whole misplaced subtree out of the log: 77 characters and three dots make 80.
        if (found.size() > 80) found = found.substr(0, 77) + "...";
        Log::Warning(m_Origin + ": field \"" + (name ? name : "[element]") + "\" should be " + expected + ", found " +
                     found);
    }

    std::vector<Frame> m_Stack;
    std::string m_Fault;
    std::vector<PendingRef>& m_Refs;
    std::string m_Origin;
    const CloneTables* m_Clone;
};

// ---- writing fields ----

// Writes fields as JSON. With a clone map, references and resources go to side tables instead of
// paths and keys, so a copy keeps exact pointers.
class JsonFieldWriter final : public FieldVisitor {
public:
    explicit JsonFieldWriter(json& root) { m_Stack.push_back(&root); }

    // Must be set before the fields are visited, as CloneObject does; it decides whether
    // references and resources become table indices or paths and keys.
    CloneTables* Clone = nullptr;

    bool Copying() const override { return Clone != nullptr; }
    void Field(const char* name, bool& v) override { Put(name, v); }
    void Field(const char* name, int32_t& v) override { Put(name, v); }
    void Field(const char* name, int64_t& v) override { Put(name, v); }
    void Field(const char* name, float& v) override { Put(name, v); }
    void Field(const char* name, double& v) override { Put(name, v); }
    void Field(const char* name, std::string& v) override { Put(name, v); }
    void Field(const char* name, Vector2& v) override { Put(name, Numbers(&v.x, 2)); }
    void Field(const char* name, Vector3& v) override { Put(name, Numbers(&v.x, 3)); }
    void Field(const char* name, Vector4& v) override { Put(name, Numbers(&v.x, 4)); }
    void Field(const char* name, Quaternion& q) override {
        const float v[4] = {q.x, q.y, q.z, q.w};
        Put(name, Numbers(v, 4));
    }
    // Written as four numbers and not as "#rrggbbaa", so values above 1 and steps finer than 1/255
    // survive.
    void Field(const char* name, Color& c) override {
        const float v[4] = {c.r, c.g, c.b, c.a};
        Put(name, Numbers(v, 4));
    }
    void Field(const char* name, RefSlot slot) override {
        Object* target = slot.Get(slot.Field);
        if (Clone) {
            Clone->Refs.push_back(target);
            Put(name, static_cast<int64_t>(Clone->Refs.size() - 1));
            return;
        }
        if (!target) {
            Put(name, nullptr);
            return;
        }
        GameObject* go = target->AsGameObject();
        // A reference to a component is saved as the path of the object that carries it. On
        // loading, Assign is given that object and looks for the component of the field's type on
        // it.
        if (!go && target->AsComponent()) go = target->AsComponent()->GetGameObject();
        Put(name, go ? json(go->Path()) : json(nullptr));
    }
    void Field(const char* name, ResourceSlot& r) override {
        if (Clone) {
            Clone->Resources.push_back(r.Data);
            json entry = {{"key", r.Key}, {"data", Clone->Resources.size() - 1}};
            Put(name, entry);
            return;
        }
        Put(name, r.Key);
    }
    bool BeginArray(const char* name, size_t& size) override {
        Put(name, json::array());
        // The stack keeps the address of the container inside its parent. That is sound because
        // nothing is added to the parent until this container is closed, so the parent's storage
        // does not move meanwhile.
        m_Stack.push_back(m_Last);
        return true;
    }
    void EndArray() override { m_Stack.pop_back(); }
    bool BeginRecord(const char* name) override {
        Put(name, json::object());
        m_Stack.push_back(m_Last);
        return true;
    }
    void EndRecord() override { m_Stack.pop_back(); }

private:
    // Adds a named member to a record or, without a name, the next element to a list. m_Last is
    // read straight afterwards by BeginArray and BeginRecord and may dangle after a later Put.
    void Put(const char* name, json value) {
        json& top = *m_Stack.back();
        if (name) {
            top[name] = std::move(value);
            m_Last = &top[name];
        } else {
            top.push_back(std::move(value));
            m_Last = &top.back();
        }
    }
    std::vector<json*> m_Stack;
    json* m_Last = nullptr;
};

// ---- caches ----

std::mutex s_DocMutex;
// Documents are shared and never changed once stored, so a build that holds one can go on reading
// it after the cache drops or replaces its entry.
std::map<std::string, std::shared_ptr<const json>> s_Docs;            // parsed JSON files by key
std::map<std::string, std::unique_ptr<GameObject>> s_Templates;        // main thread only
// Made on first use: importers register themselves from other files' static initialisers.
std::mutex& ImporterMutex() {
    static std::mutex mutex;
    return mutex;
}
std::map<std::string, AssetImporter>& Importers() {
    static std::map<std::string, AssetImporter> importers;
    return importers;
}

// Returns the extension with its dot, the form in which importers are looked up. A dot in a folder
// name does not count: "cars.v2/body" has no extension.
std::string ExtensionOf(const std::string& key) {
    const size_t dot = key.rfind('.');
    const size_t slash = key.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return key.substr(dot);
}

std::shared_ptr<const json> CachedDoc(const std::string& key) {
    std::lock_guard lock(s_DocMutex);
    auto it = s_Docs.find(key);
    return it == s_Docs.end() ? nullptr : it->second;
}

// Recursion is safe: ParseJson has bounded the nesting.
void CountObjects(const json& object, size_t& count) {
    // Counted before the type is checked, so malformed entries use up the limit too. A prefab
    // entry counts as one, whatever it will grow into.
    ++count;
    if (!object.is_object()) return;
    if (auto it = object.find("children"); it != object.end() && it->is_array())
        for (const json& child : *it) CountObjects(child, count);
}

std::shared_ptr<const json> ParseText(const std::string& text, const std::string& origin, std::string& error) {
    auto doc = std::make_shared<json>();
    if (!ParseJson(text, origin, *doc, error)) return nullptr;
    if (!doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array()) {
        error = origin + ": a scene file is an object with an \"objects\" list";
        return nullptr;
    }
    // Counted on the parsed document, before a single object is made, so a file that is too large
    // fails without building anything.
    size_t count = 0;
    for (const json& object : (*doc)["objects"]) CountObjects(object, count);
    if (count > k_MaxObjectsPerFile) {
        error = origin + ": " + std::to_string(count) + " objects, more than the " + std::to_string(k_MaxObjectsPerFile) +
                " a file may hold";
        return nullptr;
    }
    return doc;
}

// Lists the keys of an entry and its children in this document only; prefabs inside those prefabs
// are found when they are prepared in turn. Repeats are kept.
void CollectPrefabKeys(const json& object, std::vector<std::string>& keys) {
    if (!object.is_object()) return;
    if (auto it = object.find("prefab"); it != object.end() && it->is_string()) keys.push_back(it->get<std::string>());
    if (auto it = object.find("children"); it != object.end() && it->is_array())
        for (const json& child : *it) CollectPrefabKeys(child, keys);
}

size_t TreeSize(const GameObject& object) {
    size_t size = 1;
    for (const auto& child : object.Children()) size += TreeSize(*child);
    return size;
}

bool PrepareKey(const std::string& key, std::string& error, int depth);

bool PrepareJson(const std::string& key, std::string& error, int depth) {
    // The mutex is not held while reading and parsing, so two threads may parse the same key at
    // once. The later document then takes the place of the earlier, which its holders keep alive.
    std::shared_ptr<const json> doc = CachedDoc(key);
    if (!doc) {
        const std::optional<std::string> text = ReadAsset(key, error);
        if (!text) return false;
        doc = ParseText(*text, key, error);
        if (!doc) return false;
        // The lock ends with this block, before the prefabs are prepared. They take the same
        // mutex, and a std::mutex locked twice by one thread would hang or worse.
        std::lock_guard lock(s_DocMutex);
        s_Docs[key] = doc;
    }
    // Done for a cached document too: it is stored before its prefabs are prepared, so finding it
    // in the cache does not show that they are ready.
    std::vector<std::string> prefabs;
    for (const json& object : (*doc)["objects"]) CollectPrefabKeys(object, prefabs);
    for (const std::string& prefab : prefabs)
        if (!PrepareKey(prefab, error, depth + 1)) {
            // Each level puts its own key in front, so the message reads from the outermost file
            // down to the one that failed.
            error = key + ": " + error;
            return false;
        }
    return true;
}

bool PrepareKey(const std::string& key, std::string& error, int depth) {
    // The file asked for has depth 0, so sixteen prefabs may nest below it. A prefab that contains
    // itself finds its document cached and goes one deeper each time, until depth 17 ends the loop
    // here.
    if (depth > 16) {
        error = key + ": prefabs nest too deeply (a prefab that contains itself?)";
        return false;
    }
    const std::string extension = ExtensionOf(key);
    if (extension == ".json") return PrepareJson(key, error, depth);
    const AssetImporter* importer = SceneFile::ImporterFor(key);
    if (!importer || !importer->Prepare) {
        error = "no importer for " + key;
        return false;
    }
    return importer->Prepare(key, error);
}

// ---- building objects ----

void AttachChild(GameObject& parent, std::unique_ptr<GameObject> child) { parent.AdoptChild(std::move(child)); }

// A field that is absent leaves the object's value alone, so a prefab instance keeps the prefab's
// own position, rotation or scale where the entry gives none. The reader needs a list of
// references, though these three fields cannot add to it.
void ReadTransform(const json& j, GameObject& object, const std::string& origin) {
    std::vector<PendingRef> none;
    JsonFieldReader reader(j, none, origin);
    Transform& t = object.GetTransform();
    reader.Field("position", t.LocalPosition);
    reader.Field("rotation", t.LocalRotation);
    reader.Field("scale", t.LocalScale);
}

// One Builder serves one document, so the object count and the pending references run on across
// its roots. References are resolved once, after the last root.
class Builder {
public:
    explicit Builder(std::string origin) : m_Origin(std::move(origin)) {}

    // Starts from a prefab copy or an empty object and lays the entry's own values over it.
    // Components and children of the entry are added to those the prefab brought. On an error it
    // returns null, and the part built so far is freed with its unique_ptr.
    std::unique_ptr<GameObject> BuildObject(const json& j, std::string& error) {
        if (!j.is_object()) {
            error = m_Origin + ": an object entry must be a JSON object";
            return nullptr;
        }
        std::unique_ptr<GameObject> object;
        if (auto it = j.find("prefab"); it != j.end()) {
            if (!it->is_string()) {
                error = m_Origin + ": \"prefab\" must be an asset key";
                return nullptr;
            }
            const std::string key = it->get<std::string>();
            object = SceneFile::InstantiateTemplate(key, error);
            if (!object) {
                error = m_Origin + ": " + error;
                return nullptr;
            }
            object->SourceKey = key;
            // Counts the whole copy and not just its root, so nested prefabs are included.
            m_ObjectCount += TreeSize(*object);
        } else {
            object = std::make_unique<GameObject>();
            ++m_ObjectCount;
        }
        if (m_ObjectCount > k_MaxObjectsPerBuild) {
            error = m_Origin + ": more than " + std::to_string(k_MaxObjectsPerBuild) + " objects with its prefabs";
            return nullptr;
        }
        if (auto it = j.find("name"); it != j.end() && it->is_string()) object->Name = it->get<std::string>();
        // A name, active flag or layer of the wrong type is passed over without a message, unlike
        // the transform and component fields, which log a warning.
        if (auto it = j.find("active"); it != j.end() && it->is_boolean()) object->SetActive(it->get<bool>());
        if (auto it = j.find("layer"); it != j.end() && it->is_number_integer()) object->Layer = it->get<int>();
        ReadTransform(j, *object, m_Origin);
        if (auto it = j.find("components"); it != j.end()) {
            if (!it->is_array()) {
                error = m_Origin + ": \"components\" of " + object->Name + " must be a list";
                return nullptr;
            }
            for (const json& entry : *it)
                if (!BuildComponent(entry, *object, error)) return nullptr;
        }
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) {
                error = m_Origin + ": \"children\" of " + object->Name + " must be a list";
                return nullptr;
            }
            for (const json& entry : *it) {
                std::unique_ptr<GameObject> child = BuildObject(entry, error);
                if (!child) return nullptr;
                AttachChild(*object, std::move(child));
            }
        }
        return object;
    }

    // Returning false gives up the whole build; an unknown type returns true so that the remaining
    // components are still read.
    bool BuildComponent(const json& entry, GameObject& object, std::string& error) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            error = m_Origin + ": every component of " + object.Name + " needs a \"type\"";
            return false;
        }
        const std::string type = entry["type"].get<std::string>();
        std::unique_ptr<Component> component = CreateComponent(type);
        if (!component) {
            // An unknown type is the author's mistake, not a reason to lose the whole level.
            Log::Error(m_Origin + ": unknown component type \"" + type + "\" on " + object.Name + " (skipped)");
            return true;
        }
        JsonFieldReader reader(entry, m_Refs, m_Origin + ": " + object.Name + "/" + type);
        component->VisitAllFields(reader);
        // The references already queued point into the component that is about to be freed.
        // Failing the build matters for that reason too: BuildDoc then returns before
        // ResolveReferences could write through them.
        if (!reader.Fault().empty()) {
            error = reader.Fault();
            return false;
        }
        if (auto it = entry.find("enabled"); it != entry.end() && it->is_boolean()) component->SetEnabled(it->get<bool>());
        object.AddComponent(std::move(component));
        return true;
    }

    // Paths are from the file's roots: "Root/Child/Grandchild". Every path is looked up in one
    // index, so a level whose waypoints all point at each other loads in time linear in its size.
    void ResolveReferences(const std::vector<std::unique_ptr<GameObject>>& roots) {
        if (m_Refs.empty()) return;
        std::unordered_map<std::string, GameObject*> index;
        for (const auto& root : roots) IndexPaths(*root, root->Name, true, index);
        for (const PendingRef& ref : m_Refs) {
            const auto found = index.find(ref.Path);
            GameObject* target = found == index.end() ? nullptr : found->second;
            if (!target) {
                Log::Warning(m_Origin + ": reference to a missing object \"" + ref.Path + "\"");
                continue;
            }
            // Only the object is known from the path. Assign takes it, or the component of the
            // field's type on it, and answers false when there is none.
            if (!ref.Slot.Assign(ref.Slot.Field, target))
                Log::Warning(m_Origin + ": \"" + ref.Path + "\" does not carry the referenced component");
        }
        m_Refs.clear();
    }

private:
    // The same answers as walking the path: among roots of one name the first that holds the rest
    // of the path, below them the first child of each name (a later namesake is never reached).
    static void IndexPaths(GameObject& object, const std::string& path, bool isRoot,
                           std::unordered_map<std::string, GameObject*>& index) {
        // emplace keeps the first object at a path. A second root named "A" fails to insert but
        // still has its children indexed, so "A/Y" is found when only the second root has a child
        // "Y".
        if (!index.emplace(path, &object).second && !isRoot) return;
        for (const auto& child : object.Children()) IndexPaths(*child, path + "/" + child->Name, false, index);
    }

    std::string m_Origin;
    std::vector<PendingRef> m_Refs;
    size_t m_ObjectCount = 0;
};

std::vector<std::unique_ptr<GameObject>> BuildDoc(const json& doc, const std::string& origin, std::string& error) {
    Builder builder(origin);
    std::vector<std::unique_ptr<GameObject>> roots;
    for (const json& entry : doc["objects"]) {
        std::unique_ptr<GameObject> root = builder.BuildObject(entry, error);
        // An empty result means failure only when the error is set; an empty "objects" list gives
        // the same result with no error, and callers tell them apart that way.
        if (!root) return {};
        roots.push_back(std::move(root));
    }
    // Waits for the last root, so an object may refer to one in a later root. References inside a
    // prefab were resolved when its template was built and are not in this list.
    builder.ResolveReferences(roots);
    return roots;
}

// ---- writing objects ----

json WriteObject(const GameObject& object) {
    json j = json::object();
    const Transform& t = object.GetTransform();
    auto transform = [&](json& out) {
        out["position"] = Numbers(&t.LocalPosition.x, 3);
        // Stored as x, y, z, w to match what the reader expects, and as a quaternion so that no
        // conversion to angles and back disturbs it.
        const float q[4] = {t.LocalRotation.x, t.LocalRotation.y, t.LocalRotation.z, t.LocalRotation.w};
        out["rotation"] = Numbers(q, 4);
        if (t.LocalScale != Vector3(1.0f)) out["scale"] = Numbers(&t.LocalScale.x, 3);
    };
    // An instance of a JSON prefab is written as a link to it with its name, active flag and
    // transform, and its components and children come from the prefab on loading. Objects from
    // other importers are written out in full.
    if (!object.SourceKey.empty() && ExtensionOf(object.SourceKey) == ".json") {
        j["prefab"] = object.SourceKey;
        j["name"] = object.Name;
        if (!object.ActiveSelf()) j["active"] = false;
        transform(j);
        return j;
    }
    j["name"] = object.Name;
    if (!object.ActiveSelf()) j["active"] = false;
    if (object.Layer != 0) j["layer"] = object.Layer;
    transform(j);
    if (!object.Components().empty()) {
        json components = json::array();
        for (const auto& c : object.Components()) {
            json entry = json::object();
            entry["type"] = c->TypeName();
            JsonFieldWriter writer(entry);
            // One visiting method serves reading and writing and is therefore not const. The
            // writer leaves values as they are; enums and uint32_t fields are assigned back the
            // value they had.
            const_cast<Component&>(*c).VisitAllFields(writer);
            if (!c->Enabled()) entry["enabled"] = false;
            components.push_back(std::move(entry));
        }
        j["components"] = std::move(components);
    }
    if (object.ChildCount() > 0) {
        json children = json::array();
        for (const auto& child : object.Children()) children.push_back(WriteObject(*child));
        j["children"] = std::move(children);
    }
    return j;
}

// ---- cloning ----

std::unique_ptr<GameObject> CloneObject(const GameObject& source, std::unordered_map<const Object*, Object*>& map,
                                        std::vector<PendingRef>& refs) {
    // Copies one object and then its children, recording each original and its copy in the map.
    // References are only queued here, since their targets may sit in a part of the tree not
    // copied yet.
    auto copy = std::make_unique<GameObject>(source.Name);
    copy->Layer = source.Layer;
    copy->SourceKey = source.SourceKey;
    copy->SetActive(source.ActiveSelf());
    Transform& t = copy->GetTransform();
    t.LocalPosition = source.GetTransform().LocalPosition;
    t.LocalRotation = source.GetTransform().LocalRotation;
    t.LocalScale = source.GetTransform().LocalScale;
    map[&source] = copy.get();
    for (const auto& c : source.Components()) {
        // A component already on its way out would otherwise come back to life in the copy.
        if (c->IsDestroyRequested()) continue;
        std::unique_ptr<Component> component = c->CreateSame();
        json fields = json::object();
        // The JSON and its table last for one component only, and indices start again at 0 for the
        // next. What outlives them in refs is the field's address and the original target, neither
        // of which points into the JSON.
        CloneTables table;
        JsonFieldWriter writer(fields);
        writer.Clone = &table;
        const_cast<Component&>(*c).VisitAllFields(writer);
        JsonFieldReader reader(fields, refs, "clone of " + source.Name, &table);
        component->VisitAllFields(reader);
        component->SetEnabled(c->Enabled());
        // Components are mapped as well as objects, so a reference to a component of the source
        // finds that component's exact copy even when an object carries two of the same type.
        map[c.get()] = component.get();
        copy->AddComponent(std::move(component));
    }
    for (const auto& child : source.Children()) copy->AdoptChild(CloneObject(*child, map, refs));
    return copy;
}

} // namespace

// ---- public ----

void SceneFile::RegisterImporter(const std::string& extension, AssetImporter importer) {
    std::lock_guard lock(ImporterMutex());
    // Registering an extension again replaces the earlier importer.
    Importers()[extension] = std::move(importer);
}

const AssetImporter* SceneFile::ImporterFor(const std::string& key) {
    std::lock_guard lock(ImporterMutex());
    auto it = Importers().find(ExtensionOf(key));
    // The pointer stays good after the lock is released, because a std::map does not move its
    // entries when others are added.
    return it == Importers().end() ? nullptr : &it->second;
}

bool SceneFile::Prepare(const std::string& key, std::string& error) { return PrepareKey(key, error, 0); }

std::vector<std::unique_ptr<GameObject>> SceneFile::Build(const std::string& key, std::string& error) {
    // Reads the file here and now when nobody prepared it, so a direct call works but waits for
    // the disk. After a Prepare the document is already in the cache.
    if (!CachedDoc(key) && !Prepare(key, error)) return {};
    std::shared_ptr<const json> doc = CachedDoc(key);
    if (!doc) {
        error = "not prepared: " + key;
        return {};
    }
    return BuildDoc(*doc, key, error);
}

// Hands out a copy each time, so changes to an instance do not reach the template or later
// instances. The template is made on first use and kept until ClearCache.
std::unique_ptr<GameObject> SceneFile::InstantiateTemplate(const std::string& key, std::string& error) {
    auto it = s_Templates.find(key);
    if (it == s_Templates.end()) {
        std::unique_ptr<GameObject> made;
        if (ExtensionOf(key) == ".json") {
            std::vector<std::unique_ptr<GameObject>> roots = Build(key, error);
            // Build may have failed or the file may hold none or several roots. An error that is
            // already set is the better reason and is kept.
            if (roots.size() != 1) {
                if (error.empty()) error = key + ": a prefab file holds exactly one root object";
                return nullptr;
            }
            made = std::move(roots.front());
        } else {
            const AssetImporter* importer = ImporterFor(key);
            if (!importer) {
                error = "no importer for " + key;
                return nullptr;
            }
            if (!importer->Prepare(key, error)) return nullptr;
            made = importer->Build(key, error);
            if (!made) return nullptr;
        }
        // Clones copy this key, and it is how WriteObject recognises a prefab instance.
        made->SourceKey = key;
        // Building may have added the templates of nested prefabs to the same map, so the new
        // entry is inserted only now and the iterator comes from that insertion.
        it = s_Templates.emplace(key, std::move(made)).first;
    }
    return CloneTree(*it->second);
}

// The document is used once and not cached, while the prefabs it names are, so the same origin may
// be given with different text. The origin serves only to name the source in messages.
std::vector<std::unique_ptr<GameObject>> SceneFile::BuildFromText(const std::string& text, std::string& error,
                                                                  const std::string& origin) {
    std::shared_ptr<const json> doc = ParseText(text, origin, error);
    if (!doc) return {};
    for (const json& object : (*doc)["objects"]) {
        std::vector<std::string> prefabs;
        CollectPrefabKeys(object, prefabs);
        for (const std::string& prefab : prefabs)
            if (!Prepare(prefab, error)) {
                error = origin + ": " + error;
                return {};
            }
    }
    return BuildDoc(*doc, origin, error);
}

std::string SceneFile::Write(const std::vector<const GameObject*>& roots) {
    json doc = json::object();
    doc["objects"] = json::array();
    for (const GameObject* root : roots) doc["objects"].push_back(WriteObject(*root));
    return DumpJson(doc, 1, '\t') + "\n";
}

bool SceneFile::Save(const std::string& filePath, const std::vector<const GameObject*>& roots, std::string& error) {
    return WriteFileAtomic(filePath, Write(roots), error);
}

// Takes a file path where Build takes an asset key, and reads the file again on each call since
// the result is not cached.
std::vector<std::unique_ptr<GameObject>> SceneFile::LoadFile(const std::string& filePath, std::string& error) {
    const std::optional<std::string> text = ReadFile(filePath, error);
    if (!text) return {};
    return BuildFromText(*text, error, filePath);
}

// Treats the whole document as one record and lets the caller visit its fields. Fields may already
// have been changed when this returns false, so the caller should then discard what it was
// filling.
bool SceneFile::ReadData(const std::string& key, const std::function<void(FieldVisitor&)>& visit, std::string& error) {
    const std::optional<std::string> text = ReadAsset(key, error);
    if (!text) return false;
    json doc;
    if (!ParseJson(*text, key, doc, error)) return false;
    if (!doc.is_object()) {
        error = key + ": a data file is a JSON object";
        return false;
    }
    std::vector<PendingRef> refs;
    JsonFieldReader reader(doc, refs, key);
    visit(reader);
    if (!reader.Fault().empty()) {
        error = reader.Fault();
        return false;
    }
    // The queued references are dropped with the list, so those fields keep the value they had.
    if (!refs.empty()) Log::Warning(key + ": object references have no meaning in a data file (ignored)");
    return true;
}

bool SceneFile::WriteData(const std::string& filePath, const std::function<void(FieldVisitor&)>& visit, std::string& error) {
    json doc = json::object();
    // No clone tables are set, so resources are saved by their keys and references by their paths.
    JsonFieldWriter writer(doc);
    visit(writer);
    return WriteFileAtomic(filePath, DumpJson(doc, 1, '\t') + "\n", error);
}

void SceneFile::ClearCache() {
    {
        std::lock_guard lock(s_DocMutex);
        s_Docs.clear();
    }
    // Outside the lock because templates belong to the main thread, and so this function must be
    // called there. Objects cloned earlier own their parts and live on, and registered importers
    // stay.
    s_Templates.clear();
}

// Copies the tree first and connects its references in a second pass, when each possible target
// has its copy.
std::unique_ptr<GameObject> CloneTree(const GameObject& original) {
    std::unordered_map<const Object*, Object*> map;
    std::vector<PendingRef> refs;
    std::unique_ptr<GameObject> copy = CloneObject(original, map, refs);
    for (const PendingRef& ref : refs) {
        auto it = map.find(ref.Original);
        // A target inside the tree is swapped for its copy and one outside is kept: a cloned car
        // points at its own new wheel, but still at the same track as the original.
        ref.Slot.Assign(ref.Slot.Field, it != map.end() ? it->second : ref.Original);
    }
    return copy;
}

} // namespace podium
