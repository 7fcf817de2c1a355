#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "bundle/CoverSigner.h"
#include "core/Instant.h"
#include "model/JobTicket.h"
#include "model/ModelTypes.h"
#include "model/Worded.h"
#include "pdftools/PDFTools.h"
#include "pdftools/Redaction.h"
#include "records/CertificateRecord.h"
#include "records/DerivedFileRecord.h"
#include "records/SignatureEventRecord.h"
#include "records/SignatureImageRecord.h"
#include "sign/PAdESReport.h"
#include "sign/Signing.h"
#include "sign/SigningKeyVault.h"
#include "sign/TimestampAuthority.h"
#endif

#include "model/ModelFacet.h"
#include "model/Observed.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QMimeData;

namespace rz {

class Pipeline;

// The signing and PDF tools section of the model: the document being signed
// and the signature being verified, the tool sheet, the certificates and
// signature pictures, and the copies the tools and signing make of a
// document.
class SigningFacet : public ModelFacet {
    Q_OBJECT

public:
    using OptionalSignature = std::optional<SignatureEventRecord>;
    using OptionalToolSheet = std::optional<ToolSheet>;

    explicit SigningFacet(AppModel& model);

    // The model's signing, for whoever holds only the model.
    static SigningFacet& of(const AppModel& model);

    RZ_OBSERVED(QString, signingDocumentID, setSigningDocumentID, {})
    RZ_OBSERVED(Section, signReturn, setSignReturn, Section::review)
    RZ_OBSERVED(OptionalSignature, signingOver, setSigningOver, {})
    RZ_OBSERVED(OptionalSignature, verifying, setVerifying, {})
    RZ_OBSERVED_ALWAYS(OptionalToolSheet, toolSheet, setToolSheet, {})

public:
    // Certificates and signature images

    // The store's certificates, the default one first, then by expiry,
    // latest first; none without a store or when they cannot be read.
    std::vector<CertificateRecord> certificates() const;
    // The active business's default certificate; none without one.
    std::optional<CertificateRecord> defaultCertificate() const;
    // Makes a certificate on this computer. None on success, otherwise the
    // sentence to show (worded when read).
    std::optional<Worded> createCertificate();
    // Imports a provider's certificate file (PKCS#12 bytes and its password).
    // None on success, otherwise the sentence to show (worded when read).
    std::optional<Worded> importCertificate(const std::vector<std::uint8_t>& bytes,
                                            const QString& password);
    // The store's saved signature pictures (signatures and initials).
    std::vector<SignatureImageRecord> signatureImages() const;
    // The picture of one saved signature; none when it cannot be read.
    std::optional<QImage> signatureImage(const QString& id) const;
    // Saves a new signature picture (PNG bytes). None on success, otherwise
    // the sentence to show (worded when read).
    std::optional<Worded> saveSignature(const std::vector<std::uint8_t>& png,
                                        SignatureImageRecord::Kind kind, const QString& label);
    // Saves the certificate itself (DER, without its issuers) where the user
    // chooses through `chooseCertificateSavePlace`, offered its subject (else
    // its label) and ".cer". A certificate without a readable chain, a
    // cancelled choice or a failed write does nothing.
    void exportCertificate(const CertificateRecord& certificate);
    // Who vouches for the certificate of a verified signature, as one
    // sentence: a certificate of this store made here, one its owner made
    // elsewhere, or one an issuer gave.
    QString trustLine(const PAdES::Report& report) const;
    // The signer of bundles' cover sheets: the default certificate with its
    // key from `signingKeys`/`importedSigningKeys`, named by its subject
    // (else its label), locking the sheet against later change and
    // timestamped by the service the settings name. None without a store,
    // a default certificate or its key. What `coverSigner` gives by default.
    std::shared_ptr<const CoverSigner> defaultCoverSigner() const;
    // Where certificates' private keys are kept: self-made ones by
    // certificate id, imported ones by fingerprint. This computer's keyring
    // unless replaced (tests keep them in memory).
    std::shared_ptr<SigningKeyVault> signingKeys = std::make_shared<SecretServiceSigningKeys>(
        std::string(SecretServiceSigningKeys::selfMadeService));
    std::shared_ptr<SigningKeyVault> importedSigningKeys =
        std::make_shared<SecretServiceSigningKeys>(
            std::string(SecretServiceSigningKeys::importedService));
    // Set by the window: modal panels answering at once, none when cancelled.
    // A certificate file (PKCS #12) to open; a place to save a certificate,
    // offered a name; a photo or scan of a signature (PNG, JPEG, HEIC, TIFF).
    std::function<std::optional<std::filesystem::path>()> chooseCertificateFile;
    std::function<std::optional<std::filesystem::path>(const QString& suggestedName)>
        chooseCertificateSavePlace;
    std::function<std::optional<std::filesystem::path>()> chooseSignaturePhoto;

    // A document's derived copies (what the PDF tools made of it), newest
    // first; none without a store or when they cannot be read.
    std::vector<DerivedFileRecord> copies(const QString& documentID) const;
    // Runs one PDF tool operation on the open store now: on success reloads,
    // confirms with the text it returns and gives none; otherwise the
    // sentence to show ("No store is open." without one; worded when read),
    // nothing reloaded.
    std::optional<Worded> tool(const std::function<QString(PDFTools&)>& operation);
    // The same, a problem becoming the blocking report. True on success.
    bool runTool(const std::function<QString(PDFTools&)>& operation);
    // Saves a derived copy's PDF where the user chooses (through
    // `chooseSavePlace`, offered `name`) and shows it; an unreadable copy or
    // a failed write becomes the blocking report, written whole or not at all.
    void exportCopy(const DerivedFileRecord& copy, const QString& name);

    // Signing a document: pages, signing, the signing screen

    // Leaves the signing screen: back to the section signing started from,
    // with no document or signed copy being signed.
    Q_INVOKABLE void endSigning();
    // The pages the signing screen shows for a document: its view file page
    // by page. None without a store, record or readable file; empty for a
    // readable file without pages.
    std::optional<std::vector<Signing::Page>> signingPages(const QString& documentID);
    // The pages of a signed copy, from its own bytes; none without a store
    // or when the copy cannot be read.
    std::optional<std::vector<Signing::Page>> signedPages(const SignatureEventRecord& copy);
    // Draws the signature into a new signed copy of the document as
    // received, at once. On success ends signing, reloads and confirms in
    // `toast` (then opens an e-mail draft with the copy when `thenEmail`);
    // a failure becomes the blocking report and signing stays open.
    void signVisible(const QString& documentID, const Signing::Placement& placement,
                     const std::optional<Signing::Initials>& initials,
                     const std::optional<QString>& location, bool thenEmail);
    // Signs with the certificate on the worker pool, under the busy entry
    // "·Signing…", over the signed copy `over` when given; returns at once.
    // The result arrives as `signVisible`'s does, the level and timestamp
    // in the confirmation. Nothing happens without a store.
    void signCertified(const QString& documentID,
                       const std::optional<Signing::Placement>& placement,
                       const std::optional<Signing::Initials>& initials,
                       const CertificateRecord& certificate, std::optional<PAdES::Lock> lock,
                       const std::optional<QString>& location,
                       const std::optional<SignatureEventRecord>& over, bool thenEmail);
    // The busy entry of a certificate signature.
    static QString signingBusyText();
    // The confirmation of a certificate signature saved as `file`: the
    // outcome's notice when it has one, else the level, and the service that
    // timestamped it when one did.
    static QString certifiedConfirmation(const std::string& file, const PAdES::Outcome& outcome,
                                         const std::optional<std::string>& timestampService);
    // The moment signing works with: the model's clock.
    Instant signingNow() const;
    // The timestamp service the settings name, among `timestampAuthorities`;
    // none for "" or a name that matches none exactly.
    std::optional<TimestampAuthority> chosenTimestampAuthority() const;
    // The services a signature can be timestamped by: the built-in ones;
    // tests give a loopback service instead.
    std::vector<TimestampAuthority> timestampAuthorities = TimestampAuthority::choices();
    // The caption texts this computer remembers between signatures.
    static constexpr std::string_view signNameKey = "Rizozazez.signName";
    static constexpr std::string_view signRoleKey = "Rizozazez.signRole";
    static constexpr std::string_view signPlaceKey = "Rizozazez.signPlace";
    // The remembered text, empty when none.
    QString signCaptionText(std::string_view key) const;
    // Remembers the caption's three texts, empty ones too.
    void keepSignCaption(const QString& name, const QString& role, const QString& place);

private:
    // Ends signing, reloads and shows `confirmation`; then the e-mail draft.
    void signedCopyMade(const QString& documentID, const Signing::SignedCopy& copy,
                        const QString& confirmation, bool thenEmail);

public:
    // PDF tools: operations, tools menu, tool sheet

    // Splits the document into new documents, one per page range, which the
    // intake pipeline takes in on the worker pool under "·Splitting…". The
    // ranges are read against the document's pages first: a text that does
    // not read is returned as the sentence to show and nothing starts; none
    // once the work has started ("No store is open." without a store). The
    // section and the selection stay as they are. The sentence is worded
    // when read.
    std::optional<Worded> splitIntoDocuments(const QString& documentID, const QString& ranges);
    // Joins the documents' pages, in the order given, into one new document
    // in review; the documents stay as they are. Needs two ids or more.
    void merge(const QStringList& documentIDs);
    // Makes one new document from the pictures, a page per picture, which
    // the intake pipeline takes in on the worker pool under "·Making a
    // PDF…"; the new document is then selected in review. Nothing happens
    // without a store or without pictures.
    // The pictures are written to the journal of what was handed in first,
    // and crossed out once the document is made or refused.
    void newDocument(const std::vector<std::vector<std::uint8_t>>& pictures, PDFTools::PageFit fit);
    // The same for pictures the journal already holds (run `journalRun`),
    // into the business they were handed to (none: the active one).
    void newDocument(const std::vector<std::vector<std::uint8_t>>& pictures, PDFTools::PageFit fit,
                     const std::optional<std::string>& business, const std::string& journalRun,
                     std::vector<std::size_t> journalItems);
    // Saves a compressed copy of the document now and confirms it with both
    // sizes; a refusal (the copy would not be smaller) or failure becomes
    // the blocking report.
    void compress(const QString& documentID);
    // The pictures on the clipboard, in its order: the image files copied in
    // a file manager when there are any, else the picture data it carries
    // (PNG, TIFF, JPEG, or HEIC where this computer reads it).
    static std::vector<std::vector<std::uint8_t>> clipboardPictures();
    static std::vector<std::vector<std::uint8_t>> picturesIn(const QMimeData& data);
    // The busy entries of the work that makes new documents.
    static QString mergingBusyText();
    static QString splittingBusyText();
    static QString picturesBusyText();
    // How many pages the tools count for a document: those of its view file,
    // or 1 when it cannot be read.
    std::int64_t toolPageCount(const QString& documentID);
    // The moment the PDF tools stamp on what they make: the model's clock.
    Instant toolsNow() const;

    // Runs `work` with a pipeline over the open store on the worker pool
    // under `entry`, then `done` with its outcome on the main thread while
    // the same store and business are still open; a failure becomes the
    // blocking report. The model's merge of the selection runs on it too.
    // The entry goes whatever happens; `settled`, when given, follows `done`
    // or the report. False without a store.
    template <typename Result>
    bool
    runOnPipeline(const QString& entry,
                  std::function<Result(PDFTools&, const Pipeline&, const JobTicket&, Instant)> work,
                  std::function<void(AppModel&, const Result&)> done,
                  std::function<void(AppModel&)> settled = {});

    // Redact sheet

    // Blacks out the regions in a new copy of the document, read back to
    // verify that nothing under them is left, with the dated footer line.
    // The work runs on the worker pool under the busy entry "·Redacting…"
    // and returns at once; `done` is called on the main thread with none on
    // success (after the reload and the confirmation), otherwise the
    // sentence to show (worded when read), and never once the model is
    // gone. A failed redaction keeps no file and no row.
    void redact(const QString& documentID, const std::vector<Region>& regions,
                std::function<void(std::optional<Worded> problem)> done);
    // The busy entry of a redaction.
    static QString redactingBusyText();
};

} // namespace rz
