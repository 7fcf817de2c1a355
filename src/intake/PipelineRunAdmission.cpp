// The first half of a run: admission, the text and the classification.

#include "bundle/EInvoiceSheet.h"
#include "extract/EInvoiceXML.h"
#include "extract/EmbeddedInvoices.h"
#include "intake/PayoutStatementIntake.h"
#include "intake/PipelineReasons.h"
#include "intake/PipelineRun.h"
#include "ocr/TextRecognition.h"
#include "store/StoreVolume.h"

#include <algorithm>

namespace rz {

IngestOutcome Pipeline::run(const IngestItem& item, Instant now, std::optional<LocalDate> today,
                            StageClock& stages) const {
    Run run{item, now, today, stages};
    if (auto outcome = admit(run)) {
        return *outcome;
    }
    reached(Step::admitted);
    readText(run);
    if (auto outcome = classify(run)) {
        return *outcome;
    }
    reached(Step::read);
    extract(run);
    reached(Step::extracted);
    storeFiles(run);
    return record(run);
}

void Pipeline::refuseUnfit(const Store& store, std::int64_t size) {
    if (!store.folder()) {
        throw IngestError(IngestError::Case::noStoreFolder);
    }
    if (size > maxBytes) {
        throw IngestError(IngestError::Case::tooLarge);
    }
    // Files stop coming in while the disk keeps less than its margin free
    // once this one is stored: a full disk would refuse the database and
    // the manifest too, and keep the store from opening.
    if (const auto space = StoreVolume::space(*store.folder());
        space && space->available < size + StoreVolume::keptFree(space->total)) {
        throw IngestError(IngestError::Case::diskNearlyFull);
    }
}

Pipeline::Screening Pipeline::screened(const IngestItem& item, std::int64_t size,
                                       const ItemDigests& digests, Instant now,
                                       bool haveBytes) const {
    // The known file comes first: a file that triage would set aside, or a
    // payout export, is still only one more arrival of what is stored.
    if (auto duplicate = HashDuplicates::check(*store_, item, digests, now)) {
        return {std::move(duplicate)};
    }
    if (PayoutStatementIntake::takes(item.fileName)) {
        if (!haveBytes) {
            return {std::nullopt, true};
        }
        return {PayoutStatementIntake::ingestCSV(*store_, item, digests, now)};
    }

    // A receipt e-mail's rendered body was chosen by its sender and subject
    // already; its name and size say nothing.
    if (item.originKind != DocumentRecord::OriginKind::emailBody) {
        StageA::Input input(item.fileName, size, item.senderAddress, std::nullopt,
                            item.originKind == DocumentRecord::OriginKind::attachment,
                            item.pickAllPDFs);
        const StageA::Decision decision = StageA::triage(input);
        switch (decision.which()) {
        case StageA::Decision::Case::ignore:
            return {IngestOutcome::ignored(decision.reason())};
        case StageA::Decision::Case::candidate:
            break;
        case StageA::Decision::Case::forceKeep:
            return {std::nullopt, !haveBytes, true};
        }
    }
    return {std::nullopt, !haveBytes};
}

std::optional<IngestOutcome> Pipeline::admit(Run& run) const {
    const IngestItem& item = run.item;
    const auto size = static_cast<std::int64_t>(item.data.size());
    refuseUnfit(*store_, size);
    run.digests = HashDuplicates::digests(item);
    Screening screening = screened(item, size, run.digests, run.now, true);
    if (screening.outcome) {
        return std::move(screening.outcome);
    }
    run.forcedKeep = screening.forcedKeep;

    run.fileType = StageA::fileType(item.fileName);
    if (run.fileType == StageA::FileType::xml) {
        run.eInvoice = EInvoiceXML::parse(item.data);
        if (!run.eInvoice) {
            return IngestOutcome::ignored("MIME_IGNORED:xml");
        }
    }

    run.entity = store_->writer().read([&](Connection& connection) {
        return HashDuplicates::business(item, *store_, connection);
    });
    if (!run.entity) {
        throw IngestError(IngestError::Case::noEntity);
    }
    return std::nullopt;
}

void Pipeline::readText(Run& run) const {
    run.today = run.givenToday ? *run.givenToday : PipelineReasons::localToday(run.now);
    const std::vector<std::string> languages = TextReader::languagesForCountry(run.entity->country);

    // A file the reader cannot open is still kept: its flag tells the person why.
    switch (run.fileType) {
    case StageA::FileType::pdf:
        try {
            run.result = TextReader::readPDF(run.bytes(), languages, false, run.now);
        } catch (const std::exception&) {
        }
        if (!run.result) {
            run.flags.emplace_back("NO_TEXT");
        }
        if (auto embedded = EmbeddedInvoices::find(run.item.data)) {
            run.eInvoice = EInvoiceXML::parse(embedded->xml);
        }
        break;
    case StageA::FileType::image:
        try {
            run.result = TextReader::readImage(run.bytes(), languages, run.now);
        } catch (const std::exception&) {
        }
        if (!run.result) {
            run.flags.emplace_back("NO_TEXT");
        }
        break;
    case StageA::FileType::office:
        run.flags.emplace_back("NEEDS_PDF");
        break;
    case StageA::FileType::xml:
        // Read from the sheet drawn of it; a sheet that cannot be drawn or
        // read leaves the e-invoice's values alone to speak for the file.
        try {
            const auto sheet = EInvoiceSheet::pdf(*run.eInvoice, run.item.fileName,
                                                  EInvoiceSheet::paper(run.entity->country));
            run.sheet = std::string(sheet.begin(), sheet.end());
            run.result = TextReader::readPDF(*run.sheet, languages, false, run.now);
        } catch (const std::exception&) {
        }
        break;
    case StageA::FileType::email:
    case StageA::FileType::zip:
    case StageA::FileType::other:
        break;
    }

    if (run.result) {
        run.flags.insert(run.flags.end(), run.result->flags.begin(), run.result->flags.end());
        run.text = run.result->text;
    }
    run.isPDF = run.fileType == StageA::FileType::pdf;
    run.stages.mark("text");
}

std::optional<IngestOutcome> Pipeline::classify(Run& run) const {
    const bool encrypted =
        std::find(run.flags.begin(), run.flags.end(), "PDF_ENCRYPTED") != run.flags.end();
    // Empty is what reading found: a PDF that opens and has no page, or one
    // that does not open and holds no page to open (nor a compressed object
    // that might hold one). A damaged file with pages in it is kept, flagged.
    if (run.isPDF && !encrypted && !run.eInvoice &&
        (run.result ? run.result->pageCount == 0 : PipelineReasons::holdsNoPage(run.item.data))) {
        return IngestOutcome::ignored("EMPTY_PDF");
    }
    if (run.eInvoice) {
        run.classification = Classification(run.eInvoice->kind, 1.0, Classification::Decision::kept,
                                            PipelineReasons::eInvoiceExplanation(*run.eInvoice));
    } else if (run.fileType != StageA::FileType::office && !run.text.pages.empty()) {
        run.classification = StageB::classify(run.text, run.result ? run.result->pageCount : 0);
    } else {
        run.classification =
            Classification("unknown", 0.5, Classification::Decision::keptUnsure, "");
    }
    if (run.classification.decision == Classification::Decision::ignored && !run.forcedKeep &&
        !encrypted) {
        return IngestOutcome::ignored("LOW_SCORE");
    }
    run.kind = run.classification.decision == Classification::Decision::kept
                   ? run.classification.kind
                   : "unknown";
    return std::nullopt;
}

} // namespace rz
