#pragma once

#include "theme/ModelPresenter.h"

#include <QString>
#include <QTimer>
#include <QVariantList>

namespace rz {

struct SourceRecord;

// What the sources screen lists: the active business's mailboxes and
// watched folders with their state, second line and numbers, the selected
// source, and the added-by-hand card. Rows are made again with every change
// of the model and every minute (for "synced 5 min ago").
class SourcesScreenModel : public ModelPresenter {
    Q_OBJECT
    // The store is opened as the accountant: the screen shows its notice alone.
    Q_PROPERTY(bool accountant READ accountant NOTIFY changed)
    // [{id, name, state, stateRole, subtitle, scanned, documents, summary,
    //   selected, mailbox}] in list order.
    Q_PROPERTY(QVariantList mailboxRows READ mailboxRows NOTIFY changed)
    Q_PROPERTY(QVariantList folderRows READ folderRows NOTIFY changed)
    // The source shown as selected: the chosen one while it is listed, else
    // the first mailbox, else the first folder; empty without any.
    Q_PROPERTY(QString selectedID READ selectedID NOTIFY changed)
    Q_PROPERTY(QString byHandCount READ byHandCount NOTIFY changed)

public:
    explicit SourcesScreenModel(QObject* parent = nullptr);

    bool accountant() const;
    QVariantList mailboxRows() const;
    QVariantList folderRows() const;
    QString selectedID() const;
    QString byHandCount() const;

    // A click on a row.
    Q_INVOKABLE void select(const QString& id);
    // The empty state's buttons.
    Q_INVOKABLE void addMailbox();
    Q_INVOKABLE void watchFolder();
    // The file chooser of Add document, for the files added by hand.
    Q_INVOKABLE void addDocument();

private:
    QVariantMap row(const SourceRecord& source, const QString& selected) const;

    QTimer minute_;
};

} // namespace rz
