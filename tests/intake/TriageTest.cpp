/*
 * Checks how StageA sorts incoming files by name, size, sender and subject before their content is
 * read. fileType turns a name into a type; triage turns an Input into a Decision, which is to
 * ignore the file for a stated reason, to keep it as a candidate with a score, or to keep it
 * whatever its score. The triage tests are tables of TriageCase run through expectDecisions, with
 * inputs made by small helpers. Expected scores are mostly written as sums, a base for the file
 * type plus or minus one part for each sign found, so each row shows what counted.
 */
#include "intake/Triage.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rz {
namespace triage_test {

using StageA::Decision;
using StageA::FileType;
using StageA::Input;

// Only the last component of the path counts, and in it only what follows the last dot:
// "invoice.pdf.exe" is no PDF, and "folder.pdf/notes" has no extension. A dot at the very start
// begins a hidden name, not an extension, so ".pdf" is other.
TEST(StageAFileType, comes_from_the_last_extension_of_the_last_path_component_in_any_case) {
    const struct {
        std::string name;
        FileType type;
    } cases[] = {
        {"invoice.pdf", FileType::pdf},
        {"SCAN.PDF", FileType::pdf},
        {"photo.JPeG", FileType::image},
        {"photo.jpg", FileType::image},
        {"shot.png", FileType::image},
        {"phone.heic", FileType::image},
        {"phone.HEIF", FileType::image},
        {"fax.tif", FileType::image},
        {"fax.tiff", FileType::image},
        {"contrat.docx", FileType::office},
        {"relevé.xlsx", FileType::office},
        {"old.doc", FileType::other},
        {"message.eml", FileType::email},
        {"archive.zip", FileType::zip},
        {"factur-x.XML", FileType::xml},
        {"invoice.pdf.exe", FileType::other},
        {"notes", FileType::other},
        {"", FileType::other},
        {".pdf", FileType::other},
        {"archive.zip/2024/فاتورة.pdf", FileType::pdf},
        {"folder.pdf/notes", FileType::other},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StageA::fileType(c.name), c.type) << c.name;
    }
}

// Each type must survive the way to its raw text and back. Reading is exact, unlike the extensions
// above: "PDF" in capitals is not a raw value.
TEST(StageAFileType, raw_values_are_the_case_names_and_nothing_else_reads) {
    for (FileType type : allCases<FileType>()) {
        EXPECT_EQ(fromRaw<FileType>(toRaw(type)), type);
    }
    EXPECT_EQ(toRaw(FileType::office), "office");
    EXPECT_FALSE(fromRaw<FileType>("PDF").has_value());
    EXPECT_FALSE(fromRaw<FileType>("word").has_value());
}

// A file with no sender, no subject and no attachment flag, so its score comes from type and name
// alone.
Input dropped(std::string name, std::int64_t bytes) {
    return Input(std::move(name), bytes);
}

// The final true marks the file as a mail attachment. It matters even without a sender: an
// attached image of 39,999 bytes is ignored as too small, while a dropped one of the same size is
// scored.
Input attached(std::string name, std::int64_t bytes, std::optional<std::string> sender,
               std::optional<std::string> subject) {
    return Input(std::move(name), bytes, std::move(sender), std::move(subject), true);
}

// Stands for a source that wants each of its PDFs. This lifts the size limit and skips scoring, so
// the result is forceKeep.
Input pickingAllPDFs(std::string name, std::int64_t bytes) {
    Input input(std::move(name), bytes);
    input.pickAllPDFs = true;
    return input;
}

struct TriageCase {
    std::string what;
    Input input;
    Decision expected;
};

// Compares whole decisions, then prints the parts of the one received, since a reason or a score
// alone would not show which kind of decision it was.
void expectDecisions(const std::vector<TriageCase>& cases) {
    for (const auto& c : cases) {
        const Decision decision = StageA::triage(c.input);
        EXPECT_EQ(decision, c.expected)
            << c.what << ": got case " << static_cast<int>(decision.which()) << " reason '"
            << decision.reason() << "' score " << decision.score();
    }
}

// The limits depend on the type: 25,000,000 bytes for PDFs and images, 20,000,000 for XML with the
// limit itself still allowed, and none for office files. XML gets a flat 0.5 whatever its name, so
// even "brochure.xml" stays a candidate.
TEST(StageATriage, sizes_and_types_decide_before_any_name_is_read) {
    // For a type that is not handled the reason carries the extension in lower case, with nothing
    // after the colon when there is none.
    expectDecisions({
        {"a small PDF is read, not judged by its size", dropped("scan.pdf", 1'999),
         Decision::candidate(0.35)},
        {"so is a PDF of no bytes at all", dropped("scan.pdf", 0), Decision::candidate(0.35)},
        {"a PDF over 25 MB is too large", dropped("invoice.pdf", 25'000'001),
         Decision::ignore("PART_TOO_LARGE")},
        {"a source that picks all PDFs keeps a large one", pickingAllPDFs("big.pdf", 25'000'001),
         Decision::forceKeep()},
        {"picking all PDFs keeps a small one", pickingAllPDFs("invoice.pdf", 500),
         Decision::forceKeep()},
        {"a small attached image", attached("logo.png", 39'999, std::nullopt, std::nullopt),
         Decision::ignore("IMAGE_TOO_SMALL")},
        {"a small dropped image is scored", dropped("photo.jpg", 39'999),
         Decision::candidate(0.30)},
        {"a large image", dropped("receipt.jpg", 25'000'001), Decision::ignore("PART_TOO_LARGE")},
        {"XML at the limit", dropped("invoice.xml", 20'000'000), Decision::candidate(0.5)},
        {"XML over the limit", dropped("invoice.xml", 20'000'001),
         Decision::ignore("PART_TOO_LARGE")},
        {"XML is not scored by its name", dropped("brochure.xml", 3'000), Decision::candidate(0.5)},
        {"an office file has no size limit", dropped("contract.docx", 900'000'000),
         Decision::candidate(0.30 + 0.35)},
        {"an unknown extension, lower-cased", dropped("notes.TXT", 10'000),
         Decision::ignore("MIME_IGNORED:txt")},
        {"no extension", dropped("invoice", 10'000), Decision::ignore("MIME_IGNORED:")},
        {"a hidden file's dot starts no extension", dropped(".pdf", 10'000),
         Decision::ignore("MIME_IGNORED:")},
        {"an archive", dropped("invoices.zip", 10'000), Decision::ignore("NOT_YET_SUPPORTED:zip")},
        {"a message file", dropped("invoice.eml", 10'000),
         Decision::ignore("NOT_YET_SUPPORTED:email")},
    });
}

// A PDF starts at 0.35, an image or office file at 0.30. A document word adds 0.35 and an
// advertising word takes away 0.4, so "invoice-newsletter.pdf" ends at 0.30 and stays, while
// "brochure.pdf" falls to -0.05 and is ignored. A date adds as much as a document word, but only
// at the start of the name. Letter case and accents make no difference.
TEST(StageATriage, names_score_in_english_french_and_arabic) {
    expectDecisions({
        {"a German invoice", dropped("Rechnung_2024.pdf", 50'000),
         Decision::candidate(0.35 + 0.35)},
        {"a brochure", dropped("brochure.pdf", 50'000), Decision::ignore("LOW_SCORE")},
        {"an invoice that is also a newsletter", dropped("invoice-newsletter.pdf", 50'000),
         Decision::candidate(0.35 + 0.35 - 0.4)},
        {"a name with a leading date", dropped("2024-03-01 scan.pdf", 50'000),
         Decision::candidate(0.35 + 0.35)},
        {"a date later in the name", dropped("scan 2024-03-01.pdf", 50'000),
         Decision::candidate(0.35)},
        {"an invoice number", dropped("INV-0042.pdf", 50'000), Decision::candidate(0.35 + 0.35)},
        {"a boarding pass", dropped("boarding pass.pdf", 50'000), Decision::ignore("LOW_SCORE")},
        {"a CV", dropped("John CV 2024.pdf", 50'000), Decision::ignore("LOW_SCORE")},
        {"French, upper case", dropped("Facture.PDF", 50'000), Decision::candidate(0.35 + 0.35)},
        {"French, accented", dropped("FACTURÉ.pdf", 50'000), Decision::candidate(0.35 + 0.35)},
        {"a French receipt photo", dropped("reçu boulangerie.jpg", 50'000),
         Decision::candidate(0.30 + 0.35)},
        {"a French bank statement", dropped("Relevé de compte mars.pdf", 50'000),
         Decision::candidate(0.35 + 0.35)},
        {"a French menu", dropped("Menu du jour.pdf", 50'000), Decision::ignore("LOW_SCORE")},
        {"an Arabic invoice", dropped("فاتورة 2024.pdf", 50'000), Decision::candidate(0.35 + 0.35)},
        {"an Arabic statement", dropped("كشف حساب مارس.pdf", 50'000),
         Decision::candidate(0.35 + 0.35)},
        {"an Arabic contract", dropped("عقد إيجار.docx", 50'000), Decision::candidate(0.30 + 0.35)},
        {"an Arabic name without document words", dropped("صورة.pdf", 50'000),
         Decision::candidate(0.35)},
    });
}

TEST(StageATriage, mail_senders_and_subjects_move_the_score) {
    expectDecisions({
        {"billing sender and invoice subject, clamped",
         attached("invoice.pdf", 50'000, "billing@example.com", "Your invoice"),
         Decision::candidate(1.0)},
        {"a well-known billing domain",
         attached("scan.pdf", 50'000, "no-reply@stripe.com", std::nullopt),
         Decision::candidate(0.35 + 0.3)},
        {"a French billing mailbox and subject",
         attached("document.pdf", 50'000, "Facturation@Exemple.fr", "Votre facture de mars"),
         Decision::candidate(0.35 + 0.3 + 0.2)},
        {"a French receipt subject",
         attached("document.pdf", 50'000, "shop@exemple.fr", "Votre reçu"),
         Decision::candidate(0.35 + 0.2)},
        {"only an advertising subject falls just below the threshold",
         attached("document.pdf", 50'000, "news@example.com", "Webinar next week"),
         Decision::ignore("LOW_SCORE")},
        {"a newsletter with an Arabic invoice name",
         attached("فاتورة.pdf", 50'000, "news@example.com", "Newsletter: 20% off"),
         Decision::candidate(0.35 + 0.35 - 0.2)},
    });
}

// A star stands for any run of characters, every other character for itself, and the pattern has
// to cover the whole address. The deny list is asked before the allow list and before pickAllPDFs.
TEST(StageATriage, deny_and_allow_lists_match_whole_addresses_and_deny_wins) {
    // Written with a capital so that letter case is ignored in the pattern as well as in the
    // address.
    const std::vector<std::string> domain = {"*@Example.com"};
    // The name is one that scores too low by itself. A forceKeep or SENDER_DENIED can therefore
    // only come from the lists, and LOW_SCORE means that no pattern matched.
    const auto from = [](std::string sender, std::vector<std::string> allow,
                         std::vector<std::string> deny) {
        Input input("brochure.pdf", 50'000, std::move(sender), std::nullopt, true);
        input.allowSenders = std::move(allow);
        input.denySenders = std::move(deny);
        return input;
    };
    // A lone star on both lists would match any sender, so LOW_SCORE here shows that the lists
    // were skipped because there is no sender.
    Input noSender("brochure.pdf", 50'000);
    noSender.denySenders = {"*"};
    noSender.allowSenders = {"*"};
    Input deniedLargePDF = from("billing@example.com", {}, domain);
    // Two other rules could decide this file: the size would give PART_TOO_LARGE, and pickAllPDFs
    // would force it in. Expecting SENDER_DENIED fixes the deny list ahead of both.
    deniedLargePDF.bytes = 30'000'000;
    deniedLargePDF.pickAllPDFs = true;

    // The pattern with many stars ends in a "b" that the address does not contain. A matcher that
    // tried every way of sharing out the 300 letters among the stars would practically never
    // finish.
    expectDecisions({
        {"denied in any letter case", from("Billing@EXAMPLE.COM", {}, domain),
         Decision::ignore("SENDER_DENIED")},
        {"on both lists", from("billing@example.com", domain, domain),
         Decision::ignore("SENDER_DENIED")},
        {"allowed only", from("someone@example.com", domain, {}), Decision::forceKeep()},
        {"a subdomain is not the domain", from("a@mail.example.com", domain, {}),
         Decision::ignore("LOW_SCORE")},
        {"a longer domain is not the domain", from("a@example.com.evil.net", {}, domain),
         Decision::ignore("LOW_SCORE")},
        {"dots are literal", from("a@exampleXcom", {}, domain), Decision::ignore("LOW_SCORE")},
        {"other metacharacters are literal", from("aab@x.com", {"a+b@x.com"}, {}),
         Decision::ignore("LOW_SCORE")},
        {"an exact address with a plus", from("a+b@x.com", {"a+b@x.com"}, {}),
         Decision::forceKeep()},
        {"many stars against a long address end quickly without a match",
         from(std::string(300, 'a') + "@x.com", {"*a*a*a*a*a*a*a*a*a*a*a*a*b"}, {}),
         Decision::ignore("LOW_SCORE")},
        {"an Arabic local part", from("فواتير@example.ma", {"فواتير@*"}, {}),
         Decision::forceKeep()},
        {"lists are not consulted without a sender", noSender, Decision::ignore("LOW_SCORE")},
        {"a denied sender's large PDF is not forced in", deniedLargePDF,
         Decision::ignore("SENDER_DENIED")},
    });
}

} // namespace triage_test
} // namespace rz
