/*
 * Builds the texts and state behind the storage pane and the restore sheet. The free functions
 * turn sizes, backup states and snapshot names into worded lines, which the two presenters return
 * as properties. The pane model answers the model's signals by refreshing and emitting `changed`;
 * apart from the cached verification line, its getters work out their values when read. The
 * restore form keeps its own state: `use()` sets the backup and its newest snapshot together, the
 * setters adjust the choice, and `run()` hands it to the store care facet. `begin()` is meant to
 * come before `run()`, so that the busy state can be shown before the restore starts.
 */
#include "Settings/StoragePresenters.h"

#include "Settings/SettingsFacet.h"
#include "StoreCare/StoreCareFacet.h"
#include "core/InterfaceAmounts.h"
#include "core/LocalDate.h"
#include "core/Localized.h"
#include "core/NumberText.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "model/Moments.h"
#include "theme/LanguageStore.h"

#include <QDir>
#include <QVariantMap>
#include <array>
#include <charconv>
#include <cstdio>
#include <string_view>

namespace rz {

namespace {

QString storageText(const std::string& text) {
    return QString::fromStdString(text);
}

QString shownFolder(const QString& path, const QString& home) {
    return storageText(Format::shownFolder(path.toStdString(), home.toStdString()));
}

// `value` with `decimals` digits after a point, trailing zeros dropped.
std::string storageDecimal(double value, int decimals) {
    std::string shown = fixedDecimalText(value, decimals);
    // Without a point the zeros are part of the number: "120" must not shrink to "12". With one,
    // "3.40" becomes "3.4" and "5.00" becomes "5", the bare point going last.
    if (shown.find('.') != std::string::npos) {
        while (shown.back() == '0')
            shown.pop_back();
        if (shown.back() == '.')
            shown.pop_back();
    }
    // The interface's decimal mark comes last, because the trimming above looks for a plain '.'.
    return Interface::decimal(shown);
}

// The hour and minute of a snapshot stamp "yyyy-MM-dd-HHmm", with its day.
struct SnapshotMoment {
    LocalDate day;
    int hour = 0;
    int minute = 0;
};

// Reads the parts by position. "vault-2026-10-31-0930.sqlite" leaves the stamp "2026-10-31-0930":
// characters 0 to 9 are the day, 10 is a dash, 11 and 12 the hour, 13 and 14 the minute. A name
// that doesn't fit gives nullopt, and `snapshotLabel()` then shows the name itself.
std::optional<SnapshotMoment> snapshotMoment(const std::string& name) {
    if (!StoreRestore::snapshotDate(name))
        return std::nullopt;
    const std::string stamp = snapshotStamp(name).toStdString();
    // This length check also keeps the fixed offsets below inside the string.
    if (stamp.size() != 15)
        return std::nullopt;
    const auto day = LocalDate::fromIso(std::string_view(stamp).substr(0, 10));
    int hour = 0;
    int minute = 0;
    const char* digits = stamp.data() + 11;
    if (!day || std::from_chars(digits, digits + 2, hour).ec != std::errc() ||
        std::from_chars(digits + 2, digits + 4, minute).ec != std::errc())
        return std::nullopt;
    return SnapshotMoment{*day, hour, minute};
}

// The fallback of `cadence()` when there is no model. It has to match one of the values in
// `cadenceOptions()`, or the picker would have no entry for it.
const QString& cadenceDaily() {
    static const QString daily = QStringLiteral("daily");
    return daily;
}

} // namespace

// Each step is a factor of 1000, not 1024, and larger units keep more decimals: none for KB, one
// for MB, two for GB and TB. So 1,250,000,000 bytes is divided by 1e9 and shown as "1.25 GB",
// while 12,000 bytes is "12 KB". Zero and negative counts both read as nothing.
QString shownFileSize(std::int64_t bytes) {
    if (bytes <= 0)
        return storageText(L("Zero KB", {}, "A file size of nothing."));
    if (bytes < 1'000)
        return storageText(
            L("%@ bytes", {Interface::digits(std::to_string(bytes))}, "A file size."));
    if (bytes < 1'000'000)
        return storageText(
            L("%@ KB", {storageDecimal(static_cast<double>(bytes) / 1e3, 0)}, "A file size."));
    if (bytes < 1'000'000'000)
        return storageText(L("%@ MB", {storageDecimal(static_cast<double>(bytes) / 1e6, 1)}));
    if (bytes < 1'000'000'000'000)
        return storageText(
            L("%@ GB", {storageDecimal(static_cast<double>(bytes) / 1e9, 2)}, "A file size."));
    return storageText(
        L("%@ TB", {storageDecimal(static_cast<double>(bytes) / 1e12, 2)}, "A file size."));
}

QString storeSizeLine(std::int64_t bytes, std::int64_t documents) {
    const QString count = storageText(L("%lld documents", {static_cast<long long>(documents)}));
    return shownFileSize(bytes) + QString::fromStdString(Interface::separator()) + count;
}

// The first case that applies wins: a message hides everything else, and a missing folder hides
// any status. A status without a `last` moment counts as no copy yet, just like no status at all.
QString backupStatusLine(const QString& message, bool folderSet,
                         const std::optional<BackupCopy::Status>& status, Instant now) {
    if (!message.isEmpty())
        return message;
    if (!folderSet)
        return storageText(L("No backup copy yet."));
    if (status && status->last)
        return Moments::relative(*status->last, now) +
               QString::fromStdString(Interface::separator()) + shownFileSize(status->bytes);
    return storageText(
        L("Not backed up there yet.", {}, "A backup folder is set but holds no copy yet."));
}

QString verifiedLine(const std::optional<EventRecord>& verified, Instant now) {
    if (!verified)
        return {};
    return QString::fromStdString(verified->summary) +
           QString::fromStdString(Interface::separator()) + Moments::relative(verified->at, now);
}

// "vault-" is removed with its dash, so "vault.sqlite" keeps "vault", while
// "vault-2026-10-31-0930.sqlite" is cut down to its stamp.
QString snapshotStamp(const std::string& name) {
    QString stamp = QString::fromStdString(name);
    stamp.remove(QStringLiteral("vault-"));
    stamp.remove(QStringLiteral(".sqlite"));
    return stamp;
}

QString snapshotLabel(const std::string& name, bool newest) {
    QString label;
    if (const auto moment = snapshotMoment(name)) {
        // "09:30" and its terminator take six of the eight characters; hour and minute are each
        // read from two characters, so they can't grow longer.
        std::array<char, 8> clock{};
        std::snprintf(clock.data(), clock.size(), "%02d:%02d", moment->hour, moment->minute);
        label = storageText(L("%@, %@", {Format::longDate(moment->day), Interface::digits(clock.data())},
                              "Joins two parts of a list."));
    } else {
        label = QString::fromStdString(name);
    }
    if (newest)
        label += QString::fromStdString(Interface::separator()) +
                 storageText(L("newest", {}, "Marks the newest snapshot of a backup."));
    return label;
}

// Takes the first snapshot as the newest. A backup without snapshots still gets its line, with
// nothing after the word for the snapshot.
QString restoreSummary(const StoreRestore::Found& found) {
    const QString first =
        found.snapshots.empty() ? QString() : snapshotStamp(found.snapshots.front());
    return storageText(L(
        "%@ files · %@ · snapshot %@",
        {Format::count(found.files), shownFileSize(found.bytes).toStdString(), first.toStdString()},
        "Summary of a backup: its number of files, their size and the date "
        "stamp of its newest snapshot."));
}

// ---- The storage pane ----

StoragePaneModel::StoragePaneModel(QObject* parent)
    : ModelPresenter({&AppModel::storeChanged, &AppModel::storeFolderChanged,
                      &StoreCareFacet::storeSizeChanged, &AppModel::documentCountChanged,
                      &AppModel::settingsChanged, &StoreCareFacet::backupMessageChanged,
                      &StoreCareFacet::backupRunningChanged, &StoreCareFacet::backupStatusChanged,
                      &StoreCareFacet::verifyRunningChanged, &AppModel::revisionChanged},
                     parent) {
    // A change of language is not among the model signals above. It needs a full refresh, because
    // the verification line is kept as finished text and must be worded again.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &StoragePaneModel::refresh);
}

// `measured_` is needed beside the folder: before the first request `measuredFolder_` is empty,
// which would equal the folder of a model that has no store folder.
void StoragePaneModel::modelUpdated() {
    if (!model_) {
        refresh();
        return;
    }
    // The size and the backup folder's state are read in the background;
    // asked for when the pane is made and whenever another store opens.
    if (!measured_ || measuredFolder_ != model_->storeFolder()) {
        // Recorded before the requests, so that the size and status signals they lead to find this
        // folder already noted. Otherwise each answer would ask again.
        measured_ = true;
        measuredFolder_ = model_->storeFolder();
        model_->storeCare().refreshStoreSize();
        model_->storeCare().refreshBackupStatus();
        refresh();
        return;
    }
    // A reload fires many signals; the last verification is read once.
    afterBurst([this] { refresh(); });
}

void StoragePaneModel::refresh() {
    burstAnswered();
    // Read once here, so the getter doesn't look up the last verification each time the property
    // is read. The `rz::` is needed because the member of the same name hides the free function.
    // The "how long ago" part stays as worded until the next refresh.
    verifiedLine_ = model_ ? rz::verifiedLine(model_->storeCare().lastVerified(),
                                              model_->services().clock->now())
                           : QString();
    Q_EMIT changed();
}

QString StoragePaneModel::storePath() const {
    return shownFolder(model_ ? model_->storeFolder() : QString(), QDir::homePath());
}

// The size depends on a store folder being set, the count on a store being open, so either can be
// zero without the other.
QString StoragePaneModel::sizeLine() const {
    return storeSizeLine(
        model_ && !model_->storeFolder().isEmpty() ? model_->storeCare().storeSize() : 0,
        model_ && model_->store() ? model_->documentCount() : 0);
}

// Also the guard for `folderPath()`, which dereferences the destination only after this returned
// true.
bool StoragePaneModel::folderSet() const {
    return model_ && model_->storeCare().backupDestination().has_value();
}

QString StoragePaneModel::folderPath() const {
    if (!folderSet())
        return storageText(L("None yet"));
    return shownFolder(QString::fromStdString(model_->storeCare().backupDestination()->string()),
                       QDir::homePath());
}

QString StoragePaneModel::folderLink() const {
    return folderSet() ? storageText(L("Change…")) : storageText(L("Choose…"));
}

QString StoragePaneModel::cadence() const {
    if (!model_)
        return cadenceDaily();
    return QString::fromStdString(model_->settings().backupCadence);
}

// The values are the codes that `cadence()` and `setCadence()` carry, so they stay untranslated.
// The labels are worded on each read and follow the language.
QVariantList StoragePaneModel::cadenceOptions() const {
    QVariantList options;
    const auto add = [&](const char* value, const std::string& label) {
        options.push_back(QVariantMap{{QStringLiteral("value"), QString::fromUtf8(value)},
                                      {QStringLiteral("label"), storageText(label)}});
    };
    add("after_sync", L("After new documents arrive", {}, "When backups run."));
    add("daily", L("Once a day", {}, "When backups run."));
    add("manual", L("Only when I click Back up now", {}, "When backups run."));
    return options;
}

QString StoragePaneModel::statusLine() const {
    if (!model_)
        return backupStatusLine({}, false, std::nullopt, Instant());
    return backupStatusLine(model_->storeCare().backupMessage(), folderSet(),
                            model_->storeCare().backupStatus(), model_->services().clock->now());
}

bool StoragePaneModel::statusFailed() const {
    return model_ && !model_->storeCare().backupMessage().isEmpty() &&
           !model_->storeCare().backupRunning() && StoreCareFacet::backupFailed;
}

QString StoragePaneModel::backupButton() const {
    return model_ && model_->storeCare().backupRunning() ? storageText(L("Backing up…"))
                                                         : storageText(L("Back up now"));
}

bool StoragePaneModel::canBackUp() const {
    return model_ && model_->store() && folderSet() && !model_->storeCare().backupRunning();
}

QString StoragePaneModel::verifiedLine() const {
    return verifiedLine_;
}

QString StoragePaneModel::verifyButton() const {
    return model_ && model_->storeCare().verifyRunning() ? storageText(L("Verifying…"))
                                                         : storageText(L("Verify store"));
}

bool StoragePaneModel::canVerify() const {
    return model_ && !model_->storeCare().verifyRunning();
}

void StoragePaneModel::showInFileManager() {
    if (model_)
        model_->settingsPane().showStoreInFinder();
}

void StoragePaneModel::move() {
    if (model_)
        model_->storeCare().chooseMoveDestination();
}

// The settings flag is set first, so it is already in place for whatever reacts to the restore
// starting. `verify()` keeps the same order.
void StoragePaneModel::openRestore() {
    if (!model_)
        return;
    model_->storeCare().setStoreCareInSettings(true);
    model_->storeCare().setRestoring(true);
}

// The folder chooser is a hook that may be unset; without it the click does nothing.
void StoragePaneModel::chooseBackupFolder() {
    if (model_ && model_->storeCare().chooseBackupPlace)
        model_->storeCare().chooseBackupPlace();
}

void StoragePaneModel::setCadence(const QString& cadence) {
    if (model_)
        model_->storeCare().setBackupCadence(cadence.toStdString());
}

void StoragePaneModel::backUpNow() {
    if (model_)
        model_->storeCare().backUpNow();
}

void StoragePaneModel::verify() {
    if (!model_)
        return;
    model_->storeCare().setStoreCareInSettings(true);
    model_->storeCare().verifyStore();
}

// ---- The restore sheet ----

RestoreForm::RestoreForm(QObject* parent) : ModelPresenter({}, parent) {
    // The form's texts are worded in its getters, so announcing a change is enough to have them
    // read again.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &RestoreForm::formChanged);
}

void RestoreForm::modelUpdated() {
    Q_EMIT formChanged();
}

QString RestoreForm::title() const {
    return found_ ? storageText(L("Restore this store")) : storageText(L("Where is the backup?"));
}

QString RestoreForm::chooseButton() const {
    return found_ ? storageText(L("Choose another…")) : storageText(L("Choose the backup…"));
}

QString RestoreForm::summary() const {
    return found_ ? restoreSummary(*found_) : QString();
}

// The value is the full file name, the form in which `setSnapshot()` and `run()` take it back.
// Index 0 is labelled newest, which relies on the list being ordered newest first.
QVariantList RestoreForm::snapshots() const {
    QVariantList options;
    if (!found_)
        return options;
    for (std::size_t i = 0; i < found_->snapshots.size(); ++i) {
        const std::string& name = found_->snapshots[i];
        options.push_back(QVariantMap{{QStringLiteral("value"), QString::fromStdString(name)},
                                      {QStringLiteral("label"), snapshotLabel(name, i == 0)}});
    }
    return options;
}

void RestoreForm::setSnapshot(const QString& snapshot) {
    const std::string name = snapshot.toStdString();
    // An unchanged value emits nothing, which stops a two-way binding from looping. `setWords()`
    // does the same.
    if (name == snapshot_)
        return;
    snapshot_ = name;
    Q_EMIT formChanged();
}

bool RestoreForm::olderChosen() const {
    return found_ && !found_->snapshots.empty() && !snapshot_.empty() &&
           snapshot_ != found_->snapshots.front();
}

// A place the user picked wins over the model's default, and stays when another backup is chosen.
QString RestoreForm::target() const {
    if (target_)
        return QString::fromStdString(target_->string());
    return model_ ? QString::fromStdString(model_->storeCare().defaultRestoreTarget().string())
                  : QString();
}

QString RestoreForm::targetShown() const {
    return shownFolder(target(), QDir::homePath());
}

void RestoreForm::setWords(const QString& words) {
    if (words == words_)
        return;
    words_ = words;
    Q_EMIT formChanged();
}

QString RestoreForm::restoreButton() const {
    return working_ ? storageText(L("Restoring…")) : storageText(L("Restore"));
}

// An earlier snapshot choice belongs to the earlier backup, so it is replaced by the new one's
// first snapshot, or left empty when there is none. Passing nullopt clears the backup. `problem_`
// is not touched here.
void RestoreForm::use(const std::optional<StoreRestore::Found>& found) {
    found_ = found;
    snapshot_ = found_ && !found_->snapshots.empty() ? found_->snapshots.front() : std::string();
    Q_EMIT formChanged();
}

void RestoreForm::appear() {
    if (found_ || !model_)
        return;
    // A backup folder without this store's copy leaves the sheet looking.
    if (auto own = model_->storeCare().backupOfOpenStore())
        use(own);
}

void RestoreForm::choose() {
    if (!model_ || !model_->chooseFolder)
        return;
    model_->chooseFolder(
        storageText(L("Use This Backup", {}, "Button of the folder panel that picks a backup.")),
        storageText(L("Choose a Backup copy folder, or a whole store folder.", {},
                      "Title of the folder panel that picks a backup to restore.")),
        [form = QPointer<RestoreForm>(this)](const std::filesystem::path& folder) {
            // The panel may answer after the sheet has closed and the form is gone; the answer is
            // then dropped.
            if (form)
                form->chooseFolder(QString::fromStdString(folder.string()));
        });
}

// An empty folder changes nothing, but a folder without a backup also drops the one chosen before,
// so the form asks for a backup again.
void RestoreForm::chooseFolder(const QString& folder) {
    if (folder.isEmpty())
        return;
    const std::filesystem::path picked(folder.toStdString());
    auto found = StoreRestore::inspect(picked);
    // A backup folder shared by several stores names no single backup; the
    // open store's own copy is the one meant.
    if (!found && model_ && model_->store())
        found = StoreRestore::inspect(picked, model_->store()->storeID());
    use(found);
    problem_ =
        found_ ? QString()
               : storageText(
                     StoreRestore::Failure(StoreRestore::Failure::Case::notABackup).description());
    // `use()` already emitted, but before `problem_` was set, so the new sentence needs its own
    // signal.
    Q_EMIT formChanged();
}

void RestoreForm::chooseTarget() {
    if (!model_ || !model_->chooseFolder)
        return;
    model_->chooseFolder(
        storageText(L("Restore Here", {},
                      "Button of the folder panel that picks where a "
                      "restored store goes.")),
        storageText(L("Choose where the restored store goes. A new folder is made inside it.", {},
                      "Title of the folder panel that picks where a restored store goes.")),
        [form = QPointer<RestoreForm>(this)](const std::filesystem::path& folder) {
            if (form)
                form->chooseTargetIn(QString::fromStdString(folder.string()));
        });
}

void RestoreForm::chooseTargetIn(const QString& folder) {
    if (folder.isEmpty())
        return;
    target_ = StoreCareFacet::restoreTargetIn(std::filesystem::path(folder.toStdString()));
    Q_EMIT formChanged();
}

// Kept apart from `run()`, which doesn't return until the restore call does, so the interface gets
// a chance to draw the busy button in between. A second call while working does nothing.
void RestoreForm::begin() {
    if (!found_ || working_)
        return;
    working_ = true;
    Q_EMIT formChanged();
}

// Does not refuse when `working_` is set, because `begin()` normally set it just before.
bool RestoreForm::run() {
    if (!found_ || !model_)
        return false;
    working_ = true;
    Q_EMIT formChanged();
    const QPointer<RestoreForm> alive(this);
    // An empty snapshot name is passed as nullopt, naming no particular snapshot. The result is
    // the sentence of the failure, or nullopt on success.
    const auto problem = model_->storeCare().restore(
        *found_, snapshot_.empty() ? std::nullopt : std::optional<std::string>(snapshot_),
        std::filesystem::path(target().toStdString()), words_);
    // Attaching the restored store may close the sheet that made this form.
    if (!alive)
        return !problem.has_value();
    // Success leaves an empty sentence, which clears one from an earlier attempt. After a failure
    // the backup, target and words stay, so the user can try again.
    problem_ = problem.value_or(QString());
    working_ = false;
    Q_EMIT formChanged();
    return !problem.has_value();
}

} // namespace rz
