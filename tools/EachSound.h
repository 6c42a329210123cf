#pragma once
#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace bs::tools {

// Runs convert(sound) for every sound on `threads` threads (at least one: the caller's). The first
// failure stops what has not started and is thrown again, named by its sound, once every thread is done.
template <class Convert>
void ConvertEachSound(const std::vector<std::filesystem::path>& sounds, int threads, Convert convert) {
    std::atomic<size_t> next{0};
    std::mutex failureMutex;
    std::exception_ptr failure;
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < sounds.size();) {
            try {
                convert(sounds[i]);
            } catch (const std::exception& e) {
                std::lock_guard lock(failureMutex);
                if (!failure)
                    failure = std::make_exception_ptr(std::runtime_error(sounds[i].string() + ": " + e.what()));
                next = sounds.size();
            }
        }
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < std::max(1, threads); ++t) workers.emplace_back(work);
    work();
    for (auto& w : workers) w.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace bs::tools
