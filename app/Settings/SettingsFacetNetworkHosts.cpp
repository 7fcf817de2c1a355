/*
 * Builds the list of hosts the program may contact, each row with its purpose, host, state and
 * last contact. Nothing here opens a connection: rows are put together from the mailboxes,
 * settings, store, preferences and network gate. The times come from different places, and some
 * outlive the run while those asked of the gate do not. One clock reading serves the whole list,
 * so its relative times agree with one another.
 */
#include "Intake/IntakeFacet.h"
#include "Settings/SettingsFacet.h"
#include "core/Currency.h"
#include "core/Localized.h"
#include "core/NetworkGate.h"
#include "core/UrlParts.h"
#include "mail/OAuthProvider.h"
#include "model/AppModel.h"
#include "model/Moments.h"
#include "model/RatesFacet.h"
#include "model/UpdatePreferences.h"
#include "rates/RateFetcher.h"
#include "records/Connection.h"
#include "records/DatabaseTimestamp.h"
#include "sign/TimestampAuthority.h"
#include "sources/MailServerLookup.h"

#include <string>

namespace rz {

namespace {

// An address that can't be parsed gives an empty string, which the timestamp row replaces with a
// dash.
QString hostText(std::string_view url) {
    const auto parts = parseUrl(url);
    return parts ? QString::fromStdString(parts->host) : QString();
}

// The first host of a purpose's built-in list; empty when the build gave none.
QString firstAllowedHost(NetworkPurpose purpose) {
    // The list pointer can be null as well as the list empty; both mean there is no host to name.
    const auto* hosts = NetworkAllowList::hosts(purpose);
    return hosts && !hosts->empty() ? QString::fromStdString(*hosts->begin()) : QString();
}

} // namespace

// Chooses between the last successful download and a later failed attempt. Fetched at 10:00 and
// failed at 10:30 shows the 10:30 attempt as failed; fetched at 11:00 after that failure shows the
// 11:00 download. With neither, the answer is “never”.
QString SettingsFacet::ratesContact(const std::optional<Instant>& fetched,
                                    const std::optional<RatesFacet::RatesAttempt>& attempt,
                                    Instant now) {
    // A download tried since the last one that came through was a contact
    // too, and the rates pane names it: this list says the same.
    if (attempt && attempt->failure && (!fetched || *fetched < attempt->at)) {
        return QString::fromStdString(
            L("%@, failed", {Moments::relative(attempt->at, now).toStdString()},
              "Network list: when a download was last tried, such as “6 min ago”, and that it "
              "failed"));
    }
    return fetched ? Moments::relative(*fetched, now) : QString::fromStdString(L("never"));
}

// Gives nullopt both when no lookup is recorded and when there are no preferences to ask; the row
// reads “never” for either.
std::optional<Instant> SettingsFacet::lastMailLookup() const {
    // Kept in this computer's preferences by the lookup itself, so that it
    // outlives the run; the gate forgets its contacts when the program ends.
    return model().services().preferences
               ? model().services().preferences->instant("network.mailLookup.last")
               : std::nullopt;
}

std::optional<Instant> SettingsFacet::lastUpdateCheck() const {
    return model().services().preferences
               ? model().services().preferences->instant(update_preferences::lastCheck)
               : std::nullopt;
}

// The order of the push_back calls is the order of the rows. Rows for features that are off stay
// in the list and say so, rather than disappearing.
std::vector<SettingsFacet::NetworkHost> SettingsFacet::networkHosts() const {
    const Instant now = model().services().clock->now();
    const auto age = [now](const std::optional<Instant>& when) {
        return when ? Moments::relative(*when, now) : QString::fromStdString(L("never"));
    };
    const QString on = QString::fromStdString(L("on"));
    const QString paused = QString::fromStdString(L("paused"));
    std::vector<NetworkHost> rows;

    // Paused mailboxes are listed too, with their last sync, since they were contacted before.
    for (const SourceRecord& mailbox : model().intake().mailboxes()) {
        // A mailbox with neither host nor port stored reads “—:993”.
        const QString host = QString::fromStdString(mailbox.host.value_or("—")) +
                             QStringLiteral(":") + QString::number(mailbox.port.value_or(993));
        rows.push_back({QString::fromStdString(L("Your mailbox %@", {mailbox.displayName},
                                                 "Network list: %@ is the mailbox's name.")),
                        host, mailbox.enabled ? on : paused, age(mailbox.lastSyncAt)});
    }
    // A second pass over the same mailboxes, so that all mailbox rows come before the sign-in
    // rows.
    for (const SourceRecord& mailbox : model().intake().mailboxes()) {
        // A mailbox with no auth value compares unequal as well, so it is skipped along with the
        // password ones.
        if (mailbox.auth != std::optional<std::string>("oauth2")) {
            continue;
        }
        const auto provider = OAuthProvider::forMailProvider(mailbox.provider);
        if (!provider) {
            continue;
        }
        // The host is that of the address tokens are fetched from, which differs from the mail
        // server's. The time is the mailbox's last sync, as no separate time of renewal is read
        // here.
        rows.push_back(
            {QString::fromStdString(
                 L("Sign-in for %@ (%@): renews access to the mailbox about once an hour",
                   {mailbox.displayName, provider->name},
                   "Network list: the mailbox's name, then the sign-in provider's.")),
             hostText(provider->tokenURL), mailbox.enabled ? on : paused, age(mailbox.lastSyncAt)});
    }

    rows.push_back(
        {QString::fromStdString(L("Mail provider detection, when you add a mailbox: your DNS (MX, "
                                  "SRV), the domain's autoconfig file, Thunderbird's ISPDB")),
         QString::fromStdString(std::string(defaultAutoconfigDatabaseHost)),
         model().settings().lookupMailServers
             ? on
             : QString::fromStdString(L("off: type the server yourself")),
         age(lastMailLookup())});

    // An unknown or empty name in the settings gives no authority, and the row then reads as off
    // with a dash for the host.
    const auto authority = TimestampAuthority::named(model().settings().timestampAuthority);
    std::optional<Instant> lastStamp;
    if (model().store()) {
        try {
            const auto stored = model().store()->writer().read([](Connection& db) {
                // Signatures made without a timestamp have no tsa_url and are passed over. The
                // sort is on the stored text, so it finds the latest one as long as signed_at is
                // written in a form that sorts by time.
                return db.fetchValue<std::string>(
                    "SELECT signed_at FROM signature_event WHERE tsa_url IS NOT NULL "
                    "ORDER BY signed_at DESC LIMIT 1");
            });
            // No row leaves lastStamp unset, as does a failed read, so a database error costs this
            // row its time and not the whole list.
            if (stored) {
                lastStamp = DatabaseTimestamp::fromText(*stored);
            }
        } catch (const std::exception&) {
            // "never"
        }
    }
    QString stampHost = authority ? hostText(authority->url) : QString();
    rows.push_back(
        {QString::fromStdString(L("Timestamps for certificate signatures (a hash and a number, "
                                  "nothing about the document)")),
         stampHost.isEmpty() ? QStringLiteral("—") : stampHost,
         authority ? QString::fromStdString(L("on · %@", {authority->name},
                                              "Network list: %@ names the timestamp "
                                              "authority."))
                   : QString::fromStdString(L("off: signatures are made without a timestamp")),
         age(lastStamp)});

    // With no business open the dirham source is shown; otherwise a base currency other than MAD
    // selects the ECB's files.
    const bool dirham = !model().entity() || model().entity()->baseCurrency == Currency::mad();
    rows.push_back(
        {dirham
             ? QString::fromStdString(L("Exchange rates (Bank Al-Maghrib): the public "
                                        "reference-rate files"))
             : QString::fromStdString(L("Exchange rates (ECB): the public reference-rate files")),
         hostText(dirham ? RateFetcher::bam : RateFetcher::ecbRecent),
         model().settings().fetchRates ? on : QString::fromStdString(L("off: rates are typed")),
         ratesContact(model().rates().lastRatesFetch(), model().rates().lastRatesAttempt(), now)});

    // This time is the gate's own, kept for the current run, so after a restart the row says
    // “never” until feedback is sent again.
    rows.push_back(
        {QString::fromStdString(L("Feedback, only when you press Send in Help › Send Feedback…: "
                                  "your message and the details the window lists")),
         firstAllowedHost(NetworkPurpose::feedback),
         QString::fromStdString(L("only when you send")),
         age(NetworkGate::shared().lastContact(NetworkPurpose::feedback))});

    // The update check runs only where the build names its host; it is
    // automatic while the gate lets the update purpose through.
    const QString updateHost = firstAllowedHost(NetworkPurpose::updates);
    // Both conditions are needed: a policy that allows updates means nothing without a host to
    // ask.
    const bool automatic =
        !updateHost.isEmpty() && NetworkGate::shared().policy().isOn(NetworkPurpose::updates);
    // The time comes from the preferences and not from the gate, so an earlier run's check still
    // shows.
    rows.push_back(
        {QString::fromStdString(L("Update check: the app and system versions, at most daily")),
         updateHost.isEmpty() ? QStringLiteral("—") : updateHost,
         automatic ? on : QString::fromStdString(L("off: Check for Updates… only")),
         age(lastUpdateCheck())});
    return rows;
}

} // namespace rz
