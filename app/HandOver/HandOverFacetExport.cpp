/*
 * Asks for a folder, writes the whole store into it on a pool thread and reports the end in one
 * sentence. The chooser answers first, then the job runs with its own hold on the store, and a
 * queued call returns to the main thread to end the busy entry. Success and failure both reach the
 * caller through the same callback, not through the model's error message.
 */
#include "HandOver/HandOverFacet.h"
#include "bundle/ExportEverything.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <exception>
#include <variant>

namespace rz {
namespace {

// The one sentence the user reads about a finished export; the tables are
// not counted in it.
QString exportEverythingSentence(const ExportEverything::Result& result) {
    // The arguments fill the placeholders in order: 120 originals, 2 businesses and a folder path
    // ending in Books read "120 originals from 2 businesses, and every table, in “Books”." The
    // second sentence is added when at least one file is listed as missing.
    std::string sentence =
        L("%lld originals from %lld businesses, and every table, in “%@”.",
          {result.originals, result.businesses, result.folder.filename().string()},
          "After exporting everything; the numbers count originals and "
          "businesses, %@ is the export folder's name.");
    if (!result.missing.empty()) {
        sentence += " " + L("%lld files couldn't be read; README.txt lists them.",
                            {static_cast<long long>(result.missing.size())},
                            "After exporting everything, when some stored files could not "
                            "be read.");
    }
    return QString::fromStdString(sentence);
}

} // namespace

// The return value says whether an export was started, not how it ended. It is false when no store
// is open, no chooser is set or no folder was picked, and done isn't called then. After true, done
// gets its sentence later, unless the model is gone by that time.
bool HandOverFacet::exportEverything(std::function<void(const QString&)> done) {
    if (!model().store() || !model().chooseFolder) {
        return false;
    }
    std::optional<std::filesystem::path> chosen;
    // Relies on the chooser calling back before it returns, because chosen is a local taken by
    // reference and is read right after this call.
    model().chooseFolder(
        QString::fromStdString(L("Export Here", {},
                                 "Button of the folder chooser for "
                                 "exporting everything.")),
        QString::fromStdString(L("Choose the folder to export everything into: every "
                                 "business, its originals and its tables as plain files.",
                                 {},
                                 "Message of the folder chooser for exporting "
                                 "everything.")),
        [&chosen](const std::filesystem::path& folder) { chosen = folder; });
    if (!chosen || chosen->empty()) {
        return false;
    }
    const QString entry =
        QStringLiteral("\u00B7") + QString::fromStdString(L("Exporting everything…"));
    model().beginBusy(entry);

    // The job shares ownership of the store, so the books stay alive until the writing ends even
    // if the model lets go of them meanwhile.
    std::shared_ptr<Store> books = model().store();
    const Instant now = model().services().clock->now();
    QPointer<AppModel> owner(&model());
    QThreadPool::globalInstance()->start([owner, books, into = *chosen, now, entry,
                                          done = std::move(done)]() mutable {
        std::variant<ExportEverything::Result, std::exception_ptr> outcome = std::exception_ptr();
        try {
            // The folder is named after the local time of this computer.
            outcome = ExportEverything::write(*books, into, now);
        } catch (...) {
            outcome = std::current_exception();
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [owner, outcome = std::move(outcome), entry, done = std::move(done)]() {
                if (!owner) {
                    return;
                }
                owner->endBusy(entry);
                // There is no check here that the same books are still open: an export that was
                // started is reported whatever the model shows now.
                if (const auto* failure = std::get_if<std::exception_ptr>(&outcome)) {
                    QString sentence;
                    try {
                        std::rethrow_exception(*failure);
                    } catch (const std::exception& error) {
                        sentence = errorText(error);
                    } catch (...) {
                        sentence = QString::fromStdString(L("The export couldn't be written."));
                    }
                    done(sentence);
                    return;
                }
                const auto& result = std::get<ExportEverything::Result>(outcome);
                if (owner->showSavedFile) {
                    owner->showSavedFile(QString::fromStdString(result.folder.string()));
                }
                done(exportEverythingSentence(result));
            },
            Qt::QueuedConnection);
    });
    return true;
}

} // namespace rz
