// Approval at the scale of a busy year: N documents in review, spread over
// twelve months, a fifth of them in dollars, approved one by one (each in its
// own write transaction, as the reviewer does), then every month closed.
// Runs on an encrypted store on disk, so every approval pays the page codec
// and a commit. Prints the figures; keep them for comparison.
//
// Usage: ledger_approval_bench [document count, default 10000] [folder]

#include "core/Currency.h"
#include "core/LocalDate.h"
#include "ledger/Ledger.h"
#include "records/DatabaseTimestamp.h"
#include "records/DocumentRecord.h"
#include "records/EntityRecord.h"
#include "records/RateRecord.h"
#include "records/Record.h"
#include "store/Store.h"
#include "store/crypto/MemoryKEKStore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Reads the steady clock at the moment of the call, so changes to the system's date cannot distort
// a figure.
double seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Times count from one fixed instant, so runs store the same ones: 0 for creating, 1 for
// approving, 2 for closing.
rz::Instant at(std::int64_t second) {
    return *rz::DatabaseTimestamp::fromRecordText("2027-01-05T08:00:00Z") +
           std::chrono::seconds(second);
}

// Needs at least one value, since size() - 1 would wrap on an empty list; main ensures it by
// refusing a count below 1. The copy leaves the caller's order alone.
double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    // The index is cut down, not interpolated: of 10000 values, 0.99 gives 9899.01 and so element
    // 9899, while 1.0 gives the last, the slowest.
    return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
}

} // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    const fs::path base = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path();
    std::string pattern = (base / "rz-ledger-bench-XXXXXX").string();
    // The count is tested first, so a bad one (atoi gives 0 for text) creates no folder. mkdtemp
    // writes the final name into pattern, which is why root is taken from it afterwards.
    if (count <= 0 || ::mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "usage: %s [document count] [folder]\n", argv[0]);
        return 2;
    }
    const fs::path root = pattern;
    const rz::StoreKeyring keyring{rz::MemoryKEKStore::shared(), rz::Scrypt::Params{1024, 8, 1}};
    const rz::ThisComputer computer{"cccccccccccccccccccccccc",
                                    std::make_shared<rz::MemoryPreferences>()};
    {
        // The store and ledger live in this inner block so that they go out of scope before the
        // folder is deleted.
        const auto store = rz::Store::open(root / "store", keyring, computer, at(0));
        const auto entity =
            rz::EntityRecord::create("e1", "Bench", std::nullopt, "FR", rz::Currency::eur(),
                                     std::nullopt, 1, std::nullopt, std::nullopt, at(0));
        // A fixed seed with plain remainders, in the same order of draws, gives the same documents
        // on each run.
        std::mt19937_64 random(21);
        std::vector<std::string> ids;
        const auto filling = Clock::now();
        store->writer().write([&](rz::Connection& connection) {
            rz::Record::insert(connection, entity);
            for (int month = 1; month <= 12; ++month) {
                // One rate for each day of 2026, so a dollar document finds one on its own date.
                for (int day = 1; day <= rz::LocalDate::daysIn(month, 2026); ++day) {
                    rz::Record::insert(
                        connection, rz::RateRecord{rz::Currency::usd(), rz::Currency::eur(),
                                                   *rz::LocalDate::make(2026, month, day), "0.9173",
                                                   rz::ExchangeRate::Source::ecb, std::nullopt});
                }
            }
            for (int i = 0; i < count; ++i) {
                auto document = rz::DocumentRecord::create(
                    "doc-" + std::to_string(i), "e1", rz::DocumentRecord::Kind::receipt,
                    rz::DocumentRecord::OriginKind::manual, at(0), at(0));
                // The month is drawn before the day because it bounds it: February gives days 1 to
                // 28.
                const auto month = static_cast<std::int64_t>(random() % 12 + 1);
                const auto day = static_cast<std::int64_t>(
                    random() % static_cast<std::uint64_t>(rz::LocalDate::daysIn(month, 2026)) + 1);
                document.docDate = rz::LocalDate::make(2026, month, day);
                document.currency = i % 5 == 0 ? rz::Currency::usd() : rz::Currency::eur();
                const auto net = static_cast<std::int64_t>(random() % 100000 + 100);
                document.netMinor = net;
                // Whole-number division; the total reuses the same result, so the parts add up
                // exactly: net 1234 gives 246 and 1480.
                document.vatMinor = net / 5;
                document.totalMinor = net + net / 5;
                document.counterpartyName = "Vendor " + std::to_string(i % 300);
                rz::Record::insert(connection, document);
                // Ids keep the order of creation, not of date, so the approvals jump between
                // months.
                ids.push_back(document.id);
            }
        });
        std::printf("%d documents in review stored in %.2f s\n", count, seconds(filling));

        rz::Ledger ledger(*store);
        // Later than every document date, so all twelve months are over when they are closed.
        const auto today = *rz::LocalDate::make(2027, 1, 5);
        std::vector<double> each;
        each.reserve(ids.size());
        const auto approving = Clock::now();
        for (const auto& id : ids) {
            const auto one = Clock::now();
            ledger.approve(id, rz::DocumentRecord::ApprovedBy::user, std::nullopt, today, at(1));
            each.push_back(seconds(one) * 1000);
        }
        // Taken before the percentiles are worked out, so their sorting doesn't lower the rate.
        const double approvingSeconds = seconds(approving);
        std::printf("approved one by one in %.2f s: %.0f a second; median %.2f ms, 99th "
                    "percentile %.2f ms, slowest %.2f ms\n",
                    approvingSeconds, count / approvingSeconds, percentile(each, 0.5),
                    percentile(each, 0.99), percentile(each, 1.0));

        // No period is inserted above, so the list is read after the approvals, and outside the
        // closing time.
        const auto periods = store->writer().read([](rz::Connection& connection) {
            return rz::Record::fetchAll<rz::PeriodRecord>(connection, {.orderBy = "start_date"});
        });
        const auto closing = Clock::now();
        std::int64_t closed = 0;
        for (const auto& period : periods) {
            closed += ledger.close(period.id, today, false, at(2)).documentCount;
        }
        std::printf("%zu periods closed in %.2f s (%lld documents frozen)\n", periods.size(),
                    seconds(closing), static_cast<long long>(closed));
    }
    std::error_code ignored;
    // With an error code, a failed removal doesn't throw and the run still returns 0.
    fs::remove_all(root, ignored);
    return 0;
}
