/*
 * Holds the search terms and the picked label in one shared object whose setters signal only real
 * changes, so bindings are not run again for an equal value.
 */
#include "theme/SettingsHighlight.h"

#include "core/SearchFold.h"
#include "model/SearchMark.h"

#include <vector>

namespace rz {

SettingsHighlight& SettingsHighlight::shared() {
    static SettingsHighlight highlight;
    return highlight;
}

void SettingsHighlight::setLabel(const QString& label) {
    if (label == label_) {
        return;
    }
    label_ = label;
    Q_EMIT labelChanged();
}

void SettingsHighlight::setTerms(const QStringList& terms) {
    if (terms == terms_) {
        return;
    }
    terms_ = terms;
    Q_EMIT termsChanged();
}

void SettingsHighlight::search(const QString& query) {
    // After folding, simplified() turns tabs and runs of blanks into single spaces, so the split
    // gives one term a word.
    const QString folded = QString::fromStdString(SearchFold::fold(query.toStdString()));
    setTerms(folded.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

QString SettingsHighlight::marked(const QString& text, const QString& ground,
                                  const QString& ink) const {
    const std::vector<QString> terms(terms_.begin(), terms_.end());
    return SearchMark::html(SearchMark::marked(text, terms), ground, ink);
}

} // namespace rz
