/*
 * Checks the notes shown beside a document: a statement that repeats an earlier one, a copy that
 * arrived without its original, and a file that was rejected before. Texts are reduced to sketches
 * of hash values, which are stored in fingerprints and compared by their share of common values.
 * The first tests cover that arithmetic alone; the later ones store documents and ask notes() and
 * rejectedMatch() about them. The outcome depends on arrival order and status, so each document
 * has to be approved, rejected or merged before the question is put.
 */
#include "DuplicateBooks.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <random>

namespace rz {
namespace duplicate_notes_test {

using duplicate_books::day;
using duplicate_books::DuplicateBooks;
using duplicate_books::duplicateReason;
using duplicate_books::LocalTimeZone;
using duplicate_books::now;
using Sketch = std::vector<std::uint32_t>;

// Both ends are included: range(1, 128) has 128 values, as many as a full sketch.
Sketch range(std::uint32_t first, std::uint32_t last) {
    Sketch values(last - first + 1);
    std::iota(values.begin(), values.end(), first);
    return values;
}

// Only appends, without sorting or removing duplicates. The first sketch is taken by value, so the
// caller's own stays as it was.
Sketch joined(Sketch a, const Sketch& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A text's sketch as the intake makes it: FNV-1a 32-bit hashes of its
// character 5-grams, the 128 smallest distinct ones.
Sketch sketchOf(const std::string& text) {
    Sketch hashes;
    // Adding to i avoids subtracting from an unsigned size, which would wrap for texts under five
    // bytes; those give an empty sketch. Seven bytes give three 5-grams. They are counted in
    // bytes, so an accented letter in UTF-8 takes up two places.
    for (std::size_t i = 0; i + 5 <= text.size(); ++i) {
        // Each 5-gram starts from the same value, so equal grams hash alike wherever they stand in
        // the text.
        std::uint32_t hash = 2166136261u;
        for (std::size_t j = i; j < i + 5; ++j) {
            // Without the cast, a byte above 127 could be sign-extended where char is signed and
            // change the upper 24 bits as well. The XOR comes before the multiplication, which is
            // what sets FNV-1a apart from FNV-1.
            hash ^= static_cast<unsigned char>(text[j]);
            hash *= 16777619u;
        }
        hashes.push_back(hash);
    }
    // Sorting comes first for two reasons: unique() only drops neighbours that are equal, and the
    // cut below must keep the smallest values.
    std::sort(hashes.begin(), hashes.end());
    hashes.erase(std::unique(hashes.begin(), hashes.end()), hashes.end());
    // The minimum keeps a short sketch at its own length. A plain resize to 128 would fill it up
    // with zeros, which would then count as shared values.
    hashes.resize(std::min<std::size_t>(hashes.size(), 128));
    return hashes;
}

// A month's bank statement with forty lines drawn from `seed`, printed on
// `printed`.
std::string statement(int month, unsigned seed, const std::string& printed) {
    static const char* payees[] = {"CARD PAYMENT MONOPRIX", "SEPA TRANSFER URSSAF",
                                   "DIRECT DEBIT ORANGE",   "CARD PAYMENT SNCF",
                                   "TRANSFER FROM CLIENT",  "CARD PAYMENT AMAZON EU"};
    // A fixed seed repeats the same forty lines, so two statements with the same month and seed
    // differ only in the time they were printed.
    std::mt19937 random(seed);
    std::string text = "BANQUE NORD - Account statement\nAccount FR76 3000 4000 0500 0012 3456 "
                       "789\nPeriod 2026-" +
                       std::string(month < 10 ? "0" : "") + std::to_string(month) +
                       "-01 to end of month\nPrinted " + printed + "\n";
    for (int line = 0; line < 40; ++line) {
        // Days stay within 1 to 28, which exist in each month, and the cents within 10 to 99, so
        // they always have two digits.
        text += std::to_string(1 + random() % 28) + "/" + std::to_string(month) + " " +
                payees[random() % 6] + " " + std::to_string(random() % 100000) + "," +
                std::to_string(10 + random() % 90) + "\n";
    }
    return text;
}

// The percentage is the part of the 128 smallest distinct values of both sketches together that
// occurs in both. {1,2,3,4} and {3,4,5,6} have six values and share two: 200 / 6 gives 33. Order
// and repeated values don't count, and an empty sketch on either side gives 0.
TEST(DuplicateNotes, similarity_is_the_shared_share_of_the_bottom_values) {
    const auto common = range(1, 127);
    const struct {
        Sketch first;
        Sketch second;
        // Fractions are cut off. In the last two cases 123 of 128 is 96.09, so 96, and 121 of 128
        // is 94.53, so 94 where rounding would give 95. With 0 and 1 as the odd values, the bottom
        // 128 are 0 to 127 and 126 of them are shared: 98.
        std::int64_t percent;
    } cases[] = {
        {range(1, 128), range(1, 128), 100},
        {range(1, 128), range(200, 327), 0},
        {{}, range(1, 5), 0},
        {range(1, 5), {}, 0},
        {{1, 2, 3, 4}, {3, 4, 5, 6}, 33},
        {{4, 3, 3, 1, 2}, {1, 2, 3, 4, 4}, 100},
        // 127 of 128 shared, the two others among the bottom 128 of 129.
        {joined({0}, range(2, 128)), joined({1}, range(2, 128)), 98},
        // One of them is the largest of all, beyond the bottom set.
        {joined(common, {128}), joined(common, {4000000000u}), 99},
        {range(1, 128), joined(range(1, 123), range(1001, 1005)), 96},
        {range(1, 128), joined(range(1, 121), range(1001, 1007)), 94},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Duplicates::similarityPercent(c.first, c.second), c.percent)
            << c.first.size() << " and " << c.second.size();
        // Swapping the sketches must not change the result, or it would depend on which document
        // is asked about.
        EXPECT_EQ(Duplicates::similarityPercent(c.second, c.first), c.percent);
    }
}

TEST(DuplicateNotes, a_sketch_reads_the_numbers_it_can) {
    DocumentFingerprintRecord fingerprint{
        "doc",        std::nullopt, std::nullopt, std::nullopt,
        std::nullopt, std::nullopt, "statement",  " 7 12  x9 4294967295 4294967296 -3 12 0",
        false};
    // x9, -3 and 4294967296, one more than 32 bits can hold, are skipped and the reading goes on
    // after them. The second 12 stays and nothing is sorted, since the similarity copes with both.
    EXPECT_EQ(Duplicates::sketch(fingerprint), (Sketch{7, 12, 4294967295u, 12, 0}));
    fingerprint.shingles.reset();
    // No stored shingles give an empty sketch, which is 0 percent like any other.
    EXPECT_EQ(Duplicates::sketch(fingerprint), Sketch{});
}

TEST(DuplicateNotes, repeated_statements_are_told_by_their_text) {
    // The same month printed twice reads alike; the next month does not.
    const auto october = sketchOf(statement(10, 7, "2026-11-02 09:15"));
    // Same month and seed as October, so only the "Printed" line has other 5-grams.
    const auto reprint = sketchOf(statement(10, 7, "2026-11-03 17:40"));
    const auto november = sketchOf(statement(11, 8, "2026-12-02 09:15"));
    EXPECT_GE(Duplicates::similarityPercent(october, reprint), 95);
    // The bank's heading and the payees' names are common to both months, so some overlap remains
    // and the check is for a low value, not for zero.
    EXPECT_LT(Duplicates::similarityPercent(october, november), 30);

    struct Candidate {
        const char* name;
        Sketch sketch;
        // Drafts in review and approved statements count as being in the library. A rejected one
        // is passed over, however alike its text.
        DocumentRecord::Status status = DocumentRecord::Status::needsReview;
        // Seconds by which the candidate arrives after the document asked about. One second is
        // enough to lose the note, because only earlier arrivals are named.
        std::int64_t receivedLater = 0;
        // The defaults here and for the page count equal those of the document asked about. A case
        // that changes one of them shows that this single difference prevents the note.
        std::optional<std::string> serviceTo = "2026-10-31";
        std::optional<std::int64_t> pages = 3;
        // Has no default, so each case states its expectation.
        bool noted;
    };
    const Candidate cases[] = {
        {.name = "a reprint in review", .sketch = reprint, .noted = true},
        {.name = "a reprint approved",
         .sketch = reprint,
         .status = DocumentRecord::Status::approved,
         .noted = true},
        {.name = "a reprint rejected",
         .sketch = reprint,
         .status = DocumentRecord::Status::rejected,
         .noted = false},
        {.name = "received after it", .sketch = reprint, .receivedLater = 1, .noted = false},
        {.name = "another period", .sketch = reprint, .serviceTo = "2026-10-30", .noted = false},
        {.name = "another page count", .sketch = reprint, .pages = 2, .noted = false},
        {.name = "another month's text", .sketch = november, .noted = false},
        {.name = "96 of a hundred",
         .sketch = joined(range(1, 123), range(1001, 1005)),
         .noted = true},
        {.name = "94 of a hundred",
         .sketch = joined(range(1, 121), range(1001, 1007)),
         .noted = false},
    };
    for (const auto& c : cases) {
        DuplicateBooks books;
        const auto bank = books.vendor("Banque Nord");
        // The made-up sketches start with 1 and are compared with range(1, 128); the hashed ones
        // are compared with October's. That gives the 96 and 94 percent from the similarity test,
        // between which the limit for a note lies.
        const auto mine = c.sketch.front() == 1 ? range(1, 128) : october;
        const auto make = [&](const Sketch& sketch, std::int64_t received,
                              std::optional<std::string> serviceTo,
                              std::optional<std::int64_t> pages) {
            const auto id = books.document([&](DocumentRecord& d) {
                d.kind = DocumentRecord::Kind::statement;
                d.vendorId = bank;
                d.serviceFrom = day("2026-10-01");
                d.serviceTo = serviceTo ? std::optional(day(*serviceTo)) : std::nullopt;
                d.pageCount = pages;
                d.receivedAt = now(received);
                d.currency = Currency::eur();
                d.totalMinor = 0;
            });
            books.fingerprint(id, false, shinglesText(sketch));
            return id;
        };
        // The candidate gets the case's values, and the document asked about below has the fixed
        // ones. Approval or rejection follows before the notes are read, since they depend on the
        // candidate's status.
        const auto earlier = make(c.sketch, c.receivedLater, c.serviceTo, c.pages);
        if (c.status == DocumentRecord::Status::approved) {
            books.approve(earlier);
        } else if (c.status == DocumentRecord::Status::rejected) {
            books.ledger().reject(earlier, "Wrong account", now());
        }
        const auto current = make(mine, 0, "2026-10-31", 3);
        const auto notes = books.duplicates().notes(current);
        if (c.noted) {
            // An approved statement is named by its ledger number and vendor, one in review by the
            // vendor alone. The number is read back from the stored document and not assumed.
            const auto label = c.status == DocumentRecord::Status::approved
                                   ? *books.document(earlier).ledgerNo + " · Banque Nord"
                                   : std::string("Banque Nord");
            EXPECT_EQ(notes, std::vector<std::string>{"Looks like the same statement as " + label +
                                                      ", already in your library: same period, "
                                                      "3 pages, the same text."})
                << c.name;
        } else {
            EXPECT_EQ(notes, std::vector<std::string>{}) << c.name;
        }
    }
}

// A document marked as a copy gets the first sentence only while no reason names an existing
// original. The note about a repeated statement is decided separately, so both can appear, the
// copy's first.
TEST(DuplicateNotes, a_copy_without_its_original_says_so_first) {
    DuplicateBooks books;
    const auto bank = books.vendor("Banque Nord");
    const auto statementOf = [&](bool copy) {
        const auto id = books.document([&](DocumentRecord& d) {
            d.kind = DocumentRecord::Kind::statement;
            d.vendorId = bank;
            // The copy arrives after the original.
            d.receivedAt = now(copy ? 60 : 0);
        });
        // Three equal values are enough for 100 percent, since the share is taken of the values
        // there are and not of 128. Neither document has a service period, and two missing ones
        // count as the same period.
        books.fingerprint(id, copy, "1 2 3");
        return id;
    };
    const auto original = statementOf(false);
    const auto copy = statementOf(true);
    auto duplicates = books.duplicates();
    // Neither has a page count: the note counts one page.
    EXPECT_EQ(
        duplicates.notes(copy),
        (std::vector<std::string>{
            "Its text or file name says it's a copy. The original isn't in your library, so this "
            "one counts as the document.",
            "Looks like the same statement as Banque Nord, already in your library: same "
            "period, 1 pages, the same text."}));
    // The original arrived 60 seconds earlier, so it has no note about the copy that followed.
    EXPECT_EQ(duplicates.notes(original), std::vector<std::string>{});

    // A copy whose original is a possible duplicate in the library.
    const auto receipt = books.document([](DocumentRecord&) {});
    books.fingerprint(receipt, true);
    // The reason names a stored document, so the claim that the original isn't in the library
    // would be untrue and the note is left out.
    books.reasons(receipt, {duplicateReason(original)});
    EXPECT_EQ(duplicates.notes(receipt), std::vector<std::string>{});
    const auto unprinted = books.document([](DocumentRecord&) {});
    EXPECT_EQ(duplicates.notes(unprinted), std::vector<std::string>{});
    // An unknown id gives no notes and no failure, unlike comparison(), which reports it as not
    // found.
    EXPECT_EQ(duplicates.notes("gone"), std::vector<std::string>{});
}

// rejectedMatch() answers only for a document whose status is rejected. It gives the time of the
// rejection and, after a merge, the surviving document and its label.
TEST(DuplicateNotes, a_rejected_file_arriving_again_tells_when_and_into_what) {
    const LocalTimeZone paris("Europe/Paris");
    DuplicateBooks books;
    auto duplicates = books.duplicates();
    const auto acme = books.vendor("Acme");
    const auto receipt = [&] {
        return books.document([&](DocumentRecord& d) {
            d.vendorId = acme;
            d.docDate = day("2026-10-15");
            d.currency = Currency::eur();
            d.totalMinor = 1000;
        });
    };
    const auto inReview = receipt();
    // A document in review gives no match, and neither does an id without a document.
    EXPECT_EQ(duplicates.rejectedMatch(inReview), std::nullopt);
    EXPECT_EQ(duplicates.rejectedMatch("gone"), std::nullopt);

    // Rejected by hand without an event: the row's own time.
    const auto quiet = receipt();
    // Setting the status with SQL goes around the ledger's reject(), so no event is written and
    // updated_at is the only time there is.
    books.sql("UPDATE document SET status = 'rejected', updated_at = '2026-10-02T08:00:00Z' "
              "WHERE id = ?",
              {quiet});
    const auto silent = duplicates.rejectedMatch(quiet);
    // Stops the test here if there is no match, since the lines below dereference it.
    ASSERT_TRUE(silent);
    EXPECT_EQ(*silent, (Duplicates::RejectedMatch{
                           quiet, *DatabaseTimestamp::fromRecordText("2026-10-02T08:00:00Z"),
                           std::nullopt, std::nullopt, false}));
    // The day is local: 08:00 UTC is 10:00 in Paris, still 2 October.
    EXPECT_EQ(silent->label(), "Skipped: same file you rejected on 2\u00A0Oct");

    // The latest rejection counts.
    const auto twice = receipt();
    books.ledger().reject(twice, "Not ours", now(10));
    books.ledger().undoReject(twice, now(20));
    // A day after the first rejection. Were the first event used, the time would be now(10), from
    // a rejection that has since been undone.
    books.ledger().reject(twice, "Still not ours", now(86400));
    EXPECT_EQ(duplicates.rejectedMatch(twice)->rejectedAt, now(86400));

    // An approved document merged away: a void, merged into the survivor.
    const auto survivor = receipt();
    const auto voided = receipt();
    // The survivor is approved first and so takes number 2026-10-001, which the merged label below
    // expects.
    books.approve(survivor);
    books.approve(voided);
    // The third argument names the document to keep. The other one is rejected as part of the
    // merge but keeps its ledger number, which makes it a void and not just a rejected file.
    duplicates.merge(survivor, voided, survivor, {}, now(3600));
    const auto match = duplicates.rejectedMatch(voided);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->rejectedAt, now(3600));
    EXPECT_EQ(match->mergedInto, survivor);
    EXPECT_EQ(match->mergedLabel, "2026-10-001 · Acme");
    EXPECT_TRUE(match->isVoid);
    // The survivor keeps its approval, so the merge doesn't make it look rejected.
    EXPECT_EQ(duplicates.rejectedMatch(survivor), std::nullopt);
}

} // namespace duplicate_notes_test
} // namespace rz
