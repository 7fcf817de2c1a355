/*
 * Exercises signing from end to end against a real store in a temporary folder: drawn copies,
 * certified copies and signing over an earlier copy. The fixture prepares one business, two
 * pictures and one certificate, and each test adds the documents it needs. Signing returns the
 * path and event id of the new copy, which the tests use to compare the stored file, the signature
 * row and the logged event. Instants are passed in rather than read from a clock, so file names
 * and ordering are predictable.
 */
#include "records/DocumentRecord.h"
#include "records/EventRecord.h"
#include "sign/Certificates.h"
#include "sign/PAdESReport.h"
#include "sign/PdfFixture.h"
#include "sign/Signing.h"
#include "store/Business.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"
#include "support/DesktopLocales.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace rz {
namespace signed_copies_test {

using namespace std::chrono_literals;
using Kind = SignatureImageRecord::Kind;

// One fixed instant for the whole suite: copy paths contain Signing::stamp(now), so a test can
// spell out the path it expects. Tests that need a later copy add to it, as in now + 1s.
const Instant now = store_test::now();

// Gives an opaque picture whose 3:1 shape matches the 180 by 60 rectangle of placement(). The
// optional from png() is dereferenced unchecked, so the picture must stay encodable.
DER::Bytes inkPicture() {
    Picture picture{300, 100, {}};
    for (std::int64_t pixel = 0; pixel < 300 * 100; ++pixel) {
        picture.rgba.insert(picture.rgba.end(), {10, 20, 90, 255});
    }
    return *picture.png();
}

// Runs the action and returns the signing failure it throws, if any.
std::optional<Signing::Failure> signingFailure(const std::function<void()>& action) {
    // Only Signing::Failure is caught. Another exception type, such as PAdES::Failure, passes
    // through and fails the test, so nullopt means that the action ran to its end.
    try {
        action();
    } catch (const Signing::Failure& failure) {
        return failure;
    }
    return std::nullopt;
}

class SignedCopies : public ::testing::Test {
protected:
    // The business comes first because saving a picture is refused with notFound while the store
    // has none. The certificate is made with the same two key stores that certify() later hands to
    // signCertified, which needs the private key to sign.
    SignedCopies()
        : store(Store::open(folder.path(), testing::testingKeyring(), store_test::computer(),
                            store_test::now())) {
        business = Business::add(*store,
                                 {"Atelier Lune", std::nullopt, "FR", Currency::eur(), false,
                                  std::nullopt, 1, "fr"},
                                 now)
                       .id;
        signature = signing().saveImage(inkPicture(), Kind::signature, "Mine", now).id;
        initials = signing().saveImage(inkPicture(), Kind::initials, "NB", now).id;
        certificate = Certificates(*store, vault, importedKeys).createSelfMade(now);
    }

    // A fresh object per call, so nothing carries over from one signing to the next in its
    // members.
    Signing signing() { return Signing(*store); }

    // A document whose original is a PDF of `pages` pages; without a file
    // when `pages` is 0.
    std::string addDocument(int pages) {
        // Ids count up from doc-1 within a test; gtest builds a new fixture, and so a new store
        // and counter, for the next one.
        DocumentRecord row = DocumentRecord::create("doc-" + std::to_string(++documents), business,
                                                    DocumentRecord::Kind::invoice,
                                                    DocumentRecord::OriginKind::manual, now, now);
        // With 0 pages originalPath stays unset, the state that the noOriginal refusals depend on.
        // Otherwise the file is written before the row that points to it is inserted.
        if (pages > 0) {
            row.originalPath = "originals/" + row.id + ".pdf";
            store->writeFile(original(pages), *row.originalPath);
        }
        store->writer().write([&](Connection& connection) { Record::insert(connection, row); });
        return row.id;
    }

    // Has to give the same bytes again for the same page count: a test compares the stored
    // original with a second original(3) to see that signing left it untouched.
    static DER::Bytes original(int pages) {
        return pdf_fixture::bytes(pdf_fixture::write(pdf_fixture::pagesDocument(pages)));
    }

    // `page` counts from 0, while the signature row and the event summary count from 1:
    // placement(1) is recorded as page 2.
    Signing::Placement placement(std::int64_t page = 0) const {
        return {.page = page,
                .rect = {72, 96.5, 180, 60},
                .imageID = signature,
                .caption = {"Nadia Benali"}};
    }

    // The request is taken by value, so filling in the certificate leaves the caller's object
    // alone, and a test can pass {} or just the fields it is about.
    Signing::Certified certify(const std::string& document, Signing::Certification request,
                               Instant at = now) {
        request.certificate = certificate;
        return signing().signCertified(document, request, vault, importedKeys, at);
    }

    // Sorted ascending by `at`, so after signing at a later instant the newest event is at back().
    std::vector<EventRecord> events(const std::string& document) {
        return store->writer().read([&](Connection& connection) {
            return Record::fetchAll<EventRecord>(
                connection, {.where = "document_id = ?", .arguments = {document}, .orderBy = "at"});
        });
    }

    // The fetched optional is dereferenced unchecked, so the id must belong to a recorded
    // signature, such as the eventID of a returned copy.
    SignatureEventRecord row(const std::string& id) {
        return *store->writer().read([&](Connection& connection) {
            return Record::fetchOne<SignatureEventRecord>(connection, {id});
        });
    }

    // Declared before the store because members are built in this order and the store opens inside
    // folder.path(). Destruction runs the other way, so the fixture lets go of the store before
    // the folder.
    testing::TemporaryFolder folder;
    std::shared_ptr<Store> store;
    MemorySigningKeys vault;
    MemorySigningKeys importedKeys;
    std::string business;
    std::string signature;
    std::string initials;
    CertificateRecord certificate;
    int documents = 0;
};

TEST_F(SignedCopies, a_drawn_signature_is_a_new_copy_recorded_with_its_place_and_an_event) {
    const std::string document = addDocument(3);
    const Signing::Initials corner{.imageID = initials, .width = 64, .height = 21};
    const Signing::SignedCopy copy =
        signing().signVisible(document, placement(1), corner, "Agreed", "Lyon", now);

    EXPECT_EQ(copy.path, "derived/" + document + "/signed-" + Signing::stamp(now) + ".pdf");
    EXPECT_EQ(copy.pages, 3);
    EXPECT_EQ(Signing::pages(store->readFile(copy.path))->size(), 3u);
    EXPECT_EQ(store->readFile("originals/" + document + ".pdf"), original(3));

    const SignatureEventRecord made = row(copy.eventID);
    EXPECT_EQ(made.documentId, document);
    EXPECT_EQ(made.signedPath, copy.path);
    EXPECT_TRUE(made.visible);
    EXPECT_EQ(made.page, 2);
    EXPECT_EQ(made.bboxJson, R"({"x":72.0,"y":96.5,"w":180.0,"h":60.0})");
    EXPECT_EQ(made.reason, "Agreed");
    EXPECT_EQ(made.location, "Lyon");
    // A drawn signature involves no certificate, so the columns that a certified one fills stay
    // null.
    EXPECT_EQ(made.certificateId, std::nullopt);
    EXPECT_EQ(made.level, std::nullopt);
    EXPECT_EQ(made.docmdp, std::nullopt);

    const std::vector<EventRecord> logged = events(document);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].kind, EventRecord::Kind::signed_);
    EXPECT_EQ(logged[0].entityId, business);
    EXPECT_EQ(logged[0].summary, "Signed copy saved: signature on page 2, initials on the others");

    // Without initials the summary loses its second half. The default placement is page index 0,
    // hence "page 1" in the text.
    signing().signVisible(document, placement(), std::nullopt, std::nullopt, std::nullopt, now);
    EXPECT_EQ(events(document).back().summary, "Signed copy saved: signature on page 1");
}

TEST_F(SignedCopies, copies_signed_in_the_same_second_are_numbered_and_listed_newest_first) {
    const std::string document = addDocument(1);
    const std::string base = "derived/" + document + "/signed-" + Signing::stamp(now);
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i) {
        paths.push_back(
            signing()
                .signVisible(document, placement(), std::nullopt, std::nullopt, std::nullopt, now)
                .path);
    }
    // The first copy gets the plain name and the numbering starts at 2 with the next, so no copy
    // overwrites an earlier one.
    EXPECT_EQ(paths, (std::vector<std::string>{base + ".pdf", base + "-2.pdf", base + "-3.pdf"}));

    const std::string later =
        signing()
            .signVisible(document, placement(), std::nullopt, std::nullopt, std::nullopt, now + 1h)
            .path;
    const std::vector<SignatureEventRecord> listed = signing().signedCopies(document);
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed.front().signedPath, later);
    EXPECT_TRUE(signing().signedCopies("doc-none").empty());
}

TEST_F(SignedCopies, the_stamp_and_box_texts_are_written_digit_for_digit) {
    // A rectangle drawn from its upper-right corner.
    EXPECT_EQ(Signing::bboxJSON({252, 156.5, -180, -60}),
              R"({"x":72.0,"y":96.5,"w":180.0,"h":60.0})");
    // Stored as JSON: a decimal comma would make it invalid.
    testing::expectSameBytesUnderDesktopLocales(
        [] { return Signing::bboxJSON({252.25, 156.5, -180, -60.75}); });
    // Groups of 4, 2, 2 and 6 digits joined by three dashes: 4 + 2 + 2 + 6 + 3 = 17 characters.
    const std::string stamp = Signing::stamp(now);
    ASSERT_EQ(stamp.size(), 17u);
    for (std::size_t at = 0; at < stamp.size(); ++at) {
        const bool dash = at == 4 || at == 7 || at == 10;
        EXPECT_EQ(stamp[at] == '-', dash) << stamp;
        // The cast matters because std::isdigit has undefined behaviour for a negative char.
        EXPECT_EQ(std::isdigit(static_cast<unsigned char>(stamp[at])) != 0, !dash) << stamp;
    }
}

TEST_F(SignedCopies, signing_refuses_what_cannot_be_signed) {
    const std::string recordedByHand = addDocument(0);
    const std::string document = addDocument(2);
    Signing::Placement unknownPicture = placement();
    unknownPicture.imageID = "no-such-picture";
    // The actions are stored here and run later in the loop. They capture by reference, so the
    // documents and the placement above must outlive it.
    const struct {
        std::string name;
        std::function<void()> action;
        Signing::Failure failure;
    } cases[] = {
        {"unknown document",
         [&] {
             signing().signVisible("doc-none", placement(), std::nullopt, std::nullopt,
                                   std::nullopt, now);
         },
         Signing::Failure::notFound()},
        {"recorded by hand",
         [&] {
             signing().signVisible(recordedByHand, placement(), std::nullopt, std::nullopt,
                                   std::nullopt, now);
         },
         Signing::Failure::noOriginal()},
        {"certified, recorded by hand", [&] { certify(recordedByHand, {}); },
         Signing::Failure::noOriginal()},
        {"page beyond the last",
         [&] {
             // Page index 2 asks for a third page, one past the end of this two-page document.
             signing().signVisible(document, placement(2), std::nullopt, std::nullopt, std::nullopt,
                                   now);
         },
         Signing::Failure::pageOutOfRange(2)},
        {"unknown picture",
         [&] {
             signing().signVisible(document, unknownPicture, std::nullopt, std::nullopt,
                                   std::nullopt, now);
         },
         Signing::Failure::notFound()},
        {"certified, unknown picture", [&] { certify(document, {.placement = unknownPicture}); },
         Signing::Failure::notFound()},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(signingFailure(example.action), example.failure) << example.name;
    }
    // A refusal has to leave nothing behind: no signature row, and no file under the name that a
    // first copy would have had.
    EXPECT_TRUE(signing().signedCopies(document).empty());
    EXPECT_FALSE(
        store->fileExists("derived/" + document + "/signed-" + Signing::stamp(now) + ".pdf"));
}

TEST_F(SignedCopies, a_certified_copy_without_placement_is_an_invisible_locked_signature) {
    const std::string document = addDocument(2);
    // Initials are requested but no placement is given, so the row reads as invisible and the
    // summary mentions no initials.
    const Signing::Certified made = certify(
        document, {.initials = Signing::Initials{.imageID = initials, .width = 64, .height = 21},
                   .lock = PAdES::Lock::final,
                   .reason = "Approved"});
    EXPECT_EQ(made.copy.pages, 2);
    EXPECT_EQ(made.outcome.level, "B-B");

    const SignatureEventRecord stored = row(made.copy.eventID);
    EXPECT_FALSE(stored.visible);
    EXPECT_EQ(stored.page, std::nullopt);
    EXPECT_EQ(stored.bboxJson, std::nullopt);
    EXPECT_EQ(stored.certificateId, certificate.id);
    EXPECT_EQ(stored.level, "B-B");
    // Lock::final is stored as 1. The number read back from the PDF further down must agree with
    // this column.
    EXPECT_EQ(stored.docmdp, 1);
    EXPECT_EQ(stored.tsaUrl, std::nullopt);
    EXPECT_EQ(stored.reason, "Approved");
    EXPECT_EQ(events(document).back().summary,
              "Signed copy saved: cryptographically signed with " + certificate.label + " (B-B)");

    const std::vector<PAdES::Report> reports = PAdES::verify(store->readFile(made.copy.path));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].intact);
    EXPECT_TRUE(reports[0].coversWholeDocument);
    EXPECT_EQ(reports[0].docMDP, 1);

    // A final certification admits no further signature.
    try {
        // This refusal is a PAdES::Failure, which signingFailure does not catch, hence the try
        // block. FAIL() handles the case where nothing is thrown.
        certify(document, {.over = stored}, now + 1s);
        FAIL() << "signed over a final certification";
    } catch (const PAdES::Failure& failure) {
        EXPECT_EQ(failure, PAdES::Failure::locked(reports[0].signer));
    }
}

TEST_F(SignedCopies, signing_over_an_earlier_copy_appends_to_that_copy_without_a_lock) {
    const std::string document = addDocument(2);
    const Signing::Certified first =
        certify(document, {.placement = placement(), .lock = PAdES::Lock::signatures});
    EXPECT_TRUE(row(first.copy.eventID).visible);
    EXPECT_EQ(row(first.copy.eventID).docmdp, 2);

    const SignatureEventRecord earlier = row(first.copy.eventID);
    // Lock::final is requested here, yet the row's docmdp must end up null: a signature placed
    // over an earlier copy carries no lock of its own.
    const Signing::Certified second =
        certify(document, {.placement = placement(1), .lock = PAdES::Lock::final, .over = earlier},
                now + 1s);
    const DER::Bytes earlierBytes = store->readFile(first.copy.path);
    const DER::Bytes signedAgain = store->readFile(second.copy.path);
    // This must stay an ASSERT: std::equal below reads earlierBytes.size() bytes of signedAgain
    // and would run past its end if that were shorter.
    ASSERT_GT(signedAgain.size(), earlierBytes.size());
    EXPECT_TRUE(std::equal(earlierBytes.begin(), earlierBytes.end(), signedAgain.begin()));
    const std::vector<PAdES::Report> reports = PAdES::verify(signedAgain);
    ASSERT_EQ(reports.size(), 2u);
    // The first signature no longer reaches the end of the file, so its report must say that only
    // signatures followed it. The second one covers everything.
    EXPECT_TRUE(reports[0].intact && reports[0].onlySignedAfter);
    EXPECT_TRUE(reports[1].intact && reports[1].coversWholeDocument);

    const SignatureEventRecord stored = row(second.copy.eventID);
    EXPECT_EQ(stored.docmdp, std::nullopt);
    EXPECT_EQ(stored.page, 2);
    EXPECT_EQ(second.copy.pages, 2);
    const std::string earlierName = first.copy.path.substr(first.copy.path.rfind('/') + 1);
    EXPECT_EQ(events(document).back().summary, "Signed again over " + earlierName +
                                                   ": cryptographically signed with " +
                                                   certificate.label + " (B-B)");

    // A signature already there limits the placement to the copy's pages.
    EXPECT_EQ(
        signingFailure([&] { certify(document, {.placement = placement(5), .over = earlier}); }),
        Signing::Failure::pageOutOfRange(5));
}

TEST_F(SignedCopies, signing_over_is_refused_for_a_copy_of_another_document) {
    const std::string document = addDocument(1);
    const std::string other = addDocument(1);
    const Signing::Certified othersCopy = certify(other, {});
    const SignatureEventRecord othersRow = row(othersCopy.copy.eventID);

    // Besides supplying the row to alter, this signs `document` once with success, which is the
    // single copy counted at the end.
    SignatureEventRecord repointed = row(certify(document, {}).copy.eventID);
    repointed.signedPath = othersRow.signedPath;
    SignatureEventRecord unknown = othersRow;
    unknown.id = "not-recorded";
    unknown.documentId = document;

    // Three ways for a row not to fit: othersRow belongs to another document, repointed has a
    // recorded id but another copy's path, and unknown names this document under an id that was
    // not recorded. A matching document id alone is therefore not enough.
    for (const SignatureEventRecord& over : {othersRow, repointed, unknown}) {
        EXPECT_EQ(signingFailure([&] { certify(document, {.over = over}, now + 1s); }),
                  Signing::Failure::notFound())
            << over.signedPath;
    }
    EXPECT_EQ(signing().signedCopies(document).size(), 1u);
}

} // namespace signed_copies_test
} // namespace rz
