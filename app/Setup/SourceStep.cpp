/*
 * Takes the setup step from the tiles through the mailbox form to the choice of how far back to
 * read. The typed address drives everything in the form: its domain picks server settings from the
 * built-in table, a delayed lookup or a guess, and the texts, sign-in links and button state are
 * worked out from those on each read. Adding a mailbox, by password or browser sign-in, ends in
 * connected(), which switches the mode and asks for message counts. Answers arrive through
 * callbacks that hold a QPointer, because the form may be gone by then. All ways forward end in
 * leave(), which emits goNext once.
 */
#include "Setup/SourceStep.h"

#include "Intake/IntakeFacet.h"
#include "Mailbox/AddMailboxForm.h"
#include "Setup/SetupFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/Format.h"

#include <QPointer>
#include <QVariantMap>

namespace rz {
namespace {

QString sourceStepText(const std::string& text) {
    return QString::fromStdString(text);
}

// The options in the picker's order; the estimate counts in the same order.
constexpr int sourceStepSinceMonths[] = {24, 12, 0};

} // namespace

namespace first_source {

QString sinceLabel(int months, std::optional<std::int64_t> estimate) {
    const std::string label = months == 12   ? L("Last 12 months")
                              : months == 24 ? L("Last 24 months")
                                             : L("Everything");
    if (!estimate) {
        return sourceStepText(label);
    }
    return sourceStepText(L("%@ · ≈ %@ messages", {label, Format::count(*estimate)},
                            "A since-date choice and about how many messages it means"));
}

bool warnsOfHours(int since, bool counting,
                  const std::optional<std::vector<std::int64_t>>& estimates) {
    if (since != 0 || counting) {
        return false;
    }
    // Counts follow the picker's order, so the last one is for everything: 4,000, 1,500 and 19,999
    // give no warning, while 4,000, 1,500 and 20,000 do.
    return !estimates || estimates->empty() || estimates->back() >= fewHoursFrom;
}

QString sinceNote(bool counting, bool counted) {
    if (counting) {
        return sourceStepText(L("Counting the messages…"));
    }
    return counted ? sourceStepText(
                         L("Newest first, so recent invoices show up within the first minute."))
                   : sourceStepText(L("We'll show counts as we go."));
}

MailServerSettings detectedSettings(const QString& domain,
                                    const std::optional<MailServerSettings>& found,
                                    const QString& foundFor) {
    const std::string name = domain.toStdString();
    if (auto known = MailServerLookup::known(name)) {
        return *known;
    }
    // An answer looked up for an earlier domain may still be held in found; comparing foundFor
    // keeps it from being applied to the domain typed now.
    if (found && foundFor == domain) {
        return *found;
    }
    MailServerSettings guess;
    guess.provider = "generic";
    // The domain example.com gives imap.example.com. A half-typed example gives an empty host, for
    // which serverPlaceholder shows its own sample name.
    guess.host = domain.contains(u'.') ? "imap." + name : std::string();
    guess.port = 993;
    guess.security = ServerAddress::Security::tls;
    guess.origin = MailServerSettings::Origin::guess();
    return guess;
}

} // namespace first_source

// These signals matter because primaryEnabled and connectedText read the model's sources and
// mailboxes, not only the form's own fields.
SourceStepForm::SourceStepForm(QObject* parent)
    : ModelPresenter({&IntakeFacet::sourcesChanged, &IntakeFacet::mailboxesChanged,
                      &AppModel::selectedSourceIDChanged},
                     parent) {}

SourceStepForm::~SourceStepForm() = default;

// Catches a folder whose source appears only after chooseFolder has returned, or while its chooser
// is still open. The flag is dropped before leaving, so chooseFolder won't move on a second time
// for the same request.
void SourceStepForm::modelUpdated() {
    if (folderAsked_ && model_ && !model_->intake().sources().empty()) {
        folderAsked_ = false;
        leave();
    }
    ModelPresenter::modelUpdated();
}

void SourceStepForm::leave() {
    // The assistant moves on once: a second call would take it past the
    // scan step.
    if (left_) {
        return;
    }
    left_ = true;
    Q_EMIT goNext();
}

// Worked out from two fields instead of being stored. added_ wins over choice_, so once a mailbox
// is added the form shows the since choice, whatever choice_ still says.
QString SourceStepForm::mode() const {
    if (!added_.isEmpty()) {
        return QStringLiteral("since");
    }
    return choice_ == QStringLiteral("mailbox") ? QStringLiteral("mailbox")
                                                : QStringLiteral("tiles");
}

void SourceStepForm::setAddress(const QString& address) {
    if (address == address_) {
        return;
    }
    address_ = address;
    Q_EMIT changed();
    // Editing only the part before the at sign leaves the domain as it was, and the call then
    // returns without a new lookup.
    domainMayHaveChanged();
}

void SourceStepForm::setPassword(const QString& password) {
    if (password == password_) {
        return;
    }
    password_ = password;
    Q_EMIT changed();
}

void SourceStepForm::setHost(const QString& host) {
    if (host == host_) {
        return;
    }
    host_ = host;
    Q_EMIT changed();
}

void SourceStepForm::setSince(int since) {
    if (since == since_) {
        return;
    }
    since_ = since;
    Q_EMIT changed();
}

QVariantList SourceStepForm::estimates() const {
    QVariantList counts;
    if (estimates_) {
        for (const std::int64_t count : *estimates_) {
            counts.append(QVariant::fromValue(static_cast<qint64>(count)));
        }
    }
    return counts;
}

// An empty list is stored as no counts at all, not as an empty vector, so that sinceNote doesn't
// take it for a finished count.
void SourceStepForm::setEstimates(const QVariantList& counts) {
    std::optional<std::vector<std::int64_t>> kept;
    if (!counts.isEmpty()) {
        kept.emplace();
        for (const QVariant& count : counts) {
            kept->push_back(count.toLongLong());
        }
    }
    estimates_ = std::move(kept);
    Q_EMIT changed();
}

QString SourceStepForm::domain() const {
    return mailAddressDomain(address_.trimmed());
}

MailServerSettings SourceStepForm::detected() const {
    return first_source::detectedSettings(domain(), found_, foundFor_);
}

// A provider id that isn't in the list gets the last row, so the list must never be empty.
SourceStepForm::Row SourceStepForm::providerRow() const {
    const auto rows = IntakeFacet::mailProviders();
    const QString id = provider();
    for (const auto& row : rows) {
        if (row.id == id) {
            return {row.name, row.help};
        }
    }
    return {rows.back().name, rows.back().help};
}

std::optional<OAuthProvider> SourceStepForm::signInProvider() const {
    return mailSignInProvider(model_, detected().provider);
}

// A provider that could sign in but isn't configured offers no links; for Outlook, notConfigured
// then explains why.
bool SourceStepForm::signInLinks() const {
    const auto found = signInProvider();
    return found && found->isConfigured();
}

// The preference in signIn_ counts only while the current domain has a configured sign-in, so a
// choice left from another domain can't hide the password path. When this is true,
// signInProvider() holds a value, which explanation and primaryText rely on when they dereference
// it.
bool SourceStepForm::usesSignIn() const {
    return signIn_ && signInLinks();
}

QString SourceStepForm::signInLink() const {
    const auto found = signInProvider();
    return found ? sourceStepText(L("Sign in with %@", {found->name}, "%@ is Google or Microsoft."))
                 : QString();
}

QString SourceStepForm::passwordLabel() const {
    return generic() ? sourceStepText(L("Password")) : sourceStepText(L("App password"));
}

QString SourceStepForm::serverPlaceholder() const {
    const std::string host = detected().host;
    return host.empty() ? QStringLiteral("imap.example.com") : QString::fromStdString(host);
}

QString SourceStepForm::explanation() const {
    if (address_.isEmpty()) {
        return {};
    }
    const Row row = providerRow();
    if (usesSignIn()) {
        return sourceStepText(
            L("%@. Rizozazez Zudur opens %@'s sign-in page in your browser; no "
              "password is kept, only the sign-in, in this computer's keyring.",
              {row.name.toStdString(), signInProvider()->name},
              "The first %@ is a mail service such as Outlook, the second Google or "
              "Microsoft."));
    }
    if (generic()) {
        return row.help;
    }
    return sourceStepText(L("%@. %@", {row.name.toStdString(), row.help.toStdString()},
                            "A mail service's name, then how to get a password for it."));
}

QString SourceStepForm::exchangerNote() const {
    const MailServerSettings settings = detected();
    // The note is for a known provider recognised through the domain's mail exchanger; a provider
    // found in another way has nothing to explain.
    if (address_.isEmpty() || settings.provider == "generic" ||
        settings.origin.kind != MailServerSettings::Origin::Kind::mx) {
        return {};
    }
    return mailServerNote(settings, providerRow().name).value_or(QString());
}

QString SourceStepForm::notConfigured() const {
    const auto found = signInProvider();
    if (!found || found->isConfigured() || detected().provider != "outlook") {
        return {};
    }
    return sourceStepText(
        L("Signing in with %@ isn't configured in this build. An app password works "
          "if your account still has one; otherwise add a folder of PDFs for now.",
          {found->name}, "%@ is Microsoft."));
}

QString SourceStepForm::hostNotice() const {
    // A server that DNS or a settings file named outside the address's own
    // domain may have been planted by someone else: the person sees where
    // the password would go before it is sent.
    const MailServerSettings settings = detected();
    // Retyping the detected host doesn't count as an own choice: with imap.example.com detected,
    // typing the same name keeps the notice, while another name removes it. add() uses the same
    // comparison to choose the server.
    const bool typedOwn = !host_.isEmpty() && host_ != QString::fromStdString(settings.host);
    if (address_.isEmpty() || !settings.needsConfirmation || typedOwn || usesSignIn()) {
        return {};
    }
    return sourceStepText(L("%@ isn't a server of %@. Add the mailbox only if you trust it: your "
                            "password will be sent there.",
                            {settings.host, domain().toStdString()},
                            "The first %@ is a mail server's name, the second the domain of the "
                            "address typed."));
}

QString SourceStepForm::primaryText() const {
    if (mode() != QStringLiteral("mailbox")) {
        return sourceStepText(L("Continue"));
    }
    if (working_) {
        return sourceStepText(L("Connecting…"));
    }
    if (usesSignIn()) {
        return sourceStepText(
            L("Sign in with %@…", {signInProvider()->name}, "%@ is Google or Microsoft."));
    }
    return sourceStepText(L("Test and add"));
}

// Outside the form, going on needs at least one source. On the form it needs an address, a
// password unless the browser signs in, and no attempt under way, which also keeps primary() from
// starting a second one.
bool SourceStepForm::primaryEnabled() const {
    if (mode() != QStringLiteral("mailbox")) {
        return model_ && !model_->intake().sources().empty();
    }
    return !address_.isEmpty() && (!password_.isEmpty() || usesSignIn()) && !working_;
}

QString SourceStepForm::connectedText() const {
    if (!model_ || added_.isEmpty()) {
        return {};
    }
    const std::string id = added_.toStdString();
    for (const SourceRecord& mailbox : model_->intake().mailboxes()) {
        if (mailbox.id == id && mailbox.host && !mailbox.host->empty()) {
            return sourceStepText(L("Connected to %@.", {*mailbox.host}, "%@ is a mail server."));
        }
    }
    return {};
}

QVariantList SourceStepForm::sinceOptions() const {
    QVariantList options;
    for (std::size_t i = 0; i < std::size(sourceStepSinceMonths); ++i) {
        std::optional<std::int64_t> count;
        // A list with fewer counts than options leaves the remaining labels without a number
        // instead of reading past its end.
        if (estimates_ && i < estimates_->size()) {
            count = (*estimates_)[i];
        }
        options.append(QVariantMap{
            {QStringLiteral("value"), sourceStepSinceMonths[i]},
            {QStringLiteral("label"), first_source::sinceLabel(sourceStepSinceMonths[i], count)}});
    }
    return options;
}

QString SourceStepForm::sinceNote() const {
    return first_source::sinceNote(counting_, estimates_.has_value());
}

bool SourceStepForm::warnsOfHours() const {
    return first_source::warnsOfHours(since_, counting_, estimates_);
}

void SourceStepForm::chooseMailbox() {
    folderAsked_ = false;
    choice_ = QStringLiteral("mailbox");
    Q_EMIT changed();
}

void SourceStepForm::chooseFolder() {
    if (!model_) {
        return;
    }
    folderAsked_ = true;
    // The flag is set before the chooser opens because the sources may change while it is open.
    // The guard is needed because the form may be destroyed before the call returns.
    QPointer<SourceStepForm> self(this);
    model_->intake().chooseFolderToWatch();
    // The chooser has closed (a chooser that answers later is caught by the
    // sources' change): a business with a source goes on, even when the
    // chooser was cancelled.
    if (self && self->folderAsked_ && self->model_ && !self->model_->intake().sources().empty()) {
        self->folderAsked_ = false;
        self->leave();
    }
}

void SourceStepForm::chooseSignIn(bool browser) {
    signIn_ = browser;
    Q_EMIT changed();
}

void SourceStepForm::back() {
    const QString current = mode();
    if (current == QStringLiteral("tiles")) {
        Q_EMIT goBack();
        return;
    }
    // With the mailbox already added, Back does nothing.
    if (current != QStringLiteral("mailbox")) {
        return;
    }
    // Only asks the sign-in to stop. Its callback clears signing_ and working_, so the form stays
    // open and a further Back leaves it.
    if (signing_) {
        signing_->request_stop();
        return;
    }
    choice_.clear();
    Q_EMIT changed();
}

void SourceStepForm::primary() {
    if (!primaryEnabled()) {
        return;
    }
    if (mode() == QStringLiteral("mailbox")) {
        add();
        return;
    }
    leave();
}

// Both ways of adding share the same start: working_ disables the button and the old error is
// cleared. Browser sign-in returns early and answers with an outcome; the password path answers
// through finish(), where no message means success.
void SourceStepForm::add() {
    if (!model_) {
        return;
    }
    working_ = true;
    error_.clear();
    const Clock& clock = *model_->services().clock;
    // The day follows since_, which is 24 months unless it was set before. The final choice comes
    // after the mailbox is added, and startScan() works the day out anew.
    const LocalDate day = SetupFacet::setupSince(since_, clock.now(), clock.calendar());
    const MailServerSettings settings = detected();
    Q_EMIT changed();
    QPointer<SourceStepForm> form(this);
    if (usesSignIn()) {
        auto stop =
            model_->intake().signInMailbox(QString::fromStdString(settings.provider), address_, day,
                                           false, [form](IntakeFacet::SignInOutcome outcome) {
                                               if (!form) {
                                                   return;
                                               }
                                               form->working_ = false;
                                               form->signing_.reset();
                                               switch (outcome.kind) {
                                               case IntakeFacet::SignInOutcome::Kind::added:
                                                   Q_EMIT form->changed();
                                                   // connected() may leave the step, so nothing of the
                                                   // form is touched after it.
                                                   form->connected();
                                                   return;
                                               case IntakeFacet::SignInOutcome::Kind::failed:
                                                   form->error_ = outcome.message;
                                                   break;
                                               // Cancelling shows no error, as error_ was cleared
                                               // at the start of the attempt.
                                               case IntakeFacet::SignInOutcome::Kind::cancelled:
                                                   break;
                                               }
                                               Q_EMIT form->changed();
                                           });
        // An answer given at once (no store) has already ended the work.
        if (form && working_) {
            signing_ = std::move(stop);
            Q_EMIT changed();
        }
        return;
    }
    // The lookup says "generic" where addMailbox is given "other".
    const QString provider = settings.provider == "generic"
                                 ? QStringLiteral("other")
                                 : QString::fromStdString(settings.provider);
    // A server typed by hand drops the detected port and security along with the host: it is tried
    // on 993 with security left unset, since the detected values belong to a different server.
    const bool typedServer = !host_.isEmpty() && host_ != QString::fromStdString(settings.host);
    const QString host = typedServer ? host_ : QString::fromStdString(settings.host);
    const std::uint16_t port = typedServer ? 993 : settings.port;
    const std::optional<ServerAddress::Security> security =
        typedServer ? std::nullopt : std::optional(settings.security);
    model_->intake().addMailbox(provider, host, port, security, address_, password_, day, false,
                                [form](std::optional<QString> message) {
                                    if (form) {
                                        form->finish(message);
                                    }
                                });
}

void SourceStepForm::finish(const std::optional<QString>& message) {
    working_ = false;
    // On failure the password stays in the form, so the person can correct one field and try
    // again.
    if (message) {
        error_ = *message;
        Q_EMIT changed();
        return;
    }
    // The password is in the keyring now; the step lets go of it.
    password_.fill(QChar(u'\0'));
    password_.clear();
    Q_EMIT changed();
    connected();
}

void SourceStepForm::connected() {
    if (!model_ || model_->selectedSourceID().isEmpty()) {
        leave();
        return;
    }
    // Setting added_ is what turns mode() to "since".
    added_ = model_->selectedSourceID();
    counting_ = true;
    Q_EMIT changed();
    const Clock& clock = *model_->services().clock;
    const Instant now = clock.now();
    // One day per picker option, in the same order, because sinceOptions and warnsOfHours match
    // counts to options by position. An option of 0 months has no first day: 24, 12, 0 becomes two
    // dates and an empty value.
    std::vector<std::optional<LocalDate>> days;
    for (const int months : sourceStepSinceMonths) {
        if (months == 0) {
            days.emplace_back(std::nullopt);
        } else {
            days.emplace_back(SetupFacet::setupSince(months, now, clock.calendar()));
        }
    }
    QPointer<SourceStepForm> form(this);
    model_->setup().estimateMailbox(added_, std::move(days),
                                    [form](std::optional<std::vector<std::int64_t>> counts) {
                                        if (!form) {
                                            return;
                                        }
                                        // An answer without counts still ends the counting, so the
                                        // note changes from counting to counts to come, and
                                        // choosing everything shows the warning.
                                        form->estimates_ = std::move(counts);
                                        form->counting_ = false;
                                        Q_EMIT form->changed();
                                    });
}

// Uses the since choice as it stands now, which may differ from the one the mailbox was added
// with. Without an added mailbox it does nothing and the step stays.
void SourceStepForm::startScan() {
    if (!model_ || added_.isEmpty()) {
        return;
    }
    const Clock& clock = *model_->services().clock;
    model_->setup().startFirstScan(added_,
                                   SetupFacet::setupSince(since_, clock.now(), clock.calendar()));
    leave();
}

// Restarts provider recognition for a new domain. Table entries apply at once; other domains
// containing a dot are looked up after lookupPause, so that typing example.com letter by letter
// doesn't send a lookup for every stage.
void SourceStepForm::domainMayHaveChanged() {
    const QString current = domain();
    // The run count lets the first call through even when the domain is still empty and so equals
    // the initial lookupDomain_.
    if (current == lookupDomain_ && lookupRun_ > 0) {
        return;
    }
    lookupDomain_ = current;
    // Raised before the early return below, so an answer still on its way for the old domain is
    // dropped even when the new one needs no lookup.
    const int run = ++lookupRun_;
    if (lookupWait_) {
        lookupWait_->cancel();
        lookupWait_.reset();
    }
    const std::string name = current.toStdString();
    const auto known = MailServerLookup::known(name);
    // Outlook starts with browser sign-in and other providers with a password. A new domain
    // therefore discards what chooseSignIn had set.
    signIn_ = known && known->provider == "outlook";
    Q_EMIT changed();
    if (!current.contains(u'.') || known || !model_) {
        return;
    }
    QPointer<SourceStepForm> form(this);
    lookupWait_ = delays->after(lookupPause, [form, run] {
        // The run is compared after the pause and again when the answer arrives, because the
        // domain may change during either wait.
        if (!form || form->lookupRun_ != run || !form->model_) {
            return;
        }
        form->model_->intake().lookUpMailServer(form->address_, [form,
                                                                 run](MailServerSettings settings) {
            if (!form || form->lookupRun_ != run) {
                return;
            }
            // The domain is stored with the settings, since detectedSettings accepts them only
            // while the form's domain equals it.
            form->foundFor_ =
                QString::fromStdString(MailServerLookup::domain(form->address_.toStdString()));
            form->signIn_ = settings.provider == "outlook";
            form->found_ = std::move(settings);
            Q_EMIT form->changed();
        });
    });
}

} // namespace rz
