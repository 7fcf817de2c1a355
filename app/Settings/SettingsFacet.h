#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "core/Instant.h"
#include "core/NetworkGate.h"
#include "feedback/FeedbackSender.h"
#include "income/NotificationSettings.h"
#include "model/ModelTypes.h"
#include "model/RatesFacet.h"
#include "store/Business.h"
#endif

#include "model/ModelFacet.h"
#include "model/Observed.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rz {

class Categories;

// The settings window's part of the model: the notification settings, the
// feedback sheet and its reports, the panes' operations (the business's
// details, its categories, the search index, the store's folder) and the
// network destinations the network pane lists.
class SettingsFacet : public ModelFacet {
    Q_OBJECT

public:
    using OptionalFeedbackMoment = std::optional<FeedbackMoment>;

    explicit SettingsFacet(AppModel& model);

    // The model's settings window, for whoever holds only the model.
    static SettingsFacet& of(const AppModel& model);

    RZ_OBSERVED(NotificationSettings, notifications, setNotifications, {})
    // The feedback sheet.
    RZ_OBSERVED(OptionalFeedbackMoment, feedbackMoment, setFeedbackMoment, {})

public:
    // The notification settings: the settings pane saves every change of a
    // switch, the quiet hours or the reminder interval here. Written to the
    // open store with the current time; a failure goes to `errorMessage` and
    // changes nothing, success updates `notifications` and the badge.
    void saveNotifications(const NotificationSettings& settings);

    // ---- Feedback ----
    // Shows the feedback sheet for `moment` (through `feedbackMoment`) over a
    // main window, opening one when none is shown.
    void openFeedback(FeedbackMoment moment);
    Q_INVOKABLE void openFeedbackFromMenu() { openFeedback(FeedbackMoment::menu); }
    // The anonymous lines sent with a report, in the order shown: this
    // installation, then the open store's profile and counts (no name,
    // address, amount or document content). A failed read leaves the counts
    // out. Read afresh on every call.
    std::vector<FeedbackDetail> feedbackDetails() const;
    // Sends a report off the main thread; on the main thread again it logs
    // the outcome, shows the thank-you toast after a success, and then calls
    // `done` with none on success or the failure's sentence. `done` is called
    // only while `context` lives; the toast and the log do not wait for it.
    void sendFeedback(FeedbackReport report, QObject* context,
                      std::function<void(std::optional<QString>)> done);
    // Where reports go: the build's service address through the shared gate.
    // Tests point it elsewhere.
    FeedbackSender feedbackSender{feedbackAddress(), &NetworkGate::shared()};
    // The feedback service's https address this program was built with;
    // empty when it names none.
    static std::string feedbackAddress();
    // This program's version as reports name it: "0.1.0 (development)".
    static std::string feedbackVersion();
    // This program's version number alone ("0.1.0").
    static std::string programVersion();
    // (end of feedback)

    // ---- Diagnostics and support ----
    // Writes the diagnostics archive (the store in numbers, the settings
    // that say nothing about anyone, the installation, the engine log) on
    // the worker pool under a busy entry. `done` gets the archive's path on
    // the main thread, or none after a failure, which goes to `errorMessage`.
    void makeDiagnostics(std::function<void(std::optional<std::filesystem::path>)> done);
    // Makes the archive, puts it on the clipboard and shows it in the file
    // manager; `done` gets the sentence to show, or none without an archive.
    void copyDiagnostics(std::function<void(std::optional<QString>)> done);
    // Makes the diagnostics archive and hands it to support: attached to a
    // draft in the e-mail sheet while a business is open, else to the mail
    // program, else shown in the file manager beside a "mailto:" message. A
    // failure to write it goes to `errorMessage`.
    void contactSupport();
    // Shows the newest log file in the file manager (the log folder when
    // there is none yet); nothing while the log has no folder.
    Q_INVOKABLE void showLogs();

    // ---- Settings operations and network destinations ----
    // Shows the open store's folder in the file manager; nothing without one.
    Q_INVOKABLE void showStoreInFinder();
    // The active business's editable details; none without a store or when
    // they cannot be read.
    std::optional<Business::Details> businessDetails() const;
    // Saves the details and the accountant contact, reloads, and names the
    // changed fields in `toast`. None when saved; otherwise the sentence to
    // show (no store, the read-only reason, the store's own failure).
    std::optional<QString> saveBusiness(const Business::Details& details,
                                        const QString& accountantName,
                                        const QString& accountantEmail);
    // One edit of the categories through the store's category service, then
    // a reload. None when done; otherwise the sentence to show. A received
    // copy may change its categories (the accountant's codes above all).
    using CategoryChange = std::function<void(rz::Categories&)>;
    std::optional<QString> categoryChange(const CategoryChange& change);
    // The documents of a category that are not rejected; 0 without a store
    // or when the count cannot be read.
    std::int64_t documentCountInCategory(const QString& categoryID) const;
    // Rebuilds the full-text index on this thread and reloads; the sentence
    // to show either way.
    Q_INVOKABLE QString rebuildSearchIndex();
    // Switches the main window to `section` and brings it forward.
    void showInMainWindow(Section section);

    // One destination of the network list: what it is for, the host (with
    // the port for a mailbox), whether it is on, and the last contact.
    struct NetworkHost {
        QString purpose;
        QString host;
        QString state;
        QString last;
        QString id() const { return purpose + host; }
        bool operator==(const NetworkHost&) const = default;
    };
    // Every destination the program may contact, read afresh each time:
    // the active business's mailboxes, their sign-ins, mail provider
    // detection, timestamps, exchange rates, feedback and the update check.
    std::vector<NetworkHost> networkHosts() const;
    // The last mail-server lookup that used the network, as the lookup keeps
    // it in this computer's preferences; none before the first.
    std::optional<Instant> lastMailLookup() const;
    // When the update checker last asked the update feed, as it keeps it in
    // this computer's preferences; none before the first check.
    std::optional<Instant> lastUpdateCheck() const;
    // The exchange rates' last contact as the list says it: the failed try
    // when one came after the last download, else that download ("never").
    static QString ratesContact(const std::optional<Instant>& fetched,
                                const std::optional<RatesFacet::RatesAttempt>& attempt,
                                Instant now);
    // (end of settings operations and network destinations)
};

} // namespace rz
