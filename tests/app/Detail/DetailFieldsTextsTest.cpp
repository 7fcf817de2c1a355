#include "Detail/DetailFieldsTexts.h"

#include "core/Localized.h"
#include "ledger/Edits.h"
#include "model/Format.h"

#include <gtest/gtest.h>

namespace rz {
namespace detail_fields_texts_test {

using namespace detail_fields;
using Kind = DocumentRecord::Kind;

struct InterfaceIn {
    explicit InterfaceIn(std::string locale) {
        Interface::setLocale([locale] { return locale; });
    }
    ~InterfaceIn() { Interface::setLocale(nullptr); }
};

ReviewItem itemIn(const std::string& currency) {
    ReviewItem item{};
    item.document.id = "d1";
    item.document.kind = Kind::invoice;
    item.document.status = DocumentRecord::Status::needsReview;
    item.document.currency = Currency::fromCode(currency);
    item.vendor = "Wolkenwerk Hosting GmbH";
    return item;
}

ReviewItem::Reason reason(std::string code, std::string text,
                          std::optional<std::string> field = std::nullopt) {
    return {std::move(code), std::move(text), std::move(field)};
}

// The badge and the attention it shows: a reason naming the field or a
// confidence below 0.9 asks for a look and wins over a note; otherwise the
// note, then the confidence rounded half away from zero.
TEST(DetailFieldBadge, AttentionThenNoteThenConfidence) {
    InterfaceIn english("en");
    auto item = itemIn("EUR");
    item.confidence = {{"total", 0.9},      {"net", 0.98},       {"vat", 0.89},
                       {"doc_date", 0.934}, {"due_date", 0.925}, {"doc_number", 1.0}};
    item.reasons = {reason("SUM_MISMATCH", "Net and VAT don't add up", "net"),
                    reason("KIND_UNSURE", "Not sure of the kind")};
    struct Case {
        std::optional<std::string> field;
        std::optional<std::string> note;
        std::string badge;
    };
    const Case cases[] = {
        {"total", std::nullopt, "90%"}, // 0.9 itself is trusted
        {"vat", std::nullopt, "?"},     // just below
        {"net", std::nullopt, "?"},     // a reason names it despite 0.98
        {"net", "rule", "?"},           // attention wins over a note
        {"doc_date", std::nullopt, "93%"},
        {"due_date", std::nullopt, "93%"}, // a half rounds up
        {"doc_number", std::nullopt, "100%"},
        {"vendor", std::nullopt, ""},   // no confidence read
        {std::nullopt, "rule", "rule"}, // a row without a field shows its note
        {std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(badgeText(item, c.field, c.note), c.badge)
            << c.field.value_or("-") << " / " << c.note.value_or("-");
    }
}

// Every currency is written in the interface language's one money form.
TEST(DetailFieldAmounts, FormatFollowsTheLanguageWhateverTheCurrency) {
    struct Case {
        const char* currency;
        std::int64_t minor;
        const char* english;
        const char* french;
    };
    const Case cases[] = {
        {"EUR", 123456, "€1,234.56", "1\u00A0234,56\u00A0EUR"},
        {"USD", -2000, "-$20.00", "-20,00\u00A0USD"},
        {"MAD", 123456, "1,234.56\u00A0MAD", "1\u00A0234,56\u00A0MAD"},
        {"JPY", 1234, "1,234\u00A0JPY", "1\u00A0234\u00A0JPY"},
        {"TND", 1500, "1.500\u00A0TND", "1,500\u00A0TND"},
    };
    for (const auto& c : cases) {
        for (const auto& [language, text] : {std::pair{"en", c.english}, {"fr", c.french}}) {
            InterfaceIn interface(language);
            EXPECT_EQ(amountText(c.minor, Currency::fromCode(c.currency)), text)
                << language << " " << c.currency;
        }
    }
    // In Arabic laid out left to right as a whole, in a field as in a line.
    InterfaceIn arabic("ar");
    EXPECT_EQ(amountText(123456, Currency::eur()), "\u20661\u00A0234,56\u00A0EUR\u2069");
    EXPECT_EQ(amountText(std::nullopt, Currency::eur()), "");
    EXPECT_EQ(amountText(100, std::nullopt), "");
}

TEST(DetailFieldAmounts, VatLineGivesTheShareOfTheNet) {
    InterfaceIn english("en");
    struct Case {
        const char* currency;
        std::optional<std::int64_t> net;
        std::optional<std::int64_t> vat;
        const char* text;
    };
    const Case cases[] = {
        {"EUR", 8000, 1000, "13% · €10.00"},     // 12.5 rounds up
        {"EUR", -10000, -2000, "20% · -€20.00"}, // a credit note
        {"EUR", 0, 1000, "€10.00"},
        {"EUR", std::nullopt, 1000, "€10.00"},
        {"EUR", 8000, std::nullopt, "—"},
        {"MAD", 600000, 120000, "20% · 1,200.00\u00A0MAD"},
    };
    for (const auto& c : cases) {
        auto item = itemIn(c.currency);
        item.document.netMinor = c.net;
        item.document.vatMinor = c.vat;
        EXPECT_EQ(vatText(item.document), c.text) << c.text;
    }
    auto noCurrency = itemIn("EUR");
    noCurrency.document.currency.reset();
    noCurrency.document.vatMinor = 1000;
    EXPECT_EQ(vatText(noCurrency.document), "—");

    // VAT charged at 6 % and 21 %: the rates, never the 9 % blend of them.
    auto twoRates = itemIn("EUR");
    twoRates.document.netMinor = 30000;
    twoRates.document.vatMinor = 2700;
    twoRates.severalRates = true;
    twoRates.vatRates = {"6", "21"};
    EXPECT_EQ(vatText(twoRates), "6% + 21% · €27.00");
    twoRates.vatRates.clear();
    EXPECT_EQ(vatText(twoRates), "€27.00");
    twoRates.severalRates = false;
    EXPECT_EQ(vatText(twoRates), "9% · €27.00");
}

// The share is a percentage of the interface: "9 %" in French; beside
// Arabic-Indic digits the Arabic percent sign, and the parts stand apart by
// the Arabic comma, as a middle dot reads as their zero.
TEST(DetailFieldAmounts, VatLineIsWrittenInTheInterfaceForm) {
    auto item = itemIn("EUR");
    item.document.netMinor = 30000;
    item.document.vatMinor = 2700;
    {
        InterfaceIn french("fr");
        EXPECT_TRUE(vatText(item.document).starts_with("9\u00A0% \u00B7 "))
            << vatText(item.document);
    }
    InterfaceIn arabic("ar_MA@numbers=arab");
    const std::string text = vatText(item.document);
    EXPECT_TRUE(text.starts_with("\u0669\u066A\u060C ")) << text;
    EXPECT_EQ(text.find("\u00B7"), std::string::npos) << text;
}

// Amounts the reader found are shown while the document cannot hold them
// (no currency, or no kind yet); the document's own amounts always win.
TEST(DetailFieldAmounts, ReadAmountsShowUntilTheDocumentHoldsItsOwn) {
    const struct {
        const char* locale;
        const char* total;
    } languages[] = {
        {"en", "31.00"}, {"fr", "31,00"}, {"ar", "31,00"}, {"ar@numbers=arab", "٣١٫٠٠"}};
    for (const auto& language : languages) {
        InterfaceIn in(language.locale);
        auto item = itemIn("EUR");
        item.document.currency.reset();
        item.readAmounts = {{"total", "31.00"}, {"vat", "5.17"}};
        EXPECT_EQ(shownAmountText(item, "total"), language.total) << language.locale;
        EXPECT_EQ(shownAmountText(item, "net"), "") << language.locale;
        EXPECT_EQ(spokenValue(item, "total"), language.total) << language.locale;
    }
    InterfaceIn english("en");
    auto held = itemIn("EUR");
    held.document.totalMinor = 4200;
    held.readAmounts = {{"total", "31.00"}};
    EXPECT_EQ(shownAmountText(held, "total"), "€42.00");
}

// The printed cash rounding is its own line, only when it is what makes net
// and VAT the total.
TEST(DetailFieldAmounts, RoundingLineOnlyWhenItExplainsTheTotal) {
    const struct {
        const char* locale;
        std::int64_t total;
        std::int64_t rounding;
        const char* text;
    } cases[] = {
        {"en", 11245, -2, "Cash rounding \u2212€0.02"},
        {"en", 11249, 2, "Cash rounding +€0.02"},
        {"fr", 11245, -2, "Arrondi de caisse \u22120,02\u00A0EUR"},
        // The sign stays with the amount among Arabic words, inside the
        // amount's own left-to-right run.
        {"ar", 11245, -2, "تقريب نقدي \u2066\u22120,02\u00A0EUR\u2069"},
        {"en", 11247, -2, ""}, // net and VAT make the total on their own
        {"en", 11244, -2, ""}, // the rounding does not explain the gap
        {"en", 11245, 0, ""},
    };
    for (const auto& c : cases) {
        InterfaceIn in(c.locale);
        auto item = itemIn("EUR");
        item.document.netMinor = 10610;
        item.document.vatMinor = 637;
        item.document.totalMinor = c.total;
        item.document.roundingMinor = c.rounding;
        EXPECT_EQ(roundingText(item.document), c.text) << c.locale << " " << c.total;
    }
}

TEST(DetailFieldLabels, NumberLabelByKindInEachLanguage) {
    struct Case {
        Kind kind;
        const char* texts[3];
    };
    const Case cases[] = {
        {Kind::invoice, {"Invoice no.", "N° de facture", "رقم الفاتورة"}},
        {Kind::receipt, {"Receipt no.", "N° de reçu", "رقم الإيصال"}},
        {Kind::statement, {"Number", "Numéro", "الرقم"}},
        {Kind::creditNote, {"Number", "Numéro", "الرقم"}},
        {Kind::unknown, {"Number", "Numéro", "الرقم"}},
    };
    const char* languages[] = {"en", "fr", "ar"};
    for (int l = 0; l < 3; ++l) {
        InterfaceIn interface(languages[l]);
        for (const auto& c : cases) {
            EXPECT_EQ(numberLabel(c.kind), c.texts[l]) << languages[l];
        }
    }
}

// A screen reader hears the label, the value (or "empty"), the confidence,
// where the field was read and, last, that it needs a look.
TEST(DetailFieldSpoken, RowSentenceAndValues) {
    InterfaceIn english("en");
    auto item = itemIn("MAD");
    item.document.netMinor = 123456;
    item.document.dueDate = LocalDate::fromIso("2026-11-30");
    item.confidence = {{"net", 0.98}};
    item.reasons = {reason("SUM_MISMATCH", "Net and VAT don't add up", "net")};

    EXPECT_EQ(spokenRow(item, "net", "Net", "found on page 1, lower right"),
              "Net, 1,234.56\u00A0MAD, 98 percent, found on page 1, lower right, to check");
    EXPECT_EQ(spokenRow(item, "doc_number", "Invoice no.", std::nullopt), "Invoice no., empty");
    EXPECT_EQ(spokenRow(item, std::nullopt, "Category", std::nullopt), "Category");
    // Only a due date: that date alone, no separator.
    EXPECT_EQ(spokenValue(item, "doc_date"), "30\u00A0Nov\u00A02026");
    item.document.docDate = LocalDate::fromIso("2026-11-02");
    EXPECT_EQ(spokenValue(item, "doc_date"), "2\u00A0Nov\u00A02026 · 30\u00A0Nov\u00A02026");
    EXPECT_EQ(spokenValue(item, "due_date"), "");
    EXPECT_EQ(spokenValue(item, "vat"), "");
    EXPECT_EQ(spokenValue(item, "vendor"), "Wolkenwerk Hosting GmbH");
}

TEST(DetailFieldEditing, FirstFieldToFocusAndSaveOrder) {
    auto item = itemIn("EUR");
    item.confidence = {{"doc_number", 0.95}, {"total", 0.95}, {"vat", 0.95}};
    EXPECT_EQ(firstFocus(item), "doc_number");
    item.reasons = {reason("SUM_MISMATCH", "Total", "total"), reason("VAT_RATE", "Vat", "vat")};
    EXPECT_EQ(firstFocus(item), "vat") << "VAT comes before the total in the walk";
    item.confidence["doc_date"] = 0.5;
    EXPECT_EQ(firstFocus(item), "doc_date");

    const auto ordered = draftsInOrder({{"vat", "1"},
                                        {"total", "2"},
                                        {"doc_number", "3"},
                                        {"net", "4"},
                                        {"due_date", "5"},
                                        {"doc_date", "6"}});
    std::vector<std::string> keys;
    for (const auto& [key, text] : ordered) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"doc_date", "doc_number", "due_date", "net", "total",
                                              "vat"}));
}

TEST(DetailFieldEditing, WhoMayEdit) {
    using Status = DocumentRecord::Status;
    auto item = itemIn("EUR");
    for (const auto& [status, frozen, may] :
         std::vector<std::tuple<Status, bool, bool>>{{Status::needsReview, false, true},
                                                     {Status::approved, false, true},
                                                     {Status::approved, true, false},
                                                     {Status::rejected, false, false},
                                                     {Status::archived, false, false}}) {
        item.document.status = status;
        item.document.frozen = frozen;
        EXPECT_EQ(canEdit(item.document), may) << static_cast<int>(status) << frozen;
    }
}

// Typed dates and amounts reach the ledger in a form it reads, whatever the
// interface language wrote them in; anything else goes as typed.
TEST(DetailFieldEditing, TypedTextIsReadInTheInterfaceLanguage) {
    struct Case {
        const char* locale;
        const char* key;
        const char* typed;
        const char* sent;
    };
    const Case cases[] = {
        {"en", "doc_date", "3 Nov 2026", "3 Nov 2026"},
        {"en", "doc_date", "2026-11-03", "2026-11-03"},
        // The ledger reads a day as the interface writes it.
        {"fr", "doc_date", "3 nov. 2026", "3 nov. 2026"},
        {"fr", "due_date", "14 févr. 2027", "14 févr. 2027"},
        {"fr", "doc_date", "3 novembre 2026", "3 novembre 2026"},
        {"ar", "doc_date", "03/11/2026", "03/11/2026"},
        {"ar_MA@numbers=arab", "doc_date", "٠٣/١١/٢٠٢٦", "03/11/2026"},
        {"ar_MA@numbers=arab", "total", "١٢٣٫٤٥", "123.45"},
        {"ar_MA@numbers=arab", "net", "١٬٢٣٤٫٥٠ MAD", "1234.50 MAD"},
        {"fr", "total", "1 234,56", "1 234,56"},
        {"fr", "doc_date", "pas une date", "pas une date"},
        {"ar_MA@numbers=arab", "doc_number", "F-٠٠١", "F-٠٠١"},
    };
    for (const auto& c : cases) {
        InterfaceIn interface(c.locale);
        EXPECT_EQ(ledgerInput(c.key, c.typed), c.sent) << c.locale << " " << c.typed;
    }
}

// The editor starts from the long date the grid shows: saved untouched, it
// must read back as the same day in every interface language.
TEST(DetailFieldEditing, TheShownLongDateReadsBackAsTheSameDay) {
    const auto day = *LocalDate::fromIso("2026-02-14");
    for (const char* locale :
         {"en", "fr", "fr_MA", "ar", "ar_MA@numbers=arab", "ar_MA@numbers=latn"}) {
        InterfaceIn interface(locale);
        const std::string shown = Format::longDate(day);
        EXPECT_EQ(Edits::parseDate(ledgerInput("doc_date", shown)), day) << locale << " " << shown;
    }
}

TEST(DetailFieldDates, DatesTextSkipsTheMissingDay) {
    InterfaceIn english("en");
    auto item = itemIn("EUR");
    EXPECT_EQ(datesText(item.document), "");
    item.document.dueDate = LocalDate::fromIso("2026-12-01");
    EXPECT_EQ(datesText(item.document), "1\u00A0Dec\u00A02026");
    item.document.docDate = LocalDate::fromIso("2026-11-01");
    EXPECT_EQ(datesText(item.document), "1\u00A0Nov\u00A02026 · 1\u00A0Dec\u00A02026");
}

// The notes keep the stored order, drop a repeated sentence (the first one's
// code stands) and list "Not sure of the kind" only while the kind is
// unknown.
TEST(DetailFieldNotes, RepeatedSentencesAndTheKindReason) {
    auto item = itemIn("EUR");
    item.reasons = {reason("POSSIBLE_DUPLICATE", "Looks like one you have"),
                    reason("KIND_UNSURE", "Not sure of the kind"),
                    reason("INVOICE_NUMBER_TAKEN", "Looks like one you have"),
                    reason("INVOICE_NUMBER_TAKEN", "Number F-1 is yours")};
    auto codes = [](const std::vector<ReviewItem::Reason>& kept) {
        std::vector<std::string> out;
        for (const auto& r : kept) {
            out.push_back(r.code);
        }
        return out;
    };
    EXPECT_EQ(codes(notes(item)),
              (std::vector<std::string>{"POSSIBLE_DUPLICATE", "INVOICE_NUMBER_TAKEN"}));
    item.document.kind = Kind::unknown;
    EXPECT_EQ(codes(notes(item)), (std::vector<std::string>{"POSSIBLE_DUPLICATE", "KIND_UNSURE",
                                                            "INVOICE_NUMBER_TAKEN"}));
    EXPECT_TRUE(isActionable("POSSIBLE_DUPLICATE"));
    EXPECT_TRUE(isActionable("INVOICE_NUMBER_TAKEN"));
    EXPECT_FALSE(isActionable("KIND_UNSURE"));
}

TEST(DetailFieldPickers, ChoicesAndWhatEachShows) {
    InterfaceIn english("en");
    auto item = itemIn("EUR");
    std::vector<std::string> titles;
    for (const auto treatment : treatmentOrder()) {
        titles.push_back(treatmentTitle(treatment));
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Not recoverable", "Standard", "Reverse charge",
                                                "Exempt", "Not decided"}));

    EXPECT_EQ(currencySelection(item.document, Currency::mad()), "EUR");
    item.document.currency.reset();
    EXPECT_EQ(currencySelection(item.document, Currency::eur()), "EUR");
    EXPECT_EQ(currencySelection(item.document, std::nullopt), "MAD");

    auto category = [](std::string id, bool archived) {
        CategoryRecord record{};
        record.id = id;
        record.name = id;
        record.archived = archived;
        return record;
    };
    const std::vector<CategoryRecord> all{category("a", false), category("old", true),
                                          category("b", false), category("gone", true)};
    auto ids = [](const std::vector<CategoryRecord>& records) {
        std::vector<std::string> out;
        for (const auto& r : records) {
            out.push_back(r.id);
        }
        return out;
    };
    EXPECT_EQ(ids(categoryChoices(all, std::nullopt)), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ids(categoryChoices(all, std::string("old"))),
              (std::vector<std::string>{"a", "old", "b"}));

    std::map<std::string, VendorRecord> vendors;
    VendorRecord vendor{};
    vendor.id = "v1";
    vendor.defaultCategoryId = "a";
    vendors["v1"] = vendor;
    item.document.vendorId = "v1";
    item.document.categoryId = "a";
    EXPECT_TRUE(categoryIsVendorDefault(item.document, vendors));
    item.document.categoryId = "b";
    EXPECT_FALSE(categoryIsVendorDefault(item.document, vendors));
    item.document.categoryId.reset();
    EXPECT_FALSE(categoryIsVendorDefault(item.document, vendors));
    item.document.categoryId = "a";
    vendors["v1"].defaultCategoryId.reset();
    EXPECT_FALSE(categoryIsVendorDefault(item.document, vendors));
    item.document.vendorId = "unknown";
    EXPECT_FALSE(categoryIsVendorDefault(item.document, vendors));
}

} // namespace detail_fields_texts_test
} // namespace rz
