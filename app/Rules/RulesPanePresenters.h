#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "rules/Rules.h"
#endif
#include "core/Instant.h"
#include "records/RuleRecord.h"
#include "rules/RulesTransfer.h"
#include "theme/ModelPresenter.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <set>
#include <string>

Q_DECLARE_METATYPE(rz::RulesTransfer::Plan)

namespace rz {

class AppModel;

// How often a rule matched: "No matches yet", the count, or the count and
// how long ago the last match was.
QString rulesPaneHits(const RuleRecord& record, Instant now);

// The heading of one section of the import sheet: its title and how many
// items it lists.
QString rulesImportSectionHeading(const QString& title, qsizetype count);

// The rules pane for QML: `RulesPaneModel { model }`. The rows in run order,
// the last problem a change or an import plan met, the suggestion switch,
// and the plan of a rules file waiting in the import sheet.
class RulesPaneModel : public ModelPresenter {
    Q_OBJECT
    // [{id, name, summary, hits, enabled, first, last}]
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)
    Q_PROPERTY(bool suggestRules READ suggestRules NOTIFY changed)
    // The plan shown by the import sheet; invalid while none is.
    Q_PROPERTY(QVariant importPlan READ importPlan NOTIFY importPlanChanged)
    Q_PROPERTY(bool importing READ importing NOTIFY importPlanChanged)

public:
    explicit RulesPaneModel(QObject* parent = nullptr);

    QVariantList rows() const { return rows_; }
    QString problem() const { return problem_; }
    bool suggestRules() const;
    QVariant importPlan() const;
    bool importing() const { return plan_.has_value(); }

    Q_INVOKABLE void setEnabled(const QString& ruleID, bool enabled);
    // -1 runs the rule earlier, +1 later.
    Q_INVOKABLE void move(const QString& ruleID, int step);
    Q_INVOKABLE void remove(const QString& ruleID);
    Q_INVOKABLE void setSuggestRules(bool on);
    // Asks for a rules file; a plan opens the import sheet, a file that
    // cannot be used shows its sentence, a cancelled panel changes nothing.
    Q_INVOKABLE void beginImport();
    Q_INVOKABLE void endImport();

Q_SIGNALS:
    void problemChanged();
    void importPlanChanged();

protected:
    void modelUpdated() override;

private:
    void change(const std::function<void(Rules&)>& body);
    void setProblem(const QString& problem);
    void readRows();

    QVariantList rows_;
    QString problem_;
    std::optional<RulesTransfer::Plan> plan_;
};

// The import sheet for QML: `RulesImportModel { model; plan }`. Everything it
// shows comes from the plan; the choice per conflict starts on the
// business's own version.
class RulesImportModel : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QVariant plan READ plan WRITE setPlan NOTIFY planChanged)
    Q_PROPERTY(bool nothingNew READ nothingNew NOTIFY planChanged)
    Q_PROPERTY(QString title READ title NOTIFY planChanged)
    // [{heading, items}], the items already joined.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY planChanged)
    // [{id, text, useFile}]
    Q_PROPERTY(QVariantList conflicts READ conflicts NOTIFY choicesChanged)
    // [{value, label}] of the choice per conflict.
    Q_PROPERTY(QVariantList choices READ choices NOTIFY planChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)

public:
    explicit RulesImportModel(QObject* parent = nullptr);

    QVariant plan() const;
    void setPlan(const QVariant& plan);
    bool nothingNew() const { return plan_.nothingNew(); }
    QString title() const;
    QVariantList sections() const;
    QVariantList conflicts() const;
    QVariantList choices() const;
    QString problem() const { return problem_; }

    const std::set<std::string>& useFile() const { return useFile_; }
    Q_INVOKABLE void setUseFile(const QString& conflictID, bool useFile);
    // Merges the file as chosen; true when done and the sheet may close.
    Q_INVOKABLE bool importNow();

Q_SIGNALS:
    void planChanged();
    void choicesChanged();
    void problemChanged();

private:
    RulesTransfer::Plan plan_;
    std::set<std::string> useFile_;
    QString problem_;
};

// The export sheet for QML: `RulesExportModel { model }`.
class RulesExportModel : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(bool includeIdentifiers READ includeIdentifiers WRITE setIncludeIdentifiers NOTIFY
                   includeIdentifiersChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)

public:
    explicit RulesExportModel(QObject* parent = nullptr);

    bool includeIdentifiers() const { return includeIdentifiers_; }
    void setIncludeIdentifiers(bool include);
    QString problem() const { return problem_; }

    // Writes the file where the user chooses; true when the sheet may close
    // (written, or the panel cancelled).
    Q_INVOKABLE bool exportNow();

Q_SIGNALS:
    void includeIdentifiersChanged();
    void problemChanged();

private:
    bool includeIdentifiers_ = false;
    QString problem_;
};

} // namespace rz
