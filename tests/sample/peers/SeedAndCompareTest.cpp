/*
 * Seeds a sample store, exports its ledger and totals, and compares both with the results expected
 * for the sample folder. Python takes part twice: in one test a script reckons the reference
 * results anew from the data, in the other its csv module reads the exported file back. The two
 * tests lean on each other, since a matching export proves little unless the reference results
 * themselves hold. The helpers bring the store into the shapes compared, CSV bytes for the ledger
 * and JSON for the totals.
 */
#include "core/MoneyFormat.h"
#include "export/ExportPreset.h"
#include "export/Snapshot.h"
#include "export/peers/PeerCommand.h"
#include "income/PeriodTotals.h"
#include "records/PeriodRecord.h"
#include "records/Record.h"
#include "sample/StonebayOctober.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"
#include "support/TemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace seed_and_compare_test {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using peer_command::quoted;
using peer_command::run;

const fs::path sampleFolder = fs::path(RZ_SOURCE_DIR) / "data/sample/october-2026";
const std::string python = RZ_PYTHON3;

// The order by start date carries through to both results. Ledger rows and period totals are
// compared by index with the expected ones, so another order here would fail both comparisons.
std::vector<PeriodRecord> periods(Store& store) {
    return store.writer().read([](Connection& c) {
        return Record::fetchAllFromSql<PeriodRecord>(c, "SELECT * FROM period ORDER BY start_date");
    });
}

// The ledger a hand-over would export, period by period: each period's
// regular entries, then its supplements.
std::vector<std::uint8_t> ledgerCSV(Store& store) {
    // Rows of all periods are gathered before a single csvData call, because DictReader takes the
    // first line as column names and everything after it as data.
    std::vector<LedgerRow> rows;
    for (const PeriodRecord& period : periods(store)) {
        for (const BundleScope& scope :
             {BundleScope::ofPeriod(period.id), BundleScope::ofSupplement(period.id)}) {
            const Snapshot snap =
                store.writer().read([&](Connection& c) { return Snapshot::take(scope, c, false); });
            for (const DocumentRecord& document : snap.docs) {
                rows.push_back(snap.row(document, "", ExportLanguage::en));
            }
        }
    }
    return ExportPreset::generic().csvData(rows);
}

Json lineJSON(const AmountLine& line) {
    auto amount = [](const Money& money) { return MoneyFormat::digits(money, "", "."); };
    return {{"documents", line.documents},
            {"documents_with_amounts", line.documentsWithAmounts},
            {"net", amount(line.net)},
            {"vat_recoverable", amount(line.vatRecoverable)},
            {"vat_not_recoverable", amount(line.vatNotRecoverable)},
            {"total", amount(line.total)}};
}

Json totalsJSON(Store& store) {
    Json result = {{"periods", Json::array()}};
    for (const PeriodRecord& period : periods(store)) {
        const PeriodTotals totals = PeriodTotals::ofPeriod(store, period.id);
        // Set again on each pass, so the last period's currency is the one that stands. A store
        // without periods leaves the key out.
        result["base_currency"] = totals.baseCurrency.code();
        Json categories = Json::array();
        for (const CategoryTotal& category : totals.categories) {
            Json line = lineJSON(category.line);
            line["name"] = category.name;
            line["kind"] = std::string(toRaw(category.kind));
            categories.push_back(line);
        }
        // A braced list in which each element is a pair starting with a string becomes a JSON
        // object, so this appends one object per period and not a list of pairs.
        result["periods"].push_back({{"period", period.startDate.yearMonth()},
                                     {"status", std::string(toRaw(period.status))},
                                     {"expenses", lineJSON(totals.expenses)},
                                     {"income", lineJSON(totals.income)},
                                     {"void_count", totals.voidCount},
                                     {"categories", categories}});
    }
    return result;
}

TEST(SeedAndCompare, the_reference_results_are_what_an_independent_reckoning_of_the_data_gives) {
    const auto check =
        run(quoted(python) + " " +
            quoted(std::string(RZ_SOURCE_DIR) + "/tests/sample/stonebay_expected.py") +
            " --check " + quoted(sampleFolder.string()));
    // The verdict is the script's exit status; its output serves only as the failure message.
    EXPECT_EQ(check.status, 0) << check.output;
}

TEST(SeedAndCompare, the_seeded_store_exports_the_expected_ledger_and_totals) {
    testing::TemporaryFolder folder;
    auto store =
        StonebayOctober::openSampleStore(folder.path() / "Sample store", testing::testingKeyring(),
                                         store_test::computer(), store_test::now(), sampleFolder);

    // The export as Python's csv module reads it.
    const auto csv = ledgerCSV(*store);
    // The stream is a temporary, destroyed at the end of this statement, which flushes and closes
    // the file before Python opens it. Binary mode keeps the exported line ends as they are.
    std::ofstream(folder.path() / "ledger.csv", std::ios::binary)
        .write(reinterpret_cast<const char*>(csv.data()), static_cast<std::streamsize>(csv.size()));
    // With newline='' the csv module sees the line ends unchanged, so breaks inside quoted fields
    // survive. DictReader yields text for each field, which is why the values are fetched as
    // strings below.
    const auto read = run(quoted(python) + " -c " +
                          quoted("import csv, json, sys\n"
                                 "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                 "    print(json.dumps(list(csv.DictReader(f))))") +
                          " " + quoted((folder.path() / "ledger.csv").string()));
    ASSERT_EQ(read.status, 0) << read.output;
    const Json exported = Json::parse(read.output);

    const auto expected = StonebayOctober::expectedLedger(sampleFolder);
    // Equal sizes are required before the loop, which indexes both lists with the same number.
    ASSERT_EQ(exported.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].at("ledger_no"));
        // Only the expected columns are walked, so a further column in the export does not fail
        // the test.
        for (const auto& [column, value] : expected[i]) {
            // Reading a missing key through the const exported object is undefined, so the
            // column's presence is asserted first.
            ASSERT_TRUE(exported[i].contains(column)) << column;
            EXPECT_EQ(exported[i][column].get<std::string>(), value) << column;
        }
    }

    const Json totals = totalsJSON(*store);
    const Json expectedTotals = StonebayOctober::expectedTotals(sampleFolder);
    EXPECT_EQ(totals["base_currency"], expectedTotals["base_currency"]);
    ASSERT_EQ(totals["periods"].size(), expectedTotals["periods"].size());
    for (std::size_t i = 0; i < totals["periods"].size(); ++i) {
        SCOPED_TRACE(expectedTotals["periods"][i]["period"].dump());
        // A period is compared whole. The order of keys within an object does not count, but the
        // order of the categories array does.
        EXPECT_EQ(totals["periods"][i], expectedTotals["periods"][i]);
    }
}

} // namespace seed_and_compare_test
} // namespace rz
