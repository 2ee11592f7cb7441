#include "platform/ui/UiFocus.h"

#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace podium {

namespace focus {

namespace {
Vector2 Unit(FocusDirection direction) {
    switch (direction) {
    case FocusDirection::Left: return {-1.0f, 0.0f};
    case FocusDirection::Right: return {1.0f, 0.0f};
    case FocusDirection::Up: return {0.0f, -1.0f};
    case FocusDirection::Down: return {0.0f, 1.0f};
    }
    return {0.0f, 0.0f};
}

// How far apart two intervals are; 0 when they overlap.
float Gap(float minA, float maxA, float minB, float maxB) { return std::max({0.0f, minB - maxA, minA - maxB}); }

bool Horizontal(FocusDirection direction) { return direction == FocusDirection::Left || direction == FocusDirection::Right; }
} // namespace

std::optional<size_t> NearestInDirection(const UiRect& from, std::span<const UiRect> candidates, FocusDirection direction) {
    // Less than a pixel ahead counts as beside, not ahead.
    constexpr float k_MinAheadPx = 0.5f;
    constexpr float k_SidewaysWeight = 2.0f;
    // Among equals, the one whose centre lines up best.
    constexpr float k_CentreWeight = 0.1f;
    const Vector2 d = Unit(direction);
    const bool horizontal = Horizontal(direction);
    struct Scored {
        size_t Index;
        bool InBeam;        // overlaps the source across the direction: the same row or column
        float NearEdge;     // how far ahead its near edge is
        float FarEdge;      // and its far edge
        float Score;
    };
    std::optional<Scored> best;
    // A widget in the same row always wins sideways (rows are what a player reads); up and down,
    // a column's widget wins unless one off to the side lies wholly nearer.
    auto beats = [horizontal](const Scored& a, const Scored& b) {
        if (a.InBeam != b.InBeam) {
            const Scored& inBeam = a.InBeam ? a : b;
            const Scored& outside = a.InBeam ? b : a;
            const bool beamWins = horizontal || inBeam.NearEdge < outside.FarEdge;
            if (beamWins) return a.InBeam;
        }
        return a.Score < b.Score;
    };
    for (size_t i = 0; i < candidates.size(); ++i) {
        const UiRect& c = candidates[i];
        const Vector2 delta = c.Center() - from.Center();
        const float ahead = delta.x * d.x + delta.y * d.y;
        if (ahead < k_MinAheadPx) continue;
        const float alongGap = horizontal ? Gap(from.X, from.X + from.Width, c.X, c.X + c.Width)
                                          : Gap(from.Y, from.Y + from.Height, c.Y, c.Y + c.Height);
        const float sideGap = horizontal ? Gap(from.Y, from.Y + from.Height, c.Y, c.Y + c.Height)
                                         : Gap(from.X, from.X + from.Width, c.X, c.X + c.Width);
        const float centreMiss = std::fabs(horizontal ? delta.y : delta.x);
        const float sourceEdge = horizontal ? (d.x > 0.0f ? from.X + from.Width : from.X) : (d.y > 0.0f ? from.Y + from.Height : from.Y);
        const float farEdge = horizontal ? (d.x > 0.0f ? c.X + c.Width - sourceEdge : sourceEdge - c.X)
                                         : (d.y > 0.0f ? c.Y + c.Height - sourceEdge : sourceEdge - c.Y);
        const Scored scored{i, sideGap <= 0.0f, alongGap, farEdge,
                            alongGap + k_SidewaysWeight * sideGap + k_CentreWeight * (centreMiss + ahead)};
        if (!best || beats(scored, *best)) best = scored;
    }
    if (!best) return std::nullopt;
    return best->Index;
}

std::optional<size_t> FirstInReadingOrder(std::span<const UiRect> candidates) {
    if (candidates.empty()) return std::nullopt;
    size_t top = 0;
    for (size_t i = 1; i < candidates.size(); ++i)
        if (candidates[i].Y < candidates[top].Y) top = i;
    const UiRect& row = candidates[top];
    size_t first = top;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const UiRect& c = candidates[i];
        const bool inRow = c.Y < row.Y + row.Height && row.Y < c.Y + c.Height;
        if (inRow && c.X < candidates[first].X) first = i;
    }
    return first;
}

} // namespace focus

namespace {
// What presses the focused widget: keys and the pad's A, each one on its own.
constexpr std::array<Key, 2> k_PressKeys{Key::Enter, Key::Space};
constexpr int k_PadPressSource = static_cast<int>(k_PressKeys.size());

bool PressSourceHeld(int source) {
    if (source == k_PadPressSource) return Input::GetGamepadButton(GamepadButton::South);
    return source >= 0 && Input::GetKey(k_PressKeys[static_cast<size_t>(source)]);
}

struct DirectionInput {
    FocusDirection Direction;
    Key KeyCode;
    GamepadButton Pad;
};
constexpr std::array<DirectionInput, 4> k_Directions{{
    {FocusDirection::Left, Key::Left, GamepadButton::DpadLeft},
    {FocusDirection::Right, Key::Right, GamepadButton::DpadRight},
    {FocusDirection::Up, Key::Up, GamepadButton::DpadUp},
    {FocusDirection::Down, Key::Down, GamepadButton::DpadDown},
}};

std::optional<FocusDirection> StickDirection() {
    const float x = Input::GetGamepadAxis(GamepadAxis::LeftX);
    const float y = Input::GetGamepadAxis(GamepadAxis::LeftY);
    if (std::hypot(x, y) < UiFocus::k_StickThreshold) return std::nullopt;
    // The pad's y grows downwards, as the screen's does.
    if (std::fabs(x) >= std::fabs(y)) return x < 0.0f ? FocusDirection::Left : FocusDirection::Right;
    return y < 0.0f ? FocusDirection::Up : FocusDirection::Down;
}

bool DirectionHeld(FocusDirection direction, std::optional<FocusDirection> stick) {
    for (const DirectionInput& input : k_Directions)
        if (input.Direction == direction) return Input::GetKey(input.KeyCode) || Input::GetGamepadButton(input.Pad) || stick == direction;
    return false;
}

bool PointerPressed() {
    return std::any_of(Input::Pointers().begin(), Input::Pointers().end(), [](const Pointer& p) { return p.Pressed; });
}

const UiFocus::Candidate* Find(std::span<const UiFocus::Candidate> candidates, const Selectable* widget) {
    for (const UiFocus::Candidate& c : candidates)
        if (c.Widget == widget) return &c;
    return nullptr;
}

std::vector<UiRect> RectsOf(std::span<const UiFocus::Candidate> candidates) {
    std::vector<UiRect> rects;
    rects.reserve(candidates.size());
    for (const UiFocus::Candidate& c : candidates) rects.push_back(c.Rect);
    return rects;
}

std::vector<UiFocus::Candidate> Enabled(std::span<const UiFocus::Candidate> candidates, const Selectable* except = nullptr) {
    std::vector<UiFocus::Candidate> enabled;
    for (const UiFocus::Candidate& c : candidates)
        if (!c.Disabled && c.Widget != except) enabled.push_back(c);
    return enabled;
}

// The slider's own axis: Left/Right for a horizontal one, Up/Down for a vertical one; +1 moves
// towards MaxValue.
int SliderSteps(const Slider& slider, FocusDirection direction) {
    const bool horizontal = slider.Direction == SliderDirection::LeftToRight || slider.Direction == SliderDirection::RightToLeft;
    if (horizontal != focus::Horizontal(direction)) return 0;
    switch (slider.Direction) {
    case SliderDirection::LeftToRight: return direction == FocusDirection::Right ? 1 : -1;
    case SliderDirection::RightToLeft: return direction == FocusDirection::Left ? 1 : -1;
    case SliderDirection::BottomToTop: return direction == FocusDirection::Up ? 1 : -1;
    case SliderDirection::TopToBottom: return direction == FocusDirection::Down ? 1 : -1;
    }
    return 0;
}
} // namespace

void UiFocus::Reset() {
    ReleasePress(false);
    m_Focused = nullptr;
    m_Scope = nullptr;
    m_ScopeOpenCount = 0;
    m_RingShown = true;
    m_HeldDirection.reset();
    m_StickDirection.reset();
}

void UiFocus::ReleasePress(bool click) {
    Ref<Selectable> pressed = m_Pressed;
    m_Pressed = nullptr;
    m_PressSource = -1;
    Selectable* widget = pressed.Get();
    if (!widget) return;
    // As a finger would let go: over the middle of the widget when it clicks.
    if (click) widget->HandlePointerUp(widget->ScreenRect().Center(), true);
    else widget->HandlePointerCancel();
}

void UiFocus::Open(FocusScope& scope, std::span<const Candidate> candidates) {
    ReleasePress(false);
    m_Scope = &scope;
    m_ScopeOpenCount = scope.OpenCount();
    m_Focused = nullptr;
    // Keys and a stick already held (driving, when the pause menu comes up) move nothing until
    // they are let go and used again.
    m_HeldDirection.reset();
    m_StickDirection = StickDirection();
    auto take = [this](const Candidate& c) {
        m_Focused = c.Widget;
        m_FocusedRect = c.Rect;
    };
    // An enabled main action first; one that is only busy (a car still loading) before a
    // stranger in reading order.
    for (const bool busyToo : {false, true})
        for (const Ref<Selectable>& named : scope.FirstSelected)
            if (const Candidate* first = Find(candidates, named.Get()); first && (busyToo || !first->Disabled)) {
                take(*first);
                return;
            }
    const std::vector<Candidate> enabled = Enabled(candidates);
    const std::vector<UiRect> rects = RectsOf(enabled);
    if (const auto first = focus::FirstInReadingOrder(rects)) take(enabled[*first]);
}

std::optional<FocusDirection> UiFocus::DirectionThisFrame(float nowSeconds) {
    const std::optional<FocusDirection> stick = StickDirection();
    std::optional<FocusDirection> fresh;
    for (const DirectionInput& input : k_Directions)
        if (Input::GetKeyDown(input.KeyCode) || Input::GetGamepadButtonDown(input.Pad)) fresh = input.Direction;
    if (!fresh && stick && stick != m_StickDirection) fresh = stick;
    m_StickDirection = stick;
    if (fresh) {
        m_HeldDirection = fresh;
        m_NextRepeatSeconds = nowSeconds + k_RepeatDelaySeconds;
        return fresh;
    }
    if (!m_HeldDirection || !DirectionHeld(*m_HeldDirection, stick)) {
        m_HeldDirection.reset();
        return std::nullopt;
    }
    if (nowSeconds < m_NextRepeatSeconds) return std::nullopt;
    // A long frame repeats once, not a burst.
    m_NextRepeatSeconds = std::max(m_NextRepeatSeconds + k_RepeatIntervalSeconds, nowSeconds);
    return m_HeldDirection;
}

void UiFocus::Move(FocusScope& scope, std::span<const Candidate> candidates, FocusDirection direction) {
    Selectable* focused = m_Focused.Get();
    if (!focused) return;
    const bool horizontal = focus::Horizontal(direction);
    // A carousel's arrows: Left and Right turn it instead of leaving the widget.
    if (horizontal) {
        Button* arrow = direction == FocusDirection::Left ? scope.PreviousButton.Get() : scope.NextButton.Get();
        if (arrow && arrow->IsInteractable()) {
            arrow->Click();
            return;
        }
    }
    if (auto* slider = dynamic_cast<Slider*>(focused)) {
        if (const int steps = SliderSteps(*slider, direction); steps != 0) {
            slider->Step(steps);
            return;
        }
    }
    auto* toggle = dynamic_cast<Toggle*>(focused);
    if (toggle && horizontal && !toggle->Group()) {
        // A switch on its own: Right turns it on, Left off.
        if (toggle->IsOn() != (direction == FocusDirection::Right)) toggle->Activate();
        return;
    }
    // Within a row of choices the focus and the choice move together.
    std::vector<Candidate> pool;
    if (toggle && horizontal) {
        for (const Candidate& c : Enabled(candidates, toggle))
            if (auto* other = dynamic_cast<Toggle*>(c.Widget); other && other->Group() == toggle->Group()) pool.push_back(c);
        const std::vector<UiRect> rects = RectsOf(pool);
        if (const auto next = focus::NearestInDirection(m_FocusedRect, rects, direction)) {
            auto* chosen = static_cast<Toggle*>(pool[*next].Widget);
            m_Focused = chosen;
            m_FocusedRect = pool[*next].Rect;
            if (!chosen->IsOn()) chosen->Activate();
            return;
        }
    }
    pool = Enabled(candidates, focused);
    const std::vector<UiRect> rects = RectsOf(pool);
    if (const auto next = focus::NearestInDirection(m_FocusedRect, rects, direction)) {
        m_Focused = pool[*next].Widget;
        m_FocusedRect = pool[*next].Rect;
    }
}

void UiFocus::Update(FocusScope* scope, std::span<const Candidate> candidates, float nowSeconds) {
    if (PointerPressed()) m_RingShown = false;
    if (!scope) {
        ReleasePress(false);
        m_Focused = nullptr;
        m_Scope = nullptr;
        return;
    }
    if (m_Scope.Get() != scope || m_ScopeOpenCount != scope->OpenCount()) Open(*scope, candidates);
    // The focused widget went away (hidden, its screen rebuilt): the screen's main action takes
    // over if it can (buying a car hands the focus to the race button that replaces the buy
    // button), else the nearest widget left.
    if (const Candidate* current = Find(candidates, m_Focused.Get())) m_FocusedRect = current->Rect;
    else {
        ReleasePress(false);
        m_Focused = nullptr;
        for (const Ref<Selectable>& named : scope->FirstSelected)
            if (const Candidate* main = Find(candidates, named.Get()); main && !main->Disabled && !m_Focused) m_Focused = main->Widget;
        float best = m_Focused ? 0.0f : std::numeric_limits<float>::max();
        for (const Candidate& c : Enabled(candidates)) {
            const Vector2 delta = c.Rect.Center() - m_FocusedRect.Center();
            if (const float d = delta.x * delta.x + delta.y * delta.y; d < best) {
                best = d;
                m_Focused = c.Widget;
            }
        }
        if (const Candidate* now = Find(candidates, m_Focused.Get())) m_FocusedRect = now->Rect;
    }

    bool used = false;
    if (const auto direction = DirectionThisFrame(nowSeconds)) {
        used = true;
        ReleasePress(false);
        Move(*scope, candidates, *direction);
    }
    // Tab walks every widget in the screen's own order (Shift+Tab back), so each one is reachable
    // however the screen is laid out.
    if (Input::GetKeyDown(Key::Tab)) {
        used = true;
        ReleasePress(false);
        const std::vector<Candidate> enabled = Enabled(candidates);
        if (!enabled.empty()) {
            const bool back = Input::GetKey(Key::LeftShift) || Input::GetKey(Key::RightShift);
            const Selectable* focused = m_Focused.Get();
            const auto at = std::find_if(enabled.begin(), enabled.end(), [focused](const Candidate& c) { return c.Widget == focused; });
            const size_t n = enabled.size();
            size_t next = back ? n - 1 : 0;
            if (at != enabled.end()) {
                const auto index = static_cast<size_t>(at - enabled.begin());
                next = back ? (index + n - 1) % n : (index + 1) % n;
            }
            m_Focused = enabled[next].Widget;
            m_FocusedRect = enabled[next].Rect;
        }
    }
    if (m_Pressed && !PressSourceHeld(m_PressSource)) ReleasePress(m_Pressed.Get() == m_Focused.Get());
    for (int source = 0; source <= k_PadPressSource; ++source) {
        const bool down = source == k_PadPressSource ? Input::GetGamepadButtonDown(GamepadButton::South)
                                                     : Input::GetKeyDown(k_PressKeys[static_cast<size_t>(source)]);
        if (!down) continue;
        used = true;
        Selectable* focused = m_Focused.Get();
        // A slider has nothing to press; the others go down as under a finger.
        if (!focused || m_Pressed || !focused->IsInteractable() || dynamic_cast<Slider*>(focused)) continue;
        m_Pressed = focused;
        m_PressSource = source;
        focused->HandlePointerDown(focused->ScreenRect().Center());
    }
    if (Input::BackPressed() || Input::GetGamepadButtonDown(GamepadButton::East)) {
        used = true;
        if (Button* back = scope->BackButton.Get()) back->Click();
    }
    for (GamepadButton shoulder : {GamepadButton::LeftShoulder, GamepadButton::RightShoulder})
        if (Input::GetGamepadButtonDown(shoulder)) {
            used = true;
            Button* arrow = shoulder == GamepadButton::LeftShoulder ? scope->PreviousButton.Get() : scope->NextButton.Get();
            if (arrow) arrow->Click();
        }
    if (used) m_RingShown = true;
}

} // namespace podium
