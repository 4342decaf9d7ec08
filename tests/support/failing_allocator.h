#pragma once

#include <cstddef>

// The test programs replace every form of operator new and delete so that a test can make allocations fail.
// While an object of this class lives, the next `allowed` allocations of at least minSize bytes succeed and
// every one after them fails (throws std::bad_alloc, or gives nullptr from a nothrow form), in whichever
// thread they are made. One object at a time.
class AllocationFailure {
public:
    explicit AllocationFailure(std::size_t allowed, std::size_t minSize = 0);
    ~AllocationFailure();
    AllocationFailure(const AllocationFailure&) = delete;
    AllocationFailure& operator=(const AllocationFailure&) = delete;

    // How many allocations of at least minSize bytes were made or refused so far.
    std::size_t Attempts() const;
    // How many were refused.
    std::size_t Refusals() const;
};
