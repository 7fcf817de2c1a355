#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "bundle/BundleResult.h"
#include "bundle/BundleSummary.h"
#include "bundle/CoverSheet.h"
#include "bundle/CoverSheetDrawing.h"
#include "bundle/CoverSigner.h"
#include "core/LocalDate.h"
#include "export/BundleOptions.h"
#include "export/ExportPreset.h"
#include "export/NamedPresets.h"
#include "export/Snapshot.h"
#include "model/JobTicket.h"
#include "model/ModelTypes.h"
#include "records/BundleRecord.h"
#include "records/DocumentRecord.h"
#include "records/PeriodRecord.h"
#endif

#include "model/ModelFacet.h"
#include "model/Observed.h"

#include <QString>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace rz {

// The hand-over section of the model: the span and bundle options the
// hand-over screen shows, the bundles built for the accountant, presets,
// the accountant kit, exporting everything and the cover sheet's preview.
class HandOverFacet : public ModelFacet {
    Q_OBJECT

public:
    using OptionalBundleResult = std::optional<BundleResult>;
    using OptionalDayRange = std::optional<DayRange>;
    using OptionalCoverPreview = std::optional<CoverPreview>;

    explicit HandOverFacet(AppModel& model);

    // The model's hand-over, for whoever holds only the model.
    static HandOverFacet& of(const AppModel& model);

    RZ_OBSERVED_ALWAYS(OptionalBundleResult, lastBundle, setLastBundle, {})
    RZ_OBSERVED(QString, lastBundleKey, setLastBundleKey, {})
    RZ_OBSERVED_ALWAYS(BundleOptions, bundleOptions, setBundleOptions, {})
    RZ_OBSERVED(HandOverSpanKind, handOverSpan, setHandOverSpan, HandOverSpanKind::month)
    RZ_OBSERVED_ALWAYS(OptionalDayRange, customSpan, setCustomSpan, {})
    RZ_OBSERVED_ALWAYS(OptionalCoverPreview, coverPreview, setCoverPreview, {})

public:
    // The hand-over screen: span, totals, bundle pane

    // The period the hand-over screen shows: the selected one, else the most
    // recent open one; none when neither exists.
    std::optional<PeriodRecord> handOverPeriod() const;
    // What the current span hands over around `period`: the period itself,
    // or the fiscal quarter, fiscal year or custom months around it. Without
    // a business every span hands over the period alone.
    BundleScope handOverScope(const PeriodRecord& period) const;
    // The builder's summary of `scope`, read now; none without a store or
    // when it cannot be read.
    std::optional<BundleSummary> handOverSummary(const BundleScope& scope) const;
    // The one way a span is chosen: the first choice of `custom` seeds the
    // range with the fiscal quarter around `period` (its own months without
    // a business); choosing the current kind writes nothing.
    void chooseSpan(HandOverSpanKind kind, const PeriodRecord& period);
    // Every month a period covers, plus the custom range's ends, each as its
    // first day, once, ascending.
    std::vector<LocalDate> handOverMonths() const;
    // Writes the custom range from a pick in "From" (`from` true) or "To";
    // the other end follows so the range never runs backwards. `shown` is
    // the range the pickers show.
    void pickCustomMonth(bool from, const LocalDate& month, const DayRange& shown);
    // A digest, as decimal text, of everything a bundle is built from: the
    // scope, the preset choices, the switches, the part size and each
    // entry's id and last change. Equal within one run for equal choices.
    static QString bundleKey(const BundleScope& scope, const BundleOptions& options,
                             const std::vector<DocumentRecord>& entries);
    // How many of the documents arrived as more than one file; 0 without a
    // store or when the count cannot be read.
    std::int64_t entriesWithOtherOriginals(const std::vector<std::string>& documentIDs) const;
    // The name the hand-over says bundles' cover sheets are signed with: the
    // default signing certificate's subject, empty when it has none; none
    // without a default certificate or when it has expired. Read from the
    // store; the keyring is asked once per default certificate whether its key
    // is still there.
    std::optional<QString> signerName() const;

    // Presets, the accountant kit, exporting everything, the cover preview

    // The active business's named presets, read from the store on every call;
    // empty without a store or business, or when the read fails.
    std::vector<NamedPreset> namedPresets() const;
    // Makes the preset `id` the current one: a named preset of the business
    // (looked for first) brings its format, switches and part size; a
    // built-in format replaces only the format. Any other id changes nothing.
    void choosePreset(const QString& id);
    // Saves the current choices as the business's preset `name` (a preset of
    // that name is replaced and keeps its id) and makes it the one in use.
    // None on success, otherwise the sentence to show; a received copy may
    // save presets, an archived business may not.
    std::optional<QString> savePreset(const QString& name);
    // Deletes a named preset; the choices stop naming it but keep its
    // format, switches and part size. None on success, otherwise the
    // sentence to show.
    std::optional<QString> deletePreset(const QString& id);
    // Takes the business's default preset ("export.preset" of `settings`)
    // into `bundleOptions`: a built-in format with the settings' Excel and
    // originals switches, else the named preset of that id.
    void applyExportDefaults();
    // Saves the categories' codes and the current preset as an accountant
    // kit where the user chooses (through `chooseKitSavePlace`) and shows
    // the file; a failure goes to `errorMessage`, a cancelled choice does
    // nothing.
    void saveAccountantKit();
    // Imports a kit the user chooses (through `chooseKitFile`): sets the
    // codes it carries, makes its preset the business's default and the one
    // in use. The sentence that sums it up or says why not; none when the
    // choice was cancelled.
    std::optional<QString> importAccountantKit();
    // Asks for a folder (through `chooseFolder`) and writes the whole store
    // into it as plain files on the worker pool, under a busy entry. True
    // when an export started: `done` then gets the sentence to show, once,
    // on the main thread. False without a store or when the choice was
    // cancelled (`done` is never called).
    bool exportEverything(std::function<void(const QString&)> done);
    // Renders the cover sheet of `scope` with a copy of the current bundle
    // options in the background; the result becomes `coverPreview` under
    // `title`, a failure the error message.
    void previewCoverSheet(const BundleScope& scope, const QString& title);
    // Set by the window: a save panel for ZIP files that starts with the
    // suggested name, and an open panel for one ZIP file; modal, none when
    // cancelled.
    std::function<std::optional<std::filesystem::path>(const QString& suggestedName)>
        chooseKitSavePlace;
    std::function<std::optional<std::filesystem::path>()> chooseKitFile;

    // Bundles

    // Builds a bundle in the background with a copy of `bundleOptions`; the
    // result becomes `lastBundle` under `key`, then `then` runs with it. One
    // build of a period runs at a time: a second request while one runs is
    // refused with a sentence in `errorMessage`.
    void buildBundle(const BundleScope& scope, const ExportPreset& preset,
                     const std::optional<QString>& key,
                     std::function<void(const BundleResult&)> then = {});
    // Whether a bundle of the period is being built.
    bool buildingBundle(const QString& periodID) const;
    // The period's bundles, newest first.
    std::vector<BundleRecord> bundles(const QString& periodID) const;
    // Supplement entries of the period not yet in a bundle.
    std::int64_t pendingSupplements(const QString& periodID) const;

    // Draws every bundle's cover sheet.
    std::shared_ptr<const CoverSheet> coverSheet = std::make_shared<CoverSheetDrawing>();
    // The signer of the cover sheet from the business's default signing
    // certificate; none (or no function) signs nothing.
    std::function<std::shared_ptr<const CoverSigner>()> coverSigner;
    // What the running bundle builds hold: "period:" and a period id, or
    // "span:" and a span.
    std::set<std::string> runningBundleClaims;

private:
    // Whether the default certificate (by id) had its key when last asked.
    mutable std::optional<std::pair<std::string, bool>> signerKeyHeld_;
    // Why presets and kits cannot be changed now: the read-only reason of an
    // ordinary store; none in a received copy.
    std::optional<QString> presetRefusal() const;
    void finishBundle(const JobTicket& ticket,
                      std::variant<BundleResult, std::exception_ptr> outcome, const QString& entry,
                      const std::optional<QString>& key,
                      const std::function<void(const BundleResult&)>& then,
                      const std::set<std::string>& claims);
};

} // namespace rz
