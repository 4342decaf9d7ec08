#include "tests/support/failing_allocator.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include <stdlib.h>

namespace {

// Counted from every thread: the comparison's read-ahead workers allocate too.
std::atomic<bool> g_armed{false};
std::size_t g_allowed = 0;
std::size_t g_minSize = 0;
std::atomic<std::size_t> g_attempts{0};
std::atomic<std::size_t> g_refusals{0};

// Counts an allocation of an armed failure and says whether it is refused.
bool Refused(std::size_t size) {
    if (!g_armed.load(std::memory_order_acquire) || size < g_minSize)
        return false;
    if (g_attempts.fetch_add(1) + 1 <= g_allowed)
        return false;
    g_refusals.fetch_add(1);
    return true;
}

void* TryAllocate(std::size_t size, std::size_t alignment) {
    if (size == 0)
        size = 1;
    if (alignment <= alignof(std::max_align_t))
        return std::malloc(size);
    void* memory = nullptr;
    return posix_memalign(&memory, std::max(alignment, sizeof(void*)), size) == 0 ? memory : nullptr;
}

// Every form of new comes here, so that each one counts and can be refused, and every form of delete
// frees with free: a sanitizer sees malloc and free paired whichever forms the library mixes (the buffer of
// std::stable_sort comes from nothrow new).
void* Allocate(std::size_t size, std::size_t alignment) {
    if (Refused(size))
        throw std::bad_alloc();
    for (;;) {
        if (void* memory = TryAllocate(size, alignment))
            return memory;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void* AllocateOrNull(std::size_t size, std::size_t alignment) noexcept {
    try {
        return Allocate(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

constexpr std::size_t kPlain = alignof(std::max_align_t);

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

void* operator new(std::size_t size) {
    return Allocate(size, kPlain);
}
void* operator new[](std::size_t size) {
    return Allocate(size, kPlain);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size, kPlain);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size, kPlain);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
