/*
 * Merges, splits and compresses stored PDFs and makes new ones from pictures, including those on
 * the clipboard. Merging, splitting and making from pictures share one path, runOnPipeline: it
 * holds the store, does the work on a pool thread, then goes back to the application's thread to
 * show the outcome. Each such job carries the ticket taken at its start, and its outcome is shown
 * only while that ticket's store and business are still open. Compression instead runs to its end
 * on the calling thread. Pictures that exist only in memory go into a journal first, where there
 * is one, and are marked done once their job has settled.
 */
#include "Intake/IntakeFacet.h"
#include "Sign/SigningFacet.h"
#include "core/FileSizeText.h"
#include "core/Localized.h"
#include "core/Log.h"
#include "core/LogField.h"
#include "intake/HandedInJournal.h"
#include "intake/Pipeline.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "model/Texts.h"
#include "pdftools/PDFTools.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QMimeDatabase>
#include <QThreadPool>
#include <QUrl>
#include <algorithm>
#include <exception>
#include <stdexcept>

namespace rz {

namespace {

using ToolPictureBytes = std::vector<std::uint8_t>;

// Each char becomes an unsigned byte modulo 256, so where char is signed a value of -119 comes out
// as 137, the first byte of a PNG.
ToolPictureBytes toolPictureBytes(const QByteArray& data) {
    return ToolPictureBytes(data.begin(), data.end());
}

// Whether a copied file holds a picture, by its name and its first bytes.
bool toolFileIsPicture(const QString& path) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    if (type.name().startsWith(QLatin1String("image/"))) {
        return true;
    }
    // A type named outside image/ still counts when one it derives from, directly or further up,
    // is an image type.
    const QStringList parents = type.allAncestors();
    return std::any_of(parents.begin(), parents.end(), [](const QString& parent) {
        return parent.startsWith(QLatin1String("image/"));
    });
}

// HEIC is read only where Qt has a reader for it, and handed on as PNG so
// that the PDF tools, which may lack a HEIC decoder, read it too.
std::optional<ToolPictureBytes> toolHeicAsPNG(const QByteArray& data) {
    if (!QImageReader::supportedMimeTypes().contains(QByteArrayLiteral("image/heic"))) {
        return std::nullopt;
    }
    QImage image;
    if (!image.loadFromData(data, "HEIC") || image.isNull()) {
        return std::nullopt;
    }
    QByteArray png;
    QBuffer buffer(&png);
    // QImage::save needs a device already open for writing. The buffer fills png, which is used
    // only after the save has succeeded.
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        return std::nullopt;
    }
    return toolPictureBytes(png);
}

} // namespace

QString SigningFacet::mergingBusyText() {
    return QStringLiteral("\u00B7") + QString::fromStdString(L("Merging…"));
}

QString SigningFacet::splittingBusyText() {
    return QStringLiteral("\u00B7") + QString::fromStdString(L("Splitting…"));
}

QString SigningFacet::picturesBusyText() {
    return QStringLiteral("\u00B7") + QString::fromStdString(L("Making a PDF…"));
}

// Returns false when no store is open; true says only that the job was queued, as its outcome
// comes later through the callbacks. work runs on a pool thread and must keep off the model, while
// done and settled run on the application's thread. done follows success alone, settled follows
// success and failure alike, and neither runs if the model is gone or the ticket's store or
// business is no longer the one open. Callers name Result because it cannot be deduced from a
// lambda passed as a std::function.
template <typename Result>
bool SigningFacet::runOnPipeline(
    const QString& entry,
    std::function<Result(PDFTools&, const Pipeline&, const JobTicket&, Instant)> work,
    std::function<void(AppModel&, const Result&)> done, std::function<void(AppModel&)> settled) {
    if (!model().store()) {
        return false;
    }
    model().beginBusy(entry);
    // Ticket, store hold and time are all taken before the job is queued, so waiting for a free
    // thread changes none of them.
    const JobTicket ticket = model().jobTicket();
    std::shared_ptr<void> writing = model().beginWriting(ticket);
    const Instant now = model().services().clock->now();
    // The model may be destroyed while the job runs. The guard travels through the worker untested
    // and is looked at only on the application's thread.
    QPointer<AppModel> guard(&model());
    // The new PDFs are built and taken in away from the interface; the
    // store is held until they are.
    QThreadPool::globalInstance()->start([guard, ticket, writing = std::move(writing), now, entry,
                                          work = std::move(work), done = std::move(done),
                                          settled = std::move(settled)]() mutable {
        std::optional<Result> made;
        std::exception_ptr failure;
        // An exception must not leave a pool task, so every kind is caught and carried to the
        // application's thread, to be put into words there.
        try {
            PDFTools tools(*ticket.store);
            const Pipeline pipeline(*ticket.store);
            made = work(tools, pipeline, ticket, now);
        } catch (...) {
            failure = std::current_exception();
        }
        // The hold ends before the result is posted, so this job no longer holds the store when
        // done reloads the model.
        writing.reset();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, ticket, entry, done, settled, made = std::move(made), failure]() {
                if (!guard) {
                    return;
                }
                AppModel& model = *guard;
                // Ended even when the outcome will not be shown, and by the very string that began
                // it, as the interface language may have changed meanwhile.
                model.endBusy(entry);
                if (!model.stillOpen(ticket, "new documents")) {
                    // Another store or business is shown now: what was made
                    // stays where it belongs and is seen when that one is.
                    return;
                }
                if (failure) {
                    model.setBlocked(Blocked::make(errorWorded(failure)));
                } else {
                    // made has a value here: without a failure, work returned and its result was
                    // assigned.
                    done(model, *made);
                }
                if (settled) {
                    settled(model);
                }
            },
            Qt::QueuedConnection);
    });
    return true;
}

void SigningFacet::merge(const QStringList& documentIDs) {
    if (!model().store() || documentIDs.size() < 2) {
        return;
    }
    std::vector<std::string> ids;
    for (const QString& id : documentIDs) {
        ids.push_back(id.toStdString());
    }
    const auto count = static_cast<long long>(ids.size());
    runOnPipeline<std::string>(
        mergingBusyText(),
        [ids](PDFTools& tools, const Pipeline& pipeline, const JobTicket&, Instant now) {
            return tools.merge(ids, pipeline, now);
        },
        [count](AppModel& model, const std::string& made) {
            model.setMultiSelection({});
            // Reloading comes before selecting, so the model has read the store again by the time
            // the new document's ID is chosen.
            model.reload();
            if (model.section() != Section::review) {
                model.setSection(Section::review);
            }
            model.setSelectedReviewID(QString::fromStdString(made));
            // The text is worded when it is read, which can be after this callback has returned,
            // so count is captured by value.
            model.setWordedToast(Worded::of([count] {
                return L("Merged %lld documents into a new one, in review. The originals stay "
                         "as they are.",
                         {count});
            }));
        });
}

// Falls back to 1 when the pages cannot be had; ranges are then checked as for a document of one
// page.
std::int64_t SigningFacet::toolPageCount(const QString& documentID) {
    const std::optional<std::vector<Signing::Page>> pages = signingPages(documentID);
    return pages ? static_cast<std::int64_t>(pages->size()) : 1;
}

Instant SigningFacet::toolsNow() const {
    return model().services().clock->now();
}

// A returned problem means that nothing was started. With std::nullopt the job is queued, and a
// later failure shows as the model's blocked message.
std::optional<Worded> SigningFacet::splitIntoDocuments(const QString& documentID,
                                                       const QString& ranges) {
    if (!model().store()) {
        return Worded::of([] { return L("No store is open."); });
    }
    const std::string text = ranges.toStdString();
    // Parsed here only for the exceptions: ranges that do not fit are reported at once, before a
    // job starts. The job is given the text itself, not the parsed result.
    try {
        (void)PDFTools::ranges(text, toolPageCount(documentID));
    } catch (const std::exception&) {
        return errorWorded(std::current_exception());
    }
    const std::string id = documentID.toStdString();
    runOnPipeline<std::vector<std::string>>(
        splittingBusyText(),
        [id, text](PDFTools& tools, const Pipeline& pipeline, const JobTicket&, Instant now) {
            return tools.splitIntoDocuments(id, text, pipeline, now);
        },
        [](AppModel& model, const std::vector<std::string>& made) {
            model.reload();
            model.setWordedToast(Worded::of([count = static_cast<long long>(made.size())] {
                return L("Split into %lld new documents, in review. The original stays as it "
                         "is.",
                         {count});
            }));
        });
    return std::nullopt;
}

void SigningFacet::newDocument(const std::vector<std::vector<std::uint8_t>>& pictures,
                               PDFTools::PageFit fit) {
    if (!model().store() || pictures.empty()) {
        return;
    }
    // The pictures live only in memory: the journal keeps them until the
    // document is made, in case the program closes before.
    std::string journalRun;
    // The position of each picture within the journal run: three pictures give 0, 1 and 2, since
    // size() is read before the element is added.
    std::vector<std::size_t> items;
    if (HandedInJournal* journal = model().intake().handedInJournal()) {
        std::vector<HandedInJournal::Handed> handed;
        for (const auto& picture : pictures) {
            handed.push_back({L("Pasted picture", {}, "Name of a picture added from the clipboard"),
                              std::nullopt, false, std::string(picture.begin(), picture.end())});
            items.push_back(items.size());
        }
        // A journal that cannot be written does not stop the document: journalRun stays empty, and
        // the empty run is what later skips the marking.
        try {
            journalRun = journal->begin(
                model().store()->storeID(),
                model().entity() ? std::optional<std::string>(model().entity()->id) : std::nullopt,
                "pictures", std::string(toRaw(fit)), handed, model().services().clock->now());
            model().intake().noteOwnJournalRun(journalRun);
        } catch (const std::exception& error) {
            Log::note("Pictures handed in not written down", LogField::error(error));
        }
    }
    newDocument(pictures, fit, std::nullopt, journalRun, std::move(items));
}

// A business given here wins over the one in the job's ticket. An empty journalRun means that
// there is no run to mark, whatever journalItems holds.
void SigningFacet::newDocument(const std::vector<std::vector<std::uint8_t>>& pictures,
                               PDFTools::PageFit fit, const std::optional<std::string>& business,
                               const std::string& journalRun,
                               std::vector<std::size_t> journalItems) {
    if (!model().store() || pictures.empty()) {
        return;
    }
    const auto count = static_cast<long long>(pictures.size());
    runOnPipeline<std::string>(
        picturesBusyText(),
        [pictures, fit, business](PDFTools& tools, const Pipeline& pipeline,
                                  const JobTicket& ticket, Instant now) {
            // Filed under the business shown when it was asked for, even
            // if another one is active by the time it is taken in.
            return tools.newDocument(pictures, fit, pipeline, now,
                                     business ? business : ticket.businessID);
        },
        [count](AppModel& model, const std::string& made) {
            model.reload();
            if (model.section() != Section::review) {
                model.setSection(Section::review);
            }
            model.setSelectedReviewID(QString::fromStdString(made));
            model.setWordedToast(Worded::of([=] {
                return count == 1 ? L("New document from the picture, in review.")
                                  : L("New document from %lld pictures, in review.", {count});
            }));
        },
        [journalRun, items = std::move(journalItems)](AppModel& model) {
            // Reached after a failed job as well as a successful one. The journal is looked up
            // afresh, so no pointer to it has to outlive the wait for the job.
            if (HandedInJournal* journal = model.intake().handedInJournal();
                journal && !journalRun.empty()) {
                for (const std::size_t item : items) {
                    journal->done(journalRun, item);
                }
            }
        });
}

// The caller waits until the copy is made. A missing store and a failed compression both end in
// the blocked message, and the model is reloaded only after success.
void SigningFacet::compress(const QString& documentID) {
    if (!model().store()) {
        model().setBlocked(Blocked::make(Worded::of([] { return L("No store is open."); })));
        return;
    }
    PDFTools::Compression made;
    try {
        made = PDFTools(*model().store())
                   .compress(documentID.toStdString(), model().services().clock->now());
    } catch (const std::exception& error) {
        model().setBlocked(Blocked::make(errorWorded(std::current_exception())));
        return;
    }
    model().reload();
    // made is copied into the closure, so both sizes can still be formatted whenever the toast is
    // read.
    model().setWordedToast(Worded::of([=] {
        return L("Compressed copy saved: %@ → %@", {Interface::digits(fileSizeText(made.before)),
                                                    Interface::digits(fileSizeText(made.after))});
    }));
}

// Picture files win over picture data: a.png copied together with notes.txt gives one picture, and
// the image forms are not looked at. An empty list means that nothing usable was found.
std::vector<std::vector<std::uint8_t>> SigningFacet::picturesIn(const QMimeData& data) {
    std::vector<ToolPictureBytes> pictures;
    // Files copied in a file manager: the picture files among them, read
    // whole; one that cannot be read is left out.
    bool anyFile = false;
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile() || !toolFileIsPicture(url.toLocalFile())) {
            continue;
        }
        // Set before the file is opened, so a picture file that cannot be read still keeps the
        // search from going on to the image forms below.
        anyFile = true;
        QFile file(url.toLocalFile());
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray bytes = file.readAll();
        // readAll may return only part of a file when reading fails, so the bytes count only if no
        // error was recorded.
        if (file.error() == QFileDevice::NoError) {
            pictures.push_back(toolPictureBytes(bytes));
        }
    }
    if (anyFile) {
        return pictures;
    }
    // Otherwise the picture the clipboard carries, in the first of these
    // forms it offers.
    for (const char* type : {"image/png", "image/tiff", "image/jpeg"}) {
        const QString format = QString::fromLatin1(type);
        if (data.hasFormat(format)) {
            const QByteArray bytes = data.data(format);
            // A form that is offered but carries no bytes is passed over for the next one.
            if (!bytes.isEmpty()) {
                pictures.push_back(toolPictureBytes(bytes));
                return pictures;
            }
        }
    }
    for (const char* type : {"image/heic", "image/heif"}) {
        const QString format = QString::fromLatin1(type);
        if (data.hasFormat(format)) {
            if (auto png = toolHeicAsPNG(data.data(format))) {
                pictures.push_back(std::move(*png));
            }
            // Here the first form offered decides: if it cannot be turned into PNG, the list stays
            // empty.
            return pictures;
        }
    }
    return pictures;
}

std::vector<std::vector<std::uint8_t>> SigningFacet::clipboardPictures() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard owns this data and may drop it once control is back in the event loop, so it
    // is read at once and only copies are returned.
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data) {
        return {};
    }
    return picturesIn(*data);
}

} // namespace rz
