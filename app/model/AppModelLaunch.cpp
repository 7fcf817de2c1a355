#include "Business/BusinessFacet.h"
#include "Documents/DocumentsFacet.h"
#include "HandOver/HandOverFacet.h"
#include "Income/IncomeFacet.h"
#include "Intake/IntakeFacet.h"
#include "Settings/SettingsFacet.h"
#include "Setup/SetupFacet.h"
#include "StoreCare/StoreCareFacet.h"
#include "bundle/BundleCopy.h"
#include "bundle/Outbox.h"
#include "core/EngineLog.h"
#include "core/Localized.h"
#include "core/Log.h"
#include "core/PrivateFiles.h"
#include "core/WorkerSocket.h"
#include "mail/ProcessEmailRenderer.h"
#include "model/AppModel.h"
#include "model/AppModelAttaching.h"
#include "model/ErrorText.h"
#include "model/KeyringWait.h"
#include "model/MailHandOff.h"
#include "model/MailboxWatchers.h"
#include "sample/StonebayOctober.h"
#include "store/BundleCopy.h"
#include "store/Business.h"
#include "store/BusinessLifecycle.h"
#include "store/StoreCheckpoint.h"
#include "store/crypto/StoreKeyError.h"

#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <utility>

namespace rz {

namespace {

constexpr std::string_view lastStoreFolderKey = "Rizozazez.lastStoreFolder";
constexpr std::string_view activeEntityKeyPrefix = "Rizozazez.activeEntity.";
constexpr int trashDays = 30;
constexpr std::int64_t bundleCopyDays = 90;
constexpr std::int64_t outboxDays = 30;

QString folderText(const std::filesystem::path& folder) {
    return QString::fromStdString(folder.string());
}

std::optional<std::string> textPreference(const Preferences* preferences, std::string_view key) {
    if (!preferences)
        return std::nullopt;
    const auto value = preferences->value(key);
    if (!value || !value->is_string())
        return std::nullopt;
    return value->get<std::string>();
}

bool somethingAt(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

std::optional<std::string> lastStorePath(const AppServices& services) {
    auto path = textPreference(services.preferences.get(), lastStoreFolderKey);
    if (!path)
        path = textPreference(services.suitePreferences.get(), lastStoreFolderKey);
    return path;
}

// The business last active in the store in `folder`, which attaching it makes
// the active one again.
std::optional<std::string> rememberedBusiness(const AppServices& services,
                                              const std::filesystem::path& folder) {
    return textPreference(services.preferences.get(),
                          std::string(activeEntityKeyPrefix) + folder.string());
}

} // namespace

AppFolders AppFolders::standard() {
    const auto bundles = BundleCopy::root();
    return {bundles.parent_path() / "Sample store", bundles, bundles.parent_path() / "Handed in"};
}

AppServices AppServices::standard() {
    AppServices services;
    services.clock = std::make_shared<SystemClock>();
    services.preferences = Preferences::standard();
    services.keyring = StoreKeyring::keychain();
    // A keyring prompt must not stop the windows from drawing.
    services.keyring.kek = std::make_shared<KeyringWait>(services.keyring.kek);
    services.computer = ThisComputer::current();
    services.folders = AppFolders::standard();
    services.routines = std::make_shared<StoreRoutines>();
    // Every enabled mailbox is watched while a store is attached.
    services.mailWatchers = std::make_shared<MailboxWatchers>();
    services.power = std::make_shared<SystemPowerSource>();
    services.idle = std::make_shared<SessionIdleTime>(services.clock);
    services.mail = std::make_shared<DesktopMailHandOff>();
    services.emailRenderer = standardEmailRenderer();
    services.libraryInBackground = true;
    services.storeInBackground = true;
    return services;
}

std::shared_ptr<EmailRenderer> AppServices::standardEmailRenderer() {
    auto renderer = std::make_shared<ProcessEmailRenderer>(
        WorkerSocket::besideThisProgram("rizozazez-email-renderer", RZ_EMAIL_RENDERER));
    renderer->viewWidth = 680;
    renderer->timeout = 15;
    return renderer;
}

void AppModel::openOnLaunch(std::function<void()> launched) {
    if (launched)
        launchWaiters_.push_back(std::move(launched));
    // The opening under way tells them once it is over.
    if (openingInBackground_)
        return;
    if (store_) {
        tellLaunched();
        return;
    }
    BundleCopy::purge(services_.folders.bundleCopies, services_.keyring, services_.clock->now(),
                      bundleCopyDays);
    storeCare().removeUnfinishedRestore();
    const auto path = lastStorePath(services_);
    if (!path || path->empty() || !somethingAt(*path)) {
        setLaunch(Launch::setup());
        tellLaunched();
        return;
    }
    const std::filesystem::path folder(*path);
    if (BundleCopy::isBundle(folder)) {
        business().setOpeningBundle(folderText(folder));
        tellLaunched();
        return;
    }
    if (services_.storeInBackground) {
        launchOpening_ = true;
        openInBackground(folder);
        if (openingInBackground_)
            return;
        // The lock is another's: its report waits for the person's answer.
        launchOpening_ = false;
    } else {
        open(folder);
    }
    launchOpened();
    tellLaunched();
}

void AppModel::openBeforeLaunch() {
    if (!services_.storeInBackground || store_ || openingInBackground_ || openingBeforeLaunch_)
        return;
    const auto path = lastStorePath(services_);
    if (!path || path->empty() || !somethingAt(*path))
        return;
    const std::filesystem::path folder(*path);
    if (BundleCopy::isBundle(folder))
        return;
    // Only a lock free for the taking: one held elsewhere, or one that
    // cannot be written, is reported by the launch step once the window can
    // show it.
    try {
        heldLock = StoreLock::acquire(folder, services_.clock->now(), false);
        heldLockFolder_ = folder;
    } catch (const std::exception&) {
        return;
    }
    openingBeforeLaunch_ =
        openInBackgroundNow(folder, earlyReloadReader(rememberedBusiness(services_, folder)));
}

void AppModel::launchOpened() {
    // A setup cut short before its first business: let the assistant finish.
    if (launch_ == Launch::ready() && store_ && !store_->isOnboarded() && !entity_) {
        setLaunch(Launch::setup());
    }
}

void AppModel::tellLaunched() {
    for (const auto& launched : std::exchange(launchWaiters_, {}))
        launched();
}

void AppModel::open(const std::filesystem::path& folder) {
    takeLock(folder, [this, folder] { openLocked(folder); });
}

void AppModel::openLocked(const std::filesystem::path& folder) {
    StorePtr opened = openedOrTold(folder, [this, &folder] {
        return Store::open(folder, services_.keyring, services_.computer, services_.clock->now());
    });
    if (opened)
        attach(std::move(opened), folder);
}

AppModel::StorePtr AppModel::openedOrTold(const std::filesystem::path& folder,
                                          const std::function<StorePtr()>& opening) {
    try {
        return opening();
    } catch (const StoreKeyError& error) {
        if (error.errorCase() == StoreKeyError::Case::locked) {
            // The lock stays ours: the unlock view attaches this folder next.
            setLaunch(Launch::locked(folderText(folder)));
            return nullptr;
        }
        AppModelAttaching::releaseUnattachedLock(*this, folder);
        setWordedErrorMessage(errorWorded(std::current_exception()));
    } catch (const StoreError& error) {
        AppModelAttaching::releaseUnattachedLock(*this, folder);
        if (error.errorCase() == StoreError::Case::vaultDamaged) {
            offerRestore(errorText(error));
            return nullptr;
        }
        setWordedErrorMessage(errorWorded(std::current_exception()));
    } catch (const std::exception& error) {
        AppModelAttaching::releaseUnattachedLock(*this, folder);
        setWordedErrorMessage(errorWorded(std::current_exception()));
    }
    return nullptr;
}

void AppModel::offerRestore(const QString& message) {
    setBlocked(Blocked::make(
        message, {{QStringLiteral("restoreBackup"),
                   QString::fromStdString(L("Restore from a Backup\u2026", {},
                                            "Action of the report on a store whose database "
                                            "file is damaged.")),
                   [this] {
                       setBlocked(std::nullopt);
                       storeCare().setStoreCareInSettings(false);
                       storeCare().setRestoring(true);
                   }}}));
}

void AppModel::takeLock(const std::filesystem::path& folder, std::function<void()> then) {
    // A lock taken for a folder that never became the open store (a store
    // left locked while the person set up a new business or opened another)
    // is let go once another folder is opened: it would mark that folder as
    // open here until the program quits.
    if (heldLockFolder_ && *heldLockFolder_ != folder &&
        folderText(*heldLockFolder_) != storeFolder_) {
        AppModelAttaching::releaseLock(*this, *heldLockFolder_);
    }
    try {
        heldLock = StoreLock::acquire(folder, services_.clock->now(), false);
        heldLockFolder_ = folder;
    } catch (const StoreLock::Failure& failure) {
        blockLock(folder, QString::fromStdString(failure.description()), std::move(then));
        return;
    } catch (const std::exception& error) {
        blockLock(folder,
                  QString::fromStdString(L("This store's lock could not be written (%@), so other "
                                           "computers would not see that it is open here.",
                                           {std::string(error.what())},
                                           "Shown when a store's lock file cannot be written; "
                                           "%@ is the system's reason.")),
                  std::move(then));
        return;
    }
    then();
}

void AppModel::blockLock(const std::filesystem::path& folder, const QString& message,
                         std::function<void()> then) {
    Blocked report = Blocked::make(message);
    report.actions.push_back({QStringLiteral("tryAgain"),
                              QString::fromStdString(L("Try again", {},
                                                       "Action of the report on a store that is "
                                                       "open elsewhere.")),
                              [this, folder, then] {
                                  setBlocked(std::nullopt);
                                  takeLock(folder, then);
                              }});
    report.actions.push_back(
        {QStringLiteral("openAnyway"),
         QString::fromStdString(L("Open it anyway (it isn't open there)", {},
                                  "Action of the report on a store that is open elsewhere.")),
         [this, folder, then] {
             setBlocked(std::nullopt);
             try {
                 heldLock = StoreLock::acquire(folder, services_.clock->now(), true);
                 heldLockFolder_ = folder;
             } catch (const std::exception&) {
                 // The user chose to open it without a lock.
             }
             then();
         }});
    setBlocked(std::move(report));
}

void AppModelAttaching::releaseLock(AppModel& model, const std::filesystem::path& folder) {
    StoreLock::release(folder); // only when the file names this process
    if (model.heldLockFolder_ == folder) {
        model.heldLock.reset();
        model.heldLockFolder_.reset();
    }
}

void AppModelAttaching::releaseUnattachedLock(AppModel& model,
                                              const std::filesystem::path& folder) {
    // The open store keeps its lock when opening its own folder again failed.
    if (model.store_ && model.storeFolder_ == folderText(folder))
        return;
    releaseLock(model, folder);
}

void AppModel::attach(StorePtr store, const std::filesystem::path& folder) {
    if (!store)
        return;
    if (rz::bundleCopy(*store)) {
        attachLocked(std::move(store), folder);
        return;
    }
    const bool holding = heldLock && heldLockFolder_ && *heldLockFolder_ == folder;
    if (holding) {
        attachLocked(std::move(store), folder);
        return;
    }
    takeLock(folder, [this, store, folder] { attachLocked(store, folder); });
}

// Store attach log lines: "Store closed" is queued before the log moves, so
// it lands in the previous store's log; "Store opened" starts the new one's.
void AppModelAttaching::logStoreOpened(AppModel& model, const Store& store,
                                       const std::filesystem::path& folder) {
    if (!model.storeFolder_.isEmpty())
        Log::note("Store closed");
    EngineLog::shared().attach(folder / "log");
    const auto copy = rz::bundleCopy(store);
    Log::note("Store opened", LogField::id("store", store.storeID()),
              LogField::flag("encrypted", store.isEncrypted()),
              LogField::flag("as the accountant", store.profile().isAccountant()),
              LogField::flag("bundle copy", copy.has_value()));
}

void AppModelAttaching::restoreActiveBusiness(AppModel& model, Store& store,
                                              const std::filesystem::path& folder) {
    store.setActiveEntity(rememberedBusiness(model.services_, folder));
    if (rz::bundleCopy(store))
        return; // read-only: nothing may be added
    const auto language = Business::setupLanguage(Interface::locale());
    const auto now = model.services_.clock->now();
    try {
        store.writer().write([&](Connection& db) {
            for (const auto& row : db.fetchAll("SELECT id FROM entity")) {
                Business::seedCategories(row.get<std::string>("id"), language, now, db);
            }
            Business::seedSavedSearches(language, now, db);
        });
    } catch (const std::exception& error) {
        Log::note("Starting categories not added", LogField::error(error));
    }
}

void AppModel::switchBusiness(const QString& id) {
    if (!store_)
        return;
    if (entity_ && QString::fromStdString(entity_->id) == id)
        return;
    const std::string entityID = id.toStdString();
    store_->setActiveEntity(entityID);
    if (!storeFolder_.isEmpty()) {
        try {
            services_.preferences->setValue(
                std::string(activeEntityKeyPrefix) + storeFolder_.toStdString(), entityID);
        } catch (const PreferencesError& error) {
            Log::note("Active business not remembered", LogField::error(error));
        }
    }
    setSettings(AppSettings::load(*store_));
    services_.routines->applyExportDefaults(*this);
    setMultiSelection({});
    documents().setSearch({});
    setSection(Section::review);
    reload();
    const auto open =
        std::find_if(periods_.begin(), periods_.end(), [](const PeriodRecord& period) {
            return period.status == PeriodRecord::Status::open;
        });
    if (open != periods_.end())
        setSelectedPeriodID(QString::fromStdString(open->id));
    else
        setSelectedPeriodID(periods_.empty() ? QString()
                                             : QString::fromStdString(periods_.front().id));
    setSelectedReviewID(review_.empty() ? QString() : QString::fromStdString(review_.front().id()));
    setSelectedLibraryID({});
    setWordedToast(Worded::of(
        [name = entity_ ? entity_->name : std::string()] { return L("Showing %@", {name}); }));
}

bool AppModel::attachFirst(const StorePtr& store, const std::filesystem::path& folder) {
    AppModelAttaching::logStoreOpened(*this, *store, folder);
    // A tutorial belongs to the store it was planned over; the next store
    // plans its own (its flag stays pending until it ends).
    setup().setTutorial(std::nullopt);
    // An opening started before the launch step that it has not taken is
    // no longer wanted.
    openingBeforeLaunch_.reset();
    const StorePtr previous = store_;
    setStore(store);
    const QString folderName = folderText(folder);
    if (!storeFolder_.isEmpty() && storeFolder_ != folderName) {
        AppModelAttaching::letGoOfFolder(*this, std::filesystem::path(storeFolder_.toStdString()),
                                         previous);
    }
    // A folder opened again while work of its earlier opening still writes
    // there: its lock is the open store's again.
    std::erase_if(lingeringLocks_,
                  [&](const LingeringLock& lingering) { return lingering.folder == folder; });
    AppModelAttaching::restoreActiveBusiness(*this, *store, folder);
    setProfile(store->profile());
    setBundleCopy(rz::bundleCopy(*store));
    setStoreFolder(folderName);
    setLaunch(attachKeepsSetup_ ? Launch::setup() : Launch::ready());
    originalCache.clear();
    handOver().setLastBundle(std::nullopt);
    auto& routines = *services_.routines;

    if (bundleCopy_) {
        // A read-only copy: nothing runs on it and nothing writes to it, not
        // even income bookkeeping. A rotation of the store open before it
        // stops, and its status goes with it.
        storeCare().keyRotationStop->stop();
        storeCare().setKeyRotation(std::nullopt);
        settingsPane().setNotifications(NotificationSettings::load(*store));
        setSettings(AppSettings::load(*store));
        routines.applyExportDefaults(*this);
        intake().stopMailWatchers();
        routines.stopWatching(*this);
        routines.stopTimers(*this);
        reload();
        setSection(Section::ledger);
        setSelectedPeriodID(periods_.empty() ? QString()
                                             : QString::fromStdString(periods_.front().id));
        AppModelAttaching::selectAfterAttach(*this, false);
        return false;
    }
    return true;
}

void AppModel::attachBeforeIncome(const StorePtr& store, const std::filesystem::path& folder) {
    auto& routines = *services_.routines;
    const auto now = services_.clock->now();
    if (const auto& removed = store->unfinishedBundlesRemoved(); !removed.empty()) {
        // Said once, by the open that removed them: the next one finds none.
        setWordedErrorMessage(Worded::of([] {
            return L(
                "A bundle build was cut short before it finished. The unfinished copy it left "
                "held originals unencrypted; it has been removed. Build the bundle again to hand "
                "it over.",
                {}, "Shown once when opening the store removed what a killed bundle build left.");
        }));
    }
    Business::emptyTrash(*store, trashDays, now);
    try {
        services_.preferences->setValue(lastStoreFolderKey, folder.string());
    } catch (const PreferencesError& error) {
        Log::note("Last store not remembered", LogField::error(error));
    }
    routines.resumeKeyRotation(*this);
    settingsPane().setNotifications(NotificationSettings::load(*store));
}

void AppModel::attachAfterIncome(const StorePtr& store) {
    setSettings(AppSettings::load(*store));
    services_.routines->applyExportDefaults(*this);
}

void AppModel::attachAfterReload(const StorePtr& store) {
    auto& routines = *services_.routines;
    const auto now = services_.clock->now();
    // The lock is held from here on (or the user chose to open without it):
    // watchers, scans and timers may start.
    routines.startWatching(*this);
    routines.startLockHeartbeat(*this);
    routines.scheduleBackups(*this);
    routines.scheduleRates(*this);
    intake().stopMailWatchers();
    intake().startMailWatchers();
    // Both write into the store: each holds it as a writer, so that closing
    // the store (at quit, say) waits for it before the lock is let go.
    (void)QtConcurrent::run([store, now, writing = beginWriting({store, {}})]() mutable {
        Outbox(*store).purge(outboxDays, now);
        writing.reset();
    });
    (void)QtConcurrent::run([store, writing = beginWriting({store, {}})]() mutable {
        StoreCareFacet::rebuildSearchIfDue(*store);
        writing.reset();
    });
    routines.notifyPeriods(*this);
    routines.notifyOverdue(*this);
    routines.notifyStaleBackup(*this);
    routines.checkStoreDisk(*this);
}

void AppModel::attachLocked(StorePtr store, const std::filesystem::path& folder) {
    if (!attachFirst(store, folder))
        return;
    attachBeforeIncome(store, folder);
    services_.routines->refreshIncome(*this);
    attachAfterIncome(store);
    reload();
    attachAfterReload(store);
    AppModelAttaching::selectAfterAttach(*this, true);
    intake().takeInHandedBefore();
}

void AppModelAttaching::selectAfterAttach(AppModel& model, bool ordinary) {
    if (ordinary) {
        QString chosen;
        for (const auto& period : model.periods_) {
            if (period.status == PeriodRecord::Status::open) {
                chosen = QString::fromStdString(period.id);
                break;
            }
        }
        if (chosen.isEmpty() && !model.periods_.empty())
            chosen = QString::fromStdString(model.periods_.front().id);
        model.setSelectedPeriodID(chosen);
    }
    model.setSelectedReviewID(
        model.review_.empty() ? QString() : QString::fromStdString(model.review_.front().id()));
}

void AppModel::forgetStore() {
    Log::note("Store closed");
    EngineLog::shared().attach(std::nullopt);
    intake().stopMailWatchers();
    services_.routines->stopWatching(*this);
    setup().setTutorial(std::nullopt);
    setStore(nullptr);
    earlyReload_.reset();
    setEntity(std::nullopt);
    setStoreFolder({});
    setBundleCopy(std::nullopt);
    setProfile(Profile::owner());
    setReview({});
    setPeriods({});
    documents().setLibrary({});
    // A library read still running lands on no store: the list and the
    // detail pane stop waiting for it.
    ++documents().libraryReadSerial;
    documents().setLibraryReading(false);
    setCategories({});
    // Nothing of the store let go stays counted on screen.
    setDocumentCount(0);
    setKindCounts({});
    income().setInvoices({});
    income().setPayouts({});
    setRevision(revision_ + 1);
}

void AppModel::openSample(bool reset) {
    const auto folder = services_.folders.sampleStore;
    if (reset) {
        // Nothing may still be writing into the folder about to go.
        AppModelAttaching::waitForWritersIn(*this, folder);
        if (store_ && storeFolder_ == folderText(folder))
            forgetStore();
        try {
            removeStore(folder, services_.keyring);
        } catch (const std::exception& error) {
            setWordedErrorMessage(errorWorded(std::current_exception()));
            return;
        }
    }
    // The lock first, so that a sample store open in another process is
    // neither seeded nor attached behind its back.
    // The lock lives in the folder, so the folder comes first.
    if (!PrivateFiles::createFolders(folder)) {
        setWordedErrorMessage(Worded::of([] {
            return L("The sample store's folder could not be made.", {},
                     "Shown when the folder of the sample business cannot be created.");
        }));
        return;
    }
    takeLock(folder, [this, folder] {
        StorePtr opened;
        try {
            opened = StonebayOctober::openSampleStore(folder, services_.keyring, services_.computer,
                                                      services_.clock->now());
        } catch (const std::exception& error) {
            AppModelAttaching::releaseUnattachedLock(*this, folder);
            setWordedErrorMessage(errorWorded(std::current_exception()));
            return;
        }
        attach(std::move(opened), folder);
    });
}

void AppModel::removeStore(const std::filesystem::path& folder, const StoreKeyring& keyring) {
    if (!somethingAt(folder))
        return;
    // The key is named by the manifest, which goes with the folder: read it
    // first, forget the key only once the folder is gone.
    std::optional<std::string> storeID;
    try {
        const auto manifest = StoreManifest::read(folder / "manifest.json");
        if (manifest.encryption)
            storeID = manifest.encryption->storeID;
    } catch (const std::exception&) {
    }
    // Only what removal needs, and only for the owner: never through a link,
    // never readable by others.
    std::error_code error;
    namespace fs = std::filesystem;
    if (fs::is_directory(fs::symlink_status(folder, error))) {
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
        for (auto it = fs::recursive_directory_iterator(folder, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            std::error_code itemError;
            const auto status = it->symlink_status(itemError);
            if (itemError || fs::is_symlink(status))
                continue;
            const auto needed = fs::is_directory(status)
                                    ? fs::perms::owner_all
                                    : fs::perms::owner_read | fs::perms::owner_write;
            fs::permissions(it->path(), needed, fs::perm_options::add, itemError);
        }
    }
    // A file may vanish on its own while the walk runs (the database's
    // shared-memory file goes when its last connection closes): that is no
    // failure, the walk starts again.
    for (int attempt = 0;; ++attempt) {
        std::error_code removing;
        fs::remove_all(folder, removing);
        if (!removing)
            break;
        if (removing != std::errc::no_such_file_or_directory || attempt == 4) {
            throw fs::filesystem_error("cannot remove the store folder", folder, removing);
        }
    }
    if (storeID)
        keyring.kek->remove(*storeID);
}

void AppModel::closeStore() {
    // The lock is let go below: no rotation may go on writing the folder,
    // and the work still writing into a store ends first.
    storeCare().keyRotationStop->stop();
    intake().stopMailWatchers();
    storeWriters_->waitForAll();
    for (const LingeringLock& lingering : std::exchange(lingeringLocks_, {}))
        StoreLock::release(lingering.folder);
    if (store_) {
        try {
            checkpoint(*store_, true);
        } catch (const std::exception& error) {
            Log::note("Checkpoint at quit failed", LogField::error(error));
        }
    }
    if (heldLockFolder_)
        AppModelAttaching::releaseLock(*this, *heldLockFolder_);
}

} // namespace rz
