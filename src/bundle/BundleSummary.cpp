/*
 * Previews a hand-over from one snapshot of the store, without building the bundle.
 */
#include "bundle/BundleBuilder.h"
#include "records/Connection.h"
#include "store/Store.h"

namespace rz {

BundleSummary BundleBuilder::summary(const BundleScope& scope) const {
    // Everything below comes from this single read, so the periods, documents and categories
    // belong together. The totals are computed from the same documents listed as entries.
    const Snapshot snap = store_.writer().read(
        [&](Connection& connection) { return Snapshot::take(scope, connection, true); });
    return BundleSummary{
        .label = snap.displayLabel(),
        .period = snap.period,
        .start = snap.period.startDate,
        .end = snap.period.endDate,
        .fileLabel = snap.fileLabel(),
        .periods = snap.periods,
        .entries = snap.docs,
        .totals = PeriodTotals::compute(snap.docs, snap.categories, snap.entity.baseCurrency),
        .excludedInReview = snap.excludedInReview,
        .rateDateBasis = snap.settings.rateDateBasis,
    };
}

} // namespace rz
