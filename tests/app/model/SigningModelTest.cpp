/*
 * Exercises signing through the model, from opening the signing screen to the saved copy, and the
 * sentence that confirms it. The fixture gives the model in-memory keys and a PDF from the sample
 * business, and keeps that file's bytes to show that signing leaves them alone. signCertified
 * returns while the work is still running, so the tests wait for the busy list to empty before
 * they look at copies, toasts or refusals. A separate test checks the confirmation text by itself
 * in three languages.
 */
#include "Detail/DetailFacet.h"
#include "Email/EmailFacet.h"
#include "Sign/SigningFacet.h"
#include "app/model/SampleModel.h"
#include "sign/Certificates.h"
#include "sign/PAdES.h"
#include "sign/PAdESReport.h"
#include "sign/Signing.h"
#include "sign/SigningKeyVault.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// The model's signing operations over the sample business: opening and
// leaving the signing screen, the pages it shows, and certificate signing
// on the worker pool, each signed copy checked by pdfsig and by the
// library's own verification, the original left byte for byte as it was.
namespace rz {
namespace signing_model_test {

using sample_model::SampleModel;

// pdfsig's report on the bytes, or nothing when it cannot run.
std::optional<QString> signingModelPdfsig(const std::vector<std::uint8_t>& bytes) {
    // The folder and the copy in it are deleted when the function returns, on the early returns
    // too.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("copy.pdf"));
    QFile file(path);
    // A short write counts as a failure, because pdfsig would otherwise report on a truncated
    // file.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        return std::nullopt;
    }
    // QFile buffers its writes, so the file is closed before another process reads it.
    file.close();
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("pdfsig"), {path});
    // False both when pdfsig can't be started and when it runs past 60 seconds. A non-zero exit
    // code still gives a report, with the error output merged into it.
    if (!process.waitForFinished(60'000)) {
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAll());
}

class SigningModel : public ::testing::Test {
protected:
    SigningModel() {
        // The facet and certificate() share these two key stores, so a key made by the helper is
        // found when the model signs with it.
        model.signing().signingKeys = keys;
        model.signing().importedSigningKeys = importedKeys;
        AppSettings settings = model.settings();
        // With no timestamp authority set, signing needs no outside service and the tests can
        // count on level B-B.
        settings.timestampAuthority.clear();
        model.setSettings(settings);
        // Ordering by id makes the choice of document repeatable. value() throws if the sample has
        // no PDF, which fails the test during setup.
        documentID = sample.store().writer().read([](Connection& c) {
            return c
                .fetchValue<std::string>("SELECT id FROM document WHERE original_path LIKE '%.pdf' "
                                         "ORDER BY id LIMIT 1")
                .value();
        });
        originalPath = sample.document(documentID).originalPath.value();
        original = sample.store().readFile(originalPath);
    }

    CertificateRecord certificate() {
        return Certificates(sample.store(), *keys, *importedKeys)
            .createSelfMade(StonebayOctober::now());
    }
    std::vector<SignatureEventRecord> copies() {
        return Signing(sample.store()).signedCopies(documentID);
    }
    bool waitUntilIdle() {
        // qWaitFor keeps the event loop running, so results posted back to this thread can arrive.
        // It gives up after two minutes and returns false, hence the ASSERT around each call.
        return QTest::qWaitFor([this] { return model.busy().isEmpty(); }, 120'000);
    }

    // Must stay declared before model, which is a reference into it: members are initialised in
    // declaration order.
    SampleModel sample;
    AppModel& model = sample.model;
    std::shared_ptr<MemorySigningKeys> keys = std::make_shared<MemorySigningKeys>();
    std::shared_ptr<MemorySigningKeys> importedKeys = std::make_shared<MemorySigningKeys>();
    std::string documentID;
    std::string originalPath;
    std::vector<std::uint8_t> original;
};

TEST_F(SigningModel, leaving_returns_to_the_section_signing_started_from) {
    const QString id = QString::fromStdString(documentID);
    model.go(Section::ledger);
    model.detail().startSigning(id);
    EXPECT_EQ(model.section(), Section::sign);
    // Opening again from the signing screen returns to it.
    model.detail().startSigning(id,
                                copies().empty() ? std::nullopt : std::optional(copies().front()));
    // The second startSigning was called from the signing screen itself, so the ledger is no
    // longer the place to return to. Ending then stays on the signing screen but still clears the
    // document.
    EXPECT_EQ(model.signing().signReturn(), Section::sign);
    model.signing().endSigning();
    EXPECT_EQ(model.section(), Section::sign);
    EXPECT_TRUE(model.signing().signingDocumentID().isEmpty());
    EXPECT_FALSE(model.signing().signingOver());

    model.go(Section::ledger);
    model.detail().startSigning(id);
    model.signing().endSigning();
    EXPECT_EQ(model.section(), Section::ledger);
}

TEST_F(SigningModel, pages_come_from_the_view_file_or_the_signed_copy_and_none_when_unreadable) {
    const auto pages = model.signing().signingPages(QString::fromStdString(documentID));
    ASSERT_TRUE(pages);
    ASSERT_FALSE(pages->empty());
    EXPECT_GT(pages->front().width, 0);
    EXPECT_GT(pages->front().height, 0);
    EXPECT_FALSE(model.signing().signingPages(QStringLiteral("no-such-document")));

    // This test writes no file at the signed path, though the document itself is readable. An
    // empty result therefore shows that signedPages doesn't fall back to the original's pages.
    SignatureEventRecord missing = SignatureEventRecord::create(
        "e-missing", documentID, "derived/none/signed-x.pdf", true, StonebayOctober::now());
    EXPECT_FALSE(model.signing().signedPages(missing));
}

TEST_F(SigningModel, a_certificate_signature_runs_in_the_background_and_saves_a_verified_copy) {
    const CertificateRecord made = certificate();
    model.go(Section::library);
    model.detail().startSigning(QString::fromStdString(documentID));
    model.signing().signCertified(QString::fromStdString(documentID), std::nullopt, std::nullopt,
                                  made, PAdES::Lock::signatures, QStringLiteral("Rabat"),
                                  std::nullopt, false);
    // Checked before waiting, since the entry is gone once signing ends. value(0) gives an empty
    // string on an empty list, so a missing entry fails the comparison without a crash.
    EXPECT_EQ(model.busy().value(0), QStringLiteral("\u00B7Signing…"));
    ASSERT_TRUE(waitUntilIdle());

    ASSERT_FALSE(model.blocked()) << model.blocked()->message.toStdString();
    const std::vector<SignatureEventRecord> saved = copies();
    ASSERT_EQ(saved.size(), 1u);
    // Takes the part after the last slash: "derived/x/signed-1.pdf" gives "signed-1.pdf", the form
    // the toast uses.
    const QString file = QString::fromStdString(saved.front().signedPath).section(u'/', -1);
    EXPECT_EQ(model.toast().toStdString(),
              "Signed copy saved: " + file.toStdString() + ", cryptographically signed (B-B).");
    EXPECT_EQ(model.section(), Section::library);
    EXPECT_TRUE(model.signing().signingDocumentID().isEmpty());
    EXPECT_EQ(saved.front().location, "Rabat");

    const std::vector<std::uint8_t> copy = sample.store().readFile(saved.front().signedPath);
    const std::vector<PAdES::Report> reports = PAdES::verify(copy);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports.front().intact);
    EXPECT_TRUE(reports.front().coversWholeDocument);
    // Lock::signatures, passed above, ends up in the file as DocMDP level 2, which still permits
    // further signatures.
    EXPECT_EQ(reports.front().docMDP, 2);
    // A missing pdfsig fails this test; it isn't skipped.
    const std::optional<QString> checked = signingModelPdfsig(copy);
    ASSERT_TRUE(checked);
    EXPECT_TRUE(checked->contains(QStringLiteral("Signature Validation: Signature is Valid.")))
        << checked->toStdString();
    EXPECT_EQ(sample.store().readFile(originalPath), original);
}

TEST_F(SigningModel, a_signature_ending_after_another_store_opened_is_kept_but_not_shown_there) {
    const CertificateRecord made = certificate();
    // Holding the pointer keeps the first store usable after the model has moved on, so the copy
    // can be looked up in it at the end.
    const std::shared_ptr<Store> books = model.store();
    model.detail().startSigning(QString::fromStdString(documentID));
    model.signing().signCertified(QString::fromStdString(documentID), std::nullopt, std::nullopt,
                                  made, PAdES::Lock::signatures, std::nullopt, std::nullopt, true);
    sample.openAnotherStore();
    ASSERT_NE(model.store(), books);
    // Read after the switch, so that a toast set by opening the other store isn't mistaken for one
    // from the signature.
    const QString shown = model.toast();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(model.toast(), shown);
    EXPECT_FALSE(model.emails().emailDraft().has_value())
        << "an e-mail for the other store's document";
    EXPECT_FALSE(model.blocked());
    EXPECT_EQ(Signing(*books).signedCopies(documentID).size(), 1u);
    // Release of the lock is polled for up to 20 seconds. books is still held here, so the release
    // can't depend on the last pointer to the store going away.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sample.holdsSampleLock(); }, 20'000));
}

TEST_F(SigningModel, a_refused_key_leaves_no_copy_and_says_why_with_signing_still_open) {
    // Made before the keys are swapped: the certificate's key goes into the fixture's store, and
    // the facet then looks in an empty one.
    const CertificateRecord made = certificate();
    // Another computer's keyring: the key is not there.
    model.signing().signingKeys = std::make_shared<MemorySigningKeys>();
    model.go(Section::review);
    model.detail().startSigning(QString::fromStdString(documentID));
    model.signing().signCertified(QString::fromStdString(documentID), std::nullopt, std::nullopt,
                                  made, std::nullopt, std::nullopt, std::nullopt, false);
    ASSERT_TRUE(waitUntilIdle());

    // The message is read through blocked() below, so the test has to stop here if nothing was
    // refused.
    ASSERT_TRUE(model.blocked());
    EXPECT_TRUE(model.blocked()->message.contains(QString::fromStdString(made.label)))
        << model.blocked()->message.toStdString();
    EXPECT_TRUE(copies().empty());
    EXPECT_EQ(model.section(), Section::sign);
    // The document stays selected after the refusal, so the user can try again without reopening
    // it.
    EXPECT_EQ(model.signing().signingDocumentID(), QString::fromStdString(documentID));
    EXPECT_EQ(sample.store().readFile(originalPath), original);
}

TEST(SigningConfirmation, names_the_copy_its_level_and_the_timestamp_service) {
    Interface::setLocale([] { return std::string("en"); });
    struct Case {
        PAdES::Outcome outcome;
        std::optional<std::string> service;
        std::string expected;
    };
    // The service name appears in the sentence only when the outcome really is timestamped: the
    // third case passes "DigiCert" too, but at level B-B the text gives the reason instead.
    const Case cases[] = {
        {{"B-B", std::nullopt, std::nullopt, std::nullopt},
         std::nullopt,
         "Signed copy saved: signed-1.pdf, cryptographically signed (B-B)."},
        {{"B-T", "https://tsa.example/", "ab", std::nullopt},
         "DigiCert",
         "Signed copy saved: signed-1.pdf, cryptographically signed (B-T, timestamped by "
         "DigiCert)."},
        // The promised B-T did not come: the level made is said beside why.
        {{"B-B", std::nullopt, std::nullopt, "The timestamp service couldn't be reached."},
         "DigiCert",
         "Signed copy saved: signed-1.pdf, cryptographically signed (B-B). The timestamp "
         "service couldn't be reached."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            SigningFacet::certifiedConfirmation("signed-1.pdf", c.outcome, c.service).toStdString(),
            c.expected);
    }
    // The reason is already worded when it reaches certifiedConfirmation, which appends it as it
    // stands.
    const PAdES::Outcome late{"B-B", std::nullopt, std::nullopt, "Le service ne répond pas."};
    Interface::setLocale([] { return std::string("fr"); });
    EXPECT_EQ(SigningFacet::certifiedConfirmation("signed-1.pdf", late, "DigiCert").toStdString(),
              "Copie signée enregistrée\u00A0: signed-1.pdf, signée cryptographiquement (B-B). Le "
              "service ne répond pas.");
    Interface::setLocale([] { return std::string("ar"); });
    // Arabic runs right to left, so the level is wrapped in the Unicode isolates U+2068 and U+2069
    // to keep "B-B" and its brackets in order.
    EXPECT_NE(SigningFacet::certifiedConfirmation("signed-1.pdf", late, "DigiCert")
                  .toStdString()
                  .find("(\u2068B-B\u2069)"),
              std::string::npos);
    // The locale source is global to the process, so it is reset for the tests that run
    // afterwards.
    Interface::setLocale(nullptr);
}

} // namespace signing_model_test
} // namespace rz
