// The end of a run: the record transaction, then what the ledger does with
// the new document. Once the record has committed the document stays, and a
// step after it that fails is logged and passed over.

#include "core/Log.h"
#include "income/Income.h"
#include "intake/LineItems.h"
#include "intake/PipelineReasons.h"
#include "intake/PipelineRun.h"
#include "intake/RecordStage.h"
#include "ledger/AppSettings.h"
#include "records/DocumentRecord.h"
#include "records/Record.h"
#include "rules/AutoApprove.h"
#include "rules/Rules.h"

#include <nlohmann/json.hpp>

namespace rz {

namespace {

std::vector<std::string> codesOf(const std::vector<ReviewReason>& reasons) {
    std::vector<std::string> codes;
    codes.reserve(reasons.size());
    for (const ReviewReason& reason : reasons) {
        codes.push_back(reason.code);
    }
    return codes;
}

// The codes of a stored review_reasons_json, in order: none for a text that is
// no array of objects, and nothing for an object without a text "code".
std::vector<std::string> storedReasonCodes(std::string_view json) {
    const auto parsed = nlohmann::json::parse(json, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array()) {
        return {};
    }
    std::vector<std::string> codes;
    for (const auto& element : parsed) {
        if (!element.is_object()) {
            return {};
        }
        const auto code = element.find("code");
        if (code != element.end() && code->is_string()) {
            codes.push_back(code->get<std::string>());
        }
    }
    return codes;
}

std::optional<DocumentRecord> documentNamed(Store& store, const std::string& id) {
    return store.writer().read(
        [&](Connection& connection) { return Record::fetchOne<DocumentRecord>(connection, {id}); });
}

void noteDroppedStep(LogLiteral step, const std::string& documentID, const std::exception& error) {
    Log::note("Intake step passed over", LogField::choice("step", step),
              LogField::id("document", documentID), LogField::error(error));
}

} // namespace

IngestOutcome Pipeline::record(Run& run) const {
    const RecordStage::Input input{run.id,
                                   run.item,
                                   *run.entity,
                                   run.kind,
                                   run.classification.explanation,
                                   *run.extraction,
                                   run.text,
                                   run.result ? &*run.result : nullptr,
                                   run.flags,
                                   *run.stored,
                                   run.digests.file,
                                   run.digests.origin,
                                   run.digests.originText,
                                   run.now};
    std::optional<DocumentRecord> arrivedMeanwhile;
    try {
        arrivedMeanwhile = store_->writer().write([&](Connection& connection) {
            // Files taken in side by side: the same file may have been
            // recorded since the look-up at admission. Asked again under the
            // single writer, it becomes one more arrival of that document.
            auto existing = HashDuplicates::byHash(run.digests.origin, run.entity->id, connection);
            if (existing) {
                HashDuplicates::recordArrival(*existing, run.item, run.digests, run.now,
                                              connection);
            } else {
                run.reasons = RecordStage::record(input, connection);
            }
            return existing;
        });
    } catch (...) {
        cleanUp(run.written);
        throw;
    }
    if (arrivedMeanwhile) {
        cleanUp(run.written);
        return IngestOutcome::duplicate(arrivedMeanwhile->id,
                                        HashDuplicates::label(*arrivedMeanwhile, *store_));
    }
    run.stages.mark("record");
    reached(Step::recorded);
    return followUp(run);
}

IngestOutcome Pipeline::followUp(Run& run) const {
    const Extraction& extraction = *run.extraction;
    const std::vector<std::string> recorded = codesOf(run.reasons);

    if (run.item.originKind != DocumentRecord::OriginKind::issued && extraction.issued) {
        bool marked = false;
        try {
            Income(*store_).markIssued(run.id, run.today, run.now);
            marked = true;
        } catch (const Income::Failure& failure) {
            if (failure.errorCase() == Income::Failure::Case::numberTaken) {
                const auto& texts = failure.texts();
                try {
                    Income(*store_).noteNumberTaken(run.id, texts.at(0), texts.at(1), texts.at(2),
                                                    run.now);
                } catch (const std::exception& error) {
                    noteDroppedStep("number taken", run.id, error);
                }
                std::vector<std::string> codes{std::string(Income::numberTakenCode)};
                codes.insert(codes.end(), recorded.begin(), recorded.end());
                reached(Step::followedUp);
                return IngestOutcome::created(run.id, run.kind, codes);
            }
            noteDroppedStep("issued invoice", run.id, failure);
        } catch (const std::exception& error) {
            noteDroppedStep("issued invoice", run.id, error);
        }
        if (marked) {
            try {
                const auto document = documentNamed(*store_, run.id);
                reached(Step::followedUp);
                return IngestOutcome::created(
                    run.id, "invoice",
                    storedReasonCodes(document ? document->reviewReasonsJson : "[]"));
            } catch (const std::exception& error) {
                noteDroppedStep("issued invoice", run.id, error);
            }
        }
    }

    std::vector<LineItems::Item> items;
    if (run.eInvoice) {
        items = LineItems::items(*run.eInvoice, run.text, extraction.currency);
    }
    if (items.empty()) {
        items = LineItems::find(run.text, extraction.currency);
    }
    if (!items.empty()) {
        const auto net = extraction.value("net");
        const std::optional<std::int64_t> netMinor = net ? net->minor : std::nullopt;
        try {
            store_->writer().write([&](Connection& connection) {
                if (LineItems::record(items, run.id, netMinor, connection)) {
                    PipelineReasons::confirmNet(run.id, connection);
                }
            });
        } catch (const std::exception& error) {
            noteDroppedStep("line items", run.id, error);
        }
    }

    Rules::Outcome rules;
    try {
        rules = Rules(*store_).apply(run.id, run.now);
    } catch (const std::exception& error) {
        noteDroppedStep("rules", run.id, error);
    }
    // Settings that cannot be read leave the document in review, as a failed
    // approval would: the document is recorded already and stays.
    try {
        const AppSettings settings = AppSettings::load(*store_);
        if (settings.autoApprove) {
            AutoApprove::run(*store_, run.id, rules.autoApprove, settings.autoApproveThreshold,
                             settings.inTrainingWheels(run.today), run.today, run.now);
        }
    } catch (const std::exception& error) {
        noteDroppedStep("automatic approval", run.id, error);
    }
    reached(Step::followedUp);

    if (rules.isEmpty()) {
        return IngestOutcome::created(run.id, run.kind, recorded);
    }
    // A rule may have changed the kind or the reasons: the outcome tells the
    // document as stored. It is recorded whatever this read does.
    try {
        const auto document = documentNamed(*store_, run.id);
        return IngestOutcome::created(
            run.id, document ? std::string(toRaw(document->kind)) : run.kind,
            storedReasonCodes(document ? document->reviewReasonsJson : "[]"));
    } catch (const std::exception& error) {
        noteDroppedStep("outcome", run.id, error);
        return IngestOutcome::created(run.id, run.kind, recorded);
    }
}

} // namespace rz
