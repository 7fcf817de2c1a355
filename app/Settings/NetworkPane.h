#pragma once

#include "Settings/SettingsFacet.h"
#include "theme/ModelPresenter.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <string_view>
#include <vector>

namespace rz {

class AppModel;

class Updates;
struct UpdateSettings;

namespace network_pane {

// The host of an address; empty when it has none.
QString hostOf(std::string_view url);
// The destinations as the table draws them: [{purpose, host, state, last}],
// "—" for a host the build does not name.
QVariantList hostRows(const std::vector<SettingsFacet::NetworkHost>& hosts);
// The exchange-rates checkbox's title: the host the downloads contact.
QString ratesTitle(const QString& host);
// Whether this program has an update checker of its own: only the installed
// program of a build that names an update feed.
bool hasUpdater(bool installed, const UpdateSettings& settings);
// The host the update checker asks: the feed's, else the build's update
// host; empty when the build names neither.
QString updateHost(const UpdateSettings& settings);
// The update-check row's note, and its checkbox's title.
QString updateNote(bool updater);
QString updateTitle(const QString& host);

} // namespace network_pane

// The settings window's network pane: every destination the network gate
// knows, with what it is for, its server, whether it is on and when it was
// last contacted; and the switches of mail provider detection, exchange
// rates and the timestamp service. Each switch is stored at once, and the
// model feeds the gate with it, so the next connection obeys it.
class NetworkSettings : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QVariantList hosts READ hosts NOTIFY changed)
    Q_PROPERTY(bool lookupMailServers READ lookupMailServers NOTIFY changed)
    Q_PROPERTY(bool fetchRates READ fetchRates NOTIFY changed)
    Q_PROPERTY(QString ratesTitle READ ratesTitle NOTIFY changed)
    // A service's name, or empty for none.
    Q_PROPERTY(QString timestampAuthority READ timestampAuthority NOTIFY changed)
    Q_PROPERTY(QVariantList timestampOptions READ timestampOptions NOTIFY changed)

public:
    explicit NetworkSettings(QObject* parent = nullptr);

    QVariantList hosts() const;
    bool lookupMailServers() const;
    bool fetchRates() const;
    QString ratesTitle() const;
    QString timestampAuthority() const;
    QVariantList timestampOptions() const;

    Q_INVOKABLE void setLookupMailServers(bool on);
    // Switching the downloads on fetches today's rates at once.
    Q_INVOKABLE void setFetchRates(bool on);
    Q_INVOKABLE void setTimestampAuthority(const QString& name);
    // Reads the destinations again: their states and last contacts change
    // without the model saying so (the gate keeps the times).
    Q_INVOKABLE void refresh();

private:
    void modelUpdated() override;
    template <class Change>
    void save(Change change);

    std::vector<SettingsFacet::NetworkHost> hosts_;
};

// The automatic update check's switch. It shows the update checker's own
// setting, which is the update purpose of the network gate: off, the gate
// refuses the checker's background requests, while a check the user asks
// for still passes. Nothing is stored in the store. Without an update
// checker the switch stays off and cannot be changed.
class UpdateCheckSwitch : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool available READ available CONSTANT)
    Q_PROPERTY(bool automaticUpdates READ automaticUpdates NOTIFY automaticUpdatesChanged)
    Q_PROPERTY(QString note READ note NOTIFY automaticUpdatesChanged)
    Q_PROPERTY(QString title READ title NOTIFY automaticUpdatesChanged)

public:
    // The process's update checker, this build's feed, and whether this is
    // the installed program.
    explicit UpdateCheckSwitch(QObject* parent = nullptr);
    // For tests: a checker of their own, with or without an updater.
    UpdateCheckSwitch(Updates& updates, bool available, QString host, QObject* parent = nullptr);

    bool available() const { return available_; }
    bool automaticUpdates() const { return automaticUpdates_; }
    QString note() const { return network_pane::updateNote(available_); }
    QString title() const { return network_pane::updateTitle(host_); }

    Q_INVOKABLE void setAutomaticUpdates(bool on);

Q_SIGNALS:
    void automaticUpdatesChanged();

private:
    QPointer<Updates> updates_;
    bool available_;
    QString host_;
    bool automaticUpdates_;
};

} // namespace rz
