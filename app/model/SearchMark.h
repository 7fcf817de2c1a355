#pragma once

#include <QString>
#include <vector>

namespace rz {

// A piece of a shown text: plain, or one where the search found a hit.
struct MarkedRun {
    QString text;
    bool marked = false;
    bool operator==(const MarkedRun&) const = default;
};

// Where the words and numbers of a search stand in a text shown for a found
// document. Matching folds both sides like the full-text index does, so case,
// accents, ligatures and Arabic letter forms do not matter, and a number is
// found whatever group or decimal separator its text uses.
namespace SearchMark {

// The terms of a search line, folded, in order: blanks split it, quotes and
// parentheses are trimmed, and filters (with ":"), left-out words ("-…") and
// the operators OR and AND give none.
std::vector<QString> terms(const QString& search);

// `text` cut into runs: each word that begins with a term is marked over the
// length of the longest such term, each number run that begins with a number
// term's digits over those digits (over the whole run when the term stands
// for the amount's whole units). Without terms, the whole text plain. Empty
// runs are never made.
std::vector<MarkedRun> marked(const QString& text, const std::vector<QString>& terms);

// A full-text snippet, in which the index wrapped each hit in "[" and "]",
// as runs: the hits marked without their brackets, the rest plain. An
// unclosed "[" and everything after it stay plain.
std::vector<MarkedRun> snippet(const QString& text);

// The runs as rich text for a text item: every piece escaped, the marked ones
// in a span with these colours ("#rrggbb" or "#aarrggbb" names).
QString html(const std::vector<MarkedRun>& runs, const QString& ground, const QString& ink);
// The same with the marked runs emphasised instead: semibold in the colour
// `ink`, on no ground; plain runs keep the shown text's own font and colour.
QString emphasizedHtml(const std::vector<MarkedRun>& runs, const QString& ink);

} // namespace SearchMark
} // namespace rz
