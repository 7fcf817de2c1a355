// The middle of a run: extraction and the document's stored files.

#include "core/UUIDv7.h"
#include "extract/Extractor.h"
#include "extract/ModelStage.h"
#include "intake/PipelineReasons.h"
#include "intake/PipelineRun.h"
#include "intake/VendorLayouts.h"

namespace rz {

// Fills run.extraction in three passes: the extractor, then the model, then the vendor's layouts.
// The order matters, because the last pass looks up layouts by the vendor that the earlier ones
// left in place. Needs run.entity, the text and run.kind from the stages before.
void Pipeline::extract(Run& run) const {
    const EntityRecord& entity = *run.entity;
    auto vendors = store_->writer().read([&](Connection& connection) {
        return PipelineReasons::vendorInfos(entity.id, connection);
    });
    const ExtractionContext context(entity.name, entity.legalName, entity.country, entity.vatNumber,
                                    true, PipelineReasons::rates(entity.vatScheme),
                                    std::move(vendors), run.item.senderAddress, std::nullopt,
                                    run.today);
    // A document of no known kind is read for an invoice's fields but stays
    // of no known kind.
    const std::string readAs = run.kind == "unknown" ? "invoice" : run.kind;
    run.extraction = Extractor::extract(run.text, readAs, context, run.eInvoice);
    run.extraction->kind = run.kind;

    // The model is optional, and it is asked only when the extractor left gaps.
    if (model_ && !ModelStage::gaps(*run.extraction).empty()) {
        ModelStage::apply(*run.extraction, run.text, *model_);
    }

    if (run.extraction->vendor) {
        // Stays without a value when the look-up throws, and the layouts are then skipped.
        std::optional<std::vector<VendorLayouts::Spot>> spots;
        try {
            spots = store_->writer().read([&](Connection& connection) {
                return VendorLayouts::spots(run.extraction->vendor->id, *store_, connection);
            });
        } catch (const std::exception&) {
            // Layouts only sharpen what the extractor found; the run goes on.
        }
        if (spots) {
            VendorLayouts::apply(*run.extraction, run.text, *spots, run.extraction->currency);
        }
    }
    run.stages.mark("extract");
}

// Leaves run.id and run.stored set for the record stage, and run.written listing what to remove
// should that stage fail or find that the same file was recorded meanwhile.
void Pipeline::storeFiles(Run& run) const {
    run.id = UUIDv7::make(run.now);
    // Only the extension of the outside name is used, and only when the
    // store's rules for an original's extension admit it; never the name.
    std::string extension = PipelineReasons::pathExtension(run.item.fileName);
    if (extension.empty()) {
        extension = "bin";
    }
    // The year comes from the run's instant, not from run.today, which the caller may have set to
    // another day.
    const auto year = static_cast<int>(PipelineReasons::localToday(run.now).year());
    run.stored = store_->saveOriginal(run.item.data, extension, year, run.id);
    try {
        // Listed before any further step, so a failure from here on removes the original too.
        run.written.push_back(store_->url(run.stored->path));
        reached(Step::originalStored);

        // Compares the digest of the stored file with the one taken at admission, so a copy that
        // differs stops the run before anything is recorded.
        if (store_->sha256(run.stored->path) != run.digests.file) {
            throw OriginalsError::missing(run.stored->path);
        }
        const std::string folder = "derived/" + run.id;
        // The folder is listed before its first file is written, so a write that fails halfway is
        // cleaned up as well.
        run.written.push_back(store_->url(folder));

        const auto write = [&](std::string_view content, std::string_view name) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(content.data());
            store_->writeFile({bytes, content.size()}, folder + "/" + std::string(name));
        };
        if (!run.text.pages.empty()) {
            write(run.text.json(), "text.json");
        }
        if (run.result && run.result->renderedPDF && run.fileType == StageA::FileType::image) {
            write(*run.result->renderedPDF, "rendered.pdf");
        }
        // Shares its name with the image rendering above without clashing: readText draws a sheet
        // for XML files alone, and the other branch needs an image.
        if (run.sheet) {
            write(*run.sheet, "rendered.pdf");
        }
        if (run.result && run.result->searchablePDF && run.isPDF) {
            write(*run.result->searchablePDF, "searchable.pdf");
        }
        if (run.item.emailSource) {
            store_->writeFile(*run.item.emailSource, folder + "/source.eml");
        }
    } catch (...) {
        // Clean-up happens here because the error leaves the run, and the record stage with its
        // own clean-up is never reached.
        cleanUp(run.written);
        throw;
    }
    run.stages.mark("files");
    reached(Step::filesWritten);
}

} // namespace rz
