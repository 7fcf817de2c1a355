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

QString SigningFacet::redactingBusyText() {
    return QStringLiteral("\u00B7") + QString::fromStdString(L("Redacting…"));
}

void SigningFacet::redact(const QString& documentID, const std::vector<Region>& regions,
                          std::function<void(std::optional<Worded> problem)> done) {
    if (!model().store()) {
        done(Worded::of([] { return L("No store is open."); }));
        return;
    }
    const JobTicket ticket = model().jobTicket();
    std::shared_ptr<void> writing = model().beginWriting(ticket);
    const QString busyText = redactingBusyText();
    QStringList entries = model().busy();
    entries.prepend(busyText);
    model().setBusy(entries);
    const Instant now = model().services().clock->now();
    QPointer<AppModel> guard(&model());
    // Every boxed page is drawn at 300 dots an inch and read again by text
    // recognition: seconds a page, kept away from the interface. The store
    // is held until the copy is saved or refused.
    QThreadPool::globalInstance()->start([guard, ticket, writing = std::move(writing),
                                          id = documentID.toStdString(), regions, now, busyText,
                                          done = std::move(done)]() mutable {
        std::exception_ptr failure;
        try {
            PDFTools(*ticket.store).redact(id, regions, true, now);
        } catch (...) {
            failure = std::current_exception();
        }
        writing.reset();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, ticket, failure, busyText, done]() {
                if (!guard) {
                    return;
                }
                AppModel& model = *guard;
                QStringList remaining = model.busy();
                remaining.removeAll(busyText);
                model.setBusy(remaining);
                if (!model.stillOpen(ticket, "redaction")) {
                    // The copy stays with its document; a sheet still open
                    // over it closes, and nothing is said over another store.
                    done(std::nullopt);
                    return;
                }
                // Worded whenever it is read, in the interface's language of
                // that moment.
                std::optional<Worded> problem;
                if (failure) {
                    problem = errorWorded(failure);
                }
                if (!problem) {
                    model.reload();
                    model.setToast(QString::fromStdString(L("Redacted copy saved, verified")));
                }
                done(problem);
            },
            Qt::QueuedConnection);
    });
}

} // namespace rz
