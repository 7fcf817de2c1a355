/*
 * Turns a search line into folded terms, finds them in a shown text and renders the result as rich
 * text. The terms from `terms` go to `marked`, which folds the shown text piece by piece and
 * compares beginnings, while `snippet` makes the same kind of runs from bracketed text. Either
 * list can then go to `html` or `emphasizedHtml`. Positions count code points of the unfolded
 * text, because folding may change lengths and the runs have to keep the original spelling.
 */
#include "model/SearchMark.h"

#include "core/SearchFold.h"

#include <QChar>
#include <QList>
#include <optional>
#include <string>
#include <utility>

namespace rz::SearchMark {

namespace {

// Characters that may stand between the digits of one number, including the no-break, narrow
// no-break and thin spaces. They count only in number matching; elsewhere they end a word.
bool isJoiner(char32_t c) {
    switch (c) {
    case U' ':
    case U'\u00A0':
    case U'\u202F':
    case U'\u2009':
    case U'.':
    case U',':
    case U'\'':
        return true;
    default:
        return false;
    }
}

bool isLetter(char32_t c) {
    return QChar::isLetter(c);
}
bool isNumeric(char32_t c) {
    return QChar::isNumber(c);
}

QString fromUcs4(const std::u32string& text, std::size_t from, std::size_t to) {
    return QString::fromUcs4(text.data() + from, static_cast<qsizetype>(to - from));
}

// One element per code point, so an index never falls inside a surrogate pair.
std::u32string toUcs4(const QString& text) {
    const auto list = text.toUcs4();
    return std::u32string(list.begin(), list.end());
}

std::string foldedUtf8(const std::u32string& text, std::size_t from, std::size_t to) {
    return SearchFold::fold(fromUcs4(text, from, to).toStdString());
}

// Counts code points rather than bytes, which makes the length of a folded term comparable with
// positions in the shown text.
qsizetype charCount(const std::string& utf8) {
    return QString::fromStdString(utf8).toUcs4().size();
}

// The digits of a number term (folded), or none when the term is not one.
std::optional<std::string> numberDigits(const QString& term) {
    // Joiners are dropped and any other character disqualifies the term: "1,234.56" gives
    // "123456", "12a" gives none, and so does a lone ".".
    const auto chars = toUcs4(term);
    std::u32string digits;
    for (char32_t c : chars) {
        if (isNumeric(c)) {
            digits.push_back(c);
        } else if (!isJoiner(c)) {
            return std::nullopt;
        }
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    return SearchFold::fold(QString::fromUcs4(digits.data(), digits.size()).toStdString());
}

// Both are positions in the shown text, one past the last code point: where the mark stops, and
// where the whole number stops.
struct NumberMatch {
    std::size_t markEnd;
    std::size_t runEnd;
};

// Expects a numeric character at `from`, which `marked` checks. It gathers the digits of the
// number without their joiners, then picks the longest search number they begin with.
std::optional<NumberMatch> numberMatch(const std::u32string& text, std::size_t from,
                                       const std::vector<std::string>& numbers) {
    // For each digit, the text position just after it, which leads from a count of digits back to
    // the shown text across the joiners.
    std::vector<std::size_t> digitEnds;
    std::u32string digits;
    // How many digits came before the latest comma or point; a later one overwrites it, so
    // "1.234,56" ends with 4.
    std::optional<std::size_t> beforeSeparator;
    std::size_t at = from;
    while (at < text.size()) {
        const char32_t c = text[at];
        if (isNumeric(c)) {
            digits.push_back(c);
            digitEnds.push_back(at + 1);
            // A joiner belongs to the number only when a digit follows directly, so the full stop
            // after "12." stays outside.
            ++at;
        } else if (isJoiner(c) && at + 1 < text.size() && isNumeric(text[at + 1])) {
            if (c == U',' || c == U'.') {
                beforeSeparator = digits.size();
            }
            ++at;
        } else {
            break;
        }
    }
    const std::string run =
        SearchFold::fold(QString::fromUcs4(digits.data(), digits.size()).toStdString());
    const std::string* winner = nullptr;
    for (const auto& number : numbers) {
        if (run.starts_with(number) && (!winner || number.size() > winner->size())) {
            winner = &number;
        }
    }
    if (!winner) {
        return std::nullopt;
    }
    const auto k = static_cast<std::size_t>(charCount(*winner));
    // Exactly two digits after the last comma or point are taken as decimals. In "1 234,56" the
    // term 1234 covers all 4 digits before the comma, so the mark takes in ",56" as well.
    if (beforeSeparator && digits.size() - *beforeSeparator == 2 && k == *beforeSeparator) {
        return NumberMatch{at, at};
    }
    // Otherwise the mark stops after the k-th digit: 123 in "1 234,56" marks "1 23".
    return NumberMatch{digitEnds[k - 1], at};
}

} // namespace

std::vector<QString> terms(const QString& search) {
    std::vector<QString> result;
    std::vector<QString> pieces;
    std::u32string piece32;
    // The added space closes the last piece through the same branch as the others.
    for (char32_t c : toUcs4(search) + U' ') {
        if (QChar::isSpace(c)) {
            if (!piece32.empty()) {
                pieces.push_back(QString::fromUcs4(piece32.data(), piece32.size()));
            }
            piece32.clear();
        } else {
            piece32.push_back(c);
        }
    }
    for (QString piece : pieces) {
        const auto trimmable = [](QChar c) { return c == u'"' || c == u'(' || c == u')'; };
        while (!piece.isEmpty() && trimmable(piece.front())) {
            piece.remove(0, 1);
        }
        while (!piece.isEmpty() && trimmable(piece.back())) {
            piece.chop(1);
        }
        // Tested after trimming, so "(-paid)" is left out too. The operators match in capitals
        // only; "or" remains an ordinary term.
        if (piece.isEmpty() || piece.startsWith(u'-') || piece.contains(u':') ||
            piece == QLatin1String("OR") || piece == QLatin1String("AND")) {
            continue;
        }
        const auto folded = QString::fromStdString(SearchFold::fold(piece.toStdString()));
        // An empty term would count as the beginning of every word.
        if (!folded.isEmpty()) {
            result.push_back(folded);
        }
    }
    return result;
}

// Expects terms that are already folded, as `terms` returns them; only the shown text is folded
// here.
std::vector<MarkedRun> marked(const QString& shown, const std::vector<QString>& terms) {
    std::vector<MarkedRun> runs;
    if (shown.isEmpty()) {
        return runs;
    }
    if (terms.empty()) {
        runs.push_back({shown, false});
        return runs;
    }
    std::vector<std::string> folded;
    std::vector<std::string> numbers;
    for (const auto& term : terms) {
        folded.push_back(term.toStdString());
        // A number term stays in `folded` too, so it can also match as the beginning of a word.
        if (auto digits = numberDigits(term)) {
            numbers.push_back(std::move(*digits));
        }
    }
    const std::u32string text = toUcs4(shown);
    // Plain text collects here until a mark or the end, so neighbouring plain pieces become one
    // run.
    std::u32string pending;
    const auto flush = [&] {
        if (!pending.empty()) {
            runs.push_back({QString::fromUcs4(pending.data(), pending.size()), false});
            pending.clear();
        }
    };
    // Flushes first to keep the runs in text order.
    const auto mark = [&](std::size_t from, std::size_t to) {
        flush();
        if (to > from) {
            runs.push_back({fromUcs4(text, from, to), true});
        }
    };
    std::size_t at = 0;
    while (at < text.size()) {
        const char32_t c = text[at];
        if (!isLetter(c) && !isNumeric(c)) {
            pending.push_back(c);
            ++at;
            continue;
        }
        // Numbers are tried before words, since a word would end at the first separator. Without a
        // match, the digits are handled as a word below, which is how a term such as "3b" is
        // found.
        if (isNumeric(c) && !numbers.empty()) {
            if (const auto match = numberMatch(text, at, numbers)) {
                mark(at, match->markEnd);
                pending.append(text, match->markEnd, match->runEnd - match->markEnd);
                // Skips the rest of the number, so its later digit groups are not tested as words
                // of their own: after a hit on 1 in "1 234", the 234 stays plain.
                at = match->runEnd;
                continue;
            }
        }
        std::size_t end = at;
        while (end < text.size() && (isLetter(text[end]) || isNumeric(text[end]))) {
            ++end;
        }
        // Only the beginning of the whole word is compared, so "voice" does not mark part of
        // "invoice".
        const std::string word = foldedUtf8(text, at, end);
        const std::string* winner = nullptr;
        qsizetype winnerLength = 0;
        for (const auto& term : folded) {
            if (!word.starts_with(term)) {
                continue;
            }
            const qsizetype length = charCount(term);
            if (!winner || length > winnerLength) {
                winner = &term;
                winnerLength = length;
            }
        }
        if (!winner) {
            pending.append(text, at, end - at);
            at = end;
            continue;
        }
        std::size_t cut = end;
        // Looks for the shortest piece of the shown word whose folded form is as long as the term.
        // Where one character folds to two, as "œ" to "oe" would, the term "o" marks that
        // character whole.
        for (std::size_t candidate = at + 1; candidate <= end; ++candidate) {
            if (charCount(foldedUtf8(text, at, candidate)) >= winnerLength) {
                cut = candidate;
                break;
            }
        }
        mark(at, cut);
        pending.append(text, cut, end - cut);
        at = end;
    }
    flush();
    return runs;
}

// Reads "a [b] c" as plain "a ", marked "b" and plain " c". An empty pair "[]" leaves no run, and
// a "]" with no "[" before it stays in the plain text.
std::vector<MarkedRun> snippet(const QString& text) {
    std::vector<MarkedRun> runs;
    QString rest = text;
    while (true) {
        const auto open = rest.indexOf(u'[');
        const auto close = open < 0 ? -1 : rest.indexOf(u']', open + 1);
        if (open < 0 || close < 0) {
            break;
        }
        if (open > 0) {
            runs.push_back({rest.left(open), false});
        }
        if (close > open + 1) {
            runs.push_back({rest.mid(open + 1, close - open - 1), true});
        }
        rest = rest.mid(close + 1);
        if (rest.isEmpty()) {
            break;
        }
    }
    if (!rest.isEmpty()) {
        runs.push_back({rest, false});
    }
    return runs;
}

QString html(const std::vector<MarkedRun>& runs, const QString& ground, const QString& ink) {
    QString out;
    for (const auto& run : runs) {
        const QString escaped = run.text.toHtmlEscaped();
        if (run.marked) {
            // All three values go into one `arg` call, so a "%1" within the shown text is not
            // taken for a placeholder, as it could be with chained calls.
            out += QStringLiteral("<span style=\"background-color:%1;color:%2\">%3</span>")
                       .arg(ground, ink, escaped);
        } else {
            out += escaped;
        }
    }
    return out;
}

// Escapes plain and marked runs alike, so markup characters in the document's text appear as text.
QString emphasizedHtml(const std::vector<MarkedRun>& runs, const QString& ink) {
    QString out;
    for (const auto& run : runs) {
        const QString escaped = run.text.toHtmlEscaped();
        out += run.marked ? QStringLiteral("<span style=\"font-weight:600;color:%1\">%2</span>")
                                .arg(ink, escaped)
                          : escaped;
    }
    return out;
}

} // namespace rz::SearchMark
