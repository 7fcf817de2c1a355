#include "model/Places.h"

namespace rz {

const std::vector<Place>& places() {
    static const std::vector<Place> list{
        {Section::review, "Needs Review"},
        {Section::library, "All Documents"},
        {Section::ledger, "Ledger"},
        {Section::sources, "Sources"},
        {Section::handOver, "Hand to Accountant"},
        {Section::statistics, "Statistics"},
    };
    return list;
}

} // namespace rz
