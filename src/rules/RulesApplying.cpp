/*
 * Carries out what matching rules say, on stored documents and on mails not yet downloaded. For a
 * document, a read first decides whether it belongs to another business, the move follows, and a
 * single write then evaluates the rules afresh and stores changes, hits and an event together. For
 * a mail, the sender and subject alone decide, and a matching ignore rule is counted in a write of
 * its own. Evaluation itself is left to the other methods of Rules.
 */
#include "core/UUIDv7.h"
#include "ledger/Entities.h"
#include "ledger/ReadValues.h"
#include "records/CategoryRecord.h"
#include "records/DatabaseTimestamp.h"
#include "records/EntityRecord.h"
#include "records/EventRecord.h"
#include "records/Record.h"
#include "rules/RuleText.h"
#include "rules/Rules.h"
#include "store/JSONText.h"
#include "store/Store.h"

#include <nlohmann/json.hpp>

namespace rz {
namespace {

using Status = DocumentRecord::Status;

constexpr std::string_view notADocumentCode = "USER_NOT_DOCUMENT";
constexpr std::string_view notADocumentText = "Not a document (a rule says so).";
constexpr std::string_view flaggedCode = "RULE_FLAGGED";

// Makes a raw enumeration value readable in an event summary: "a_b" becomes "a b".
std::string withSpaces(std::string_view raw) {
    std::string text(raw);
    std::replace(text.begin(), text.end(), '_', ' ');
    return text;
}

// The business the outcome names, when it is another live one.
std::optional<std::string> moveTarget(const Rules::Outcome& outcome, const DocumentRecord& document,
                                      Connection& connection) {
    if (!outcome.entity) {
        return std::nullopt;
    }
    std::optional<std::string> target;
    // The names are compared here and not in the SQL, so that the match follows Unicode case
    // folding. When several live businesses match, the order makes the one created first win.
    connection.forEachRow(
        "SELECT id, name FROM entity WHERE deleted_at IS NULL AND archived = 0 ORDER BY "
        "created_at, "
        "rowid",
        {}, [&](const Row& row) {
            if (!target && RuleText::sameIgnoringCase(row.get<std::string>(1), *outcome.entity)) {
                target = row.get<std::string>(0);
            }
        });
    // A document already in the named business has nowhere to go, and neither has one whose rule
    // names an unknown, deleted or archived business.
    if (!target || *target == document.entityId) {
        return std::nullopt;
    }
    return target;
}

void appendRuleEvent(const DocumentRecord& document, EventRecord::Kind kind, std::string summary,
                     Instant now, Connection& connection) {
    // The event belongs to the business the document has at this moment, which after a move is the
    // new one.
    Record::insert(connection, EventRecord{UUIDv7::make(now), document.entityId, document.id, now,
                                           kind, std::move(summary), std::nullopt});
}

// The stored reasons with a RULE_FLAGGED reason for each flagging rule that
// has none yet.
std::string flaggedReasons(const std::string& stored, const std::vector<std::string>& flags) {
    // With exceptions turned off, unreadable text gives a discarded value, which is not an array.
    // It is then treated like any other content that is not a list of objects: the list starts
    // again empty.
    nlohmann::json reasons = nlohmann::json::parse(stored, nullptr, false);
    const bool listOfObjects =
        reasons.is_array() && std::all_of(reasons.begin(), reasons.end(),
                                          [](const nlohmann::json& r) { return r.is_object(); });
    if (!listOfObjects) {
        reasons = nlohmann::json::array();
    }
    for (const auto& name : flags) {
        // The search runs over the list as it grows, so a rule with two flag actions, whose name
        // arrives twice, still adds a single reason.
        const bool present = std::any_of(reasons.begin(), reasons.end(), [&](const auto& reason) {
            const auto code = reason.find("code");
            const auto text = reason.find("text");
            return code != reason.end() && *code == flaggedCode && text != reason.end() &&
                   text->is_string() &&
                   text->template get<std::string>().find(name) != std::string::npos;
        });
        if (!present) {
            reasons.push_back({{"code", flaggedCode},
                               {"text", "Your rule “" + name + "” asks for a look at this one."},
                               {"args", {{"rule", name}}}});
        }
    }
    return JSONText::compact(reasons);
}

// Finds the category of this business whose name matches without regard to case; the lowest rowid
// wins. On a match, storedName receives the category's own spelling, which is what the event
// shows. Without a match it is left alone.
std::optional<std::string> categoryOfBusiness(const std::string& name, const std::string& entityID,
                                              Connection& connection, std::string& storedName) {
    for (const auto& category : Record::fetchAll<CategoryRecord>(
             connection, {.where = "entity_id = ?", .arguments = {entityID}, .orderBy = "rowid"})) {
        if (RuleText::sameIgnoringCase(category.name, name)) {
            storedName = category.name;
            return category.id;
        }
    }
    return std::nullopt;
}

// Carries out the outcome on a document that qualifies; returns the change
// texts of the event.
std::vector<std::string> carryOut(const Rules::Outcome& outcome, DocumentRecord& document,
                                  Connection& connection) {
    std::vector<std::string> changes;
    // Kind and flags are applied only to documents still in review. Category, VAT treatment,
    // payment status and tags also reach approved ones.
    const bool inReview = document.status == Status::needsReview;
    if (outcome.category) {
        std::string storedName;
        const auto id =
            categoryOfBusiness(*outcome.category, document.entityId, connection, storedName);
        // A category name unknown to this business is passed over silently, and one already set
        // adds no change text.
        if (id && document.categoryId != id) {
            document.categoryId = id;
            changes.push_back(storedName);
        }
    }
    if (outcome.vatTreatment && document.vatTreatment != outcome.vatTreatment) {
        document.vatTreatment = outcome.vatTreatment;
        changes.push_back(withSpaces(toRaw(*outcome.vatTreatment)));
    }
    if (inReview && outcome.kind && document.kind != *outcome.kind) {
        // Must be read before the assignment below overwrites the kind. The kind is then set
        // before the ReadValues calls, so both receive the document with its new kind.
        const bool wasUnknown = document.kind == DocumentRecord::Kind::unknown;
        document.kind = *outcome.kind;
        changes.push_back("kind " + std::string(toRaw(*outcome.kind)));
        ReadValues::fillAmounts(document, connection);
        if (wasUnknown) {
            ReadValues::restoreFieldReasons(document, connection);
        }
    }
    if (outcome.paymentStatus && document.paymentStatus != outcome.paymentStatus) {
        document.paymentStatus = outcome.paymentStatus;
        changes.push_back(std::string(toRaw(*outcome.paymentStatus)));
    }
    for (const auto& tag : outcome.tags) {
        // Read again for each tag, because the round before may have added to the notes.
        const std::string notes = document.notes.value_or("");
        if (notes.find("#" + tag) != std::string::npos) {
            continue;
        }
        // Trimming drops the leading space when there were no notes: "" with the tag "car" gives
        // "#car", while "Paid" gives "Paid #car". The trimmed view points into a temporary, so it
        // has to be copied within this statement.
        document.notes = std::string(RuleText::trimmed(notes + " #" + tag));
        changes.push_back("#" + tag);
    }
    if (inReview && !outcome.flags.empty()) {
        // Flags add no change text: an outcome that only flags updates the reasons but leaves no
        // edited event.
        document.reviewReasonsJson = flaggedReasons(document.reviewReasonsJson, outcome.flags);
    }
    return changes;
}

void writeRuleChanges(const DocumentRecord& document, Connection& connection) {
    // Rejection and ordinary changes share this column list. A further document field assigned by
    // either path needs its column added here.
    Record::update(connection, document,
                   {"status", "review_reasons_json", "category_id", "vat_treatment", "kind",
                    "payment_status", "notes", "updated_at"});
}

} // namespace

// Rules belong to a business and category names are looked up within one, so the move has to come
// first and the rules are evaluated again afterwards. The second outcome's business is not
// followed, so one call moves a document at most once. autoApprove is only returned to the caller,
// not acted on here.
Rules::Outcome Rules::apply(std::string_view documentID, Instant now) {
    const auto target =
        store_.writer().read([&](Connection& connection) -> std::optional<std::string> {
            const auto document =
                Record::fetchOne<DocumentRecord>(connection, {std::string(documentID)});
            // Only a document in review may be moved by a rule; an approved one stays in its
            // business.
            if (!document || document->status != Status::needsReview) {
                return std::nullopt;
            }
            const auto outcome =
                evaluate(load(connection, document->entityId), facts(*document, connection));
            return moveTarget(outcome, *document, connection);
        });
    std::string id(documentID);
    if (target) {
        // Continue with the id that the move returns, not the one passed in.
        id = Entities(store_).move(id, *target, now);
    }

    return store_.writer().write([&](Connection& connection) {
        // Fetched again because the read has ended and the document may have been moved, changed
        // or removed since.
        auto document = Record::fetchOne<DocumentRecord>(connection, {id});
        if (!document) {
            return Outcome();
        }
        // Approved documents stay open to rules until they are frozen. Every other status ends
        // with an empty outcome and nothing written.
        const bool qualifies = document->status == Status::needsReview ||
                               (document->status == Status::approved && !document->frozen);
        if (!qualifies) {
            return Outcome();
        }
        const auto outcome =
            evaluate(load(connection, document->entityId), facts(*document, connection));
        if (outcome.matched.empty()) {
            return outcome;
        }
        // Ignoring outranks the other effects: category, tags and the rest are not carried out,
        // and the stored reasons are replaced by this single one. An approved document is not
        // rejected but goes on to the ordinary changes.
        if (document->status == Status::needsReview && outcome.ignore) {
            document->status = Status::rejected;
            document->reviewReasonsJson = JSONText::compact(
                nlohmann::json::array({{{"code", notADocumentCode}, {"text", notADocumentText}}}));
            document->updatedAt = now;
            writeRuleChanges(*document, connection);
            bumpHits(outcome.matched, now, connection);
            appendRuleEvent(*document, EventRecord::Kind::rejected,
                            "Rejected: not a document (rules)", now, connection);
            return outcome;
        }
        const auto changes = carryOut(outcome, *document, connection);
        // Reached whenever a rule matched, so the time and the hits are updated even if the
        // document already had all the values.
        document->updatedAt = now;
        writeRuleChanges(*document, connection);
        bumpHits(outcome.matched, now, connection);
        if (!changes.empty()) {
            std::string summary = "Rules: ";
            for (std::size_t i = 0; i < changes.size(); ++i) {
                // The changes "Travel" and "#car" give "Rules: Travel, #car".
                summary += (i == 0 ? "" : ", ") + changes[i];
            }
            appendRuleEvent(*document, EventRecord::Kind::edited, summary, now, connection);
        }
        return outcome;
    });
}

std::optional<std::string> Rules::ignoredAtTriage(std::string_view entityID,
                                                  const std::optional<std::string>& senderEmail,
                                                  const std::optional<std::string>& subject,
                                                  Instant now) {
    // envelopeMatch expects the sender in lower case. An absent sender or subject is tested as
    // empty text.
    const std::string sender = RuleText::lowerCased(senderEmail.value_or(""));
    const std::string subjectText = subject.value_or("");
    const auto rules =
        store_.writer().read([&](Connection& connection) { return load(connection, entityID); });
    for (const auto& rule : rules) {
        const RuleRecord& record = rule.record;
        const RuleSpec& spec = rule.spec;
        const bool ignores =
            std::any_of(spec.then.begin(), spec.then.end(), [](const auto& action) {
                return action.which() == RuleSpec::Action::Case::ignore;
            });
        // Disabled rules are loaded too, so they must be skipped here. checkableAtTriage also
        // demands at least one condition; without that, all_of below would hold for an empty list
        // and drop every mail.
        if (!record.enabled || !ignores || !checkableAtTriage(spec)) {
            continue;
        }
        const bool all =
            std::all_of(spec.when.begin(), spec.when.end(), [&](const auto& condition) {
                // The answer is optional: comparing with true turns down both false and absent.
                return envelopeMatch(condition, sender, subjectText) == true;
            });
        if (all) {
            // Only the first matching rule in evaluation order is counted, since the search ends
            // here.
            store_.writer().write(
                [&](Connection& connection) { bumpHits({record.id}, now, connection); });
            return spec.name;
        }
    }
    return std::nullopt;
}

// Builds one placeholder per id: two ids give "IN (?,?)", with the time bound first because its
// placeholder comes first. An id listed twice still counts one hit, as the statement updates each
// row once.
void Rules::bumpHits(const std::vector<std::string>& ruleIDs, Instant now, Connection& connection) {
    if (ruleIDs.empty()) {
        return;
    }
    std::string sql = "UPDATE rule SET hit_count = hit_count + 1, last_hit_at = ? WHERE id IN (";
    Arguments arguments{DatabaseTimestamp::recordText(now)};
    for (std::size_t i = 0; i < ruleIDs.size(); ++i) {
        sql += i == 0 ? "?" : ",?";
        arguments.emplace_back(ruleIDs[i]);
    }
    sql += ")";
    connection.execute(sql, arguments);
}

} // namespace rz
