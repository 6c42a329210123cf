/*
 * Hands out task numbers from one shared atomic counter: the caller and the workers each take the
 * next number until the count is used up. A job is published under the mutex as a new _job value,
 * and the caller waits for _busy to reach 0 before it returns.
 */
#include "engine/render/WorkerPool.h"

namespace bs {

WorkerPool::WorkerPool(int threads) {
    for (int i = 1; i < threads; ++i) _workers.emplace_back([this] { WorkerLoop(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    for (std::thread& t : _workers) t.join();
}

void WorkerPool::Work(TaskFn fn, void* context, int count) {
    for (int i = _next.fetch_add(1); i < count; i = _next.fetch_add(1)) fn(context, i);
}

void WorkerPool::RunRaw(int count, TaskFn fn, void* context) {
    if (count <= 0) return;
    if (_workers.empty() || count == 1) {
        for (int i = 0; i < count; ++i) fn(context, i);
        return;
    }
    {
        std::lock_guard lock(_mutex);
        _fn = fn;
        _context = context;
        _count = count;
        _next.store(0);
        _busy = int(_workers.size());
        ++_job;
    }
    _wake.notify_all();
    Work(fn, context, count);
    std::unique_lock lock(_mutex);
    // Waits for the workers, not just for the tasks: one still inside Work could otherwise draw a
    // number from the next job's reset counter and run it with the old fn.
    _finished.wait(lock, [this] { return _busy == 0; });
}

void WorkerPool::WorkerLoop() {
    uint64_t seen = 0;
    for (;;) {
        TaskFn fn;
        void* context;
        int count;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [&] { return _stop || _job != seen; });
            if (_stop) return;
            seen = _job;
            fn = _fn;
            context = _context;
            count = _count;
        }
        Work(fn, context, count);
        {
            std::lock_guard lock(_mutex);
            if (--_busy == 0) _finished.notify_one();
        }
    }
}

}  // namespace bs
