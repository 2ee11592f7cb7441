#include "track/authoring/AuthoringObjects.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace podium::authoring {

GameObject* CopyTemplate(const GameObject& original, GameObject& parent, std::string name, const Vector3& position) {
    std::unique_ptr<GameObject> copy = CloneDetached(original);
    copy->Name = std::move(name);
    // Templates are usually kept inactive in the level so that they neither show nor collide.
    copy->SetActive(true);
    copy->SourceKey = original.SourceKey;
    GameObject* live = parent.AdoptChild(std::move(copy));
    live->GetTransform().SetPosition(position);
    return live;
}

void DestroyChildren(GameObject& parent, const GameObject* spare) {
    for (size_t i = parent.ChildCount(); i-- > 0;) {
        GameObject* child = parent.Child(i);
        if (child != spare) DestroyImmediate(child);
    }
}

} // namespace podium::authoring
