#pragma once

#include "Settings/SettingsFacet.h"
#include "core/Instant.h"
#include "records/CategoryRecord.h"
#include "theme/ModelPresenter.h"

#include <QHash>
#include <QString>
#include <QVariantList>
#include <optional>
#include <string_view>

namespace rz {

namespace category_settings {

// The word the table shows for a kind: "expense", "income" or "neither".
QString kindWord(CategoryRecord::Kind kind);
// The kind picker's choices, in order: Expense, Income, Neither; each value
// is the kind's stored name.
QVariantList kindOptions();
// How many documents an archived category still holds: "12 docs".
QString documentsText(std::int64_t count);

} // namespace category_settings

// The categories pane: the business's categories with their names, kinds,
// accountant codes and document counts, their order, archiving and
// restoring, new categories and the accountant's kit. Names and codes typed
// into the table stay drafts until committed; any reload of the model (so
// any successful change, here or elsewhere) discards every draft. On the
// accountant profile only codes are edited: names stay as the owner made
// them and no category is added.
class CategorySettings : public ModelPresenter {
    Q_OBJECT
    // The categories that are not archived, in the business's order: id,
    // name and code (the draft when there is one), kind (stored name),
    // kindWord, income, count and countText (its digits as the interface
    // writes them), first and last.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // The archived categories, in the business's order: id, name, count and
    // countText.
    Q_PROPERTY(QVariantList archivedRows READ archivedRows NOTIFY changed)
    Q_PROPERTY(bool accountant READ accountant NOTIFY changed)
    Q_PROPERTY(QVariantList kindOptions READ kindOptions CONSTANT)
    Q_PROPERTY(QString newName READ newName WRITE setNewName NOTIFY newNameChanged)
    // Whether the Add button is enabled: the new name holds more than white space.
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY newNameChanged)
    Q_PROPERTY(QString newKind READ newKind WRITE setNewKind NOTIFY newKindChanged)
    // The sentence of the last failed change; empty when it succeeded.
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)
    // What the last kit import said; empty before one and after a cancelled one.
    Q_PROPERTY(QString kitResult READ kitResult NOTIFY kitResultChanged)

public:
    explicit CategorySettings(QObject* parent = nullptr);

    QVariantList rows() const;
    QVariantList archivedRows() const;
    bool accountant() const;
    QVariantList kindOptions() const { return category_settings::kindOptions(); }
    QString newName() const { return newName_; }
    void setNewName(const QString& name);
    bool canAdd() const { return !newName_.trimmed().isEmpty(); }
    QString newKind() const;
    void setNewKind(const QString& kind);
    QString problem() const { return problem_; }
    QString kitResult() const { return kitResult_; }

    // The drafts by category id, as typed.
    const QHash<QString, QString>& names() const { return names_; }
    const QHash<QString, QString>& codes() const { return codes_; }

    // Keep what was typed into a row's name or code field. Typing does not
    // redraw the rows: the field already shows it, and keeps its focus.
    Q_INVOKABLE void setName(const QString& categoryID, const QString& text);
    Q_INVOKABLE void setCode(const QString& categoryID, const QString& text);
    // Store a row's draft; a failure keeps the draft and shows its sentence.
    Q_INVOKABLE void commitName(const QString& categoryID);
    Q_INVOKABLE void commitCode(const QString& categoryID);
    // Adds a category of the new name and kind; success empties the name.
    Q_INVOKABLE void add();
    // One place along the business's list; a refusal is not shown. Whether
    // the list was written (a focused button then follows its category).
    Q_INVOKABLE bool moveUp(const QString& categoryID);
    Q_INVOKABLE bool moveDown(const QString& categoryID);
    Q_INVOKABLE void archive(const QString& categoryID);
    Q_INVOKABLE void restore(const QString& categoryID);
    // Asks for a kit and imports it; its sentence becomes the kit note.
    Q_INVOKABLE void importKit();

Q_SIGNALS:
    void newNameChanged();
    void newKindChanged();
    void problemChanged();
    void kitResultChanged();

protected:
    void modelUpdated() override;

private:
    Instant now() const;
    std::optional<QString> change(const SettingsFacet::CategoryChange& edit);
    void setProblem(const std::optional<QString>& sentence);
    // Runs `edit` with a row's draft; success drops the draft.
    void commit(QHash<QString, QString>& drafts, const QString& categoryID,
                void (Categories::*edit)(std::string_view, std::string_view, Instant));

    QHash<QString, QString> names_;
    QHash<QString, QString> codes_;
    QString newName_;
    CategoryRecord::Kind newKind_ = CategoryRecord::Kind::expense;
    QString problem_;
    QString kitResult_;
    qint64 seenRevision_ = -1;
};

} // namespace rz
