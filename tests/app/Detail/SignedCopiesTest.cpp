/*
 * Checks the signed copies of a document, from the wording of one row up to the actions of the
 * whole section. The row tests call the signed_copies functions on records built in memory. The
 * section tests store copies in a sample business and drive SignedCopiesPresenter by copy id, then
 * look at what reached the model: its signing state, its current section, its blocked message. The
 * save panel and the showing of a saved file are replaced by callbacks that record what they were
 * given.
 */
#include "Detail/SignedCopiesPresenter.h"
#include "Detail/SignedCopiesTexts.h"
#include "DetailExtrasBooks.h"
#include "Sign/SigningFacet.h"
#include "support/TemporaryFolder.h"

#include <QFile>
#include <QVariantMap>
#include <filesystem>
#include <gtest/gtest.h>

namespace rz {
namespace signed_copies_test {

using namespace detail_extras_books;

// Builds a record that is not stored. Only the four fields that the row texts and actions depend
// on vary; the ids and the path are fixed.
SignatureEventRecord copyWith(std::optional<std::int64_t> page,
                              std::optional<std::string> certificate,
                              std::optional<std::string> level, std::optional<std::int64_t> docmdp) {
    auto copy = SignatureEventRecord::create("s1", "d1", "derived/d1/signed-1.pdf", true,
                                             ledger_books::now());
    copy.page = page;
    copy.certificateId = std::move(certificate);
    copy.level = std::move(level);
    copy.docmdp = docmdp;
    return copy;
}

// What a copy says of itself and which actions it offers: verify and sign
// again only for a certificate signature (a certificate or a level), sign
// again barred by a certification that allows no change.
TEST(SignedCopyRow, DetailsAndActionsFollowTheSignature) {
    InterfaceIn english("en");
    struct Case {
        const char* what;
        SignatureEventRecord copy;
        std::string details;
        bool certificate;
        bool locked;
    };
    // The word "certificate" in the details needs a certificate id, while the flag is also set by
    // a level alone: the "level only" row reads "visible" and still counts as a certificate
    // signature. Of the docmdp values here, only 1 locks the copy; 2, 3 and none leave it open.
    const Case cases[] = {
        {"drawn", copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt), "visible",
         false, false},
        {"drawn on page 2", copyWith(2, std::nullopt, std::nullopt, std::nullopt),
         "signature p. 2 · visible", false, false},
        {"level only", copyWith(std::nullopt, std::nullopt, "B-B", std::nullopt), "visible", true,
         false},
        {"certificate", copyWith(1, "c1", "B-T", 2), "signature p. 1 · certificate", true, false},
        {"no changes allowed", copyWith(std::nullopt, "c1", std::nullopt, 1), "certificate", true,
         true},
        {"form filling allowed", copyWith(std::nullopt, "c1", std::nullopt, 3), "certificate", true,
         false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(signed_copies::details(c.copy), c.details) << c.what;
        EXPECT_EQ(signed_copies::isCertificate(c.copy), c.certificate) << c.what;
        EXPECT_EQ(signed_copies::isLocked(c.copy), c.locked) << c.what;
        EXPECT_EQ(signed_copies::signAgainTip(c.copy),
                  c.locked ? "This copy is locked: another signature would break the first one"
                           : "Add another certificate signature; the ones in this copy stay valid")
            << c.what;
    }
    // Only the part after the last slash is shown, without the store's folders.
    EXPECT_EQ(signed_copies::fileName("derived/d1/signed-2026-10-21-101500.pdf"),
              "signed-2026-10-21-101500.pdf");
}

TEST(SignedCopyRow, DetailsAreInTheInterfaceLanguage) {
    const auto copy = copyWith(2, "c1", std::nullopt, std::nullopt);
    {
        // The inner block ends the French InterfaceIn before the Arabic one is made, so the two
        // never overlap.
        InterfaceIn french("fr");
        EXPECT_EQ(signed_copies::details(copy), "signature page 2 · certificat");
        EXPECT_EQ(signed_copies::heading(2), "Copies signées · 2");
    }
    InterfaceIn arabic("ar");
    EXPECT_EQ(signed_copies::details(copyWith(std::nullopt, std::nullopt, std::nullopt,
                                              std::nullopt)),
              "ظاهر");
}

// The offered name: the vendor's short name, the number when there is one,
// "signed.pdf", never two spaces in a row and never a folder.
TEST(SignedCopyRow, SuggestedNameIsOneCleanFileName) {
    struct Case {
        std::string vendor;
        std::optional<std::string> number;
        std::string name;
    };
    // An empty number counts as none, so no gap is left before "signed.pdf". A slash would read as
    // a folder, so it becomes a hyphen in the vendor and in the number alike: "Nord/Süd AG" with
    // "2026/14" gives "Nord-Süd 2026-14 signed.pdf".
    const Case cases[] = {
        {"Acme GmbH", "INV-12", "Acme INV-12 signed.pdf"},
        {"Acme GmbH", std::nullopt, "Acme signed.pdf"},
        {"Acme GmbH", "", "Acme signed.pdf"},
        {"Acme  Tools", "7", "Acme Tools 7 signed.pdf"},
        {"Nord/Süd AG", "2026/14", "Nord-Süd 2026-14 signed.pdf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(signed_copies::suggestedName(c.vendor, c.number), c.name) << c.vendor;
    }
}

// The sample's first document in review, with the section's presenter and
// panels the test answers.
struct Copies {
    Copies() {
        // The sample must have at least one document in review, as front() on an empty list is
        // undefined.
        const auto& item = sample.model.review().front();
        id = item.id();
        vendor = item.vendor;
        number = item.document.docNumber;
        section.setModel(&sample.model);
        section.setDocumentID(q(id));
        // Both callbacks capture this, so a Copies object has to stay where it was built and must
        // not be copied or moved. The suggestion is recorded before the answer is given, so a
        // cancelled panel still leaves its offered name to check.
        sample.model.chooseSavePlace = [this](const QString& suggested,
                                              std::function<void(const QString&)> then) {
            offered = suggested;
            if (place) {
                then(*place);
            }
        };
        sample.model.showSavedFile = [this](const QString& path) { shown = path; };
    }
    QString copyID(int row) const {
        return section.copies().at(row).toMap().value(QStringLiteral("id")).toString();
    }

    // Members are built in this order and destroyed in reverse: the language is set before the
    // sample is made, and the section goes away before the model it points to.
    InterfaceIn english{"en"};
    ModelOverStore sample;
    std::string id;
    std::string vendor;
    std::optional<std::string> number;
    SignedCopiesPresenter section;
    testing::TemporaryFolder folder;
    // The panel's answer. Left unset, the panel acts as cancelled and the continuation is never
    // called.
    std::optional<QString> place;
    // Stays unset until the panel is asked for, which lets a test tell "never opened" from
    // "cancelled".
    std::optional<QString> offered;
    std::optional<QString> shown;
};

TEST(SignedCopiesSection, ListsTheCopiesNewestFirst) {
    Copies copies;
    EXPECT_TRUE(copies.section.copies().isEmpty());
    storeCopy(copies.sample, signedCopy(copies.sample, copies.id, "older", 5));
    auto newer = signedCopy(copies.sample, copies.id, "newer", 50);
    // With the certificate id cleared, the level alone has to make this row a certificate one.
    newer.certificateId = std::nullopt;
    newer.level = "B-B";
    storeCopy(copies.sample, newer);

    // Nothing is called on the section after the copies are stored; its heading and rows have to
    // follow by themselves.
    EXPECT_EQ(copies.section.heading(), QStringLiteral("Signed copies · 2"));
    ASSERT_EQ(copies.section.copies().size(), 2);
    EXPECT_EQ(copies.copyID(0), QStringLiteral("newer"));
    EXPECT_EQ(copies.copyID(1), QStringLiteral("older"));
    const auto first = copies.section.copies().at(0).toMap();
    EXPECT_EQ(first.value(QStringLiteral("fileName")).toString(),
              QStringLiteral("signed-newer.pdf"));
    EXPECT_TRUE(first.value(QStringLiteral("certificate")).toBool());
    EXPECT_FALSE(copies.section.copies().at(1).toMap().value(QStringLiteral("certificate")).toBool());
}

// Verify shows the copy's record for verification; sign again goes to the
// sign section over that copy and comes back where it left; a locked copy
// and a drawn one cannot be signed over.
TEST(SignedCopiesSection, VerifyAndSignAgainHandTheCopyToTheModel) {
    Copies copies;
    auto& model = copies.sample.model;
    auto certified = signedCopy(copies.sample, copies.id, "cert", 5);
    certified.certificateId = std::nullopt;
    certified.level = "B-T";
    storeCopy(copies.sample, certified);

    copies.section.verify(QStringLiteral("cert"));
    // The whole record is compared, so verify must look the id up and hand over the full copy.
    EXPECT_EQ(model.signing().verifying(), certified);

    // Library and editing are set first so that the effects show: the section to return to is not
    // just a default, and editing has something to switch off.
    model.setSection(Section::library);
    model.setEditing(true);
    copies.section.signAgain(QStringLiteral("cert"));
    EXPECT_EQ(model.section(), Section::sign);
    EXPECT_EQ(model.signing().signReturn(), Section::library);
    EXPECT_EQ(model.signing().signingDocumentID(), q(copies.id));
    EXPECT_EQ(model.signing().signingOver(), certified);
    EXPECT_FALSE(model.editing());

    // Clears what the successful call left behind, so that a refused one can be seen to change
    // nothing.
    model.signing().setSigningOver(std::nullopt);
    model.setSection(Section::review);
    // Locks the copy directly in the database; the reload then lets the model read the changed
    // row.
    copies.sample.sql("UPDATE signature_event SET docmdp = 1 WHERE id = 'cert'");
    model.reload();
    copies.section.signAgain(QStringLiteral("cert"));
    EXPECT_EQ(model.section(), Section::review);
    EXPECT_EQ(model.signing().signingOver(), std::nullopt);

    storeCopy(copies.sample, signedCopy(copies.sample, copies.id, "drawn", 9));
    copies.section.verify(QStringLiteral("drawn"));
    copies.section.signAgain(QStringLiteral("drawn"));
    // Still the copy from the first verify: asking to verify a drawn copy neither replaces nor
    // clears it.
    EXPECT_EQ(model.signing().verifying()->id, "cert");
    EXPECT_EQ(model.section(), Section::review);
}

// Saving writes the signed PDF's bytes where the user chose, under the
// offered name, and shows the file; a cancelled panel writes nothing.
TEST(SignedCopiesSection, SaveACopyWritesTheSignedBytesWhereChosen) {
    Copies copies;
    storeCopy(copies.sample, signedCopy(copies.sample, copies.id, "one", 5));
    const std::string expectedName =
        signed_copies::suggestedName(copies.vendor, copies.number);

    // No place is set yet, so this first save is the cancelled one. The name was offered, but no
    // file is shown, and cancelling is not reported as a failure.
    copies.section.saveCopy(QStringLiteral("one"));
    EXPECT_EQ(copies.offered, q(expectedName));
    EXPECT_FALSE(copies.shown);
    EXPECT_FALSE(copies.sample.model.blocked());

    const auto target = copies.folder.path() / "Signed.pdf";
    copies.place = q(target.string());
    copies.section.saveCopy(QStringLiteral("one"));
    QFile saved(*copies.place);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The stored bytes carry the copy's id, "one", which shows that the right copy was written.
    EXPECT_EQ(saved.readAll(), QByteArray("%PDF-1.7 signed one"));
    EXPECT_EQ(copies.shown, copies.place);
    EXPECT_FALSE(copies.sample.model.blocked());
}

// A signed file missing from the store, or a place that cannot be written,
// is reported and nothing is shown or left behind.
TEST(SignedCopiesSection, SaveFailuresAreReported) {
    Copies copies;
    auto& model = copies.sample.model;
    // The final false stores the record without its signed file.
    storeCopy(copies.sample, signedCopy(copies.sample, copies.id, "gone", 5, false));
    copies.place = q((copies.folder.path() / "x.pdf").string());
    copies.section.saveCopy(QStringLiteral("gone"));
    ASSERT_TRUE(model.blocked());
    EXPECT_EQ(model.blocked()->message,
              QStringLiteral("The signed copy couldn't be read from the store."));
    // The file is read before the panel opens, so the user is not asked for a place when there is
    // nothing to save.
    EXPECT_FALSE(copies.offered);
    EXPECT_FALSE(std::filesystem::exists(copies.folder.path() / "x.pdf"));

    // Removes the first message, so that the next check can only pass on a new one.
    model.setBlocked(std::nullopt);
    storeCopy(copies.sample, signedCopy(copies.sample, copies.id, "kept", 6));
    // Saving does not create missing folders, so the write fails here after the place was chosen.
    copies.place = q((copies.folder.path() / "no such folder" / "x.pdf").string());
    copies.section.saveCopy(QStringLiteral("kept"));
    ASSERT_TRUE(model.blocked());
    EXPECT_TRUE(model.blocked()->message.startsWith(QStringLiteral("Couldn't save it there: ")))
        << model.blocked()->message.toStdString();
    // Some reason has to follow the fixed words; its text is not compared.
    EXPECT_GT(model.blocked()->message.size(), QStringLiteral("Couldn't save it there: ").size());
    EXPECT_FALSE(copies.shown);
}

} // namespace signed_copies_test
} // namespace rz
