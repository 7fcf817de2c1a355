#include "core/Localized.h"
#include "intake/FileIntake.h"
#include "intake/LocalFile.h"
#include "intake/Pipeline.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "sources/DroppedFiles.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <algorithm>
#include <system_error>

namespace rz {
namespace {

namespace fs = std::filesystem;

QString dropText(const std::string& text) {
    return QString::fromStdString(text);
}

// The regular files of a folder and its subfolders, in name order, hidden
// ones (and everything in hidden folders) left out; links are not followed.
void addFolderFiles(const fs::path& folder, std::vector<fs::path>& into) {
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
            addFolderFiles(child, into);
        } else if (fs::is_regular_file(status)) {
            into.push_back(child);
        }
    }
}

// What one run of added files came to.
struct DropIntakeRun {
    std::int64_t added = 0;
    std::int64_t already = 0;
    // The files the intake judged and let go, with the reason code of each.
    std::vector<IntakeReport::Entry> ignored;
    IntakeReport inside;
    // "name: failure" of each file that failed.
    std::vector<std::string> failures;
};

DropIntakeRun takeInDropped(const std::shared_ptr<Store>& store, const std::vector<fs::path>& files,
                            Instant now) {
    DropIntakeRun run;
    const FileIntake intake{Pipeline(*store)};
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        try {
            // Read by its path only up to the intake's limit: a file larger
            // than the intake takes is refused before any of it is loaded.
            // The user may have handed over a link to their file.
            const IngestItem item(
                LocalFile::read(file, Pipeline::maxBytes, LocalFile::Links::follow), name,
                DocumentRecord::OriginKind::manual, file.string(), std::nullopt, now);
            const IntakeReport report = intake.ingest(item, std::nullopt, now);
            run.added += static_cast<std::int64_t>(report.created().size());
            run.already += static_cast<std::int64_t>(report.duplicates().size());
            for (const IntakeReport::Entry& entry : report.entries) {
                if (entry.outcome.asIgnored()) {
                    run.ignored.push_back(entry);
                }
            }
            run.inside.skipped.insert(run.inside.skipped.end(), report.skipped.begin(),
                                      report.skipped.end());
        } catch (const std::exception& error) {
            run.failures.push_back(name + ": " + errorText(error).toStdString());
        }
    }
    return run;
}

// Why the intake let a file go, for people: the reason codes of triage and
// classification ("EMPTY_PDF", "MIME_IGNORED:txt"…).
std::string ignoredReasonText(std::string_view code) {
    if (code == "EMPTY_PDF") {
        return L("an empty PDF", {}, "Why an added file was not taken in.");
    }
    if (code == "PART_TOO_LARGE") {
        return IntakeReport::text(IntakeReport::SkipReason::tooLarge);
    }
    if (code == "IMAGE_TOO_SMALL") {
        return L("too small a picture", {}, "Why an added file was not taken in.");
    }
    if (code.starts_with("MIME_IGNORED:") || code.starts_with("NOT_YET_SUPPORTED:")) {
        return L("not a kind of file it reads", {}, "Why an added file was not taken in.");
    }
    if (code == "LOW_SCORE") {
        return L("doesn't look like a bill or receipt", {}, "Why an added file was not taken in.");
    }
    if (code == "SENDER_DENIED") {
        return L("from a sender you excluded", {}, "Why an added file was not taken in.");
    }
    if (code == "DUPLICATE") {
        return L("already in your library", {}, "Why an added file was not taken in.");
    }
    return L("not a document", {}, "Why an added file was not taken in.");
}

// "Skipped a.pdf (an empty PDF), b.zip (damaged), c.txt (not a kind of file
// it reads) and 2 more": every file let go or set aside, and why.
std::optional<std::string> skippedFilesSentence(const DropIntakeRun& run) {
    std::vector<std::string> items;
    for (const IntakeReport::Entry& entry : run.ignored) {
        items.push_back(IntakeReport::skippedItem(
            entry.name, ignoredReasonText(entry.outcome.asIgnored()->reason)));
    }
    for (const IntakeReport::Skip& skip : run.inside.skipped) {
        items.push_back(IntakeReport::skippedItem(skip.name, IntakeReport::text(skip.reason)));
    }
    return IntakeReport::skippedSentence(items);
}

// "Added 2 documents to review · 1 already in your library · Skipped …".
QString dropIntakeToast(const DropIntakeRun& run) {
    std::vector<std::string> pieces;
    if (run.added > 0) {
        pieces.push_back(L("Added %lld documents to review", {run.added},
                           "Toast after files were added; %lld is how many documents."));
    }
    if (run.already > 0) {
        pieces.push_back(L("%lld already in your library", {run.already},
                           "Toast piece: added files that were already there."));
    }
    const auto skipped = skippedFilesSentence(run);
    if (pieces.empty() && !skipped) {
        pieces.push_back(L("Nothing added.", {}, "Toast when added files brought nothing."));
    }
    if (skipped) {
        pieces.push_back(*skipped);
    }
    std::string joined;
    for (const std::string& piece : pieces) {
        joined += (joined.empty() ? "" : " · ") + piece;
    }
    return dropText(joined);
}

} // namespace

void AppModel::addDocuments(const std::vector<std::filesystem::path>& files, bool /*fromMenuBar*/,
                            const std::optional<std::filesystem::path>& inbox) {
    const fs::path inboxRoot = dropInboxRoot.empty() ? DroppedFiles::inboxRoot() : dropInboxRoot;
    const auto discardInbox = [inbox, inboxRoot] {
        if (inbox) {
            DroppedFiles::discard(*inbox, inboxRoot);
        }
    };
    if (!store_ || !writable()) {
        discardInbox();
        return;
    }
    std::vector<fs::path> expanded;
    for (const fs::path& file : files) {
        std::error_code error;
        const fs::file_status status = fs::status(file, error);
        if (fs::is_directory(status)) {
            addFolderFiles(file, expanded);
        } else if (fs::is_regular_file(status)) {
            // Only files: reading a pipe or a device would never end.
            expanded.push_back(file);
        }
    }
    if (expanded.empty()) {
        setToast(dropText(L("Nothing to add there.", {},
                            "Toast when the files handed over hold nothing to take in.")));
        discardInbox();
        return;
    }
    QStringList entries;
    for (const fs::path& file : expanded) {
        entries << QString::fromStdString(file.filename().string());
    }
    QStringList waiting = busy_;
    waiting << entries;
    setBusy(std::move(waiting));

    QPointer<AppModel> model(this);
    const Instant now = services_.clock->now();
    QThreadPool::globalInstance()->start(
        [model, store = store_, expanded, now, entries, discardInbox] {
            DropIntakeRun run = takeInDropped(store, expanded, now);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [model, run = std::move(run), entries, discardInbox] {
                    discardInbox();
                    if (!model) {
                        return;
                    }
                    for (const QString& entry : entries) {
                        model->endBusy(entry);
                    }
                    model->reload();
                    if (!run.failures.empty()) {
                        std::string text;
                        for (const std::string& failure : run.failures) {
                            text += (text.empty() ? "" : "\n") + failure;
                        }
                        model->setErrorMessage(QString::fromStdString(text));
                    }
                    model->setToast(dropIntakeToast(run));
                },
                Qt::QueuedConnection);
        });
}

void AppModel::chooseDocuments() {
    if (!chooseDocumentFiles)
        return;
    QPointer<AppModel> self(this);
    chooseDocumentFiles([self](std::vector<std::filesystem::path> chosen) {
        if (self && !chosen.empty())
            self->addDocuments(chosen, false, std::nullopt);
    });
}

} // namespace rz
