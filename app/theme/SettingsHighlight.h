#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace rz {

// What the settings search has found, shared by every pane: the folded words
// of the query (marked in headers and rows) and the label of the row the
// person picked from the results (that row flashes). Main thread only.
class SettingsHighlight : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
    Q_PROPERTY(QStringList terms READ terms WRITE setTerms NOTIFY termsChanged)

public:
    static SettingsHighlight& shared();

    QString label() const { return label_; }
    void setLabel(const QString& label);
    QStringList terms() const { return terms_; }
    void setTerms(const QStringList& terms);

    // Takes the query's words (split at any blank), folded the way the
    // search index folds them; a blank query leaves no terms.
    Q_INVOKABLE void search(const QString& query);
    // `text` as rich text with every hit of the terms on `ground` in `ink`;
    // the text escaped, unmarked when there are no terms.
    Q_INVOKABLE QString marked(const QString& text, const QString& ground,
                               const QString& ink) const;

Q_SIGNALS:
    void labelChanged();
    void termsChanged();

private:
    QString label_;
    QStringList terms_;
};

} // namespace rz
