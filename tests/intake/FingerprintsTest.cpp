/*
 * Checks the duplicate matcher from its parts up to its verdicts. The first tests call the pure
 * steps directly: text sketches, number normalising, near-equality, copy marks and labels. The
 * FingerprintMatch fixture then stores one paper, fingerprints another as the document "new", and
 * asks which stored paper it resembles and how strongly. Both papers start from the same defaults,
 * so a case states only what differs. Rows must be stored before match is called, because the
 * match reads them from the fixture's own store.
 */
#include "intake/Fingerprints.h"

#include "FingerprintBooks.h"
#include "core/MoneyFormat.h"
#include "extract/VendorIdentification.h"

#include <gtest/gtest.h>

namespace rz {
namespace fingerprints_test {

using fingerprint_books::Books;
using fingerprint_books::day;
using fingerprint_books::marchInvoice;
using fingerprint_books::monthlyInvoice;
using fingerprint_books::now;
using fingerprint_books::rescanned;

TEST(FingerprintSketch, a_rescanned_copy_is_similar_and_the_next_months_invoice_is_not) {
    // The April paper shares its layout, vendor and most wording with March and differs in number,
    // dates, amounts and period. The threshold has to fall between the two comparisons: a scan
    // with misread letters stays at or above it, a genuine new month stays below.
    const auto march = Fingerprints::sketch(marchInvoice);
    const auto april = Fingerprints::sketch(monthlyInvoice(
        "NH-2024-0413", "2024-04-01", "52.00", "9.88", "61.88", "01.04.2024 - 30.04.2024"));
    EXPECT_GE(Fingerprints::similarity(march, Fingerprints::sketch(rescanned(marchInvoice))),
              Fingerprints::similarTextThreshold);
    EXPECT_LT(Fingerprints::similarity(march, april), Fingerprints::similarTextThreshold);
}

TEST(FingerprintSketch, hashes_five_character_runs_with_fnv1a_ignoring_space_and_case) {
    // FNV-1a of the bytes "abcde".
    EXPECT_EQ(Fingerprints::sketch("ab cD\n e"), std::vector<std::uint32_t>{1956368136u});
    // Spacing and line breaks are dropped before the runs are cut, so a scan that wraps its lines
    // differently yields the same hashes.
    EXPECT_EQ(Fingerprints::sketch("Total  due\nEUR 58,31"),
              Fingerprints::sketch("total due eur 58,31"));
    // Four characters remain once the space and tab are gone, too few for a single run, so the
    // sketch is empty.
    EXPECT_TRUE(Fingerprints::sketch("ab c\td").empty());
    // Two empty sketches count as unlike, not identical; otherwise any two papers without readable
    // text would resemble each other.
    EXPECT_EQ(Fingerprints::similarity({}, {}), 0.0);

    // A flag is two scalars but one character.
    EXPECT_EQ(Fingerprints::sketch("abcd\U0001F1EB\U0001F1F7").size(), 1u);

    // The doubled invoice repeats its runs and has more of them than a sketch keeps. The result
    // must be capped at sketchSize, ascending and free of repeats, which the next three checks
    // establish.
    const auto long_ = Fingerprints::sketch(marchInvoice + marchInvoice + "more words at the end");
    EXPECT_EQ(long_.size(), Fingerprints::sketchSize);
    EXPECT_TRUE(std::is_sorted(long_.begin(), long_.end()));
    EXPECT_EQ(std::adjacent_find(long_.begin(), long_.end()), long_.end());
}

TEST(FingerprintNumbers, normalize_to_a_comparable_form) {
    const std::pair<const char*, const char*> cases[] = {
        {"N° 00123", "123"},  {"INV-1O5", "inv105"}, {"oo1", "1"},     {"0012", "12"},
        {"0", "0"},           {"000", "0"},          {"o", "o"},       {"INV108", "inv108"},
        {"INV1O8", "inv108"}, {"No. 4_2/7", "427"},  {"#A.l1", "a11"}, {"٠١٢٣", "123"},
    };
    for (const auto& [number, normalized] : cases) {
        EXPECT_EQ(Fingerprints::normalizeNumber(number), normalized) << number;
    }
}

TEST(FingerprintNumbers, nearly_the_same_means_one_misread_or_missing_character) {
    // A differing character counts only if the two look alike: z for 2 and 8 for 3 pass, 5 for 3
    // does not. Swapped characters differ in two places and fail. One extra character at either
    // end passes when the shorter number has six characters, but "ab123", with five, is refused.
    // Equal numbers are not "nearly" the same, so callers must test equality separately.
    const struct {
        const char* first;
        const char* second;
        bool nearly;
    } cases[] = {
        {"ab1234", "ab1z34", true},  {"ab1234", "ab1284", true},    {"ab1234", "ab1254", false},
        {"ab1234", "ab12345", true}, {"ab1234", "ab123", false},    {"ab1234", "ba1234", false},
        {"ab1234", "ab1234", false}, {"ab1234", "ab123456", false}, {"ab1234", "xab1234", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Fingerprints::nearlySame(c.first, c.second), c.nearly)
            << c.first << " " << c.second;
        // The answer may not depend on which number comes first, since either paper can hold the
        // misread one.
        EXPECT_EQ(Fingerprints::nearlySame(c.second, c.first), c.nearly)
            << c.second << " " << c.first;
    }
}

TEST(FingerprintCopyMark, file_names_and_prominent_lines_that_say_copy) {
    // Puts all the lines in one block on one page. The lines are taken by value, so the same
    // vector can be altered and passed again.
    const auto page = [](std::vector<TextLine> lines) {
        TextBlock block;
        block.lines = std::move(lines);
        TextPage p;
        p.blocks = {block};
        return TextDocument{{p}};
    };
    const auto line = [](std::string text, double w, double h) {
        return TextLine{std::move(text), 1.0, Box{0, 0, w, h}, {}};
    };
    // Three lines of height 10 keep the median height at 10 even after a fourth, larger line is
    // added, which makes 20 the "twice the median" mark below.
    const std::vector<TextLine> body{line("Invoice 12", 60, 10), line("Total 40.00", 60, 10),
                                     line("Thank you", 60, 10)};

    EXPECT_TRUE(Fingerprints::markedAsCopy({}, "Facture COPIE.pdf"));
    EXPECT_TRUE(Fingerprints::markedAsCopy({}, "invoice_duplicate.pdf"));
    EXPECT_FALSE(Fingerprints::markedAsCopy({}, "copyright-notice.pdf"));
    EXPECT_FALSE(Fingerprints::markedAsCopy({}, "invoice.copy"));

    auto stamp = body;
    stamp.push_back(line("DUPLICATA", 80, 12)); // short and no taller than the text, but boxy: no
    EXPECT_FALSE(Fingerprints::markedAsCopy(page(stamp), "a.pdf"));
    stamp.back() = line("Kopie", 30, 25); // a stamp: as high as 0.8 of its width
    EXPECT_TRUE(Fingerprints::markedAsCopy(page(stamp), "a.pdf"));
    stamp.back() = line("نسخة", 40, 20); // twice the median height
    EXPECT_TRUE(Fingerprints::markedAsCopy(page(stamp), "a.pdf"));

    auto sentence = body;
    // Too wide to pass as a stamp, this line depends on height alone: 19 falls just short of twice
    // the median and 20 reaches it.
    sentence.push_back(line("Keep a copy of this invoice", 300, 19));
    EXPECT_FALSE(Fingerprints::markedAsCopy(page(sentence), "a.pdf"));
    sentence.back() = line("Keep a copy of this invoice", 300, 20);
    EXPECT_TRUE(Fingerprints::markedAsCopy(page(sentence), "a.pdf"));
}

TEST(FingerprintLabel, names_the_stored_document_with_its_amount) {
    auto numbered = DocumentRecord::create("d", "e", DocumentRecord::Kind::invoice,
                                           DocumentRecord::OriginKind::manual, now(), now());
    numbered.ledgerNo = "2024-03-007";
    numbered.docNumber = "F-1";
    // Amounts are in minor units, so 123450 is 1,234.50.
    numbered.totalMinor = 123450;
    numbered.currency = Currency::eur();
    EXPECT_EQ(Fingerprints::describe(numbered, "Acme"), "2024-03-007 · Acme · €1,234.50");

    auto unnumbered = numbered;
    // Without a ledger number the label falls back to the vendor name and the document's own
    // number.
    unnumbered.ledgerNo.reset();
    unnumbered.docNumber = "F-77";
    unnumbered.currency = Currency::mad();
    EXPECT_EQ(Fingerprints::describe(unnumbered, "Acme"),
              "Acme F-77 · " + MoneyFormat::french(Money{123450, Currency::mad()}));
    // Fixes the decimal comma and the trailing currency code independently of MoneyFormat, which
    // the check above relies on for its expected value.
    EXPECT_TRUE(Fingerprints::describe(unnumbered, "Acme").ends_with(",50 MAD"));

    // With no total the amount and its separator both disappear, even though the currency is still
    // set.
    unnumbered.totalMinor.reset();
    EXPECT_EQ(Fingerprints::describe(unnumbered, "Acme"), "Acme F-77");
}

// A stored invoice of Acme and the fingerprint of a new one to match it with.
struct Paper {
    // These defaults make two untouched papers a strong match. In the cases below, leaving number
    // out keeps this value, while ".number = {}" empties it.
    std::optional<std::string> number = "F-2024-118";
    std::optional<std::int64_t> total = 10000;
    std::optional<Currency> currency = Currency::eur();
    std::optional<LocalDate> date = day("2026-03-02");
    bool markedCopy = false;
    std::string text = marchInvoice;
    std::optional<std::string> ledgerNo{};
    DocumentRecord::Kind kind = DocumentRecord::Kind::invoice;
};

class FingerprintMatch : public ::testing::Test {
protected:
    std::string store(const std::string& id, const Paper& paper,
                      std::optional<std::string> business = {}) {
        const std::string entity = business.value_or(books.entity);
        // The first business reuses acme. For another business a vendor is created on each call,
        // with an id made from name and business, so storing a second paper there would insert the
        // same vendor id again.
        const std::string vendor = entity == books.entity ? acme : books.vendor("Acme", entity);
        books.document(id, [&](DocumentRecord& d) {
            d.entityId = entity;
            d.kind = paper.kind;
            d.vendorId = vendor;
            d.docNumber = paper.number;
            d.totalMinor = paper.total;
            d.currency = paper.currency;
            d.docDate = paper.date;
            d.ledgerNo = paper.ledgerNo;
        });
        // Number, total, currency and date are left empty in the fingerprint row, and its kind is
        // "invoice" whatever the paper's kind. Matches on those values therefore have to come from
        // the document row written above, which is also what a user's later corrections would
        // change.
        books.write([&](Connection& c) {
            Record::insert(
                c, DocumentFingerprintRecord{id, Extractor::normalizeVendor("Acme"), std::nullopt,
                                             std::nullopt, std::nullopt, std::nullopt, "invoice",
                                             shinglesText(Fingerprints::sketch(paper.text)),
                                             paper.markedCopy});
        });
        return id;
    }

    // Builds the arriving paper's fingerprint under the id "new" without storing it. The vendor
    // defaults to "ACME" while stored papers say "Acme", so each match also depends on
    // normalizeVendor bringing the two spellings together.
    std::optional<ReviewReason> match(const Paper& paper, std::string kind = "invoice",
                                      LocalDate today = day("2026-03-10"),
                                      std::optional<std::string> vendor = "ACME") {
        const DocumentFingerprintRecord row{
            "new",
            vendor ? std::optional(Extractor::normalizeVendor(*vendor)) : std::nullopt,
            paper.number ? std::optional(Fingerprints::normalizeNumber(*paper.number))
                         : std::nullopt,
            paper.total,
            paper.currency ? std::optional(paper.currency->code()) : std::nullopt,
            paper.date,
            kind,
            shinglesText(Fingerprints::sketch(paper.text)),
            paper.markedCopy};
        return books.read(
            [&](Connection& c) { return Fingerprints::match(row, kind, books.entity, c, today); });
    }

    // books must be declared before acme, whose initialiser inserts a vendor through it.
    Books books;
    std::string acme = books.vendor("Acme");
};

TEST_F(FingerprintMatch, signals_decide_how_sure_the_match_is) {
    const std::string scan = rescanned(marchInvoice);
    // The stored paper is dated 2026-03-02 and totals 10000 unless a case says otherwise. With
    // equal numbers, one cent of difference is still the same total and two cents, or another
    // currency, is "different_total". "F-2O24-1l8-" normalises to f2024118, equal to the stored
    // number, hence strong; "F-2024-11B" gives f202411b, only nearly the same, hence weak. Text is
    // used when a number or total is missing, and then the dates may be three days apart but not
    // four. Numbers made of punctuation normalise to nothing and must not count as equal.
    const struct {
        const char* what;
        Paper stored;
        Paper arriving;
        std::optional<std::string> match;
    } cases[] = {
        {"same number, a cent apart, close dates",
         {},
         {.total = 10001, .date = day("2026-03-04")},
         "strong"},
        {"same number and total, ten days apart", {}, {.date = day("2026-03-12")}, std::nullopt},
        {"the same, one marked as a copy",
         {},
         {.date = day("2026-03-12"), .markedCopy = true},
         "strong"},
        {"same number, two cents apart", {}, {.total = 10002}, "different_total"},
        {"same number, another currency", {}, {.currency = Currency::usd()}, "different_total"},
        {"one misread digit, close dates", {}, {.number = "F-2O24-1l8-"}, "strong"},
        {"a look-alike letter in the number", {}, {.number = "F-2024-11B"}, "weak"},
        {"no numbers, similar text, three days apart",
         {.number = {}},
         {.number = {}, .date = day("2026-03-05"), .text = scan},
         "weak"},
        {"no numbers, similar text, four days apart",
         {.number = {}},
         {.number = {}, .date = day("2026-03-06"), .text = scan},
         std::nullopt},
        {"no numbers, similar text, one total missing",
         {.number = {}},
         {.number = {}, .total = {}, .text = scan},
         "weak"},
        {"no numbers, another month's text",
         {.number = {}},
         {.number = {},
          .text = monthlyInvoice("NH-2024-0413", "2024-04-01", "52.00", "9.88", "61.88",
                                 "01.04.2024 - 30.04.2024")},
         std::nullopt},
        {"numbers and totals on both sides: text is not consulted",
         {},
         {.number = "F-2024-999", .text = scan},
         std::nullopt},
        {"numbers of punctuation alone, another month's text",
         {.number = "-"},
         {.number = "N° #",
          .text = monthlyInvoice("NH-2024-0413", "2024-04-01", "52.00", "9.88", "61.88",
                                 "01.04.2024 - 30.04.2024")},
         std::nullopt},
        {"another kind", {.kind = DocumentRecord::Kind::receipt}, {}, std::nullopt},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no documents, so an earlier paper cannot answer for it.
        // Fingerprints go first because they carry the ids of the documents. The vendor and
        // business rows stay, as acme is still in use.
        books.sql("DELETE FROM document_fingerprint");
        books.sql("DELETE FROM document");
        store("stored-" + std::to_string(++n), c.stored);
        const auto reason = match(c.arriving);
        // Asserting here stops the test before an unexpected result is examined; SCOPED_TRACE
        // names the case that failed.
        ASSERT_EQ(reason.has_value(), c.match.has_value());
        if (reason) {
            EXPECT_EQ(reason->code, "POSSIBLE_DUPLICATE");
            EXPECT_EQ(reason->match, c.match);
            EXPECT_EQ(reason->documentId, "stored-" + std::to_string(n));
        }
    }
}

TEST_F(FingerprintMatch, reasons_name_a_numbered_document_by_its_ledger_number) {
    store("numbered", {.ledgerNo = "2026-02-014"});
    // The total of 10000 appears in the label as €100.00. The args hold the same label apart from
    // the sentence, under "label" here and under "same_number" for a different total.
    const auto strong = match({});
    ASSERT_TRUE(strong);
    EXPECT_EQ(strong->text, "Looks like 2026-02-014 · Acme · €100.00 already in your library.");
    EXPECT_EQ(strong->args,
              (std::map<std::string, std::string>{{"label", "2026-02-014 · Acme · €100.00"}}));

    const auto corrected = match({.total = 12000});
    ASSERT_TRUE(corrected);
    EXPECT_EQ(corrected->text,
              "Same number as 2026-02-014 but a different total — a corrected invoice?");
    EXPECT_EQ(corrected->args,
              (std::map<std::string, std::string>{{"same_number", "2026-02-014"}}));
}

TEST_F(FingerprintMatch, a_different_total_names_an_unnumbered_document_by_vendor_and_number) {
    store("plain", {});
    // Here the name is only vendor and number; unlike the full label, it carries no amount.
    EXPECT_EQ(match({.total = 12000})->args,
              (std::map<std::string, std::string>{{"same_number", "Acme F-2024-118"}}));
}

TEST_F(FingerprintMatch, only_the_receiving_businesss_documents_are_candidates) {
    // The paper is identical to the arriving one, so only its business can keep it from matching.
    store("elsewhere", {}, books.otherEntity);
    EXPECT_FALSE(match({}));
    store("here", {});
    EXPECT_EQ(match({})->documentId, "here");
}

TEST_F(FingerprintMatch, kinds_without_duplicates_and_unnamed_vendors_are_never_reported) {
    store("stored", {});
    EXPECT_FALSE(match({}, "contract"));
    EXPECT_FALSE(match({}, "statement"));
    EXPECT_FALSE(match({}, "invoice", day("2026-03-10"), std::nullopt));
    // Shows that the stored paper does match once kind and vendor are the usual ones, so the
    // refusals above come from those arguments.
    EXPECT_TRUE(match({}));
}

TEST_F(FingerprintMatch, a_decided_pair_is_never_reported_again_whichever_id_is_smaller) {
    store("a-stored", {});
    store("z-stored", {});
    // The new document's own row, already written, is passed over.
    store("new", {});
    EXPECT_EQ(match({})->documentId, "a-stored");

    // The ids are passed in ascending order, the smaller as document_a. "new" sorts after
    // "a-stored" and before "z-stored", so the two decisions put it once in each column, and the
    // match has to recognise both.
    const auto decide = [&](const char* first, const char* second) {
        books.sql("INSERT INTO duplicate_decision (document_a, document_b, decision, decided_at) "
                  "VALUES (?, ?, 'distinct', '2026-03-01T00:00:00Z')",
                  {first, second});
    };
    decide("a-stored", "new");
    // Deciding one pair removes only that candidate; the next stored paper is reported instead.
    EXPECT_EQ(match({})->documentId, "z-stored");
    decide("new", "z-stored");
    EXPECT_FALSE(match({}));
}

TEST_F(FingerprintMatch,
       a_vendor_paused_until_today_gets_no_text_matches_but_still_number_matches) {
    store("stored", {.number = {}});
    // The pause includes its end date: text matches are still withheld on the 10th and return on
    // the 11th.
    books.sql("UPDATE vendor SET weak_duplicates_off_until = '2026-03-10'");
    const Paper scan{.number = {}, .text = rescanned(marchInvoice)};
    EXPECT_FALSE(match(scan, "invoice", day("2026-03-10")));
    EXPECT_EQ(match(scan, "invoice", day("2026-03-11"))->match, "weak");

    // Only the document row is changed, and the match finds the new number at once. Being strong,
    // it is reported although the pause still covers this day.
    books.sql("UPDATE document SET doc_number = 'F-2024-118'");
    EXPECT_EQ(match({}, "invoice", day("2026-03-10"))->match, "strong");
}

TEST_F(FingerprintMatch, the_first_noted_reason_stands_unless_a_strong_one_follows) {
    // Neither the text match nor the different total is strong, so the first one found is kept.
    // The digits in the ids make id order and insertion order agree. The third paper comes last in
    // both and still replaces the earlier reason, because it is strong.
    store("1-similar", {.number = {}});
    store("2-other-total", {.total = 99000});
    EXPECT_EQ(match({})->documentId, "1-similar");
    EXPECT_EQ(match({})->match, "weak");

    store("3-strong", {});
    EXPECT_EQ(match({})->documentId, "3-strong");
}

} // namespace fingerprints_test
} // namespace rz
