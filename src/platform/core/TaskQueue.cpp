/*
 * Runs jobs on up to four threads and hands their completions back through a list that the main
 * thread drains. A job goes from m_Jobs to a worker, which runs its work unlocked, and its
 * completion then waits in m_Completions for Pump. One mutex guards both lists, the pending count
 * and the stop flag. The browser build does the work inline and uses only the completion half.
 */
#include "platform/core/TaskQueue.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace podium {

namespace {
class Pool {
public:
    static Pool& Instance() {
        static Pool pool;
        return pool;
    }

    void Run(std::function<void()> work, std::function<void()> complete) {
        StartWorkers();
        {
            std::lock_guard lock(m_Mutex);
            // Counted when queued, not when picked up, so WaitIdle also covers jobs no worker has
            // taken yet.
            ++m_Pending;
            m_Jobs.push_back({std::move(work), std::move(complete)});
        }
        m_WorkAvailable.notify_one();
    }

    void Post(std::function<void()> complete) {
        std::lock_guard lock(m_Mutex);
        m_Completions.push_back(std::move(complete));
    }

    int Pump() {
        // An empty vector owns no memory: a frame with nothing to complete allocates nothing.
        std::vector<std::function<void()>> ready;
        {
            std::lock_guard lock(m_Mutex);
            if (m_Completions.empty()) return 0;
            // Completions run after the lock is released, so they may call Run or Post; what they
            // post lands in the emptied list and waits for the next pump.
            ready.swap(m_Completions);
        }
        for (auto& completion : ready)
            if (completion) completion();
        return static_cast<int>(ready.size());
    }

    void WaitIdle() {
        std::unique_lock lock(m_Mutex);
        // On return the jobs' completions are queued but not necessarily run; that still takes a
        // Pump.
        m_Idle.wait(lock, [this] { return m_Pending == 0; });
    }

    int Pending() {
        std::lock_guard lock(m_Mutex);
        return m_Pending;
    }

    void Shutdown() {
        {
            std::lock_guard lock(m_Mutex);
            m_Stopping = true;
        }
        m_WorkAvailable.notify_all();
        // Joined without the mutex, which the workers need to drain the remaining jobs before they
        // exit.
        for (auto& worker : m_Workers) worker.join();
        m_Workers.clear();
        std::lock_guard lock(m_Mutex);
        // With the flag down and m_Workers empty, a later Run can start fresh threads.
        m_Stopping = false;
    }

    ~Pool() { Shutdown(); }

private:
    struct Job {
        std::function<void()> Work;
        std::function<void()> Complete;
    };

    void StartWorkers() {
        std::lock_guard lock(m_Mutex);
        if (!m_Workers.empty()) return;
        // hardware_concurrency may return 0 when unknown, which becomes 1 worker; 16 becomes 4.
        const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
        for (unsigned i = 0; i < count; ++i) m_Workers.emplace_back([this] { WorkerLoop(); });
    }

    void WorkerLoop() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(m_Mutex);
                m_WorkAvailable.wait(lock, [this] { return m_Stopping || !m_Jobs.empty(); });
                // Tests the queue rather than m_Stopping, so jobs queued before a shutdown still
                // run.
                if (m_Jobs.empty()) return;
                job = std::move(m_Jobs.front());
                m_Jobs.pop_front();
            }
            if (job.Work) job.Work();
            {
                std::lock_guard lock(m_Mutex);
                // Queued under the same lock that lowers m_Pending, so nobody sees the count at
                // zero with a completion still missing.
                m_Completions.push_back(std::move(job.Complete));
                --m_Pending;
            }
            m_Idle.notify_all();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_WorkAvailable;
    std::condition_variable m_Idle;
    std::deque<Job> m_Jobs;
    std::vector<std::function<void()>> m_Completions;
    std::vector<std::thread> m_Workers;
    int m_Pending = 0;
    bool m_Stopping = false;
};
} // namespace

void TaskQueue::Run(std::function<void()> work, std::function<void()> complete) {
#ifdef __EMSCRIPTEN__
    // The browser build has no worker threads: they would need SharedArrayBuffer, which browsers
    // only grant to pages served with cross-origin isolation headers. The work runs at once; its
    // completion still waits for the next pump, as on the desktop.
    if (work) work();
    Pool::Instance().Post(std::move(complete));
#else
    Pool::Instance().Run(std::move(work), std::move(complete));
#endif
}
void TaskQueue::PostToMainThread(std::function<void()> complete) { Pool::Instance().Post(std::move(complete)); }
int TaskQueue::PumpMainThread() { return Pool::Instance().Pump(); }
void TaskQueue::WaitIdle() { Pool::Instance().WaitIdle(); }
int TaskQueue::PendingJobs() { return Pool::Instance().Pending(); }
void TaskQueue::Shutdown() { Pool::Instance().Shutdown(); }

} // namespace podium
