#include "tests/support/failing_allocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Counted from every thread: the comparison's read-ahead workers allocate too.
std::atomic<bool> g_armed{false};
std::size_t g_allowed = 0;
std::size_t g_minSize = 0;
std::atomic<std::size_t> g_attempts{0};
std::atomic<std::size_t> g_refusals{0};

} // namespace

AllocationFailure::AllocationFailure(std::size_t allowed, std::size_t minSize) {
    g_allowed = allowed;
    g_minSize = minSize;
    g_attempts = 0;
    g_refusals = 0;
    g_armed.store(true, std::memory_order_release);
}

AllocationFailure::~AllocationFailure() {
    g_armed.store(false, std::memory_order_release);
}

std::size_t AllocationFailure::Attempts() const {
    return g_attempts;
}

std::size_t AllocationFailure::Refusals() const {
    return g_refusals;
}

// The other forms of new (arrays, nothrow) come to this one.
void* operator new(std::size_t size) {
    if (g_armed.load(std::memory_order_acquire) && size >= g_minSize) {
        if (g_attempts.fetch_add(1) + 1 > g_allowed) {
            g_refusals.fetch_add(1);
            throw std::bad_alloc();
        }
    }
    for (;;) {
        if (void* memory = std::malloc(size == 0 ? 1 : size))
            return memory;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
