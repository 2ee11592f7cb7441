#include "platform/ui/UiSystem.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace podium {

namespace {
void BuildForRenderer(UiDrawList& out, Vector2 windowSize) { UiSystem::Get().BuildDrawList(out, windowSize); }

void AppendQuad(UiDrawList& list, const std::shared_ptr<const UiImage>& image, Vector2 min, Vector2 max, Vector4 uv,
                Color tint) {
    const Vector4 color{tint.r, tint.g, tint.b, tint.a};
    const auto first = static_cast<uint32_t>(list.Vertices.size());
    list.Vertices.push_back({{min.x, min.y}, {uv.x, uv.y}, color});
    list.Vertices.push_back({{max.x, min.y}, {uv.z, uv.y}, color});
    list.Vertices.push_back({{max.x, max.y}, {uv.z, uv.w}, color});
    list.Vertices.push_back({{min.x, max.y}, {uv.x, uv.w}, color});
    if (list.Batches.empty() || list.Batches.back().Image != image) {
        UiBatch batch;
        batch.Image = image;
        batch.FirstIndex = static_cast<uint32_t>(list.Indices.size());
        list.Batches.push_back(std::move(batch));
    }
    for (const uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u}) list.Indices.push_back(first + corner);
    list.Batches.back().IndexCount += 6;
}

// The nearest enabled widget on the object or above it.
Selectable* WidgetOf(GameObject* object) {
    for (; object; object = object->Parent())
        for (const auto& component : object->Components())
            if (auto* widget = dynamic_cast<Selectable*>(component.get()); widget && widget->Enabled()) return widget;
    return nullptr;
}
} // namespace

UiSystem& UiSystem::Get() {
    static UiSystem system;
    return system;
}

void UiSystem::EnsureInstalled() {
    World::Get().AddSystem(&Get());
    SetUiDrawListBuilder(&BuildForRenderer);
}

void UiSystem::Layout(Vector2 windowSize) {
    m_Nodes.clear();
    Canvas::VisibleRootsInDrawOrder(m_Canvases);
    const UiRect window{0.0f, 0.0f, windowSize.x, windowSize.y};
    for (Canvas* canvas : m_Canvases) LayoutTree(*canvas->GetGameObject(), window, canvas->ScaleFor(windowSize), true);
}

void UiSystem::LayoutTree(GameObject& object, const UiRect& parent, float scale, bool root) {
    if (!object.ActiveSelf()) return;
    Node node;
    node.Object = &object;
    node.Scale = scale;
    node.Rect = parent;
    for (const auto& component : object.Components())
        if (auto* canvas = dynamic_cast<Canvas*>(component.get()); canvas && !canvas->Enabled()) return;
    RectTransform* transform = nullptr;
    for (const auto& component : object.Components()) {
        Component* c = component.get();
        if (!c->Enabled()) continue;
        if (auto* t = dynamic_cast<RectTransform*>(c)) transform = t;
        else if (auto* image = dynamic_cast<Image*>(c)) node.ImageWidget = image;
        else if (auto* text = dynamic_cast<Text*>(c)) node.TextWidget = text;
        else if (auto* widget = dynamic_cast<Selectable*>(c)) node.Widget = widget;
    }
    // A root canvas covers the window; nested ones are placed like any other object.
    if (transform && !root) node.Rect = transform->ComputeRect(parent, scale);
    // A layout group places its children before they are laid out.
    for (const auto& component : object.Components())
        if (auto* group = dynamic_cast<LayoutGroup*>(component.get()); group && group->Enabled() && scale > 0.0f)
            group->Arrange(node.Rect.Size() / scale);
    if (transform) transform->SetScreenRect(node.Rect);
    if (node.Widget) {
        node.Widget->SetScreenRect(node.Rect);
        // Interactable is a plain field: the look follows it here.
        node.Widget->RefreshTint();
    }
    const UiRect rect = node.Rect;
    m_Nodes.push_back(node);
    for (const auto& child : object.Children()) LayoutTree(*child, rect, scale, false);
}

Selectable* UiSystem::WidgetAt(Vector2 position) const {
    for (auto it = m_Nodes.rbegin(); it != m_Nodes.rend(); ++it) {
        const Node& node = *it;
        const bool takesPresses = (node.ImageWidget && node.ImageWidget->RaycastTarget) ||
                                  (node.TextWidget && node.TextWidget->RaycastTarget) || node.Widget;
        if (takesPresses && node.Rect.Contains(position)) return WidgetOf(node.Object);
    }
    return nullptr;
}

bool UiSystem::IsLaidOut(const Selectable* widget) const {
    return std::any_of(m_Nodes.begin(), m_Nodes.end(), [widget](const Node& n) {
        return n.Widget == widget || (n.Object == widget->GetGameObject());
    });
}

void UiSystem::CancelCapture(size_t index) {
    Ref<Selectable> target = m_Captures[index].Target;
    m_Captures.erase(m_Captures.begin() + static_cast<std::ptrdiff_t>(index));
    if (Selectable* widget = target.Get()) widget->HandlePointerCancel();
}

void UiSystem::ProcessInput(Vector2 windowSize) {
    Layout(windowSize);
    const std::vector<Pointer>& pointers = Input::Pointers();
    // Pointers that vanished, or whose widget is no longer shown, let go without a click.
    for (size_t i = m_Captures.size(); i-- > 0;) {
        const Capture& capture = m_Captures[i];
        const bool present = std::any_of(pointers.begin(), pointers.end(),
                                         [&](const Pointer& p) { return p.Id == capture.PointerId; });
        const Selectable* widget = capture.Target.Get();
        if (!present || !widget || !widget->IsInteractable() || !IsLaidOut(widget)) CancelCapture(i);
    }
    for (const Pointer& pointer : pointers) {
        auto find = [&] {
            return std::find_if(m_Captures.begin(), m_Captures.end(),
                                [&](const Capture& c) { return c.PointerId == pointer.Id; });
        };
        auto capture = find();
        if (pointer.Pressed && capture == m_Captures.end()) {
            Selectable* widget = WidgetAt(pointer.Position);
            if (widget && widget->IsInteractable()) {
                m_Captures.push_back({pointer.Id, widget, pointer.Position});
                widget->HandlePointerDown(pointer.Position);
                capture = find();   // listeners may have changed the captures
            }
        } else if (capture != m_Captures.end() && capture->Position != pointer.Position) {
            capture->Position = pointer.Position;
            Ref<Selectable> target = capture->Target;
            if (Selectable* widget = target.Get()) widget->HandlePointerDrag(pointer.Position);
            capture = find();
        }
        if (pointer.Released && capture != m_Captures.end()) {
            Ref<Selectable> target = capture->Target;
            m_Captures.erase(capture);
            if (Selectable* widget = target.Get()) widget->HandlePointerUp(pointer.Position, WidgetAt(pointer.Position) == widget);
        }
    }
}

void UiSystem::BuildDrawList(UiDrawList& out, Vector2 windowSize) {
    out.Clear();
    Layout(windowSize);
    FontLibrary& fonts = FontLibrary::Get();
    for (const Node& node : m_Nodes) {
        if (Image* image = node.ImageWidget) {
            UiRect rect;
            Vector4 uv;
            const Color color = image->DrawColor();
            if (color.a > 0.0f && image->Geometry(node.Rect, rect, uv))
                AppendQuad(out, image->Picture(), rect.Min(), rect.Max(), uv, color);
        }
        if (Text* text = node.TextWidget) {
            const TextLayoutResult& layout = text->LayoutFor(node.Rect.Size(), node.Scale);
            const Vector2 origin = node.Rect.Min();
            for (const TextQuad& quad : layout.Quads)
                if (quad.Tint.a > 0.0f)
                    AppendQuad(out, fonts.Page(quad.Page), origin + quad.Min, origin + quad.Max, quad.UV, quad.Tint);
        }
    }
}

void UiSystem::AfterUpdate() { ProcessInput(Input::ScreenSize()); }

void UiSystem::OnWorldReset() {
    m_Captures.clear();
    m_Nodes.clear();
    m_Canvases.clear();
}

} // namespace podium
