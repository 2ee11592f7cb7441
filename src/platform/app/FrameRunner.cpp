#include "platform/app/FrameRunner.h"

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/core/TaskQueue.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"

#include <algorithm>
#include <thread>

namespace podium {

FrameRunner::FrameRunner(const Settings& settings)
    : m_Run(settings.Run), m_Settings(settings), m_Last(std::chrono::steady_clock::now()), m_NextFrame(m_Last) {}

bool FrameRunner::Frame() {
    if (m_Stopped) return false;
    ++m_FrameCount;
    if (Window::IsOpen()) {
        if (!Window::PollEvents()) m_Stopped = true;
    } else {
        Input::BeginFrame();
    }
    if (m_Settings.Script && !m_Settings.Script->Apply(static_cast<uint64_t>(m_FrameCount))) m_Stopped = true;
    if (m_Stopped) return false;
    // Loads that finish on the same frame in every run keep the same seed giving the same race.
    if (m_Settings.Run.WaitForLoads) TaskQueue::WaitIdle();
    float seconds = m_Settings.Run.FixedFrameSeconds;
    if (seconds <= 0.0f) {
        const auto now = std::chrono::steady_clock::now();
        seconds = std::chrono::duration<float>(now - m_Last).count();
        m_Last = now;
    }
    World::Get().Frame(seconds);
    if (m_Settings.Present) Window::Present();
    if (m_Settings.AfterFrame) m_Settings.AfterFrame();
    if (m_Settings.MaxFramesPerSecond > 0.0f) {
        using Clock = std::chrono::steady_clock;
        const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / m_Settings.MaxFramesPerSecond));
        // A frame that ran late does not earn the next ones a burst to catch up.
        m_NextFrame = std::max(m_NextFrame + period, Clock::now() - period);
        std::this_thread::sleep_until(m_NextFrame);
    }
    if (Application::QuitRequested()) m_Stopped = true;
    if (m_Settings.StopOnFailure && !Application::Failure().empty()) m_Stopped = true;
    return !m_Stopped;
}

} // namespace podium
