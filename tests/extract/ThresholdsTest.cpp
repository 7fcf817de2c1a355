/*
 * Checks which fields each kind of document must have, how sure the extractor must be of them, and
 * what is written down when one is missing or doubtful. Calling thresholds() without arguments
 * returns the limits, while calling it with an extraction changes that extraction, adding to its
 * reasons and gaps. Each test therefore fills an extraction by hand, makes the call, and compares
 * both lists in full, so an extra entry or a changed order fails as well.
 */
#include "extract/Thresholds.h"

#include <gtest/gtest.h>

namespace rz::Extractor {
namespace thresholds_test {

// The text is a mere placeholder, as presence and confidence are what count here. The page
// defaults to 0, so a test about pages has to pass another number to prove anything.
FieldValue field(std::string name, double confidence, std::optional<std::int64_t> page = 0) {
    return FieldValue{.name = name, .text = "x", .confidence = confidence, .page = page};
}

// Has no page by default, as a missing field was found nowhere. Reasons for doubtful fields pass
// the page of the field.
ReviewReason reason(std::string code, std::string text, std::string field,
                    std::optional<std::int64_t> page = std::nullopt) {
    return {
        .code = std::move(code), .text = std::move(text), .field = std::move(field), .page = page};
}

TEST(Thresholds, requires_vendor_and_date_and_for_money_kinds_currency_total_and_number) {
    using Names = std::vector<std::string_view>;
    // The names are compared as ordered lists. The last row shows that kinds are matched by exact
    // case: "Invoice" is not "invoice" and needs only the two basic fields.
    const std::vector<std::pair<std::string, Names>> cases = {
        {"invoice", {"vendor", "doc_date", "currency", "total", "doc_number"}},
        {"credit_note", {"vendor", "doc_date", "currency", "total", "doc_number"}},
        {"receipt", {"vendor", "doc_date", "currency", "total"}},
        {"payout", {"vendor", "doc_date", "currency", "total"}},
        {"statement", {"vendor", "doc_date"}},
        {"contract", {"vendor", "doc_date"}},
        {"Invoice", {"vendor", "doc_date"}},
    };
    for (const auto& [kind, names] : cases) {
        EXPECT_EQ(requiredFields(kind), names) << kind;
    }
    EXPECT_EQ(thresholds().size(), 2u);
    EXPECT_DOUBLE_EQ(thresholds().at("vendor"), 0.95);
    EXPECT_DOUBLE_EQ(thresholds().at("total"), 0.95);
    EXPECT_DOUBLE_EQ(defaultThreshold, 0.95);
}

// The entry made beforehand must survive at the front, because new ones are appended. The two
// lists differ on purpose: currency is a gap, but gets no reason while the total is missing too.
TEST(Thresholds, reports_every_missing_field_of_an_empty_invoice_in_order) {
    Extraction extraction("invoice");
    extraction.reasons.push_back(reason("AMBIGUOUS_FIELD", "earlier", "vat"));
    extraction.gaps.push_back("vat");
    thresholds(extraction);
    const std::vector<ReviewReason> expected = {
        reason("AMBIGUOUS_FIELD", "earlier", "vat"),
        reason("VENDOR_UNKNOWN", "Couldn't tell who sent this.", "vendor"),
        reason("DATE_UNPARSED", "Couldn't read the date.", "doc_date"),
        reason("MISSING_FIELD", "Couldn't find the total.", "total"),
        reason("MISSING_FIELD", "Couldn't find the number.", "doc_number"),
    };
    EXPECT_EQ(extraction.reasons, expected);
    EXPECT_EQ(extraction.gaps, (std::vector<std::string>{"vat", "vendor", "doc_date", "currency",
                                                         "total", "doc_number"}));
}

// With the total present, the missing currency now gets its own reason besides the gap.
TEST(Thresholds, reports_a_missing_currency_only_beside_a_total) {
    Extraction extraction("receipt");
    extraction.vendor = VendorInfo{.id = "v1", .name = "Café Atlas"};
    extraction.fields["vendor"] = field("vendor", 0.99);
    extraction.fields["doc_date"] = field("doc_date", 0.99);
    extraction.fields["total"] = field("total", 0.99);
    thresholds(extraction);
    EXPECT_EQ(extraction.reasons,
              std::vector<ReviewReason>{reason(
                  "CURRENCY_UNKNOWN", "Couldn't tell which currency this is in.", "currency")});
    EXPECT_EQ(extraction.gaps, std::vector<std::string>{"currency"});
}

TEST(Thresholds, reports_low_fields_at_their_page_with_exact_boundaries) {
    struct Case {
        std::string name;
        double confidence;
        bool low;
    };
    // A field exactly at 0.95 passes, and 0.9499 doesn't. The computed 0.97 - 0.02 need not be the
    // same double as 0.95, yet must pass as well.
    const std::vector<Case> cases = {
        {"total", 0.95, false},   {"total", 0.9499, true},     {"total", 0.97 - 0.02, false},
        {"doc_date", 0.94, true}, {"doc_number", 0.96, false}, {"currency", 0.88, true},
        {"vendor", 0.9, true},    {"doc_date", 0.0, true},
    };
    for (const auto& c : cases) {
        Extraction extraction("invoice");
        extraction.vendor = VendorInfo{.id = "v1", .name = "Atlas"};
        for (const char* name : {"vendor", "doc_date", "currency", "total", "doc_number"}) {
            extraction.fields[name] = field(name, 0.99);
        }
        // Lowers one field of an otherwise sure invoice, so exactly one reason can follow. Page 2
        // differs from the others' page 0 and shows that the reason points at the doubtful field.
        extraction.fields[c.name] = field(c.name, c.confidence, 2);
        thresholds(extraction);
        // A doubtful field is still present, so it is never a gap, not even at confidence 0.
        EXPECT_TRUE(extraction.gaps.empty());
        if (!c.low) {
            EXPECT_TRUE(extraction.reasons.empty()) << c.name << " " << c.confidence;
            continue;
        }
        // Two fields are worded differently from their names: doc_date reads "the date" and
        // doc_number "the number", while total simply becomes "the total".
        const std::string shown = c.name == "doc_date"     ? "the date"
                                  : c.name == "doc_number" ? "the number"
                                                           : "the " + c.name;
        EXPECT_EQ(extraction.reasons,
                  std::vector<ReviewReason>{
                      reason("LOW_CONFIDENCE", "Not sure about " + shown + ".", c.name, 2)})
            << c.name << " " << c.confidence;
    }
}

// Both halves use a vendor at 0.5, far below its limit. It passes unreported when only a new name
// is proposed, but is doubted once a known vendor is set.
TEST(Thresholds, does_not_doubt_a_proposed_new_vendor_and_counts_an_empty_text_as_present) {
    Extraction extraction("contract");
    extraction.newVendorName = "Atlas";
    extraction.fields["vendor"] = field("vendor", 0.5);
    extraction.fields["doc_date"] = FieldValue{.name = "doc_date", .text = "", .confidence = 0.99};
    thresholds(extraction);
    EXPECT_TRUE(extraction.reasons.empty());
    EXPECT_TRUE(extraction.gaps.empty());

    // A doubtful field without a page gives a reason without one, not a reason at page 0.
    Extraction pageless("statement");
    pageless.vendor = VendorInfo{.id = "v1", .name = "Bank"};
    pageless.fields["vendor"] = field("vendor", 0.5, std::nullopt);
    pageless.fields["doc_date"] = field("doc_date", 0.99);
    thresholds(pageless);
    EXPECT_EQ(pageless.reasons, std::vector<ReviewReason>{reason(
                                    "LOW_CONFIDENCE", "Not sure about the vendor.", "vendor")});
}

} // namespace thresholds_test
} // namespace rz::Extractor
