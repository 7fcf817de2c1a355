/*
 * Presents the model's categories as rows for QML and sends edits back as changes to the store.
 * Typed names and codes wait as drafts keyed by category id, and the rows show a draft in place of
 * the stored value until it is committed or a new revision clears it. Edits run through one helper
 * that returns nothing on success or a sentence on failure; most of them put that sentence in the
 * shared problem text, while the moves only report success to their caller.
 */
#include "Shell/CategoriesPane.h"

#include "HandOver/HandOverFacet.h"
#include "Settings/SettingsFacet.h"
#include "core/Localized.h"
#include "ledger/Categories.h"
#include "model/AppModel.h"

#include <QVariantMap>

namespace rz {

namespace category_settings {

QString kindWord(CategoryRecord::Kind kind) {
    switch (kind) {
    case CategoryRecord::Kind::expense:
        return QString::fromStdString(L("expense", {}, "A category's kind in the categories table"));
    case CategoryRecord::Kind::income:
        return QString::fromStdString(L("income", {}, "A category's kind in the categories table"));
    case CategoryRecord::Kind::neutral:
        return QString::fromStdString(L("neither", {}, "A category's kind in the categories table: "
                                                       "neither expense nor income"));
    }
    // Reached only by a value outside the enumeration; it gives an empty word.
    return {};
}

// The value is the raw form that setNewKind reads back with fromRaw, so it must stay untranslated;
// only the label follows the language.
QVariantList kindOptions() {
    const auto option = [](CategoryRecord::Kind kind, const std::string& label) {
        return QVariantMap{{QStringLiteral("value"), QString::fromUtf8(toRaw(kind))},
                           {QStringLiteral("label"), QString::fromStdString(label)}};
    };
    return {option(CategoryRecord::Kind::expense, L("Expense")),
            option(CategoryRecord::Kind::income, L("Income")),
            option(CategoryRecord::Kind::neutral,
                   L("Neither", {}, "The kind of a new category that is neither expense nor income"))};
}

QString documentsText(std::int64_t count) {
    // The cast makes the argument match %lld on platforms where std::int64_t is long.
    return QString::fromStdString(L("%lld docs", {static_cast<long long>(count)},
                                    "How many documents an archived category holds"));
}

} // namespace category_settings

CategorySettings::CategorySettings(QObject* parent)
    : ModelPresenter({&AppModel::categoriesChanged, &AppModel::profileChanged,
                      &AppModel::revisionChanged},
                     parent) {}

void CategorySettings::modelUpdated() {
    // Each reload counts up the revision: whatever was changed, the fields
    // show the stored values again.
    const qint64 revision = model_ ? model_->revision() : -1;
    // Drafts are dropped only when the revision moves. A change that leaves it alone, such as one
    // of profile, keeps what is being typed. Without a model the revision counts as -1.
    if (revision != seenRevision_) {
        seenRevision_ = revision;
        names_.clear();
        codes_.clear();
    }
    // A reload tells of the categories, then of the revision: draw once.
    afterBurst([this] { Q_EMIT changed(); });
}

QVariantList CategorySettings::rows() const {
    QVariantList shown;
    if (!model_) {
        return shown;
    }
    // Active categories are gathered first so that first and last refer to the rows shown. With A,
    // an archived B, and C, the list is A and C, and C at index 1 is last because 1 + 1 equals 2.
    // The pointers reach into the model's own list, so nothing in this method may change it.
    std::vector<const CategoryRecord*> active;
    for (const CategoryRecord& category : model_->categories()) {
        if (!category.archived) {
            active.push_back(&category);
        }
    }
    for (std::size_t index = 0; index < active.size(); ++index) {
        const CategoryRecord& category = *active[index];
        const QString id = QString::fromStdString(category.id);
        const std::int64_t count = model_->settingsPane().documentCountInCategory(id);
        shown.push_back(QVariantMap{
            {QStringLiteral("id"), id},
            {QStringLiteral("name"), names_.value(id, QString::fromStdString(category.name))},
            {QStringLiteral("code"),
             codes_.value(id, QString::fromStdString(category.accountantCode.value_or("")))},
            {QStringLiteral("kind"), QString::fromUtf8(toRaw(category.kind))},
            {QStringLiteral("kindWord"), category_settings::kindWord(category.kind)},
            {QStringLiteral("income"), category.kind == CategoryRecord::Kind::income},
            {QStringLiteral("count"), static_cast<qlonglong>(count)},
            {QStringLiteral("countText"), QString::fromStdString(Interface::count(count))},
            {QStringLiteral("first"), index == 0},
            {QStringLiteral("last"), index + 1 == active.size()},
        });
    }
    return shown;
}

// Archived rows carry the stored name and ignore drafts.
QVariantList CategorySettings::archivedRows() const {
    QVariantList shown;
    if (!model_) {
        return shown;
    }
    for (const CategoryRecord& category : model_->categories()) {
        if (!category.archived) {
            continue;
        }
        const QString id = QString::fromStdString(category.id);
        const std::int64_t count = model_->settingsPane().documentCountInCategory(id);
        shown.push_back(QVariantMap{
            {QStringLiteral("id"), id},
            {QStringLiteral("name"), QString::fromStdString(category.name)},
            {QStringLiteral("count"), static_cast<qlonglong>(count)},
            {QStringLiteral("countText"), category_settings::documentsText(count)},
        });
    }
    return shown;
}

bool CategorySettings::accountant() const {
    // False without a model, so an edit tried then gets past the accountant check and ends with
    // the "No store is open." sentence from change().
    return model_ && model_->profile().isAccountant();
}

void CategorySettings::setNewName(const QString& name) {
    if (name == newName_) {
        return;
    }
    newName_ = name;
    Q_EMIT newNameChanged();
}

QString CategorySettings::newKind() const {
    return QString::fromUtf8(toRaw(newKind_));
}

void CategorySettings::setNewKind(const QString& kind) {
    const auto read = fromRaw<CategoryRecord::Kind>(kind.toStdString());
    // Text that names no kind leaves the current choice as it is, without a signal.
    if (!read || *read == newKind_) {
        return;
    }
    newKind_ = *read;
    Q_EMIT newKindChanged();
}

// Stores the draft without emitting changed(), so typing does not make the view rebuild its rows
// at each key.
void CategorySettings::setName(const QString& categoryID, const QString& text) {
    names_.insert(categoryID, text);
}

void CategorySettings::setCode(const QString& categoryID, const QString& text) {
    codes_.insert(categoryID, text);
}

Instant CategorySettings::now() const {
    // The default Instant is never written: without a model, change() refuses before the edit
    // runs.
    return model_ ? model_->services().clock->now() : Instant();
}

// An empty optional means the edit succeeded; a sentence says why it did not. The callers' lambdas
// capture locals by reference, so the edit has to run before this returns.
std::optional<QString> CategorySettings::change(const SettingsFacet::CategoryChange& edit) {
    if (!model_) {
        return QString::fromStdString(L("No store is open."));
    }
    return model_->settingsPane().categoryChange(edit);
}

void CategorySettings::setProblem(const std::optional<QString>& sentence) {
    // Success passes no sentence, which clears the problem left by an earlier edit.
    const QString shown = sentence.value_or(QString());
    if (shown == problem_) {
        return;
    }
    problem_ = shown;
    Q_EMIT problemChanged();
}

// Shared by names and codes: the caller gives the draft table and the matching Categories method.
// A field without a draft was not typed in, so nothing is written and the problem text stays.
void CategorySettings::commit(QHash<QString, QString>& drafts, const QString& categoryID,
                              void (Categories::*edit)(std::string_view, std::string_view,
                                                       Instant)) {
    const auto draft = drafts.constFind(categoryID);
    if (draft == drafts.constEnd()) {
        return;
    }
    // Both texts are copied before the edit, because a reload it sets off can reach
    // modelUpdated(), which clears the draft tables and would leave the iterator dangling.
    const std::string id = categoryID.toStdString();
    const std::string text = draft->toStdString();
    const Instant now = this->now();
    setProblem(change([&](Categories& categories) { (categories.*edit)(id, text, now); }));
    // A refused draft is kept, so the field still shows what was typed and it can be committed
    // again. Removing one that a reload has already cleared does no harm.
    if (problem_.isEmpty()) {
        drafts.remove(categoryID);
    }
}

void CategorySettings::commitName(const QString& categoryID) {
    // The owner names the categories; the accountant's name fields are shut.
    if (accountant()) {
        return;
    }
    commit(names_, categoryID, &Categories::rename);
}

void CategorySettings::commitCode(const QString& categoryID) {
    // Codes have no accountant check, unlike names: both profiles may set them.
    commit(codes_, categoryID, &Categories::setCode);
}

void CategorySettings::add() {
    if (accountant()) {
        return;
    }
    const std::string name = newName_.toStdString();
    const CategoryRecord::Kind kind = newKind_;
    const Instant now = this->now();
    setProblem(change([&](Categories& categories) { categories.add(name, kind, now); }));
    // The name is emptied only after success, leaving a refused one to be corrected. The chosen
    // kind stays for the next category.
    if (problem_.isEmpty()) {
        setNewName(QString());
    }
}

bool CategorySettings::moveUp(const QString& categoryID) {
    const std::string id = categoryID.toStdString();
    // The step is -1 towards the start of the list and 1 towards its end. The answer is true on
    // success, and problem_ is left untouched either way.
    return !change([&](Categories& categories) { categories.move(id, -1); });
}

bool CategorySettings::moveDown(const QString& categoryID) {
    const std::string id = categoryID.toStdString();
    return !change([&](Categories& categories) { categories.move(id, 1); });
}

void CategorySettings::archive(const QString& categoryID) {
    const std::string id = categoryID.toStdString();
    const Instant now = this->now();
    // Archiving and restoring are the same edit with the flag turned round; the category itself is
    // not deleted.
    setProblem(change([&](Categories& categories) { categories.setArchived(id, true, now); }));
}

void CategorySettings::restore(const QString& categoryID) {
    const std::string id = categoryID.toStdString();
    const Instant now = this->now();
    setProblem(change([&](Categories& categories) { categories.setArchived(id, false, now); }));
}

void CategorySettings::importKit() {
    if (!model_) {
        return;
    }
    // No result becomes an empty text, which clears the previous one. The same text twice sends no
    // second signal.
    const QString result = model_->handOver().importAccountantKit().value_or(QString());
    if (result != kitResult_) {
        kitResult_ = result;
        Q_EMIT kitResultChanged();
    }
}

} // namespace rz
