#include "core/compare/read_ahead_spent.h"

#include "core/compare/pair_listing.h"
#include "core/compare/read_ahead_tree.h"

#include <new>
#include <utility>

namespace {

template <typename T> void PutOn(std::vector<std::unique_ptr<T>>& spent, std::unique_ptr<T>& item) {
    try {
        spent.push_back(std::move(item));
    } catch (const std::bad_alloc&) {
    }
    item.reset();
}

} // namespace

SpentItems::Batch::Batch() = default;
SpentItems::Batch::~Batch() = default;
SpentItems::Batch::Batch(Batch&&) noexcept = default;
SpentItems::Batch& SpentItems::Batch::operator=(Batch&&) noexcept = default;

void SpentItems::Batch::Free() {
    listings.clear();
    nodes.clear();
    handles.clear();
}

SpentItems::SpentItems() {
    m_items.handles.reserve(2 * kHandlesClosedLater);
}

SpentItems::~SpentItems() = default;

void SpentItems::HandOver(std::unique_ptr<PairListing>& item) {
    PutOn(m_items.listings, item);
}

void SpentItems::HandOver(std::unique_ptr<ReadAheadNode>& item) {
    PutOn(m_items.nodes, item);
}

void SpentItems::CloseLater(std::vector<UniqueFd>& handles) {
    for (UniqueFd& handle : handles) {
        if (m_items.handles.size() == m_items.handles.capacity())
            break;
        m_items.handles.push_back(std::move(handle));
    }
}

SpentItems::Batch SpentItems::TakeAll() {
    Batch batch;
    batch.listings.swap(m_items.listings);
    batch.nodes.swap(m_items.nodes);
    // The list keeps its room, so that handing handles over never allocates.
    batch.handles.reserve(m_items.handles.size());
    for (UniqueFd& handle : m_items.handles)
        batch.handles.push_back(std::move(handle));
    m_items.handles.clear();
    return batch;
}
