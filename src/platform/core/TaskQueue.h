#pragma once
// Background work for the engine layer: jobs run on worker threads and their completions are
// queued for the main thread, which runs them at one fixed point of the frame.
#include <functional>

namespace podium {

class TaskQueue {
public:
    // Runs `work` on a worker thread, then `complete` on the main thread at the next pump.
    static void Run(std::function<void()> work, std::function<void()> complete);
    // Queues `complete` for the main thread (from any thread).
    static void PostToMainThread(std::function<void()> complete);
    // Runs the queued completions; called once a frame by the frame loop. Returns how many ran.
    static int PumpMainThread();
    // Blocks until every job started so far has finished its work (tests, shutdown).
    static void WaitIdle();
    static int PendingJobs();
    static void Shutdown();
};

} // namespace podium
