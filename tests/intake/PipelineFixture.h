#pragma once

#include "PrintedInvoices.h"
#include "core/EngineLog.h"
#include "intake/IntakeReport.h"
#include "intake/Pipeline.h"
#include "ledger/LedgerBooks.h"
#include "records/DocumentRecord.h"
#include "records/Record.h"
#include "store/Store.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"
#include "support/LoggedLines.h"
#include "support/TemporaryFolder.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// What the intake's own tests work on: a store on disk with one business in
// France, documents printed by cairo, and the engine log's lines.
namespace rz::pipeline_fixture {

inline std::string readFile(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    std::stringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

// A store folder with one business, opened anew for each use.
struct IntakeStore {
    testing::TemporaryFolder folder;
    std::shared_ptr<Store> store = open();
    std::string entity = addBusiness("Atelier Nord");

    std::shared_ptr<Store> open() {
        return Store::open(folder.path(), testing::testingKeyring(), store_test::computer(),
                           store_test::now());
    }

    std::string addBusiness(const std::string& name, const std::string& country = "FR") {
        const auto row =
            EntityRecord::create(name + "-id", name, std::nullopt, country, Currency::eur(),
                                 std::nullopt, 1, std::nullopt, std::nullopt, now());
        store->writer().write([&](Connection& connection) { Record::insert(connection, row); });
        return row.id;
    }

    std::vector<DocumentRecord> documents() {
        return store->writer().read([](Connection& connection) {
            return Record::fetchAllFromSql<DocumentRecord>(connection,
                                                           "SELECT * FROM document ORDER BY rowid");
        });
    }

    DocumentRecord document(const std::string& id) {
        return *store->writer().read([&](Connection& connection) {
            return Record::fetchOne<DocumentRecord>(connection, {id});
        });
    }

    std::int64_t count(std::string_view sql, const Arguments& arguments = {}) {
        return store->writer().read([&](Connection& connection) {
            return connection.fetchValue<std::int64_t>(sql, arguments).value_or(-1);
        });
    }
};

inline IngestItem manualItem(std::string_view content, std::string fileName) {
    return IngestItem(bytesOf(content), std::move(fileName), DocumentRecord::OriginKind::manual);
}

// The engine log's lines written while `work` runs.
template <class Work>
std::vector<std::string> loggedLines(Work&& work) {
    return testing::loggedLinesAt(now(), std::forward<Work>(work));
}

// The names a report's entries were taken under.
inline std::vector<std::string> entryNames(const IntakeReport& report) {
    std::vector<std::string> names;
    for (const auto& entry : report.entries) {
        names.push_back(entry.name);
    }
    return names;
}

// Skips as "name: reason", so a failing comparison reads.
inline std::vector<std::string> described(const std::vector<IntakeReport::Skip>& skips) {
    std::vector<std::string> lines;
    for (const auto& skip : skips) {
        lines.push_back(skip.name + ": " + std::string(toRaw(skip.reason)));
    }
    return lines;
}

} // namespace rz::pipeline_fixture
