#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace bs {

// A few long-lived threads that run numbered tasks in parallel with the caller. Run returns once every task has
// finished; tasks must not depend on the order in which they run. Starting a job allocates nothing.
class WorkerPool {
public:
    // `threads` counts the caller too: 1 runs everything on the caller's thread.
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int Threads() const { return int(_workers.size()) + 1; }

    template <class F>
    void Run(int count, F& task) {
        RunRaw(count, [](void* context, int i) { (*static_cast<F*>(context))(i); }, &task);
    }

private:
    using TaskFn = void (*)(void*, int);
    void RunRaw(int count, TaskFn fn, void* context);
    void Work(TaskFn fn, void* context, int count);
    void WorkerLoop();

    std::vector<std::thread> _workers;
    std::mutex _mutex;
    std::condition_variable _wake, _finished;
    uint64_t _job = 0;
    bool _stop = false;
    TaskFn _fn = nullptr;
    void* _context = nullptr;
    int _count = 0;
    int _busy = 0;  // workers still on the current job
    std::atomic<int> _next{0};
};

}  // namespace bs
