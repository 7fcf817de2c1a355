/*
 * Reads and changes the certificates and signature pictures of the open store, words the trust in
 * a verified signature, and builds the signer for cover sheets. The store work goes through a
 * Certificates or Signing object made for the single call, so nothing read is cached here. Lookups
 * turn a missing store or an exception into an empty result. The calls that write to the store
 * return a sentence on failure and reload the model only after success. The trust wording and the
 * cover signer build on the same lookups, so a failed read reaches them as "nothing found".
 */
#include "Sign/SigningFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "sign/Certificates.h"
#include "sign/DER.h"
#include "sign/PAdES.h"
#include "sign/Signing.h"
#include "sign/TimestampAuthority.h"

#include <QImage>
#include <QSaveFile>
#include <algorithm>
#include <stdexcept>

namespace rz {

namespace {

Worded noStoreSentence() {
    // The text is looked up inside the lambda, so it is worded when it is read and not when the
    // failure happens.
    return Worded::of([] { return L("No store is open."); });
}

// Signs cover sheets with one certificate fixed when it is made: it holds
// only values (the identity with its key, the name, the timestamp service
// and the clock), so any thread may call it.
class CertificateCoverSigner final : public CoverSigner {
public:
    CertificateCoverSigner(std::string name, std::shared_ptr<const SigningIdentity> identity,
                           std::optional<TimestampAuthority> timestamp,
                           std::shared_ptr<Clock> clock)
        : name_(std::move(name)), identity_(std::move(identity)), timestamp_(std::move(timestamp)),
          clock_(std::move(clock)) {}

    std::string name() const override { return name_; }

    // Takes the time anew on each call, so one signer used for two sheets gives each its own
    // moment. Nothing is caught here: an exception from the signing reaches whoever asked for the
    // signature.
    std::vector<std::uint8_t> sign(std::span<const std::uint8_t> pdf,
                                   std::string_view reason) const override {
        // The sheet states what the bundle holds: nothing may change it
        // afterwards, whatever lock the user signs documents with.
        PAdES::Request request{.signerName = name_,
                               .reason = std::string(reason),
                               .location = std::nullopt,
                               .lock = PAdES::Lock::final,
                               .timestamp = timestamp_,
                               .now = clock_->now()};
        // The span only borrows the caller's bytes, so they are copied into a buffer of their own.
        // Of the result only the signed bytes are passed on.
        return PAdES::signBlocking(DER::Bytes(pdf.begin(), pdf.end()), identity_,
                                   std::move(request))
            .bytes;
    }

private:
    std::string name_;
    std::shared_ptr<const SigningIdentity> identity_;
    std::optional<TimestampAuthority> timestamp_;
    // Shared with the model's services, so the clock stays alive for as long as the signer does,
    // even on another thread.
    std::shared_ptr<Clock> clock_;
};

} // namespace

std::vector<CertificateRecord> SigningFacet::certificates() const {
    if (!model().store()) {
        return {};
    }
    try {
        return Certificates(*model().store(), *signingKeys, *importedSigningKeys).all();
    } catch (const std::exception&) {
        // A failed read looks the same to the caller as a store without certificates.
        return {};
    }
}

std::optional<CertificateRecord> SigningFacet::defaultCertificate() const {
    if (!model().store()) {
        return std::nullopt;
    }
    try {
        return Certificates(*model().store(), *signingKeys, *importedSigningKeys)
            .defaultCertificate();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<Worded> SigningFacet::createCertificate() {
    if (!model().store()) {
        return noStoreSentence();
    }
    try {
        Certificates(*model().store(), *signingKeys, *importedSigningKeys)
            .createSelfMade(model().services().clock->now());
    } catch (const CertificatesFailure& failure) {
        // The failure is captured by value because the sentence is worded after this handler has
        // ended. This handler stands before the general one so that the failure's own description
        // is shown.
        return Worded::of([failure] { return failure.description(); });
    } catch (const std::exception&) {
        return errorWorded(std::current_exception());
    }
    // Reached only when the certificate was made; every failure above returns first and leaves the
    // model as it was.
    model().reload();
    return std::nullopt;
}

std::optional<Worded> SigningFacet::importCertificate(const std::vector<std::uint8_t>& bytes,
                                                      const QString& password) {
    if (!model().store()) {
        return noStoreSentence();
    }
    // The password lives only for this call: it is handed to the import and
    // never kept, logged or written anywhere.
    try {
        // toStdString gives UTF-8, so a password with "é" reaches the import with two bytes for
        // that letter.
        const std::string secret = password.toStdString();
        Certificates(*model().store(), *signingKeys, *importedSigningKeys)
            .importP12(bytes, secret, model().services().clock->now());
    } catch (const CertificatesFailure& failure) {
        return Worded::of([failure] { return failure.description(); });
    } catch (const DER::ParseError&) {
        // Bytes that do not parse as DER get the same sentence as a certificate file that is
        // unreadable, not a parser's message.
        return Worded::of([] { return CertificatesFailure::unreadable().description(); });
    } catch (const std::exception&) {
        return errorWorded(std::current_exception());
    }
    model().reload();
    return std::nullopt;
}

void SigningFacet::exportCertificate(const CertificateRecord& certificate) {
    if (!certificate.chainDer) {
        return;
    }
    std::vector<DER::Node> elements;
    try {
        // The chain is a run of DER elements one after another; the first is the certificate
        // itself and the only one written below.
        elements = DER::parseAll(*certificate.chainDer);
    } catch (const std::exception&) {
        return;
    }
    // Checked before the panel opens, so the user is not asked for a place when there is nothing
    // to save. An unset std::function would throw when called.
    if (elements.empty() || !chooseCertificateSavePlace) {
        return;
    }
    // Without a subject, a certificate labelled "Office" is offered as "Office.cer".
    const std::string& name = certificate.subject ? *certificate.subject : certificate.label;
    const std::optional<std::filesystem::path> place =
        chooseCertificateSavePlace(QString::fromStdString(name + ".cer"));
    if (!place) {
        return;
    }
    const DER::Bytes& der = elements.front().encoded;
    QSaveFile file(QString::fromStdString(place->string()));
    // QSaveFile writes to a temporary file and replaces the target only on commit. If opening
    // fails or fewer bytes than asked are written, commit is skipped and a file already at that
    // place keeps its content.
    if (file.open(QIODevice::WriteOnly) &&
        file.write(reinterpret_cast<const char*>(der.data()), static_cast<qint64>(der.size())) ==
            static_cast<qint64>(der.size())) {
        file.commit();
    }
}

std::vector<SignatureImageRecord> SigningFacet::signatureImages() const {
    if (!model().store()) {
        return {};
    }
    try {
        return Signing(*model().store()).images();
    } catch (const std::exception&) {
        return {};
    }
}

std::optional<QImage> SigningFacet::signatureImage(const QString& id) const {
    if (!model().store()) {
        return std::nullopt;
    }
    try {
        const DER::Bytes png = Signing(*model().store()).imageData(id.toStdString());
        QImage image;
        // No format is named, so Qt recognises it from the data. Bytes that do not decode give
        // none, just like a picture that cannot be read.
        if (!image.loadFromData(png.data(), static_cast<int>(png.size()))) {
            return std::nullopt;
        }
        return image;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<Worded> SigningFacet::saveSignature(const std::vector<std::uint8_t>& png,
                                                  SignatureImageRecord::Kind kind,
                                                  const QString& label) {
    if (!model().store()) {
        return noStoreSentence();
    }
    try {
        Signing(*model().store())
            .saveImage(png, kind, label.toStdString(), model().services().clock->now());
    } catch (const SigningFailure& failure) {
        return Worded::of([failure] { return failure.description(); });
    } catch (const std::exception&) {
        return errorWorded(std::current_exception());
    }
    model().reload();
    return std::nullopt;
}

QString SigningFacet::trustLine(const PAdES::Report& report) const {
    if (report.selfSigned) {
        // When the certificates cannot be read this list is empty, and the sentence falls back to
        // "its owner made themselves".
        const std::vector<CertificateRecord> known = certificates();
        // Only a certificate this store made itself was created here: one
        // imported from a .p12 file was made wherever its owner made it.
        const bool madeHere =
            report.fingerprint &&
            std::any_of(known.begin(), known.end(), [&](const CertificateRecord& certificate) {
                // Both conditions are needed: a self-signed certificate imported from a file
                // matches by fingerprint but is not of kind self, so it gets the second sentence.
                // A report without a fingerprint gets it too.
                return certificate.fingerprintSha256 == *report.fingerprint &&
                       certificate.kind == CertificateRecord::Kind::self;
            });
        if (madeHere) {
            return QString::fromStdString(
                L("Signed with a certificate created on this computer for %@. It proves the file "
                  "hasn't changed, not who signed it to others.",
                  {report.organisation.value_or(report.signer)}));
        }
        return QString::fromStdString(
            L("Signed with a certificate its owner made themselves. It proves the file hasn't "
              "changed; who signed it isn't vouched for by anyone else."));
    }
    return QString::fromStdString(
        L("Signed with a certificate issued by %@. Whether this computer trusts that issuer is up "
          "to the certificate's chain; the signature itself is checked here.",
          {report.issuer}));
}

std::shared_ptr<const CoverSigner> SigningFacet::defaultCoverSigner() const {
    if (!model().store()) {
        return nullptr;
    }
    const std::optional<CertificateRecord> certificate = defaultCertificate();
    if (!certificate) {
        return nullptr;
    }
    std::shared_ptr<const SigningIdentity> identity;
    try {
        // The current time is passed so that expiry is judged now, when the signer is made, and
        // not at each later signature.
        identity = Certificates(*model().store(), *signingKeys, *importedSigningKeys)
                       .identity(*certificate, model().services().clock->now());
    } catch (const std::exception&) {
        // No key any more (or an expired certificate): the sheet goes unsigned.
        return nullptr;
    }
    // The service is looked up from the settings here and copied into the signer; changing the
    // setting later affects only signers made afterwards.
    return std::make_shared<CertificateCoverSigner>(
        certificate->subject.value_or(certificate->label), std::move(identity),
        TimestampAuthority::named(model().settings().timestampAuthority), model().services().clock);
}

} // namespace rz
