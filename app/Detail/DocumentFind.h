#pragma once

#include "ledger/FindInDocument.h"
#include "theme/ModelPresenter.h"

#include <QString>
#include <QVariantList>
#include <vector>

namespace rz {

// The current hit after stepping `step` (+1 next, -1 previous) from
// `index` among `count` hits, round the ends: past the last is the first,
// before the first is the last. With no hits the index stays.
int findStep(int index, int step, int count);
// The find bar's counter: empty for an empty text, "No match" without
// hits, else "2 of 7" for the current hit (from 0) and the number of hits.
QString findCounter(const QString& text, int index, int count);
// The line under the field for the current hit: "p. 1 · " and its context.
QString findHitLine(std::int64_t page, const std::string& context);
// Hits for QML: [{page, x, y, width, height, context}], boxes in page points
// from the lower-left corner.
QVariantList findHitList(const std::vector<FindInDocument::Hit>& hits);

// The find bar's work for QML: `DocumentFind { model; documentID }`. The
// pane keeps the find state itself (text, hits, current hit); this only
// searches and words it.
class DocumentFind : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString documentID MEMBER documentID_ NOTIFY changed)

public:
    explicit DocumentFind(QObject* parent = nullptr);

    // The hits of `text` in the document's stored text (every time read
    // afresh); none for a blank text or a document without stored text.
    Q_INVOKABLE QVariantList search(const QString& text) const;
    Q_INVOKABLE int step(int index, int step, int count) const {
        return findStep(index, step, count);
    }
    Q_INVOKABLE QString counter(const QString& text, int index, int count) const {
        return findCounter(text, index, count);
    }
    // The line for the hit at `index` of `hits`; empty when there is none.
    Q_INVOKABLE QString hitLine(const QVariantList& hits, int index) const;

private:
    QString documentID_;
};

} // namespace rz
