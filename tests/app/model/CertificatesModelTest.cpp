/*
 * Makes, imports, exports and uses signing certificates through the model's signing facet, then
 * builds bundles to see whether their cover sheet is signed. A certificate's record lies in the
 * store while its private key lies in one of two in-memory vaults, and much of what is tested is
 * how the facet behaves when record and key agree, or when one of them is missing or out of date.
 * Changes return a sentence on refusal and nothing on success. Results are also checked by outside
 * tools, openssl for an exported certificate and pdfsig for a signed sheet, which must be
 * installed for those tests to pass.
 */
#include "HandOver/HandOverFacet.h"
#include "SampleModel.h"
#include "Sign/SigningFacet.h"
#include "app/Sign/CertificateFiles.h"
#include "sign/DER.h"
#include "sign/PAdES.h"
#include "sign/PAdESReport.h"

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

// The model's certificates and signature pictures over the sample business,
// keys kept in memory: certificate files made by openssl, exported
// certificates read back by it, and bundles whose signed cover sheet pdfsig
// checks.
namespace rz {
namespace certificates_model_test {

using sample_model::SampleModel;

using certificate_files::fileBytes;
using certificate_files::runExternal;
using certificate_files::ToolRun;

// Encodes a 40 by 20 picture, transparent except for a dark line of 32 pixels on row 10, from x =
// 4 to x = 35. The size is checked again after a round trip through the store.
std::vector<std::uint8_t> smallPNG() {
    QImage image(40, 20, QImage::Format_ARGB32);
    // Needed because a new QImage has undefined pixels until it is filled.
    image.fill(Qt::transparent);
    for (int x = 4; x < 36; ++x) {
        image.setPixel(x, 10, qRgba(30, 28, 25, 255));
    }
    QByteArray data;
    // The buffer writes into the byte array above and doesn't own it, so the array has to outlive
    // it. It must be open for writing before the image is saved.
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {data.begin(), data.end()};
}

class CertificatesModel : public ::testing::Test {
protected:
    CertificatesModel() {
        // Two separate vaults, told apart by how keys are filed: a certificate made here under its
        // record's id, an imported one under its SHA-256 fingerprint. The tests look keys up
        // accordingly.
        model.signing().signingKeys = keys;
        model.signing().importedSigningKeys = importedKeys;
        // openssl dates its certificates from the real clock.
        sample.clock->set(Instant(std::chrono::duration_cast<Instant::duration>(
            std::chrono::system_clock::now().time_since_epoch())));
    }

    // Writes a .p12 file with the given password and subject into the sample's folder and returns
    // its bytes. It uses EXPECT because ASSERT can't be used in a function that returns a value.
    std::vector<std::uint8_t> p12(const QString& password, const QString& subject) {
        const std::filesystem::path file =
            certificate_files::p12File(sample.folder.path(), password, subject);
        EXPECT_FALSE(file.empty());
        return fileBytes(file);
    }

    // Comes before the reference to its model, since members are initialised in the order they are
    // declared.
    SampleModel sample;
    AppModel& model = sample.model;
    std::shared_ptr<MemorySigningKeys> keys = std::make_shared<MemorySigningKeys>();
    std::shared_ptr<MemorySigningKeys> importedKeys = std::make_shared<MemorySigningKeys>();
};

TEST(CertificatesWithoutStore, ChangesAreRefusedAndListsAreEmpty) {
    // Uses a bare model rather than the fixture, whose sample already has a store open.
    AppModel model(sample_model::servicesIn(std::filesystem::temp_directory_path(),
                                            std::make_shared<FixedClock>(Instant())));
    model.signing().signingKeys = std::make_shared<MemorySigningKeys>();
    model.signing().importedSigningKeys = std::make_shared<MemorySigningKeys>();
    const Worded noStore("No store is open.");
    EXPECT_EQ(model.signing().createCertificate(), noStore);
    // These three bytes are no certificate, yet the answer is about the store: that check comes
    // before the file is looked at.
    EXPECT_EQ(model.signing().importCertificate({1, 2, 3}, QStringLiteral("secret")), noStore);
    EXPECT_EQ(model.signing().saveSignature(smallPNG(), SignatureImageRecord::Kind::signature,
                                            QStringLiteral("Signature")),
              noStore);
    EXPECT_TRUE(model.signing().certificates().empty());
    EXPECT_FALSE(model.signing().defaultCertificate().has_value());
    EXPECT_TRUE(model.signing().signatureImages().empty());
    EXPECT_FALSE(model.signing().signatureImage(QStringLiteral("any")).has_value());
    // Without a store there is no certificate to sign with, and that is told by a null pointer
    // rather than an error.
    EXPECT_EQ(model.signing().defaultCoverSigner(), nullptr);
}

TEST_F(CertificatesModel, AWrongPasswordIsRefusedWithItsSentenceAndKeepsNothing) {
    const std::vector<std::uint8_t> file = p12(QStringLiteral("right horse"), QStringLiteral("/CN=Nadia Benali/O=Atelier Lune"));
    // Remembered to show that refused imports don't announce a change to whatever follows the
    // revision.
    const qint64 revision = model.revision();

    EXPECT_EQ(model.signing().importCertificate(file, QStringLiteral("wrong horse")),
              Worded("That password doesn't open the file. It's the one your provider "
                     "gave you with it."));
    // An empty password is treated as a wrong one and gets the same sentence, with no message of
    // its own.
    EXPECT_EQ(model.signing().importCertificate(file, QString()),
              Worded("That password doesn't open the file. It's the one your provider "
                     "gave you with it."));
    EXPECT_TRUE(model.signing().certificates().empty());
    EXPECT_EQ(model.revision(), revision);

    // The password is the right one this time, so the sentence has to blame the file.
    EXPECT_EQ(model.signing().importCertificate({'n', 'o', 't'}, QStringLiteral("right horse")),
              Worded("That isn't a certificate Rizozazez Zudur can read."));
    EXPECT_TRUE(model.signing().certificates().empty());
}

TEST_F(CertificatesModel, AnImportedCertificateIsStoredOnceWithItsKeyInTheVault) {
    const std::vector<std::uint8_t> file = p12(QStringLiteral("right horse"), QStringLiteral("/CN=Nadia Benali/O=Atelier Lune"));
    const qint64 revision = model.revision();

    EXPECT_EQ(model.signing().importCertificate(file, QStringLiteral("right horse")), std::nullopt);
    EXPECT_GT(model.revision(), revision);
    const std::vector<CertificateRecord> stored = model.signing().certificates();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].kind, CertificateRecord::Kind::imported);
    // Only the common name is kept as the subject: "/CN=Nadia Benali/O=Atelier Lune" gives "Nadia
    // Benali".
    EXPECT_EQ(stored[0].subject, std::optional<std::string>("Nadia Benali"));
    ASSERT_TRUE(model.signing().defaultCertificate().has_value());
    EXPECT_EQ(model.signing().defaultCertificate()->id, stored[0].id);
    // The imported key is filed under the certificate's fingerprint, not under the record's id.
    EXPECT_TRUE(importedKeys->load(stored[0].fingerprintSha256).has_value());

    // The same file again adds nothing.
    EXPECT_EQ(model.signing().importCertificate(file, QStringLiteral("right horse")), std::nullopt);
    EXPECT_EQ(model.signing().certificates().size(), 1u);
}

TEST_F(CertificatesModel, ASelfMadeCertificateBecomesTheDefault) {
    const qint64 revision = model.revision();
    EXPECT_EQ(model.signing().createCertificate(), std::nullopt);
    EXPECT_GT(model.revision(), revision);
    const std::optional<CertificateRecord> made = model.signing().defaultCertificate();
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(made->kind, CertificateRecord::Kind::self);
    // A key made here is filed under the record's id, in the vault for the user's own
    // certificates.
    EXPECT_TRUE(keys->load(made->id).has_value());
    EXPECT_EQ(model.handOver().signerName(),
              QString::fromStdString(made->subject.value_or(made->label)));
}

// Keys kept in memory, counting how often they are asked for.
class CountedKeys : public SigningKeyVault {
public:
    // Wraps an existing vault instead of starting an empty one, so keys saved before the swap are
    // still found.
    explicit CountedKeys(std::shared_ptr<MemorySigningKeys> kept) : kept_(std::move(kept)) {}
    void save(DER::ByteView key, std::string_view id) override { kept_->save(key, id); }
    std::optional<DER::Bytes> load(std::string_view id) override {
        // Only loading is counted. Saving and removing pass straight through.
        ++loads;
        return kept_->load(id);
    }
    void remove(std::string_view id) noexcept override { kept_->remove(id); }
    int loads = 0;

private:
    std::shared_ptr<MemorySigningKeys> kept_;
};

// The hand-over names the signer at every refresh from the certificate's
// record: the keyring is asked once whether the key is there, and a
// certificate without a subject is named by nothing (the sentence says "your
// certificate"), not its label.
TEST_F(CertificatesModel, TheSignerIsNamedFromTheRecordWithoutAskingTheKeyring) {
    // Made while the plain vault is still in place, so nothing done during creation enters the
    // count.
    ASSERT_EQ(model.signing().createCertificate(), std::nullopt);
    const auto counted = std::make_shared<CountedKeys>(keys);
    model.signing().signingKeys = counted;
    const CertificateRecord made = *model.signing().defaultCertificate();
    ASSERT_TRUE(made.subject);
    EXPECT_EQ(model.handOver().signerName(), QString::fromStdString(*made.subject));
    EXPECT_EQ(model.handOver().signerName(), QString::fromStdString(*made.subject));
    // Two namings may cost at most one load between them. The bound also allows none, for a facet
    // that already knows the key is there.
    EXPECT_LE(counted->loads, 1);

    // Changes the row behind the model's back. The next naming must reflect it, so only the
    // presence of the key may be remembered, not the name.
    sample.store().writer().write([&](Connection& c) {
        c.execute("UPDATE certificate SET subject = NULL WHERE id = ?", {made.id});
    });
    // An empty name is not the same as no value: there is a signer, but nothing to call it by. An
    // expired certificate, below, gives no value at all.
    EXPECT_EQ(model.handOver().signerName(), QString());

    // Past its end it signs nothing, and the sentence says so.
    sample.store().writer().write([&](Connection& c) {
        c.execute("UPDATE certificate SET not_after = '2001-01-01T00:00:00Z' WHERE id = ?",
                  {made.id});
    });
    const auto expired = model.signing().defaultCertificate();
    ASSERT_TRUE(expired && expired->notAfter);
    // The expired certificate is still the default one. It's the signer's name that goes away, not
    // the record.
    EXPECT_LT(*expired->notAfter, sample.clock->now());
    EXPECT_EQ(model.handOver().signerName(), std::nullopt);
    EXPECT_LE(counted->loads, 1);
}

TEST_F(CertificatesModel, ExportingSavesTheCertificateAloneUnderItsName) {
    ASSERT_EQ(model.signing().createCertificate(), std::nullopt);
    const CertificateRecord made = *model.signing().defaultCertificate();
    const std::filesystem::path place = sample.folder.path() / "exported.cer";
    QString offered;
    // Stands in for the file dialog: it notes the suggested name and answers with a fixed place,
    // so a test can tell whether the dialog would have opened at all.
    model.signing().chooseCertificateSavePlace = [&](const QString& name) {
        offered = name;
        return std::optional(place);
    };

    model.signing().exportCertificate(made);
    EXPECT_EQ(offered, QString::fromStdString(*made.subject + ".cer"));
    // The stored chain may hold several certificates one after another. Only the first is
    // exported, byte for byte as it was encoded.
    EXPECT_EQ(fileBytes(place), DER::parseAll(*made.chainDer).front().encoded);
    // Read back by openssl as DER, so the check doesn't rest on the same parser that helped write
    // the file.
    const ToolRun read =
        runExternal(QStringLiteral("openssl"),
                    {QStringLiteral("x509"), QStringLiteral("-inform"), QStringLiteral("DER"),
                     QStringLiteral("-noout"), QStringLiteral("-subject"), QStringLiteral("-in"),
                                QString::fromStdString(place.string())});
    EXPECT_EQ(read.status, 0) << read.output.toStdString();
    EXPECT_TRUE(read.output.contains(QString::fromStdString(*made.subject)))
        << read.output.toStdString();

    // Without a subject the label names the file; without a chain nothing is offered.
    CertificateRecord unnamed = made;
    unnamed.subject.reset();
    model.signing().exportCertificate(unnamed);
    EXPECT_EQ(offered, QString::fromStdString(made.label + ".cer"));
    // Cleared because the export just above filled it. If it's still empty after the next two
    // exports, the dialog was opened for neither.
    offered.clear();
    CertificateRecord chainless = made;
    chainless.chainDer.reset();
    model.signing().exportCertificate(chainless);
    CertificateRecord damaged = made;
    // Three bytes that end before a DER element is complete, so parsing fails. The export has to
    // give up quietly, just as it does without a chain.
    damaged.chainDer = Blob{0x30, 0x82, 0x05};
    model.signing().exportCertificate(damaged);
    EXPECT_TRUE(offered.isEmpty());

    // A cancelled choice writes nothing.
    std::filesystem::remove(place);
    model.signing().chooseCertificateSavePlace = [](const QString&) {
        return std::optional<std::filesystem::path>();
    };
    model.signing().exportCertificate(made);
    // Means something only because the file from the earlier exports was removed first.
    EXPECT_FALSE(std::filesystem::exists(place));
}

TEST_F(CertificatesModel, TheTrustLineSaysWhoVouchesForTheCertificate) {
    ASSERT_EQ(model.signing().createCertificate(), std::nullopt);
    // The fingerprint of a certificate made on this computer, which is what the trust line looks
    // for in a report.
    const std::string ours = model.signing().defaultCertificate()->fingerprintSha256;
    // Builds a report with only the fields that decide the sentence, so the cases below differ in
    // nothing but the three arguments.
    const auto report = [](bool selfSigned, std::optional<std::string> fingerprint,
                           std::optional<std::string> organisation) {
        PAdES::Report made;
        made.signer = "Nadia Benali";
        made.organisation = std::move(organisation);
        made.issuer = "Barid eSign CA";
        made.selfSigned = selfSigned;
        made.fingerprint = std::move(fingerprint);
        return made;
    };
    // The placeholder takes the organisation, or the signer's name when the report has no
    // organisation.
    const QString madeHere = QStringLiteral(
        "Signed with a certificate created on this computer for %1. It proves the file hasn't "
        "changed, not who signed it to others.");
    const QString madeElsewhere = QStringLiteral(
        "Signed with a certificate its owner made themselves. It proves the file hasn't "
        "changed; who signed it isn't vouched for by anyone else.");
    // The sentence about this computer needs both a self-signed certificate and a fingerprint
    // found in the store. An unknown fingerprint, or none, falls back to the owner's own
    // certificate. When the certificate isn't self-signed the issuer is named, even though the
    // fingerprint in that case is ours.
    const struct {
        PAdES::Report report;
        QString line;
    } cases[] = {
        {report(true, ours, "Stone Bay"), madeHere.arg(QStringLiteral("Stone Bay"))},
        {report(true, ours, std::nullopt), madeHere.arg(QStringLiteral("Nadia Benali"))},
        {report(true, "AA:BB", "Stone Bay"), madeElsewhere},
        {report(true, std::nullopt, "Stone Bay"), madeElsewhere},
        {report(false, ours, "Stone Bay"),
         QStringLiteral("Signed with a certificate issued by Barid eSign CA. Whether this "
                        "computer trusts that issuer is up to the certificate's chain; the "
                        "signature itself is checked here.")},
    };
    for (const auto& one : cases) {
        EXPECT_EQ(model.signing().trustLine(one.report), one.line);
    }

    // A self-signed certificate imported from a .p12 file is in the store
    // too, but it was not created on this computer.
    ASSERT_EQ(
        model.signing().importCertificate(
            p12(QStringLiteral("right horse"), QStringLiteral("/CN=Nadia Benali/O=Atelier Lune")),
            QStringLiteral("right horse")),
        std::nullopt);
    std::optional<std::string> imported;
    // The store now holds two certificates, so the imported one is picked by its kind and not by
    // its position.
    for (const CertificateRecord& certificate : model.signing().certificates()) {
        if (certificate.kind == CertificateRecord::Kind::imported)
            imported = certificate.fingerprintSha256;
    }
    ASSERT_TRUE(imported);
    // The fingerprint is in the store this time, so a lookup by fingerprint alone would give the
    // wrong sentence: the kind of the record has to be checked too.
    EXPECT_EQ(model.signing().trustLine(report(true, imported, "Atelier Lune")), madeElsewhere);
}

TEST_F(CertificatesModel, TenPicturesOfAKindAreTheMostAndTheOtherKindStillSaves) {
    const std::vector<std::uint8_t> png = smallPNG();
    for (int saved = 0; saved < 10; ++saved) {
        // Gives each picture a creation time of its own, so that the order of the list is
        // definite.
        sample.clock->advance(std::chrono::seconds(1));
        ASSERT_EQ(model.signing().saveSignature(png, SignatureImageRecord::Kind::signature,
                                                QStringLiteral("Stone Bay")),
                  std::nullopt);
    }
    const qint64 revision = model.revision();
    EXPECT_EQ(model.signing().saveSignature(png, SignatureImageRecord::Kind::signature,
                                            QStringLiteral("Stone Bay")),
              Worded("You already have 10 saved signatures. Delete one first."));
    // The refused eleventh signature must not count as a change.
    EXPECT_EQ(model.revision(), revision);
    sample.clock->advance(std::chrono::seconds(1));
    // The limit holds for each kind by itself, so initials are still accepted when there are ten
    // signatures: 10 + 1 makes the 11 expected below.
    EXPECT_EQ(model.signing().saveSignature(png, SignatureImageRecord::Kind::initials,
                                            QStringLiteral("Sto")),
              std::nullopt);

    const std::vector<SignatureImageRecord> images = model.signing().signatureImages();
    ASSERT_EQ(images.size(), 11u);
    // The initials were saved last, at a later time, and come first: the newest picture leads the
    // list.
    EXPECT_EQ(images.front().kind, SignatureImageRecord::Kind::initials);
    const std::optional<QImage> picture =
        model.signing().signatureImage(QString::fromStdString(images.front().id));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->size(), QSize(40, 20));

    // Only one picture of this kind is stored, so it is the unreadable data that is refused here
    // and not the limit.
    EXPECT_EQ(model.signing().saveSignature({'n', 'o'}, SignatureImageRecord::Kind::initials,
                                            QStringLiteral("Sto")),
              Worded("That image couldn't be read. Try a PNG or JPEG."));
}

// Bundles of the sample's October, built by the model, with their cover sheet.
class CoverSigning : public CertificatesModel {
protected:
    // Builds the October bundle, waits for it and unpacks its cover sheet to cover.pdf in the
    // sample's folder. On failure it records the reason and returns no bytes, so callers assert
    // that the result isn't empty before they verify it: an empty sheet would otherwise pass for
    // an unsigned one.
    std::vector<std::uint8_t> buildCover() {
        const std::string october =
            sample.store().writer().read([](Connection& c) {
                return c
                    .fetchValue<std::string>("SELECT id FROM period WHERE start_date = ?",
                                             {std::string("2026-10-01")})
                    .value();
            });
        model.handOver().buildBundle(BundleScope::ofPeriod(october), ExportPreset::generic(),
                                     std::nullopt);
        EXPECT_TRUE(QTest::qWaitFor([this] { return model.busy().isEmpty(); }, 120'000));
        // A build that failed leaves no last bundle, so this check has to come before the first
        // file is taken. The model's own message is recorded as the cause.
        if (!model.handOver().lastBundle() || model.handOver().lastBundle()->files.empty()) {
            ADD_FAILURE() << model.errorMessage().toStdString();
            return {};
        }
        const QString zip =
            QString::fromStdString(model.handOver().lastBundle()->files.front().string());
        const QString cover = QString::fromStdString((sample.folder.path() / "cover.pdf").string());
        // A shell is needed for the redirection. The two paths are passed as arguments, $0 and $1,
        // rather than pasted into the script, so spaces or quotes in them do no harm.
        const ToolRun unzipped = runExternal(
            QStringLiteral("sh"),
            {QStringLiteral("-c"), QStringLiteral("unzip -p \"$0\" cover-sheet.pdf > \"$1\""), zip,
             cover});
        EXPECT_EQ(unzipped.status, 0) << unzipped.output.toStdString();
        return fileBytes(cover.toStdString());
    }

    // Reads the cover.pdf that buildCover leaves behind, so it must be called after it.
    ToolRun pdfsig() {
        return runExternal(QStringLiteral("pdfsig"),
                           {QString::fromStdString((sample.folder.path() / "cover.pdf").string())});
    }
};

TEST_F(CoverSigning, WithoutACertificateTheCoverSheetGoesUnsigned) {
    EXPECT_EQ(model.signing().defaultCoverSigner(), nullptr);
    EXPECT_EQ(model.handOver().signerName(), std::nullopt);
    const std::vector<std::uint8_t> cover = buildCover();
    ASSERT_FALSE(cover.empty());
    // One report is returned for each signature, so an empty list means an unsigned sheet. The
    // bundle itself is still made.
    EXPECT_TRUE(PAdES::verify(cover).empty());
}

TEST_F(CoverSigning, TheDefaultCertificateSignsTheCoverSheetLockedAndPdfsigAgrees) {
    ASSERT_EQ(model.signing().createCertificate(), std::nullopt);
    // The sheet is locked whatever lock documents are signed with, and a
    // setting that names no known service asks for no timestamp.
    AppSettings settings = model.settings();
    // Deliberately different from the lock expected on the sheet, which is 1: if the document
    // setting leaked into the cover signature, the check on docMDP below would fail.
    settings.defaultLock = 3;
    settings.timestampAuthority = "No such service";
    // The settings above are a copy, so the changes count only once they are handed back, and that
    // has to happen before the bundle is built.
    model.setSettings(settings);
    const std::shared_ptr<const CoverSigner> signer = model.signing().defaultCoverSigner();
    ASSERT_NE(signer, nullptr);
    // The name promised in the hand-over and the name that goes into the signature must be the
    // same one.
    EXPECT_EQ(QString::fromStdString(signer->name()), model.handOver().signerName());

    const std::vector<std::uint8_t> cover = buildCover();
    ASSERT_FALSE(cover.empty());
    const std::vector<PAdES::Report> reports = PAdES::verify(cover);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].intact);
    EXPECT_EQ(reports[0].docMDP, std::optional<std::int64_t>(1));
    // The baseline level without a timestamp, as expected when the setting names no known service.
    EXPECT_EQ(reports[0].level, "B-B");
    EXPECT_EQ(reports[0].signer, signer->name());

    const ToolRun checked = pdfsig();
    // pdfsig checks the signature independently of the code that made it, and the second phrase
    // shows that it covers the whole file.
    EXPECT_TRUE(checked.output.contains(QStringLiteral("Signature is Valid."))) << checked.output.toStdString();
    EXPECT_TRUE(checked.output.contains(QStringLiteral("Total document signed"))) << checked.output.toStdString();
}

TEST_F(CoverSigning, ACertificateWhoseKeyIsGoneSignsNothing) {
    ASSERT_EQ(model.signing().createCertificate(), std::nullopt);
    // Only the key goes. The record stays in the store, so the facet has to ask the vault before
    // it offers a signer.
    keys->remove(model.signing().defaultCertificate()->id);
    EXPECT_EQ(model.signing().defaultCoverSigner(), nullptr);
    // The hand-over does not promise a signature the bundle will not carry.
    EXPECT_EQ(model.handOver().signerName(), std::nullopt);
    const std::vector<std::uint8_t> cover = buildCover();
    ASSERT_FALSE(cover.empty());
    // The missing key costs the signature, not the bundle: the cover sheet is still there,
    // unsigned.
    EXPECT_TRUE(PAdES::verify(cover).empty());
}

} // namespace certificates_model_test
} // namespace rz
