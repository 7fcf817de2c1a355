/*
 * Turns one filter of a search line, a key and its value, into a clause: an SQL condition over the
 * document row aliased "d", the arguments for its placeholders, and localized words that describe
 * it. The value is split into items, then the key picks a branch, where several items are
 * alternatives, joined by OR or an IN list. The branches that build their own SQL put only
 * constants and placeholders in it and pass typed text as arguments. A filter that cannot be
 * understood gives no clause rather than an error. Small helpers quote text for full-text and LIKE
 * matching, map accepted spellings to stored values, and word the result.
 */
#include "core/Localized.h"
#include "records/Record.h"
#include "rules/RuleText.h"
#include "search/Amount.h"
#include "search/DateRange.h"
#include "search/SearchQuery.h"
#include "search/SearchText.h"

namespace rz {

namespace {

// The separator is itself a localized text and its surrounding spaces belong to it: a translation
// without them would run the values together.
std::string orJoined(const std::vector<std::string>& items) {
    return SearchText::joined(
        items,
        L(" or ", {}, "Search: joins the values of one filter, as in “vendor: acme or globex”"));
}

// The words of a status or has item, each written out for the translators.
std::string statusWord(std::string_view word) {
    // The word compared here is the English one from the status table in `clause`, not what the
    // user typed, so the two places must spell it alike.
    if (word == "needs review") {
        return L("needs review", {}, "Search: a status");
    }
    if (word == "approved") {
        return L("approved", {}, "Search: a status");
    }
    if (word == "rejected") {
        return L("rejected", {}, "Search: a status");
    }
    // Whatever matched nothing above ends here, so a word added to the status table without its
    // own branch would be shown as "void".
    return L("void", {}, "Search: a status");
}

// Takes the label from the has table in `clause`, not the typed item: "note" and "notes" both
// arrive as "notes". A label without a branch falls through to "a file".
std::string hasLabel(std::string_view label) {
    if (label == "from an email") {
        return L("from an email", {}, "Search: has:email");
    }
    if (label == "an email attachment") {
        return L("an email attachment", {}, "Search: has:attachment");
    }
    if (label == "notes") {
        return L("notes", {}, "Search: has:notes");
    }
    if (label == "VAT") {
        return L("VAT", {}, "Search: has:vat");
    }
    if (label == "a signed copy") {
        return L("a signed copy", {}, "Search: has:signature");
    }
    return L("a file", {}, "Search: has:file");
}

// An item as a full-text term: its double quotes removed, then quoted, with a
// prefix star from three characters on.
std::string valueTerm(std::string_view item) {
    std::string cleaned;
    for (const char c : item) {
        // A double quote left inside would end the quoted full-text string early, and the rest of
        // the item would be read as query syntax.
        if (c != '"') {
            cleaned += c;
        }
    }
    // The star stands outside the quotes, where full-text syntax reads it as a prefix mark: acme
    // becomes "acme"* and also finds "acmeville", while ab becomes "ab" and matches just that
    // word. The length is taken after the quotes are removed.
    return "\"" + cleaned + "\"" + (SearchText::characterCount(cleaned) >= 3 ? "*" : "");
}

// A LIKE pattern that matches the typed text literally: "%", "_" and the
// escape character itself are escaped with "\".
std::string likeLiteral(std::string_view text) {
    std::string result;
    for (const char c : text) {
        // For example, 5%_a becomes 5\%\_a. SQLite's LIKE has no escape character by default, so a
        // condition that uses this pattern must also say ESCAPE '\'.
        if (c == '%' || c == '_' || c == '\\') {
            result += '\\';
        }
        result += c;
    }
    return result;
}

// Works on its own copy, for display: the stored value, such as "credit_note", must keep its
// underscore to match the column.
std::string withSpaces(std::string text) {
    std::replace(text.begin(), text.end(), '_', ' ');
    return text;
}

// Maps typed items to stored values, ignoring case, in the order typed. Items the table lacks are
// dropped, and two spellings of one value give it twice, which does no harm in an IN list. An
// empty result means nothing was recognized, and the callers then return no clause.
std::vector<std::string> looked(const std::vector<std::string>& items,
                                const std::map<std::string, std::string>& table) {
    std::vector<std::string> found;
    for (const auto& item : items) {
        if (const auto hit = table.find(RuleText::lowerCased(item)); hit != table.end()) {
            found.push_back(hit->second);
        }
    }
    return found;
}

// The column name goes into the SQL text as it is, so it must be a constant from the code. The
// callers make sure that there is at least one item.
SearchQuery::Clause listClause(std::string_view column, std::vector<std::string> items,
                               std::string words) {
    SearchQuery::Clause result;
    // The placeholders are counted before the items are moved away; afterwards the count could no
    // longer be relied on.
    result.sql = std::string(column) + " IN (" + sqlPlaceholders(items.size()) + ")";
    result.arguments = std::move(items);
    result.words = std::move(words);
    return result;
}

// One accepted status: a condition with a single placeholder, the stored value bound to it, and
// the English word that `statusWord` translates. The views point at string literals, so they stay
// valid for the whole run.
struct StatusWord {
    std::string_view sql;
    std::string_view argument;
    std::string_view word;
};

struct HasWord {
    std::string_view sql;
    std::string_view label;
    std::string_view comment;
};

} // namespace

// The keys and values listed are a subset of what `clause` accepts: aliases such as "cat" or
// "since" and the value "unknown" work without being listed. The last member is false for amount,
// date, before and after, the keys whose value `clause` hands to a parser whole instead of item by
// item.
const std::vector<SearchQuery::Choice>& SearchQuery::catalog() {
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const std::vector<Choice> choices{
        {"vendor", {}, true},
        {"from", {}, true},
        {"number", {}, true},
        {"amount", {}, false},
        {"currency", {}, true},
        {"kind",
         {"invoice", "receipt", "credit_note", "statement", "payout", "contract", "other"},
         true},
        {"status", {"review", "approved", "rejected", "void"}, true},
        {"category", {}, true},
        {"date", {"this month", "last month", "this quarter", "this year", "last 30 days"}, false},
        {"before", {}, false},
        {"after", {}, false},
        {"has", {"email", "attachment", "notes", "vat", "signature", "file"}, true},
        {"vat", {"standard", "reverse_charge", "exempt", "not_recoverable"}, true},
    };
    return choices;
}

// The placeholders in the SQL and the arguments must agree in number and order, so each branch
// adds them in step. The condition refers to "d", which the surrounding query has to define as the
// document table. `today` and `fiscalYearStartMonth` matter just to the date filters.
std::optional<SearchQuery::Clause> SearchQuery::clause(std::string_view key, std::string_view value,
                                                       LocalDate today, int fiscalYearStartMonth) {
    const auto items = values(value);
    if (items.empty()) {
        return std::nullopt;
    }
    Clause result;
    if (key == "from") {
        std::vector<std::string> terms;
        // The column filter covers one term, so it is repeated for each item; either the sender's
        // name or the address may match.
        for (const auto& item : items) {
            terms.push_back("{from_name from_addr} : " + valueTerm(item));
        }
        const std::string senders = SearchText::joined(terms, " OR ");
        const std::string select = "SELECT message_id FROM message_fts WHERE message_fts MATCH ?";
        // A document qualifies through its own message or through one of its recorded origins, so
        // one that arrived in several mails is found by the sender of each recorded one.
        result.sql = "(d.message_id IN (" + select +
                     ") OR d.id IN (SELECT document_id FROM document_origin WHERE message_id IN (" +
                     select + ")))";
        // The same match text is bound twice because the subselect appears twice in the condition.
        result.arguments = {senders, senders};
        result.words = L("from: %@", {orJoined(items)}, "Search: a filter and its values");
        return result;
    }
    if (key == "vendor") {
        std::vector<std::string> terms;
        for (const auto& item : items) {
            const auto term = valueTerm(item);
            // The column filter binds to the one term after it, so the term is written once for
            // each column. With OR throughout, the list needs no parentheses.
            terms.push_back("vendor : " + term + " OR counterparty : " + term);
        }
        // By rowid, which is the index row's and its document's: the row's
        // document_id would be read from the stored row of every match.
        result.sql = "d.rowid IN (SELECT rowid FROM document_fts WHERE document_fts MATCH ?)";
        result.arguments = {SearchText::joined(terms, " OR ")};
        result.words = L("vendor: %@", {orJoined(items)}, "Search: a filter and its values");
        return result;
    }
    if (key == "number" || key == "no") {
        std::vector<std::string> terms;
        std::vector<std::string> comparisons;
        for (const auto& item : items) {
            terms.push_back("doc_number : " + valueTerm(item));
            // Compares the number with its dashes, slashes and spaces taken out, so that different
            // ways of writing the separators still meet.
            comparisons.push_back(
                "replace(replace(replace(d.doc_number,'-',''),'/',''),' ','') LIKE ? ESCAPE '\\'");
        }
        result.sql =
            "(d.rowid IN (SELECT rowid FROM document_fts WHERE document_fts MATCH ?) OR " +
            SearchText::joined(comparisons, " OR ") + ")";
        // The match text comes first because its placeholder stands before the LIKE comparisons;
        // the patterns then follow in item order.
        result.arguments = {SearchText::joined(terms, " OR ")};
        for (const auto& item : items) {
            std::string compact;
            for (const char c : item) {
                // The typed number loses its separators as the column does: INV-2024/7 is sought
                // as %INV20247%, which finds a stored "INV 2024-7".
                if (c != '-' && c != '/') {
                    compact += c;
                }
            }
            result.arguments.push_back("%" + likeLiteral(compact) + "%");
        }
        result.words = L("number: %@", {orJoined(items)}, "Search: a filter and its values");
        return result;
    }
    if (key == "amount" || key == "total") {
        // Parses the whole value rather than the items, which served above just to rule out an
        // empty filter.
        const auto amount = Amount::parse(value);
        if (!amount) {
            return std::nullopt;
        }
        result.sql = amount->sql;
        result.arguments = amount->args;
        // In this case the clause also carries a complete select of the matching rowids, named
        // "hit". It has its own copy of the arguments, since it repeats the condition's
        // placeholders.
        if (amount->fromIndexes) {
            result.rows = "SELECT d.rowid AS hit FROM document d WHERE " + amount->sql;
            result.rowArguments = amount->args;
        }
        result.words = L("amount: %@", {amount->words}, "Search: a filter and its values");
        return result;
    }
    if (key == "currency") {
        std::vector<std::string> codes;
        for (const auto& item : items) {
            codes.push_back(SearchText::upperCased(item));
        }
        // Worded before the call below: inside it, the codes could already have been moved away
        // when the words are made, as the order in which arguments are evaluated is not fixed.
        auto words = L("currency: %@", {orJoined(codes)}, "Search: a filter and its values");
        return listClause("d.currency", std::move(codes), std::move(words));
    }
    if (key == "kind" || key == "type") {
        static const std::map<std::string, std::string> kinds{{"invoice", "invoice"},
                                                              {"invoices", "invoice"},
                                                              {"receipt", "receipt"},
                                                              {"receipts", "receipt"},
                                                              {"credit", "credit_note"},
                                                              {"credit_note", "credit_note"},
                                                              {"creditnote", "credit_note"},
                                                              {"statement", "statement"},
                                                              {"payout", "payout"},
                                                              {"contract", "contract"},
                                                              {"other", "other"},
                                                              {"unknown", "unknown"}};
        auto found = looked(items, kinds);
        // One recognized item is enough: "invoices" beside a word the table lacks searches for
        // invoices alone, and the words shown name just that kind.
        if (found.empty()) {
            return std::nullopt;
        }
        std::vector<std::string> shown;
        for (const auto& kind : found) {
            shown.push_back(withSpaces(kind));
        }
        return listClause("d.kind", std::move(found),
                          L("kind: %@", {orJoined(shown)}, "Search: a filter and its values"));
    }
    if (key == "status") {
        // Rejected and void share the stored status "rejected"; the ledger number tells them
        // apart. A rejected document without one counts as rejected, one that has it as void.
        static const std::map<std::string, StatusWord> statuses{
            {"review", {"d.status = ?", "needs_review", "needs review"}},
            {"needs_review", {"d.status = ?", "needs_review", "needs review"}},
            {"needs-review", {"d.status = ?", "needs_review", "needs review"}},
            {"inreview", {"d.status = ?", "needs_review", "needs review"}},
            {"approved", {"(d.status = ?)", "approved", "approved"}},
            {"booked", {"(d.status = ?)", "approved", "approved"}},
            {"rejected", {"(d.status = ? AND d.ledger_no IS NULL)", "rejected", "rejected"}},
            {"void", {"(d.status = ? AND d.ledger_no IS NOT NULL)", "rejected", "void"}}};
        std::vector<std::string> conditions;
        std::vector<std::string> words;
        for (const auto& item : items) {
            const auto hit = statuses.find(RuleText::lowerCased(item));
            // Skipped before anything is added, so that conditions, arguments and words stay in
            // step.
            if (hit == statuses.end()) {
                continue;
            }
            conditions.emplace_back(hit->second.sql);
            result.arguments.emplace_back(hit->second.argument);
            words.push_back(statusWord(hit->second.word));
        }
        if (conditions.empty()) {
            return std::nullopt;
        }
        // The outer parentheses keep the OR list together when the clause is combined with other
        // conditions by AND.
        result.sql = "(" + SearchText::joined(conditions, " OR ") + ")";
        result.words = L("status: %@", {orJoined(words)}, "Search: a filter and its values");
        return result;
    }
    if (key == "category" || key == "cat") {
        std::vector<std::string> conditions;
        for (const auto& item : items) {
            // Two placeholders per item, filled in this order: a pattern that finds the text
            // anywhere in the name, then the item itself, which must equal the accountant's code
            // in full.
            conditions.emplace_back("(c.name LIKE ? ESCAPE '\\' OR c.accountant_code = ?)");
            result.arguments.push_back("%" + likeLiteral(item) + "%");
            result.arguments.push_back(item);
        }
        result.sql = "d.category_id IN (SELECT c.id FROM category c WHERE " +
                     SearchText::joined(conditions, " OR ") + ")";
        result.words = L("category: %@", {orJoined(items)}, "Search: a filter and its values");
        return result;
    }
    if (key == "vat") {
        // Several spellings lead to one stored treatment: "rc" and "reverse" both search for
        // "reverse_charge" and are shown as "reverse charge".
        static const std::map<std::string, std::string> treatments{
            {"reverse_charge", "reverse_charge"},
            {"reverse", "reverse_charge"},
            {"rc", "reverse_charge"},
            {"standard", "standard"},
            {"exempt", "exempt"},
            {"not_recoverable", "not_recoverable"},
            {"none", "not_recoverable"},
            {"unknown", "unknown"}};
        auto found = looked(items, treatments);
        if (found.empty()) {
            return std::nullopt;
        }
        std::vector<std::string> shown;
        for (const auto& treatment : found) {
            shown.push_back(withSpaces(treatment));
        }
        return listClause("d.vat_treatment", std::move(found),
                          L("VAT: %@", {orJoined(shown)}, "Search: a filter and its values"));
    }
    if (key == "has") {
        // These conditions have no placeholders, so the clause's arguments stay empty. The
        // two-part notes condition needs no parentheses of its own, as AND binds tighter than OR
        // in the joined list. For VAT, a missing amount counts as zero, so neither matches.
        static const std::map<std::string, HasWord> has{
            {"email", {"d.message_id IS NOT NULL", "from an email", "Search: has:email"}},
            {"attachment",
             {"d.origin_kind = 'attachment'", "an email attachment", "Search: has:attachment"}},
            {"notes", {"d.notes IS NOT NULL AND d.notes != ''", "notes", "Search: has:notes"}},
            {"note", {"d.notes IS NOT NULL AND d.notes != ''", "notes", "Search: has:notes"}},
            {"vat", {"ifnull(d.vat_minor, 0) != 0", "VAT", "Search: has:vat"}},
            {"signature",
             {"d.id IN (SELECT document_id FROM signature_event)", "a signed copy",
              "Search: has:signature"}},
            {"original", {"d.original_path IS NOT NULL", "a file", "Search: has:file"}},
            {"file", {"d.original_path IS NOT NULL", "a file", "Search: has:file"}}};
        std::vector<std::string> conditions;
        std::vector<std::string> labels;
        for (const auto& item : items) {
            const auto hit = has.find(RuleText::lowerCased(item));
            if (hit == has.end()) {
                continue;
            }
            conditions.emplace_back(hit->second.sql);
            labels.push_back(hasLabel(hit->second.label));
        }
        if (conditions.empty()) {
            return std::nullopt;
        }
        result.sql = "(" + SearchText::joined(conditions, " OR ") + ")";
        result.words = L("has %@", {orJoined(labels)}, "Search: has:… and what it asks for");
        return result;
    }
    const bool span = key == "date" || key == "period" || key == "on" || key == "in";
    const bool before = key == "before";
    const bool after = key == "after" || key == "since";
    if (span || before || after) {
        // Every date filter is read as a range, even where just one end is used below.
        const auto range = DateRange::parse(value, today, fiscalYearStartMonth);
        if (!range) {
            return std::nullopt;
        }
        if (span) {
            // Both ends are included. The dates are compared in ISO form, whose text order is also
            // the date order. A document without a date matches none of the three conditions,
            // since a comparison with NULL is never true.
            result.sql = "d.doc_date BETWEEN ? AND ?";
            result.arguments = {range->from.iso(), range->to.iso()};
            result.words = L("date: %@", {range->words}, "Search: a filter and its values");
        } else if (before) {
            // Uses the first day of the range and excludes it: for 1 to 31 March, the last
            // matching day is the end of February.
            result.sql = "d.doc_date < ?";
            result.arguments = {range->from.iso()};
            result.words = L("date: before %@", {DateRange::longDate(range->from)},
                             "Search: a filter and a day");
        } else {
            // Uses the last day instead, so for 1 to 31 March the first matching day is 1 April.
            // Taking the first day here would let most of March through.
            result.sql = "d.doc_date > ?";
            result.arguments = {range->to.iso()};
            result.words =
                L("date: after %@", {DateRange::longDate(range->to)}, "Search: a filter and a day");
        }
        return result;
    }
    // Reached by a key that no branch knows. Keys are compared exactly as passed in, without
    // folding case here.
    return std::nullopt;
}

} // namespace rz
