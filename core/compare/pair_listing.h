#pragma once

#include "core/compare/side_listing.h"

#include <cstddef>
#include <string>
#include <vector>

class NameOrder;

// A folder pair's two listings.
struct PairListing {
    SideListing source;
    SideListing target;

    // Lists the source side's folder, then the target side's (either -1 lists nothing), and ranks their
    // names. False when progress ended the listing; the listing is then empty.
    bool Read(ListingSource sourceFolder, ListingSource targetFolder,
              const std::vector<std::string>& patterns, bool withFolders, const NameOrder& order,
              ListingProgress& progress);
    std::size_t MemoryUsed() const { return source.MemoryUsed() + target.MemoryUsed(); }
    void Clear() {
        source.Clear();
        target.Clear();
    }
};
