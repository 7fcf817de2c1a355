#include "Intake/IntakeFacet.h"
#include "core/Localized.h"
#include "core/Log.h"
#include "core/LogField.h"
#include "core/NetworkGate.h"
#include "intake/Pipeline.h"
#include "mail/DesktopBrowser.h"
#include "mail/IMAPError.h"
#include "mail/OAuthError.h"
#include "mail/PasswordStore.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "model/NetworkPool.h"
#include "sources/MailDNS.h"
#include "sources/OAuthTokens.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <future>

namespace rz {
namespace {

QString mailboxSheetText(const std::string& text) { return QString::fromStdString(text); }

// Runs `work` on the network pool and hands its result to `then` on the main
// thread, unless the model has gone meanwhile.
template <typename Result>
void runMailboxWork(AppModel* model, std::function<Result()> work,
                    std::function<void(Result)> then) {
    QPointer<AppModel> guard(model);
    networkPool().start([guard, work = std::move(work), then = std::move(then)]() mutable {
        Result result = work();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, result = std::move(result), then = std::move(then)]() mutable {
                if (guard && then) {
                    then(std::move(result));
                }
            },
            Qt::QueuedConnection);
    });
}

// Overwrites a secret's characters before the string lets go of them, so
// the password does not linger in freed memory.
void wipeMailboxSecret(std::string& secret) {
    volatile char* bytes = secret.data();
    for (std::size_t i = 0; i < secret.size(); ++i) {
        bytes[i] = 0;
    }
    secret.clear();
}

void wipeMailboxSecret(QString& secret) {
    secret.fill(QChar(u'\0'));
    secret.clear();
}

std::string trimmedMailboxAddress(const QString& address) {
    return address.trimmed().toStdString();
}

// The first non-empty piece of the address before an at sign; the whole
// address when there is none.
std::string mailboxNamePart(const std::string& address) {
    std::size_t start = 0;
    while (start <= address.size()) {
        const std::size_t at = address.find('@', start);
        const std::size_t end = at == std::string::npos ? address.size() : at;
        if (end > start) {
            return address.substr(start, end - start);
        }
        if (at == std::string::npos) {
            break;
        }
        start = at + 1;
    }
    return address;
}

std::optional<IntakeFacet::MailProvider> mailProviderRow(const QString& id) {
    for (IntakeFacet::MailProvider& row : IntakeFacet::mailProviders()) {
        if (row.id == id) {
            return std::move(row);
        }
    }
    return std::nullopt;
}

// The pages the providers' help lines send people to.
constexpr std::string_view appleAccountHost = "account.apple.com";
constexpr std::string_view outlookMailDomain = "Outlook.com";
constexpr std::string_view microsoftAccountHost = "account.microsoft.com";

} // namespace

std::vector<IntakeFacet::MailProvider> IntakeFacet::mailProviders() {
    return {
        {QStringLiteral("gmail"), QStringLiteral("Gmail"),
         mailboxSheetText(L("Gmail needs an app password, not your normal one: Google Account → "
                            "Security → 2-Step Verification → App passwords. Two-step "
                            "verification must be on."))},
        {QStringLiteral("icloud"), QStringLiteral("iCloud"),
         mailboxSheetText(L("iCloud needs an app-specific password: %@ → Sign-In and Security → "
                            "App-Specific Passwords. Use your full iCloud address.",
                            {std::string(appleAccountHost)},
                            "%@ is the host name of Apple's account web page."))},
        {QStringLiteral("fastmail"), QStringLiteral("Fastmail"),
         mailboxSheetText(L("Fastmail: Settings → Privacy & Security → Integrations → New app "
                            "password, with IMAP access."))},
        {QStringLiteral("outlook"), QStringLiteral("Outlook"),
         mailboxSheetText(L("%@ and Microsoft 365: %@ → Security → Advanced security options → "
                            "App passwords. If that page doesn't exist, Microsoft has turned "
                            "passwords off for mail: sign in with Microsoft instead.",
                            {std::string(outlookMailDomain), std::string(microsoftAccountHost)},
                            "The first %@ is Microsoft's consumer mail service (Outlook.com), "
                            "the second the host name of its account web page."))},
        {QStringLiteral("other"), mailboxSheetText(L("Other (IMAP)")),
         mailboxSheetText(L("Any mail server with IMAP over TLS (port 993) or STARTTLS (port "
                            "143). Rizozazez Zudur never connects without encryption."))},
    };
}

std::function<void(const std::string& url)> IntakeFacet::browserOpener() const {
    if (mailAccess.openBrowser) {
        return mailAccess.openBrowser;
    }
    return [](const std::string& url) { DesktopBrowser().open(url); };
}

MailboxSource IntakeFacet::mailboxSourceFor(Store& store) const {
    if (mailAccess.source) {
        return mailAccess.source(store, model().services().emailRenderer);
    }
    // The process's gate, token cache and keyring, shared with every other
    // mailbox operation of this run.
    static const std::shared_ptr<NetworkGate> gate(&NetworkGate::shared(), [](NetworkGate*) {});
    static const std::shared_ptr<OAuthTokens> tokens = std::make_shared<OAuthTokens>();
    static const std::shared_ptr<PasswordStore> passwords =
        std::make_shared<SecretServicePasswords>();
    const std::shared_ptr<Clock> clock = model().services().clock;
    return MailboxSource(store, Pipeline(store), passwords, model().services().emailRenderer, {},
                         tokens, gate, {}, [clock] { return clock->now(); });
}

void IntakeFacet::lookUpMailServer(const QString& address,
                                   std::function<void(MailServerSettings)> then) {
    const bool useNetwork = model().settings().lookupMailServers;
    const std::string typed = address.toStdString();
    const Instant now = model().services().clock->now();
    auto lookup = mailAccess.lookup;
    const auto limit = mailAccess.lookupLimit;
    if (!lookup) {
        lookup = [limit](const std::string& text, bool network, Instant at) {
            SystemDNS dns{std::chrono::duration<double>(limit)};
            return MailServerLookup(network, NetworkGate::shared(), dns).settings(text, at);
        };
    }
    runMailboxWork<MailServerSettings>(
        &model(),
        [lookup, typed, useNetwork, now, limit] {
            // The lookup runs on a thread of its own so that a slow answer is
            // given up after the limit; it ends on its own later.
            auto pending = std::make_shared<std::promise<MailServerSettings>>();
            std::future<MailServerSettings> answer = pending->get_future();
            std::thread([pending, lookup, typed, useNetwork, now] {
                try {
                    pending->set_value(lookup(typed, useNetwork, now));
                } catch (...) {
                    pending->set_exception(std::current_exception());
                }
            }).detach();
            const std::string domain = MailServerLookup::domain(typed);
            MailServerSettings guess;
            guess.host = domain.empty() ? std::string() : "imap." + domain;
            if (answer.wait_for(limit) != std::future_status::ready) {
                return guess;
            }
            try {
                return answer.get();
            } catch (const std::exception& failure) {
                Log::note("Mail server lookup failed", LogField::error(failure));
                return guess;
            }
        },
        [this, useNetwork, then = std::move(then)](MailServerSettings settings) {
            if (useNetwork && settings.origin.kind != MailServerSettings::Origin::Kind::known &&
                model().services().preferences) {
                try {
                    model().services().preferences->setInstant("network.mailLookup.last",
                                                               model().services().clock->now());
                } catch (const PreferencesError& error) {
                    // Only the network pane's "last used" line misses it.
                    Log::note("Mail lookup time not kept", LogField::error(error));
                }
            }
            if (then) {
                then(std::move(settings));
            }
        });
}

void IntakeFacet::addMailbox(const QString& provider, const QString& host, std::uint16_t port,
                             std::optional<ServerAddress::Security> security,
                             const QString& address, QString password, LocalDate since,
                             bool startSync, std::function<void(std::optional<QString>)> then) {
    const auto answer = [&](std::optional<QString> message) {
        wipeMailboxSecret(password);
        if (then) {
            then(std::move(message));
        }
    };
    if (!model().store()) {
        answer(mailboxSheetText(L("Open a store first.")));
        return;
    }
    if (auto reason = model().readOnlyReason()) {
        answer(std::move(reason));
        return;
    }
    const std::optional<MailProvider> row = mailProviderRow(provider);
    const bool other = provider == QStringLiteral("other");
    std::optional<ServerAddress> server;
    QString name;
    if (other) {
        if (host.isEmpty()) {
            answer(mailboxSheetText(L("Enter the mail server's address, e.g. %@.",
                                      {std::string("imap.example.com")},
                                      "%@ is an example server name.")));
            return;
        }
        server = ServerAddress(host.toStdString(), port, security);
        name = host;
    } else {
        server = ServerAddress::provider(provider.toStdString());
        name = row ? row->name : host;
        if (!server) {
            // An id the table lacks has no built-in server: the typed one it is.
            server = ServerAddress(host.toStdString(), port, security);
        }
    }
    MailboxAccount account{*server, trimmedMailboxAddress(address),
                           other ? std::string("generic") : provider.toStdString(), {}, since};
    account.displayName = mailboxNamePart(account.username) + " \u00B7 " + name.toStdString();

    std::string secret = password.toStdString();
    wipeMailboxSecret(password);
    auto sharedSecret = std::make_shared<std::string>(std::move(secret));
    wipeMailboxSecret(secret);
    const StorePtr books = model().store();
    const MailboxSource source = mailboxSourceFor(*books);
    const Instant now = model().services().clock->now();
    using Outcome = std::variant<SourceRecord, QString>;
    runMailboxWork<Outcome>(
        &model(),
        [books, source, account, sharedSecret, now, name]() -> Outcome {
            Outcome outcome = QString();
            try {
                outcome = source.add(account, MailboxSource::Password{*sharedSecret}, now);
            } catch (const IMAPError& failure) {
                if (failure.errorCase() == IMAPError::Case::authentication) {
                    outcome = mailboxSheetText(
                        L("%@ refused the password. If you use two-step verification, %@ needs an "
                          "app password, not your normal one.",
                          {name.toStdString(), name.toStdString()},
                          "Both %@ are the mail service's or server's name."));
                } else {
                    outcome = QString::fromStdString(failure.description());
                }
            } catch (const std::exception& failure) {
                outcome = errorText(failure);
            }
            wipeMailboxSecret(*sharedSecret);
            return outcome;
        },
        [this, startSync, then = std::move(then)](Outcome outcome) {
            if (auto* message = std::get_if<QString>(&outcome)) {
                if (then) {
                    then(*message);
                }
                return;
            }
            finishAddingMailbox(std::get<SourceRecord>(outcome), startSync);
            if (then) {
                then(std::nullopt);
            }
        });
}

std::shared_ptr<std::stop_source>
IntakeFacet::signInMailbox(const QString& provider, const QString& address, LocalDate since,
                           bool startSync, std::function<void(SignInOutcome)> then) {
    auto stop = std::make_shared<std::stop_source>();
    const auto answer = [&](SignInOutcome outcome) {
        if (then) {
            then(std::move(outcome));
        }
    };
    if (!model().store()) {
        answer({SignInOutcome::Kind::failed, mailboxSheetText(L("Open a store first."))});
        return stop;
    }
    std::optional<OAuthClient> client;
    if (mailAccess.oauth) {
        client = mailAccess.oauth(provider.toStdString());
    } else if (auto found = OAuthProvider::forMailProvider(provider.toStdString())) {
        client.emplace(std::move(*found), NetworkGate::shared());
    }
    if (!client) {
        answer({SignInOutcome::Kind::cancelled, {}});
        return stop;
    }
    const std::string username = trimmedMailboxAddress(address);
    const std::optional<MailProvider> row = mailProviderRow(provider);
    const std::string providerName = client->provider().name;
    MailboxAccount account{client->provider().server, username, provider.toStdString(), {},
                           since};
    account.displayName = mailboxNamePart(username) + " \u00B7 " +
                          (row ? row->name.toStdString() : providerName);
    const StorePtr books = model().store();
    const MailboxSource source = mailboxSourceFor(*books);
    const Instant now = model().services().clock->now();
    const auto timeout = mailAccess.signInTimeout;
    auto open = browserOpener();
    auto toFront = mailAccess.bringToFront;
    QPointer<IntakeFacet> guard(this);
    using Outcome = std::variant<SourceRecord, SignInOutcome>;
    const OAuthClient signer = *client;
    runMailboxWork<Outcome>(
        &model(),
        [books, source, signer, account, username, providerName, now, timeout, open,
         stop]() -> Outcome {
            try {
                const OAuthGrant grant =
                    signer.signIn(username, timeout, now, open, stop->get_token());
                return source.add(account, grant, now);
            } catch (const OAuthError& failure) {
                if (failure.errorCase() == OAuthError::Case::cancelled) {
                    return SignInOutcome{SignInOutcome::Kind::cancelled, {}};
                }
                return SignInOutcome{SignInOutcome::Kind::failed,
                                     QString::fromStdString(failure.description())};
            } catch (const IMAPError& failure) {
                if (failure.errorCase() == IMAPError::Case::authentication) {
                    return SignInOutcome{
                        SignInOutcome::Kind::failed,
                        mailboxSheetText(L("%@ signed you in, but the mail server refused it. "
                                           "Check that the address is the account you signed in "
                                           "with, and that IMAP is on.",
                                           {providerName}, "%@ is Google or Microsoft."))};
                }
                return SignInOutcome{SignInOutcome::Kind::failed,
                                     QString::fromStdString(failure.description())};
            } catch (const std::exception& failure) {
                return SignInOutcome{SignInOutcome::Kind::failed, errorText(failure)};
            }
        },
        [this, startSync, toFront, then = std::move(then)](Outcome outcome) {
            if (toFront) {
                toFront();
            } else if (model().openMainWindow) {
                model().openMainWindow();
            }
            if (auto* ended = std::get_if<SignInOutcome>(&outcome)) {
                if (then) {
                    then(*ended);
                }
                return;
            }
            finishAddingMailbox(std::get<SourceRecord>(outcome), startSync);
            if (then) {
                then({SignInOutcome::Kind::added, {}});
            }
        });
    return stop;
}

void IntakeFacet::finishAddingMailbox(const SourceRecord& record, bool startSync) {
    Log::note("Mailbox added", LogField::id("source", record.id));
    model().reload();
    model().setSelectedSourceID(QString::fromStdString(record.id));
    if (!startSync || !model().store()) {
        return;
    }
    startMailWatchers();
    // The first sync of the new mailbox, in the background, with its progress
    // and its new documents shown like any other sync's.
    syncMailbox(record);
}

void IntakeFacet::loadFolders(const SourceRecord& source, std::function<void(FolderListing)> then) {
    if (!model().store()) {
        if (then) {
            then(QString::fromStdString(IMAPError::notConnected().description()));
        }
        return;
    }
    const StorePtr books = model().store();
    const MailboxSource mailboxes = mailboxSourceFor(*books);
    const Instant now = model().services().clock->now();
    runMailboxWork<FolderListing>(
        &model(),
        [books, mailboxes, source, now]() -> FolderListing {
            try {
                return mailboxes.folders(source, now);
            } catch (const IMAPError& failure) {
                return QString::fromStdString(failure.description());
            } catch (const std::exception& failure) {
                return errorText(failure);
            }
        },
        std::move(then));
}

void IntakeFacet::saveMailbox(const SourceRecord& source) {
    if (!model().store()) {
        return;
    }
    const StorePtr books = model().store();
    const MailboxSource mailboxes = mailboxSourceFor(*books);
    runMailboxWork<std::optional<QString>>(
        &model(),
        [books, mailboxes, source]() -> std::optional<QString> {
            try {
                mailboxes.save(source);
                return std::nullopt;
            } catch (const std::exception& failure) {
                return errorText(failure);
            }
        },
        [this, books](std::optional<QString> failure) {
            if (failure) {
                model().setErrorMessage(*failure);
                return;
            }
            if (model().store() != books) {
                return;
            }
            model().reload();
            if (model().services().mailWatchers) {
                model().services().mailWatchers->start(model());
            }
        });
}

} // namespace rz
