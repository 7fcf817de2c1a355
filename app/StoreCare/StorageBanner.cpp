/*
 * Turns the model's backup health and disk state into the texts and flags that QML binds to. The
 * decisions sit in free functions of plain values, and the presenter feeds them from the model at
 * every read, keeping nothing itself but the list of hidden kinds. Signals of the store care facet
 * and a language switch are passed on as one changed signal, upon which QML reads the properties
 * again. User actions go the other way: to the facet, to the settings route, to a separate
 * process, or into the preferences.
 */
#include "StoreCare/StorageBanner.h"

#include "StoreCare/StoreCareFacet.h"
#include "core/Localized.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "notify/NotificationResponses.h"
#include "theme/LanguageStore.h"

#include <QProcess>
#include <QStandardPaths>

namespace rz {

namespace {

// Set on the model when the preference could not be written, so the warning
// still stays away while the program runs.
constexpr const char* diskWarningOffHere = "rzDiskWarningOffHere";

QString bannerText(const std::string& text) {
    return QString::fromStdString(text);
}

// The desktops' own disk utilities, which set up and show disk encryption.
QString installedDiskUtility() {
    // The first hit wins, so with both installed gnome-disks is taken. The result is the full
    // path, and an empty string means neither was found.
    for (const char* program : {"gnome-disks", "partitionmanager"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

} // namespace

namespace storage_banner {

// Each case uses its own part of the input: unreachable reads `sinceDay`, stale reads
// `problem.days`, failed reads `message`; the other arguments are ignored.
QString sentence(const Notices::BackupProblem& problem, std::optional<LocalDate> sinceDay,
                 const QString& message) {
    using Case = Notices::BackupProblem::Case;
    // There is no default, so a compiler that warns about unhandled enumerators can point here
    // when a case is added; a value outside the three falls through to the empty text at the end.
    switch (problem.problem) {
    case Case::unreachable:
        return bannerText(L("The backup folder isn't available since %@. Rizozazez Zudur will try "
                            "again; plug the disk in or choose another folder.",
                            {Format::shortDate(sinceDay)},
                            "Storage banner; %@ is the day the backup folder went missing."));
    case Case::stale:
        return bannerText(L("Your last backup copy is %lld days old.",
                            {static_cast<long long>(problem.days)},
                            "Storage banner; the whole days since the last backup copy."));
    case Case::failed: {
        // The reason is put inside the sentence below, so both texts must read as one: with an
        // empty message the result is "The backup copy failed: open Backup to see why."
        const std::string why =
            message.isEmpty()
                ? L("open Backup to see why.", {},
                    "Storage banner: ends the failed-backup sentence when no reason is known.")
                : message.toStdString();
        return bannerText(L("The backup copy failed: %@", {why},
                            "Storage banner; %@ is why the last backup copy failed."));
    }
    }
    return {};
}

Shown shown(bool backupProblem, bool diskUnencrypted, bool diskWarningOff,
            const QStringList& hidden) {
    // Hiding matches the kind's exact string, and `diskWarningOff` has no say over the backup
    // warning. With both problems present, the switch not off and "filevault" hidden, the result
    // is backup true, disk false.
    return {backupProblem && !hidden.contains(QString::fromUtf8(backupKind)),
            diskUnencrypted && !diskWarningOff && !hidden.contains(QString::fromUtf8(diskKind))};
}

} // namespace storage_banner

StorageBannerState::StorageBannerState(QObject* parent)
    : ModelPresenter({&StoreCareFacet::backupHealthChanged, &StoreCareFacet::backupRunningChanged,
                      &StoreCareFacet::backupMessageChanged,
                      &StoreCareFacet::storeDiskUnencryptedChanged},
                     parent),
      openStorageSettings([] { SettingsRoute::shared().open(SettingsGroup::storage); }),
      diskUtility(installedDiskUtility) {
    // The texts are translated when they are read, so a new language reaches the screen only if
    // QML is told to read them again.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &StorageBannerState::changed);
}

bool StorageBannerState::diskWarningOff() const {
    if (!model_)
        return false;
    // Asked before the preferences: this mark exists when the switch could not be stored there, so
    // the stored value would still say that the warning may show.
    if (model_->property(diskWarningOffHere).toBool())
        return true;
    if (!model_->services().preferences)
        return false;
    const auto stored = model_->services().preferences->value(diskWarningOffKey);
    // The type is checked before the value is taken, so an absent entry or one that is not a
    // boolean counts as not switched off.
    return stored && stored->is_boolean() && stored->get<bool>();
}

// Asks the shared rule with the disk inputs fixed to "no warning", since just the backup half of
// the answer is used; diskShown does the reverse.
bool StorageBannerState::backupShown() const {
    return model_ && storage_banner::shown(model_->storeCare().backupHealth().has_value(), false,
                                           true, hidden_)
                         .backup;
}

QString StorageBannerState::backupText() const {
    if (!model_ || !model_->storeCare().backupHealth())
        return {};
    const auto& problem = *model_->storeCare().backupHealth();
    // A problem without a start time passes no day on; otherwise the instant is turned into the
    // model's local day, as the sentence names a date and not a time.
    const auto day = problem.since ? model_->localDay(*problem.since) : std::nullopt;
    return storage_banner::sentence(problem, day, model_->storeCare().backupMessage());
}

bool StorageBannerState::offersBackUpNow() const {
    return model_ && model_->storeCare().backupHealth() &&
           model_->storeCare().backupHealth()->problem == Notices::BackupProblem::Case::stale;
}

bool StorageBannerState::backupRunning() const {
    return model_ && model_->storeCare().backupRunning();
}

QString StorageBannerState::backUpTitle() const {
    return backupRunning()
               ? bannerText(L("Backing up…", {}, "Status line of the backup while a copy is being made."))
               : bannerText(L("Back up now"));
}

bool StorageBannerState::diskShown() const {
    return model_ && storage_banner::shown(false, model_->storeCare().storeDiskUnencrypted(),
                                           diskWarningOff(), hidden_)
                         .disk;
}

// Searches again at each call, but the property is declared CONSTANT, so QML does not follow later
// changes: a replacement for `diskUtility` has to be set before QML reads it.
bool StorageBannerState::offersDiskSettings() const {
    return diskUtility && !diskUtility().isEmpty();
}

void StorageBannerState::hide(const QString& kind) {
    // Keeps each kind in the list once and spares QML a signal when nothing changes.
    if (hidden_.contains(kind))
        return;
    hidden_.append(kind);
    Q_EMIT changed();
}

void StorageBannerState::backUpNow() {
    // No check for a running copy or a missing folder is needed here, as the facet's backUpNow
    // makes both and returns without doing anything.
    if (model_)
        model_->storeCare().backUpNow();
}

void StorageBannerState::openBackup() {
    if (openStorageSettings)
        openStorageSettings();
}

void StorageBannerState::openDiskSettings() {
    // Looked up again at the click rather than remembered, so a utility removed since the button
    // appeared gives an empty path and nothing is started.
    const QString program = diskUtility ? diskUtility() : QString();
    // A fixed program from the search path, started with no arguments.
    if (!program.isEmpty() && !QProcess::startDetached(program, {}))
        Log::note("Disk utility not started");
}

void StorageBannerState::switchDiskWarningOff() {
    if (diskWarningOff())
        return;
    if (!model_)
        return;
    bool kept = false;
    if (const auto& preferences = model_->services().preferences) {
        try {
            preferences->setValue(diskWarningOffKey, true);
            // Reached only when setValue did not throw. Both a failed write and a model without
            // preferences therefore leave `kept` false and lead to the mark on the model below.
            kept = true;
        } catch (const PreferencesError& error) {
            Log::note("Disk warning switch not kept", LogField::error(error));
        }
    }
    if (!kept)
        model_->setProperty(diskWarningOffHere, true);
    // The switch lives in the preferences or in a model property, and neither is among the signals
    // this presenter listens to, so it has to announce the change itself.
    Q_EMIT changed();
}

} // namespace rz
