#pragma once

#include "theme/ModelPresenter.h"

#include <QVariantList>
#include <string>

namespace rz {

// What a filter value reads as in the menus: a document kind or a VAT
// treatment by its label, any other value as written.
QString filterValueTitle(const std::string& key, const std::string& value);

// The filter chips of the last search and the "Add filter" menu over the
// search line being typed. Neither keeps filter state: every action
// rewrites the search line through the search language's editing and the
// chips follow the line's next parse.
class SearchFilterChipsModel : public ModelPresenter {
    Q_OBJECT
    // [{index, words, negated}] in the order of the line.
    Q_PROPERTY(QVariantList chips READ chips NOTIFY changed)
    Q_PROPERTY(qint64 request READ request NOTIFY changed)

public:
    explicit SearchFilterChipsModel(QObject* parent = nullptr);

    QVariantList chips() const;
    qint64 request() const;

    // The menu of chip `index`: {values: [{value, checked}], negate: the
    // text of the item that turns the filter into its opposite}.
    Q_INVOKABLE QVariantMap chipMenu(int index) const;
    Q_INVOKABLE void choose(int index, const QString& value);
    Q_INVOKABLE void toggle(int index);
    Q_INVOKABLE void remove(int index);

    // The "Add filter" menu, built anew each time from the typed line:
    // [{key, title, values: [{value, checked}], custom}] in catalog order;
    // `custom` adds a last item for a value of one's own.
    Q_INVOKABLE QVariantList addMenu() const;
    Q_INVOKABLE void add(const QString& key, const QString& value);
    Q_INVOKABLE void addBare(const QString& key);
};

} // namespace rz
