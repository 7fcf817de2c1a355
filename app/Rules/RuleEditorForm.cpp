/*
 * Holds an editable copy of one rule and turns the row edits made in QML into changes of that
 * copy. begin() fills the copy; the setters then check their index, change spec_ and end in
 * edited(), which asks for a new dry run and sends the signals. The answer comes back later
 * through the callback given to dryRun_ and sets preview_ and previewCurrent_, which together
 * decide whether save(true) is accepted. save() writes the copy through the model's reviewing
 * part, with the blank conditions taken out.
 */
#include "Rules/RuleEditorForm.h"

#include "Review/ReviewFacet.h"
#include "Rules/ActionRow.h"
#include "Rules/ConditionRow.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "store/Business.h"
#include "store/Store.h"

#include <QVariantMap>
#include <algorithm>

namespace rz {

namespace {

using Condition = RuleSpec::Condition;
using Action = RuleSpec::Action;

// The most documents one dry run examines, and the rows the well shows.
constexpr std::int64_t ruleEditorDryRunLimit = 10'000;
constexpr std::size_t ruleEditorRowsShown = 6;

// White space alone counts as blank, so a text of two spaces is treated like an empty one.
bool ruleEditorBlank(const std::string& text) {
    return QString::fromStdString(text).trimmed().isEmpty();
}

bool ruleEditorIgnores(const RuleSpec& rule) {
    return std::any_of(rule.then.begin(), rule.then.end(),
                       [](const Action& action) { return action.which() == Action::Case::ignore; });
}

} // namespace

std::vector<Condition> usableConditions(std::span<const Condition> when) {
    std::vector<Condition> usable;
    for (const Condition& condition : when) {
        // A kind or origin test is kept whatever its value is, while a text test needs a text. A
        // kind test, a blank vendor text and a vendor text "Acme" therefore leave two conditions,
        // in their old order.
        const bool chosen = condition.which() == Condition::Case::kind ||
                            condition.which() == Condition::Case::originKind;
        if (chosen || !ruleEditorBlank(condition.value())) {
            usable.push_back(condition);
        }
    }
    return usable;
}

QString envelopeNote(const RuleSpec& rule) {
    if (!ruleEditorIgnores(rule)) {
        return {};
    }
    // Judged on the conditions that save() would store, so a row just added and still blank does
    // not change the note.
    const RuleSpec checked{rule.name, usableConditions(rule.when), rule.then};
    if (Rules::checkableAtTriage(checked)) {
        return QString::fromStdString(
            L("Checked on the envelope: matching mail is never downloaded. Documents already in "
              "review are rejected as not a document; approved ones are never touched.",
              {}, "Rule editor: note under a rule that ignores mail by sender or subject"));
    }
    return QString::fromStdString(
        L("Only the sender and the subject can be checked before downloading. With other "
          "conditions the document is read first, then rejected as not a document.",
          {}, "Rule editor: note under a rule that ignores documents by other conditions"));
}

QString previewSentence(const Rules::Preview& preview) {
    const auto matched = static_cast<long long>(preview.rows.size());
    const auto changing = static_cast<long long>(preview.wouldChange);
    if (matched == 0) {
        return QString::fromStdString(L("This rule wouldn't have matched anything yet."));
    }
    // The 10,000 is written out in the sentence and not passed in, so it has to change together
    // with ruleEditorDryRunLimit.
    if (preview.truncated) {
        return QString::fromStdString(
            L("This rule would have matched %lld documents (in the 10,000 most recent); %lld "
              "would change.",
              {matched, changing},
              "Rule editor dry run: documents matched, then how many would change"));
    }
    return QString::fromStdString(
        L("This rule would have matched %lld documents; %lld would change.", {matched, changing},
          "Rule editor dry run: documents matched, then how many would change"));
}

RuleEditorForm::RuleEditorForm(QObject* parent)
    : ModelPresenter({&AppModel::storeChanged, &AppModel::entityChanged,
                      &AppModel::categoriesChanged, &AppModel::revisionChanged},
                     parent),
      dryRun_([this](const std::optional<Rules::Preview>& preview) {
          // A failed run arrives here too, as an absent preview. It replaces the old one and
          // counts as current, yet canApply() stays false because offersApply() needs a preview.
          preview_ = preview;
          previewCurrent_ = true;
          Q_EMIT changed();
      }) {}

void RuleEditorForm::begin(const QString& ruleID, bool fromDraft) {
    begun_ = true;
    ruleID_.clear();
    problem_.clear();
    spec_ = RuleSpec{};
    bool found = false;
    // A draft goes before an id. ruleID_ stays empty for it, so save() stores it as a new rule.
    if (model_ && fromDraft && model_->reviewing().draftRule()) {
        spec_ = model_->reviewing().draftRule()->rule;
        found = true;
    } else if (model_ && !ruleID.isEmpty()) {
        for (const Rules::Rule& rule : model_->reviewing().rules()) {
            if (rule.record.id == ruleID.toStdString()) {
                // Set only once the rule is found, so that an id no longer there is not passed on
                // to save().
                ruleID_ = ruleID;
                spec_ = rule.spec;
                found = true;
                break;
            }
        }
    }
    // A new rule has no condition and one action. Without a model, or with no categories, that
    // action starts with an empty category name.
    if (!found) {
        const auto& categories = model_ ? model_->categories() : AppModel::Categories{};
        spec_.then.push_back(
            Action::setCategory(categories.empty() ? std::string() : categories.front().name));
    }
    readBusinesses();
    // Sent here because a fresh rule may have other row counts, and edited(false) leaves this
    // signal out.
    Q_EMIT rowCountsChanged();
    edited(false);
}

void RuleEditorForm::modelUpdated() {
    // A reload may bring documents, categories or businesses: the options
    // and the dry run are read again once for the whole burst.
    afterBurst([this] {
        readBusinesses();
        // Before begin() and after a successful save no rule is being edited, so a reload asks for
        // no dry run then.
        if (begun_) {
            askPreview();
        }
        Q_EMIT changed();
    });
}

void RuleEditorForm::readBusinesses() {
    // Emptied first, so that a closed store or a failed read leaves no businesses of an earlier
    // store on offer.
    businesses_.clear();
    if (!model_ || !model_->store()) {
        return;
    }
    try {
        businesses_ = Business::all(*model_->store());
    } catch (const std::exception&) {
        // Without the list no business is offered; nothing else depends on it.
    }
}

// A rule without a stored id counts as new, and that includes a draft.
QString RuleEditorForm::heading() const {
    return QString::fromStdString(ruleID_.isEmpty() ? L("New rule", {}, "Rule editor heading")
                                                    : L("Rule", {}, "Rule editor heading"));
}

void RuleEditorForm::setName(const QString& name) {
    // A field that writes back the name it was given stops here and starts no dry run.
    if (name.toStdString() == spec_.name) {
        return;
    }
    spec_.name = name.toStdString();
    edited(false);
}

// Rebuilt from spec_ at each read. A row's place in the list is the index that the condition
// setters expect.
QVariantList RuleEditorForm::conditions() const {
    QVariantList rows;
    for (const Condition& condition : spec_.when) {
        const std::string key = ConditionRow::key(condition);
        rows.push_back(QVariantMap{
            {QStringLiteral("key"), QString::fromStdString(key)},
            {QStringLiteral("text"), QString::fromStdString(ConditionRow::text(condition))},
            {QStringLiteral("placeholder"), QString::fromStdString(ConditionRow::placeholder(key))},
        });
    }
    return rows;
}

QVariantList RuleEditorForm::actions() const {
    QVariantList rows;
    for (const Action& action : spec_.then) {
        const std::string key = ActionRow::key(action);
        rows.push_back(QVariantMap{
            {QStringLiteral("key"), QString::fromStdString(key)},
            {QStringLiteral("value"), QString::fromStdString(ActionRow::value(action))},
            {QStringLiteral("control"), QString::fromStdString(ActionRow::valueControl(key))},
        });
    }
    return rows;
}

QVariantList RuleEditorForm::conditionOptions() const {
    return ConditionRow::conditionOptions();
}

QVariantList RuleEditorForm::kindOptions() const {
    return ConditionRow::kindOptions();
}

QVariantList RuleEditorForm::actionOptions() const {
    return ActionRow::actionOptions(businesses_.size());
}

QVariantList RuleEditorForm::categoryOptions() const {
    return model_ ? ActionRow::categoryOptions(model_->categories()) : QVariantList{};
}

QVariantList RuleEditorForm::businessOptions() const {
    return ActionRow::businessOptions(businesses_);
}

QVariantList RuleEditorForm::vatOptions() const {
    return ActionRow::vatOptions();
}

QString RuleEditorForm::envelopeNote() const {
    return rz::envelopeNote(spec_);
}

QString RuleEditorForm::previewSentence() const {
    return preview_ ? rz::previewSentence(*preview_) : QString();
}

QVariantList RuleEditorForm::previewRows() const {
    QVariantList rows;
    if (!preview_) {
        return rows;
    }
    // A preview of 4 rows shows all 4 and one of 10 shows the first 6, while previewSentence()
    // still counts the full 10.
    const std::size_t shown = std::min(preview_->rows.size(), ruleEditorRowsShown);
    for (std::size_t i = 0; i < shown; ++i) {
        // Where `untouched` is set, its text takes the place of the change, and the flag tells QML
        // which of the two it was given.
        const Rules::Preview::Row& row = preview_->rows[i];
        rows.push_back(QVariantMap{
            {QStringLiteral("vendor"), QString::fromStdString(row.vendor)},
            {QStringLiteral("date"), QString::fromStdString(Format::shortDate(row.date))},
            {QStringLiteral("text"), QString::fromStdString(row.untouched.value_or(row.change))},
            {QStringLiteral("untouched"), row.untouched.has_value()},
        });
    }
    return rows;
}

// Without a preview the number is 0, but offersApply() is false then as well, so the button is not
// offered.
QString RuleEditorForm::applyTitle() const {
    const long long changing = preview_ ? static_cast<long long>(preview_->wouldChange) : 0;
    return QString::fromStdString(L("Save and apply to %lld", {changing},
                                    "Rule editor button; the number of documents it would change"));
}

void RuleEditorForm::addCondition() {
    // Starts with an empty text, which usableConditions() leaves out at saving if nothing is
    // typed.
    spec_.when.push_back(Condition::vendorNameContains({}));
    edited(true);
}

void RuleEditorForm::removeCondition(int index) {
    // With three rows, index 2 passes and 3 does not. A single row is refused even at index 0, so
    // removing never takes a rule from one condition to none; only a rule that starts without
    // conditions has none.
    if (index < 0 || index >= conditionCount() || !canRemoveCondition()) {
        return;
    }
    spec_.when.erase(spec_.when.begin() + index);
    edited(true);
}

void RuleEditorForm::chooseConditionKey(int index, const QString& key) {
    if (index < 0 || index >= conditionCount()) {
        return;
    }
    const std::string chosen = key.toStdString();
    // The old text is not carried over, as it may mean nothing to the new type. The number of rows
    // stays the same, so the row counts are not signalled.
    spec_.when[static_cast<std::size_t>(index)] =
        ConditionRow::make(chosen, ConditionRow::startingText(chosen));
    edited(false);
}

void RuleEditorForm::setConditionText(int index, const QString& text) {
    if (index < 0 || index >= conditionCount()) {
        return;
    }
    auto& condition = spec_.when[static_cast<std::size_t>(index)];
    // Made again from the row's present key, so that typing changes the text and not the chosen
    // type. Comparing the result with the stored condition keeps a field that writes back its own
    // text from starting another dry run.
    const Condition made = ConditionRow::make(ConditionRow::key(condition), text.toStdString());
    // Compared byte for byte: the text is kept exactly as typed.
    if (made.which() == condition.which() && made.value() == condition.value()) {
        return;
    }
    condition = made;
    edited(false);
}

void RuleEditorForm::addAction() {
    spec_.then.push_back(Action::tag({}));
    edited(true);
}

void RuleEditorForm::removeAction(int index) {
    // The same guard as for conditions: a rule's last action cannot be removed, though its type
    // can be changed.
    if (index < 0 || index >= actionCount() || !canRemoveAction()) {
        return;
    }
    spec_.then.erase(spec_.then.begin() + index);
    edited(true);
}

void RuleEditorForm::chooseActionKey(int index, const QString& key) {
    if (index < 0 || index >= actionCount()) {
        return;
    }
    ActionRow::Starting from;
    // Collects what a new action may start from. Without a model the categories and the active
    // business stay unset.
    if (model_) {
        from.categories = model_->categories();
        if (model_->entity()) {
            from.activeBusinessID = model_->entity()->id;
        }
    }
    // Read again so that the starting value comes from the store as it is now, and not from the
    // list of the last reload.
    readBusinesses();
    from.businesses = businesses_;
    spec_.then[static_cast<std::size_t>(index)] = ActionRow::makeAction(key.toStdString(), from);
    edited(false);
}

void RuleEditorForm::setActionValue(int index, const QString& value) {
    if (index < 0 || index >= actionCount()) {
        return;
    }
    auto& action = spec_.then[static_cast<std::size_t>(index)];
    const auto changed = ActionRow::withValue(action, value.toStdString());
    // No result means there is nothing to store, so neither a dry run nor a signal follows.
    if (!changed) {
        return;
    }
    // A tag that loses a "#" or a space still tells the field, which then
    // shows the stored text.
    action = *changed;
    edited(false);
}

bool RuleEditorForm::save(bool apply) {
    if (!model_ || (apply && !canApply())) {
        return false;
    }
    // Only the conditions are filtered; the name and the actions go over as they stand in the
    // form.
    const RuleSpec stored{spec_.name, usableConditions(spec_.when), spec_.then};
    const std::optional<std::string> id =
        ruleID_.isEmpty() ? std::nullopt : std::optional(ruleID_.toStdString());
    // Taken once, so that the save and the applying carry the same time.
    const Instant now = model_->services().clock->now();
    // Both steps run inside one change and share one outcome: a problem from either keeps the
    // sheet open.
    const auto problem = model_->reviewing().ruleChange([&](Rules& rules) {
        rules.save(stored, id, now);
        if (apply) {
            rules.applyToMatching(stored, now);
        }
    });
    // A success also clears the text left by an earlier failed try.
    problem_ = problem.value_or(QString());
    Q_EMIT changed();
    if (problem) {
        return false;
    }
    // The sheet closes: the reload that followed the save needs no dry run.
    begun_ = false;
    dryRun_.cancel();
    Q_EMIT saved();
    return true;
}

void RuleEditorForm::edited(bool rowsCounted) {
    if (rowsCounted) {
        Q_EMIT rowCountsChanged();
    }
    // Comes before changed(), because the bindings refreshed by that signal read canApply() and
    // previewing(), which must already stand for the edited rule.
    askPreview();
    Q_EMIT changed();
}

void RuleEditorForm::askPreview() {
    // The model gives no preview for a rule without conditions or without a
    // store; the same holds here, at once, with any run going dropped.
    if (!model_ || !model_->store() || spec_.when.empty()) {
        // The absent preview is the final answer here, not one still on its way, hence it counts
        // as current.
        dryRun_.cancel();
        preview_.reset();
        previewCurrent_ = true;
        return;
    }
    // preview_ itself is kept, so the old sentence and rows stay visible while canApply() is
    // already false.
    previewCurrent_ = false;
    // The job carries its own copies of the rule and of the store handle and builds its own Rules
    // object, so the worker never reads the form, which may be edited or gone meanwhile.
    dryRun_.request(spec_, [store = model_->store()](const RuleSpec& rule) {
        return std::optional<Rules::Preview>(Rules(*store).dryRun(rule, ruleEditorDryRunLimit));
    });
}

} // namespace rz
