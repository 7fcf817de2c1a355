#pragma once

#ifndef Q_MOC_RUN
#include "records/EntityRecord.h"
#include "rules/RuleDefinition.h"
#include "rules/Rules.h"
#endif
#include "Rules/RuleEditorDryRun.h"
#include "theme/ModelPresenter.h"

#include <QString>
#include <QVariantList>
#include <optional>
#include <span>
#include <vector>

namespace rz {

// The conditions a rule is saved with: every kind and origin test, and the
// text tests whose text is not blank. Texts stay exactly as typed.
std::vector<RuleSpec::Condition> usableConditions(std::span<const RuleSpec::Condition> when);
// The note under an ignore rule's actions: whether its usable conditions
// can all be decided on a mail's envelope; empty when it ignores nothing.
QString envelopeNote(const RuleSpec& rule);
// The dry run's sentence: what the rule would have matched and changed.
QString previewSentence(const Rules::Preview& preview);

// One rule being written or changed, for QML as `RuleEditorForm { model }`
// followed by `begin(ruleID, fromDraft)`. It works on its own copy of the
// rule; nothing reaches the store until a save succeeds. Every edit starts a
// fresh dry run on the worker pool; the last answer shows until a newer one
// arrives, but cannot be applied meanwhile.
class RuleEditorForm : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString ruleID READ ruleID NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    // Row counts change only when a row comes or goes, so that the rows'
    // fields keep their focus while their text is typed.
    Q_PROPERTY(int conditionCount READ conditionCount NOTIFY rowCountsChanged)
    Q_PROPERTY(int actionCount READ actionCount NOTIFY rowCountsChanged)
    // [{key, text, placeholder}] per condition.
    Q_PROPERTY(QVariantList conditions READ conditions NOTIFY changed)
    // [{key, value, control}] per action; control as ActionRow::valueControl.
    Q_PROPERTY(QVariantList actions READ actions NOTIFY changed)
    Q_PROPERTY(bool canRemoveCondition READ canRemoveCondition NOTIFY changed)
    Q_PROPERTY(bool canRemoveAction READ canRemoveAction NOTIFY changed)
    Q_PROPERTY(QVariantList conditionOptions READ conditionOptions NOTIFY changed)
    Q_PROPERTY(QVariantList kindOptions READ kindOptions NOTIFY changed)
    Q_PROPERTY(QVariantList actionOptions READ actionOptions NOTIFY changed)
    Q_PROPERTY(QVariantList categoryOptions READ categoryOptions NOTIFY changed)
    Q_PROPERTY(QVariantList businessOptions READ businessOptions NOTIFY changed)
    Q_PROPERTY(QVariantList vatOptions READ vatOptions NOTIFY changed)
    Q_PROPERTY(QString envelopeNote READ envelopeNote NOTIFY changed)
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY changed)
    Q_PROPERTY(QString previewSentence READ previewSentence NOTIFY changed)
    // The first six rows: [{vendor, date, text, untouched}].
    Q_PROPERTY(QVariantList previewRows READ previewRows NOTIFY changed)
    // "Save and apply" is offered while the preview shown would change a
    // document, and can be pressed (or Return used) only once that preview
    // is the dry run of the rule as it now stands.
    Q_PROPERTY(bool offersApply READ offersApply NOTIFY changed)
    Q_PROPERTY(bool canApply READ canApply NOTIFY changed)
    Q_PROPERTY(QString applyTitle READ applyTitle NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    // A dry run is going or waiting.
    Q_PROPERTY(bool previewing READ previewing NOTIFY changed)

public:
    explicit RuleEditorForm(QObject* parent = nullptr);

    // Starts from the stored rule `ruleID`, from the model's drafted rule,
    // or, with neither, from a new rule that files under the business's
    // first category. A stored id no longer there also starts a new rule.
    Q_INVOKABLE void begin(const QString& ruleID, bool fromDraft);

    const RuleSpec& spec() const { return spec_; }
    QString ruleID() const { return ruleID_; }
    QString heading() const;
    QString name() const { return QString::fromStdString(spec_.name); }
    void setName(const QString& name);
    int conditionCount() const { return static_cast<int>(spec_.when.size()); }
    int actionCount() const { return static_cast<int>(spec_.then.size()); }
    QVariantList conditions() const;
    QVariantList actions() const;
    bool canRemoveCondition() const { return spec_.when.size() != 1; }
    bool canRemoveAction() const { return spec_.then.size() != 1; }
    QVariantList conditionOptions() const;
    QVariantList kindOptions() const;
    QVariantList actionOptions() const;
    QVariantList categoryOptions() const;
    QVariantList businessOptions() const;
    QVariantList vatOptions() const;
    QString envelopeNote() const;
    bool hasPreview() const { return preview_.has_value(); }
    const std::optional<Rules::Preview>& preview() const { return preview_; }
    QString previewSentence() const;
    QVariantList previewRows() const;
    bool offersApply() const { return preview_ && preview_->wouldChange > 0; }
    bool canApply() const { return offersApply() && previewCurrent_; }
    QString applyTitle() const;
    QString problem() const { return problem_; }
    bool previewing() const { return dryRun_.running(); }

    Q_INVOKABLE void addCondition();
    Q_INVOKABLE void removeCondition(int index);
    // Choosing a type replaces the condition with a fresh one of that type.
    Q_INVOKABLE void chooseConditionKey(int index, const QString& key);
    // A typed text, or a kind chosen in the kind picker.
    Q_INVOKABLE void setConditionText(int index, const QString& text);

    Q_INVOKABLE void addAction();
    Q_INVOKABLE void removeAction(int index);
    Q_INVOKABLE void chooseActionKey(int index, const QString& key);
    // A value chosen in the row's picker, or the tag typed.
    Q_INVOKABLE void setActionValue(int index, const QString& value);

    // Saves the rule, and with `apply` applies it to the documents it
    // matches. True when saved: the sheet then closes (`saved`); false
    // keeps it open with the problem shown. Applying is refused (false,
    // nothing written) until the preview shown is that of the rule as it
    // stands, so that the rule applied is the one whose count was seen.
    Q_INVOKABLE bool save(bool apply);

Q_SIGNALS:
    void rowCountsChanged();
    void saved();

protected:
    void modelUpdated() override;

private:
    void edited(bool rowsCounted);
    void askPreview();
    void readBusinesses();

    QString ruleID_;
    RuleSpec spec_;
    QString problem_;
    std::optional<Rules::Preview> preview_;
    // Whether `preview_` answers the latest dry run asked for.
    bool previewCurrent_ = false;
    std::vector<EntityRecord> businesses_;
    RuleEditorDryRun dryRun_;
    bool begun_ = false;
};

} // namespace rz
