/*
 * Shows what a rule would do to the active business's documents, and applies the stored rules to
 * those it catches. dryRun tests the newest documents, words each action as a change or as already
 * in place, and marks documents that would be left alone. applyToMatching builds on that result:
 * it skips the marked rows and hands the remaining document ids to apply.
 */
#include "core/Localized.h"
#include "records/Record.h"
#include "rules/RuleText.h"
#include "rules/Rules.h"
#include "store/Store.h"

namespace rz {
namespace {

using Action = RuleSpec::Action;

// Links the wording to the count: dryRun recognises an unchanged part by this leading mark. The
// texts of unchangedPart, translations included, must begin with it, or such parts count as
// changes.
constexpr std::string_view unchangedMark = "—";
constexpr std::size_t vendorWordsShown = 4;

std::string unchangedPart(const std::string& present) {
    return L("— (already %@)", {present},
             "Rule dry run: nothing changes. Keep the leading “—”: it marks a row as unchanged");
}

std::string treatmentPart(const Action& action, const DocumentRecord& document) {
    const std::string label = RuleWords::treatment(action.value());
    if (document.vatTreatment == action.vatTreatmentValue()) {
        return unchangedPart(label);
    }
    return L("VAT → %@", {label}, "Rule dry run: the VAT treatment it would set");
}

std::string categoryPart(const Action& action, const DocumentRecord& document,
                         const std::map<std::string, std::string>& names) {
    // Stays empty when the document has no category or its id has no name in the map. The label
    // for uncategorised documents is for display only, so it is never taken for a category that is
    // already set.
    std::optional<std::string> before;
    if (document.categoryId) {
        const auto found = names.find(*document.categoryId);
        if (found != names.end()) {
            before = found->second;
        }
    }
    const std::string shown = before ? *before : L("Uncategorised");
    if (before && RuleText::sameIgnoringCase(*before, action.value())) {
        return unchangedPart(*before);
    }
    return L("%@ → %@", {shown, action.value()}, "Rule dry run: category before → after");
}

// Splits at spaces, skips the empty pieces that repeated spaces leave, and joins the words with
// single spaces. With a count of 4, Acme Tools of North Ltd becomes Acme Tools of North; a shorter
// text gives all its words.
std::string firstWords(const std::string& text, std::size_t count) {
    std::string shown;
    std::size_t taken = 0;
    std::size_t start = 0;
    while (start <= text.size() && taken < count) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        if (end > start) {
            shown += (taken == 0 ? "" : " ") + text.substr(start, end - start);
            ++taken;
        }
        start = end + 1;
    }
    return shown;
}

} // namespace

// Takes the rule as a spec, so one that has not been saved can be tried too. The rows hold every
// document caught, including those that would stay as they are; wouldChange counts just the ones
// with a real change.
Rules::Preview Rules::dryRun(const RuleSpec& rule, std::int64_t limit) {
    const bool ignores = std::any_of(rule.then.begin(), rule.then.end(), [](const Action& action) {
        return action.which() == Action::Case::ignore;
    });
    return store_.writer().read([&](Connection& connection) {
        const auto entity = store_.activeEntity(connection);
        // One document more than the limit is fetched to learn whether there are others. With a
        // limit of 50, a 51st row sets truncated but is not tested. Rejected documents are left
        // out, and rowid settles equal receipt times.
        const auto documents = Record::fetchAll<DocumentRecord>(
            connection, {.where = "entity_id = ? AND status != 'rejected'",
                         .arguments = {entity ? entity->id : std::string()},
                         .orderBy = "received_at DESC, rowid DESC",
                         .limit = limit + 1});
        // Names are gathered once for all documents, so wording a category change needs no query
        // per row.
        std::map<std::string, std::string> names;
        connection.forEachRow("SELECT id, name FROM category", {}, [&](const Row& row) {
            names.emplace(row.get<std::string>(0), row.get<std::string>(1));
        });

        Preview preview;
        preview.truncated = static_cast<std::int64_t>(documents.size()) > limit;
        // Raising the limit to at least 0 before the cast keeps a negative one from turning into a
        // huge unsigned number.
        const std::size_t scanned =
            std::min(documents.size(), static_cast<std::size_t>(std::max<std::int64_t>(limit, 0)));
        for (std::size_t i = 0; i < scanned; ++i) {
            const DocumentRecord& document = documents[i];
            const auto documentFacts = facts(document, connection);
            const bool caught =
                std::all_of(rule.when.begin(), rule.when.end(), [&](const auto& condition) {
                    return matches(condition, documentFacts);
                });
            if (!caught) {
                continue;
            }
            std::vector<std::string> parts;
            for (const auto& action : rule.then) {
                switch (action.which()) {
                case Action::Case::setVatTreatment:
                    parts.push_back(treatmentPart(action, document));
                    break;
                case Action::Case::setCategory:
                    parts.push_back(categoryPart(action, document, names));
                    break;
                default:
                    parts.push_back(action.words());
                    break;
                }
            }
            std::optional<std::string> untouched;
            // The closed period is tested first, so a frozen document that is also approved gets
            // that reason. Approval protects a document only when the rule holds an ignore action.
            if (document.frozen) {
                untouched = L("Closed period — won't be touched");
            } else if (ignores && document.status == DocumentRecord::Status::approved) {
                untouched = L("Approved — won't be touched", {},
                              "Rule dry run: an ignore rule never rejects an approved document");
            }
            // One part without the mark is enough. A document that already has the category but
            // would get a new VAT treatment counts as changed, once.
            const bool changes =
                std::any_of(parts.begin(), parts.end(), [](const std::string& part) {
                    return !part.starts_with(unchangedMark);
                });
            if (!untouched && changes) {
                ++preview.wouldChange;
            }
            std::string change;
            for (std::size_t p = 0; p < parts.size(); ++p) {
                change += (p == 0 ? "" : Interface::separator()) + parts[p];
            }
            preview.rows.push_back({document.id,
                                    firstWords(documentFacts.vendor(), vendorWordsShown),
                                    document.docDate, change, untouched});
        }
        return preview;
    });
}

// The given rule only selects documents; apply receives the document id and the time, not the
// rule. The selection covers the 10,000 most recently received documents that are not rejected.
// Rows without a visible change are passed on too, and the result counts those where apply reports
// something done.
std::int64_t Rules::applyToMatching(const RuleSpec& rule, Instant now) {
    const auto preview = dryRun(rule, 10'000);
    std::int64_t count = 0;
    // dryRun's read call has ended by now, so the documents are worked through from its list of
    // ids, not from an open query.
    for (const auto& row : preview.rows) {
        if (row.untouched) {
            continue;
        }
        if (!apply(row.documentID, now).isEmpty()) {
            ++count;
        }
    }
    return count;
}

} // namespace rz
