#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "engine/render/WorkerPool.h"

namespace bs {
namespace {

TEST(WorkerPool, EveryTaskRunsExactlyOncePerJob) {
    for (int threads : {1, 2, 5}) {
        SCOPED_TRACE(threads);
        WorkerPool pool(threads);
        EXPECT_EQ(pool.Threads(), threads);
        std::vector<std::atomic<int>> runs(37);
        std::atomic<int> total{0};
        auto task = [&](int i) {
            runs[size_t(i)].fetch_add(1);
            total.fetch_add(1);
        };
        // Many short jobs back to back: a worker late from one job must not run tasks of the next twice.
        for (int job = 0; job < 300; ++job) pool.Run(int(runs.size()) - job % 3, task);
        int expectedTotal = 0;
        for (int job = 0; job < 300; ++job) expectedTotal += int(runs.size()) - job % 3;
        EXPECT_EQ(total.load(), expectedTotal);
        EXPECT_EQ(runs[0].load(), 300);
        EXPECT_EQ(runs[34].load(), 300);
        EXPECT_EQ(runs[35].load(), 200);  // skipped by every third job
        EXPECT_EQ(runs[36].load(), 100);

        int none = 0;
        auto count = [&](int) { ++none; };
        pool.Run(0, count);
        EXPECT_EQ(none, 0);
    }
}

}  // namespace
}  // namespace bs
