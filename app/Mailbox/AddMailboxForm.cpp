/*
 * Keeps the state behind the add-mailbox sheet and runs its server lookup, password check and
 * browser sign-in through the model's intake. Setters store a differing value and emit the shared
 * `changed`, on which the QML reads its texts again. A new model, address or provider also goes
 * through keyMayHaveChanged, which can start a delayed lookup that ends in adopt. add takes the
 * password or the browser path; finishPassword or finishSignIn then ends the work, closing the
 * sheet or showing an error. Callbacks hold a QPointer to the form and test it first, as they can
 * arrive after its destruction.
 */
#include "Mailbox/AddMailboxForm.h"

#include "Intake/IntakeFacet.h"
#include "core/Localized.h"
#include "mail/OAuthProvider.h"
#include "model/AppModel.h"
#include "model/TypedNumbers.h"
#include "theme/LanguageStore.h"

#include <QVariantMap>

namespace rz {
namespace {

QString mailFormText(const std::string& text) {
    return QString::fromStdString(text);
}

// An invalid QDate reports 0 for its year, month and day, so it is turned away before
// LocalDate::make; add then uses the model's today.
std::optional<LocalDate> mailFormDay(const QDate& day) {
    if (!day.isValid()) {
        return std::nullopt;
    }
    return LocalDate::make(day.year(), day.month(), day.day());
}

} // namespace

std::optional<QString> mailServerNote(const MailServerSettings& settings, const QString& name) {
    const std::string port = std::to_string(settings.port);
    const std::string location =
        settings.security == ServerAddress::Security::startTLS
            ? L("%@ (port %@, STARTTLS)", {settings.host, port},
                "Where a mail server was found: its host name and port number.")
            : L("%@ (port %@)", {settings.host, port},
                "Where a mail server was found: its host name and port number.");
    using Kind = MailServerSettings::Origin::Kind;
    // The mx text leaves the location out and names the exchanger and the chosen service instead.
    // There is no default label, so a compiler that checks enum switches can point here when a
    // kind is added.
    switch (settings.origin.kind) {
    case Kind::mx:
        return mailFormText(L("This address's mail goes to %@, so it's set up as %@.",
                              {settings.origin.host, name.toStdString()},
                              "The first %@ is a mail exchanger's host, the second a mail "
                              "service such as Gmail."));
    case Kind::autoconfig:
        return mailFormText(L("Found %@ in %@.", {location, settings.origin.host},
                              "The first %@ is a server and port, the second where its "
                              "settings file came from."));
    case Kind::srv:
        return mailFormText(
            L("Found %@ in the domain's DNS.", {location}, "%@ is a server and port."));
    case Kind::known:
    case Kind::guess:
        break;
    }
    return std::nullopt;
}

// "+143" gives 143, "-5" gives -5, "14a" gives 993. A number out of range is returned as it is, so
// that add can refuse it with a message instead of quietly using 993.
long long typedMailPort(const QString& text) {
    QStringView digits(text);
    bool negative = false;
    if (!digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-')) {
        negative = digits.front() == u'-';
        digits = digits.mid(1);
    }
    // Twelve digits keep the value below 10^12, so the loop cannot overflow a long long. The sign
    // is already cut off and does not count.
    if (digits.isEmpty() || digits.size() > 12) {
        return 993;
    }
    long long value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9') {
            return 993;
        }
        value = value * 10 + (c.unicode() - u'0');
    }
    return negative ? -value : value;
}

// A text without an at sign, such as "Ann", gives "ann"; startLookup then skips it because it has
// no dot.
QString mailAddressDomain(const QString& address) {
    const qsizetype at = address.lastIndexOf(u'@');
    return (at < 0 ? address : address.mid(at + 1)).toLower();
}

AddMailboxForm::AddMailboxForm(QObject* parent) : QObject(parent) {
    // Every text of the form is looked up anew in the language and the digits
    // of the moment, as the sheet stays open across a change of either.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &AddMailboxForm::changed);
}

AddMailboxForm::~AddMailboxForm() = default;

QObject* AddMailboxForm::model() const {
    return model_;
}

// An object that is not an AppModel is cast to null and so clears the model.
void AddMailboxForm::setModel(QObject* model) {
    auto* appModel = qobject_cast<AppModel*>(model);
    if (appModel == model_) {
        return;
    }
    model_ = appModel;
    if (model_) {
        const LocalDate today = model_->today();
        // The first of January two years before the model's today: 2025-06-10 gives 2023-01-01. A
        // newly set model overwrites a day chosen earlier; clearing the model leaves the day
        // alone.
        sinceDay_ = QDate(static_cast<int>(today.year()) - 2, 1, 1);
    }
    Q_EMIT changed();
    keyMayHaveChanged();
}

void AddMailboxForm::setAddress(const QString& address) {
    if (address == address_) {
        return;
    }
    address_ = address;
    Q_EMIT changed();
    keyMayHaveChanged();
}

void AddMailboxForm::setPassword(const QString& password) {
    if (password == password_) {
        return;
    }
    password_ = password;
    Q_EMIT changed();
}

void AddMailboxForm::setHost(const QString& host) {
    if (host == host_) {
        return;
    }
    host_ = host;
    // Settings found for another server no longer describe the one typed.
    if (found_ && QString::fromStdString(found_->host) != host_) {
        found_.reset();
    }
    Q_EMIT changed();
}

QString AddMailboxForm::port() const {
    return QString::fromStdString(Interface::digits(port_.toStdString()));
}

void AddMailboxForm::setPort(const QString& typed) {
    // Kept in ASCII digits, shown in the interface's.
    const QString port = QString::fromStdString(asciiDigits(typed.toStdString()));
    if (port == port_) {
        return;
    }
    port_ = port;
    // add reuses the found security setting, which belongs to the found port only. The comparison
    // is between texts, so "0993" does not match 993.
    if (found_ && QString::number(found_->port) != port_) {
        found_.reset();
    }
    Q_EMIT changed();
}

void AddMailboxForm::setSinceDay(const QDate& day) {
    if (day == sinceDay_) {
        return;
    }
    sinceDay_ = day;
    Q_EMIT changed();
}

// Until a model or a day is set, sinceDay_ is invalid and Qt formats it as an empty text.
QString AddMailboxForm::sinceText() const {
    return QString::fromStdString(Interface::digits(sinceDay_.toString(Qt::ISODate).toStdString()));
}

QString AddMailboxForm::sincePlaceholder() const {
    return QString::fromStdString(Interface::digits("2024-01-01"));
}

void AddMailboxForm::typeSince(const QString& text) {
    const QDate typed = QDate::fromString(
        QString::fromStdString(asciiDigits(text.trimmed().toStdString())), Qt::ISODate);
    if (!typed.isValid()) {
        // Nothing has changed, but the signal lets the field read sinceText again and drop the
        // unreadable text.
        Q_EMIT changed();
        return;
    }
    setSinceDay(std::clamp(typed, earliestSince(), latestSince()));
    // setSinceDay stays silent when the clamped day equals the current one. With 1990-01-01
    // already kept, typing 1980-05-01 changes nothing, yet the field still has to be told to show
    // the kept day.
    Q_EMIT changed();
}

QDate AddMailboxForm::latestSince() const {
    if (!model_) {
        return QDate::currentDate();
    }
    const LocalDate today = model_->today();
    return {static_cast<int>(today.year()), static_cast<int>(today.month()),
            static_cast<int>(today.day())};
}

AddMailboxForm::Current AddMailboxForm::current() const {
    const auto rows = IntakeFacet::mailProviders();
    for (const auto& row : rows) {
        if (row.id == provider_) {
            return {row.id, row.name, row.help};
        }
    }
    // An id without a row falls back to the first service. The table must have at least one row,
    // as front() on an empty one is undefined.
    return {rows.front().id, rows.front().name, rows.front().help};
}

std::optional<OAuthProvider> mailSignInProvider(const AppModel* model, const std::string& id) {
    if (model && model->intake().mailAccess.oauth) {
        if (auto client = model->intake().mailAccess.oauth(id)) {
            return client->provider();
        }
        // Once the model sets its own lookup, an empty answer from it is final: the build's
        // provider is not asked.
        return std::nullopt;
    }
    return OAuthProvider::forMailProvider(id);
}

std::optional<OAuthProvider> AddMailboxForm::signInProvider() const {
    return mailSignInProvider(model_, current().id.toStdString());
}

QVariantList AddMailboxForm::providers() const {
    QVariantList rows;
    for (const auto& row : IntakeFacet::mailProviders()) {
        rows.append(
            QVariantMap{{QStringLiteral("id"), row.id}, {QStringLiteral("name"), row.name}});
    }
    return rows;
}

bool AddMailboxForm::signInConfigured() const {
    const auto found = signInProvider();
    return found && found->isConfigured();
}

// signIn_ is only the wish; it takes effect while the service's sign-in is configured. Outlook
// without a configured client therefore asks for a password although signIn_ is true. A true
// result also means that signInProvider() has a value, which explanation and primaryLabel rely on
// when they dereference it.
bool AddMailboxForm::usesSignIn() const {
    return signIn_ && signInConfigured();
}

QString AddMailboxForm::signInLink() const {
    const auto found = signInProvider();
    return found ? mailFormText(L("Sign in with %@", {found->name}, "%@ is Google or Microsoft."))
                 : QString();
}

QString AddMailboxForm::notConfiguredText() const {
    const auto found = signInProvider();
    return found ? mailFormText(L("Signing in with %@ isn't configured in this build. Use an app "
                                  "password.",
                                  {found->name}, "%@ is Google or Microsoft."))
                 : QString();
}

QString AddMailboxForm::passwordLabel() const {
    return other() ? mailFormText(L("Password")) : mailFormText(L("App password"));
}

QString AddMailboxForm::passwordPlaceholder() const {
    return provider_ == QStringLiteral("gmail") ? mailFormText(L("16 letters, from Google"))
                                                : QString();
}

QString AddMailboxForm::foundNote() const {
    if (!found_) {
        return {};
    }
    // The form's "other" is called "generic" in found settings. chooseProvider keeps found_, so
    // settings found for one service must not be described while another is chosen.
    const QString belongsTo = other() ? QStringLiteral("generic") : provider_;
    if (QString::fromStdString(found_->provider) != belongsTo) {
        return {};
    }
    return mailServerNote(*found_, current().name).value_or(QString());
}

QString AddMailboxForm::hostNotice() const {
    // A server named by DNS or a settings file outside the address's own
    // domain may have been planted by someone else: the user sees where the
    // password would go before it is sent.
    if (!other() || !found_ || !found_->needsConfirmation ||
        QString::fromStdString(found_->host) != host_ || usesSignIn()) {
        return {};
    }
    return mailFormText(L("%@ isn't a server of %@. Add the mailbox only if you trust it: your "
                          "password will be sent there.",
                          {found_->host, domain().toStdString()},
                          "The first %@ is a mail server's name, the second the domain of the "
                          "address typed."));
}

QString AddMailboxForm::explanation() const {
    if (usesSignIn()) {
        return mailFormText(L("Rizozazez Zudur opens %@'s sign-in page in your browser. It gets "
                              "access to read your mail over IMAP; no password is kept, only the "
                              "sign-in, in this computer's keyring.",
                              {signInProvider()->name}, "%@ is Google or Microsoft."));
    }
    return current().help;
}

QString AddMailboxForm::progress() const {
    if (!working_) {
        return {};
    }
    if (signing_) {
        const auto found = signInProvider();
        return mailFormText(L("Waiting for you to sign in to %@ in your browser…",
                              {found ? found->name : std::string()}, "%@ is Google or Microsoft."));
    }
    // The browser path shows this too until add has stored the stop source in signing_.
    return mailFormText(L("Connecting… signing in · listing folders"));
}

QString AddMailboxForm::primaryLabel() const {
    if (usesSignIn()) {
        return mailFormText(
            L("Sign in with %@…", {signInProvider()->name}, "%@ is Google or Microsoft."));
    }
    return mailFormText(L("Add mailbox"));
}

// add asks this again before it acts, so a second Return during running work has no effect. The
// host is required for "other" alone.
bool AddMailboxForm::primaryEnabled() const {
    if (working_ || address_.isEmpty()) {
        return false;
    }
    if (!usesSignIn() && password_.isEmpty()) {
        return false;
    }
    return !(other() && host_.isEmpty());
}

void AddMailboxForm::setError(const QString& error) {
    error_ = error;
    Q_EMIT changed();
}

// Ids outside the table are ignored, so that current() finds a row for the id stored here. Leaving
// "other" empties the lookup key, which also makes a lookup under way outdated.
void AddMailboxForm::chooseProvider(const QString& id) {
    bool known = false;
    for (const auto& row : IntakeFacet::mailProviders()) {
        known = known || row.id == id;
    }
    if (!known) {
        return;
    }
    provider_ = id;
    error_.clear();
    signIn_ = id == QStringLiteral("outlook");
    Q_EMIT changed();
    keyMayHaveChanged();
}

void AddMailboxForm::chooseSignIn(bool browser) {
    signIn_ = browser;
    error_.clear();
    Q_EMIT changed();
}

void AddMailboxForm::keyMayHaveChanged() {
    const QString key = other() ? domain() : QString();
    // Editing only the part before the at sign keeps the key, so the pause is not restarted. The
    // test of lookupRun_ lets the very first call through, when an empty key would equal the
    // initial lookupKey_.
    if (key == lookupKey_ && lookupRun_ > 0) {
        return;
    }
    lookupKey_ = key;
    startLookup();
}

void AddMailboxForm::startLookup() {
    // Raised before the early return below, so that even a run that looks nothing up makes earlier
    // answers stale.
    const int run = ++lookupRun_;
    lookupWait_.reset();
    // A host without found_ was typed by the user and must not be overwritten. A host filled in by
    // adopt still has its found_ and may be replaced by a later lookup.
    const auto typedByHand = [this] { return !host_.isEmpty() && !found_; };
    if (!other() || !domain().contains(u'.') || typedByHand() || !model_) {
        return;
    }
    QPointer<AddMailboxForm> form(this);
    lookupWait_ = delays->after(lookupPause, [form, run] {
        // Both callbacks repeat these tests, because the form, its key or its model can change
        // during the pause and again during the request.
        if (!form || form->lookupRun_ != run || !form->model_) {
            return;
        }
        // The address is read when the pause ends, not when it began: the part before the at sign
        // may have changed without starting a new run.
        form->model_->intake().lookUpMailServer(
            form->address_, [form, run](MailServerSettings settings) {
                if (!form || form->lookupRun_ != run || !form->other() ||
                    (!form->host_.isEmpty() && !form->found_)) {
                    return;
                }
                form->adopt(settings);
            });
    });
}

// Settings that belong to a service in the table switch the form to that service; others fill in
// the host and port under the current choice.
void AddMailboxForm::adopt(const MailServerSettings& settings) {
    const QString id = QString::fromStdString(settings.provider);
    bool inTable = false;
    for (const auto& row : IntakeFacet::mailProviders()) {
        inTable = inTable || (row.id == id && id != QStringLiteral("other"));
    }
    if (settings.provider != "generic" && inTable) {
        provider_ = id;
        error_.clear();
        signIn_ = id == QStringLiteral("outlook");
        found_ = settings;
        Q_EMIT changed();
        // The provider is no longer "other", so the key becomes empty and this starts a run that
        // looks nothing up but retires the previous one.
        keyMayHaveChanged();
        return;
    }
    // A guess leaves the fields as they are.
    if (settings.origin.kind == MailServerSettings::Origin::Kind::guess) {
        return;
    }
    // Stored before the setters run, since setHost and setPort compare with found_ and would drop
    // it on a mismatch.
    found_ = settings;
    setHost(QString::fromStdString(settings.host));
    setPort(QString::number(settings.port));
    // The setters are silent when host and port stay the same, although the origin, and with it
    // the note, may differ.
    Q_EMIT changed();
}

void AddMailboxForm::add() {
    if (!primaryEnabled() || !model_) {
        return;
    }
    const std::optional<LocalDate> since = mailFormDay(sinceDay_);
    const LocalDate day = since ? *since : model_->today();
    if (!usesSignIn()) {
        const long long port = typedMailPort(port_);
        // For "other" the range is checked before the cast to 16 bits below, which would turn
        // 70000 into 4464. The check comes before working_ is set, so the form stays usable after
        // the error.
        if (other() && (port < 0 || port > 65535)) {
            setError(mailFormText(L("The port is a number from 0 to 65535.")));
            return;
        }
        std::optional<ServerAddress::Security> security;
        // The found security is passed on only while both fields still hold the found host and
        // port; otherwise addMailbox receives none.
        if (found_ && QString::fromStdString(found_->host) == host_ &&
            QString::number(found_->port) == port_) {
            security = found_->security;
        }
        working_ = true;
        error_.clear();
        Q_EMIT changed();
        QPointer<AddMailboxForm> form(this);
        model_->intake().addMailbox(provider_, host_, static_cast<std::uint16_t>(port), security,
                                    address_, password_, day, true,
                                    [form](std::optional<QString> message) {
                                        if (form) {
                                            form->finishPassword(message);
                                        }
                                    });
        return;
    }
    // Set before the call because the outcome may arrive inside it. finishSignIn then clears
    // working_, which the test after the call depends on.
    working_ = true;
    error_.clear();
    Q_EMIT changed();
    QPointer<AddMailboxForm> form(this);
    auto stop = model_->intake().signInMailbox(provider_, address_, day, true,
                                               [form](IntakeFacet::SignInOutcome outcome) {
                                                   if (form) {
                                                       form->finishSignIn(outcome);
                                                   }
                                               });
    // An answer given at once (no store) has already ended the work.
    if (working_) {
        // Storing the stop source after the work had ended would leave `signing` true with no
        // outcome to come, and cancel would request a stop instead of closing the sheet.
        signing_ = std::move(stop);
        Q_EMIT changed();
    }
}

// After a failure the password stays in the form, so the user can correct other fields and try
// again.
void AddMailboxForm::finishPassword(const std::optional<QString>& message) {
    working_ = false;
    if (message) {
        setError(*message);
        return;
    }
    // The password is in the keyring now; the form lets go of it.
    password_.fill(QChar(u'\0'));
    password_.clear();
    Q_EMIT changed();
    Q_EMIT closeRequested();
}

void AddMailboxForm::finishSignIn(const IntakeFacet::SignInOutcome& outcome) {
    working_ = false;
    // Cleared together with working_ before any signal, so that bindings never see a finished
    // sign-in as still waiting.
    signing_.reset();
    switch (outcome.kind) {
    case IntakeFacet::SignInOutcome::Kind::added:
        Q_EMIT changed();
        Q_EMIT closeRequested();
        return;
    case IntakeFacet::SignInOutcome::Kind::failed:
        setError(outcome.message);
        return;
    // The sheet stays open without an error, ready for another attempt.
    case IntakeFacet::SignInOutcome::Kind::cancelled:
        Q_EMIT changed();
        return;
    }
}

void AddMailboxForm::cancel() {
    if (signing_) {
        // This only requests the stop; working_ and signing_ are cleared when the outcome reaches
        // finishSignIn. During a password check signing_ is null, so cancel asks for the sheet to
        // close at once.
        signing_->request_stop();
        return;
    }
    Q_EMIT closeRequested();
}

} // namespace rz
