// The retroactive preview at the scale of a busy library: N documents of one
// business (a third from mail, each with an indexed text of a few thousand
// characters, vendors with aliases) and 50 stored rules. Times the dry run
// of single rules of several shapes (the rules screen's preview), the
// evaluation of all 50 rules over every document in one read (what a
// retroactive application decides), and the same at a quarter of the
// documents, so that the cost per document shows the work grows linearly.
// Runs on an encrypted store on disk. Prints the figures; keep them for
// comparison.
//
// Usage: rules_preview_bench [document count, default 10000] [folder]

#include "core/Currency.h"
#include "core/LocalDate.h"
#include "records/DatabaseTimestamp.h"
#include "records/DocumentIndex.h"
#include "records/DocumentRecord.h"
#include "records/EntityRecord.h"
#include "records/Record.h"
#include "records/VendorRecord.h"
#include "rules/Rules.h"
#include "store/Store.h"
#include "store/crypto/MemoryKEKStore.h"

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
using Condition = rz::RuleSpec::Condition;
using Action = rz::RuleSpec::Action;

double seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Dereferences the parsed time unchecked, so the literal must stay in a form that fromRecordText
// accepts. Times then step from it in seconds: at(90) is 08:01:30.
rz::Instant at(std::int64_t second) {
    return *rz::DatabaseTimestamp::fromRecordText("2027-01-05T08:00:00Z") +
           std::chrono::seconds(second);
}

const std::vector<std::string> words{
    "facture",   "total",  "TTC",     "montant", "réglé",  "carte",     "merci",
    "livraison", "Straße", "invoice", "amount",  "due",    "paid",      "receipt",
    "station",   "gazole", "hôtel",   "nuitée",  "فاتورة", "المجموع",   "TVA",
    "20%",       "12,50",  "€",       "EUR",     "client", "référence", "n°"};

std::string pageText(std::mt19937_64& random, std::size_t characters) {
    std::string text;
    // The size counts UTF-8 bytes, so accented and Arabic words fill the text with fewer visible
    // characters. The check comes before a whole word and its separator are added, so the result
    // can run slightly past the requested size.
    while (text.size() < characters) {
        text += words[random() % words.size()];
        text += random() % 9 == 0 ? "\n" : " ";
    }
    return text;
}

// 50 rules: vendor, sender, subject, text, amount and kind conditions mixed,
// most of them matching few documents, as a grown list does.
std::vector<rz::RuleSpec> fiftyRules() {
    std::vector<rz::RuleSpec> rules;
    for (int i = 0; i < 50; ++i) {
        const std::string n = std::to_string(i);
        // The remainder deals the shapes out in turn: the first two get nine rules each (i = 0 to
        // 48 and 1 to 49), the other four get eight.
        switch (i % 6) {
        case 0:
            // The appended 1 makes a longer vendor number: i = 6 asks for "Vendor 61", which fill
            // creates, while i = 30 asks for "Vendor 301", past the last one, 299.
            rules.push_back({"vendor " + n,
                             {Condition::vendorNameContains("Vendor " + n + "1")},
                             {Action::setCategory("Category " + n)}});
            break;
        case 1:
            rules.push_back({"domain " + n,
                             {Condition::senderDomain("*.shop" + n + ".example")},
                             {Action::tag("shop" + n)}});
            break;
        case 2:
            rules.push_back({"subject " + n,
                             {Condition::subjectContains("order " + n)},
                             {Action::setVatTreatment(rz::VATTreatment::reverseCharge)}});
            break;
        case 3:
            rules.push_back({"text " + n,
                             {Condition::kind(rz::DocumentRecord::Kind::receipt),
                              Condition::textContains("nuitée " + n)},
                             {Action::flag()}});
            break;
        case 4:
            // Rule 4 spans 400.00 to 450.00 EUR and rule 46 spans 4600.00 to 4650.00. Totals are
            // drawn evenly from 0 to 4999.99 EUR, so each band holds about one document in a
            // hundred.
            rules.push_back({"amount " + n,
                             {Condition::currency("EUR"), Condition::amountMin(n + "00.00 EUR"),
                              Condition::amountMax(n + "50.00 EUR")},
                             {Action::setPaymentStatus(rz::DocumentRecord::PaymentStatus::paid)}});
            break;
        default:
            // These eight rules share one condition, which holds for every document that fill
            // marks as an attachment, so they are the broad rules of the set.
            rules.push_back({"kind " + n,
                             {Condition::originKind(rz::DocumentRecord::OriginKind::attachment)},
                             {Action::autoApprove()}});
            break;
        }
    }
    return rules;
}

void fill(rz::Store& store, int count) {
    // The fixed seed makes runs repeatable. Each document takes its draws in the same order
    // whatever the count, so the smaller store holds the same documents as the start of the larger
    // one. An added or reordered draw changes all the data after it.
    std::mt19937_64 random(24);
    store.writer().write([&](rz::Connection& connection) {
        // The business goes in first because the source, vendor and document rows below refer to
        // it by its id, e1.
        rz::Record::insert(connection, rz::EntityRecord::create(
                                           "e1", "Bench", std::nullopt, "FR", rz::Currency::eur(),
                                           std::nullopt, 1, std::nullopt, std::nullopt, at(0)));
        connection.execute("INSERT INTO source (id, entity_id, kind, display_name, created_at) "
                           "VALUES ('s1', 'e1', 'imap', 'Mail', '2027-01-01T00:00:00Z')");
        std::vector<std::string> vendors;
        for (int v = 0; v < 300; ++v) {
            const auto vendor = rz::VendorRecord::create("v" + std::to_string(v), "e1",
                                                         "Vendor " + std::to_string(v) + " SARL",
                                                         std::nullopt, std::nullopt, std::nullopt);
            rz::Record::insert(connection, vendor);
            connection.execute(
                "INSERT INTO vendor_alias (vendor_id, alias, source) VALUES (?, ?, 'ocr')",
                {vendor.id, "V" + std::to_string(v) + " Online"});
            vendors.push_back(vendor.id);
        }
        // Mail origin follows i % 3 and kind follows i % 2, so both kinds occur in both origins:
        // document 0 is a receipt from mail, document 3 an invoice from mail.
        for (int i = 0; i < count; ++i) {
            const bool fromMail = i % 3 == 0;
            auto document = rz::DocumentRecord::create(
                "doc-" + std::to_string(i), "e1",
                i % 2 == 0 ? rz::DocumentRecord::Kind::receipt : rz::DocumentRecord::Kind::invoice,
                fromMail ? rz::DocumentRecord::OriginKind::attachment
                         : rz::DocumentRecord::OriginKind::folder,
                at(i), at(i));
            document.vendorId = vendors[random() % vendors.size()];
            document.currency = rz::Currency::eur();
            document.totalMinor = static_cast<std::int64_t>(random() % 500000);
            if (fromMail) {
                const std::string message = "m" + std::to_string(i);
                // The message row is written before the document that carries its id. Only
                // multiples of 3 reach this point, so i % 60 yields twenty different shops: 0, 3,
                // 6 and so on up to 57.
                connection.execute(
                    "INSERT INTO message (id, source_id, folder, uid, from_addr, subject) VALUES "
                    "(?, 's1', 'INBOX', ?, ?, ?)",
                    {message, i, "Billing@Shop" + std::to_string(i % 60) + ".Example",
                     "Your order " + std::to_string(i % 97)});
                document.messageId = message;
            }
            rz::Record::insert(connection, document);
            // The length argument is drawn before pageText starts using the same generator, and
            // gives a target of 2000 to 5999 bytes.
            rz::DocumentIndex::write(connection, document.id,
                                     {.text = pageText(random, 2000 + random() % 4000)});
        }
    });
}

// Needs a count above zero, because the figures divide by it. The count is also part of the
// store's folder name, so two calls under one root need different counts.
void measure(int count, const fs::path& root) {
    const rz::StoreKeyring keyring{rz::MemoryKEKStore::shared(), rz::Scrypt::Params{1024, 8, 1}};
    const rz::ThisComputer computer{"cccccccccccccccccccccccc",
                                    std::make_shared<rz::MemoryPreferences>()};
    const auto store =
        rz::Store::open(root / ("store-" + std::to_string(count)), keyring, computer, at(0));
    // The clock starts once the store is open, so key derivation and store creation stay out of
    // the figure; saving the rules is included.
    const auto filling = Clock::now();
    fill(*store, count);
    rz::Rules rules(*store);
    for (const auto& rule : fiftyRules()) {
        rules.save(rule, std::nullopt, at(1));
    }
    std::printf("%d documents and 50 rules stored in %.2f s\n", count, seconds(filling));

    // These rules are passed to dryRun without being saved, so their names can stay empty. The
    // amount rule is the broad one: totals from 1000.00 EUR up are about four fifths of the
    // documents.
    const std::vector<std::pair<const char*, rz::RuleSpec>> shapes{
        {"vendor", {"", {Condition::vendorNameContains("vendor 12")}, {Action::setCategory("X")}}},
        {"sender", {"", {Condition::senderDomain("*.shop9.example")}, {Action::ignore()}}},
        {"text", {"", {Condition::textContains("nuitée hôtel")}, {Action::flag()}}},
        {"amount",
         {"",
          {Condition::amountMin("1000,00 EUR")},
          {Action::setVatTreatment(rz::VATTreatment::exempt)}}},
    };
    for (const auto& [name, rule] : shapes) {
        const auto start = Clock::now();
        const auto preview = rules.dryRun(rule, 10'000);
        // Taken before printing, so that console output is not timed.
        const double elapsed = seconds(start);
        // The divisor stops at 10,000, the same number given to dryRun: with 20,000 documents
        // stored, 500 ms prints as 50 µs a document, not 25.
        std::printf("  dry run, %-6s rule: %6.0f ms, %5.1f µs a document, %zu rows\n", name,
                    elapsed * 1000, elapsed * 1e6 / std::min(count, 10'000), preview.rows.size());
    }

    const auto evaluating = Clock::now();
    std::size_t matched = 0;
    store->writer().read([&](rz::Connection& connection) {
        // The rules are loaded once, while facts are gathered anew for each document. The load and
        // the document fetch both count in the time.
        const auto stored = rz::Rules::load(connection, "e1");
        // The limit matches the cap in the divisor below. In a larger store only the most recently
        // received 10,000 documents are evaluated.
        for (const auto& document : rz::Record::fetchAll<rz::DocumentRecord>(
                 connection, {.orderBy = "received_at DESC", .limit = 10'000})) {
            matched +=
                rz::Rules::evaluate(stored, rz::Rules::facts(document, connection)).matched.size();
        }
    });
    const double elapsed = seconds(evaluating);
    std::printf("  all 50 rules over every document: %6.0f ms, %5.1f µs a document, %zu matches\n",
                elapsed * 1000, elapsed * 1e6 / std::min(count, 10'000), matched);
}

} // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    const fs::path base = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path();
    std::string pattern = (base / "rz-rules-bench-XXXXXX").string();
    // A count below 4 would make the quarter run zero documents and divide by zero; text that is
    // not a number becomes 0 and ends here too. The count is tested first, so a refused one leaves
    // no folder behind.
    if (count <= 3 || ::mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "usage: %s [document count] [folder]\n", argv[0]);
        return 2;
    }
    // Must follow mkdtemp, which replaces the X characters in pattern with the name of the folder
    // it made.
    const fs::path root = pattern;
    // The default compares 2,500 with 10,000 documents. From 40,000 up, both runs evaluate 10,000,
    // so the figures no longer show growth with the count.
    measure(count / 4, root);
    measure(count, root);
    std::error_code ignored;
    // Both stores went out of scope when measure returned. The error code overload keeps a failed
    // removal from throwing after the figures are printed.
    fs::remove_all(root, ignored);
    return 0;
}
