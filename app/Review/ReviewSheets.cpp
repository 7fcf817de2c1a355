/*
 * Backs the reject prompt, Quick Look and the VAT and category pickers with the state they show
 * and the actions they offer. Free functions hold the rules for size, keys, matching and highlight
 * without reading the model; the presenters feed them the current data and act on the answer.
 * Which document is being rejected, looked at or picked for is kept in the model and its review
 * facet, and the presenters are told of changes there by signals. An answer first copies the
 * document's id, then closes its prompt or picker, and only then makes the change.
 */
#include "Review/ReviewSheets.h"

#include "Detail/DetailFacet.h"
#include "Documents/DocumentsFacet.h"
#include "Original/OriginalDocument.h"
#include "Review/ReviewFacet.h"
#include "core/Localized.h"
#include "core/SearchFold.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "theme/LanguageStore.h"

#include <QVariantMap>
#include <algorithm>
#include <array>

namespace rz {

namespace {

QString reviewFlowText(const std::string& text) {
    return QString::fromStdString(text);
}

// Spaces and tabs off both ends; line breaks stay, as typed.
QString trimSpacesAndTabs(const QString& text) {
    // The range from start up to, but not including, end shrinks from both sides. For blanks alone
    // the two meet, and the result is empty.
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text.at(start))) {
        ++start;
    }
    while (end > start && blank(text.at(end - 1))) {
        --end;
    }
    return text.mid(start, end - start);
}

// Keeps the order of the input, so positions agree between separate calls on the same categories.
std::vector<CategoryRecord> unarchived(std::span<const CategoryRecord> categories) {
    std::vector<CategoryRecord> kept;
    for (const auto& category : categories) {
        if (!category.archived) {
            kept.push_back(category);
        }
    }
    return kept;
}

} // namespace

QSizeF quickLookSize(std::optional<QSizeF> visibleFrame) {
    // An unknown or empty frame counts as 1200 by 900 and gives 840 by 792. The width follows the
    // frame up to 1400, where 0.7 of it reaches the limit of 980.
    const QSizeF frame = visibleFrame && !visibleFrame->isEmpty() ? *visibleFrame : QSizeF(1200, 900);
    return {std::min(980.0, 0.7 * frame.width()), 0.88 * frame.height()};
}

// The digits, the highlight and the index given to choose all count in this order, so moving an
// entry changes which number key picks it. The array is static because the span returned only
// points at it.
std::span<const VATTreatment> vatPickerOrder() {
    static constexpr std::array order{VATTreatment::standard, VATTreatment::reverseCharge,
                                      VATTreatment::exempt, VATTreatment::notRecoverable,
                                      VATTreatment::unknown};
    return order;
}

QString vatPickerTitle(VATTreatment treatment) {
    switch (treatment) {
    case VATTreatment::standard:
        return reviewFlowText(L("Standard"));
    case VATTreatment::reverseCharge:
        return reviewFlowText(L("Reverse charge"));
    case VATTreatment::exempt:
        return reviewFlowText(L("Exempt"));
    case VATTreatment::notRecoverable:
        return reviewFlowText(L("Not recoverable"));
    case VATTreatment::unknown:
        return reviewFlowText(L("Not decided"));
    }
    // The switch has no default, so compilers can warn when a treatment is added without a title.
    // Only a value outside those listed gets here.
    return {};
}

// Decides what a key means and changes nothing itself. The outcome starts as handled, and only the
// last branch takes that back, so that the key can go elsewhere.
VatPickerKey vatPickerKey(int key, const QString& text, int highlighted) {
    const auto order = vatPickerOrder();
    const int last = int(order.size()) - 1;
    VatPickerKey outcome{true, highlighted, std::nullopt, false};
    bool number = false;
    const int n = text.toInt(&number);
    // Digits count from 1: "2" chooses order[1], the reverse charge. With five treatments "6" is
    // out of range and goes on to the key tests, where a plain digit key ends up unhandled.
    if (number && n >= 1 && n <= last + 1) {
        outcome.chosen = order[std::size_t(n - 1)];
    } else if (key == Qt::Key_Left) {
        // The highlight stops at either end and does not wrap around.
        outcome.highlighted = std::max(highlighted - 1, 0);
    } else if (key == Qt::Key_Right) {
        outcome.highlighted = std::min(highlighted + 1, last);
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        // The highlight comes from the caller, so it is clamped before it is used as an index: 7
        // chooses the last of five entries.
        outcome.chosen = order[std::size_t(std::clamp(highlighted, 0, last))];
    } else if (key == Qt::Key_Escape) {
        outcome.close = true;
    } else {
        outcome.handled = false;
    }
    return outcome;
}

// A query of blanks alone keeps all unarchived categories, in their order.
std::vector<CategoryRecord> categoryMatches(std::span<const CategoryRecord> categories,
                                            const QString& query) {
    std::vector<CategoryRecord> kept = unarchived(categories);
    const QString trimmed = trimSpacesAndTabs(query);
    if (trimmed.isEmpty()) {
        return kept;
    }
    const std::string exact = trimmed.toStdString();
    const std::string folded = SearchFold::fold(exact);
    // A name matches anywhere and after folding, a code only from its start and exactly as typed.
    // The query "44" keeps code 4400, but drops 1440 unless the name holds "44".
    std::erase_if(kept, [&](const CategoryRecord& category) {
        const bool byName = SearchFold::fold(category.name).find(folded) != std::string::npos;
        const bool byCode = category.accountantCode && category.accountantCode->starts_with(exact);
        return !byName && !byCode;
    });
    return kept;
}

// Each row adds 27, an empty list still gets one row, and 300 is the limit: 0 gives 27, 11 give
// 297, and 12 would need 324 and get 300.
int categoryListHeight(int count) {
    return std::min(27 * std::max(count, 1), 300);
}

// The position counts unarchived categories only, as the list does before anything is typed. A
// category that is archived or no longer there starts at the first row.
int categoryStartHighlight(std::span<const CategoryRecord> categories,
                           const std::optional<QString>& current) {
    if (!current) {
        return 0;
    }
    const std::vector<CategoryRecord> kept = unarchived(categories);
    const std::string id = current->toStdString();
    const auto found =
        std::find_if(kept.begin(), kept.end(), [&](const auto& category) { return category.id == id; });
    return found == kept.end() ? 0 : int(found - kept.begin());
}

// Only the sign of step matters: a positive one moves down a row, anything else up. With three
// rows, going down from 2 stays at 2; an empty list gives 0.
int categoryStep(int highlighted, int step, int count) {
    return step > 0 ? std::min(highlighted + 1, std::max(count - 1, 0)) : std::max(highlighted - 1, 0);
}

// The sheets' state

ReviewSheets::ReviewSheets(QObject* parent)
    : ModelPresenter({&ReviewFacet::rejectingChanged, &AppModel::quickLookIDChanged,
                      &AppModel::pickingChanged},
                     parent) {}

QString ReviewSheets::rejectingID() const {
    return model_ && model_->reviewing().rejecting() ? model_->reviewing().rejecting()->documentID
                                                     : QString();
}

QString ReviewSheets::quickLookID() const {
    return model_ ? model_->quickLookID() : QString();
}

// Uses the words openPicker takes, with an empty string while no picker is open.
QString ReviewSheets::picking() const {
    if (!model_ || !model_->picking()) {
        return {};
    }
    return model_->picking()->kind == ReviewPicker::Kind::vat ? QStringLiteral("vat")
                                                              : QStringLiteral("category");
}

QString ReviewSheets::pickingID() const {
    return model_ && model_->picking() ? model_->picking()->documentID : QString();
}

// Only opens the prompt. The rejection itself waits for reject or rejectAsNotADocument.
void ReviewSheets::askReject(const QString& documentID) {
    if (model_ && !documentID.isEmpty()) {
        model_->reviewing().setRejecting(RejectPrompt{documentID});
    }
}

void ReviewSheets::reject(const QString& reason) {
    if (!model_ || !model_->reviewing().rejecting()) {
        return;
    }
    // Copied, because the next line clears the prompt that holds the id. The prompt closes before
    // the rejection runs, so it is gone even if that fails.
    const QString documentID = model_->reviewing().rejecting()->documentID;
    model_->reviewing().setRejecting(std::nullopt);
    model_->reviewing().reject(documentID, false, reason);
}

void ReviewSheets::rejectAsNotADocument() {
    if (!model_ || !model_->reviewing().rejecting()) {
        return;
    }
    const QString documentID = model_->reviewing().rejecting()->documentID;
    model_->reviewing().setRejecting(std::nullopt);
    // The empty reason has no effect, since rejectionReason looks at the flag first.
    model_->reviewing().reject(documentID, true, QString());
}

void ReviewSheets::cancelReject() {
    if (model_) {
        model_->reviewing().setRejecting(std::nullopt);
    }
}

void ReviewSheets::closeQuickLook() {
    if (model_) {
        model_->setQuickLookID({});
    }
}

void ReviewSheets::closePicker() {
    if (model_) {
        model_->setPicking(std::nullopt);
    }
}

void ReviewSheets::openPicker(const QString& kind, const QString& documentID) {
    if (!model_ || documentID.isEmpty()) {
        return;
    }
    ReviewPicker picker;
    // Anything other than "vat" opens the category picker.
    picker.kind = kind == u"vat" ? ReviewPicker::Kind::vat : ReviewPicker::Kind::category;
    picker.documentID = documentID;
    model_->setPicking(picker);
}

// Quick Look

QuickLook::QuickLook(QObject* parent)
    : ModelPresenter(
          {&AppModel::reviewChanged, &DocumentsFacet::libraryChanged, &AppModel::storeChanged},
          parent) {}

void QuickLook::setDocumentID(const QString& documentID) {
    if (documentID_ == documentID) {
        return;
    }
    documentID_ = documentID;
    Q_EMIT documentIDChanged();
    // The model is the same, but found, vendor and boxes depend on the id and have to be worked
    // out again.
    modelUpdated();
}

// A frame without width or height is passed on as unknown, which brings in the default frame of
// quickLookSize.
QSizeF QuickLook::size(double visibleWidth, double visibleHeight) const {
    if (visibleWidth <= 0 || visibleHeight <= 0) {
        return quickLookSize(std::nullopt);
    }
    return quickLookSize(QSizeF(visibleWidth, visibleHeight));
}

void QuickLook::modelUpdated() {
    // Reset before the lookup, so a document that is no longer found leaves nothing of the earlier
    // one on show.
    found_ = false;
    vendor_.clear();
    boxes_.clear();
    if (model_ && !documentID_.isEmpty()) {
        if (const auto item = windowItem(*model_, documentID_)) {
            found_ = true;
            vendor_ = QString::fromStdString(Format::shortVendor(item->vendor));
            boxes_ = pageBoxList(model_->detail().fieldBoxes(documentID_), flaggedFields(*item));
        }
    }
    Q_EMIT changed();
}

// The VAT picker

VatPicker::VatPicker(QObject* parent)
    : ModelPresenter(
          {&AppModel::reviewChanged, &DocumentsFacet::libraryChanged, &AppModel::pickingChanged},
          parent) {
    // The titles are translated when choices() and kicker() are read, so a new language has to
    // make the view read them again.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this, &VatPicker::changed);
}

void VatPicker::setDocumentID(const QString& documentID) {
    if (documentID_ == documentID) {
        return;
    }
    documentID_ = documentID;
    Q_EMIT documentIDChanged();
    Q_EMIT changed();
}

std::optional<VATTreatment> VatPicker::current() const {
    if (!model_) {
        return std::nullopt;
    }
    const auto item = windowItem(*model_, documentID_);
    if (!item) {
        return std::nullopt;
    }
    // A treatment never chosen is what the row calls "Not decided", and the
    // picker marks that choice, not the first one.
    return item->document.vatTreatment.value_or(VATTreatment::unknown);
}

QVariantList VatPicker::choices() const {
    // Empty without a model or an item. An empty optional equals no treatment, so no row is marked
    // then.
    const auto now = current();
    QVariantList shown;
    // Starts at 1 to agree with vatPickerKey, where the digit n stands for index n - 1.
    int position = 1;
    for (const VATTreatment treatment : vatPickerOrder()) {
        shown.append(QVariantMap{{QStringLiteral("title"), vatPickerTitle(treatment)},
                                 {QStringLiteral("key"), QString::number(position++)},
                                 {QStringLiteral("current"), now == treatment}});
    }
    return shown;
}

// The id has to match as well, so a picker opened to approve another document does not make this
// one approve.
bool VatPicker::approving() const {
    return model_ && model_->picking() && model_->picking()->approveAfter &&
           model_->picking()->documentID == documentID_;
}

// The usual treatment moves only the highlight; choices() goes on marking what the document itself
// holds. Without a known treatment the first entry is highlighted.
int VatPicker::startHighlight() const {
    auto now = current();
    // An approval that asks for the treatment offers the business's usual one.
    if (approving() && now == VATTreatment::unknown && model_->entity()) {
        now = Ledger::defaultVatTreatment(*model_->entity());
    }
    if (!now) {
        return 0;
    }
    const auto order = vatPickerOrder();
    return int(std::find(order.begin(), order.end(), *now) - order.begin());
}

QString VatPicker::kicker() const {
    return approving() ? reviewFlowText(L("VAT treatment · choose one to approve", {},
                                          "VAT picker opened by an approval"))
                       : reviewFlowText(L("VAT treatment"));
}

QVariantMap VatPicker::key(int key, const QString& text, int modifiers, int highlighted) {
    // Digits typed with a command key are the window's shortcuts, not choices.
    const bool plain = (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
    // Text typed with such a modifier is passed as empty, which is no number. The arrows, Return,
    // Space and Escape work by key code and are not affected.
    const VatPickerKey outcome = vatPickerKey(key, plain ? text : QString(), highlighted);
    if (outcome.chosen) {
        const auto order = vatPickerOrder();
        // choose takes a position, so the treatment is turned back into its index in the shared
        // order.
        choose(int(std::find(order.begin(), order.end(), *outcome.chosen) - order.begin()));
    } else if (outcome.close && model_) {
        model_->setPicking(std::nullopt);
    }
    return {{QStringLiteral("handled"), outcome.handled},
            {QStringLiteral("highlighted"), outcome.highlighted}};
}

void VatPicker::choose(int index) {
    const auto order = vatPickerOrder();
    if (!model_ || index < 0 || index >= int(order.size())) {
        return;
    }
    // Both this id and approve are taken before the picker closes: approving() reads the open
    // picker, and closing it may change documentID_.
    const QString documentID = documentID_;
    // Choosing "Not decided" sets the treatment but does not approve, even in a picker opened by
    // an approval.
    const bool approve = approving() && order[std::size_t(index)] != VATTreatment::unknown;
    model_->setPicking(std::nullopt);
    // Set before approve, so that the approval works on the treatment just chosen.
    model_->detail().setVATTreatment(documentID, order[std::size_t(index)]);
    if (approve) {
        model_->reviewing().approve(documentID);
    }
}

// The category picker

CategoryPicker::CategoryPicker(QObject* parent)
    : ModelPresenter({&AppModel::categoriesChanged}, parent) {
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this, &CategoryPicker::changed);
    // begin runs for another model or another document, while a plain update goes to modelUpdated.
    // That split is what keeps current_ fixed while the picker is open.
    connect(this, &ModelPresenter::modelChanged, this, &CategoryPicker::begin);
}

void CategoryPicker::setDocumentID(const QString& documentID) {
    if (documentID_ == documentID) {
        return;
    }
    documentID_ = documentID;
    // Run before documentIDChanged goes out, so whoever reads the highlight on that signal gets
    // the new document's category.
    begin();
    Q_EMIT documentIDChanged();
}

void CategoryPicker::begin() {
    // Cleared first, so a document without a category, or one not found, does not keep the
    // category of the one before it.
    current_.reset();
    if (model_ && !documentID_.isEmpty()) {
        if (const auto item = windowItem(*model_, documentID_); item && item->document.categoryId) {
            current_ = QString::fromStdString(*item->document.categoryId);
        }
    }
    Q_EMIT changed();
}

// The document's category stays the one it had when the picker opened; a
// reload of the categories only shows the list again.
void CategoryPicker::modelUpdated() {
    Q_EMIT changed();
}

void CategoryPicker::setQuery(const QString& query) {
    if (query_ == query) {
        return;
    }
    query_ = query;
    Q_EMIT changed();
}

// Filtered afresh on each call, so the rows, the height, step and chooseAt follow the same query
// and categories.
std::vector<CategoryRecord> CategoryPicker::currentMatches() const {
    if (!model_) {
        return {};
    }
    return categoryMatches(model_->categories(), query_);
}

QVariantList CategoryPicker::matches() const {
    QVariantList rows;
    const std::string current = current_ ? current_->toStdString() : std::string();
    for (const auto& category : currentMatches()) {
        rows.append(QVariantMap{
            {QStringLiteral("id"), QString::fromStdString(category.id)},
            {QStringLiteral("name"), QString::fromStdString(category.name)},
            {QStringLiteral("code"), QString::fromStdString(category.accountantCode.value_or(""))},
            {QStringLiteral("current"), current_.has_value() && category.id == current}});
    }
    return rows;
}

int CategoryPicker::listHeight() const {
    return categoryListHeight(int(currentMatches().size()));
}

// Counted without the query, which fits the moment the picker opens and nothing has been typed.
int CategoryPicker::startHighlight() const {
    return model_ ? categoryStartHighlight(model_->categories(), current_) : 0;
}

int CategoryPicker::step(int highlighted, int step) const {
    return categoryStep(highlighted, step, int(currentMatches().size()));
}

// The index counts the rows left by the query, so it is looked up in those same matches and turned
// into an id. An index outside them, such as 0 in an empty list, does nothing.
void CategoryPicker::chooseAt(int index) {
    const auto shown = currentMatches();
    if (index < 0 || index >= int(shown.size())) {
        return;
    }
    choose(QString::fromStdString(shown[std::size_t(index)].id));
}

void CategoryPicker::choose(const QString& categoryID) {
    if (!model_ || categoryID.isEmpty()) {
        return;
    }
    // Copied before the picker closes, since closing may change documentID_ and the category would
    // then go to the wrong document.
    const QString documentID = documentID_;
    model_->setPicking(std::nullopt);
    model_->detail().setCategory(documentID, categoryID);
}

} // namespace rz
