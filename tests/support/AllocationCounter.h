#pragma once
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// Counts heap allocations (every form of operator new) while a test asks for it. One source file of
// a test program puts BS_COUNT_HEAP_ALLOCATIONS(); at file scope to replace the global operators;
// a program that uses the counter without it fails to link instead of counting nothing.
namespace bs::test {

// Defined by BS_COUNT_HEAP_ALLOCATIONS(): a reference to it makes a missing replacement a link error.
bool HeapAllocationsAreCounted();

class AllocationCounter {
public:
    // How many allocations fn made (on any thread while it ran).
    template <class F>
    static long During(F&& fn) {
        if (!HeapAllocationsAreCounted()) return -1;
        Count() = 0;
        Counting() = true;
        fn();
        Counting() = false;
        return Count().load();
    }

    // Used by the replaced operators.
    static void* Allocate(std::size_t size, std::size_t alignment = 0) noexcept {
        if (Counting().load(std::memory_order_relaxed)) Count().fetch_add(1, std::memory_order_relaxed);
        if (size == 0) size = 1;
        if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
        // aligned_alloc wants a size that is a multiple of the alignment.
        return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    }

private:
    static std::atomic<bool>& Counting() {
        static std::atomic<bool> on{false};
        return on;
    }
    static std::atomic<long>& Count() {
        static std::atomic<long> n{0};
        return n;
    }
};

}  // namespace bs::test

#define BS_COUNT_HEAP_ALLOCATIONS()                                                                           \
    bool bs::test::HeapAllocationsAreCounted() { return true; }                                               \
    static void* BsCountedNew(std::size_t size, std::size_t alignment = 0) {                                  \
        if (void* p = bs::test::AllocationCounter::Allocate(size, alignment)) return p;                       \
        throw std::bad_alloc();                                                                               \
    }                                                                                                         \
    void* operator new(std::size_t size) { return BsCountedNew(size); }                                       \
    void* operator new[](std::size_t size) { return BsCountedNew(size); }                                     \
    void* operator new(std::size_t size, std::align_val_t a) { return BsCountedNew(size, std::size_t(a)); }   \
    void* operator new[](std::size_t size, std::align_val_t a) { return BsCountedNew(size, std::size_t(a)); } \
    void* operator new(std::size_t size, const std::nothrow_t&) noexcept {                                    \
        return bs::test::AllocationCounter::Allocate(size);                                                   \
    }                                                                                                         \
    void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {                                  \
        return bs::test::AllocationCounter::Allocate(size);                                                   \
    }                                                                                                         \
    void operator delete(void* p) noexcept { std::free(p); }                                                  \
    void operator delete[](void* p) noexcept { std::free(p); }                                                \
    void operator delete(void* p, std::size_t) noexcept { std::free(p); }                                     \
    void operator delete[](void* p, std::size_t) noexcept { std::free(p); }                                   \
    void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }                                \
    void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }                              \
    void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }                   \
    void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }                 \
    void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }                           \
    void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }                         \
    static_assert(true)
