/*
 * Reads a typed search line into a SearchQuery. The line is cut into tokens, which are taken from
 * left to right: a token with a key and a separator becomes a filter through clause(), a run of
 * plain words that reads as a date becomes a condition on text or date, and the rest goes to
 * addFree() as a number or as words. Each recognised part adds a sentence to the interpretation,
 * and the collected words are joined into one full-text match at the end. Filter spans count
 * tokens, so tokenize() must split a line the same way here and where the line is rewritten.
 */
#include "core/Localized.h"
#include "core/SearchFold.h"
#include "rules/RuleText.h"
#include "search/Amount.h"
#include "search/DateRange.h"
#include "search/SearchQuery.h"
#include "search/SearchText.h"

namespace rz {

namespace {

// A digit must remain after the optional sign, so an empty text or a lone "+" is no integer.
bool isWholeInteger(std::string_view text) {
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        text.remove_prefix(1);
    }
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string withoutQuotes(std::string_view text) {
    std::string result;
    for (const char c : text) {
        if (c != '"') {
            result += c;
        }
    }
    return result;
}

// A full-text term: letters and digits only (or a quoted phrase without its
// quotes), so nothing typed can act as an operator of the index's syntax.
std::string quotedTerm(std::string_view run) {
    // From three characters on, the term matches as a prefix: "rent"* also finds "rental", while
    // "18" finds only the whole word 18 and not 180.
    return "\"" + std::string(run) + "\"" + (SearchText::characterCount(run) >= 3 ? "*" : "");
}

// The full-text terms of a folded word: its runs of letters and digits.
std::vector<std::string> wordTerms(std::string_view folded) {
    // Any other character ends a run, so "a-bcd" gives the two terms "a" and "bcd"*, and a word of
    // punctuation alone gives none.
    std::vector<std::string> terms;
    std::string run;
    for (const auto c : SearchText::codePoints(folded)) {
        if (SearchText::isLetter(c) || SearchText::isNumeric(c)) {
            run += SearchText::utf8(c);
        } else if (!run.empty()) {
            terms.push_back(quotedTerm(run));
            run.clear();
        }
    }
    if (!run.empty()) {
        terms.push_back(quotedTerm(run));
    }
    return terms;
}

// A token that is no filter and no quoted phrase.
bool plainWord(std::string_view token) {
    // Quotes, a leading "-" and the separators ":" and "=" mark tokens that parse() has to treat
    // in another way, so a run of date words stops before them.
    return !token.empty() && token.front() != '"' && token.front() != '-' &&
           token.find_first_of(":=\"") == std::string_view::npos;
}

// The longest run of at most three plain words from `first` that reads as a
// date ("February 2018", "18 Oct"): such words are searched as text or as the
// documents' date, for a person rarely types the dates she looks for as they
// stand in the documents. Absent when none does.
std::optional<std::pair<std::size_t, SearchQuery::Clause>>
dateAmongWords(const std::vector<std::string>& tokens, std::size_t first, LocalDate today) {
    std::size_t plain = 0;
    while (plain < 3 && first + plain < tokens.size() && plainWord(tokens[first + plain])) {
        ++plain;
    }
    // Tries the longest run first, so that a month followed by a year is read as that month and
    // not as the month alone with the year left over as text.
    for (std::size_t count = plain; count >= 1; --count) {
        const std::vector<std::string> words(tokens.begin() + static_cast<std::ptrdiff_t>(first),
                                             tokens.begin() +
                                                 static_cast<std::ptrdiff_t>(first + count));
        const auto range = DateRange::amongWords(words, today);
        if (!range) {
            continue;
        }
        std::vector<std::string> terms;
        for (const auto& word : words) {
            const auto more = wordTerms(SearchFold::fold(word));
            terms.insert(terms.end(), more.begin(), more.end());
        }
        SearchQuery::Clause clause;
        clause.sql = "(d.rowid IN (SELECT rowid FROM document_fts WHERE document_fts MATCH ?) "
                     "OR d.doc_date BETWEEN ? AND ?)";
        // The order follows the placeholders: the match text, then the first and the last day,
        // both of which BETWEEN includes. Terms side by side in a match must all occur in the
        // document.
        clause.arguments = {SearchText::joined(terms, " "), range->from.iso(), range->to.iso()};
        clause.words = L("%@ as text or dated %@", {SearchText::joined(words, " "), range->words},
                         "Search: free words that read as a date, such as “February 2018 as "
                         "text or dated 1–28 Feb 2018”");
        return std::pair{count, std::move(clause)};
    }
    return std::nullopt;
}

} // namespace

// One lookup is enough, because no key in the right-hand column is itself an alias.
const std::map<std::string, std::string>& SearchQuery::aliases() {
    static const std::map<std::string, std::string> table{
        {"no", "number"},   {"total", "amount"}, {"type", "kind"}, {"cat", "category"},
        {"period", "date"}, {"on", "date"},      {"in", "date"},   {"since", "after"}};
    return table;
}

std::vector<std::string> SearchQuery::tokenize(std::string_view typed) {
    // Ill-formed UTF-8 reads as U+FFFD and NUL characters are dropped, so no
    // token can cut a match text short or carry bytes the index cannot read.
    std::string text;
    for (const auto c : SearchText::codePoints(typed)) {
        if (c != 0) {
            text += SearchText::utf8(c);
        }
    }
    std::vector<std::string> tokens;
    std::string current;
    bool quoted = false;
    for (const auto character : SearchText::characters(text)) {
        // A quote switches the state wherever it stands in a token, so from:"north shop" stays
        // whole. Without a closing quote the token runs to the end of the line.
        if (character == "\"") {
            current += character;
            quoted = !quoted;
            continue;
        }
        const auto points = SearchText::codePoints(character);
        const bool space = !points.empty() && SearchText::isWhiteSpace(points.front());
        if (!space || quoted) {
            current += character;
        } else if (!current.empty()) {
            // A moved-from string has an unspecified content, so it is cleared before the next
            // token is collected.
            tokens.push_back(std::move(current));
            current.clear();
        }
    }
    if (!current.empty()) {
        tokens.push_back(std::move(current));
    }
    return tokens;
}

std::vector<std::string> SearchQuery::values(std::string_view value) {
    std::vector<std::string> items;
    std::size_t start = 0;
    // The bound includes the end of the text, where substr() still gives an empty piece: "a, ,b,"
    // yields a and b, and the empty pieces are dropped. After the last piece, start lies one past
    // the end and the loop stops.
    while (start <= value.size()) {
        auto comma = value.find(',', start);
        if (comma == std::string_view::npos) {
            comma = value.size();
        }
        const auto item = RuleText::trimmed(value.substr(start, comma - start));
        if (!item.empty()) {
            items.emplace_back(item);
        }
        start = comma + 1;
    }
    return items;
}

// Sorts one free word into a phrase, a bare number or plain terms. A bare number that reads as an
// amount becomes a condition of its own and stays out of the free text; the others are collected
// there for the match that parse() builds.
void SearchQuery::addFree(std::string_view word) {
    const std::string cleaned = withoutQuotes(word);
    if (cleaned.empty()) {
        return;
    }
    // Only a token that starts with a quote and holds a space is a phrase. It is kept as typed,
    // with neither folding nor prefix matching. The first character exists, since the text without
    // quotes is not empty.
    if (word.front() == '"' && cleaned.find(' ') != std::string::npos) {
        freeText.push_back("\"" + cleaned + "\"");
        return;
    }
    const std::string folded = SearchFold::fold(cleaned);
    const auto points = SearchText::codePoints(folded);

    // Digits with dots and commas, such as "1,234.50", count as a number; "..." does not, as it
    // holds no digit.
    bool anyNumeric = false;
    bool onlyNumber = !points.empty();
    for (const auto c : points) {
        if (SearchText::isNumeric(c)) {
            anyNumeric = true;
        } else if (c != U'.' && c != U',') {
            onlyNumber = false;
        }
    }
    if (onlyNumber && anyNumeric) {
        // Set before the amount is tried, so a number that is no amount keeps it and goes on below
        // as ordinary terms.
        exactNumber = folded;
        if (const auto amount = Amount::parse(folded)) {
            Clause bare;
            // Its matches by rowid, the index row's and its document's.
            bare.sql = "(d.rowid IN (SELECT rowid FROM document_fts WHERE document_fts MATCH ?) "
                       "OR " +
                       amount->sql + ")";
            bare.arguments.push_back(quotedTerm(folded));
            // The match text comes first and the amount's values after it, as in the condition
            // above. The statement for the rows has its placeholders in the same order and can
            // reuse the list.
            bare.arguments.insert(bare.arguments.end(), amount->args.begin(), amount->args.end());
            // The rows are given only where the amount can be looked up in indexes; otherwise they
            // stay empty. UNION drops duplicates, so a document found both as text and as amount
            // appears once.
            if (amount->fromIndexes) {
                bare.rows = "SELECT rowid AS hit FROM document_fts WHERE document_fts MATCH ? "
                            "UNION SELECT d.rowid FROM document d WHERE " +
                            amount->sql;
                bare.rowArguments = bare.arguments;
            }
            bare.words = L("%@ as text or amount", {cleaned}, "Search: a bare number");
            clauses.push_back(std::move(bare));
            return;
        }
    }

    const auto terms = wordTerms(folded);
    freeText.insert(freeText.end(), terms.begin(), terms.end());

    // A word that mixes digits and letters, such as "ab204", is taken only while no number is set,
    // whereas a bare number above replaces an earlier one. It keeps its typed form, not the folded
    // one.
    if (!exactNumber) {
        bool numeric = false;
        bool letter = false;
        for (const auto c : SearchText::codePoints(cleaned)) {
            numeric = numeric || SearchText::isNumeric(c);
            // Some characters count both as letter and as numeric; here they are numeric only, so
            // one of them alone does not make a mixed word.
            letter = letter || (SearchText::isLetter(c) && !SearchText::isNumeric(c));
        }
        if (numeric && letter) {
            exactNumber = cleaned;
        }
    }
}

// Every round moves i forward by at least one token, and next marks the end of what the current
// filter used.
SearchQuery SearchQuery::parse(std::string_view line, LocalDate today, int fiscalYearStartMonth) {
    SearchQuery query;
    const auto tokens = tokenize(line);
    std::size_t i = 0;
    while (i < tokens.size()) {
        std::size_t next = i + 1;
        std::string_view token = tokens[i];
        bool negated = false;
        if (token.starts_with('-') && SearchText::characterCount(token) >= 2 &&
            token.find(':') != std::string_view::npos) {
            negated = true;
            token.remove_prefix(1);
        }
        const auto separator = token.find_first_of(":=");
        // A token without a separator, or with nothing before it, has no key. A date found here
        // may use up to three tokens, so i advances by the number it took.
        if (separator == std::string_view::npos || separator == 0) {
            if (auto dated = dateAmongWords(tokens, i, today)) {
                // Said under the line, so that the date is seen to be read.
                query.interpretation.push_back(SearchText::capitalized(dated->second.words));
                query.clauses.push_back(std::move(dated->second));
                i += dated->first;
                continue;
            }
            query.addFree(tokens[i]);
            i = next;
            continue;
        }
        const std::string typedKey = RuleText::lowerCased(token.substr(0, separator));
        std::string_view rawValue = token.substr(separator + 1);
        while (!rawValue.empty() && rawValue.front() == '"') {
            rawValue.remove_prefix(1);
        }
        while (!rawValue.empty() && rawValue.back() == '"') {
            rawValue.remove_suffix(1);
        }
        std::string value(rawValue);

        // The resolved key goes into the chip and the catalog lookup, while clause() and the tests
        // below get the key as typed.
        const auto alias = aliases().find(typedKey);
        const std::string key = alias == aliases().end() ? typedKey : alias->second;
        // A known key without a value, such as the "kind:" that adding() leaves at the end of the
        // line, is passed over, so a filter still being typed neither narrows the search nor is
        // searched as text.
        if (value.empty()) {
            const auto& choices = catalog();
            if (std::any_of(choices.begin(), choices.end(),
                            [&](const Choice& choice) { return choice.key == key; })) {
                i = next;
                continue;
            }
        }

        if ((typedKey == "date" || typedKey == "period" || typedKey == "before" ||
             typedKey == "after") &&
            i + 1 < tokens.size()) {
            std::string_view month = value;
            std::string lowered = RuleText::lowerCased(month);
            std::string_view word = lowered;
            while (!word.empty() && word.front() == '.') {
                word.remove_prefix(1);
            }
            while (!word.empty() && word.back() == '.') {
                word.remove_suffix(1);
            }
            // The space between a month and its year has split them into two tokens. For "date:"
            // with a known month and then "2018", the year is joined to the value and the filter's
            // span covers both tokens. Dots around the month are ignored only for this test and
            // stay in the value.
            const auto& year = tokens[i + 1];
            if (DateRange::months().contains(std::string(word)) &&
                SearchText::characterCount(year) == 4 && isWholeInteger(year)) {
                value += " " + year;
                next = i + 2;
            }
        }

        auto built = clause(typedKey, value, today, fiscalYearStartMonth);
        if (!built) {
            query.interpretation.push_back(L("Unknown filter %@: — searched as text", {typedKey},
                                             "Search: a filter it doesn't know, such as foo:"));
            // The whole token is searched, key included: "foo:bar" gives the terms "foo"* and
            // "bar"*.
            query.addFree(token);
            i = next;
            continue;
        }
        // In SQL the negation of NULL is NULL again, which WHERE treats as not true. With ifnull a
        // NULL becomes 0, and NOT turns that into 1.
        if (negated) {
            // A condition that cannot be told on a document (an amount it
            // lacks) does not hold there: the negation keeps that document.
            built->sql = "NOT ifnull((" + built->sql + "), 0)";
            // The documents that hold the condition are the ones left out.
            built->rows.clear();
            built->rowArguments.clear();
            built->words = L("not %@", {built->words},
                             "Search: a negated filter, such as “not kind: receipt”");
        }
        if (typedKey == "status") {
            query.mentionsStatus = true;
        }
        // Keeps the match text of the senders for the list of mails without documents. Two such
        // filters must both hold, so a and b become "(a) AND (b)"; the brackets keep an OR inside
        // one of them from reaching into the other.
        if (typedKey == "from" && !negated && !built->arguments.empty()) {
            const auto& senders = built->arguments.front();
            query.fromMatch =
                query.fromMatch ? "(" + *query.fromMatch + ") AND (" + senders + ")" : senders;
        }
        const std::string shown = SearchText::capitalized(built->words);
        query.interpretation.push_back(shown);
        query.filters.push_back(Filter{key, values(value), negated, shown, Span{i, next}});
        // Moving the condition empties it, so this comes after the last use of its words and
        // arguments.
        query.clauses.push_back(std::move(*built));
        i = next;
    }
    // The terms are shown without their quotes and with "…" for the prefix sign: "rent"* and "18"
    // read as rent… 18. The sentence goes to the front, before those of the filters. Without free
    // words the match stays absent.
    if (!query.freeText.empty()) {
        query.match = SearchText::joined(query.freeText, " ");
        std::vector<std::string> shown;
        for (const auto& term : query.freeText) {
            std::string plain;
            for (const char c : term) {
                if (c == '*') {
                    plain += "…";
                } else if (c != '"') {
                    plain += c;
                }
            }
            shown.push_back(std::move(plain));
        }
        query.interpretation.insert(
            query.interpretation.begin(),
            L("Text: %@", {SearchText::joined(shown, " ")}, "Search: the words searched for"));
    }
    return query;
}

} // namespace rz
