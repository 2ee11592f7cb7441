#pragma once
// Resumable routines: C++20 coroutines owned by a component.
//
//     Routine Countdown_Coroutine() {
//         for (int i = 3; i > 0; --i) { Show(i); co_await Seconds(1.0f); }
//         co_await SpawnCars_Coroutine();      // runs another routine to its end
//         co_await loadHandle;                 // anything with IsDone() is waited on
//     }
//     StartRoutine(Countdown_Coroutine());
//
// A started routine runs at once up to its first wait. Every wait lasts at least until the next
// frame (or the next physics step); waits on game time follow the time scale. Routines end when
// their owner is destroyed or its object deactivated (and on disable where asked).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace podium {

class Component;

namespace detail {
enum class WaitKind { None, Frame, GameTime, UnscaledTime, PhysicsStep, Condition };

// The scheduler's record of one started routine (with its chain of awaited sub-routines).
struct RoutineState {
    std::coroutine_handle<> Leaf;   // the innermost suspended coroutine, resumed by the scheduler
    WaitKind Wait = WaitKind::None;
    double Until = 0.0;
    uint64_t SuspendedFrame = 0;
    uint64_t SuspendedStep = 0;
    std::function<bool()> Condition;
    bool Finished = false;
    bool Running = false;
    bool StopRequested = false;
};

template <class T>
concept Completable = requires(const T& t) { { t.IsDone() } -> std::convertible_to<bool>; };
} // namespace detail

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        detail::RoutineState* State = nullptr;
        std::coroutine_handle<> Continuation;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        template <class T>
        decltype(auto) await_transform(T&& awaitable);
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : m_Handle(std::exchange(other.m_Handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Destroy();
            m_Handle = std::exchange(other.m_Handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    bool Valid() const { return static_cast<bool>(m_Handle); }
    Handle GetHandle() const { return m_Handle; }

    // Awaiting a routine runs it inside the caller, which resumes when it ends.
    bool await_ready() const noexcept { return !m_Handle || m_Handle.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
        m_Handle.promise().State = parent.promise().State;
        m_Handle.promise().Continuation = parent;
        return m_Handle;
    }
    void await_resume() const noexcept {}

private:
    explicit Routine(Handle h) : m_Handle(h) {}
    void Destroy() {
        if (m_Handle) m_Handle.destroy();
        m_Handle = {};
    }
    Handle m_Handle;
};

// A started routine, as seen by its starter: test whether it has ended, or wait for it.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineState> state) : m_State(std::move(state)) {}
    bool IsDone() const {
        auto s = m_State.lock();
        return !s || s->Finished || s->StopRequested;
    }
    bool Valid() const { return !m_State.expired(); }
    const std::weak_ptr<detail::RoutineState>& State() const { return m_State; }
private:
    std::weak_ptr<detail::RoutineState> m_State;
};

// ---- wait primitives ----

namespace detail {
uint64_t CurrentFrame();
uint64_t CurrentPhysicsStep();
double CurrentGameTime();
double CurrentUnscaledTime();

struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
protected:
    static RoutineState& Suspend(Routine::Handle h, WaitKind kind) {
        RoutineState& s = *h.promise().State;
        s.Leaf = h;
        s.Wait = kind;
        s.SuspendedFrame = CurrentFrame();
        s.SuspendedStep = CurrentPhysicsStep();
        return s;
    }
};
} // namespace detail

struct NextFrame : detail::WaitBase {
    void await_suspend(Routine::Handle h) { Suspend(h, detail::WaitKind::Frame); }
};

// Waits `seconds` of game time (scaled by the time scale).
struct Seconds : detail::WaitBase {
    explicit Seconds(float seconds) : m_Seconds(seconds) {}
    void await_suspend(Routine::Handle h) {
        Suspend(h, detail::WaitKind::GameTime).Until = detail::CurrentGameTime() + m_Seconds;
    }
private:
    float m_Seconds;
};

// Waits `seconds` of real time, whatever the time scale (menus over a paused race).
struct SecondsRealtime : detail::WaitBase {
    explicit SecondsRealtime(float seconds) : m_Seconds(seconds) {}
    void await_suspend(Routine::Handle h) {
        Suspend(h, detail::WaitKind::UnscaledTime).Until = detail::CurrentUnscaledTime() + m_Seconds;
    }
private:
    float m_Seconds;
};

struct NextPhysicsStep : detail::WaitBase {
    void await_suspend(Routine::Handle h) { Suspend(h, detail::WaitKind::PhysicsStep); }
};

// Waits until `condition` holds, tested once a frame.
struct Until : detail::WaitBase {
    explicit Until(std::function<bool()> condition) : m_Condition(std::move(condition)) {}
    void await_suspend(Routine::Handle h) {
        Suspend(h, detail::WaitKind::Condition).Condition = std::move(m_Condition);
    }
private:
    std::function<bool()> m_Condition;
};

template <class T>
decltype(auto) Routine::promise_type::await_transform(T&& awaitable) {
    using Plain = std::remove_cvref_t<T>;
    if constexpr (detail::Completable<Plain> && !std::is_same_v<Plain, Routine>) {
        // Any asynchronous operation: a load handle, a scene load, another started routine.
        return Until([op = Plain(awaitable)] { return op.IsDone(); });
    } else {
        return std::forward<T>(awaitable);
    }
}

inline std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    if (h.promise().Continuation) return h.promise().Continuation;
    if (h.promise().State) h.promise().State->Finished = true;
    return std::noop_coroutine();
}

} // namespace podium
