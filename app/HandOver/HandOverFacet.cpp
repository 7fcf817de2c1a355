#include "HandOver/HandOverFacet.h"

#include "Sign/SigningFacet.h"
#include "bundle/BundleBuilder.h"
#include "model/AppModel.h"
#include "records/Record.h"
#include "sign/Certificates.h"
#include "sign/SigningKeyVault.h"

#include <QRandomGenerator>
#include <algorithm>
#include <set>
#include <string>

namespace rz {
namespace {

LocalDate handOverMonthStart(const LocalDate& day) {
    return *LocalDate::make(day.year(), day.month(), 1);
}

// The seed of the bundle keys, drawn once per run: a key means something
// only within the run that made it, and nothing outside can foresee one.
std::uint64_t handOverKeySeed() {
    static const std::uint64_t seed = QRandomGenerator::system()->generate64();
    return seed;
}

// FNV-1a started from the run's seed over the key's fields, each ended by a
// separator that no field holds, so that two different field lists never
// read as the same bytes; finished by the SplitMix64 mixer so that every
// bit of the seed reaches every bit of the key.
struct HandOverKeyDigest {
    std::uint64_t hash = 14695981039346656037ull ^ handOverKeySeed();

    void add(std::string_view text) {
        for (const char c : text) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ull;
        }
        hash ^= 0x1f;
        hash *= 1099511628211ull;
    }

    std::int64_t finish() const {
        std::uint64_t mixed = hash ^ handOverKeySeed();
        mixed = (mixed ^ (mixed >> 30)) * 0xbf58476d1ce4e5b9ull;
        mixed = (mixed ^ (mixed >> 27)) * 0x94d049bb133111ebull;
        mixed ^= mixed >> 31;
        return static_cast<std::int64_t>(mixed);
    }
};

} // namespace

HandOverFacet::HandOverFacet(AppModel& model) : ModelFacet(model) {
    coverSigner = [this] { return this->model().signing().defaultCoverSigner(); };
}

HandOverFacet& HandOverFacet::of(const AppModel& model) {
    return model.handOver();
}

std::optional<PeriodRecord> HandOverFacet::handOverPeriod() const {
    const QString selected = model().selectedPeriodID();
    if (!selected.isEmpty()) {
        const std::string id = selected.toStdString();
        for (const PeriodRecord& period : model().periods()) {
            if (period.id == id) {
                return period;
            }
        }
    }
    for (const PeriodRecord& period : model().periods()) {
        if (period.status == PeriodRecord::Status::open) {
            return period;
        }
    }
    return std::nullopt;
}

BundleScope HandOverFacet::handOverScope(const PeriodRecord& period) const {
    const AppModel::OptionalEntity& business = model().entity();
    if (!business) {
        return BundleScope::ofPeriod(period.id);
    }
    switch (handOverSpan()) {
    case HandOverSpanKind::month:
        return BundleScope::ofPeriod(period.id);
    case HandOverSpanKind::quarter:
        if (period.kind == PeriodRecord::Kind::quarter) {
            return BundleScope::ofPeriod(period.id);
        }
        return BundleScope::ofSpan(BundleSpan::quarter(period.startDate, *business));
    case HandOverSpanKind::year:
        return BundleScope::ofSpan(BundleSpan::year(period.startDate, *business));
    case HandOverSpanKind::custom:
        if (const OptionalDayRange& range = customSpan()) {
            return BundleScope::ofSpan(BundleSpan::custom(range->from, range->to, *business));
        }
        return BundleScope::ofSpan(BundleSpan::custom(period.startDate, period.endDate, *business));
    }
    return BundleScope::ofPeriod(period.id);
}

std::optional<BundleSummary> HandOverFacet::handOverSummary(const BundleScope& scope) const {
    if (!model().store() || !coverSheet) {
        return std::nullopt;
    }
    // The screen shows what it can; a summary that cannot be read leaves the
    // totals out rather than interrupting the person.
    try {
        return BundleBuilder(*model().store(), *coverSheet).summary(scope);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void HandOverFacet::chooseSpan(HandOverSpanKind kind, const PeriodRecord& period) {
    if (kind == HandOverSpanKind::custom && !customSpan()) {
        if (const AppModel::OptionalEntity& business = model().entity()) {
            const BundleSpan quarter = BundleSpan::quarter(period.startDate, *business);
            setCustomSpan(DayRange{quarter.start, handOverMonthStart(quarter.end)});
        } else {
            setCustomSpan(
                DayRange{handOverMonthStart(period.startDate), handOverMonthStart(period.endDate)});
        }
    }
    if (kind != handOverSpan()) {
        setHandOverSpan(kind);
    }
}

std::vector<LocalDate> HandOverFacet::handOverMonths() const {
    std::set<LocalDate> months;
    for (const PeriodRecord& period : model().periods()) {
        const LocalDate last = handOverMonthStart(period.endDate);
        for (LocalDate month = handOverMonthStart(period.startDate); month <= last;) {
            months.insert(month);
            // A period never runs past the calendar's end, but a month that
            // would must not loop forever.
            const std::optional<LocalDate> next =
                month.month() == 12 ? LocalDate::make(month.year() + 1, 1, 1)
                                    : LocalDate::make(month.year(), month.month() + 1, 1);
            if (!next) {
                break;
            }
            month = *next;
        }
    }
    if (const OptionalDayRange& range = customSpan()) {
        months.insert(range->from);
        months.insert(range->to);
    }
    return {months.begin(), months.end()};
}

void HandOverFacet::pickCustomMonth(bool from, const LocalDate& month, const DayRange& shown) {
    if (from) {
        setCustomSpan(DayRange{month, std::max(month, shown.to)});
    } else {
        setCustomSpan(DayRange{std::min(month, shown.from), month});
    }
}

QString HandOverFacet::bundleKey(const BundleScope& scope, const BundleOptions& options,
                                 const std::vector<DocumentRecord>& entries) {
    HandOverKeyDigest digest;
    digest.add(std::to_string(static_cast<int>(scope.kind)));
    digest.add(scope.periodId);
    if (scope.span) {
        digest.add(scope.span->entityId);
        digest.add(toRaw(scope.span->kind));
        digest.add(scope.span->start.iso());
        digest.add(scope.span->end.iso());
        digest.add(std::to_string(scope.span->fiscalYearStartMonth));
    } else {
        digest.add("-");
    }
    digest.add(options.preset.id);
    digest.add(options.namedPreset ? "named:" + options.namedPreset->first : "unnamed");
    digest.add(options.includeXLSX ? "1" : "0");
    digest.add(options.includeOriginals ? "1" : "0");
    digest.add(options.includeEInvoices ? "1" : "0");
    digest.add(options.includeAllOriginals ? "1" : "0");
    digest.add(options.splitBytes ? std::to_string(*options.splitBytes) : "none");
    for (const DocumentRecord& entry : entries) {
        digest.add(entry.id);
        digest.add(std::to_string(entry.updatedAt.time_since_epoch().count()));
    }
    return QString::number(digest.finish());
}

std::int64_t
HandOverFacet::entriesWithOtherOriginals(const std::vector<std::string>& documentIDs) const {
    if (documentIDs.empty() || !model().store()) {
        return 0;
    }
    Arguments ids;
    ids.reserve(documentIDs.size());
    for (const std::string& id : documentIDs) {
        ids.emplace_back(id);
    }
    // The pane hides the row when this cannot be read; nothing else depends on it.
    try {
        return model().store()->writer().read([&](Connection& connection) {
            return connection
                .fetchValue<std::int64_t>(
                    "SELECT count(DISTINCT o.document_id) FROM document_origin o "
                    "JOIN document d ON d.id = o.document_id WHERE o.document_id IN (" +
                        sqlPlaceholders(ids.size()) +
                        ") AND o.original_path IS NOT NULL "
                        "AND o.original_path != ifnull(d.original_path, '')",
                    ids)
                .value_or(0);
        });
    } catch (const std::exception&) {
        return 0;
    }
}

std::optional<QString> HandOverFacet::signerName() const {
    // The hand-over draws this at every refresh. A certificate past its end
    // signs nothing, as its record already tells.
    const std::optional<CertificateRecord> certificate = model().signing().defaultCertificate();
    if (!certificate ||
        (certificate->notAfter && *certificate->notAfter < model().services().clock->now())) {
        return std::nullopt;
    }
    // Nor does one whose key is gone; the keyring may be slow or prompt, so it
    // is asked once per default certificate, not at every refresh.
    if (!signerKeyHeld_ || signerKeyHeld_->first != certificate->id) {
        signerKeyHeld_.emplace(certificate->id, coverSigner && coverSigner() != nullptr);
    }
    if (!signerKeyHeld_->second) {
        return std::nullopt;
    }
    // Empty without a subject: the sentence then names "your certificate".
    return QString::fromStdString(certificate->subject.value_or(std::string()));
}

} // namespace rz
