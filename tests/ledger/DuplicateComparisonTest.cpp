/*
 * Checks how two document records are set side by side as possible duplicates: the rows shown, the
 * file ranking, the best original, the suggested action and the wording. The tests build rows
 * through DuplicateBooks, and compared() reloads both documents by id and runs the comparison on a
 * read connection. One test instead lets comparison() find the partner through the reasons stored
 * on a document. Texts depend on the interface language and the local time zone, which the tests
 * set as shared state and give up again, so later expectations in English still hold.
 */
#include "DuplicateBooks.h"
#include "core/Localized.h"
#include "records/DatabaseTimestamp.h"

#include <gtest/gtest.h>

namespace rz {
namespace duplicate_comparison_test {

using duplicate_books::day;
using duplicate_books::DuplicateBooks;
using duplicate_books::duplicateReason;
using duplicate_books::failureOf;
using duplicate_books::InterfaceLanguage;
using duplicate_books::LocalTimeZone;
using duplicate_books::now;
using Kind = DocumentRecord::Kind;
using OriginKind = DocumentRecord::OriginKind;
using Row = Duplicates::FieldRow;

// The parse result is dereferenced without a check, so the text has to be a timestamp the record
// parser accepts, such as 2026-11-12T23:30:00Z.
Instant at(std::string_view text) {
    return *DatabaseTimestamp::fromRecordText(text);
}

// Argument order matters: the first id fills the "this" column and also wins when rank and arrival
// time tie. Both records are loaded here, at the last moment, so approvals and SQL updates made
// after the insert are seen. The default reason names document "x", which is neither of the two,
// because the pair comes from the ids and not from the reason.
Duplicates::Comparison compared(DuplicateBooks& books, const std::string& thisId,
                                const std::string& thatId,
                                const nlohmann::json& reason = duplicateReason("x")) {
    const auto thisDocument = books.document(thisId);
    const auto thatDocument = books.document(thatId);
    return books.read([&](Connection& connection) {
        return Duplicates::compare(thisDocument, thatDocument, reason, connection);
    });
}

TEST(DuplicateComparison, shows_eleven_rows_with_both_documents_values) {
    DuplicateBooks books;
    const auto acme = books.vendor("Acme SARL");
    // This side has a vendor id and the photo below only a counterparty name, so the vendor row
    // shows both sources of a name. Each side also lacks values the other has, which brings out
    // the dash in both columns.
    const auto invoice = books.document([&](DocumentRecord& d) {
        d.kind = Kind::invoice;
        d.vendorId = acme;
        d.docNumber = "F-12";
        d.docDate = day("2026-11-03");
        d.currency = Currency::eur();
        d.netMinor = 100000;
        d.vatMinor = 20000;
        d.totalMinor = 120000;
        d.vatTreatment = VATTreatment::standard;
        d.mime = "application/pdf";
        d.originalPath = "originals/2026/a.pdf";
        d.pageCount = 2;
    });
    // With the PDF type, this flag is what turns the file row into "PDF from the vendor". With 0
    // or no value, the ranking test below expects "Scanned PDF".
    books.sql("UPDATE document SET has_text_layer = 1 WHERE id = ?", {invoice});
    // Approval gives the document its ledger number, so it has to come before the comparison. The
    // status row then reads 2026-11-001: the month of the document's date and the first number in
    // these new books.
    books.approve(invoice);
    const auto photo = books.document([&](DocumentRecord& d) {
        d.counterpartyName = "Client Co";
        d.dueDate = day("2026-12-01");
        d.currency = Currency::fromCode("CHF");
        // Minor units are hundredths here: 1234567 in CHF is shown as 12,345.67 followed by the
        // code, while the euro amounts carry their symbol in front. VAT is left unset and so
        // appears as a dash.
        d.netMinor = 1234567;
        d.totalMinor = 1234567;
        d.mime = "image/jpeg";
    });

    const auto comparison = compared(books, invoice, photo);
    // Each row holds a key, a label, this document's text and the other one's. The vectors are
    // compared whole, so a row added, dropped or moved fails the test just as a changed text does.
    const std::vector<Row> expected{
        {"vendor", "Vendor", "Acme SARL", "Client Co"},
        {"kind", "Kind", "Invoice", "Receipt"},
        {"doc_number", "Number", "F-12", "—"},
        {"doc_date", "Date", "3\u00A0Nov\u00A02026", "—"},
        {"due_date", "Due", "—", "1\u00A0Dec\u00A02026"},
        {"net", "Net", "€1,000.00", "12,345.67\u00A0CHF"},
        {"vat", "VAT", "€200.00", "—"},
        {"total", "Total", "€1,200.00", "12,345.67\u00A0CHF"},
        {"file", "File", "PDF from the vendor", "Photo"},
        {"pages", "Pages", "2 pages", "—"},
        {"status", "Status", "In the ledger as 2026-11-001", "Needs review"},
    };
    EXPECT_EQ(comparison.rows, expected);
    EXPECT_EQ(comparison.thisVendor, "Acme SARL");
    EXPECT_EQ(comparison.thatVendor, "Client Co");
    // same() looks at the two shown texts: "Acme SARL" and "Client Co" differ.
    EXPECT_FALSE(comparison.rows[0].same());

    // Neither vendor nor counterparty; an amount without its currency.
    const auto bare = books.document([](DocumentRecord& d) { d.netMinor = 500; });
    const auto other = books.document([](DocumentRecord& d) { d.netMinor = 500; });
    const auto plain = compared(books, bare, other);
    EXPECT_EQ(plain.thisVendor, "Unknown vendor");
    EXPECT_EQ(plain.rows[0], (Row{"vendor", "Vendor", "Unknown vendor", "Unknown vendor"}));
    // Row 5 is the net amount. Both records hold 500, but without a currency there is no telling
    // what it amounts to, so a dash is shown in place of a bare number.
    EXPECT_EQ(plain.rows[5], (Row{"net", "Net", "—", "—"}));
    // Two dashes count as the same value, so a field empty on both sides is no difference.
    EXPECT_TRUE(plain.rows[5].same());
}

// A PDF with a text layer ranks 4, an email body 3 even when its PDF has text, a PDF whose text
// layer is unknown 2, and one without text and marked OCR_LOW_CONFIDENCE 1. Photos, XML and other
// files rank 0. The description follows the same facts, except that ranks 1 and 2 both read
// "Scanned PDF".
TEST(DuplicateComparison, ranks_originals_and_names_their_files) {
    const struct {
        OriginKind origin;
        // A missing type, or the general application/octet-stream, leaves the decision to the
        // path's extension, whose case doesn't matter: originals/SCAN.PDF is still a PDF. With
        // neither type nor path the file is "Other file".
        std::optional<std::string> mime;
        std::optional<std::string> path;
        // Any nonzero number counts as having text, as the case with 7 shows. An empty value means
        // nobody has looked, which ranks above a poor scan but below a PDF with text. On XML the
        // flag changes nothing.
        std::optional<std::int64_t> textLayer;
        std::string reasons;
        std::int64_t rank;
        std::string file;
    } cases[] = {
        {OriginKind::emailBody, "application/pdf", "a.pdf", 1, "[]", 3, "Email, saved as PDF"},
        {OriginKind::attachment, "application/pdf", std::nullopt, 1, "[]", 4,
         "PDF from the vendor"},
        {OriginKind::attachment, std::nullopt, "originals/SCAN.PDF", 7, "[]", 4,
         "PDF from the vendor"},
        {OriginKind::attachment, "application/octet-stream", "b.pdf", 0,
         R"([{"code":"OCR_LOW_CONFIDENCE","text":"Hard to read"}])", 1, "Scanned PDF"},
        {OriginKind::folder, "application/pdf", "c.pdf", std::nullopt, "[]", 2, "Scanned PDF"},
        {OriginKind::iphone, "image/jpeg", "photo.jpg", std::nullopt, "[]", 0, "Photo"},
        {OriginKind::manual, "text/xml", "invoice.xml", 1, "[]", 0, "XML e-invoice"},
        {OriginKind::folder, "application/xml", "factur-x.xml", std::nullopt, "[]", 0,
         "XML e-invoice"},
        {OriginKind::manual, "application/zip", "a.zip", std::nullopt, "[]", 0, "Other file"},
        {OriginKind::manual, std::nullopt, std::nullopt, std::nullopt, "[]", 0, "Other file"},
    };
    DuplicateBooks books;
    for (const auto& c : cases) {
        const auto id = books.document([&](DocumentRecord& d) {
            d.originKind = c.origin;
            d.mime = c.mime;
            d.originalPath = c.path;
            d.reviewReasonsJson = c.reasons;
        });
        // The flag goes into the row after the insert, and the record is loaded again afterwards,
        // so that the record and the connection passed to rank() describe the same state.
        books.sql("UPDATE document SET has_text_layer = ? WHERE id = ?", {c.textLayer, id});
        const auto document = books.document(id);
        books.read([&](Connection& connection) {
            // The expected file text is printed on failure because the cases have no name of their
            // own.
            EXPECT_EQ(Duplicates::rank(document, connection), c.rank) << c.file;
            EXPECT_EQ(Duplicates::fileDescription(document, connection), c.file);
            return 0;
        });
    }

    // An e-invoice is named as one in the interface's language.
    const auto xml =
        books.document(books.document([](DocumentRecord& d) { d.mime = "application/xml"; }));
    for (const auto& [language, text] :
         {std::pair{"fr", "Facture électronique XML"}, std::pair{"ar", "فاتورة إلكترونية XML"}}) {
        // The locale is a callable that stays installed after this pass of the loop, so it
        // captures its own string and doesn't refer to the loop's variables.
        Interface::setLocale([code = std::string(language)] { return code; });
        const std::string shown = books.read(
            [&](Connection& connection) { return Duplicates::fileDescription(xml, connection); });
        EXPECT_EQ(shown, text);
    }
    // Takes the callable out again. Left in place, it would give Arabic texts to later tests in
    // the same process that expect English ones.
    Interface::setLocale(nullptr);
}

// The best original is chosen in steps: a document not marked as a copy beats one that is, then
// the higher rank wins, then the earlier arrival, and at last "this" document. So a PDF of rank 4
// marked as a copy loses to an unmarked photo of rank 0, but when both are marked the mark settles
// nothing and the PDF wins.
TEST(DuplicateComparison, picks_the_best_original_the_fixed_survivor_and_the_note) {
    // Each side: how it came, when, whether its file is a PDF with text
    // (rank 4) or a photo (rank 0), marked as a copy, approved.
    struct Side {
        OriginKind origin = OriginKind::manual;
        // An offset in seconds passed to now(); the smaller one arrived first. With 5 against 2,
        // the other document is the best original.
        std::int64_t received = 0;
        // When the mail itself was dated. If empty, the note about a resending takes its day from
        // the arrival instead, as the case with two mail bodies shows.
        std::optional<std::string> originAt{};
        bool pdf = false;
        bool copy = false;
        bool approved = false;
    };
    const struct {
        const char* name;
        Side mine;
        Side theirs;
        // Stored as the reason's "match". With "different_total" the suggestion becomes to keep
        // both documents as different, and two mail attachments no longer get a note about a
        // resending.
        std::string match;
        bool bestIsMine;
        // Empty when neither side is approved and the user may keep either one. An approved
        // document has to survive even if the other is the better file: the approved photo is
        // fixed although the PDF is the best original. If both are approved, the best original is
        // the fixed one.
        std::optional<bool> fixedIsMine;
        // At most one sentence. The copy text appears when just one side is marked. The resending
        // text needs both documents to have come by mail, so a folder and a mailbox give none.
        std::optional<std::string> note;
        Duplicates::Action suggested;
    } cases[] = {
        {"copy loses to a worse file",
         {.pdf = true, .copy = true},
         {},
         "strong",
         false,
         std::nullopt,
         "Its text or file name says it's a copy",
         Duplicates::Action::merge},
        {"two copies go by rank",
         {.copy = true},
         {.pdf = true, .copy = true},
         "strong",
         false,
         std::nullopt,
         std::nullopt,
         Duplicates::Action::merge},
        {"equal ranks: received first",
         {.received = 5},
         {.received = 2},
         "weak",
         false,
         std::nullopt,
         std::nullopt,
         Duplicates::Action::merge},
        {"equal ranks and instants: this one",
         {},
         {},
         "weak",
         true,
         std::nullopt,
         std::nullopt,
         Duplicates::Action::merge},
        {"the approved one must survive",
         {.pdf = true},
         {.approved = true},
         "weak",
         true,
         false,
         std::nullopt,
         Duplicates::Action::merge},
        {"both approved: the best original",
         {.approved = true},
         {.pdf = true, .approved = true},
         "strong",
         false,
         false,
         std::nullopt,
         Duplicates::Action::merge},
        {"re-sent by mail",
         {.origin = OriginKind::attachment},
         {.origin = OriginKind::attachment, .originAt = "2026-11-12T23:30:00Z"},
         "weak",
         true,
         std::nullopt,
         "Re-sent on 13\u00A0Nov",
         Duplicates::Action::merge},
        {"mail bodies too",
         {.origin = OriginKind::emailBody, .received = 60},
         {.origin = OriginKind::emailBody},
         "strong",
         false,
         std::nullopt,
         "Re-sent on 2\u00A0Nov",
         Duplicates::Action::merge},
        {"a corrected invoice is no resending",
         {.origin = OriginKind::attachment},
         {.origin = OriginKind::attachment},
         "different_total",
         true,
         std::nullopt,
         std::nullopt,
         Duplicates::Action::different},
        {"a folder and a mailbox",
         {.origin = OriginKind::folder},
         {.origin = OriginKind::attachment},
         "weak",
         true,
         std::nullopt,
         std::nullopt,
         Duplicates::Action::merge},
    };
    // The notes name local days. 23:30 UTC on 12 November is 00:30 on the 13th in Paris, hence
    // "Re-sent on 13 Nov". The zone has to stay in force for the whole loop.
    const LocalTimeZone paris("Europe/Paris");
    for (const auto& c : cases) {
        // New books for each case, so ledger numbers and documents from an earlier case can't play
        // a part.
        DuplicateBooks books;
        const auto make = [&](const Side& side) {
            const auto id = books.document([&](DocumentRecord& d) {
                d.originKind = side.origin;
                d.receivedAt = now(side.received);
                d.originAt = side.originAt ? std::optional(at(*side.originAt)) : std::nullopt;
                // The PDF gets rank 4 only together with the text flag written below. The PNG gets
                // that flag too and still ranks 0, since the flag counts for PDFs alone.
                d.mime = side.pdf ? "application/pdf" : "image/png";
                d.docDate = day("2026-10-15");
                d.currency = Currency::eur();
                d.totalMinor = 100;
            });
            books.sql("UPDATE document SET has_text_layer = 1 WHERE id = ?", {id});
            // The copy mark lives in the fingerprint and not in the document record, so it has to
            // be stored before the two are compared.
            books.fingerprint(id, side.copy);
            if (side.approved) {
                books.approve(id);
            }
            return id;
        };
        const auto mine = make(c.mine);
        const auto theirs = make(c.theirs);
        // The reason is built to name the other document and carry the case's match, as one stored
        // on "mine" would.
        const auto comparison = compared(books, mine, theirs, duplicateReason(theirs, c.match));
        EXPECT_EQ(comparison.bestOriginal, c.bestIsMine ? mine : theirs) << c.name;
        // The outer optional says whether a survivor is fixed at all and the inner bool which one
        // it is. An expected "theirs" is therefore a present false, not an empty value.
        EXPECT_EQ(comparison.fixedSurvivor,
                  c.fixedIsMine ? std::optional(*c.fixedIsMine ? mine : theirs) : std::nullopt)
            << c.name;
        EXPECT_EQ(comparison.note, c.note) << c.name;
        EXPECT_EQ(comparison.suggested, c.suggested) << c.name;
        // States the expected ranks a second time in short form. The email body is tested first
        // because it ranks 3 whatever its file is.
        const auto rankOf = [](const Side& side) {
            return side.origin == OriginKind::emailBody ? 3 : side.pdf ? 4 : 0;
        };
        EXPECT_EQ(comparison.ranks.at(mine), rankOf(c.mine)) << c.name;
        EXPECT_EQ(comparison.ranks.at(theirs), rankOf(c.theirs)) << c.name;
        // The map holds the two compared documents and nothing else.
        EXPECT_EQ(comparison.ranks.size(), 2u);
    }
}

// The partner is taken from the first reason that has the code POSSIBLE_DUPLICATE. The strength
// comes from that reason's "match", and whatever isn't one of the three exact lower-case words
// counts as weak: "STRONG", the number 7 or no match at all.
TEST(DuplicateComparison, finds_the_pair_from_the_stored_reason) {
    const struct {
        // Kept as JSON and not as a string, so that a case can store a value of the wrong type.
        nlohmann::json match;
        Duplicates::Strength strength;
    } strengths[] = {
        {"strong", Duplicates::Strength::strong},
        {"weak", Duplicates::Strength::weak},
        {"different_total", Duplicates::Strength::differentTotal},
        {"STRONG", Duplicates::Strength::weak},
        {7, Duplicates::Strength::weak},
        {nullptr, Duplicates::Strength::weak},
    };
    DuplicateBooks books;
    const auto earlier = books.document([](DocumentRecord&) {});
    for (const auto& c : strengths) {
        // Each case gets its own later document, since the reasons are stored on the document that
        // is asked about.
        const auto later = books.document([](DocumentRecord&) {});
        auto reason = duplicateReason(earlier);
        if (!c.match.is_null()) {
            reason["match"] = c.match;
        } else {
            // The null case stands for a reason with no "match" key at all, not for one whose
            // value is null.
            reason.erase("match");
        }
        // Other reasons before it and a later duplicate reason are passed by.
        books.reasons(later, {{{"code", "LOW_CONFIDENCE"}, {"text", "Check it"}},
                              {{"text", "no code"}},
                              reason,
                              duplicateReason("someone-else")});
        const auto comparison = books.duplicates().comparison(later);
        EXPECT_EQ(comparison.strength, c.strength) << c.match;
        // "This" is the document asked about and "that" the one its reason names, whichever of
        // them is older.
        EXPECT_EQ(comparison.thisDocument.id, later);
        EXPECT_EQ(comparison.thatDocument.id, earlier);
        EXPECT_EQ(comparison.reasonText, "Looks like Acme already in your library.");
    }

    auto duplicates = books.duplicates();
    // An id with no document behind it is its own failure, apart from an existing document that
    // has no partner.
    EXPECT_EQ(failureOf([&] { duplicates.comparison("missing"); }),
              Duplicates::Failure::notFound());
    const auto lonely = books.document([](DocumentRecord&) {});
    // What must not make a pair: an object where a list belongs, text that isn't JSON, an id
    // without a document, an id that is a number, and a document named as its own duplicate. In
    // the sixth text a stray 3 stands after a good reason for an existing document, and that one
    // element rules out the whole list.
    const std::vector<std::string> notPairs{
        "[]",
        "not json",
        R"({"code":"POSSIBLE_DUPLICATE"})",
        R"([{"code":"POSSIBLE_DUPLICATE","document_id":"gone"}])",
        R"([{"code":"POSSIBLE_DUPLICATE","document_id":42}])",
        R"([{"code":"POSSIBLE_DUPLICATE","document_id":")" + earlier + R"("}, 3])",
        R"([{"code":"POSSIBLE_DUPLICATE","document_id":")" + lonely + R"("}])",
    };
    for (const auto& text : notPairs) {
        // Written with SQL because several of these texts are not valid lists of reasons. The same
        // Duplicates object is used throughout, so each call has to read the row anew.
        books.sql("UPDATE document SET review_reasons_json = ? WHERE id = ?", {text, lonely});
        const auto failure = failureOf([&] { duplicates.comparison(lonely); });
        EXPECT_EQ(failure, Duplicates::Failure::notAPair()) << text;
        EXPECT_EQ(failure.description(),
                  "These two documents aren't a possible duplicate of each other.");
    }
}

// A label takes the ledger number and the name if there is a number, otherwise the name and the
// document number, and with none of these "the other document". The vendor's name goes before the
// counterparty's, which is why "Ignored" never shows.
TEST(DuplicateComparison, labels_and_statuses_name_a_document_in_sentences) {
    DuplicateBooks books;
    const auto acme = books.vendor("Acme");
    const struct {
        std::function<void(DocumentRecord&)> shape;
        std::string label;
        std::string status;
    } cases[] = {
        {[&](DocumentRecord& d) {
             d.vendorId = acme;
             d.counterpartyName = "Ignored";
             d.ledgerNo = "2026-10-017";
             // Rejected together with a ledger number reads as a void, "Void (2026-10-017)". The
             // same status without a number is plain "Rejected".
             d.status = DocumentRecord::Status::rejected;
         },
         "2026-10-017 · Acme", "Void (2026-10-017)"},
        {[&](DocumentRecord& d) {
             d.counterpartyName = "Client Co";
             d.docNumber = "F-7";
         },
         "Client Co F-7", "Needs review"},
        {[](DocumentRecord& d) { d.status = DocumentRecord::Status::rejected; },
         "the other document", "Rejected"},
        {[](DocumentRecord& d) { d.status = DocumentRecord::Status::archived; },
         "the other document", "Archived"},
    };
    for (const auto& c : cases) {
        auto document = books.document(books.document(c.shape));
        books.read([&](Connection& connection) {
            // The label needs the connection because the record holds only the vendor's id. The
            // status text gets by with the record alone.
            EXPECT_EQ(Duplicates::label(document, connection), c.label);
            return 0;
        });
        EXPECT_EQ(Duplicates::statusText(document), c.status);
    }
}

// In English the stored sentence is returned as it is. In another language the sentence is built
// again from "args", with the stored one to fall back on.
TEST(DuplicateComparison, reason_sentences_follow_the_interface_language) {
    const nlohmann::json corrected = {
        {"code", "POSSIBLE_DUPLICATE"},
        {"text", "Same number as F-12 but a different total — a corrected invoice?"},
        {"args", {{"same_number", "F-12"}}}};
    // There is no code here, so the args alone select the sentence. "from" is absent from the
    // stored English text but appears in the French one as "(de Gmail)".
    const nlohmann::json looksLike = {{"text", "Looks like Acme F-1 already in your library."},
                                      {"args", {{"label", "Acme F-1"}, {"from", "Gmail"}}}};
    // The count is a number and no part of a known sentence, so these args are not used and the
    // stored English text is shown even in French.
    const nlohmann::json oddArgs = {{"text", "Stored sentence"},
                                    {"args", {{"label", "Acme"}, {"count", 2}}}};
    EXPECT_EQ(Duplicates::reasonSentence(corrected), corrected["text"].get<std::string>());
    // A reason without a text gives an empty string and no exception.
    EXPECT_EQ(Duplicates::reasonSentence(nlohmann::json::object()), "");

    // The region is no obstacle: "fr_FR" gives the French sentences. It stays in force to the end
    // of the test, so the English checks have to come first.
    const InterfaceLanguage french("fr_FR");
    EXPECT_EQ(Duplicates::reasonSentence(corrected),
              "Même numéro que F-12 mais un autre total\u00A0: une facture rectifiée\u00A0?");
    EXPECT_EQ(Duplicates::reasonSentence(looksLike),
              "Ressemble à Acme F-1, déjà dans votre bibliothèque (de Gmail).");
    EXPECT_EQ(Duplicates::reasonSentence(oddArgs), "Stored sentence");
}

TEST(DuplicateComparison, writes_days_times_and_amounts_its_own_way) {
    EXPECT_EQ(Duplicates::longDate(day("2026-11-03")), "3\u00A0Nov\u00A02026");
    // The year is written without leading zeros, 0987 as 987. The parts are joined by no-break
    // spaces, so a date can't be split across two lines.
    EXPECT_EQ(Duplicates::longDate(day("0987-01-31")), "31\u00A0Jan\u00A0987");
    {
        const LocalTimeZone paris("Europe/Paris");
        EXPECT_EQ(Duplicates::shortDate(at("2026-11-12T23:30:00Z")), "13\u00A0Nov");
        // Paris is one hour ahead of UTC in November, 08:05 to 09:05, and two in July, 08:05 to
        // 10:05. The 59 seconds in the July case are cut off, not rounded up.
        EXPECT_EQ(Duplicates::time(at("2026-11-03T08:05:00Z")), "09:05");
        EXPECT_EQ(Duplicates::time(at("2026-07-03T08:05:59Z")), "10:05");
    }
    {
        const LocalTimeZone kiritimati("Pacific/Kiritimati");
        // This zone is 14 hours ahead of UTC, so 11:00 on the 12th is already 01:00 on the 13th.
        EXPECT_EQ(Duplicates::shortDate(at("2026-11-12T11:00:00Z")), "13\u00A0Nov");
    }
    {
        const InterfaceLanguage french("fr");
        EXPECT_EQ(Duplicates::longDate(day("2026-11-03")), "3\u00A0nov.\u00A02026");
        const LocalTimeZone utc("UTC");
        // The same instant as in the Paris block, now on the 12th: the day follows the zone and
        // the month's name the language.
        EXPECT_EQ(Duplicates::shortDate(at("2026-11-12T23:30:00Z")), "12\u00A0nov.");
        // Amounts take the interface language's one form.
        EXPECT_EQ(Duplicates::format(Money{123456, Currency::eur()}), "1\u00A0234,56\u00A0EUR");
    }
    {
        const InterfaceLanguage arabic("ar");
        const auto text = Duplicates::longDate(day("2026-11-03"));
        EXPECT_NE(text, "3\u00A0Nov\u00A02026");
        // Digits as the rest of the screen writes them: ASCII unless the
        // interface's Arabic digits are on.
        EXPECT_NE(text.find("2026"), std::string::npos) << text;
    }
    {
        const InterfaceLanguage arabic("ar_MA@numbers=arab");
        // These are the Arabic-Indic digits 2, 0, 2, 6. The language is still Arabic; only the
        // numbers setting differs from the block before.
        EXPECT_NE(Duplicates::longDate(day("2026-11-03")).find("\u0662\u0660\u0662\u0666"),
                  std::string::npos);
    }
    // Checked back in English, after the blocks above have ended. The minus sign stands before the
    // symbol, CHF and MAD have their code at the end, and the yen has no minor unit, so 1500 is
    // 1,500 and not 15.00.
    const struct {
        Money money;
        std::string text;
    } amounts[] = {
        {{-123456, Currency::usd()}, "-$1,234.56"},
        {{99, Currency::gbp()}, "£0.99"},
        {{123456, *Currency::fromCode("CHF")}, "1,234.56\u00A0CHF"},
        {{123456, Currency::mad()}, "1,234.56\u00A0MAD"},
        {{1500, *Currency::fromCode("JPY")}, "1,500\u00A0JPY"},
    };
    for (const auto& c : amounts) {
        EXPECT_EQ(Duplicates::format(c.money), c.text);
    }
}

// Only ids that have a fingerprint with the mark come back. A document without a fingerprint and
// an id without a document are left out silently, and an empty set of ids gives an empty set.
TEST(DuplicateComparison, marked_copies_are_those_with_a_marked_fingerprint) {
    DuplicateBooks books;
    const auto copy = books.document([](DocumentRecord&) {});
    const auto original = books.document([](DocumentRecord&) {});
    const auto unprinted = books.document([](DocumentRecord&) {});
    books.fingerprint(copy, true);
    books.fingerprint(original, false);
    books.read([&](Connection& connection) {
        EXPECT_EQ(Duplicates::markedCopies({}, connection), std::set<std::string>{});
        EXPECT_EQ(Duplicates::markedCopies({original, unprinted, copy, "gone"}, connection),
                  std::set<std::string>{copy});
        return 0;
    });
}

} // namespace duplicate_comparison_test
} // namespace rz
