#pragma once

// A large library written straight into a store, for the benchmarks that
// open the program over many documents.

#include "core/LocalDate.h"
#include "records/Connection.h"
#include "records/DocumentIndex.h"
#include "store/Store.h"

#include <fmt/format.h>
#include <iterator>
#include <string>

namespace rz::bench_app {

inline const char* const vendorNames[] = {"Orange SA", "Wolkenwerk Hosting", "Rail Atlantique",
                                   "Papeterie Al Amal", "Café Maâlem", "Banque du Littoral",
                                   "Atlas Fibre", "Nordlicht Software"};

// Writes `count` documents of one business, "atelier", in one transaction:
// one in 250 waiting for review, the rest filed, spread over ten years and
// eight vendors, each with its search text; no originals.
inline void fillLibrary(rz::Store& store, int count) {
    store.writer().write([&](rz::Connection& c) {
        c.execute("INSERT INTO entity (id, name, country, base_currency, created_at) "
                  "VALUES ('atelier', 'Atelier', 'FR', 'EUR', '2025-01-01T00:00:00Z')");
        for (std::size_t v = 0; v < std::size(vendorNames); ++v) {
            c.execute("INSERT INTO vendor (id, entity_id, name, normalized_name) "
                      "VALUES (?, 'atelier', ?, lower(?))",
                      {"v" + std::to_string(v), std::string(vendorNames[v]),
                       std::string(vendorNames[v])});
        }
        const auto first = *rz::LocalDate::fromIso("2017-01-01");
        for (int i = 0; i < count; ++i) {
            const std::string id = fmt::format("doc-{:07}", i);
            const auto vendor = static_cast<std::size_t>(i) % std::size(vendorNames);
            const auto day = first.addingDays(i % 3650).iso();
            const bool inReview = i % 250 == 0;
            const std::int64_t total = 1000 + (i * 7919) % 250000;
            c.execute("INSERT INTO document (id, entity_id, kind, status, origin_kind, "
                      "received_at, vendor_id, doc_number, doc_date, currency, total_minor, "
                      "created_at, updated_at) VALUES (?, 'atelier', ?, ?, 'attachment', ?, ?, ?, "
                      "?, 'EUR', ?, '2027-01-05T08:00:00Z', '2027-01-05T08:00:00Z')",
                      {id, std::string(i % 3 == 0 ? "receipt" : "invoice"),
                       std::string(inReview ? "needs_review" : "archived"), day + "T09:00:00Z",
                       "v" + std::to_string(vendor), fmt::format("F-{:06}", i), day, total});
            rz::DocumentIndex::write(c, id,
                                     {vendorNames[vendor], "", fmt::format("F-{:06}", i), "",
                                      fmt::format("Invoice {} for services", i), ""});
        }
    });
    store.optimizeSearchIndex();
}

} // namespace rz::bench_app
