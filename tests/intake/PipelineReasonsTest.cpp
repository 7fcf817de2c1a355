/*
 * Checks the PipelineReasons helpers one by one: the sentences and JSON of review reasons, file
 * types by name and by content, tax rates, vendor data, the local day and the confidence of net
 * fields. Most are plain calls compared against a table of inputs. The vendor and net tests go
 * through the database of a Books object, and the test of the local day changes the default time
 * zone of the whole process, which ZoneForTest puts back.
 */
#include "intake/PipelineReasons.h"

#include "ledger/LedgerBooks.h"
#include "records/VendorRecord.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <unicode/timezone.h>

namespace rz {
namespace pipeline_reasons_test {

using ledger_books::Books;
using ledger_books::now;
using Args = std::optional<std::map<std::string, std::string>>;

// The file name matters for NEEDS_PDF alone, where its extension, in any case, picks the
// spreadsheet sentence. A name without an extension gets the Word one. A flag that is not known
// becomes its own text, so it still shows up instead of vanishing.
TEST(FlagReason, each_flag_gives_its_sentence_and_spreadsheets_differ_from_word_files) {
    struct Case {
        const char* flag;
        const char* fileName;
        std::string text;
        Args args;
    };
    const Case cases[] = {
        {"NO_TEXT", "a.pdf", "Couldn't read any text on this document.", {}},
        {"OCR_LOW_CONFIDENCE", "a.jpg", "The scan is hard to read \u2014 check the values.", {}},
        {"LOW_RESOLUTION", "a.png", "The image is small \u2014 check the values.", {}},
        {"PDF_ENCRYPTED",
         "a.pdf",
         "This PDF is password-protected, so Rizozazez Zudur can't read it.",
         {}},
        {"NEEDS_PDF", "Budget.XLSX",
         "Rizozazez Zudur can't read spreadsheets yet. Open it in your spreadsheet program, export "
         "a PDF, then add the PDF.",
         Args{{{"format", "sheet"}}}},
        {"NEEDS_PDF", "letter.docx",
         "Rizozazez Zudur can't read Word files yet. Open it in your word processor, export a PDF, "
         "then add the PDF.",
         Args{{{"format", "word"}}}},
        // A folder named like a spreadsheet does not make the file one.
        {"NEEDS_PDF", "sheets.xlsx/letter",
         "Rizozazez Zudur can't read Word files yet. Open it in your word processor, export a PDF, "
         "then add the PDF.",
         Args{{{"format", "word"}}}},
        {"LOW_SCORE", "a.pdf", "LOW_SCORE", {}},
        // Compared exactly: another case is another flag.
        {"no_text", "a.pdf", "no_text", {}},
    };
    for (const auto& c : cases) {
        const auto reason = PipelineReasons::flagReason(c.flag, c.fileName);
        // Compares the whole reason, so the members given as nullopt must really be absent.
        EXPECT_EQ(reason, (ReviewReason{c.flag, c.text, std::nullopt, std::nullopt, std::nullopt,
                                        std::nullopt, c.args}))
            << c.flag << " " << c.fileName;
    }
}

// The closing point is added only when the name does not end in one already. The argument keeps
// the name exactly as it was given.
TEST(PipelineReasons, a_new_vendors_sentence_ends_once_after_a_name_ending_in_a_point) {
    for (const auto& [name, text] : {std::pair{"Acme", "First document from Acme."},
                                     std::pair{"Enexis B.V.", "First document from Enexis B.V."}}) {
        const auto reason = PipelineReasons::newVendor(name);
        EXPECT_EQ(reason.code, "VENDOR_NEW");
        EXPECT_EQ(reason.text, text);
        EXPECT_EQ(reason.field, "vendor");
        EXPECT_EQ(reason.args, (std::map<std::string, std::string>{{"vendor", name}}));
    }
}

// Case is ignored, only the last extension counts ("archive.tar.gz" is judged by "gz"), and a
// folder's extension is not used. Whatever is not in the table falls back to
// application/octet-stream. That includes CSV: the text/csv on a payout document does not come
// from this function.
TEST(Mime, the_type_follows_the_extension_of_the_last_path_component) {
    const std::pair<const char*, const char*> cases[] = {
        {"invoice.pdf", "application/pdf"},
        {"scan.JPG", "image/jpeg"},
        {"scan.jpeg", "image/jpeg"},
        {"shot.png", "image/png"},
        {"photo.heif", "image/heic"},
        {"photo.HEIC", "image/heic"},
        {"fax.tif", "image/tiff"},
        {"fax.tiff", "image/tiff"},
        {"letter.docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"Budget.xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"factur-x.xml", "application/xml"},
        {"archive.tar.gz", "application/octet-stream"},
        {"README", "application/octet-stream"},
        {"scans.pdf/README", "application/octet-stream"},
        {"", "application/octet-stream"},
        {"payouts.csv", "application/octet-stream"},
    };
    for (const auto& [name, type] : cases) {
        EXPECT_EQ(PipelineReasons::mime(name), type) << name;
    }
}

// Copies the full length of the view, so zero bytes inside it are kept.
std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(ContentMime, the_type_is_read_from_the_bytes_whatever_the_name_says) {
    using namespace std::string_literals;
    // The s suffix makes a string that knows its length. As a plain literal it would end at the
    // first zero byte, right after the signature.
    const auto png = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x02\0\0\0"s;
    EXPECT_EQ(PipelineReasons::contentMime(bytes("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<<>>\n")),
              "application/pdf");
    EXPECT_EQ(PipelineReasons::contentMime(bytes(png)), "image/png");
    EXPECT_EQ(PipelineReasons::contentMime(bytes("\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01\x01"s)),
              "image/jpeg");
    // Empty input and bytes of no known kind both give the general type instead of an error.
    EXPECT_EQ(PipelineReasons::contentMime({}), "application/octet-stream");
    EXPECT_EQ(PipelineReasons::contentMime(bytes("\0\x01\x02\x03\xFE\xFF\0\0"s)),
              "application/octet-stream");
}

TEST(Rates, only_an_object_whose_rates_are_all_numbers_gives_rates_kept_exact) {
    // Each text is dereferenced unchecked, so it must be a valid decimal.
    const auto decimals = [](std::initializer_list<const char*> texts) {
        std::vector<Decimal> values;
        for (const char* text : texts) {
            values.push_back(*Decimal::fromText(text));
        }
        return values;
    };
    // The other keys of the object are ignored, and the rates keep the order they were written in.
    EXPECT_EQ(PipelineReasons::rates(
                  R"({"registered":true,"country":"MA","rates":[20,14,10,7],"tax_label":"TVA"})"),
              decimals({"20", "14", "10", "7"}));
    // 2.1 and 0.1 have no exact form as a binary double, so they are compared as decimals to show
    // that no rounding crept in.
    const auto fractions = PipelineReasons::rates(R"({"rates":[5.5,2.1,0.1]})");
    EXPECT_EQ(fractions, decimals({"5.5", "2.1", "0.1"}));
    // One unfit element spoils the whole list: [20,null] gives no rates at all, not just 20.
    // Missing, empty and malformed input ends the same way, without an exception.
    for (const std::optional<std::string>& scheme :
         std::initializer_list<std::optional<std::string>>{
             std::nullopt, "", "not json", R"([20])", R"({"rates":["20"]})", R"({"rate":[20]})",
             R"({"rates":20})", R"({"rates":[20,null]})", R"({"rates":[[20]]})"}) {
        EXPECT_TRUE(PipelineReasons::rates(scheme).empty()) << scheme.value_or("(none)");
    }
    // A valid but empty list looks the same to the caller as an unreadable one.
    EXPECT_TRUE(PipelineReasons::rates(R"({"rates":[]})").empty());
}

TEST(VendorInfos, the_business_vendors_with_their_aliases_and_readable_domains_only) {
    Books books;
    const auto other = books.addBusiness("Atelier Sud", Currency::eur(), 1);
    // The domains and the IBAN are set with SQL after the insert, so the domains column can hold
    // NULL or broken JSON.
    const auto vendor = [&](const std::string& id, const std::string& entity,
                            const std::optional<std::string>& domains) {
        auto row =
            VendorRecord::create(id, entity, "Vendor " + id, "FR", std::nullopt, std::nullopt);
        books.write([&](Connection& connection) {
            Record::insert(connection, row);
            connection.execute("UPDATE vendor SET email_domains_json = ?, iban = ? WHERE id = ?",
                               {domains, std::string("FR7630006000011234567890189"), id});
        });
    };
    vendor("v-domains", books.entity, R"(["acme.fr","mail.acme.fr"])");
    vendor("v-null", books.entity, std::nullopt);
    vendor("v-empty", books.entity, "[]");
    // The closing bracket is missing. The vendor must still be listed, only without domains.
    vendor("v-broken", books.entity, R"(["acme.fr")");
    vendor("v-other", other, R"(["sud.fr"])");
    // The alias of the other business's vendor is there to show that it does not leak into the
    // result.
    books.sql("INSERT INTO vendor_alias (vendor_id, alias, source) VALUES "
              "('v-domains', 'ACME SARL', 'ocr'), ('v-domains', 'Acme', 'user'), "
              "('v-other', 'Sud', 'user')");

    auto infos = books.read([&](Connection& connection) {
        return PipelineReasons::vendorInfos(books.entity, connection);
    });
    // The test does not rely on an order of the result. Sorted by id it is v-broken, v-domains,
    // v-empty, v-null; v-other is left out because it belongs to the other business.
    std::sort(infos.begin(), infos.end(),
              [](const VendorInfo& a, const VendorInfo& b) { return a.id < b.id; });
    ASSERT_EQ(infos.size(), 4u);
    EXPECT_EQ(infos[0].id, "v-broken");
    EXPECT_TRUE(infos[0].emailDomains.empty());
    auto aliases = infos[1].aliases;
    std::sort(aliases.begin(), aliases.end());
    // The aliases are compared with themselves here, because their order is not fixed. The real
    // check on them is the sorted copy in the next statement.
    EXPECT_EQ(infos[1], (VendorInfo{"v-domains",
                                    "Vendor v-domains",
                                    infos[1].aliases,
                                    std::nullopt,
                                    "FR7630006000011234567890189",
                                    "FR",
                                    {"acme.fr", "mail.acme.fr"}}));
    EXPECT_EQ(aliases, (std::vector<std::string>{"ACME SARL", "Acme"}));
    EXPECT_TRUE(infos[2].emailDomains.empty());
    EXPECT_TRUE(infos[3].emailDomains.empty());
    EXPECT_TRUE(infos[3].aliases.empty());

    // A business that does not exist gives an empty list, not an error.
    EXPECT_TRUE(books
                    .read([](Connection& connection) {
                        return PipelineReasons::vendorInfos("no-such-business", connection);
                    })
                    .empty());
}

// Sets this computer's time zone for one test.
class ZoneForTest {
public:
    // createDefault() hands over a copy of the current zone, kept for the destructor.
    // adoptDefault() takes ownership of the zone passed to it, so the new one must not be deleted
    // here.
    explicit ZoneForTest(const char* zone) : saved_(icu::TimeZone::createDefault()) {
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(zone));
    }
    // ICU becomes the owner of the saved zone, hence release(); with get() it would be deleted
    // twice.
    ~ZoneForTest() { icu::TimeZone::adoptDefault(saved_.release()); }
    ZoneForTest(const ZoneForTest&) = delete;
    ZoneForTest& operator=(const ZoneForTest&) = delete;

private:
    std::unique_ptr<icu::TimeZone> saved_;
};

TEST(LocalToday, the_day_is_the_one_of_this_computer_zone_not_of_utc) {
    // Half past one in the afternoon in UTC, late enough that a zone well to the east is already
    // in the next day.
    const auto instant = *DatabaseTimestamp::fromRecordText("2026-11-02T13:30:00Z");
    {
        // Auckland is 13 hours ahead in November: 13:30 on the 2nd is 02:30 on the 3rd. The block
        // ends the zone's lifetime before the next one is set.
        const ZoneForTest zone("Pacific/Auckland");
        EXPECT_EQ(PipelineReasons::localToday(instant), ledger_books::day("2026-11-03"));
    }
    {
        const ZoneForTest zone("America/Los_Angeles");
        // Eight hours earlier is 05:30 UTC on the 2nd. Los Angeles is 8 hours behind, so it is
        // still 21:30 on the 1st there.
        EXPECT_EQ(PipelineReasons::localToday(instant - std::chrono::hours(8)),
                  ledger_books::day("2026-11-01"));
    }
}

TEST(EInvoiceExplanation, the_syntax_and_its_profile_when_there_is_one) {
    // Left as constructed, an EInvoice has the CII syntax and no profile, and the separator is
    // then dropped along with the profile.
    EInvoice cii;
    EXPECT_EQ(PipelineReasons::eInvoiceExplanation(cii), "e-invoice data (CII)");
    EInvoice ubl;
    ubl.syntax = EInvoice::Syntax::ubl;
    ubl.profile = "EN 16931";
    EXPECT_EQ(PipelineReasons::eInvoiceExplanation(ubl), "e-invoice data (UBL \u00B7 EN 16931)");
}

TEST(ReasonsJSON, keys_sorted_slashes_plain_absent_members_left_out) {
    ReviewReason reason{"NEEDS_PDF", "Export a PDF/A copy", "total"};
    reason.documentId = "d/1";
    reason.args = std::map<std::string, std::string>{{"format", "sheet"}};
    // Compared as exact text, since a parsed comparison would not notice the order of keys or an
    // escaped slash. The member documentId is written as document_id, and the second reason has
    // only the two keys that were set.
    EXPECT_EQ(PipelineReasons::json({reason, ReviewReason{"NO_TEXT", "x"}}),
              R"([{"args":{"format":"sheet"},"code":"NEEDS_PDF","document_id":"d/1",)"
              R"("field":"total","text":"Export a PDF/A copy"},{"code":"NO_TEXT","text":"x"}])");
    EXPECT_EQ(PipelineReasons::json({}), "[]");
}

TEST(ConfirmNet, current_net_fields_rise_to_097_and_nothing_else_moves) {
    Books books;
    const auto document = books.receipt("2026-10-01", 1200);
    // Inserts a field row directly, so that confidence and supersededBy can be chosen freely.
    const auto field = [&](const std::string& id, const std::string& name, double confidence,
                           const std::optional<std::string>& supersededBy) {
        books.sql("INSERT INTO field (id, document_id, name, confidence, method, superseded_by, "
                  "created_at) VALUES (?, ?, ?, ?, 'parser', ?, '2026-11-02T09:15:00Z')",
                  {id, document, name, confidence, supersededBy});
    };
    field("sure", "net", 0.99, std::nullopt);
    field("unsure", "net", 0.6, std::nullopt);
    // Superseded by "unsure", which makes it a net field that is no longer current.
    field("old", "net", 0.5, "unsure");
    field("vat", "vat", 0.5, std::nullopt);
    books.write([&](Connection& connection) { PipelineReasons::confirmNet(document, connection); });
    const auto confidence = [&](const char* id) {
        return *books.value<double>("SELECT confidence FROM field WHERE id = ?", {id});
    };
    // The confidence is raised to at least 0.97 and never lowered: 0.99 stays and 0.6 becomes
    // 0.97. The superseded net field and the VAT field keep their 0.5.
    EXPECT_DOUBLE_EQ(confidence("sure"), 0.99);
    EXPECT_DOUBLE_EQ(confidence("unsure"), 0.97);
    EXPECT_DOUBLE_EQ(confidence("old"), 0.5);
    EXPECT_DOUBLE_EQ(confidence("vat"), 0.5);
}

} // namespace pipeline_reasons_test
} // namespace rz
