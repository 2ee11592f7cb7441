/*
 * Has the scene writer spell out the whole tree as JSON, then walks that JSON and the live objects
 * side by side, replacing the node of each object made from a model with a short reference. To
 * tell the model's own content from additions, it instantiates a fresh copy of the model, writes
 * it the same way and compares the two. The first failure ends the walk, and the caller's text is
 * assigned only on success.
 */
#include "cars/authoring/ModelReferenceWriter.h"

#include "platform/core/GameObject.h"
#include "platform/core/SceneFile.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace podium {

namespace {

using json = nlohmann::json;

// Goes by the ending alone: "car.glb" is a model key, while "car.json" and an empty key are not,
// and objects with those are only searched for models further down.
bool IsModelKey(const std::string& key) {
    static constexpr std::string_view k_SceneExtension = ".json";
    return !key.empty() && !(key.size() >= k_SceneExtension.size() &&
                             key.compare(key.size() - k_SceneExtension.size(), k_SceneExtension.size(),
                                         k_SceneExtension) == 0);
}

std::string Describe(const json& entry, const char* field) {
    if (std::string(field) == "components") return "component " + entry.value("type", std::string("?"));
    return "object \"" + entry.value("name", std::string("?")) + "\"";
}

// What `mine[field]` holds beyond the model's own entries, which must be unchanged.
bool AddedEntries(const json& mine, const json& model, const char* field, const std::string& where, json& added,
                  std::string& error) {
    const json ours = mine.value(field, json::array());
    const json theirs = model.value(field, json::array());
    // Entries are compared by position, so the model's must come first and in order. With A, B in
    // the model, A, B, C yields C as added, while A, C, B fails with B reported as changed.
    for (size_t i = 0; i < theirs.size(); ++i) {
        if (i >= ours.size()) {
            error = "the " + Describe(theirs[i], field) + " of " + where + " was removed";
            return false;
        }
        if (ours[i] != theirs[i]) {
            error = "the " + Describe(theirs[i], field) + " of " + where + " was changed";
            return false;
        }
    }
    added = json::array();
    for (size_t i = theirs.size(); i < ours.size(); ++i) added.push_back(ours[i]);
    return true;
}

bool Collapse(json& node, const GameObject& object, std::string& error);

bool CollapseChildren(json& node, const GameObject& object, size_t from, std::string& error) {
    if (!node.contains("children")) return true;
    json& children = node["children"];
    // Relies on the writer listing children in the object's own order, so that index i means the
    // same child on both sides.
    for (size_t i = from; i < object.ChildCount() && i < children.size(); ++i)
        if (!Collapse(children[i], *object.Child(i), error)) return false;
    return true;
}

bool Collapse(json& node, const GameObject& object, std::string& error) {
    if (!IsModelKey(object.SourceKey)) return CollapseChildren(node, object, 0, error);

    std::unique_ptr<GameObject> fresh = SceneFile::InstantiateTemplate(object.SourceKey, error);
    if (!fresh) return false;
    const json model = json::parse(SceneFile::Write({fresh.get()}))["objects"][0];
    const std::string where = "\"" + object.Path() + "\" (from " + object.SourceKey + ")";
    // Children from this index on are additions. They are collapsed before AddedEntries copies
    // them out of the node; the model's own children stay spelled out, or they would no longer
    // match the fresh copy.
    const size_t modelChildren = fresh->ChildCount();
    // Objects added below the model may be models themselves.
    if (!CollapseChildren(node, object, modelChildren, error)) return false;

    json components, children;
    if (!AddedEntries(node, model, "components", where, components, error) ||
        !AddedEntries(node, model, "children", where, children, error)) {
        error += ", which a reference to the model cannot keep";
        return false;
    }
    json out = json::object();
    out["prefab"] = object.SourceKey;
    // These are copied without being compared, so the model's top object may be renamed, moved or
    // scaled freely, unlike the nodes inside it.
    for (const char* field : {"name", "active", "layer", "position", "rotation", "scale"})
        if (node.contains(field)) out[field] = node[field];
    if (!components.empty()) out["components"] = std::move(components);
    if (!children.empty()) out["children"] = std::move(children);
    node = std::move(out);
    return true;
}

} // namespace

bool ModelReferenceWriter::Write(const std::vector<const GameObject*>& roots, std::string& text, std::string& error) {
    json doc = json::parse(SceneFile::Write(roots));
    json& objects = doc["objects"];
    for (size_t i = 0; i < roots.size() && i < objects.size(); ++i)
        if (!Collapse(objects[i], *roots[i], error)) return false;
    text = doc.dump(1, '\t') + "\n";
    return true;
}

} // namespace podium
