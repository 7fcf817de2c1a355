#pragma once

#include "Intake/IntakeFacet.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <optional>
#include <string>
#include <vector>

namespace rz {

class AppModel;

// The stored choice of folders: a compact JSON array of the names, a slash
// written as a backslash and a slash.
std::string chosenFoldersJson(const std::vector<std::string>& names);

// The folder chooser of one mailbox: asks the model for the mailbox's
// folders once, shows them ticked as the mailbox reads them, and on Save
// stores the ticked names in the mailbox's row. Nothing changes on the
// server; an answer that arrives after the sheet has gone is dropped.
class FolderChooserForm : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY changed)
    // The mailbox: its source id, among the model's mailboxes.
    Q_PROPERTY(QString sourceID READ sourceID WRITE setSourceID NOTIFY changed)
    Q_PROPERTY(QString kicker READ kicker NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // Each folder as {name, use, selected}, in the server's order; `use` is
    // its special use without the backslash, or empty.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    // Advice that fits the mailbox's provider, under the list; empty for
    // servers that need none (Gmail's tabs are no folders).
    Q_PROPERTY(QString hint READ hint NOTIFY changed)

public:
    explicit FolderChooserForm(QObject* parent = nullptr);

    QObject* model() const;
    void setModel(QObject* model);
    const QString& sourceID() const { return sourceID_; }
    void setSourceID(const QString& id);
    // The mailbox's row itself, when the caller has it at hand.
    void setSource(const SourceRecord& source);

    QString kicker() const;
    bool loading() const { return loading_; }
    const QString& error() const { return error_; }
    QVariantList rows() const;
    bool canSave() const;
    QString hint() const;
    const IntakeFacet::FolderChoices& folders() const { return folders_; }
    const std::optional<SourceRecord>& source() const { return source_; }

    Q_INVOKABLE void setSelected(int index, bool selected);
    // Stores the ticked names (in the server's order) and asks for the sheet
    // to close at once, without waiting for the write.
    Q_INVOKABLE void save();

Q_SIGNALS:
    void changed();
    void closeRequested();

private:
    void load();

    QPointer<AppModel> model_;
    QString sourceID_;
    std::optional<SourceRecord> source_;
    IntakeFacet::FolderChoices folders_;
    QString error_;
    bool loading_ = true;
    bool requested_ = false;
};

} // namespace rz
