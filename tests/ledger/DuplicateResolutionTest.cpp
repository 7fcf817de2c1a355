/*
 * Runs the decisions a reviewer can take on a pair of duplicates, keeping both, marking them
 * different, merging and undoing a merge, against a fresh DuplicateBooks. Most tests build
 * documents with receipt(), act through books.duplicates(), then read back documents, events and
 * decisions. Snapshots taken before and after show that a refused call wrote nothing and that an
 * undo restored documents, origins and fields. Events are the exception: an undo adds to them, so
 * tests compare the earlier ones as a prefix. Later steps in a test often build on the state left
 * by earlier ones.
 */
#include "DuplicateBooks.h"
#include "ledger/Edits.h"
#include "records/DatabaseError.h"
#include "records/DatabaseTimestamp.h"

#include <gtest/gtest.h>

namespace rz {
namespace duplicate_resolution_test {

using duplicate_books::day;
using duplicate_books::DuplicateBooks;
using duplicate_books::duplicateReason;
using duplicate_books::failureOf;
using duplicate_books::LocalTimeZone;
using duplicate_books::now;
using duplicate_books::OriginRow;
using ledger_books::ledgerErrorOf;
using Failure = Duplicates::Failure;
using Status = DocumentRecord::Status;

// The parsed optional is dereferenced unchecked, so the text must be a readable record timestamp.
Instant at(std::string_view text) {
    return *DatabaseTimestamp::fromRecordText(text);
}

// A receipt of October from Acme, in review, with its own primary origin.
std::string receipt(DuplicateBooks& books, const std::function<void(DocumentRecord&)>& shape = {},
                    std::optional<std::string> business = {}) {
    const auto vendor = "vendor-Acme";
    // The vendor is added on the first call for a set of books and shared by later receipts, so
    // two receipts normally have the same vendor and the same label.
    if (!books.value<std::string>("SELECT id FROM vendor WHERE id = ?", {vendor})) {
        books.vendor("Acme");
    }
    const auto id = books.document(
        [&](DocumentRecord& d) {
            // A receipt for a named business goes without the vendor.
            d.vendorId = business ? std::nullopt : std::optional<std::string>(vendor);
            d.docDate = day("2026-10-15");
            d.currency = Currency::eur();
            d.totalMinor = 1000;
            // Runs after the defaults are set, so a test can override or clear any of them, the
            // vendor included.
            if (shape) {
                shape(d);
            }
        },
        business);
    books.origin(id, "attachment", "2026-11-01T10:00:00Z", true);
    return id;
}

// A picture of the stored state that can be compared as a whole. Decisions are held as a count and
// field rows without their values, and vendors and periods are left out, so a test that cares
// about those must query them itself.
struct Snapshot {
    std::vector<DocumentRecord> documents;
    std::vector<OriginRow> origins;
    std::vector<std::string> fields;
    std::vector<std::string> events;
    std::int64_t decisions;

    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(DuplicateBooks& books) {
    return books.read([](Connection& connection) {
        Snapshot shot;
        shot.documents = Record::fetchAllFromSql<DocumentRecord>(
            connection, "SELECT * FROM document ORDER BY id");
        // Sorting by sha256 rather than by document keeps a row's place when a merge moves it to
        // another document, so two snapshots can be compared directly.
        connection.forEachRow(
            "SELECT document_id, origin_kind, merged_from, sha256 FROM document_origin "
            "ORDER BY sha256",
            {}, [&](const Row& row) {
                shot.origins.push_back({row.get<std::string>(0), row.get<std::string>(1),
                                        row.get<std::optional<std::string>>(2),
                                        row.get<std::string>(3)});
            });
        // Joining with || gives null as soon as one part is null, so ifnull keeps the text of a
        // row that nothing supersedes. With the owner and the superseding id in the string, a
        // moved or superseded row shows up as a difference.
        connection.forEachRow(
            "SELECT id || document_id || ifnull(superseded_by, '') FROM field "
            "ORDER BY id",
            {}, [&](const Row& row) { shot.fields.push_back(row.get<std::string>(0)); });
        // Rows come in the order they were inserted, which is what lets a test check that the
        // earlier events are still an untouched prefix.
        connection.forEachRow(
            "SELECT id || kind || summary FROM event ORDER BY rowid", {},
            [&](const Row& row) { shot.events.push_back(row.get<std::string>(0)); });
        // count(*) returns a row even for an empty table, so the dereference is sound.
        shot.decisions =
            *connection.fetchValue<std::int64_t>("SELECT count(*) FROM duplicate_decision");
        return shot;
    });
}

// Callers note books.events().size() before acting and pass it here, where it is the index of the
// first new event. This holds as long as events are listed oldest first and none is removed. A
// count at or past the end gives an empty list.
std::vector<std::pair<std::string, std::string>> eventsSince(DuplicateBooks& books,
                                                             std::size_t count) {
    std::vector<std::pair<std::string, std::string>> events;
    const auto all = books.events();
    for (std::size_t i = count; i < all.size(); ++i) {
        events.emplace_back(std::string(toRaw(all[i].kind)), all[i].summary);
    }
    return events;
}

// A decision belongs to the pair, whichever document is named first, and once made it bars any
// other decision on that pair.
TEST(DuplicateResolution, keeping_both_records_the_pair_once_and_clears_only_its_reasons) {
    DuplicateBooks books;
    const auto first = receipt(books);
    const auto second = receipt(books);
    const auto third = receipt(books);
    // Three reasons of different standing: one unrelated to duplicates, one naming the document
    // about to be kept, and one naming a third document. The middle one alone may go.
    books.reasons(first, {{{"text", "Check the total"}, {"code", "LOW_CONFIDENCE"}},
                          duplicateReason(second),
                          duplicateReason(third, "weak")});
    books.reasons(second, {duplicateReason(first)});
    auto duplicates = books.duplicates();
    const auto events = books.events().size();

    // The ids are passed in reverse, yet the decision row read below has the first document in
    // document_a, so the stored order does not follow the order of the arguments.
    duplicates.keepBoth(second, first, now(10));
    const auto kept = books.document(first);
    // Comparing parsed JSON ignores spacing and the order of keys, so the exact written form needs
    // the separate check on the raw text below.
    EXPECT_EQ(nlohmann::json::parse(kept.reviewReasonsJson),
              nlohmann::json::parse(duplicate_books::reasonsText(
                  {{{"code", "LOW_CONFIDENCE"}, {"text", "Check the total"}},
                   duplicateReason(third, "weak")})));
    // Written back compact, keys sorted, "/" as it is.
    EXPECT_TRUE(kept.reviewReasonsJson.starts_with(R"([{"code":"LOW_CONFIDENCE","text")"));
    EXPECT_EQ(kept.updatedAt, now(10));
    EXPECT_EQ(books.document(second).reviewReasonsJson, "[]");
    EXPECT_EQ(books.value<std::string>("SELECT document_a || ' ' || document_b || ' ' || "
                                       "decision || ' ' || decided_at FROM duplicate_decision"),
              first + " " + second + " distinct 2026-11-02T09:15:10Z");
    // Both documents get an event, and the texts are equal because the two share one label.
    EXPECT_EQ(eventsSince(books, events), (std::vector<std::pair<std::string, std::string>>{
                                              {"edited", "Kept as separate from Acme"},
                                              {"edited", "Kept as separate from Acme"}}));

    // All three ways to settle a pair are tried, one of them with the ids swapped, and all must
    // find the earlier decision.
    for (const auto& again : std::vector<std::function<void()>>{
             [&] { duplicates.keepBoth(first, second, now(20)); },
             [&] { duplicates.markDifferent(second, first, now(20)); },
             [&] { duplicates.merge(first, second, std::nullopt, {}, now(20)); }}) {
        EXPECT_EQ(failureOf(again), Failure::alreadyResolved());
    }
    EXPECT_EQ(failureOf([&] { duplicates.keepBoth(first, "gone", now()); }), Failure::notFound());

    // Reasons that do not read are no error, and are left as they are.
    const auto unreadable = receipt(books, [](DocumentRecord& d) {
        d.reviewReasonsJson = "not json";
        d.vendorId.reset();
    });
    const auto plain = receipt(books, [](DocumentRecord& d) { d.vendorId.reset(); });
    duplicates.markDifferent(unreadable, plain, now(30));
    EXPECT_EQ(books.document(unreadable).reviewReasonsJson, "not json");
    // The unreadable document was not written to, so it keeps the update time it was created with.
    EXPECT_EQ(books.document(unreadable).updatedAt, now());
    // The smaller id is stored as document_a. Ids are not known in advance, so the test works out
    // which of the two that is.
    EXPECT_EQ(books.value<std::string>("SELECT decision FROM duplicate_decision WHERE "
                                       "document_a = ?",
                                       {std::min(unreadable, plain)}),
              "distinct");
    // Neither has a vendor: no vendor is held back.
    EXPECT_EQ(books.value<std::int64_t>(
                  "SELECT count(*) FROM vendor WHERE weak_duplicates_off_until IS NOT NULL"),
              0);
}

TEST(DuplicateResolution, marking_different_holds_back_weak_matches_for_ninety_local_days) {
    // The end date fits 90 times 24 hours added to the instant and then read as a local date. Noon
    // on 31 January in Paris gives 1 May. Auckland shows the difference: 31 January plus 90
    // calendar days would be 1 May, but 11:30Z on 30 January plus 90 days is 11:30Z on 30 April,
    // which is 23:30 that day once the clocks have gone back. In 2028 the extra day in February
    // brings the end to 30 April.
    const struct {
        const char* zone;
        std::string_view now;
        std::string until;
    } cases[] = {
        {"Europe/Paris", "2026-01-31T11:00:00Z", "2026-05-01"},     // noon, summer time later
        {"America/New_York", "2026-01-31T17:00:00Z", "2026-05-01"}, // noon
        {"Pacific/Auckland", "2026-01-30T11:30:00Z", "2026-04-30"}, // 00:30 on 31 January
        {"UTC", "2028-01-31T12:00:00Z", "2028-04-30"},              // a leap year
    };
    for (const auto& c : cases) {
        // The zone has to be in place before the call and last until the end of the pass, since
        // the date depends on it.
        const LocalTimeZone zone(c.zone);
        DuplicateBooks books;
        const auto withVendor = receipt(books);
        const auto without = receipt(books, [](DocumentRecord& d) { d.vendorId.reset(); });
        // A later day held before is replaced all the same.
        books.sql("UPDATE vendor SET weak_duplicates_off_until = '2030-01-01'");
        // The document with the vendor is named second, so this also shows that a vendor on either
        // side is enough.
        books.duplicates().markDifferent(without, withVendor, at(c.now));
        EXPECT_EQ(books.value<std::string>("SELECT weak_duplicates_off_until FROM vendor"), c.until)
            << c.zone;
    }
}

// A sole approved document survives, and choosing the other one is refused. With two approved, the
// better one survives and choosing the worse is refused. With none approved, a choice that names
// one of the pair wins. Otherwise they are ranked: a document that is no copy beats a copy, then
// PDF beats image, then the earlier arrival wins, then the one named first.
TEST(DuplicateResolution, a_merge_keeps_the_approved_the_chosen_or_the_better_document) {
    // The defaults describe a document in review, no copy, stored as an image and received at
    // now(0), so a case spells out just what sets its two sides apart.
    struct Side {
        bool approved = false;
        bool copy = false;
        bool pdf = false;
        std::int64_t received = 0;
    };
    const struct {
        const char* name;
        Side first;
        Side second;
        // "first", "second", "neither" or none.
        std::optional<std::string> chosen;
        // In a refused case this names the document that has to stay, not the outcome of a merge.
        std::string survivor;
        bool refused = false;
    } cases[] = {
        {"received first", {.received = 1}, {.received = 2}, std::nullopt, "first"},
        {"received later", {.received = 3}, {.received = 2}, std::nullopt, "second"},
        {"same instant: the first named", {}, {}, std::nullopt, "first"},
        {"the better file", {}, {.pdf = true, .received = 9}, std::nullopt, "second"},
        {"a copy gives way", {.copy = true, .pdf = true}, {}, std::nullopt, "second"},
        {"the reviewer's choice", {.pdf = true}, {}, "second", "second"},
        {"a choice of neither", {}, {.pdf = true}, "neither", "second"},
        {"the approved one", {.approved = true}, {.pdf = true}, std::nullopt, "first"},
        {"the approved one, as chosen", {}, {.approved = true}, "second", "second"},
        {"not the one in review", {.approved = true}, {}, "second", "first", true},
        {"both approved: the better",
         {.approved = true},
         {.approved = true, .pdf = true},
         std::nullopt,
         "second"},
        {"both approved: not the worse",
         {.approved = true},
         {.approved = true, .pdf = true},
         "first",
         "second",
         true},
    };
    for (const auto& c : cases) {
        DuplicateBooks books;
        const auto make = [&](const Side& side) {
            const auto id = receipt(books, [&](DocumentRecord& d) {
                d.receivedAt = now(side.received);
                d.mime = side.pdf ? "application/pdf" : "image/png";
            });
            // Both sides get a text layer, so it cannot decide between them and the file type can.
            books.sql("UPDATE document SET has_text_layer = 1 WHERE id = ?", {id});
            books.fingerprint(id, side.copy);
            if (side.approved) {
                books.approve(id);
            }
            return id;
        };
        const auto first = make(c.first);
        const auto second = make(c.second);
        const auto survivor = c.survivor == "first" ? first : second;
        const auto merged = c.survivor == "first" ? second : first;
        std::optional<std::string> chosen;
        if (c.chosen) {
            // The literal "neither" is the id of no document here. The merge does not fail on it
            // but falls back to the ranking, as if nothing had been chosen.
            chosen = *c.chosen == "first" ? first : *c.chosen == "second" ? second : "neither";
        }
        auto duplicates = books.duplicates();
        if (c.refused) {
            const auto failure =
                failureOf([&] { duplicates.merge(first, second, chosen, {}, now(60)); });
            // Safe to dereference because in the refused cases the document that must stay is an
            // approved one, and approval gave it a number.
            const auto number = *books.document(survivor).ledgerNo;
            EXPECT_EQ(failure, Failure::approvedMustSurvive(number)) << c.name;
            EXPECT_EQ(failure.description(),
                      number + " is already in the ledger, so it stays; the other one's file is "
                               "kept as another origin.");
            // The refusal comes before any decision is stored, so the pair stays open for another
            // attempt.
            EXPECT_EQ(books.count("duplicate_decision"), 0);
            continue;
        }
        const auto result = duplicates.merge(first, second, chosen, {}, now(60));
        EXPECT_EQ(result.survivor, survivor) << c.name;
        EXPECT_EQ(result.merged, merged) << c.name;
        // An approved survivor is named by its ledger number and vendor, one still in review by
        // the vendor alone, as these receipts have no document number.
        const auto label = books.document(survivor).ledgerNo
                               ? *books.document(survivor).ledgerNo + " · Acme"
                               : std::string("Acme");
        EXPECT_EQ(result.message, "Merged into " + label) << c.name;
        EXPECT_EQ(books.document(merged).status, Status::rejected) << c.name;
    }
}

// An approved survivor takes on the other document's file but none of its values, even when they
// are asked for by name. What does change on it is its review reasons and its update time.
TEST(DuplicateResolution, merging_into_an_approved_document_changes_none_of_its_entry) {
    DuplicateBooks books;
    const auto booked = receipt(books);
    books.approve(booked);
    const auto fresh = receipt(books, [](DocumentRecord& d) {
        d.docNumber = "F-9";
        d.totalMinor = 999;
    });
    // Puts a reason on both sides, so the two empty lists checked below prove that the merge
    // cleared them.
    books.pair(fresh, booked);
    const auto before = books.document(booked);
    const auto events = books.events().size();

    books.duplicates().merge(fresh, booked, std::nullopt, {"doc_number", "total"}, now(60));
    const auto after = books.document(booked);
    EXPECT_EQ(after.ledgerNo, "2026-10-001");
    // The merge asked for the other document's total of 999, and the booked 1000 stands.
    EXPECT_EQ(after.totalMinor, 1000);
    EXPECT_EQ(after.docNumber, before.docNumber);
    EXPECT_EQ(after.reviewReasonsJson, "[]");
    EXPECT_EQ(after.updatedAt, now(60));
    const auto retired = books.document(fresh);
    EXPECT_EQ(retired.status, Status::rejected);
    EXPECT_EQ(retired.reviewReasonsJson, "[]");
    // The event of the document merged away is written first and the survivor's second.
    EXPECT_EQ(eventsSince(books, events),
              (std::vector<std::pair<std::string, std::string>>{
                  {"rejected", "Merged into 2026-10-001 · Acme"},
                  {"edited", "Merged Acme F-9 into this document; its file is kept as another "
                             "origin (used its doc_number, total)"}}));

    // Two approved documents: the other one stays in the ledger as a void.
    const auto again = receipt(books);
    books.approve(again);
    const auto counted = books.events().size();
    // With both approved and nothing to rank them by, the document named first survives.
    books.duplicates().merge(booked, again, std::nullopt, {}, now(70));
    const auto voided = books.document(again);
    EXPECT_EQ(voided.status, Status::rejected);
    // The ledger number stays on the document that was merged away, so the ledger's sequence has
    // no gap. Because it was in the ledger, its event is "voided" where a document in review gets
    // "rejected".
    EXPECT_EQ(voided.ledgerNo, "2026-10-002");
    EXPECT_TRUE(voided.isVoid());
    EXPECT_EQ(eventsSince(books, counted),
              (std::vector<std::pair<std::string, std::string>>{
                  {"voided", "Merged into 2026-10-001 · Acme; 2026-10-002 is void"},
                  {"edited", "Merged 2026-10-002 · Acme into this document; its file is kept as "
                             "another origin"}}));
}

// An amount means nothing without its currency, so it is taken over when the currencies match, or
// when the survivor has none and can take the currency along with it.
TEST(DuplicateResolution, values_taken_over_follow_the_survivors_currency) {
    const auto eur = Currency::eur();
    const auto usd = Currency::usd();
    // With euros against dollars the total stays 1000. With no currency against dollars the
    // survivor ends with dollars and 5000. Euros against no currency leaves 1000, since the
    // offered amount has no currency to match. Asking for iban and vendor touches none of the
    // amounts checked here.
    const struct {
        std::vector<std::string> values;
        std::optional<Currency> mine;
        std::optional<Currency> theirs;
        std::optional<Currency> currency;
        std::optional<std::int64_t> total;
        std::optional<std::int64_t> net;
    } cases[] = {
        {{"total"}, eur, usd, eur, 1000, std::nullopt},
        {{"total"}, std::nullopt, usd, usd, 5000, std::nullopt},
        {{"net", "total"}, eur, eur, eur, 5000, 4000},
        {{"total"}, eur, std::nullopt, eur, 1000, std::nullopt},
        {{"iban", "vendor"}, eur, eur, eur, 1000, std::nullopt},
    };
    for (const auto& c : cases) {
        DuplicateBooks books;
        const auto mine = receipt(books, [&](DocumentRecord& d) {
            d.currency = c.mine;
            // A survivor without a currency starts without a total too, so the 5000 expected in
            // that case must have come from the other document.
            d.totalMinor = c.mine ? std::optional<std::int64_t>(1000) : std::nullopt;
            d.docNumber = "F-1";
            d.dueDate = day("2026-11-30");
            d.mime = "application/pdf";
        });
        const auto theirs = receipt(books, [&](DocumentRecord& d) {
            d.currency = c.theirs;
            d.totalMinor = 5000;
            d.netMinor = 4000;
        });
        // Choosing the survivor explicitly keeps the ranking out of this test.
        books.duplicates().merge(mine, theirs, mine, c.values, now(60));
        const auto survivor = books.document(mine);
        EXPECT_EQ(survivor.currency, c.currency) << c.values.front();
        EXPECT_EQ(survivor.totalMinor, c.total) << c.values.front();
        EXPECT_EQ(survivor.netMinor, c.net) << c.values.front();
        // The other document has no number, so this would be empty if the merge took over values
        // nobody asked for.
        EXPECT_EQ(survivor.docNumber, "F-1");
    }
    // Number and dates are taken as they are, empty ones too.
    DuplicateBooks books;
    const auto mine = receipt(books, [](DocumentRecord& d) {
        d.docNumber = "F-1";
        d.dueDate = day("2026-11-30");
    });
    const auto theirs = receipt(books, [](DocumentRecord& d) { d.docDate = day("2026-10-16"); });
    // The other receipt has a date but neither number nor due date, so asking for all three
    // replaces the date and clears the other two.
    books.duplicates().merge(mine, theirs, mine, {"doc_number", "doc_date", "due_date"}, now(60));
    const auto survivor = books.document(mine);
    EXPECT_EQ(survivor.docNumber, std::nullopt);
    EXPECT_EQ(survivor.docDate, day("2026-10-16"));
    EXPECT_EQ(survivor.dueDate, std::nullopt);
}

// Refusals are checked by comparing snapshots from before and after, which would show a merge that
// stopped halfway.
TEST(DuplicateResolution, a_merge_refuses_two_businesses_settled_documents_and_closed_entries) {
    DuplicateBooks books;
    const auto other = books.addBusiness("Studio Sud", Currency::eur(), 1);
    const auto here = receipt(books);
    const auto there = receipt(books, {}, other);
    books.pair(here, there);
    auto duplicates = books.duplicates();
    const auto before = snapshot(books);
    // The businesses are compared before anything is written. Neither the reasons on the pair nor
    // the origins may change.
    const auto failure = failureOf([&] { duplicates.merge(here, there, std::nullopt, {}, now()); });
    EXPECT_EQ(failure, Failure::differentBusinesses());
    EXPECT_EQ(failure.description(),
              "These two documents belong to different businesses, so they can't be merged. "
              "Move one of them first, or keep both.");
    EXPECT_EQ(snapshot(books), before);

    const auto rejected = receipt(books);
    books.ledger().reject(rejected, "Not ours", now());
    // A document rejected by hand counts as settled even though no decision exists for this pair.
    EXPECT_EQ(failureOf([&] { duplicates.merge(here, rejected, std::nullopt, {}, now()); }),
              Failure::alreadyResolved());
    EXPECT_EQ(failureOf([&] { duplicates.merge("gone", here, std::nullopt, {}, now()); }),
              Failure::notFound());

    // An approved document whose period was closed cannot be merged away.
    const auto closed = receipt(books);
    books.approve(closed);
    const auto better = receipt(books);
    books.approve(better);
    // Both approved receipts are dated in October and so share the period being closed.
    books.ledger().close(books.document(closed).periodId.value(), day("2026-11-20"), true, now());
    const auto unchanged = snapshot(books);
    // The ledger raises this error rather than the duplicates code, hence ledgerErrorOf in place
    // of failureOf. The choice agrees with the ranking, as the two are equal and this one is named
    // first, so the rule about approved documents does not get in first.
    const auto error =
        ledgerErrorOf([&] { duplicates.merge(better, closed, better, {}, now(60)); });
    EXPECT_EQ(error, LedgerError::periodClosed("October 2026"));
    EXPECT_EQ(snapshot(books), unchanged);
}

// Merging moves origins and leaves field rows where they are. Undoing sends the origins home and
// restores the documents, but the history of events keeps growing.
TEST(DuplicateResolution, merge_undo_and_merge_again_keep_every_origin_field_and_event) {
    DuplicateBooks books;
    const auto kept = receipt(books, [](DocumentRecord& d) {
        d.mime = "application/pdf";
        d.docNumber = "F-1";
    });
    // A PDF with a text layer ranks above the other file, so this document survives below although
    // it is named second and nothing is chosen.
    books.sql("UPDATE document SET has_text_layer = 1 WHERE id = ?", {kept});
    books.origin(kept, "folder", "2026-11-03T10:00:00Z", false, "/scans/a.pdf");
    const auto retired = receipt(books, [](DocumentRecord& d) { d.docNumber = "F-2"; });
    books.field(kept, "doc_number", 0.5, "F-1");
    books.field(retired, "doc_number", 0.9, "F-2");
    books.field(retired, "total", 0.9);
    books.pair(retired, kept);
    auto duplicates = books.duplicates();
    const auto start = snapshot(books);

    const auto result = duplicates.merge(retired, kept, std::nullopt, {"doc_number"}, now(60));
    ASSERT_EQ(result.survivor, kept);
    EXPECT_EQ(books.document(kept).docNumber, "F-2");
    auto merged = snapshot(books);
    // These strings include the owning document, so equality shows that the field rows were
    // neither moved to the survivor nor superseded, even though a value was taken over.
    EXPECT_EQ(merged.fields, start.fields);
    // A merge adds one event to each of the two documents.
    EXPECT_EQ(merged.events.size(), start.events.size() + 2);
    for (auto& origin : merged.origins) {
        EXPECT_EQ(origin.documentId, kept);
        // The test hash begins with the id of the document the file came with, which gives the
        // original owner after the move. Rows the survivor already had must keep an empty
        // merged_from.
        EXPECT_EQ(origin.mergedFrom, origin.sha256.starts_with("file-of-" + retired)
                                         ? std::optional<std::string>(retired)
                                         : std::nullopt);
    }
    EXPECT_EQ(merged.origins.size(), start.origins.size());

    duplicates.undoMerge(retired, now(120));
    auto undone = snapshot(books);
    // Equal in full, so the number, the review reasons and even the update time are back to what
    // they were before the merge, not set to the time of the undo.
    EXPECT_EQ(undone.documents, start.documents);
    EXPECT_EQ(undone.origins, start.origins);
    EXPECT_EQ(undone.fields, start.fields);
    EXPECT_EQ(undone.decisions, 0);
    // Two events from the merge and two from the undo: the merge stays on record after it is
    // undone.
    EXPECT_EQ(undone.events.size(), start.events.size() + 4);
    EXPECT_TRUE(std::equal(start.events.begin(), start.events.end(), undone.events.begin()));
    EXPECT_EQ(eventsSince(books, start.events.size() + 2),
              (std::vector<std::pair<std::string, std::string>>{{"edited", "Merge undone"},
                                                                {"edited", "Merge undone"}}));
    // Back in review as a pair.
    EXPECT_EQ(duplicates.comparison(retired).thatDocument.id, kept);

    // Either document's id may be passed, but the pair's one merge has been undone and its
    // decision is gone.
    EXPECT_EQ(failureOf([&] { duplicates.undoMerge(kept, now(130)); }), Failure::nothingToUndo());
    duplicates.merge(kept, retired, std::nullopt, {}, now(180));
    // Here the undo is asked for through the survivor's id, where the first one named the document
    // merged away.
    duplicates.undoMerge(kept, now(240));
    const auto twice = snapshot(books);
    EXPECT_EQ(twice.origins, start.origins);
    EXPECT_EQ(twice.fields, start.fields);
    // Two merges and two undos at two events each make eight.
    EXPECT_EQ(twice.events.size(), start.events.size() + 8);
    EXPECT_TRUE(std::equal(undone.events.begin(), undone.events.end(), twice.events.begin()));
}

// Chained merges have to be undone from the outside in. An origin that has moved twice keeps the
// name of its first owner, which is how it finds its way home.
TEST(DuplicateResolution, chained_merges_are_undone_one_by_one_with_every_origin_going_home) {
    DuplicateBooks books;
    const auto a = receipt(books);
    const auto b = receipt(books);
    const auto c = receipt(books);
    books.origin(b, "folder", "2026-11-02T10:00:00Z", false, "/scans/b2.pdf");
    auto duplicates = books.duplicates();
    const auto start = snapshot(books);

    // The second document goes into the first, and the first then goes into the third, so the last
    // survivor ends up with all the origins.
    duplicates.merge(a, b, a, {}, now(60));
    duplicates.merge(a, c, c, {}, now(120));
    for (const auto& origin : books.originRows()) {
        EXPECT_EQ(origin.documentId, c);
        // The hash reads "file-of-", then the id, then a dash and a suffix. The prefix is 8
        // characters long, and searching for the last dash keeps ids that contain dashes whole.
        const auto owner = origin.sha256.substr(8, origin.sha256.rfind('-') - 8);
        // The files of b reached c by way of a, yet merged_from still says b. Overwriting it on
        // the second move would lose their origin.
        EXPECT_EQ(origin.mergedFrom, owner == c ? std::nullopt : std::optional(owner));
    }

    // B's merge cannot be undone while A, its survivor, is merged into C.
    const auto before = snapshot(books);
    const auto failure = failureOf([&] { duplicates.undoMerge(b, now(150)); });
    // The label is that of a, the survivor of the merge being undone, because a is the one that
    // has changed since.
    EXPECT_EQ(failure, Failure::changedSinceMerge("Acme"));
    EXPECT_EQ(failure.description(),
              "Acme has changed since the merge, so undoing it would lose those changes.");
    EXPECT_EQ(snapshot(books), before);

    duplicates.undoMerge(a, now(180));
    for (const auto& origin : books.originRows()) {
        const auto owner = origin.sha256.substr(8, origin.sha256.rfind('-') - 8);
        // Undoing the outer merge returns the files of both a and b to a. Those of b stay marked,
        // since their own merge still stands.
        EXPECT_EQ(origin.documentId, owner == c ? c : a);
        EXPECT_EQ(origin.mergedFrom, owner == b ? std::optional(b) : std::nullopt);
    }
    duplicates.undoMerge(b, now(240));
    const auto end = snapshot(books);
    EXPECT_EQ(end.origins, start.origins);
    // Undone in reverse order, each merge gives back the state it found, and together they give
    // back the start.
    EXPECT_EQ(end.documents, start.documents);
    EXPECT_EQ(end.decisions, 0);
}

// With several merges into one survivor, the newest is the one that can be undone, because it
// changed the survivor after the older ones.
TEST(DuplicateResolution, a_survivor_of_two_merges_undoes_the_latest_first) {
    DuplicateBooks books;
    const auto a = receipt(books);
    const auto b = receipt(books);
    const auto c = receipt(books);
    auto duplicates = books.duplicates();
    const auto start = snapshot(books);
    // The same second: the order is the decision rows' own.
    duplicates.merge(a, b, a, {}, now(60));
    duplicates.merge(a, c, a, {}, now(60));

    // Asking by the id of the document merged first is refused, as the later merge has altered the
    // survivor since.
    EXPECT_EQ(failureOf([&] { duplicates.undoMerge(b, now(90)); }),
              Failure::changedSinceMerge("Acme"));
    // The survivor's id stands for its latest merge: this call brings c back, and the same call
    // repeated below brings b back.
    duplicates.undoMerge(a, now(120));
    EXPECT_EQ(books.document(c).status, Status::needsReview);
    EXPECT_EQ(books.document(b).status, Status::rejected);
    duplicates.undoMerge(a, now(180));
    EXPECT_EQ(books.document(b).status, Status::needsReview);
    EXPECT_EQ(snapshot(books).origins, start.origins);
    EXPECT_EQ(snapshot(books).documents, start.documents);
    EXPECT_EQ(failureOf([&] { duplicates.undoMerge(a, now(240)); }), Failure::nothingToUndo());
}

// An undo puts back documents as they were before the merge, which would wipe out later work, so a
// change to either one since then must block it.
TEST(DuplicateResolution, an_undo_never_drops_what_happened_to_either_document_since) {
    const struct {
        const char* name;
        std::function<void(DuplicateBooks&, const std::string& survivor, const std::string& merged)>
            change;
        // Tells which of the two documents the failure has to name.
        bool survivorChanged;
    } cases[] = {
        {"the survivor's number typed",
         [](DuplicateBooks& books, const std::string& survivor, const std::string&) {
             Edits(books.store()).set(survivor, "total", "12.50", now(90));
         },
         true},
        {"the same number typed in the second of the merge",
         [](DuplicateBooks& books, const std::string& survivor, const std::string&) {
             // The value and the second are the same as the merge's own, so the survivor's number
             // and update time can look untouched. Noticing the edit takes more than those two,
             // and the undo state also carries counts of field rows.
             Edits(books.store()).set(survivor, "doc_number", "F-2", now(60));
         },
         true},
        {"the survivor approved",
         [](DuplicateBooks& books, const std::string& survivor, const std::string&) {
             books.approve(survivor);
         },
         true},
        {"the merged document brought back",
         [](DuplicateBooks& books, const std::string&, const std::string& merged) {
             // The rejection is lifted through the ledger, past the merge, while the decision and
             // the moved origins are still in place.
             books.ledger().undoReject(merged, now(90));
         },
         false},
    };
    for (const auto& c : cases) {
        DuplicateBooks books;
        const auto survivor = receipt(books);
        const auto merged = receipt(books, [](DocumentRecord& d) { d.docNumber = "F-2"; });
        auto duplicates = books.duplicates();
        duplicates.merge(survivor, merged, survivor, {"doc_number"}, now(60));
        c.change(books, survivor, merged);
        const auto before = snapshot(books);
        // Read again after the change, because the label follows the current state: an approved
        // survivor is now named by its ledger number.
        const auto changed = books.document(c.survivorChanged ? survivor : merged);
        const auto label = books.read(
            [&](Connection& connection) { return Duplicates::label(changed, connection); });
        EXPECT_EQ(failureOf([&] { duplicates.undoMerge(merged, now(120)); }),
                  Failure::changedSinceMerge(label))
            << c.name;
        EXPECT_EQ(snapshot(books), before) << c.name;
    }
}

// Closing a period blocks the undo, but closing and reopening does not count as a change to the
// documents. The frozen flag follows the period and is not put back from the saved state.
TEST(DuplicateResolution, an_undo_waits_for_closed_periods_and_leaves_their_freezing_alone) {
    DuplicateBooks books;
    auto ledger = books.ledger();
    auto duplicates = books.duplicates();
    const auto survivor = receipt(books);
    books.approve(survivor);
    const auto voided = receipt(books);
    books.approve(voided);
    duplicates.merge(survivor, voided, std::nullopt, {}, now(60));
    const auto october = books.document(survivor).periodId.value();

    // The void's period closes: nothing can be undone until it reopens.
    ledger.close(october, day("2026-11-20"), true, now(70));
    const auto before = snapshot(books);
    const auto failure = failureOf([&] { duplicates.undoMerge(voided, now(80)); });
    EXPECT_EQ(failure, Failure::periodClosed("October 2026"));
    EXPECT_EQ(failure.description(), "October 2026 is closed; reopen it to undo this merge.");
    EXPECT_EQ(snapshot(books), before);

    ledger.reopen(october, "Merged by mistake", now(90));
    // The period was closed and reopened after the merge, and the undo still goes through.
    duplicates.undoMerge(voided, now(100));
    EXPECT_EQ(books.document(voided).status, Status::approved);
    // The void had kept its number, so it returns to the ledger under the same one.
    EXPECT_EQ(books.document(voided).ledgerNo, "2026-10-002");

    // A survivor frozen when the merge was made stays as its period is now.
    const auto fresh = receipt(books);
    ledger.close(october, day("2026-11-20"), true, now(110));
    // A frozen survivor can still take in a document in review, as this changes nothing in its
    // ledger entry.
    duplicates.merge(fresh, survivor, std::nullopt, {}, now(120));
    EXPECT_EQ(failureOf([&] { duplicates.undoMerge(fresh, now(130)); }),
              Failure::periodClosed("October 2026"));
    ledger.reopen(october, "One more fix", now(140));
    duplicates.undoMerge(fresh, now(150));
    // The survivor was frozen when the merge saved it. Restoring that copy whole would freeze a
    // document whose period is open again.
    EXPECT_FALSE(books.document(survivor).frozen);
    EXPECT_EQ(books.document(fresh).status, Status::needsReview);
    EXPECT_EQ(failureOf([&] { duplicates.undoMerge(fresh, now(160)); }), Failure::nothingToUndo());
}

// Merges the pairs marked strong and reports how many were merged and how many were left.
TEST(DuplicateResolution, merging_all_strong_matches_takes_each_pair_once_and_leaves_the_rest) {
    DuplicateBooks books;
    auto duplicates = books.duplicates();
    // Empty books are no error and give zero for both counts.
    EXPECT_EQ(duplicates.mergeAllStrong(now()), (Duplicates::MergeAllResult{0, 0}));

    const auto first = receipt(books);
    const auto second = receipt(books);
    // Both documents carry a reason naming the other, so the pair turns up twice, and the single
    // merge counted below shows it was taken once.
    books.pair(first, second);
    const auto weak = receipt(books);
    books.reasons(weak, {duplicateReason(first, "weak")});
    const auto unmatched = receipt(books);
    // A reason that states no strength is not treated as strong.
    books.reasons(unmatched, {duplicateReason(first, std::nullopt)});
    // A pair already settled: its other document was merged away.
    const auto gone = receipt(books);
    const auto keeper = receipt(books);
    duplicates.merge(keeper, gone, keeper, {}, now());
    const auto late = receipt(books);
    // The match is strong, but the document it names has been rejected by the merge above, so
    // there is nothing left to merge with.
    books.reasons(late, {duplicateReason(gone)});
    // A strong pair across two businesses stays for the reviewer.
    const auto studio = books.addBusiness("Studio Sud", Currency::eur(), 1);
    const auto elsewhere = receipt(books, {}, studio);
    const auto here = receipt(books);
    books.pair(elsewhere, here);

    EXPECT_EQ(duplicates.mergeAllStrong(now(60)), (Duplicates::MergeAllResult{1, 4}));
    // The two files are equal in rank, so the one named second gives way.
    EXPECT_EQ(books.document(second).status, Status::rejected);
    EXPECT_EQ(books.document(first).status, Status::needsReview);
    EXPECT_EQ(books.document(late).status, Status::needsReview);
    EXPECT_EQ(books.document(here).status, Status::needsReview);

    // A strong candidate whose other document is not there stops the run;
    // the merges made before it stay.
    const auto third = receipt(books);
    const auto fourth = receipt(books);
    books.pair(third, fourth);
    const auto orphan = receipt(books);
    books.reasons(orphan, {duplicateReason("gone-for-good")});
    EXPECT_EQ(failureOf([&] { duplicates.mergeAllStrong(now(120)); }), Failure::notFound());
    // The pair was merged before the orphan stopped the run, and the failure does not roll it
    // back.
    EXPECT_EQ(books.document(fourth).status, Status::rejected);
}

// The saved undo state has to give back a document exactly, and text that is damaged must be
// refused rather than read in part.
TEST(DuplicateResolution, the_undo_state_holds_both_documents_field_by_field) {
    auto document = DocumentRecord::create("doc-1", "entity-1", DocumentRecord::Kind::creditNote,
                                           DocumentRecord::OriginKind::emailBody, now(), now(1));
    document.currency = Currency::eur();
    document.totalMinor = -1234;
    document.docDate = day("2026-10-15");
    document.rateSource = ExchangeRate::Source::ecbCross;
    document.approvedAt = now(2);
    document.frozen = true;
    document.notes = "Paid by card / in cash";
    // One document fills all four places, while the two row counts differ, so a mix-up between the
    // counts would show.
    const Duplicates::UndoState state{document, document, document, document, 3, 0};
    const auto text = state.text();
    // Parsed as ordered JSON to keep the keys as written. The plain type would sort them and hide
    // a change of order.
    const auto json = nlohmann::ordered_json::parse(text);
    const auto& merged = json.at("merged");
    std::vector<std::string> keys;
    for (const auto& [key, value] : merged.items()) {
        keys.push_back(key);
    }
    // Fields without a value, such as the due date, are left out altogether, while the rest keep a
    // fixed order.
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "id", "entityId", "kind", "status", "reviewReasonsJson", "originKind",
                        "receivedAt", "docDate", "currency", "totalMinor", "rateSource", "frozen",
                        "notes", "createdAt", "updatedAt", "approvedAt"}));
    // Seconds since the start of 2001 in UTC: now() is 09:15 on 2 November 2026, which is 9436
    // days and 33300 seconds later, and 9436 times 86400 plus 33300 gives 815303700.
    EXPECT_EQ(merged.at("receivedAt"), 815303700);
    EXPECT_EQ(merged.at("kind"), "credit_note");
    EXPECT_EQ(merged.at("rateSource"), "ecb-cross");
    EXPECT_EQ(merged.at("frozen"), true);
    EXPECT_EQ(merged.at("totalMinor"), -1234);
    const auto read = Duplicates::UndoState::read(text);
    EXPECT_EQ(read.merged, document);
    EXPECT_EQ(read.survivorAfter, document);
    EXPECT_EQ(read.mergedFieldRows, 3);
    EXPECT_EQ(json.at("survivor_field_rows"), 0);

    // The last two texts are cut before a key and closed again with a dummy one. They are valid
    // JSON that lacks the later entries, so they test the check for missing keys rather than the
    // parser.
    for (const std::string& broken : std::vector<std::string>{
             "", "[]", R"({"merged":{}})", R"({"merged":1,"survivor":1})",
             text.substr(0, text.find("\"survivor_after\"")) + "\"x\":0}",
             text.substr(0, text.find("\"merged_field_rows\"")) + "\"x\":0}"}) {
        EXPECT_THROW(Duplicates::UndoState::read(broken), DataCorrupted) << broken;
    }
    // Well formed and complete, but with a kind that does not exist: this must be refused too, not
    // replaced by a default.
    auto wrongKind = json;
    wrongKind["survivor"]["kind"] = "letter";
    EXPECT_THROW(Duplicates::UndoState::read(wrongKind.dump()), DataCorrupted);
}

} // namespace duplicate_resolution_test
} // namespace rz
