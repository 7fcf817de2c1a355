/*
 * Checks the wording of a document's header in English, French and Arabic, the rules for its
 * controls, and the vendor picker's order and blank-name rule. The header tests start from one
 * sample item and change it step by step, so an expectation rests on the changes made above it.
 * The language comes from a static hook that a scope guard installs and removes, so a text has to
 * be checked while the guard for its language is alive.
 */
#include "Detail/DetailHeaderTexts.h"

#include "Documents/VendorPicker.h"
#include "core/Localized.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>

namespace rz {
namespace detail_header_texts_test {

using namespace detail_header;
using Kind = DocumentRecord::Kind;
using Status = DocumentRecord::Status;

// Sets the interface language for a scope. The callback owns its copy of the locale, so it does
// not depend on the constructor's argument. The destructor sets nullptr, not the language that
// held before, so an outer guard's language is gone once an inner guard has ended.
struct InterfaceIn {
    explicit InterfaceIn(std::string locale) {
        Interface::setLocale([locale] { return locale; });
    }
    ~InterfaceIn() { Interface::setLocale(nullptr); }
};

Instant at(int year, unsigned month, unsigned day, int hour, int minute) {
    using namespace std::chrono;
    // sys_days is midnight UTC, so the result is a UTC instant and a check in zone UTC reads back
    // the same hour and minute. The type is spelled std::chrono::year because the parameter hides
    // the shorter name.
    return sys_days{std::chrono::year{year} / month / day} + hours{hour} + minutes{minute};
}

// The item starts without a total, sender or origin time, so a test can add one at a time and see
// what each changes.
ReviewItem headerItem() {
    ReviewItem item{};
    item.document.id = "d1";
    item.document.kind = Kind::invoice;
    item.document.status = Status::needsReview;
    item.document.receivedAt = at(2026, 11, 3, 14, 5);
    item.vendor = "Wolkenwerk Hosting GmbH";
    item.originShort = "Mail · Anna's box";
    return item;
}

// The state text: a closed period wins over the number; a booked or voided
// document shows its number; a document back in review keeps its number
// quietly.
TEST(DetailHeaderState, ClosedBookedVoidOrNothing) {
    struct Case {
        Status status;
        bool frozen;
        std::optional<std::string> ledgerNo;
        StateLook look;
        const char* texts[3];
    };
    // The first row has both a freeze and a number, which shows which of them wins. The two rows
    // without text cover a rejected document that has no number and a number on a document in
    // review. In Arabic, U+2066 and U+2069 isolate the number and U+200E stands on both sides of
    // each hyphen, so the digit groups keep their left-to-right order.
    const Case cases[] = {
        {Status::approved,
         true,
         "2026-10-007",
         StateLook::closed,
         {"Closed · reopen the period to edit", "Clôturé · rouvrez la période pour modifier",
          "مغلقة · أعد فتح الفترة للتعديل"}},
        {Status::approved,
         false,
         "2026-10-007",
         StateLook::ledger,
         {"In the ledger · 2026-10-007", "Au registre · 2026-10-007",
          "في السجل · \u2066"
          "2026\u200E-\u200E10\u200E-\u200E007\u2069"}},
        {Status::archived,
         false,
         "2026-10-008",
         StateLook::ledger,
         {"In the ledger · 2026-10-008", "Au registre · 2026-10-008",
          "في السجل · \u2066"
          "2026\u200E-\u200E10\u200E-\u200E008\u2069"}},
        {Status::rejected,
         false,
         "2026-10-009",
         StateLook::ledger,
         {"Void · 2026-10-009", "Invalidé · 2026-10-009",
          "مُبطَلة · \u2066"
          "2026\u200E-\u200E10\u200E-\u200E009\u2069"}},
        {Status::rejected, false, std::nullopt, StateLook::none, {"", "", ""}},
        {Status::needsReview, false, "2026-10-010", StateLook::none, {"", "", ""}},
    };
    const char* languages[] = {"en", "fr", "ar"};
    // The index picks the language and the matching entry of texts, so both must stay in the order
    // en, fr, ar. The guard lives for one round and ends before the next language is set.
    for (int l = 0; l < 3; ++l) {
        InterfaceIn interface(languages[l]);
        for (const auto& c : cases) {
            auto document = headerItem().document;
            document.status = c.status;
            document.frozen = c.frozen;
            document.ledgerNo = c.ledgerNo;
            const auto shown = state(document);
            EXPECT_EQ(shown.look, c.look) << c.texts[0];
            EXPECT_EQ(shown.text, c.texts[l]) << languages[l];
        }
    }
}

TEST(DetailHeaderTitle, ShortVendorAndAnUnbrokenTotal) {
    InterfaceIn english("en");
    auto item = headerItem();
    EXPECT_EQ(titleLine(item), "Wolkenwerk Hosting");
    // The total is in minor units: 123456 becomes 1,234.56. It joins the title only when a
    // currency is set too, and the vendor's legal form is left out either way.
    item.document.totalMinor = 123456;
    EXPECT_EQ(titleLine(item), "Wolkenwerk Hosting") << "no currency, no amount";
    item.document.currency = Currency::eur();
    EXPECT_EQ(titleLine(item), "Wolkenwerk Hosting, €1,234.56");
    item.document.currency = Currency::mad();
    EXPECT_EQ(titleLine(item), "Wolkenwerk Hosting, 1,234.56\u00A0MAD");
    // This replaces the English hook for the last check. French groups the digits with a no-break
    // space, so the amount cannot wrap at either gap.
    InterfaceIn french("fr");
    EXPECT_EQ(titleLine(item), "Wolkenwerk Hosting, 1\u00A0234,56\u00A0MAD");
}

// Paper upper-cases the origin and the time, never the sender; without a
// sender the line has two parts; without an origin time the received time
// is shown.
TEST(DetailHeaderMeta, OriginSenderAndTime) {
    InterfaceIn english("en");
    auto item = headerItem();
    EXPECT_EQ(metaLine(item, false, "UTC"), "Mail · Anna's box · 3\u00A0Nov\u00A014:05");
    item.sender = "anna@wolkenwerk.example";
    // Three days before the received time, so the date in the line shows which of the two was
    // used.
    item.document.originAt = at(2026, 10, 31, 9, 30);
    EXPECT_EQ(metaLine(item, true, "UTC"),
              "MAIL · ANNA'S BOX · anna@wolkenwerk.example · 31\u00A0OCT\u00A009:30");
    // The same instant in another zone: 09:30 UTC is 10:30 in Casablanca.
    EXPECT_EQ(metaLine(item, false, "Africa/Casablanca"),
              "Mail · Anna's box · anna@wolkenwerk.example · 31\u00A0Oct\u00A010:30");
}

TEST(DetailHeaderRates, WhichRateRowShows) {
    InterfaceIn english("en");
    auto item = headerItem();
    item.document.currency = Currency::usd();
    item.document.docDate = LocalDate::fromIso("2026-11-03");
    // No conversion line yet in a foreign currency: the rate is missing.
    EXPECT_EQ(missingRate(item, Currency::mad()), "No USD rate yet for 3\u00A0Nov\u00A02026");
    {
        InterfaceIn french("fr");
        EXPECT_EQ(missingRate(item, Currency::mad()),
                  "Pas encore de taux USD pour le 3\u00A0nov.\u00A02026");
    }
    EXPECT_EQ(missingRate(item, Currency::usd()), std::nullopt) << "the business's own currency";
    EXPECT_EQ(missingRate(item, std::nullopt), std::nullopt) << "no business open";
    // The copy loses its date while item keeps one, so the next check can blame the conversion
    // line alone.
    auto undated = item;
    undated.document.docDate.reset();
    EXPECT_EQ(missingRate(undated, Currency::mad()), std::nullopt);
    item.converted = "≈ 10,00 MAD";
    EXPECT_EQ(missingRate(item, Currency::mad()), std::nullopt);

    // The links under a conversion line.
    item.document.rateSource = ExchangeRate::Source::ecb;
    EXPECT_TRUE(offersRateChange(item.document, Currency::mad()));
    EXPECT_FALSE(offersDaysRate(item.document, Currency::mad()));
    item.document.rateSource = ExchangeRate::Source::document;
    EXPECT_TRUE(offersDaysRate(item.document, Currency::mad()));
    EXPECT_FALSE(offersRateChange(item.document, std::nullopt));
    // An entry booked in the ledger keeps the rate it was booked at; one
    // returned to review with its number kept can change again.
    item.document.ledgerNo = "2026-10-008";
    // The rate source is still the document's own, for which both links were offered above; the
    // number together with a booked status is what withdraws them.
    for (const auto status : {DocumentRecord::Status::approved, DocumentRecord::Status::rejected}) {
        item.document.status = status;
        EXPECT_FALSE(offersRateChange(item.document, Currency::mad()));
        EXPECT_FALSE(offersDaysRate(item.document, Currency::mad()));
    }
    item.document.status = DocumentRecord::Status::needsReview;
    EXPECT_TRUE(offersRateChange(item.document, Currency::mad()));
    // Without the number, the freeze is the only thing left that can refuse a change.
    item.document.ledgerNo.reset();
    item.document.frozen = true;
    EXPECT_FALSE(offersRateChange(item.document, Currency::mad()));
    EXPECT_FALSE(offersDaysRate(item.document, Currency::mad()));
}

TEST(DetailHeaderControls, KindMenuAndPageToggle) {
    InterfaceIn english("en");
    const auto& kinds = kindChoices();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), Kind::unknown), 0);
    EXPECT_EQ(kinds.front(), Kind::invoice);
    EXPECT_EQ(kinds[2], Kind::creditNote);
    EXPECT_EQ(kinds.back(), Kind::other);

    // The limit is inclusive: 600 shows the page, 599 does not. The tip follows what is really
    // shown, so a page that is wanted but has no room still reads "Show".
    EXPECT_FALSE(pageShown(true, 599));
    EXPECT_TRUE(pageShown(true, 600));
    EXPECT_FALSE(pageShown(false, 1000));
    EXPECT_EQ(pageToggleTip(pageShown(true, 599)), "Show the page (P)");
    EXPECT_EQ(pageToggleTip(pageShown(true, 600)), "Hide the page (P)");
}

VendorRecord vendorNamed(std::string id, std::string name) {
    VendorRecord vendor{};
    vendor.id = std::move(id);
    vendor.name = std::move(name);
    return vendor;
}

// Vendors are listed by name with case ignored, not in code-point order;
// equal names keep the order of their ids.
TEST(VendorPickerChoices, ByNameCaseIgnored) {
    InterfaceIn english("en");
    // Plain code-point order would give Alpha, Beta, alpha, gamma, Élan. The expected order puts
    // v0 before v3 because their names are equal without case, and Élan between Beta and gamma, as
    // its accent does not send it to the end.
    const std::map<std::string, VendorRecord> vendors{{"v1", vendorNamed("v1", "gamma")},
                                                      {"v2", vendorNamed("v2", "Beta")},
                                                      {"v3", vendorNamed("v3", "alpha")},
                                                      {"v0", vendorNamed("v0", "Alpha")},
                                                      {"v4", vendorNamed("v4", "Élan")}};
    std::vector<std::string> order;
    for (const auto& vendor : vendor_picker::vendorChoices(vendors)) {
        order.push_back(vendor.id);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"v0", "v3", "v2", "v4", "v1"}));
    EXPECT_TRUE(vendor_picker::vendorChoices({}).empty());
}

// Blankness is judged without spaces and tabs, but a name that passes is returned untouched, outer
// spaces included.
TEST(VendorPickerChoices, BlankNamesAreNotSent) {
    EXPECT_EQ(vendor_picker::submittedName("   "), std::nullopt);
    EXPECT_EQ(vendor_picker::submittedName(" \t "), std::nullopt);
    EXPECT_EQ(vendor_picker::submittedName(""), std::nullopt);
    EXPECT_EQ(vendor_picker::submittedName("  Atelier  "), "  Atelier  ")
        << "sent as typed; the ledger trims it";
}

} // namespace detail_header_texts_test
} // namespace rz
