/*
 * Follows a document that arrives with an invoice number already in use, up to either answer:
 * keeping both or replacing the invoice's PDF. noteNumberTaken puts the question into the review
 * reasons, keepBoth takes it out again, and replacePDF gives the invoice's document the file, text
 * and origin of the new one. A replacement touches database rows as well as files under derived
 * and trash, so the fixture's tests compare both sides after success and after failure.
 */
#include "income/PayoutBooks.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace number_conflict_test {

using payout_books::Books;
using payout_books::day;
using payout_books::eur;
using payout_books::now;
using payout_books::StoredBooks;

// Compared as exact text, so the order of the JSON keys counts. The adjacent raw strings join into
// a single line.
constexpr const char* conflictReason =
    R"({"args":{"amount":"€1,000.00","client":"Atelier Sud","number":"F-9"},)"
    R"("code":"INVOICE_NUMBER_TAKEN","field":"doc_number","text":"You already have invoice F-9 )"
    R"((to Atelier Sud, €1,000.00). Replace its PDF, or keep both?"})";

TEST(NumberConflicts, the_conflict_heads_the_review_reasons_once) {
    Books books;
    Income income(books.store());
    // Starts with an outdated conflict ahead of another reason. Noting the conflict again must
    // replace the old entry, not add a second one, and leave the other reason behind it.
    const auto id = books.add([](DocumentRecord& d) {
        d.reviewReasonsJson = R"([{"code":"INVOICE_NUMBER_TAKEN","text":"old"},)"
                              R"({"code":"LOW_CONFIDENCE","text":"Check the total."}])";
    });
    income.noteNumberTaken(id, "F-9", "Atelier Sud", "€1,000.00", now(1));
    EXPECT_EQ(books.document(id).reviewReasonsJson,
              std::string("[") + conflictReason +
                  R"(,{"code":"LOW_CONFIDENCE","text":"Check the total."}])");
    EXPECT_EQ(books.document(id).updatedAt, now(1));

    const auto rejected =
        books.add([](DocumentRecord& d) { d.status = DocumentRecord::Status::rejected; });
    // A rejected document keeps its empty reasons, and an unknown id is passed over without an
    // error.
    income.noteNumberTaken(rejected, "F-9", "Atelier Sud", "€1,000.00", now(1));
    income.noteNumberTaken("no-such-document", "F-9", "Atelier Sud", "€1,000.00", now(1));
    EXPECT_EQ(books.document(rejected).reviewReasonsJson, "[]");

    // Takes out the conflict alone; the other reason still waits for an answer.
    income.keepBoth(id, now(2));
    EXPECT_EQ(books.document(id).reviewReasonsJson,
              R"([{"code":"LOW_CONFIDENCE","text":"Check the total."}])");
    EXPECT_EQ(income_books::summaries(books).back(),
              "Kept as a document of its own, beside invoice ");
    // Unlike noteNumberTaken, keepBoth reports an unknown document as a failure.
    EXPECT_EQ(income_books::failureOf([&] { income.keepBoth("no-such-document", now()); }),
              Income::Failure::notFound());
}

// Sets up invoice F-9 over €1,000.00, whose document has a text file and a search entry, in books
// that also keep files in a folder. Tests add rival documents with arriving and hand them to
// replacePDF.
class Replacement : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration: stored, then books, which refers
    // into it, then income, which uses the store of books. Moving the declarations would use a
    // member before it exists.
    Replacement() : books(stored.books), income(books.store()) {
        invoice = payout_books::invoice(books, "F-9", eur(100000));
        old = *invoice.documentId;
        stored.writeFile("derived/" + old + "/text.json", "old text");
        payout_books::index(books, old, "old text");
    }

    // An arriving copy with its file, text, rendering, search text and origin.
    std::string arriving(const std::string& name, bool rendered) {
        const auto id = books.add([](DocumentRecord& d) { d.docNumber = "F-9"; });
        const std::string content = "%PDF-1.7 " + name;
        // The file is saved first, because its path, hash and size then go into the document row
        // and its origin row.
        const auto file = books.store().saveOriginal(
            std::vector<std::uint8_t>(content.begin(), content.end()), "pdf", 2026, id);
        // These values exist so that a test can see them arrive at the invoice's document, for
        // example the language fr.
        books.sql("UPDATE document SET original_path = ?, original_sha256 = ?, original_bytes = ?, "
                  "mime = 'application/pdf', page_count = 1, origin_path = ?, has_text_layer = 1, "
                  "language = 'fr' WHERE id = ?",
                  {file.path, file.sha256, file.bytes, "/home/me/Downloads/" + name, id});
        books.sql(
            "INSERT INTO document_origin (document_id, origin_kind, received_at, sha256, "
            "is_primary, original_path) VALUES (?, 'folder', '2026-11-02T08:00:00Z', ?, 1, ?)",
            {id, file.sha256, file.path});
        payout_books::index(books, id, "text of " + name);
        stored.writeFile("derived/" + id + "/text.json", "text of " + name);
        // Without a rendering the replacement has none to bring, which the second half of the
        // first test relies on.
        if (rendered) {
            stored.writeFile("derived/" + id + "/rendered.pdf", "rendering of " + name);
        }
        income.noteNumberTaken(id, "F-9", "Atelier Sud", "€1,000.00", now());
        return id;
    }

    std::vector<std::string> filesUnder(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry :
             std::filesystem::directory_iterator(stored.folder() + "/" + folder)) {
            names.push_back(entry.path().filename().string());
        }
        // directory_iterator gives no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Builds the expected trash path from the old document's id, the replacement time in whole
    // seconds and the file name. It holds only for replacements made at now(), and for the first
    // file of that name in that second.
    std::string trashed(const std::string& name) {
        return "trash/" + old + "-" +
               std::to_string(
                   std::chrono::duration_cast<std::chrono::seconds>(now().time_since_epoch())
                       .count()) +
               "-" + name;
    }

    StoredBooks stored;
    Books& books;
    Income income;
    IssuedInvoiceRecord invoice;
    // Id of the document that belongs to the invoice from the start. It remains the invoice's
    // document after a replacement; only its content changes.
    std::string old;
};

TEST_F(Replacement, the_new_files_take_the_old_ones_place_and_the_old_go_to_the_trash) {
    const auto scan = arriving("scan.pdf", true);
    income.replacePDF(invoice.id, scan, now());

    const auto updated = books.document(old);
    const auto incoming = books.document(scan);
    // Both rows now point at the same original file; the incoming document keeps its path.
    EXPECT_EQ(updated.originalPath, incoming.originalPath);
    EXPECT_EQ(updated.originalSha256, incoming.originalSha256);
    EXPECT_EQ(updated.mime, "application/pdf");
    EXPECT_EQ(updated.originPath, "/home/me/Downloads/scan.pdf");
    EXPECT_EQ(updated.totalMinor, 100000); // its amounts stay
    EXPECT_EQ(books.value<std::string>("SELECT language FROM document WHERE id = ?", {old}), "fr");
    // The search index has to follow the file, or a search would still find the invoice by its old
    // text.
    EXPECT_EQ(
        books.value<std::string>("SELECT text FROM document_fts WHERE document_id = ?", {old}),
        "text of scan.pdf");
    // The origin row names the document it came from in merged_from and is the primary one.
    EXPECT_EQ(
        books.value<std::int64_t>("SELECT count(*) FROM document_origin WHERE document_id = ? "
                                  "AND merged_from = ? AND is_primary = 1",
                                  {old, scan}),
        1);
    // The incoming document has done its work: it is rejected and its question removed, so it no
    // longer waits for review.
    EXPECT_EQ(incoming.status, DocumentRecord::Status::rejected);
    EXPECT_EQ(incoming.reviewReasonsJson, "[]");
    const auto summaries = income_books::summaries(books);
    // The incoming document's event is written before the invoice's. The latter says added, not
    // replaced, because the invoice had no PDF until now.
    EXPECT_EQ(summaries[summaries.size() - 2], "Its file is now the PDF of invoice F-9");
    EXPECT_EQ(summaries.back(), "PDF added: scan.pdf");

    EXPECT_EQ(stored.readFile("derived/" + old + "/text.json"), "text of scan.pdf");
    EXPECT_EQ(stored.readFile("derived/" + old + "/rendered.pdf"), "rendering of scan.pdf");
    EXPECT_EQ(stored.readFile(trashed("text.json")), "old text");
    EXPECT_EQ(filesUnder("derived/" + old),
              (std::vector<std::string>{"rendered.pdf", "text.json"}));

    // Again, with a file now: replaced; no rendering comes, the old one leaves.
    const auto second = arriving("final.pdf", false);
    income.replacePDF(invoice.id, second, now());
    EXPECT_EQ(income_books::summaries(books).back(), "PDF replaced by final.pdf");
    // The rendering belonged to scan.pdf and would not match final.pdf, so it must not stay beside
    // the new text.
    EXPECT_EQ(filesUnder("derived/" + old), (std::vector<std::string>{"text.json"}));
    EXPECT_EQ(stored.readFile("derived/" + old + "/text.json"), "text of final.pdf");
    // Set aside at the same second: neither trashed file is written over.
    EXPECT_EQ(filesUnder("trash").size(), 3u);
}

TEST_F(Replacement, a_failing_file_step_changes_no_row_and_no_file) {
    const auto scan = arriving("scan.pdf", true);
    const auto before = books.document(old);
    const auto events = books.events().size();
    // Checks rows, event count and folder content together. The folder listing also shows that no
    // staged file is left behind.
    const auto expectUnchanged = [&] {
        EXPECT_EQ(books.document(old), before);
        EXPECT_EQ(books.document(scan).status, DocumentRecord::Status::needsReview);
        EXPECT_EQ(books.events().size(), events);
        EXPECT_EQ(stored.readFile("derived/" + old + "/text.json"), "old text");
        EXPECT_EQ(filesUnder("derived/" + old), (std::vector<std::string>{"text.json"}));
    };

    // The trash cannot be made: the files were staged, then all is put back.
    std::filesystem::remove_all(stored.folder() + "/trash");
    // A plain file under the folder's name keeps the trash directory from being created.
    std::ofstream(stored.folder() + "/trash") << "in the way";
    EXPECT_EQ(income_books::failureOf([&] { income.replacePDF(invoice.id, scan, now()); }),
              Income::Failure::filesNotReplaced("F-9"));
    expectUnchanged();
    // Clears the way again, so that the next failure comes from the new text and not from the
    // trash.
    std::filesystem::remove(stored.folder() + "/trash");

    // The new text cannot be opened: nothing is staged or moved.
    std::ofstream(stored.folder() + "/derived/" + scan + "/text.json", std::ios::trunc)
        << "not sealed";
    EXPECT_EQ(income_books::failureOf([&] { income.replacePDF(invoice.id, scan, now()); }),
              Income::Failure::filesNotReplaced("F-9"));
    expectUnchanged();
    // No trash folder has appeared, so the failure came before the old files were moved.
    EXPECT_FALSE(std::filesystem::exists(stored.folder() + "/trash"));
}

TEST_F(Replacement, missing_pieces_and_closed_periods_are_refused) {
    const auto scan = arriving("scan.pdf", true);
    const auto withoutFile = books.add([](DocumentRecord&) {});
    // In turn: an unknown invoice, an unknown document, the invoice's own document as its
    // replacement, and a document without a file. All four give the same notFound.
    for (const auto& [invoiceId, documentId] :
         {std::pair<std::string, std::string>{"no-such-invoice", scan},
          {invoice.id, "no-such-document"},
          {invoice.id, old},
          {invoice.id, withoutFile}}) {
        // C++17 does not let a lambda capture structured bindings by name, hence the references to
        // and with.
        EXPECT_EQ(income_books::failureOf([&, &to = invoiceId, &with = documentId] {
                      income.replacePDF(to, with, now());
                  }),
                  Income::Failure::notFound())
            << invoiceId << " " << documentId;
    }
    // A frozen document belongs to a closed period. The replacement is otherwise valid, so the
    // flag alone causes the refusal, and the text and the incoming document's status stay as they
    // were.
    books.sql("UPDATE document SET frozen = 1 WHERE id = ?", {old});
    EXPECT_EQ(
        income_books::failureOf([&] { income.replacePDF(invoice.id, scan, now()); }).errorCase(),
        Income::Failure::Case::closed);
    EXPECT_EQ(stored.readFile("derived/" + old + "/text.json"), "old text");
    EXPECT_EQ(books.document(scan).status, DocumentRecord::Status::needsReview);
}

} // namespace number_conflict_test
} // namespace rz
