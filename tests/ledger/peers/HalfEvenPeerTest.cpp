/*
 * Checks currency rescaling and conversion to the base currency against Python's decimal module,
 * which serves as an independent reference. Each test stores documents with seeded random amounts
 * and lists the same amounts as Rounding cases, three per document in the order net, VAT, total.
 * One Python run answers the whole list in that order, so document i owns the results at 3i, 3i +
 * 1 and 3i + 2. Adding or reordering cases on one side only would compare the wrong amounts.
 */
#include "ledger/EditBooks.h"
#include "support/TemporaryFolder.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace rz {
namespace half_even_peer_test {

using edit_books::approve;
using ledger_books::Books;
using ledger_books::now;

// One amount to convert, with the decimals of both currencies. For example 250 from 2 decimals to
// 0 at rate 1 is 2.5 and rounds to 2, while 350 is 3.5 and rounds to 4. The rate is text so that
// Python gets the exact decimal and not a binary approximation.
struct Rounding {
    std::int64_t minor;
    std::int64_t fromUnits;
    std::int64_t toUnits;
    std::string rate;
};

// What Python's decimal makes of each case: minor × rate × 10^(to − from),
// rounded half to even.
std::vector<std::int64_t> pythonRounds(const std::vector<Rounding>& cases) {
    testing::TemporaryFolder folder;
    const auto input = folder.path() / "cases.txt";
    {
        // The block closes the stream, and so flushes it, before the script reads the file.
        std::ofstream out(input);
        for (const auto& c : cases) {
            out << c.minor << ' ' << c.fromUnits << ' ' << c.toUnits << ' ' << c.rate << '\n';
        }
    }
    const std::string command = std::string(RZ_PYTHON3) + " " + RZ_SOURCE_DIR +
                                "/tests/ledger/peers/half_even.py < " + input.string();
    std::FILE* pipe = ::popen(command.c_str(), "r");
    // An EXPECT lets the function go on after a failure, so the code below tests the pipe again
    // before using it.
    EXPECT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    // Long output arrives in pieces of at most 4095 characters, which are simply joined. Numbers
    // are parsed only once everything is read.
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    if (pipe != nullptr) {
        // Waits for the script to end. A non-zero exit fails the test even if some numbers were
        // printed.
        EXPECT_EQ(::pclose(pipe), 0);
    }
    std::vector<std::int64_t> rounded;
    std::istringstream lines(output);
    // Stops at the first thing that isn't an integer; the size check below then reports the
    // shortfall.
    for (std::int64_t value = 0; lines >> value;) {
        rounded.push_back(value);
    }
    // ASSERT can't be used in a function that returns a value, so the callers assert the size
    // again before they index.
    EXPECT_EQ(rounded.size(), cases.size());
    return rounded;
}

// Amounts near the ties that rounding must break: halves, and their neighbours.
std::int64_t trickyAmount(std::mt19937_64& random) {
    // From -100000 to 99999, so negative ties occur too. The cast comes before the subtraction
    // because the random value is unsigned and would wrap below zero.
    const std::int64_t base = static_cast<std::int64_t>(random() % 200000) - 100000;
    // The first three cases are exact ties when one, two or three digits are dropped. With base 12
    // they give 125, 1250 and 12500, each of which becomes 12.5 and rounds to 12; base 13 gives
    // 13.5 and rounds to 14.
    switch (random() % 4) {
    case 0:
        return base * 10 + 5;
    case 1:
        return base * 100 + 50;
    case 2:
        return base * 1000 + 500;
    default:
        return base;
    }
}

// ISO 4217 gives JPY no decimals, EUR and USD two, KWD, BHD, OMR and TND three, and CLF four, so
// random pairs both drop and add digits.
const std::vector<std::string> currencies{"EUR", "JPY", "KWD", "BHD", "OMR", "TND", "CLF", "USD"};

TEST(HalfEvenPeer, currency_changes_rescale_like_python_decimal) {
    // A fixed seed repeats the same cases on each run, so a failure can be reproduced.
    std::mt19937_64 random(20261003);
    Books books;
    struct Change {
        std::string id;
        Currency to;
    };
    std::vector<Change> changes;
    std::vector<Rounding> cases;
    for (int i = 0; i < 80; ++i) {
        const auto from = *Currency::fromCode(currencies[random() % currencies.size()]);
        const auto to = *Currency::fromCode(currencies[random() % currencies.size()]);
        const std::int64_t net = trickyAmount(random);
        const std::int64_t vat = trickyAmount(random);
        // Drawn on its own, so it needn't equal net plus VAT: each amount is rescaled separately.
        const std::int64_t total = trickyAmount(random);
        changes.push_back({books.add([&](DocumentRecord& d) {
                               d.currency = from;
                               d.netMinor = net;
                               d.vatMinor = vat;
                               d.totalMinor = total;
                           }),
                           to});
        for (const auto minor : {net, vat, total}) {
            cases.push_back({minor, from.minorUnits(), to.minorUnits(), "1"});
        }
    }
    // One process answers all 240 cases, three for each of 80 documents.
    const auto expected = pythonRounds(cases);
    ASSERT_EQ(expected.size(), cases.size());
    Edits edits(books.store());
    for (std::size_t i = 0; i < changes.size(); ++i) {
        edits.setCurrency(changes[i].id, changes[i].to, now());
        const auto document = books.document(changes[i].id);
        SCOPED_TRACE(std::to_string(cases[3 * i].minor) + " " +
                     std::to_string(cases[3 * i].fromUnits) + " to " + changes[i].to.code());
        // With equal decimals, as from EUR to USD, no digit is dropped and the amount must stay
        // exactly as it was.
        if (cases[3 * i].fromUnits == cases[3 * i].toUnits) {
            EXPECT_EQ(document.netMinor, cases[3 * i].minor);
            continue;
        }
        EXPECT_EQ(document.netMinor, expected[3 * i]);
        EXPECT_EQ(document.vatMinor, expected[3 * i + 1]);
        EXPECT_EQ(document.totalMinor, expected[3 * i + 2]);
    }
}

TEST(HalfEvenPeer, base_amounts_convert_like_python_decimal) {
    std::mt19937_64 random(20261104);
    const std::vector<std::string> rates{"0.5",      "0.25",  "2.5",    "0.001",  "1234.5678",
                                         "0.333333", "10.85", "3.2605", "0.0062", "1"};
    for (const auto& baseCode : {"EUR", "JPY", "KWD"}) {
        const auto base = *Currency::fromCode(baseCode);
        Books books(base);
        struct Converted {
            std::string id;
        };
        std::vector<std::string> ids;
        std::vector<Rounding> cases;
        for (int i = 0; i < 25; ++i) {
            auto from = *Currency::fromCode(currencies[random() % currencies.size()]);
            // A document already in the base currency wouldn't test a conversion, so it becomes
            // GBP, which isn't in the list.
            if (from.code() == base.code()) {
                from = *Currency::fromCode("GBP");
            }
            const auto rate = rates[random() % rates.size()];
            const std::int64_t net = trickyAmount(random);
            const std::int64_t vat = trickyAmount(random);
            const auto id = books.add([&](DocumentRecord& d) {
                d.docDate = ledger_books::day("2026-10-03");
                d.currency = from;
                d.netMinor = net;
                d.vatMinor = vat;
                d.totalMinor = net + vat;
                d.vatTreatment = VATTreatment::standard;
            });
            // The rate has to be set before the approval, as the base amounts are checked on the
            // approved document.
            Edits(books.store()).setDocumentRate(id, rate, now());
            approve(books, id);
            ids.push_back(id);
            for (const auto minor : {net, vat, net + vat}) {
                cases.push_back({minor, from.minorUnits(), base.minorUnits(), rate});
            }
        }
        const auto expected = pythonRounds(cases);
        ASSERT_EQ(expected.size(), cases.size());
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const auto document = books.document(ids[i]);
            SCOPED_TRACE(document.currency->code() + " at " + cases[3 * i].rate + " into " +
                         baseCode);
            const auto net = expected[3 * i];
            const auto total = expected[3 * i + 2];
            EXPECT_EQ(document.netBaseMinor, net);
            EXPECT_EQ(document.totalBaseMinor, total);
            // What rounding loses between the parts and the total goes into the VAT.
            EXPECT_EQ(document.vatBaseMinor, total - net);
            // Three roundings, each off by at most a half, differ by at most 1.5, and so by at
            // most 1 in whole units. With equal decimals, net 5 and VAT 5 at 0.5 round to 2 each
            // while the total is 5, so the VAT is stored as 3.
            EXPECT_LE(std::abs(total - net - expected[3 * i + 1]), 1);
        }
    }
}

} // namespace half_even_peer_test
} // namespace rz
