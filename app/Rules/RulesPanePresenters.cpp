/*
 * Supplies QML with the list of rules, the sheet that merges a rules file and the sheet that
 * exports one. The pane keeps ready-made rows and reads them again after a burst of model signals
 * and after each change of its own, which runs through change(). beginImport() produces a plan;
 * the import sheet receives one through setPlan(), gathers a choice for each conflict and gives
 * both to importRules(). Changes, imports and exports report back in the same way: a text is the
 * problem to show, and no text means success.
 */
#include "Rules/RulesPanePresenters.h"

#include "Review/ReviewFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/Moments.h"
#include "theme/LanguageStore.h"

#include <QVariantMap>

namespace rz {

namespace {

QString rulesPaneText(const std::string& text) {
    return QString::fromStdString(text);
}

QString joinedRulesItems(const std::vector<std::string>& items, const char* separator) {
    QStringList texts;
    for (const auto& item : items) {
        texts << QString::fromStdString(item);
    }
    return texts.join(QString::fromUtf8(separator));
}

} // namespace

// Takes one of three forms: no hits give "No matches yet", 5 hits without a time give "5 matches",
// and 5 hits with the last one two hours back give "5 matches · last 2 h ago".
QString rulesPaneHits(const RuleRecord& record, Instant now) {
    if (record.hitCount == 0) {
        return rulesPaneText(L("No matches yet"));
    }
    const auto count = static_cast<long long>(record.hitCount);
    if (!record.lastHitAt) {
        return rulesPaneText(L("%lld matches", {count}));
    }
    return rulesPaneText(L("%lld matches · last %@",
                           {count, Moments::relative(*record.lastHitAt, now).toStdString()},
                           "How often a rule matched; then how long ago, such as 2 h ago"));
}

QString rulesImportSectionHeading(const QString& title, qsizetype count) {
    return rulesPaneText(L("%@ · %lld", {title.toStdString(), static_cast<long long>(count)},
                           "A section of a rules file being imported: its title, then how many"));
}

// ---- Rules pane ----

RulesPaneModel::RulesPaneModel(QObject* parent)
    : ModelPresenter({&AppModel::revisionChanged, &AppModel::storeChanged,
                      &AppModel::settingsChanged},
                     parent) {
    // The rows hold translated text, so a new language needs them built again, although nothing in
    // the model has changed.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &RulesPaneModel::modelUpdated);
}

bool RulesPaneModel::suggestRules() const {
    // Without a model the switch reads as on.
    return model_ ? model_->settings().suggestRules : true;
}

QVariant RulesPaneModel::importPlan() const {
    // Without a plan the variant is invalid, which QML sees as undefined.
    return plan_ ? QVariant::fromValue(*plan_) : QVariant();
}

void RulesPaneModel::modelUpdated() {
    // The rows follow once the burst is over. The signal below goes out at once for
    // suggestRules(), which reads the model directly, and readRows() sends it again when the rows
    // are there.
    afterBurst([this] { readRows(); });
    Q_EMIT changed();
}

void RulesPaneModel::readRows() {
    burstAnswered();
    QVariantList rows;
    if (model_) {
        const auto rules = model_->reviewing().rules();
        // Read once, so that the ages shown in all rows are measured from the same moment.
        const Instant now = model_->services().clock->now();
        for (std::size_t index = 0; index < rules.size(); ++index) {
            const auto& [record, spec] = rules[index];
            // A rule's place comes from its index, so a single rule is both first and last.
            rows << QVariantMap{
                {QStringLiteral("id"), QString::fromStdString(record.id)},
                {QStringLiteral("name"), QString::fromStdString(spec.name)},
                {QStringLiteral("summary"), QString::fromStdString(spec.summary())},
                {QStringLiteral("hits"), rulesPaneHits(record, now)},
                {QStringLiteral("enabled"), record.enabled},
                {QStringLiteral("first"), index == 0},
                {QStringLiteral("last"), index + 1 == rules.size()},
            };
        }
    }
    // Without a model this empties the list instead of keeping the rows of the previous one.
    rows_ = rows;
    Q_EMIT changed();
}

void RulesPaneModel::setProblem(const QString& problem) {
    if (problem_ == problem) {
        return;
    }
    problem_ = problem;
    Q_EMIT problemChanged();
}

void RulesPaneModel::change(const std::function<void(Rules&)>& body) {
    if (!model_) {
        return;
    }
    // A success gives no text and so clears the problem of an earlier change.
    setProblem(model_->reviewing().ruleChange(body).value_or(QString()));
    // Done after a failure too, so that a switch already flipped on screen goes back to the stored
    // value.
    readRows();
}

void RulesPaneModel::setEnabled(const QString& ruleID, bool enabled) {
    change([id = ruleID.toStdString(), enabled](Rules& rules) { rules.setEnabled(id, enabled); });
}

void RulesPaneModel::move(const QString& ruleID, int step) {
    change([id = ruleID.toStdString(), step](Rules& rules) { rules.move(id, step); });
}

void RulesPaneModel::remove(const QString& ruleID) {
    change([id = ruleID.toStdString()](Rules& rules) { rules.remove(id); });
}

void RulesPaneModel::setSuggestRules(bool on) {
    if (!model_) {
        return;
    }
    // The settings are saved as a whole, so the edit starts from a copy of the present ones and
    // leaves the other fields as they are.
    AppSettings updated = model_->settings();
    updated.suggestRules = on;
    model_->saveSettings(updated);
    // A refused save leaves the stored value, which the switch shows again.
    Q_EMIT changed();
}

void RulesPaneModel::beginImport() {
    if (!model_) {
        return;
    }
    // There are three outcomes: nothing at all, which ends quietly; a failure, whose message is
    // shown; or a plan, which is kept for the import sheet.
    const auto planned = model_->reviewing().planRulesImport();
    if (!planned) {
        return;
    }
    if (const auto* failure = std::get_if<ReviewFacet::RulesFailure>(&*planned)) {
        setProblem(failure->message);
        return;
    }
    plan_ = std::get<RulesTransfer::Plan>(*planned);
    Q_EMIT importPlanChanged();
}

void RulesPaneModel::endImport() {
    // Ending twice sends one signal, since the second call finds no plan.
    if (!plan_) {
        return;
    }
    plan_.reset();
    Q_EMIT importPlanChanged();
}

// ---- Import sheet ----

RulesImportModel::RulesImportModel(QObject* parent) : ModelPresenter({}, parent) {
    // No model signal is listened to here. The title and the section headings are translated when
    // read, so a new language is announced as a changed plan.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &RulesImportModel::planChanged);
}

QVariant RulesImportModel::plan() const {
    return QVariant::fromValue(plan_);
}

void RulesImportModel::setPlan(const QVariant& plan) {
    // A variant without a plan, such as the one importPlan() gives after endImport(), turns into
    // an empty plan.
    plan_ = plan.canConvert<RulesTransfer::Plan>() ? plan.value<RulesTransfer::Plan>()
                                                   : RulesTransfer::Plan{};
    // A new file starts again from the business's own side of every conflict.
    useFile_.clear();
    problem_.clear();
    Q_EMIT planChanged();
    Q_EMIT choicesChanged();
    Q_EMIT problemChanged();
}

QString RulesImportModel::title() const {
    return rulesPaneText(plan_.nothingNew() ? L("Everything in this file is already here.")
                                            : L("Merge this file into your rules?"));
}

QVariantList RulesImportModel::sections() const {
    QVariantList sections;
    const auto add = [&](const std::string& title, qsizetype count, const QString& items) {
        // Empty groups are left out, so no heading ever shows a count of 0.
        if (count == 0) {
            return;
        }
        sections << QVariantMap{
            {QStringLiteral("heading"),
             rulesImportSectionHeading(QString::fromStdString(title), count)},
            {QStringLiteral("items"), items},
        };
    };
    add(L("New categories"), qsizetype(plan_.newCategories.size()),
        joinedRulesItems(plan_.newCategories, ", "));
    add(L("New vendors"), qsizetype(plan_.newVendors.size()),
        joinedRulesItems(plan_.newVendors, ", "));
    // An imported rule acts without being looked at again, so each one is
    // shown with what it does, one to a line.
    std::vector<std::string> incoming;
    for (const auto& rule : plan_.newRules) {
        incoming.push_back(L("%@: %@", {rule.name, rule.summary}));
    }
    add(L("New rules"), qsizetype(incoming.size()), joinedRulesItems(incoming, "\n"));
    add(L("Rules already here"), qsizetype(plan_.sameRules.size()),
        joinedRulesItems(plan_.sameRules, ", "));
    return sections;
}

// useFile_ holds only the conflicts where the file was chosen. An id missing from it reads as
// "Keep yours", which is how each row starts.
QVariantList RulesImportModel::conflicts() const {
    QVariantList rows;
    for (const auto& conflict : plan_.conflicts) {
        rows << QVariantMap{
            {QStringLiteral("id"), QString::fromStdString(conflict.id)},
            {QStringLiteral("text"), QString::fromStdString(conflict.text)},
            {QStringLiteral("useFile"), useFile_.contains(conflict.id)},
        };
    }
    return rows;
}

// The values are the ones that setUseFile() takes and that a conflict row carries as `useFile`.
QVariantList RulesImportModel::choices() const {
    return {
        QVariantMap{{QStringLiteral("value"), false},
                    {QStringLiteral("label"), rulesPaneText(L("Keep yours"))}},
        QVariantMap{{QStringLiteral("value"), true},
                    {QStringLiteral("label"), rulesPaneText(L("Use the file's"))}},
    };
}

void RulesImportModel::setUseFile(const QString& conflictID, bool useFile) {
    const std::string id = conflictID.toStdString();
    // insert() and erase() both tell whether the set really changed, so choosing the same side
    // twice signals once.
    const bool changedNow = useFile ? useFile_.insert(id).second : useFile_.erase(id) > 0;
    if (changedNow) {
        Q_EMIT choicesChanged();
    }
}

bool RulesImportModel::importNow() {
    // A plan that brings nothing new is not passed on, and the problem shown stays as it was.
    if (plan_.nothingNew()) {
        return false;
    }
    // Without a model a ready message stands in for the answer, so both cases go through the same
    // lines below.
    const auto problem = model_ ? model_->reviewing().importRules(plan_, useFile_)
                                : std::optional(rulesPaneText(L("No store is open.")));
    problem_ = problem.value_or(QString());
    Q_EMIT problemChanged();
    return !problem;
}

// ---- Export sheet ----

RulesExportModel::RulesExportModel(QObject* parent) : ModelPresenter({}, parent) {}

void RulesExportModel::setIncludeIdentifiers(bool include) {
    // Setting the same value again sends no signal, which keeps a two-way binding from looping.
    if (includeIdentifiers_ == include) {
        return;
    }
    includeIdentifiers_ = include;
    Q_EMIT includeIdentifiersChanged();
}

bool RulesExportModel::exportNow() {
    // Follows importNow(): no text means success, and it also clears the problem of an earlier
    // try.
    const auto problem = model_ ? model_->reviewing().exportRules(includeIdentifiers_)
                                : std::optional(rulesPaneText(L("No store is open.")));
    problem_ = problem.value_or(QString());
    Q_EMIT problemChanged();
    return !problem;
}

} // namespace rz
