/*
 * Presents the signing settings: the certificates, the timestamp authority, the default lock and
 * the question asked before a deletion. The functions in signing_pane turn records into words and
 * options without needing a model, and the class feeds them from the model or gives fallbacks when
 * there is none. Changes to certificates go through one helper that reloads the model afterwards,
 * while the two settings are saved as a changed copy of the whole settings. Deleting takes two
 * steps, with the certificate in question held in between.
 */
#include "Settings/SigningSettings.h"

#include "Sign/SignScreenTexts.h"
#include "Sign/SigningFacet.h"
#include "core/LocalDate.h"
#include "core/Localized.h"
#include "look/ScreenDates.h"
#include "model/AppModel.h"
#include "sign/Certificates.h"
#include "sign/PAdES.h"
#include "store/Business.h"

#include <QStringList>
#include <QVariantMap>
#include <chrono>
#include <utility>

namespace rz {

namespace signing_pane {

namespace {

QString text(const std::string& localized) {
    return QString::fromStdString(localized);
}

// Each choice is a map with the keys “value” and “label”; every option list of this pane is made
// of these.
QVariantMap option(const QVariant& value, const QString& label) {
    return {{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}

// The day a moment falls on in UTC, as certificates state their validity.
std::optional<LocalDate> dayOf(Instant moment) {
    // Floor goes to the start of the UTC day, also for moments before 1970, where plain truncation
    // would land a day late. 23:30 UTC on 1 March stays 1 March, whatever the computer's own time
    // zone.
    const auto days = std::chrono::floor<std::chrono::days>(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(moment));
    const std::chrono::year_month_day ymd{days};
    return LocalDate::make(static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                           static_cast<unsigned>(ymd.day()));
}

} // namespace

// Joins who made or issued the certificate with its last day of validity. The second part is
// dropped when there is no end date or it can't be worded.
QString note(const CertificateRecord& certificate, const std::string& languageCode,
             const std::string& localeIdentifier) {
    const std::string subject = certificate.subject.value_or("");
    QStringList parts;
    // The kind is tested before the issuer, so a certificate made here never reads as issued by
    // someone, even if its record names an issuer.
    if (certificate.kind == CertificateRecord::Kind::self) {
        parts.push_back(
            text(L("Made on this computer for %@, key in its keyring (software key)", {subject})));
    } else if (certificate.issuer) {
        parts.push_back(text(L("Issued by %@ to %@", {*certificate.issuer, subject})));
    } else {
        parts.push_back(text(L("Issued by a provider to %@", {subject})));
    }
    if (certificate.notAfter) {
        if (const std::optional<LocalDate> day = dayOf(*certificate.notAfter)) {
            const std::string date =
                screenDate(*day, "d MMM yyyy", "dMMMyyyy", languageCode, localeIdentifier);
            if (!date.empty()) {
                parts.push_back(text(L("valid to %@", {date})));
            }
        }
    }
    // A null QString equals an empty one, so blank parts go and no separator is left standing
    // beside nothing.
    parts.removeAll(QString());
    return parts.join(QString::fromStdString(Interface::separator()));
}

QString coverSheetLine(const std::optional<CertificateRecord>& defaultCertificate) {
    if (!defaultCertificate) {
        return text(L("Not signed: no certificate yet"));
    }
    return text(L("Signed with %@", {defaultCertificate->subject.value_or("")}));
}

QString deleteTitle(const CertificateRecord& certificate) {
    return text(L("Delete %@?", {certificate.label}));
}

// The wording depends on the kind because the key's fate does: it is deleted for a certificate
// made here and kept in the keyring for an imported one.
QString deleteMessage(CertificateRecord::Kind kind) {
    if (kind == CertificateRecord::Kind::self) {
        return text(L("Its key leaves the keyring and it can't sign again. Copies already signed "
                      "with it stay verifiable: the certificate is inside them."));
    }
    return text(L("Rizozazez Zudur forgets it; the key stays in your keyring. Copies already "
                  "signed with it stay verifiable."));
}

// The name serves as both value and label, since the settings store the authority by its name.
QVariantList timestampOptions(const std::vector<TimestampAuthority>& authorities) {
    QVariantList options;
    for (const TimestampAuthority& authority : authorities) {
        // An authority whose address isn't allowed is left out, so it can't be chosen in the first
        // place.
        if (TimestampAuthority::addressAllowed(authority.url)) {
            const QString name = QString::fromStdString(authority.name);
            options.append(option(name, name));
        }
    }
    // The empty value stands for no timestamp and is added after the loop, so there is a choice
    // even when every authority was left out.
    options.append(option(QString(), text(L("None (PAdES-B-B)"))));
    return options;
}

QVariantList lockOptions() {
    QVariantList options;
    for (const PAdES::Lock lock :
         {PAdES::Lock::final, PAdES::Lock::signatures, PAdES::Lock::annotations}) {
        // The value is the lock's raw number, the same form in which defaultLock is read and saved
        // below.
        options.append(option(static_cast<int>(PAdES::toRaw(lock)), text(PAdES::title(lock))));
    }
    return options;
}

} // namespace signing_pane

// The listed model signals are those that can alter what the pane shows; the base class turns them
// into its own changed signal.
SigningSettings::SigningSettings(QObject* parent)
    : ModelPresenter({&AppModel::revisionChanged, &AppModel::storeChanged,
                      &AppModel::settingsChanged, &AppModel::entityChanged},
                     parent) {
    // The problem line stays until the next attempt: a change of language or
    // digits meanwhile words it anew, as it does the rest of the pane.
    connect(this, &ModelPresenter::changed, this, &SigningSettings::problemChanged);
}

// Builds the rows anew on each call; without a model the list is empty.
QVariantList SigningSettings::certificates() const {
    QVariantList rows;
    if (!model_) {
        return rows;
    }
    const std::string locale = Interface::locale();
    const std::string code = Business::setupLanguage(locale);
    const std::optional<CertificateRecord> chosen = model_->signing().defaultCertificate();
    for (const CertificateRecord& each : model_->signing().certificates()) {
        rows.append(QVariantMap{
            {QStringLiteral("id"), QString::fromStdString(each.id)},
            {QStringLiteral("label"), QString::fromStdString(each.label)},
            {QStringLiteral("note"), signing_pane::note(each, code, locale)},
            {QStringLiteral("fingerprint"), QString::fromStdString(each.fingerprintSha256)},
            {QStringLiteral("isDefault"), chosen && chosen->id == each.id},
        });
    }
    return rows;
}

bool SigningSettings::hasCertificates() const {
    return model_ && !model_->signing().certificates().empty();
}

// The title names the open business; without one the optional stays empty and the wording is left
// to SignScreenTexts.
QString SigningSettings::makeTitle() const {
    std::optional<QString> business;
    if (model_ && model_->entity()) {
        business = QString::fromStdString(model_->entity()->name);
    }
    return SignScreenTexts::makeCertificateTitle(business);
}

QString SigningSettings::coverSheetLine() const {
    return signing_pane::coverSheetLine(model_ ? model_->signing().defaultCertificate()
                                               : std::nullopt);
}

// With a model its own list of authorities is offered, otherwise the built-in choices.
QVariantList SigningSettings::timestampOptions() const {
    return signing_pane::timestampOptions(model_ ? model_->signing().timestampAuthorities
                                                 : TimestampAuthority::choices());
}

QString SigningSettings::timestampAuthority() const {
    return model_ ? QString::fromStdString(model_->settings().timestampAuthority)
                  : QString::fromUtf8(TimestampAuthority::defaultName);
}

int SigningSettings::defaultLock() const {
    return model_ ? static_cast<int>(model_->settings().defaultLock) : 2;
}

QString SigningSettings::deletingID() const {
    return deleting_ ? QString::fromStdString(deleting_->id) : QString();
}

QString SigningSettings::deleteTitle() const {
    return deleting_ ? signing_pane::deleteTitle(*deleting_) : QString();
}

QString SigningSettings::deleteMessage() const {
    return deleting_ ? signing_pane::deleteMessage(deleting_->kind) : QString();
}

// Returns a copy, so the record stays usable after a reload replaces the model's list. An unknown
// id gives nullopt, which the callers take as nothing to do.
std::optional<CertificateRecord> SigningSettings::certificate(const QString& id) const {
    if (!model_) {
        return std::nullopt;
    }
    const std::string wanted = id.toStdString();
    for (const CertificateRecord& each : model_->signing().certificates()) {
        if (each.id == wanted) {
            return each;
        }
    }
    return std::nullopt;
}

// Runs one change against the store and then reloads the model. The change is called before this
// returns, so callers may capture their locals by reference.
template <typename Change>
void SigningSettings::changeCertificates(Change change) {
    if (!model_ || !model_->store()) {
        return;
    }
    try {
        // Needs the store and both sets of keys, and lives just for this one change.
        Certificates certificates(*model_->store(), *model_->signing().signingKeys,
                                  *model_->signing().importedSigningKeys);
        change(certificates);
    } catch (const std::exception&) {
        // The reload below shows what the store holds either way.
    }
    // Reached after a failure too, so a row the user tried to change goes back to what is stored.
    model_->reload();
}

void SigningSettings::makeCertificate() {
    // createCertificate returns a problem or nothing; nothing becomes an empty Worded, which
    // clears the line of an earlier attempt. The other case passes a function rather than finished
    // text, so the sentence can be worded again in a new language.
    problem_ = model_ ? model_->signing().createCertificate().value_or(Worded())
                      : Worded::of([] { return L("No store is open."); });
    Q_EMIT problemChanged();
}

void SigningSettings::makeDefault(const QString& id) {
    // Only a certificate the store lists: the business must never point at
    // one it does not hold.
    if (!certificate(id)) {
        return;
    }
    changeCertificates(
        [&](Certificates& certificates) { certificates.setDefault(id.toStdString()); });
}

void SigningSettings::exportCertificate(const QString& id) {
    // A certificate is found only when there is a model, so model_ needs no test of its own
    // inside.
    if (const std::optional<CertificateRecord> found = certificate(id)) {
        model_->signing().exportCertificate(*found);
    }
}

void SigningSettings::askDelete(const QString& id) {
    // Keeps the whole record, because the title needs its label and the message its kind. An
    // unknown id clears any question still open.
    deleting_ = certificate(id);
    Q_EMIT deletingChanged();
}

void SigningSettings::confirmDelete() {
    // The question is emptied before the removal, so the dialog has closed and a second confirm
    // finds nothing to delete by the time the store is changed.
    const std::optional<CertificateRecord> going = std::exchange(deleting_, std::nullopt);
    Q_EMIT deletingChanged();
    if (going) {
        // Uses the local copy, since deleting_ is already empty here.
        changeCertificates([&](Certificates& certificates) { certificates.remove(going->id); });
    }
}

void SigningSettings::cancelDelete() {
    // Signals only if a question was open, so a repeated cancel causes no needless update.
    if (deleting_) {
        deleting_.reset();
        Q_EMIT deletingChanged();
    }
}

void SigningSettings::setTimestampAuthority(const QString& name) {
    if (!model_) {
        return;
    }
    // The settings are saved as a whole, so the change starts from a copy of the current ones and
    // leaves the other values as they are.
    AppSettings updated = model_->settings();
    updated.timestampAuthority = name.toStdString();
    model_->saveSettings(updated);
    // A refused save leaves the model's value, which the picker then shows.
    Q_EMIT changed();
}

void SigningSettings::setDefaultLock(int lock) {
    if (!model_) {
        return;
    }
    AppSettings updated = model_->settings();
    updated.defaultLock = lock;
    model_->saveSettings(updated);
    // Sent even when the save was refused, so the control reads the model again and drops a choice
    // that wasn't kept.
    Q_EMIT changed();
}

} // namespace rz
