/*
 * Searches one document's text for the find bar and words the result for QML. Hits leave as
 * variant maps, and the line under the field is later built from the same maps, so the keys
 * written by findHitList and read by hitLine must match. Pages and hit indexes count from 0 and
 * become 1-based only in the texts.
 */
#include "Detail/DocumentFind.h"

#include "Detail/DetailFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"

#include <QVariantMap>

namespace rz {

int findStep(int index, int step, int count) {
    if (count <= 0) {
        return index;
    }
    // The remainder keeps the sign of the dividend in C++, so count is added once more: from index
    // 0 of 7 with step -1, -1 % 7 is -1, and (-1 + 7) % 7 is 6, the last hit.
    return (((index + step) % count) + count) % count;
}

QString findCounter(const QString& text, int index, int count) {
    if (text.isEmpty()) {
        return {};
    }
    if (count <= 0) {
        return QString::fromStdString(L("No match"));
    }
    return QString::fromStdString(
        L("%lld of %lld", {static_cast<long long>(index + 1), static_cast<long long>(count)}));
}

QString findHitLine(std::int64_t page, const std::string& context) {
    return QString::fromStdString(L("p. %lld", {LocalizedArgument::ungrouped(page + 1)}) +
                                  Interface::separator() + context);
}

QVariantList findHitList(const std::vector<FindInDocument::Hit>& hits) {
    QVariantList list;
    list.reserve(static_cast<qsizetype>(hits.size()));
    for (const FindInDocument::Hit& hit : hits) {
        list.append(QVariantMap{{QStringLiteral("page"), qint64(hit.page)},
                                {QStringLiteral("x"), hit.box.x},
                                {QStringLiteral("y"), hit.box.y},
                                {QStringLiteral("width"), hit.box.w},
                                {QStringLiteral("height"), hit.box.h},
                                {QStringLiteral("context"), QString::fromStdString(hit.context)}});
    }
    return list;
}

DocumentFind::DocumentFind(QObject* parent) : ModelPresenter({&AppModel::storeChanged}, parent) {}

QVariantList DocumentFind::search(const QString& text) const {
    return model_ ? findHitList(model_->detail().find(text, documentID_)) : QVariantList();
}

QString DocumentFind::hitLine(const QVariantList& hits, int index) const {
    // The index comes from QML apart from the list, so it may not fit these hits; out of range
    // gives an empty line.
    if (index < 0 || index >= hits.size()) {
        return {};
    }
    const QVariantMap hit = hits.at(index).toMap();
    return findHitLine(hit.value(QStringLiteral("page")).toLongLong(),
                       hit.value(QStringLiteral("context")).toString().toStdString());
}

} // namespace rz
