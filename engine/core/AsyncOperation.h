#pragma once
#include <atomic>

namespace bs {

// Progress of work that finishes over several frames (a scene load, a download).
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    bool IsDone() const { return _done.load(std::memory_order_acquire); }
    float Progress() const { return _progress.load(std::memory_order_relaxed); }
    void SetProgress(float p) { _progress.store(p, std::memory_order_relaxed); }
    void Complete() {
        _progress.store(1, std::memory_order_relaxed);
        _done.store(true, std::memory_order_release);
    }

private:
    std::atomic<bool> _done{false};
    std::atomic<float> _progress{0};
};

}  // namespace bs
