#pragma once

#include "core/system/unique_fd.h"

#include <cstddef>
#include <memory>
#include <vector>

struct PairListing;
struct ReadAheadNode;

// What the walk is done with, for a worker to free or close: freeing blocks that another thread allocated,
// or closing a folder handle, would cost the walk its time. The caller holds the read-ahead's lock.
class SpentItems {
public:
    // The most folder handles the walk hands over to be closed (CloseLater) at one time, and beyond that
    // what the workers have not closed yet.
    static constexpr std::size_t kHandlesClosedLater = 16;

    // What a worker frees once the lock is let go.
    struct Batch {
        Batch();
        ~Batch();
        Batch(Batch&&) noexcept;
        Batch& operator=(Batch&&) noexcept;
        void Free();

        std::vector<std::unique_ptr<PairListing>> listings;
        std::vector<std::unique_ptr<ReadAheadNode>> nodes;
        std::vector<UniqueFd> handles;
    };

    SpentItems();
    ~SpentItems();
    SpentItems(const SpentItems&) = delete;
    SpentItems& operator=(const SpentItems&) = delete;

    // Puts item on the list, leaving item empty; freed at once when the list cannot grow.
    void HandOver(std::unique_ptr<PairListing>& item);
    void HandOver(std::unique_ptr<ReadAheadNode>& item);
    // Takes what there is room for; the rest stay in handles, for the caller to close once the lock is let
    // go.
    void CloseLater(std::vector<UniqueFd>& handles);
    bool Empty() const {
        return m_items.listings.empty() && m_items.nodes.empty() && m_items.handles.empty();
    }
    // Everything on the lists, which are left empty.
    Batch TakeAll();

private:
    Batch m_items; // room for 2 * kHandlesClosedLater handles, made at the start
};
