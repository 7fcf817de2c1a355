/*
 * Runs the signing of documents for the app model and supplies the pages to show beforehand. A
 * visible signature is made directly on the calling thread, a certificate signature on a pool
 * thread whose result is queued back to the application's thread. Both successes end in
 * signedCopyMade, which leaves the signing screen, reloads, shows the confirmation and may start
 * an e-mail. Failures go to the model's fail without ending the signing. The job ticket ties the
 * background work to the store it began in, so its outcome is not shown after the user has moved
 * elsewhere.
 */
#include "Sign/SigningFacet.h"

#include "Email/EmailFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "records/Record.h"
#include "sign/Signing.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <exception>
#include <stdexcept>

namespace rz {
namespace {

QString signModelText(const std::string& text) {
    return QString::fromStdString(text);
}

// The last component of a store-relative path: the copy's file name.
QString signedFileName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return signModelText(slash == std::string::npos ? path : path.substr(slash + 1));
}

std::optional<std::string> signModelLocation(const std::optional<QString>& location) {
    // A blank field counts as no location at all, so no empty location is handed to the signing.
    if (!location || location->isEmpty()) {
        return std::nullopt;
    }
    return location->toStdString();
}

} // namespace

SigningFacet::SigningFacet(AppModel& model) : ModelFacet(model) {}

SigningFacet& SigningFacet::of(const AppModel& model) {
    return model.signing();
}

void SigningFacet::endSigning() {
    const Section back = signReturn();
    model().setSection(back);
    // Both the document and the copy being signed over are cleared, so the next signing does not
    // start from either.
    setSigningDocumentID({});
    setSigningOver(std::nullopt);
}

// Gives no pages when the store is closed, the record cannot be read or is absent, or the original
// file is not available; the caller cannot tell these cases apart.
std::optional<std::vector<Signing::Page>> SigningFacet::signingPages(const QString& documentID) {
    if (!model().store()) {
        return std::nullopt;
    }
    std::optional<DocumentRecord> document;
    try {
        document = model().store()->writer().read([&](Connection& connection) {
            return Record::fetchOne<DocumentRecord>(connection, {documentID.toStdString()});
        });
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!document) {
        return std::nullopt;
    }
    const std::optional<OriginalFile> file = model().original(*document);
    if (!file) {
        return std::nullopt;
    }
    // The view borrows the bytes held by file, which stays alive until the call has returned.
    return Signing::pages(
        DER::ByteView(reinterpret_cast<const std::uint8_t*>(file->data.constData()),
                      static_cast<std::size_t>(file->data.size())));
}

std::optional<std::vector<Signing::Page>>
SigningFacet::signedPages(const SignatureEventRecord& copy) {
    if (!model().store()) {
        return std::nullopt;
    }
    // Reading and parsing share the try, so a copy that is gone and one that cannot be parsed both
    // give no pages.
    try {
        const std::vector<std::uint8_t> bytes = model().store()->readFile(copy.signedPath);
        return Signing::pages(bytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QString SigningFacet::certifiedConfirmation(const std::string& file, const PAdES::Outcome& outcome,
                                            const std::optional<std::string>& timestampService) {
    // The level the copy got is told in every case: a service that did not
    // answer leaves a B-B signature where B-T was promised.
    if (outcome.notice) {
        return signModelText(
            L("Signed copy saved: %@, cryptographically signed (%@). %@",
              {file, outcome.level, *outcome.notice},
              "After signing without the timestamp the settings asked for: the copy's file "
              "name, the level made (B-B) and why no timestamp was added"));
    }
    if (outcome.tsaURL) {
        return signModelText(
            L("Signed copy saved: %@, cryptographically signed (%@, timestamped by %@).",
              {file, outcome.level, timestampService.value_or(std::string())}));
    }
    return signModelText(
        L("Signed copy saved: %@, cryptographically signed (%@).", {file, outcome.level}));
}

Instant SigningFacet::signingNow() const {
    return model().services().clock->now();
}

QString SigningFacet::signingBusyText() {
    return QStringLiteral("\u00B7") + signModelText(L("Signing…"));
}

// The setting is matched by name. A name that is not in the list gives no authority, and
// signCertified then asks for a signature without a timestamp.
std::optional<TimestampAuthority> SigningFacet::chosenTimestampAuthority() const {
    for (const TimestampAuthority& authority : timestampAuthorities) {
        if (authority.name == model().settings().timestampAuthority) {
            return authority;
        }
    }
    return std::nullopt;
}

QString SigningFacet::signCaptionText(std::string_view key) const {
    if (!model().services().preferences) {
        return {};
    }
    const std::optional<nlohmann::json> value = model().services().preferences->value(key);
    // A missing value and one of another JSON type both read as an empty text.
    return value && value->is_string() ? signModelText(value->get<std::string>()) : QString();
}

void SigningFacet::keepSignCaption(const QString& name, const QString& role, const QString& place) {
    if (!model().services().preferences) {
        return;
    }
    try {
        // The three writes share one try, so a failure skips those after it and may leave the
        // earlier ones stored.
        model().services().preferences->setValue(signNameKey, name.toStdString());
        model().services().preferences->setValue(signRoleKey, role.toStdString());
        model().services().preferences->setValue(signPlaceKey, place.toStdString());
    } catch (const std::exception&) {
        // Only a convenience for the next signature: the signing goes on.
    }
}

void SigningFacet::signedCopyMade(const QString& documentID, const Signing::SignedCopy& copy,
                                  const QString& confirmation, bool thenEmail) {
    // The section changes first, so it cannot override whatever the e-mail step does at the end.
    // The e-mail is given the event of this copy, not just the document.
    endSigning();
    model().reload();
    model().setToast(confirmation);
    if (thenEmail) {
        model().emails().emailDocument(documentID, signModelText(copy.eventID));
    }
}

void SigningFacet::signVisible(const QString& documentID, const Signing::Placement& placement,
                               const std::optional<Signing::Initials>& initials,
                               const std::optional<QString>& location, bool thenEmail) {
    if (!model().store()) {
        return;
    }
    // Declared outside the try so that only the signing itself is covered: an error while
    // finishing afterwards is not reported as a failed signing.
    Signing::SignedCopy copy;
    try {
        copy = Signing(*model().store())
                   .signVisible(documentID.toStdString(), placement, initials, std::nullopt,
                                signModelLocation(location), model().services().clock->now());
    } catch (const std::exception& error) {
        model().fail(error, documentID);
        return;
    }
    signedCopyMade(documentID, copy,
                   signModelText(L("Signed copy saved: %@. The original is unchanged.",
                                   {signedFileName(copy.path).toStdString()})),
                   thenEmail);
}

void SigningFacet::signCertified(const QString& documentID,
                                 const std::optional<Signing::Placement>& placement,
                                 const std::optional<Signing::Initials>& initials,
                                 const CertificateRecord& certificate,
                                 std::optional<PAdES::Lock> lock,
                                 const std::optional<QString>& location,
                                 const std::optional<SignatureEventRecord>& over, bool thenEmail) {
    if (!model().store()) {
        return;
    }
    // The worker uses the store held by this ticket, not the model's current one, which may have
    // changed by the time it runs.
    const JobTicket ticket = model().jobTicket();
    std::shared_ptr<void> writing = model().beginWriting(ticket);
    // Kept in a variable because the same text is later used to find and remove the entry from the
    // busy list.
    const QString busyText = signingBusyText();
    QStringList entries = model().busy();
    entries.prepend(busyText);
    model().setBusy(entries);
    const std::optional<TimestampAuthority> timestamp = chosenTimestampAuthority();
    Signing::Certification request{.placement = placement,
                                   .initials = initials,
                                   .certificate = certificate,
                                   .lock = lock,
                                   .timestamp = timestamp,
                                   .reason = std::nullopt,
                                   .location = signModelLocation(location),
                                   .over = over};
    // Read before the work is handed over, so the signing time is when signing was requested, not
    // when a pool thread became free.
    const Instant now = model().services().clock->now();
    struct Result {
        std::optional<Signing::Certified> made;
        std::exception_ptr failure;
    };
    // The model can be destroyed while the worker runs. The guard is only carried along there and
    // is tested back on the application's thread.
    QPointer<AppModel> guard(&model());
    // Copied out of the facet so that the worker never reaches through `this`.
    auto keys = signingKeys;
    auto importedKeys = importedSigningKeys;
    const std::string id = documentID.toStdString();
    // The key, the PDF and the timestamp service are worked on away from
    // the interface; the store is held until the signing is done.
    QThreadPool::globalInstance()->start([guard, ticket, writing = std::move(writing), keys,
                                          importedKeys, id, now, documentID, busyText, thenEmail,
                                          timestamp, request = std::move(request)]() mutable {
        Result result;
        try {
            result.made =
                Signing(*ticket.store).signCertified(id, request, *keys, *importedKeys, now);
        } catch (...) {
            // An exception must not leave a pool task, so anything thrown is stored and carried to
            // the application's thread.
            result.failure = std::current_exception();
        }
        // Given up as soon as the signing ends, on success and failure alike, so the hold does not
        // last until the queued call gets its turn. The lambda is mutable for this and for passing
        // request on.
        writing.reset();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, ticket, result = std::move(result), documentID, busyText, thenEmail,
             timestamp]() {
                if (!guard) {
                    return;
                }
                AppModel& model = *guard;
                QStringList remaining = model.busy();
                // Removed before the ticket is checked; otherwise the busy entry would stay after
                // a switch to another store or business.
                remaining.removeAll(busyText);
                model.setBusy(remaining);
                // The signed copy stays with its own document, in the store
                // and business it was made in.
                if (!model.stillOpen(ticket, "signing")) {
                    return;
                }
                if (result.failure) {
                    // Rethrowing is the way to get the error back out of the exception_ptr;
                    // anything not derived from std::exception is reported with a general text.
                    try {
                        std::rethrow_exception(result.failure);
                    } catch (const std::exception& error) {
                        model.fail(error, documentID);
                    } catch (...) {
                        model.fail(std::runtime_error("signing failed"), documentID);
                    }
                    return;
                }
                // The worker fills either made or failure, and failure has been ruled out above,
                // so made holds a value.
                const Signing::Certified& made = *result.made;
                const std::string file = signedFileName(made.copy.path).toStdString();
                const QString confirmation = certifiedConfirmation(
                    file, made.outcome,
                    timestamp ? std::optional<std::string>(timestamp->name) : std::nullopt);
                model.signing().signedCopyMade(documentID, made.copy, confirmation, thenEmail);
            },
            Qt::QueuedConnection);
    });
}

} // namespace rz
