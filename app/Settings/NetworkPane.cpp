/*
 * Supplies the table of network destinations with its switches and, apart from them, the switch of
 * the automatic update check. NetworkSettings holds only hosts_, a copy taken in refresh; its
 * other getters ask the model on each call, or use defaults without one. Its setters store the
 * change and then refresh, so that the table is read again after it. UpdateCheckSwitch does not
 * use the model: it talks to Updates and takes its wording and its host from the functions of
 * network_pane.
 */
#include "Settings/NetworkPane.h"

#include "Intake/IntakeFacet.h"
#include "Settings/RatesPane.h"
#include "Settings/SettingsFacet.h"
#include "Settings/SigningSettings.h"
#include "Sign/SigningFacet.h"
#include "core/Localized.h"
#include "core/NetworkGate.h"
#include "core/UrlParts.h"
#include "model/AppModel.h"
#include "model/RatesFacet.h"
#include "notify/NotifierAppBundle.h"
#include "sign/TimestampAuthority.h"
#include "updates/UpdateCheck.h"
#include "updates/Updates.h"

#include <QVariantMap>

namespace rz {

namespace network_pane {

namespace {

QString text(const std::string& localized) {
    return QString::fromStdString(localized);
}

} // namespace

// An address that cannot be parsed gives an empty string as well, so hasUpdater and updateHost
// treat a malformed feed like a missing one.
QString hostOf(std::string_view url) {
    const auto parts = parseUrl(url);
    return parts ? QString::fromStdString(parts->host) : QString();
}

QVariantList hostRows(const std::vector<SettingsFacet::NetworkHost>& hosts) {
    QVariantList rows;
    for (const SettingsFacet::NetworkHost& host : hosts) {
        rows.push_back(QVariantMap{
            {QStringLiteral("purpose"), host.purpose},
            // A build that names no server for a purpose still shows it has none.
            {QStringLiteral("host"), host.host.isEmpty() ? QStringLiteral("—") : host.host},
            {QStringLiteral("state"), host.state},
            {QStringLiteral("last"), host.last}});
    }
    return rows;
}

QString ratesTitle(const QString& host) {
    return text(L("Contact %@", {host.toStdString()},
                  "Settings, network: the exchange-rates checkbox; %@ is a host name."));
}

bool hasUpdater(bool installed, const UpdateSettings& settings) {
    return installed && !hostOf(settings.feedUrl).isEmpty();
}

QString updateHost(const UpdateSettings& settings) {
    // The feed's host wins: the allow list is looked at only when the feed yields none.
    if (QString host = hostOf(settings.feedUrl); !host.isEmpty())
        return host;
    // The lookup gives a pointer that may be null, so both null and an empty set are ruled out
    // before begin() is read. Of several hosts only the first in the container's own order is
    // named.
    const auto* hosts = NetworkAllowList::hosts(NetworkPurpose::updates);
    return hosts && !hosts->empty() ? QString::fromStdString(*hosts->begin()) : QString();
}

QString updateNote(bool updater) {
    return updater ? text(L("At most once a day; the request carries the app and system versions, "
                            "nothing else. Off: Check for Updates… in the Rizozazez Zudur menu "
                            "still works."))
                   : text(L("Updates come with the installed Rizozazez Zudur, not a development "
                            "build."));
}

// Without a host the title takes a wording of its own, since the other one would leave a gap where
// the name belongs.
QString updateTitle(const QString& host) {
    if (host.isEmpty())
        return text(L("Check for updates automatically"));
    return text(L("Check %@ automatically", {host.toStdString()},
                  "Settings, network: the update-check checkbox; %@ is a host name."));
}

} // namespace network_pane

// The checker's switch is not part of the model's settings, so its signal is connected separately
// and goes straight to refresh.
NetworkSettings::NetworkSettings(QObject* parent)
    : ModelPresenter({&AppModel::storeChanged, &AppModel::entityChanged, &AppModel::settingsChanged,
                      &IntakeFacet::mailboxesChanged, &AppModel::revisionChanged},
                     parent) {
    // The update row follows the checker's switch.
    connect(&Updates::shared(), &Updates::automaticChanged, this, &NetworkSettings::refresh);
}

void NetworkSettings::modelUpdated() {
    // The switches read the settings at once; the table is made once for
    // every signal of a reload.
    Q_EMIT changed();
    // Until this runs, hosts() still gives the rows of the last refresh; refresh then emits
    // changed a second time, for the new table.
    afterBurst([this] { refresh(); });
}

void NetworkSettings::refresh() {
    // Comes first on every route into refresh: the deferred one, the checker's signal, the setters
    // and a direct call from the interface.
    burstAnswered();
    hosts_ =
        model_ ? model_->settingsPane().networkHosts() : std::vector<SettingsFacet::NetworkHost>{};
    Q_EMIT changed();
}

QVariantList NetworkSettings::timestampOptions() const {
    // The same services the signing pane offers.
    return signing_pane::timestampOptions(model_ ? model_->signing().timestampAuthorities
                                                 : TimestampAuthority::choices());
}

QVariantList NetworkSettings::hosts() const {
    return network_pane::hostRows(hosts_);
}

bool NetworkSettings::lookupMailServers() const {
    return model_ ? model_->settings().lookupMailServers : AppSettings{}.lookupMailServers;
}

bool NetworkSettings::fetchRates() const {
    return model_ ? model_->settings().fetchRates : AppSettings{}.fetchRates;
}

// Titles the checkbox with the host of the source that fits the base currency. MAD gives the host
// of at.bam, and so does having no model or no business yet; EUR, for example, gives that of
// at.ecbRecent. The addresses are the built-in defaults unless a model supplies its own.
QString NetworkSettings::ratesTitle() const {
    const bool dirham =
        !model_ || !model_->entity() || model_->entity()->baseCurrency == Currency::mad();
    RateFetcher::Addresses at;
    if (model_)
        at = model_->rates().rateAddresses;
    return network_pane::ratesTitle(network_pane::hostOf(dirham ? at.bam : at.ecbRecent));
}

QString NetworkSettings::timestampAuthority() const {
    return QString::fromStdString(model_ ? model_->settings().timestampAuthority
                                         : AppSettings{}.timestampAuthority);
}

// Changes one field in a copy of the settings and stores the whole copy. It ends in refresh, not
// just in the signal, because the rows carry states that a switch can alter.
template <class Change>
void NetworkSettings::save(Change change) {
    if (!model_)
        return;
    AppSettings updated = model_->settings();
    change(updated);
    model_->saveSettings(updated);
    // A refused save leaves the stored value: the control shows it again.
    refresh();
}

void NetworkSettings::setLookupMailServers(bool on) {
    save([on](AppSettings& settings) { settings.lookupMailServers = on; });
}

void NetworkSettings::setFetchRates(bool on) {
    if (!model_)
        return;
    // Takes the rates pane's route and not save, so that switching on here also starts a download,
    // just as it does there.
    rates_pane::switchDownloads(*model_, on);
    refresh();
}

void NetworkSettings::setTimestampAuthority(const QString& name) {
    save([&name](AppSettings& settings) { settings.timestampAuthority = name.toStdString(); });
}

// Gathers the facts about the running program and leaves the rest to the other constructor. A
// program that is not bundled, or whose feed has no host, gets available_ false.
UpdateCheckSwitch::UpdateCheckSwitch(QObject* parent)
    : UpdateCheckSwitch(Updates::shared(),
                        network_pane::hasUpdater(AppBundle::isBundled(), UpdateSettings::build()),
                        network_pane::updateHost(UpdateSettings::build()), parent) {}

// The checker is asked for its setting only when the switch is available; otherwise the switch
// starts off whatever the checker holds.
UpdateCheckSwitch::UpdateCheckSwitch(Updates& updates, bool available, QString host,
                                     QObject* parent)
    : QObject(parent), updates_(&updates), available_(available), host_(std::move(host)),
      automaticUpdates_(available && updates.automaticChecks()) {}

void UpdateCheckSwitch::setAutomaticUpdates(bool on) {
    if (!available_)
        return;
    // The copy that the getter returns is set before the signal goes out, so a listener reads the
    // new value.
    automaticUpdates_ = on;
    // The QPointer becomes null once the checker is destroyed; the switch then changes only its
    // own copy.
    if (updates_)
        updates_->setAutomaticChecks(on);
    Q_EMIT automaticUpdatesChanged();
}

} // namespace rz
