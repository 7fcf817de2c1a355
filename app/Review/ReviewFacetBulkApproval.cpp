#include "Review/ReviewFacet.h"
#include "core/Localized.h"
#include "core/UUIDv7.h"
#include "ledger/DocumentHistory.h"
#include "ledger/Ledger.h"
#include "ledger/LedgerError.h"
#include "model/AppModel.h"
#include "model/ReviewQueue.h"
#include "model/UndoStep.h"
#include "records/EventRecord.h"
#include "records/Record.h"
#include "records/VATTreatment.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

namespace rz {

namespace {

// Review reasons that ask for a look but do not stand in the way of a bulk
// approval.
bool bulkCountsAsWarning(std::string_view code) {
    static constexpr std::array<std::string_view, 6> quiet{
        "KIND_UNSURE", "NEEDS_PDF", "PDF_ENCRYPTED", "NO_TEXT", "VENDOR_NEW", "WOULD_AUTO_APPROVE"};
    return std::find(quiet.begin(), quiet.end(), code) == quiet.end();
}

// VAT on a document whose treatment nobody has decided. The ledger refuses
// it on an invoice, a receipt, a credit note or a payout; on any other paper
// it is booked as undecided, which a batch should not do unasked.
bool bulkUndecidedVAT(const DocumentRecord& document) {
    const bool undecided = !document.vatTreatment || document.vatTreatment == VATTreatment::unknown;
    return undecided && document.vatMinor.value_or(0) != 0;
}

} // namespace

ReviewFacet::ReviewItems ReviewFacet::bulkCandidates() const {
    ReviewItems candidates;
    if (model().multiSelection().isEmpty()) {
        return candidates;
    }
    for (ReviewItem& item : model().visibleReview()) {
        if (model().multiSelection().contains(QString::fromStdString(item.id()))) {
            candidates.push_back(std::move(item));
        }
    }
    return candidates;
}

bool ReviewFacet::hasWarnings(const ReviewItem& item) {
    return bulkUndecidedVAT(item.document) ||
           std::any_of(
               item.reasons.begin(), item.reasons.end(),
               [](const ReviewItem::Reason& reason) { return bulkCountsAsWarning(reason.code); });
}

QString ReviewFacet::firstWarning(const ReviewItem& item) {
    for (const ReviewItem::Reason& reason : item.reasons) {
        if (bulkCountsAsWarning(reason.code)) {
            return QString::fromStdString(reason.text);
        }
    }
    if (bulkUndecidedVAT(item.document)) {
        return QString::fromStdString(
            L("Its VAT treatment is not decided yet.", {},
              "Bulk approval: why a document with VAT but no treatment is listed"));
    }
    return {};
}

std::map<std::string, LedgerError> ReviewFacet::bulkObstacles(const ReviewItems& candidates) const {
    std::map<std::string, LedgerError> obstacles;
    const std::shared_ptr<Store> books = model().store();
    if (!books || candidates.empty()) {
        return obstacles;
    }
    try {
        books->writer().read([&](Connection& db) {
            const Ledger ledger(*books);
            for (const ReviewItem& item : candidates) {
                if (auto obstacle = ledger.obstacle(item.id(), db)) {
                    obstacles.emplace(item.id(), std::move(*obstacle));
                }
            }
        });
    } catch (const std::exception&) {
        // Unread, a document is tried like any other: the ledger refuses it
        // then, and the confirmation counts it.
    }
    return obstacles;
}

namespace {

// One bulk approval's tallies, filled on the worker and read on the main
// thread once the worker is done.
struct BatchTally {
    std::vector<std::string> approved;
    std::vector<QString> approvedIDs;
    std::int64_t late = 0;
    std::vector<QString> failed;
};

// The batch's line among the model's working entries, replaced in place as
// the batch moves on. Only touched on the main thread.
class BatchLine {
public:
    explicit BatchLine(QString text) : text_(std::move(text)) {}
    void begin(AppModel& model) { model.beginBusy(text_); }
    void update(AppModel& model, QString text) {
        QStringList entries = model.busy();
        const auto at = entries.indexOf(text_);
        text_ = std::move(text);
        if (at < 0) {
            entries.prepend(text_);
        } else {
            entries[at] = text_;
        }
        model.setBusy(std::move(entries));
    }
    void end(AppModel& model) {
        QStringList entries = model.busy();
        entries.removeOne(text_);
        model.setBusy(std::move(entries));
    }

private:
    QString text_;
};

QString approvingLine(long long done, long long total) {
    return QStringLiteral("\u00B7") +
           QString::fromStdString(L("Approving %lld of %lld…", {done, total},
                                    "Progress line while documents selected together are "
                                    "approved: how many are done, and how many there are"));
}

QString undoingLine(long long done, long long total) {
    return QStringLiteral("\u00B7") +
           QString::fromStdString(L("Undoing approvals: %lld of %lld…", {done, total},
                                    "Progress line while a bulk approval is taken back: how "
                                    "many documents are done, and how many there are"));
}

// Runs `each` over the ids on the worker pool, one document at a time, then
// `afterAll` there too, and shows how far it got at most ten times a second;
// `finish` runs on the main thread once every id was tried, while the model
// is still there.
void runBatch(AppModel& model, QStringList ids, std::shared_ptr<void> writing,
              std::function<void(const QString& id)> each, std::function<void()> afterAll,
              QString (*lineText)(long long done, long long total),
              std::function<void(AppModel& model)> finish) {
    const auto total = static_cast<long long>(ids.size());
    auto line = std::make_shared<BatchLine>(lineText(0, total));
    line->begin(model);
    QPointer<AppModel> guard(&model);
    QThreadPool::globalInstance()->start([guard, ids = std::move(ids), writing = std::move(writing),
                                          each = std::move(each), afterAll = std::move(afterAll),
                                          lineText, finish = std::move(finish), line,
                                          total]() mutable {
        using Steady = std::chrono::steady_clock;
        auto shown = Steady::now();
        long long done = 0;
        for (const QString& id : ids) {
            each(id);
            ++done;
            if (Steady::now() - shown >= std::chrono::milliseconds(100) && done < total) {
                shown = Steady::now();
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [guard, line, lineText, done, total] {
                        if (guard) {
                            line->update(*guard, lineText(done, total));
                        }
                    },
                    Qt::QueuedConnection);
            }
        }
        if (afterAll) {
            afterAll();
        }
        writing.reset();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, line, finish = std::move(finish)] {
                if (!guard) {
                    return;
                }
                line->end(*guard);
                finish(*guard);
            },
            Qt::QueuedConnection);
    });
}

} // namespace

void ReviewFacet::approveAll(const QStringList& documentIDs) {
    if (!model().store() || approvingTogether_ || !model().writable()) {
        return;
    }
    const JobTicket ticket = model().jobTicket();
    const std::shared_ptr<Store> books = model().store();
    const std::shared_ptr<Clock> clock = model().services().clock;
    const std::optional<std::string> entityID =
        model().entity() ? std::optional<std::string>(model().entity()->id) : std::nullopt;
    // Named as the profile was when the batch was asked for.
    const std::optional<std::string> accountant =
        model().profile().isAccountant()
            ? std::optional<std::string>(model().profile().name().value_or(std::string()))
            : std::nullopt;
    auto tally = std::make_shared<BatchTally>();
    approvingTogether_ = true;
    // A thousand approvals are a thousand write transactions: seconds, kept
    // away from the window. Each document is approved in its own, so a
    // refusal leaves that document as it was and the others approved.
    const auto approveOne = [books, clock, tally](const QString& documentID) {
        try {
            const Approval approval =
                Ledger(*books).approve(documentID.toStdString(), DocumentRecord::ApprovedBy::user,
                                       std::nullopt, clock->today(), clock->now());
            tally->approved.push_back(approval.ledgerNo);
            // A document approved into another period is booked as a fresh
            // copy: that row holds the approval.
            tally->approvedIDs.push_back(approval.documentId.empty()
                                             ? documentID
                                             : QString::fromStdString(approval.documentId));
        } catch (const LedgerError& error) {
            if (error.errorCase() == LedgerError::Case::lateDocumentNeedsChoice) {
                ++tally->late;
            } else {
                tally->failed.push_back(documentID);
            }
        } catch (const std::exception&) {
            tally->failed.push_back(documentID);
        }
    };
    const auto recordBatch = [books, clock, tally, entityID, accountant] {
        const auto now = clock->now();
        if (!tally->approved.empty() && entityID) {
            const auto [smallest, largest] =
                std::minmax_element(tally->approved.begin(), tally->approved.end());
            const std::string summary = "Approved " + std::to_string(tally->approved.size()) +
                                        " documents together (" + *smallest + "\u2013" + *largest +
                                        ")";
            try {
                books->writer().write([&](Connection& db) {
                    Record::insert(db,
                                   EventRecord{UUIDv7::make(now), *entityID, std::nullopt, now,
                                               EventRecord::Kind::approved, summary, std::nullopt});
                });
            } catch (const std::exception&) {
                // The approvals stand without their line in the history.
            }
        }
        if (!accountant || tally->approvedIDs.empty()) {
            return;
        }
        // As after every approval, the accountant's name goes in each
        // approved document's history as its last step. Stored as written:
        // the history reads the same in every language.
        const std::string summary = "Approved by " + *accountant + ", accountant";
        try {
            books->writer().write([&](Connection& db) {
                for (const QString& documentID : tally->approvedIDs) {
                    const std::string id = documentID.toStdString();
                    if (const auto document = Record::fetchOne<DocumentRecord>(db, {id})) {
                        DocumentHistory::appendEvent(db, document->entityId, id, now,
                                                     EventRecord::Kind::approved, summary);
                    }
                }
            });
        } catch (const std::exception&) {
            // The approvals stand; only their note of who approved is missing.
        }
    };
    runBatch(model(), documentIDs, model().beginWriting(ticket), approveOne, recordBatch,
             &approvingLine, [ticket, books, tally, batch = documentIDs](AppModel& model) {
                 ReviewFacet& facet = of(model);
                 facet.approvingTogether_ = false;
                 if (!model.stillOpen(ticket, "bulk approval")) {
                     return;
                 }
                 model.setMultiSelection({});
                 facet.setBulkApproving(false);
                 model.reload();
                 model.setSelectedReviewID(!tally->failed.empty() ? tally->failed.front()
                                                                  : firstOf(model.visibleReview()));
                 // Kept as its counts: worded again while it shows.
                 model.setWordedToast(
                     Worded::of([approved = static_cast<long long>(tally->approved.size()),
                                 late = static_cast<long long>(tally->late),
                                 failed = static_cast<long long>(tally->failed.size())] {
                         std::string toast = L("Approved %lld", {approved});
                         if (late > 0) {
                             toast += Interface::separator() +
                                      L("%lld late: approve them one by one to choose the month",
                                        {late});
                         }
                         if (failed > 0) {
                             toast += Interface::separator() + L("%lld need a fix first", {failed});
                         }
                         return toast;
                     }));
                 if (model.undoManager) {
                     facet.registerUndoBatch(books, batch,
                                             static_cast<long long>(tally->approved.size()));
                 }
             });
}

void ReviewFacet::registerUndoBatch(const std::shared_ptr<Store>& books, const QStringList& batch,
                                    long long approved) {
    QPointer<AppModel> owner(&model());
    // No redo side: once undone the batch leaves the stack, so Redo never
    // approves it again behind the reviewer's back.
    model().undoManager->push(new UndoStep(
        [approved] { return QString::fromStdString(L("Approve %lld Documents", {approved})); },
        [owner, books, batch](UndoStep&) {
            if (!owner) {
                return false;
            }
            const JobTicket ticket = owner->jobTicket();
            const std::shared_ptr<Clock> clock = owner->services().clock;
            auto undone = std::make_shared<long long>(0);
            runBatch(
                *owner, batch, owner->beginWriting({books, std::nullopt}),
                [books, clock, undone](const QString& documentID) {
                    try {
                        Ledger(*books).undoApproval(documentID.toStdString(), clock->now());
                        ++*undone;
                    } catch (const std::exception&) {
                        // Not approved by the batch, or its period closed
                        // since: it stays as it is.
                    }
                },
                {}, &undoingLine,
                [ticket, undone](AppModel& model) {
                    if (!model.stillOpen(ticket, "bulk approval undo")) {
                        return;
                    }
                    model.reload();
                    model.setWordedToast(Worded::of([count = *undone] {
                        return L("%lld approvals undone. Their numbers stay reserved.", {count},
                                 "Toast after undoing approvals made together; %lld is how many "
                                 "were undone.");
                    }));
                });
            return true;
        }));
}

} // namespace rz
