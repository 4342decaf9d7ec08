#pragma once

#include <cstddef>
#include <cstdint>

// How a comparison reads ahead; the program uses the defaults, tests and the scan tool may change them.
struct ReadAheadTuning {
    static constexpr int kAutomatic = -1;
    // Worker threads; kAutomatic lets the machine and the listings decide (read_ahead_workers.h), 0 has the
    // walk list every folder itself.
    int workers = kAutomatic;
    // Listings held ahead of the walk, finished or being made, beside the one the walk waits for.
    std::size_t budgetBytes = std::size_t{2} << 20;
    // A listing begun this long before the walk reaches its pair is read again by the walk: a file
    // rewritten or touched in place meanwhile changes nothing the walk could see of its folder.
    std::int64_t listingLifetimeNs = 1'000'000'000;
};

// What a comparison's read-ahead did.
struct ReadAheadStatistics {
    int workersStarted = 0;
    std::size_t pairsReadAhead = 0;    // folder pairs whose listings the walk took from the workers
    std::size_t pairsListedByWalk = 0; // folder pairs the walk listed itself
    std::size_t peakBytesAhead = 0;    // the most that listings ahead of the walk held at one time
    std::size_t listingsDropped = 0;   // listings far ahead let go for pairs nearer the walk
    std::size_t biggestListing = 0;    // the most one folder pair's listing held
    std::size_t pairsReadAgain = 0;    // listings the walk found too old, or begun before a pause of its own
    std::int64_t oldestTakenNs = 0;    // the age of the oldest listing with files that the walk took
    std::size_t remoteRequests = 0;    // the requests sent to list the remote sides
    std::size_t remoteEntries = 0;     // the entries those listings held
};
