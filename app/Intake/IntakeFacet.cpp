#include "Intake/IntakeFacet.h"

#include "Business/BusinessFacet.h"
#include "Review/ReviewFacet.h"
#include "Sign/SigningFacet.h"
#include "bundle/BundleCopy.h"
#include "core/Localized.h"
#include "core/Log.h"
#include "core/LogField.h"
#include "intake/FileIntake.h"
#include "intake/HandedInJournal.h"
#include "intake/LocalFile.h"
#include "intake/Pipeline.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "pdftools/PDFTools.h"
#include "sources/CloudFiles.h"
#include "sources/ContinuousClock.h"
#include "sources/DroppedFiles.h"
#include "sources/WatchedFolders.h"
#include "store/Annotations.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <algorithm>
#include <chrono>
#include <exception>
#include <system_error>
#include <variant>

namespace rz {

// How one file of a run was handed in: under which name and path, into
// which business (none: the active one), and where the journal has it. Out
// of the unnamed namespace because a run, a member type of the facet, keeps
// one per file.
namespace intake_files {
struct HandedAs {
    std::optional<std::string> name;
    std::optional<std::string> originPath;
    std::optional<std::string> business;
    std::string journalRun;
    std::size_t journalItem = 0;
};
} // namespace intake_files

namespace {

namespace fs = std::filesystem;
using intake_files::HandedAs;

QString intakeText(const std::string& text) {
    return QString::fromStdString(text);
}

std::string lowerCased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// An accountant's notes file: "annotations….json", in any letter case.
bool isNotesFile(const fs::path& file) {
    return lowerCased(file.extension().string()) == ".json" &&
           lowerCased(file.filename().string()).starts_with("annotations");
}

bool isBundleFile(const fs::path& file) {
    return lowerCased(file.extension().string()) == ".zip" && BundleCopy::isBundle(file);
}

// The regular files of a folder and its subfolders, in name order, hidden
// ones (and everything in hidden folders) left out; links are not followed.
void addFolderFilesForIntake(const fs::path& folder, std::vector<fs::path>& into) {
    std::error_code error;
    std::vector<fs::path> children;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        children.push_back(it->path());
    }
    std::sort(children.begin(), children.end());
    for (const fs::path& child : children) {
        if (child.filename().string().starts_with('.')) {
            continue;
        }
        const fs::file_status status = fs::symlink_status(child, error);
        if (fs::is_directory(status)) {
            addFolderFilesForIntake(child, into);
        } else if (fs::is_regular_file(status)) {
            into.push_back(child);
        }
    }
}

// What reading a notes file came to: its bytes, or none when it could not
// be read (passed over) or was refused by its size.
struct ReadNotes {
    std::optional<std::vector<std::uint8_t>> bytes;
    bool tooLarge = false;
};

// A notes file no larger than the largest one taken: its size is looked at
// before any of it is read.
ReadNotes readNotesFile(const fs::path& file) {
    try {
        return {LocalFile::read(file, Annotations::largestFile, LocalFile::Links::follow)};
    } catch (const IngestError&) {
        return {std::nullopt, true};
    } catch (const std::exception&) {
        return {};
    }
}

Blocked notANotesFile(const std::string& name) {
    return Blocked::make(
        Worded::of([name] { return L("%@ isn't a Rizozazez Zudur notes file.", {name}); }));
}

// The file's content modification time; none when it cannot be read.
std::optional<Instant> modifiedAt(const fs::path& file) {
    std::error_code error;
    const auto written = fs::last_write_time(file, error);
    if (error) {
        return std::nullopt;
    }
    return std::chrono::time_point_cast<std::chrono::nanoseconds>(
        std::chrono::file_clock::to_sys(written));
}

// A file the intake did not take because the store's disk keeps too little
// free: it and the files after it wait.
struct WaitsForSpace {};

// What became of one file on the worker pool: its report, or the sentence of
// the failure that stopped it.
using HandedFile = std::variant<IntakeReport, Worded, WaitsForSpace>;

// The failure being handled, worded again whenever it is read: the report
// that names it may stay on screen across a change of language.
Worded failureWorded() {
    return Worded::of([failure = std::current_exception()]() -> std::string {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            return errorText(error).toStdString();
        }
    });
}

HandedFile takeInOneFile(const FileIntake& intake, const fs::path& file, const HandedAs& as,
                         Instant now) {
    try {
        // Read by its path only up to the intake's limit: a file larger than
        // the intake takes is refused before any of it is loaded, and one
        // that is already stored or set aside by its name and size is only
        // read in pieces. The user may have handed over a link to their file.
        IngestItem item({}, as.name.value_or(file.filename().string()),
                        DocumentRecord::OriginKind::manual, as.originPath.value_or(file.string()),
                        std::nullopt, modifiedAt(file));
        item.entityID = as.business;
        return intake.ingestFile(std::move(item), file, LocalFile::Links::follow, std::nullopt,
                                 now);
    } catch (const IngestError& error) {
        if (error.errorCase() == IngestError::Case::diskNearlyFull) {
            return WaitsForSpace{};
        }
        return failureWorded();
    } catch (const std::exception&) {
        return failureWorded();
    }
}

constexpr std::string_view syncPausedUntilKey = "Rizozazez.syncPausedUntil";

Instant storedPause(const Preferences& preferences) {
    const auto value = preferences.value(syncPausedUntilKey);
    if (!value || !value->is_number())
        return Instant::min();
    const double seconds = value->get<double>();
    if (!(seconds > 0))
        return Instant::min();
    // A moment later than any an Instant holds (a damaged file, or infinity)
    // reads as paused until resumed rather than overflowing.
    const double latest =
        std::chrono::duration<double>(IntakeFacet::pauseUntilResumed().time_since_epoch()).count();
    if (seconds >= latest)
        return IntakeFacet::pauseUntilResumed();
    return Instant(std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::duration<double>(seconds)));
}

} // namespace

IntakeFacet::IntakeFacet(AppModel& model) : ModelFacet(model) {
    pausedUntil_ = storedPause(*model.services().preferences);
}

IntakeFacet::~IntakeFacet() {
    // Waiting rescans end at once rather than at the end of their wait.
    for (auto& [id, retry] : cloudRetries_) {
        retry->request_stop();
    }
}

IntakeFacet& IntakeFacet::of(const AppModel& model) {
    return model.intake();
}

// One run of files added by hand, carried from file to file.
struct IntakeFacet::IntakeRun {
    std::vector<fs::path> files;
    std::size_t next = 0;
    IntakeTally tally;
    bool selectIfOne = false;
    bool fromMenuBar = false;
    Instant started{};
    std::optional<fs::path> inbox;
    std::shared_ptr<Store> store;
    std::shared_ptr<const FileIntake> intake;
    // The inbox root to discard in, for a run that outlives its model.
    fs::path inboxRoot;
    // Files whose download a sync program was asked for: the run's end
    // waits for them and takes in those that arrive, in a run of their own.
    std::vector<fs::path> asked;
    std::shared_ptr<const CloudFiles> cloud;
    // Files that could not come to this computer, or not in time.
    std::size_t notHere = 0;
    // While the asked files are awaited, the run ends only once the wait has.
    bool waiting = false;
    // The files not taken in because the disk keeps too little free.
    std::vector<std::string> waitingForSpace;
    bool reading = false;
    // How each file was handed in, by its place in `files` (missing at the
    // end: by hand, now, into the active business, not written down).
    std::vector<HandedAs> handed;
    // Files handed in before the program last closed, taken in by this run.
    std::int64_t handedBefore = 0;

    HandedAs handedAs(std::size_t index) const {
        return index < handed.size() ? handed[index] : HandedAs{};
    }
};

HandedInJournal* IntakeFacet::handedInJournal() {
    const fs::path& folder = model().services().folders.handedIn;
    if (folder.empty()) {
        return nullptr;
    }
    if (!journal_ || journal_->folder() != folder) {
        journal_ = std::make_unique<HandedInJournal>(folder);
    }
    return journal_.get();
}

void IntakeFacet::journalFiles(IntakeRun& run, std::size_t first) {
    run.handed.resize(run.files.size());
    HandedInJournal* journal = handedInJournal();
    if (!journal || !run.store || first >= run.files.size()) {
        return;
    }
    const std::optional<std::string> business =
        model().entity() ? std::optional<std::string>(model().entity()->id) : std::nullopt;
    std::vector<HandedInJournal::Handed> handed;
    for (std::size_t index = first; index < run.files.size(); ++index) {
        const fs::path& file = run.files[index];
        // A drop's own copies go with its inbox: the journal keeps its own.
        const bool dropped = run.inbox && file.string().starts_with(run.inbox->string() + "/");
        handed.push_back({file.filename().string(), file, dropped, std::nullopt});
    }
    std::string id;
    try {
        id = journal->begin(run.store->storeID(), business, "files", std::nullopt, handed,
                            model().services().clock->now());
    } catch (const std::exception& error) {
        // Taken in all the same; only a crash before the end would lose them.
        Log::note("Handed-in files not written down", LogField::error(error));
        return;
    }
    ownJournalRuns_.insert(id);
    for (std::size_t index = first; index < run.files.size(); ++index) {
        run.handed[index].business = business;
        run.handed[index].journalRun = id;
        run.handed[index].journalItem = index - first;
    }
}

void IntakeFacet::takeInHandedBefore() {
    HandedInJournal* journal = handedInJournal();
    if (!journal || !model().store() || !model().writable() || model().bundleCopy()) {
        return;
    }
    const std::string storeID = model().store()->storeID();
    if (!handedBeforeTaken_.insert(storeID).second) {
        return;
    }
    std::vector<HandedInJournal::Run> runs;
    try {
        runs = journal->pending(storeID);
    } catch (const std::exception& error) {
        Log::note("The journal of handed-in files could not be read", LogField::error(error));
        return;
    }
    auto run = std::make_shared<IntakeRun>();
    for (const HandedInJournal::Run& left : runs) {
        if (ownJournalRuns_.contains(left.id)) {
            continue;
        }
        const auto placeOf = [](const HandedInJournal::Item& item) {
            return item.kept ? *item.kept : item.original.value_or(fs::path());
        };
        const auto there = [](const fs::path& file) {
            std::error_code error;
            return !file.empty() && fs::is_regular_file(file, error);
        };
        if (left.kind == "pictures") {
            std::vector<std::vector<std::uint8_t>> pictures;
            for (const std::size_t index : left.pending) {
                const fs::path file = placeOf(left.items[index]);
                std::optional<std::vector<std::uint8_t>> bytes;
                if (there(file)) {
                    try {
                        bytes = LocalFile::read(file, Pipeline::maxBytes, LocalFile::Links::refuse);
                    } catch (const std::exception&) {
                    }
                }
                if (bytes) {
                    pictures.push_back(std::move(*bytes));
                }
            }
            const auto fit = fromRaw<PDFTools::PageFit>(left.fit.value_or(""));
            if (pictures.size() == left.pending.size() && fit) {
                // Its own toast tells of the new document.
                model().signing().newDocument(pictures, *fit, left.businessID, left.id,
                                              left.pending);
                continue;
            }
            for (const std::size_t index : left.pending) {
                run->tally.fail(left.items[index].name, Worded::of([] {
                                    return L("the picture could not be read back", {},
                                             "Why a picture pasted before the program closed "
                                             "was not taken in");
                                }));
                journal->done(left.id, index);
            }
            continue;
        }
        for (const std::size_t index : left.pending) {
            const HandedInJournal::Item& item = left.items[index];
            const fs::path file = placeOf(item);
            if (!there(file)) {
                run->tally.fail(
                    item.name,
                    Worded::of([where = item.original.value_or(fs::path(item.name)).string()] {
                        return L("the file is no longer there (%@)", {where},
                                 "Why a file added before the program closed was not taken "
                                 "in; %@ is where it was");
                    }));
                journal->done(left.id, index);
                continue;
            }
            run->files.push_back(file);
            run->handed.push_back(
                {item.name,
                 item.original ? std::optional(item.original->string()) : std::optional(item.name),
                 left.businessID, left.id, index});
        }
    }
    run->handedBefore += static_cast<std::int64_t>(run->files.size());
    if (run->files.empty() && run->tally.refused.empty()) {
        return;
    }
    run->started = model().services().clock->now();
    run->store = model().store();
    run->intake = std::make_shared<const FileIntake>(Pipeline(*model().store()),
                                                     model().services().emailRenderer);
    run->inboxRoot = dropInboxRoot.empty() ? DroppedFiles::inboxRoot() : dropInboxRoot;
    setIntakeReport(std::nullopt);
    takeNextFile(std::move(run));
}

void IntakeFacet::discardInbox(const fs::path& inbox) {
    const std::string prefix = inbox.string() + "/";
    if (!model().business().openingBundle().isEmpty() &&
        model().business().openingBundle().toStdString().starts_with(prefix)) {
        return;
    }
    DroppedFiles::discard(inbox, dropInboxRoot.empty() ? DroppedFiles::inboxRoot() : dropInboxRoot);
}

void IntakeFacet::importNotes(const std::vector<std::uint8_t>& bytes, const fs::path& from) {
    if (!model().store()) {
        return;
    }
    const std::string name = from.filename().string();
    try {
        const auto side = model().profile().isAccountant() ? AnnotationRecord::Role::accountant
                                                           : AnnotationRecord::Role::owner;
        const std::int64_t added =
            Annotations(*model().store())
                .importFile(
                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                    side, model().services().clock->now());
        model().reload();
        model().setWordedToast(Worded::of([=] {
            return added > 0 ? L("%lld notes from your accountant", {added})
                             : L("No new notes in %@", {name});
        }));
    } catch (const DataCorrupted&) {
        model().setBlocked(notANotesFile(name));
    } catch (const std::exception& error) {
        model().setWordedErrorMessage(errorWorded(std::current_exception()));
    }
}

void IntakeFacet::readNotesAside(const fs::path& file) {
    if (!model().store()) {
        return;
    }
    // Read off the main thread; taken in only into the store it was handed
    // to. A notes file that cannot be read is passed over.
    QPointer<IntakeFacet> facet(this);
    std::shared_ptr<Store> store = model().store();
    QThreadPool::globalInstance()->start([facet, store, file] {
        ReadNotes read = readNotesFile(file);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [facet, store, file, read = std::move(read)] {
                if (!facet || facet->model().store() != store) {
                    return;
                }
                if (read.bytes) {
                    facet->importNotes(*read.bytes, file);
                } else if (read.tooLarge) {
                    facet->model().setBlocked(notANotesFile(file.filename().string()));
                }
            },
            Qt::QueuedConnection);
    });
}

void IntakeFacet::addDocuments(const std::vector<fs::path>& files, bool fromMenuBar,
                               const std::optional<fs::path>& inbox) {
    const Instant started = model().services().clock->now();
    const auto discardGiven = [this, &inbox] {
        if (inbox) {
            discardInbox(*inbox);
        }
    };

    std::vector<fs::path> rest;
    for (const fs::path& file : files) {
        if (isNotesFile(file)) {
            readNotesAside(file);
        } else if (isBundleFile(file)) {
            if (model().store() && !model().bundleCopy()) {
                if (auto notes = BundleCopy::annotations(file)) {
                    importNotes(*notes, file);
                } else {
                    model().setWordedToast(Worded::of(
                        [=] { return L("No notes in %@", {file.filename().string()}); }));
                }
            } else {
                model().business().setOpeningBundle(QString::fromStdString(file.string()));
            }
        } else {
            rest.push_back(file);
        }
    }
    if (rest.empty()) {
        discardGiven();
        return;
    }
    if (!model().store()) {
        // Nothing is taken in without a store, and the person is told so.
        model().setBlocked(Blocked::make(Worded::of([] {
            return L("No store is open, so nothing was added. Open one with File › Open Store…, "
                     "or set one up with File › Set Up a Business…, then add the files again.",
                     {}, "Refusal when files are added while no store is open");
        })));
        discardGiven();
        return;
    }
    if (!model().writable()) {
        discardGiven();
        return;
    }

    std::vector<fs::path> expanded;
    for (const fs::path& file : rest) {
        std::error_code error;
        const fs::file_status status = fs::status(file, error);
        if (fs::is_directory(status)) {
            addFolderFilesForIntake(file, expanded);
        } else if (fs::is_regular_file(status)) {
            // Only files: reading a pipe or a device would never end.
            expanded.push_back(file);
        }
    }
    if (expanded.empty()) {
        model().setToast(
            intakeText(L("Nothing to add there.", {},
                         "Toast when the files handed over hold nothing to take in.")));
        discardGiven();
        return;
    }

    // A sync program's placeholder is read only once its file has come
    // down; the others are read now.
    auto cloud = std::make_shared<const SyncClientFiles>(
        SyncClientFiles::forHome(FolderSource::userHome()));
    CloudArrivals::Split split = CloudArrivals(*cloud).split(expanded);

    auto run = std::make_shared<IntakeRun>();
    run->selectIfOne = expanded.size() == 1;
    run->files = std::move(split.here);
    run->asked = std::move(split.asked);
    run->notHere = split.notOnThisComputer.size();
    run->cloud = std::move(cloud);
    run->fromMenuBar = fromMenuBar;
    run->started = started;
    run->inbox = inbox;
    run->store = model().store();
    run->intake = std::make_shared<const FileIntake>(Pipeline(*model().store()),
                                                     model().services().emailRenderer);
    run->inboxRoot = dropInboxRoot.empty() ? DroppedFiles::inboxRoot() : dropInboxRoot;
    // Written down before anything is read: a program that closes during
    // the run takes the rest in at its next start.
    journalFiles(*run, 0);
    setIntakeReport(std::nullopt);
    takeNextFile(std::move(run));
}

void IntakeFacet::takeNextFile(std::shared_ptr<IntakeRun> run) {
    if (run->next >= run->files.size()) {
        run->reading = false;
        if (!run->waiting) {
            finishIntake(*run);
        }
        return;
    }
    run->reading = true;
    const fs::path file = run->files[run->next];
    const QString entry = QString::fromStdString(file.filename().string());
    model().beginBusy(entry);
    QPointer<IntakeFacet> facet(this);
    const Instant now = model().services().clock->now();
    const HandedAs as = run->handedAs(run->next);
    QThreadPool::globalInstance()->start(
        [facet, run, file, as, entry, now,
         writing = model().beginWriting({run->store, {}})]() mutable {
            HandedFile handed = takeInOneFile(*run->intake, file, as, now);
            writing.reset();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [facet, run, file, as, entry, handed = std::move(handed)]() mutable {
                    if (!facet) {
                        // Nobody is left to show the rest: the files stay where
                        // they are, the inbox's copies go.
                        if (run->inbox) {
                            DroppedFiles::discard(*run->inbox, run->inboxRoot);
                        }
                        return;
                    }
                    if (facet->model().store() != run->store) {
                        // The store was closed or another one opened: the rest
                        // is not written into a store nobody shows any more. The
                        // files stay where they are, and so does a drop inbox,
                        // whose copies may be all the user has of them.
                        facet->model().endBusy(entry);
                        return;
                    }
                    const std::string name = as.name.value_or(file.filename().string());
                    IntakeTally& tally = run->tally;
                    if (std::holds_alternative<WaitsForSpace>(handed)) {
                        // Nothing more comes in until space is freed: this
                        // file and the rest wait, and the run ends here.
                        for (std::size_t i = run->next; i < run->files.size(); ++i) {
                            run->waitingForSpace.push_back(
                                run->handedAs(i).name.value_or(run->files[i].filename().string()));
                        }
                        run->next = run->files.size();
                        facet->model().endBusy(entry);
                        facet->takeNextFile(run);
                        return;
                    }
                    if (auto* report = std::get_if<IntakeReport>(&handed)) {
                        tally.add(name, *report);
                        const std::vector<std::string> created = report->created();
                        if (run->selectIfOne && created.size() == 1) {
                            facet->model().setSelectedReviewID(
                                QString::fromStdString(created.front()));
                        }
                        if (!tally.rejected && facet->model().store()) {
                            Duplicates duplicates(*facet->model().store());
                            for (const std::string& id : report->duplicates()) {
                                try {
                                    if (auto match = duplicates.rejectedMatch(id)) {
                                        tally.rejected = std::move(match);
                                        break;
                                    }
                                } catch (const std::exception&) {
                                    // A lookup that fails counts as no match.
                                }
                            }
                        }
                    } else {
                        tally.fail(name, std::get<Worded>(handed));
                    }
                    // Recorded, or refused with the reason the report shows.
                    if (HandedInJournal* journal = facet->handedInJournal();
                        journal && !as.journalRun.empty()) {
                        journal->done(as.journalRun, as.journalItem);
                    }
                    ++tally.count;
                    facet->model().reload();
                    facet->model().endBusy(entry);
                    ++run->next;
                    facet->takeNextFile(run);
                },
                Qt::QueuedConnection);
        });
}

void IntakeFacet::finishIntake(IntakeRun& run) {
    if (run.inbox) {
        discardInbox(*run.inbox);
    }
    const IntakeTally& tally = run.tally;
    const auto waiting = static_cast<std::int64_t>(run.waitingForSpace.size());
    // The run's sentence is kept as its counts, worded whenever it is read:
    // the report that repeats it may stay on screen across a change of
    // language.
    const auto runPieces = [tally, handedBefore = run.handedBefore, notHere = run.notHere,
                            waiting] {
        std::vector<std::string> pieces;
        if (handedBefore > 0) {
            pieces.push_back(L("%lld documents added before the program closed were taken in now",
                               {static_cast<long long>(handedBefore)},
                               "Toast at a start: files handed in before the program closed, "
                               "taken in again; %lld is how many"));
        }
        // A run that read nothing (its files all in the cloud) has no tally to tell.
        if (auto sentence =
                tally.count > 0 ? IntakeSentences::intakeSentence(tally) : std::nullopt) {
            pieces.push_back(std::move(*sentence));
        }
        if (notHere > 0) {
            pieces.push_back(L("%lld files still in the cloud and not on this computer: add them "
                               "again once they've downloaded",
                               {static_cast<long long>(notHere)},
                               "Intake: files of a sync program that did not come down to this "
                               "computer; %lld is how many"));
        }
        if (waiting > 0) {
            pieces.push_back(IntakeSentences::diskNearlyFull(waiting));
        }
        return pieces;
    };
    const std::vector<std::string> pieces = runPieces();
    if (waiting > 0) {
        model().services().routines->notifyDiskNearlyFull(model(), waiting);
    }
    if (!pieces.empty()) {
        model().setWordedToast(
            Worded::of([runPieces] { return IntakeSentences::join(runPieces()); }));
    }
    if (tally.rejected) {
        model().reviewing().setRejectedMatch(tally.rejected);
    }
    if (tally.added > 0 && model().section() != Section::review) {
        model().setSection(Section::review);
    }
    if (tally.added > 0 && run.fromMenuBar) {
        model().services().routines->notifyNewForReview(model(), run.started);
    }
    // Every refused file is named with its reason in one report, rather than
    // one alert per failure that the next one would replace; the files that
    // wait for space are named there too.
    std::vector<RefusedFile> listed = tally.refused;
    for (const std::string& name : run.waitingForSpace) {
        listed.push_back({name, Worded::of([] {
                              return L("waits for space: the disk is nearly full", {},
                                       "Intake report, why a file was not taken in yet.");
                          }),
                          true});
    }
    if (!listed.empty()) {
        setIntakeReport(IntakeRefusals{
            waiting > 0 ? Worded::of([waiting] { return IntakeSentences::diskNearlyFull(waiting); })
                        : Worded::of([runPieces] { return IntakeSentences::join(runPieces()); }),
            std::move(listed)});
    }
    if (run.asked.empty()) {
        return;
    }
    // The asked files are awaited off the main thread, on a clock that counts
    // while the computer sleeps; each batch that arrives is read in a run of
    // its own, which ends, with its own sentence, once the wait has.
    auto late = std::make_shared<IntakeRun>();
    late->fromMenuBar = run.fromMenuBar;
    late->started = run.started;
    late->store = run.store;
    late->intake = run.intake;
    late->inboxRoot = run.inboxRoot;
    late->waiting = true;
    const QString entry =
        QStringLiteral("\u00B7") +
        intakeText(L("Waiting for %lld files from the cloud…",
                     {static_cast<long long>(run.asked.size())},
                     "Busy line while a sync program downloads files added by hand"));
    model().beginBusy(entry);
    QPointer<IntakeFacet> facet(this);
    QThreadPool::globalInstance()->start([facet, late, entry, asked = run.asked,
                                          cloud = run.cloud] {
        const auto clock = ContinuousClock::boottime();
        const auto arrived = [facet, late](const std::vector<fs::path>& batch) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [facet, late, batch] {
                    if (!facet || facet->model().store() != late->store) {
                        return;
                    }
                    const std::size_t first = late->files.size();
                    late->files.insert(late->files.end(), batch.begin(), batch.end());
                    facet->journalFiles(*late, first);
                    if (!late->reading) {
                        facet->takeNextFile(late);
                    }
                },
                Qt::QueuedConnection);
        };
        const std::vector<fs::path> never = CloudArrivals(*cloud).wait(
            asked,
            [clock](std::chrono::duration<double> pause) {
                clock->wait(std::chrono::duration_cast<std::chrono::nanoseconds>(pause), {});
                return true;
            },
            [] { return std::chrono::time_point_cast<std::chrono::nanoseconds>(
                     std::chrono::system_clock::now()); },
            arrived);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [facet, late, entry, never = never.size()] {
                if (!facet) {
                    return;
                }
                facet->model().endBusy(entry);
                if (facet->model().store() != late->store) {
                    return;
                }
                late->waiting = false;
                late->notHere = never;
                if (!late->reading) {
                    facet->finishIntake(*late);
                }
            },
            Qt::QueuedConnection);
    });
}

void IntakeFacet::chooseDocuments() {
    if (!chooseDocumentFiles)
        return;
    QPointer<IntakeFacet> self(this);
    chooseDocumentFiles([self](std::vector<fs::path> chosen) {
        if (self && !chosen.empty())
            self->addDocuments(chosen, false, std::nullopt);
    });
}

bool IntakeFacet::takeDrop(const std::vector<fs::path>& files,
                           const std::vector<std::shared_ptr<FilePromise>>& promises,
                           bool fromMenuBar) {
    if (promises.empty()) {
        if (files.empty()) {
            return false;
        }
        addDocuments(files, fromMenuBar, std::nullopt);
        return true;
    }
    // The entry counts the promises, not the files they will write.
    const QString entry =
        QStringLiteral("\u00B7") +
        intakeText(L("Receiving %lld dropped items…", {static_cast<long long>(promises.size())},
                     "Busy line while another program writes the files dragged onto the window"));
    model().beginBusy(entry);
    const fs::path root = dropInboxRoot.empty() ? DroppedFiles::inboxRoot() : dropInboxRoot;
    QPointer<IntakeFacet> facet(this);
    const auto arrived = [facet, entry, files, fromMenuBar, root](const fs::path& folder,
                                                                  std::vector<fs::path> received) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [facet, entry, files, fromMenuBar, root, folder, received = std::move(received)] {
                if (!facet) {
                    DroppedFiles::discard(folder, root);
                    return;
                }
                facet->model().endBusy(entry);
                std::vector<fs::path> all = files;
                all.insert(all.end(), received.begin(), received.end());
                if (!all.empty()) {
                    facet->addDocuments(all, fromMenuBar, folder);
                    return;
                }
                DroppedFiles::discard(folder, root);
                facet->model().setToast(intakeText(L(
                    "Nothing arrived from the drop. Save the email as a file, then drop the file.",
                    {}, "Toast when a program dragging a message never wrote it")));
            },
            Qt::QueuedConnection);
    };
    try {
        DroppedFiles::receive(promises, dropPatience, arrived, root);
    } catch (const std::exception& error) {
        model().endBusy(entry);
        model().setWordedErrorMessage(errorWorded(std::current_exception()));
    }
    return true;
}

} // namespace rz
