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
    std::int64_t notDocuments = 0;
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
            run.notDocuments += static_cast<std::int64_t>(report.ignored().size());
            run.inside.skipped.insert(run.inside.skipped.end(), report.skipped.begin(),
                                      report.skipped.end());
        } catch (const std::exception& error) {
            run.failures.push_back(name + ": " + errorText(error).toStdString());
        }
    }
    return run;
}

// "Added 2 documents to review · 1 already in your library · …".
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
    if (run.notDocuments > 0) {
        pieces.push_back(L("%lld not a document", {run.notDocuments},
                           "Toast piece: added files that are not documents."));
    }
    if (pieces.empty() && run.inside.skipped.empty()) {
        pieces.push_back(L("Nothing added.", {}, "Toast when added files brought nothing."));
    }
    if (const auto skipped = run.inside.skippedSentence()) {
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
