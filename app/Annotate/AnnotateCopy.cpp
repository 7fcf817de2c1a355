/*
 * Writes an annotated copy in the background and brings the outcome back to the application's
 * thread. The calling thread takes a job ticket, a write hold and the signing time, a pool thread
 * does the PDF work, and a queued call then ends the busy entry, reloads and answers. The pool
 * thread works on the ticket's store with its own copies of the id and the marks, and leaves the
 * model to the other two steps.
 */
#include "Annotate/AnnotateCopy.h"

#include "Sign/SigningFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "pdftools/PDFTools.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <exception>
#include <memory>
#include <stdexcept>

namespace rz {

QString annotatingBusyText() {
    return QStringLiteral("\u00B7") + QString::fromStdString(L("Annotating…"));
}

void annotateCopy(AppModel& model, const QString& documentID,
                  const std::vector<AnnotationMark>& marks, bool flatten,
                  std::function<void(std::optional<Worded>)> done) {
    if (!model.store()) {
        done(Worded::of([] { return L("No store is open."); }));
        return;
    }
    const JobTicket ticket = model.jobTicket();
    std::shared_ptr<void> writing = model.beginWriting(ticket);
    const QString entry = annotatingBusyText();
    model.beginBusy(entry);
    const Instant now = model.signing().signingNow();
    QPointer<AppModel> guard(&model);
    // Building the PDF and writing the copy stay off the interface; the
    // store is held until the copy and its record are written.
    QThreadPool::globalInstance()->start([guard, ticket, writing = std::move(writing), entry, now,
                                          flatten, marks, id = documentID.toStdString(),
                                          done = std::move(done)]() mutable {
        // An exception must not leave a pool job, so it travels as a pointer and becomes a
        // sentence in the queued call.
        std::exception_ptr failure;
        try {
            PDFTools(*ticket.store).annotate(id, marks, flatten, now);
        } catch (...) {
            failure = std::current_exception();
        }
        // The job lets go of its write hold here, after success and failure alike, without waiting
        // for the queued answer.
        writing.reset();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, ticket, entry, flatten, failure, done] {
                if (!guard) {
                    return;
                }
                AppModel& answered = *guard;
                // Ending the entry comes before the ticket test, so the busy line goes away even
                // when the store has changed.
                answered.endBusy(entry);
                if (!answered.stillOpen(ticket, "annotation")) {
                    // The copy stays with its document; the sheet, if still
                    // open over it, closes.
                    done(std::nullopt);
                    return;
                }
                if (failure) {
                    done(errorWorded(failure));
                    return;
                }
                answered.reload();
                answered.setToast(QString::fromStdString(
                    flatten ? L("Annotated copy saved, marks flattened into the pages")
                            : L("Annotated copy saved")));
                done(std::nullopt);
            },
            Qt::QueuedConnection);
    });
}

} // namespace rz
