#include "platform/ui/UiSystem.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiShapes.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

namespace podium {

namespace {
void BuildForRenderer(UiDrawList& out, Vector2 windowSize) { UiSystem::Get().BuildDrawList(out, windowSize); }

Color Faded(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

// Text drawn once per outline direction in the outline colour, then in its own colours on top.
void AppendText(UiDrawList& list, FontLibrary& fonts, const TextLayoutResult& layout, Vector2 origin, const Text& text,
                float scale, float alpha) {
    auto glyphs = [&](Vector2 offset, const Color* only) {
        for (const TextQuad& quad : layout.Quads)
            if (quad.Tint.a > 0.0f) {
                const Color tint = only ? Color{only->r, only->g, only->b, only->a * quad.Tint.a} : quad.Tint;
                ui::AppendQuad(list, fonts.Page(quad.Page), origin + offset + quad.Min, origin + offset + quad.Max, quad.UV, Faded(tint, alpha));
            }
    };
    if (text.ShadowColor.a > 0.0f && (text.ShadowOffset.x != 0.0f || text.ShadowOffset.y != 0.0f))
        glyphs(text.ShadowOffset * scale, &text.ShadowColor);
    const float outline = text.OutlineWidth * scale;
    if (outline > 0.0f && text.OutlineColor.a > 0.0f) {
        constexpr int k_Directions = 8;
        for (int i = 0; i < k_Directions; ++i) {
            const float angle = 6.2831853f * static_cast<float>(i) / k_Directions;
            glyphs(Vector2(std::cos(angle), std::sin(angle)) * outline, &text.OutlineColor);
        }
    }
    glyphs(Vector2(0.0f), nullptr);
}

void AppendImage(UiDrawList& list, Image& image, const UiRect& nodeRect, float scale, float alpha) {
    UiRect rect;
    Vector4 uv;
    const Color color = Faded(image.DrawColor(), alpha);
    const bool bordered = image.BorderWidth > 0.0f && image.BorderColor.a > 0.0f;
    if ((color.a <= 0.0f && !bordered) || !image.Geometry(nodeRect, rect, uv)) return;
    const float radius = image.CornerRadius * scale;
    if (image.ShadowSize > 0.0f && image.ShadowColor.a > 0.0f && color.a > 0.0f) {
        UiRect shadow = rect;
        shadow.X += image.ShadowOffset.x * scale;
        shadow.Y += image.ShadowOffset.y * scale;
        // The blur reaches as far outside the shape as inside, so the shadow starts half of it in.
        const float blur = image.ShadowSize * scale;
        const float inset = std::min(blur * 0.5f, 0.5f * std::min(shadow.Width, shadow.Height));
        shadow = {shadow.X + inset, shadow.Y + inset, shadow.Width - 2.0f * inset, shadow.Height - 2.0f * inset};
        ui::AppendRoundedRect(list, nullptr, shadow, {0.0f, 0.0f, 1.0f, 1.0f}, radius, Faded(image.ShadowColor, alpha * image.DrawColor().a), blur);
    }
    // Rounded shapes get a one-pixel soft edge in place of the jagged one.
    ui::AppendRoundedRect(list, image.Picture(), rect, uv, radius, color, radius > 0.0f ? 1.0f : 0.0f);
    if (bordered) ui::AppendRoundedBorder(list, rect, radius, image.BorderWidth * scale, Faded(image.BorderColor, alpha));
}

// An image that hides the whole window behind it: a plain colour, fully opaque after the
// canvas's fade, square corners, drawn over every pixel.
bool HidesWindow(Image& image, const UiRect& nodeRect, float alpha, Vector2 windowSize) {
    if (image.Picture() || image.CornerRadius > 0.0f || Faded(image.DrawColor(), alpha).a < 1.0f) return false;
    UiRect rect;
    Vector4 uv;
    if (!image.Geometry(nodeRect, rect, uv)) return false;
    return rect.X <= 0.0f && rect.Y <= 0.0f && rect.X + rect.Width >= windowSize.x && rect.Y + rect.Height >= windowSize.y;
}

// A dark halo for light backgrounds, the interface's amber for dark ones, a thin light core:
// readable over any screen. It keeps the widget's corners and follows its pressed size; where it
// would leave the window (a widget at its edge) every layer's side moves in by as much, so the
// whole ring shows, over the widget's edge there.
void AppendFocusRing(UiDrawList& list, const UiSystem::Node& node, Vector2 windowSize) {
    constexpr float k_GapRefPx = 8.0f;
    constexpr float k_HaloRefPx = 7.0f;
    constexpr float k_AmberRefPx = 10.0f;
    constexpr float k_CoreRefPx = 3.0f;
    constexpr Color k_Halo{0.0f, 0.0f, 0.0f, 0.55f};
    constexpr Color k_Amber{1.0f, 0.69f, 0.13f, 1.0f};
    constexpr Color k_Core{1.0f, 0.96f, 0.85f, 1.0f};
    const float s = node.Scale;
    const float corner = node.ImageWidget ? node.ImageWidget->CornerRadius * s : 0.0f;
    const float outer = (k_GapRefPx + k_AmberRefPx + k_HaloRefPx) * s;
    const float inLeft = std::max(0.0f, outer - node.Rect.X);
    const float inTop = std::max(0.0f, outer - node.Rect.Y);
    const float inRight = std::max(0.0f, node.Rect.X + node.Rect.Width + outer - windowSize.x);
    const float inBottom = std::max(0.0f, node.Rect.Y + node.Rect.Height + outer - windowSize.y);
    auto grown = [&](float by) {
        return UiRect{node.Rect.X - by + inLeft, node.Rect.Y - by + inTop, node.Rect.Width + 2.0f * by - inLeft - inRight,
                      node.Rect.Height + 2.0f * by - inTop - inBottom};
    };
    ui::AppendRoundedBorder(list, grown(outer), corner + outer, k_HaloRefPx * s, Faded(k_Halo, node.Alpha));
    const float amber = (k_GapRefPx + k_AmberRefPx) * s;
    ui::AppendRoundedBorder(list, grown(amber), corner + amber, k_AmberRefPx * s, Faded(k_Amber, node.Alpha));
    const float core = (k_GapRefPx + k_CoreRefPx) * s;
    ui::AppendRoundedBorder(list, grown(core), corner + core, k_CoreRefPx * s, Faded(k_Core, node.Alpha));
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
    const float now = Time::UnscaledTime();
    for (Canvas* canvas : m_Canvases) {
        const float scale = canvas->ScaleFor(windowSize);
        UiRect shown = window;
        shown.Y += canvas->TransitionOffset(now) * scale;
        m_Alpha = canvas->TransitionAlpha(now);
        // The glyphs and room for what its hidden parts will show, before they are shown.
        if (canvas->WarmFor(windowSize, FontLibrary::Get().Generation())) WarmTree(*canvas->GetGameObject(), window, scale, true);
        LayoutTree(*canvas->GetGameObject(), shown, scale, true);
    }
}

void UiSystem::WarmTree(GameObject& object, const UiRect& parent, float scale, bool root) {
    UiRect rect = parent;
    RectTransform* transform = object.GetComponent<RectTransform>();
    if (transform && !root) rect = transform->ComputeRect(parent, scale);
    for (const auto& component : object.Components())
        if (auto* group = dynamic_cast<LayoutGroup*>(component.get()); group && group->Enabled() && scale > 0.0f)
            group->Arrange(rect.Size() / scale);
    if (Text* text = object.GetComponent<Text>()) text->Warm(rect.Size(), scale);
    for (const auto& child : object.Children()) WarmTree(*child, rect, scale, false);
}

void UiSystem::LayoutTree(GameObject& object, const UiRect& parent, float scale, bool root) {
    if (!object.ActiveSelf()) return;
    Node node;
    node.Object = &object;
    node.Scale = scale;
    node.Rect = parent;
    node.Alpha = m_Alpha;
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
        // A held widget draws smaller; it still takes presses over its whole rectangle.
        if (node.Widget->IsPressed() && node.Widget->PressedScale > 0.0f) {
            const Vector2 size = node.Rect.Size() * node.Widget->PressedScale;
            const Vector2 centre = node.Rect.Center();
            node.Rect = {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
        }
    }
    const UiRect rect = node.Rect;
    const size_t index = m_Nodes.size();
    m_Nodes.push_back(node);
    for (const auto& child : object.Children()) LayoutTree(*child, rect, scale, false);
    m_Nodes[index].SubtreeEnd = m_Nodes.size();
}

Selectable* UiSystem::WidgetAt(Vector2 position) const {
    for (auto it = m_Nodes.rbegin(); it != m_Nodes.rend(); ++it) {
        const Node& node = *it;
        const bool takesPresses = (node.ImageWidget && node.ImageWidget->RaycastTarget) ||
                                  (node.TextWidget && node.TextWidget->RaycastTarget) || node.Widget;
        // A held widget is drawn smaller but keeps taking presses over its whole rectangle.
        const UiRect& area = node.Widget ? node.Widget->ScreenRect() : node.Rect;
        if (takesPresses && area.Contains(position)) return WidgetOf(node.Object);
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
    const bool routed = !pointers.empty() || !m_Captures.empty();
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
    UpdateFocus(routed);
}

void UiSystem::UpdateFocus(bool pointersRouted) {
    // Pointer listeners may have shown or hidden screens: the focus works on what is shown now.
    if (pointersRouted) Layout(Input::ScreenSize());
    FocusScope* scope = nullptr;
    size_t begin = 0;
    size_t end = 0;
    for (size_t i = m_Nodes.size(); i-- > 0 && !scope;) {
        auto* found = m_Nodes[i].Object->GetComponent<FocusScope>();
        if (found && found->Enabled()) {
            scope = found;
            begin = i;
            end = m_Nodes[i].SubtreeEnd;
        }
    }
    // Something drawn over the scope that takes presses across the whole window (the loading
    // overlay) keeps keys off the screen beneath, as it keeps fingers off it.
    const Vector2 window = Input::ScreenSize();
    for (size_t i = end; scope && i < m_Nodes.size(); ++i) {
        const Node& node = m_Nodes[i];
        const UiRect& r = node.Rect;
        const bool covers = r.X <= 0.0f && r.Y <= 0.0f && r.X + r.Width >= window.x && r.Y + r.Height >= window.y;
        if (covers && node.ImageWidget && node.ImageWidget->RaycastTarget) scope = nullptr;
    }
    m_FocusCandidates.clear();
    for (size_t i = begin; scope && i < end; ++i) {
        const Node& node = m_Nodes[i];
        Selectable* widget = node.Widget;
        if (widget && widget->Navigable && widget->IsActiveAndEnabled() && node.Rect.Width > 0.0f && node.Rect.Height > 0.0f)
            m_FocusCandidates.push_back({widget, widget->ScreenRect(), !widget->IsInteractable()});
    }
    m_Focus.Update(scope, m_FocusCandidates, Time::UnscaledTime());
}

void UiSystem::BuildDrawList(UiDrawList& out, Vector2 windowSize) {
    out.Clear();
    Layout(windowSize);
    FontLibrary& fonts = FontLibrary::Get();
    // The ring goes over the focused widget and what it holds (label, icon), under the rest.
    const Selectable* focused = m_Focus.RingShown() ? m_Focus.Focused() : nullptr;
    const Node* ringNode = nullptr;
    for (const Node& node : m_Nodes)
        if (focused && node.Widget == focused) ringNode = &node;
    const size_t ringAt = ringNode ? ringNode->SubtreeEnd : m_Nodes.size() + 1;
    for (size_t i = 0; i <= m_Nodes.size(); ++i) {
        if (i == ringAt) AppendFocusRing(out, *ringNode, windowSize);
        if (i == m_Nodes.size()) break;
        const Node& node = m_Nodes[i];
        if (node.Alpha <= 0.0f) continue;
        if (Image* image = node.ImageWidget) {
            // The interface drawn before it is hidden too, but it costs little; the scene does not.
            if (HidesWindow(*image, node.Rect, node.Alpha, windowSize)) out.CoversWindow = true;
            AppendImage(out, *image, node.Rect, node.Scale, node.Alpha);
        }
        if (Text* text = node.TextWidget)
            AppendText(out, fonts, text->LayoutFor(node.Rect.Size(), node.Scale), node.Rect.Min(), *text, node.Scale, node.Alpha);
    }
}

void UiSystem::AfterUpdate() { ProcessInput(Input::ScreenSize()); }

void UiSystem::OnWorldReset() {
    m_Focus.Reset();
    m_FocusCandidates.clear();
    m_Captures.clear();
    m_Nodes.clear();
    m_Canvases.clear();
}

} // namespace podium
