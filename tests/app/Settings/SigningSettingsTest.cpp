/*
 * Checks the signing settings first as pure functions that word certificate notes, questions and
 * timestamp choices, then as a pane over a sample business. The pane reads its rows from the model
 * and sends each action back to it, so the tests act on one side and look at the other: rows, key
 * vaults, saved files and stored settings. Two separate vaults in memory hold the keys, one for
 * certificates made here and one for imported ones, which lets a test ask directly whether a key
 * exists. The last test runs the pane with no store open.
 */
#include "Settings/SigningSettings.h"

#include "Sign/SigningFacet.h"
#include "app/Sign/CertificateFiles.h"
#include "app/model/SampleModel.h"
#include "core/Localized.h"
#include "sign/SigningKeyVault.h"

#include <QSignalSpy>
#include <QVariantMap>
#include <algorithm>
#include <gtest/gtest.h>

namespace rz {
namespace signing_settings_test {

using namespace Qt::StringLiterals;
using sample_model::SampleModel;

// 12 March 2027, 09:30 UTC.
const Instant march12 = Instant(std::chrono::sys_days(std::chrono::year(2027) /
                                                      std::chrono::March / 12)) +
                        std::chrono::hours(9) + std::chrono::minutes(30);

// Builds a record with a fixed id, label and fingerprint, so the cases differ only in the four
// things the texts depend on.
CertificateRecord certificate(CertificateRecord::Kind kind, std::optional<std::string> subject,
                              std::optional<std::string> issuer, std::optional<Instant> notAfter) {
    CertificateRecord made = CertificateRecord::create("c1", "Atelier Lune", kind, "AB:CD");
    made.subject = std::move(subject);
    made.issuer = std::move(issuer);
    made.notAfter = notAfter;
    return made;
}

// Fixes language and locale to English for the table below; other languages call the
// two-argument-longer function directly.
QString note(const CertificateRecord& record) {
    return signing_pane::note(record, "en", "en");
}

// The kind chooses the sentence, a missing issuer becomes "a provider", and a missing end date
// drops the whole "valid to" part instead of leaving it open.
TEST(SigningPane, ACertificatesNoteSaysWhoMadeItForWhomAndUntilWhen) {
    using Kind = CertificateRecord::Kind;
    struct Case {
        CertificateRecord record;
        const char* note;
    };
    const Case cases[] = {
        {certificate(Kind::self, "Stone Bay", std::nullopt, march12),
         "Made on this computer for Stone Bay, key in its keyring (software key) · valid to "
         "12\u00A0Mar\u00A02027"},
        {certificate(Kind::self, std::nullopt, std::nullopt, std::nullopt),
         "Made on this computer for , key in its keyring (software key)"},
        {certificate(Kind::imported, "Nadia Benali", "Barid eSign CA", march12),
         "Issued by Barid eSign CA to Nadia Benali · valid to 12\u00A0Mar\u00A02027"},
        {certificate(Kind::imported, "Nadia Benali", std::nullopt, std::nullopt),
         "Issued by a provider to Nadia Benali"},
        {certificate(Kind::imported, std::nullopt, std::nullopt, std::nullopt),
         "Issued by a provider to "},
    };
    // The expected dates hold non-breaking spaces (U+00A0), so an ordinary space in the note would
    // fail the comparison.
    for (const Case& each : cases) {
        EXPECT_EQ(note(each.record), QString::fromUtf8(each.note));
    }
    // Other languages write the day as their locale does.
    const QString french = signing_pane::note(
        certificate(Kind::imported, "N", "I", march12), "fr", "fr_FR");
    EXPECT_TRUE(french.contains(QStringLiteral("12\u00A0mars\u00A02027"))) << french.toStdString();
}

TEST(SigningPane, TheCoverSheetLineAndTheDeletionQuestionFollowTheCertificate) {
    using Kind = CertificateRecord::Kind;
    // The line takes an optional record; an empty one means there is nothing to sign with.
    EXPECT_EQ(signing_pane::coverSheetLine(std::nullopt),
              QStringLiteral("Not signed: no certificate yet"));
    EXPECT_EQ(signing_pane::coverSheetLine(certificate(Kind::self, "Stone Bay", {}, {})),
              QStringLiteral("Signed with Stone Bay"));
    EXPECT_EQ(signing_pane::coverSheetLine(certificate(Kind::self, std::nullopt, {}, {})),
              QStringLiteral("Signed with "));

    // The title names the certificate by its label, so it reads in full even though this record
    // has no subject.
    EXPECT_EQ(signing_pane::deleteTitle(certificate(Kind::self, {}, {}, {})),
              QStringLiteral("Delete Atelier Lune?"));
    // The two kinds need different warnings: deleting a certificate made here removes its key from
    // the keyring, whereas an imported one leaves its key there.
    EXPECT_TRUE(signing_pane::deleteMessage(Kind::self)
                    .startsWith(QStringLiteral("Its key leaves the keyring")));
    EXPECT_TRUE(signing_pane::deleteMessage(Kind::imported)
                    .contains(QStringLiteral("the key stays in your keyring")));
}

// Pulls the stored value out of each option and leaves the label behind. The "None" choice shows
// up as an empty string.
QStringList valuesOf(const QVariantList& options) {
    QStringList values;
    for (const QVariant& each : options) {
        values.append(each.toMap().value(QStringLiteral("value")).toString());
    }
    return values;
}

// An address is offered if it uses https, or if plain http stays on this computer. Whatever is
// refused, the "None" choice remains.
TEST(SigningPane, OnlyServicesReachedOverHttpsOrOnThisComputerAreOffered) {
    // Every built-in service is offered, by name, then none.
    const QVariantList builtIn = signing_pane::timestampOptions(TimestampAuthority::choices());
    EXPECT_EQ(valuesOf(builtIn), (QStringList{u"DigiCert"_s, u"Sectigo"_s, u"GlobalSign"_s,
                                              u"Certum"_s, u"FreeTSA"_s, QString()}));
    EXPECT_EQ(builtIn.front().toMap().value(QStringLiteral("label")), QStringLiteral("DigiCert"));
    EXPECT_EQ(builtIn.back().toMap().value(QStringLiteral("label")),
              QStringLiteral("None (PAdES-B-B)"));

    struct Case {
        const char* url;
        bool offered;
    };
    const Case cases[] = {
        {"https://tsa.example.org/stamp", true},
        {"http://127.0.0.1:3180/granted", true},
        {"http://[::1]:3180/granted", true},
        {"http://localhost:3180/granted", true},
        {"http://tsa.example.org/stamp", false},
        {"http://192.168.1.20/stamp", false},
        {"not an address", false},
        {"", false},
        {"https://evil@127.0.0.1/", false},
        {"http://evil@127.0.0.1/", false},
        {"http://127.0.0.1@evil.example/", false},
        {"http://127.0.0.1.evil.example/", false},
        {"http://localhost.evil.example/", false},
    };
    for (const Case& each : cases) {
        // Each address is tried as the only service, so the result is either that service followed
        // by "None", or "None" alone.
        const QVariantList options =
            signing_pane::timestampOptions({TimestampAuthority{"Service", each.url, nullptr}});
        EXPECT_EQ(valuesOf(options),
                  (each.offered ? QStringList{u"Service"_s, QString()} : QStringList{QString()}))
            << each.url;
    }
}

// The pane over the sample business, its keys in memory.
class SigningPaneOverSample : public ::testing::Test {
protected:
    // The vaults are swapped in before the pane gets the model, so no test touches the real
    // keyring of the machine.
    SigningPaneOverSample() {
        sample.model.signing().signingKeys = keys;
        sample.model.signing().importedSigningKeys = importedKeys;
        pane.setModel(&sample.model);
    }

    // Reads the id as the view would, from the row's map. The index must exist, so tests assert
    // the number of rows first.
    QString idAt(int index) const {
        return pane.certificates().at(index).toMap().value(QStringLiteral("id")).toString();
    }
    // Returns every marked row rather than the first, so comparing with a list of one id also
    // proves that no second default exists.
    QStringList defaults() const {
        QStringList marked;
        for (const QVariant& row : pane.certificates()) {
            if (row.toMap().value(QStringLiteral("isDefault")).toBool()) {
                marked.append(row.toMap().value(QStringLiteral("id")).toString());
            }
        }
        return marked;
    }

    // Declared before the pane, so the model it holds outlives the pane that points to it.
    SampleModel sample;
    std::shared_ptr<MemorySigningKeys> keys = std::make_shared<MemorySigningKeys>();
    std::shared_ptr<MemorySigningKeys> importedKeys = std::make_shared<MemorySigningKeys>();
    SigningSettings pane;
};

// The first certificate becomes the default by itself, a later one does not take that place, and
// only makeDefault() moves it.
TEST_F(SigningPaneOverSample, MakingCertificatesListsThemWithOneDefault) {
    EXPECT_TRUE(pane.certificates().isEmpty());
    EXPECT_FALSE(pane.hasCertificates());
    EXPECT_EQ(pane.coverSheetLine(), QStringLiteral("Not signed: no certificate yet"));
    EXPECT_EQ(pane.makeTitle(), QStringLiteral("Make a certificate for Stone Bay"));

    pane.makeCertificate();
    EXPECT_EQ(pane.problem(), QString());
    ASSERT_EQ(pane.certificates().size(), 1);
    EXPECT_TRUE(pane.hasCertificates());
    EXPECT_EQ(defaults(), QStringList{idAt(0)});
    const QVariantMap first = pane.certificates().at(0).toMap();
    EXPECT_TRUE(first.value(QStringLiteral("note"))
                    .toString()
                    .startsWith(QStringLiteral("Made on this computer for Stone Bay")));
    EXPECT_TRUE(pane.coverSheetLine().startsWith(QStringLiteral("Signed with Stone Bay")));

    pane.makeCertificate();
    ASSERT_EQ(pane.certificates().size(), 2);
    const QString firstID = first.value(QStringLiteral("id")).toString();
    EXPECT_EQ(defaults(), QStringList{firstID});
    // Finds the new certificate by elimination, so the test does not rely on the order of the
    // rows.
    const QString other = idAt(0) == firstID ? idAt(1) : idAt(0);
    pane.makeDefault(other);
    EXPECT_EQ(defaults(), QStringList{other});
    // An id the store does not hold changes nothing.
    pane.makeDefault(QStringLiteral("no such certificate"));
    EXPECT_EQ(defaults(), QStringList{other});
}

// Exports through the pane, then proves both that the file is a readable certificate and that the
// private key is not inside it.
TEST_F(SigningPaneOverSample, ExportingSavesTheCertificateWithoutItsKey) {
    pane.makeCertificate();
    const QString id = idAt(0);
    QString offered;
    const std::filesystem::path place = sample.folder.path() / "exported.cer";
    // Stands in for the save dialog: it records the suggested name and answers with a path in the
    // sample's folder.
    sample.model.signing().chooseCertificateSavePlace = [&](const QString& name) {
        offered = name;
        return std::optional(place);
    };
    pane.exportCertificate(id);
    EXPECT_EQ(offered, QStringLiteral("Stone Bay SARL.cer"));
    const std::vector<std::uint8_t> saved = certificate_files::fileBytes(place);
    ASSERT_FALSE(saved.empty());
    const std::optional<DER::Bytes> key = keys->load(id.toStdString());
    // Without a key in the vault the search below would prove nothing, and reading through the
    // empty optional would be undefined.
    ASSERT_TRUE(key);
    // std::search returns the end iterator when the key's bytes occur nowhere in the file.
    EXPECT_EQ(std::search(saved.begin(), saved.end(), key->begin(), key->end()), saved.end());
    // Lets the openssl command line tool parse the file as DER; exit status 0 means that a
    // separate program accepts it. The tool has to be installed where the tests run.
    EXPECT_EQ(certificate_files::runExternal(
                  u"openssl"_s, {u"x509"_s, u"-inform"_s, u"DER"_s, u"-noout"_s, u"-in"_s,
                                 QString::fromStdString(place.string())})
                  .status,
              0);
}

// askDelete() only remembers the id. The certificate and its key go when confirmDelete() is
// called, and cancelDelete() forgets the id and leaves both in place.
TEST_F(SigningPaneOverSample, DeletingAsksFirstAndCancellingKeepsTheCertificate) {
    pane.makeCertificate();
    const QString id = idAt(0);
    ASSERT_TRUE(keys->load(id.toStdString()));
    QSignalSpy deleting(&pane, &SigningSettings::deletingChanged);

    pane.askDelete(id);
    EXPECT_EQ(pane.deletingID(), id);
    EXPECT_EQ(pane.deleteMessage(), signing_pane::deleteMessage(CertificateRecord::Kind::self));
    pane.cancelDelete();
    EXPECT_EQ(pane.deletingID(), QString());
    EXPECT_EQ(pane.certificates().size(), 1);
    EXPECT_TRUE(keys->load(id.toStdString()));

    pane.askDelete(id);
    pane.confirmDelete();
    EXPECT_EQ(pane.deletingID(), QString());
    EXPECT_TRUE(pane.certificates().isEmpty());
    // The key must leave the vault together with the record, as the message for this kind says.
    EXPECT_FALSE(keys->load(id.toStdString()));
    EXPECT_EQ(pane.coverSheetLine(), QStringLiteral("Not signed: no certificate yet"));
    // Two rounds with two changes each: the id is set by asking and cleared by cancelling or
    // confirming.
    EXPECT_EQ(deleting.count(), 4);
}

// Gathers every text the pane can show for an imported certificate and searches it for the
// password and the key.
TEST_F(SigningPaneOverSample, AnImportedCertificateShowsNeitherItsKeyNorItsPassword) {
    const QString password = QStringLiteral("open sesame 8x!Q");
    const std::filesystem::path file = certificate_files::p12File(
        sample.folder.path(), password, QStringLiteral("/CN=Nadia Benali"));
    ASSERT_FALSE(file.empty());
    // An empty optional is the success value here; otherwise the import returns what went wrong.
    ASSERT_EQ(
        sample.model.signing().importCertificate(certificate_files::fileBytes(file), password),
        std::nullopt);
    ASSERT_EQ(pane.certificates().size(), 1);
    const QVariantMap row = pane.certificates().at(0).toMap();
    // QVariantMap keeps its keys sorted, so the list can be compared in order. A field added to
    // the row fails here and has to be considered before it reaches the view.
    EXPECT_EQ(QStringList(row.keys()),
              (QStringList{u"fingerprint"_s, u"id"_s, u"isDefault"_s, u"label"_s, u"note"_s}));
    // Subject and issuer are the same name because the generated test certificate is self-signed.
    EXPECT_TRUE(row.value(QStringLiteral("note"))
                    .toString()
                    .startsWith(QStringLiteral("Issued by Nadia Benali to Nadia Benali · valid to ")))
        << row.value(QStringLiteral("note")).toString().toStdString();

    const CertificateRecord stored = sample.model.signing().certificates().at(0);
    // Imported keys are looked up by the certificate's fingerprint, unlike keys made here, which
    // are stored under the certificate's id.
    const std::optional<DER::Bytes> key = importedKeys->load(stored.fingerprintSha256);
    ASSERT_TRUE(key);
    const QString keyHex = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(key->data()), static_cast<qsizetype>(key->size()))
            .toHex());
    // The deletion is opened so that its title and message have text to search.
    pane.askDelete(row.value(QStringLiteral("id")).toString());
    QStringList shown{pane.coverSheetLine(), pane.deleteTitle(), pane.deleteMessage(),
                      pane.problem()};
    for (const QVariant& value : row) {
        shown.append(value.toString());
    }
    for (const QString& text : shown) {
        EXPECT_FALSE(text.contains(password)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("sesame"))) << text.toStdString();
        // Lower case without colons matches the form of keyHex, so a key printed as "AB:CD" would
        // still be found. 32 hex digits are the key's first 16 bytes, enough to catch a shortened
        // display as well.
        EXPECT_FALSE(text.toLower().remove(u':').contains(keyHex.left(32)))
            << text.toStdString();
    }
    EXPECT_EQ(pane.deleteMessage(), signing_pane::deleteMessage(CertificateRecord::Kind::imported));
}

// The setters save without a separate confirm step. Reloading the model before reading back shows
// that the values reached the store and not just the pane.
TEST_F(SigningPaneOverSample, ThePickersWriteTheirSettingAtOnce) {
    EXPECT_EQ(pane.timestampAuthority(), QStringLiteral("DigiCert"));
    EXPECT_EQ(pane.defaultLock(), 2);

    pane.setTimestampAuthority(QString());
    EXPECT_EQ(sample.model.settings().timestampAuthority, "");
    pane.setTimestampAuthority(QStringLiteral("FreeTSA"));
    pane.setDefaultLock(1);
    // What the store now holds, as a model opening it afresh reads it.
    sample.model.reload();
    EXPECT_EQ(pane.timestampAuthority(), QStringLiteral("FreeTSA"));
    EXPECT_EQ(pane.defaultLock(), 1);
    // The setting holds only a name; the signing side must resolve it to the matching service.
    EXPECT_EQ(sample.model.signing().chosenTimestampAuthority()->name, "FreeTSA");
}

// The pane has a model, but no store was attached to it. Texts fall back to general wording,
// making a certificate reports a problem, and the other actions do nothing.
TEST(SigningPaneWithoutStore, MakingACertificateSaysNoStoreIsOpen) {
    testing::TemporaryFolder folder;
    AppModel model(sample_model::servicesIn(folder.path(),
                                            std::make_shared<FixedClock>(StonebayOctober::now())));
    SigningSettings pane;
    pane.setModel(&model);
    EXPECT_EQ(pane.makeTitle(), QStringLiteral("Make a certificate for your business"));
    EXPECT_TRUE(pane.certificates().isEmpty());
    pane.makeCertificate();
    EXPECT_EQ(pane.problem(), QStringLiteral("No store is open."));
    // Nothing happens to certificates without a store.
    pane.makeDefault(QStringLiteral("c1"));
    pane.askDelete(QStringLiteral("c1"));
    // No deletion question may open for a certificate that cannot be found.
    EXPECT_EQ(pane.deletingID(), QString());
}

} // namespace signing_settings_test
} // namespace rz
