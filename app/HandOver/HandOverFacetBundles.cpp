#include "HandOver/HandOverFacet.h"
#include "bundle/BundleBuilder.h"
#include "core/Localized.h"
#include "ledger/Ledger.h"
#include "model/AppModel.h"
#include "model/ErrorText.h"
#include "model/PeriodLabel.h"
#include "records/Record.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>
#include <exception>
#include <variant>

namespace rz {
namespace {

// What a build holds while it runs, so that no second build of the same
// books starts beside it: the period of a period or supplement bundle; for a
// span, the span itself and every loaded period it overlaps.
std::set<std::string> buildClaims(const BundleScope& scope,
                                  const std::vector<PeriodRecord>& periods) {
    if (scope.kind != BundleScope::Kind::span || !scope.span) {
        return {"period:" + scope.periodId};
    }
    const BundleSpan& span = *scope.span;
    std::set<std::string> claims = {"span:" + span.entityId + ":" + span.start.iso() + ":" +
                                    span.end.iso()};
    for (const PeriodRecord& period : periods) {
        if (period.startDate <= span.end && span.start <= period.endDate) {
            claims.insert("period:" + period.id);
        }
    }
    return claims;
}

} // namespace

void HandOverFacet::buildBundle(const BundleScope& scope, const ExportPreset& preset,
                                const std::optional<QString>& key,
                                std::function<void(const BundleResult&)> then) {
    if (!model().store()) {
        return;
    }
    // A received copy is read-only too: building would freeze its documents
    // and write a bundle row into the copy, so it passes the gate like any
    // other change (which refuses it and says why).
    if (!model().writable()) {
        return;
    }
    std::set<std::string> claims = buildClaims(scope, model().periods());
    for (const std::string& claim : claims) {
        if (runningBundleClaims.contains(claim)) {
            model().setWordedErrorMessage(Worded::of([] {
                return L("A bundle of this period is already being made. Wait until it's ready, "
                         "then try again.");
            }));
            return;
        }
    }
    runningBundleClaims.insert(claims.begin(), claims.end());

    BundleOptions options = bundleOptions();
    options.preset = preset;
    options.coverSigner = coverSigner ? coverSigner() : nullptr;
    const QString entry =
        QStringLiteral("\u00B7") + QString::fromStdString(L("Building the bundle…"));
    model().beginBusy(entry);

    const JobTicket ticket = model().jobTicket();
    std::shared_ptr<void> writing = model().beginWriting(ticket);
    std::shared_ptr<const CoverSheet> sheet = coverSheet;
    const Instant now = model().services().clock->now();
    QPointer<AppModel> owner(&model());
    QThreadPool::globalInstance()->start([owner, ticket, writing = std::move(writing), sheet, scope,
                                          options, now, entry, key, then = std::move(then),
                                          claims]() mutable {
        std::variant<BundleResult, std::exception_ptr> outcome = std::exception_ptr();
        try {
            outcome = BundleBuilder(*ticket.store, *sheet).build(scope, options, now);
        } catch (...) {
            outcome = std::current_exception();
        }
        writing.reset();
        // The model is looked at only on the main thread, where it lives.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [owner, ticket, outcome = std::move(outcome), entry, key, then = std::move(then),
             claims]() mutable {
                if (owner) {
                    owner->handOver().finishBundle(ticket, std::move(outcome), entry, key, then,
                                                   claims);
                }
            },
            Qt::QueuedConnection);
    });
}

void HandOverFacet::finishBundle(const JobTicket& ticket,
                                 std::variant<BundleResult, std::exception_ptr> outcome,
                                 const QString& entry, const std::optional<QString>& key,
                                 const std::function<void(const BundleResult&)>& then,
                                 const std::set<std::string>& claims) {
    for (const std::string& claim : claims) {
        runningBundleClaims.erase(claim);
    }
    model().endBusy(entry);
    // Every build shows the same entry and ending one removes them all; while
    // another build still runs, the indicator stays.
    if (!runningBundleClaims.empty()) {
        model().beginBusy(entry);
    }
    // A bundle of a business no longer shown is kept with it, and never
    // mailed to the accountant of the one shown now.
    if (!model().stillOpen(ticket, "bundle")) {
        return;
    }
    if (auto* failure = std::get_if<std::exception_ptr>(&outcome)) {
        try {
            std::rethrow_exception(*failure);
        } catch (const std::exception& error) {
            model().setWordedErrorMessage(errorWorded(std::current_exception()));
        } catch (...) {
            model().setWordedErrorMessage(
                Worded::of([] { return L("The bundle couldn't be made."); }));
        }
        return;
    }
    const BundleResult& result = std::get<BundleResult>(outcome);
    setLastBundle(result);
    setLastBundleKey(key.value_or(QString()));
    model().reload();
    if (then) {
        then(result);
    }
}

bool HandOverFacet::buildingBundle(const QString& periodID) const {
    return runningBundleClaims.contains("period:" + periodID.toStdString());
}

std::vector<BundleRecord> HandOverFacet::bundles(const QString& periodID) const {
    if (!model().store()) {
        return {};
    }
    const std::string id = periodID.toStdString();
    try {
        return model().store()->writer().read([&](Connection& connection) {
            return Record::fetchAllFromSql<BundleRecord>(
                connection, "SELECT * FROM bundle WHERE period_id = ? ORDER BY created_at DESC",
                {id});
        });
    } catch (const std::exception&) {
        return {};
    }
}

std::int64_t HandOverFacet::pendingSupplements(const QString& periodID) const {
    if (!model().store()) {
        return 0;
    }
    std::vector<DocumentRecord> entries;
    try {
        entries = Ledger(*model().store()).entries(periodID.toStdString());
    } catch (const std::exception&) {
        return 0;
    }
    return std::count_if(entries.begin(), entries.end(), [](const DocumentRecord& entry) {
        return entry.ledgerNo && entry.ledgerNo->find("-S") != std::string::npos && !entry.frozen;
    });
}

} // namespace rz
