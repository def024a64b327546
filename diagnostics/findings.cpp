/*
 * Empties the tallies and the findings told once into one list sorted by position, adding a
 * counting line for each kind that overflowed.
 */
#include "diagnostics/findings.h"

#include <iterator>

namespace {

const char* more(kind of) {
    switch (of) {
    case kind::emptyKey:
        return "rules with an empty key";
    case kind::shadowed:
        return "rules that never apply";
    case kind::unused:
        return "keys that occur neither in the string nor in any value";
    case kind::drawsNothing:
        return "values that draw nothing";
    case kind::unbounded:
        return "rules that grow with every click on them";
    // These two go into `once` and are never tallied, so no counting line asks for their words.
    case kind::beforeRules:
    case kind::afterRules:
        break;
    }
    return "findings";
}

} // namespace

// At one position: the findings in the order of their kinds, those told once
// in the order they came, and the counting lines last.
std::vector<finding> findings::inOrder() && {
    std::vector<ranked> all = std::move(once);
    for (std::size_t rank = 0; rank < kinds; ++rank) {
        tally& count = tallies[rank];
        std::move(count.first.begin(), count.first.end(), std::back_inserter(all));
        if (count.dropped != 0) {
            // A rank from `kinds` up sorts behind every real kind at the same position: for
            // `unused`, 7 + 3 = 10.
            all.push_back({count.firstDropped, kinds + rank,
                           "and " + std::to_string(count.dropped) + " more " +
                               more(static_cast<kind>(rank)) + ", from here on"});
        }
    }
    // Each tally comes out in heap order, so the positions are put in order only here.
    std::stable_sort(all.begin(), all.end(), [](const ranked& a, const ranked& b) {
        return a.index != b.index ? a.index < b.index : a.rank < b.rank;
    });
    std::vector<finding> told;
    told.reserve(all.size());
    for (ranked& each : all) {
        told.push_back({each.index, std::move(each.message)});
    }
    return told;
}
