/*
 * Feeds the document list to QML in two parts: DocumentListRows, a list model over the review
 * queue or the library, and DocumentListHeader, the values and commands around that list. In the
 * rows, sync matches what is held to the model's current list and tells the view the differences,
 * refreshTexts makes the wording anew, and refreshSelection handles the selection. The vectors
 * ids_, versions_ and texts_ run in parallel and must change together. When one signal drives
 * both, sync has to come before refreshTexts, which reads the items by row. The header reads its
 * values again at each model update.
 */
#include "Documents/DocumentListModel.h"

#include "Business/BusinessFacet.h"
#include "Documents/DocumentListTexts.h"
#include "Documents/DocumentRowTexts.h"
#include "Documents/DocumentsFacet.h"
#include "Ledger/LedgerFacet.h"
#include "Review/ReviewFacet.h"
#include "Sign/SigningFacet.h"
#include "core/Localized.h"
#include "model/HeldUpdates.h"
#include "model/ReviewQueue.h"
#include "model/SearchMark.h"

#include <QScopedValueRollback>
#include <algorithm>

namespace rz {

namespace {

// Writes the alpha only when there is some transparency: opaque red is "#ff0000", and red with
// alpha 128 is "#80ff0000", alpha first as Qt writes it.
QString colourName(const QColor& colour) {
    return colour.name(colour.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

} // namespace

// The wording of one row, made when the view first asks for it and then kept. The defaulted
// equality covers each field, so refreshTexts also notices a change in a field added later.
struct DocumentListRows::Texts {
    QString vendor;
    QString vendorMarked;
    QString subtitle;
    QString subtitleMarked;
    QString reasonLine;
    QString snippet;
    QString amount;
    QString amountMarked;
    bool hasAmount = false;
    bool amountUnsure = false;
    QString secondLine;
    QString thirdLine;
    QString receivedBadge;
    QString receivedHelp;
    QString notesBadge;
    QString notesHelp;
    QString spoken;

    bool operator==(const Texts&) const = default;
};

DocumentListRows::DocumentListRows(QObject* parent) : QAbstractListModel(parent) {}

// Defined here, where Texts is complete: destroying the unique_ptrs in texts_ needs the full type.
DocumentListRows::~DocumentListRows() = default;

void DocumentListRows::setModel(QObject* object) {
    // Gives null for an object that is not an AppModel, which then counts as having no model.
    auto* model = qobject_cast<AppModel*>(object);
    if (model == model_) {
        return;
    }
    // The signals come from three objects, and each has to be disconnected, or a former model
    // would go on driving rows that are no longer its own.
    if (model_) {
        disconnect(model_, nullptr, this, nullptr);
        disconnect(&model_->business(), nullptr, this, nullptr);
        disconnect(&model_->documents(), nullptr, this, nullptr);
    }
    model_ = model;
    if (model_) {
        connect(&model_->documents(), &DocumentsFacet::libraryChanged, this,
                &DocumentListRows::sync);
        for (auto signal : {&AppModel::reviewChanged, &AppModel::reviewFilterChanged,
                            &AppModel::sectionChanged}) {
            connect(model_, signal, this, &DocumentListRows::sync);
        }
        // A reload whose queue holds the same versions of the same documents
        // does not tell of the queue, yet its items may be worded anew (in
        // another interface language, under a vendor's new name): the rows
        // take them before their texts are made again.
        connect(model_, &AppModel::revisionChanged, this, &DocumentListRows::sync);
        // The texts are made again once for a step that changes several of
        // what they read.
        const auto texts = [this] {
            // The address of this static is the same at each call and for each signal below, so
            // all of them ask for one and the same held refresh.
            static const char refresh = 0;
            HeldUpdates::updateOrHold(*model_, this, &refresh, [this] { refreshTexts(); });
        };
        for (auto signal : {&AppModel::revisionChanged, &AppModel::profileChanged,
                            &AppModel::categoriesChanged, &AppModel::sectionChanged}) {
            connect(model_, signal, this, texts);
        }
        for (auto signal :
             {&DocumentsFacet::searchChanged, &DocumentsFacet::searchSnippetsChanged}) {
            connect(&model_->documents(), signal, this, texts);
        }
        connect(&model_->business(), &BusinessFacet::openNotesChanged, this, texts);
        // The selection is not part of the kept texts, so these signals go to refreshSelection and
        // leave the texts alone.
        for (auto signal : {&AppModel::selectedReviewIDChanged, &AppModel::selectedLibraryIDChanged,
                            &AppModel::multiSelectionChanged}) {
            connect(model_, signal, this, &DocumentListRows::refreshSelection);
        }
    }
    Q_EMIT modelChanged();
    // Brings in the rows of the new model, or removes all rows when there is none now.
    sync();
}

// The colour is written into the html of the marked texts, so those already made have to be made
// again. An equal colour is ignored, which spares that work.
void DocumentListRows::setMarkGround(const QColor& colour) {
    if (colour != markGround_) {
        markGround_ = colour;
        Q_EMIT marksChanged();
        refreshTexts();
    }
}

// The ink also colours the emphasized hits of the library's snippets, not only the marks.
void DocumentListRows::setMarkInk(const QColor& colour) {
    if (colour != markInk_) {
        markInk_ = colour;
        Q_EMIT marksChanged();
        refreshTexts();
    }
}

int DocumentListRows::rowCount(const QModelIndex& parent) const {
    // The list is flat: no row has children, so a valid parent has none to count.
    return parent.isValid() ? 0 : count();
}

// Gives the item behind a row, or null for a row out of range. The pointer goes into the model's
// library or into review_, so it must not be kept past a change of that list.
const ReviewItem* DocumentListRows::itemAt(int row) const {
    if (!model_ || row < 0 || row >= count()) {
        return nullptr;
    }
    // Uses library_ as the last sync set it, not the model's present section, so that the rows are
    // read from the list they were built from until sync runs again.
    const auto& items = library_ ? model_->documents().library() : review_;
    // While rows are being inserted, the held rows are still the old ones but the items are
    // already the new ones. With two rows going in at row 1, shiftFrom_ is 1 and shift_ is 2: row
    // 0 reads item 0, and old row 1 reads item 3. At other times shift_ is 0.
    const auto at = static_cast<std::size_t>(row >= shiftFrom_ ? row + shift_ : row);
    return at < items.size() ? &items[at] : nullptr;
}

// Makes the row's texts at the first request and returns the kept ones after that. An entry reset
// to null is how the other methods have a row made again.
const DocumentListRows::Texts& DocumentListRows::textsAt(int row) const {
    auto& made = texts_[static_cast<std::size_t>(row)];
    if (!made) {
        made = madeTexts(row);
    }
    return *made;
}

// Makes a full set of texts without storing it, so that refreshTexts can compare it with the kept
// one. The row must have an item, as itemAt's result is used without a test; data checks this
// before it gets here.
std::unique_ptr<DocumentListRows::Texts> DocumentListRows::madeTexts(int row) const {
    const ReviewItem& item = *itemAt(row);
    const AppModel& model = *model_;
    auto texts = std::make_unique<Texts>();
    const auto terms = model.documents().searchMarks();
    // An empty result means that there is nothing to mark, either because there are no search
    // terms or because none occurs in the text. The plain text is kept beside it in its own field.
    const auto marked = [&](const QString& text) {
        if (terms.empty()) {
            return QString();
        }
        const auto runs = SearchMark::marked(text, terms);
        const bool any =
            std::any_of(runs.begin(), runs.end(), [](const MarkedRun& r) { return r.marked; });
        return any ? SearchMark::html(runs, colourName(markGround_), colourName(markInk_))
                   : QString();
    };
    texts->vendor = QString::fromStdString(item.vendor);
    texts->vendorMarked = marked(texts->vendor);
    texts->subtitle = DocumentRowTexts::subtitle(model, item);
    texts->subtitleMarked = marked(texts->subtitle);
    texts->reasonLine = DocumentRowTexts::reasonLine(item).value_or(QString());
    // Snippets belong to the library's search, so a review row leaves the field empty even if the
    // facet still holds a snippet for that document.
    if (model.section() == Section::library) {
        const auto snippet =
            model.documents().searchSnippets().find(QString::fromStdString(item.id()));
        if (snippet != model.documents().searchSnippets().end()) {
            // The snippet's hits stand out by weight, not by a mark.
            texts->snippet = SearchMark::emphasizedHtml(DocumentsFacet::snippet(snippet->second),
                                                        colourName(markInk_));
        }
    }
    texts->amount = DocumentRowTexts::amountText(item);
    texts->amountMarked = marked(texts->amount);
    texts->hasAmount = DocumentRowTexts::hasAmount(item.document);
    texts->amountUnsure = DocumentRowTexts::amountUnsure(item);
    const auto lines = DocumentRowTexts::rightLines(item);
    texts->secondLine = lines.second;
    texts->thirdLine = lines.third;
    texts->receivedBadge = DocumentRowTexts::receivedBadge(item);
    texts->receivedHelp = DocumentRowTexts::receivedHelp(item);
    texts->notesBadge = DocumentRowTexts::notesBadge(model, item);
    texts->notesHelp = DocumentRowTexts::notesHelp(model);
    texts->spoken =
        DocumentRowTexts::spokenLabel(item, QString::fromStdString(Interface::locale()));
    return texts;
}

// Answers in two stages. The id, the selection and the last-row flag are read straight from the
// model, and only the other roles make the row's texts, so asking for a selection costs no
// wording.
QVariant DocumentListRows::data(const QModelIndex& index, int role) const {
    // Comes before the validity test without harm: an invalid index has row -1, for which itemAt
    // gives null.
    const ReviewItem* item = itemAt(index.row());
    if (!index.isValid() || !item) {
        return {};
    }
    const QString id = QString::fromStdString(item->id());
    switch (role) {
    case idRole:
        return id;
    case selectedRole:
        // The library has one selected document at most, and an empty id selects nothing. In the
        // review queue a row is also selected when it is in the multi-selection.
        if (model_->section() == Section::library) {
            return !model_->selectedLibraryID().isEmpty() && model_->selectedLibraryID() == id;
        }
        return model_->selectedReviewID() == id || model_->multiSelection().contains(id);
    case lastRole:
        // False throughout the library, including on its final row.
        return model_->section() == Section::review && index.row() == count() - 1;
    default:
        break;
    }
    // From here on the texts are needed. A role unknown to both switches also passes here before
    // it gets an empty value.
    const Texts& texts = textsAt(index.row());
    switch (role) {
    case vendorRole:
        return texts.vendor;
    case vendorMarkedRole:
        return texts.vendorMarked;
    case subtitleRole:
        return texts.subtitle;
    case subtitleMarkedRole:
        return texts.subtitleMarked;
    case reasonLineRole:
        return texts.reasonLine;
    case snippetRole:
        return texts.snippet;
    case amountRole:
        return texts.amount;
    case amountMarkedRole:
        return texts.amountMarked;
    case hasAmountRole:
        return texts.hasAmount;
    case amountUnsureRole:
        return texts.amountUnsure;
    case secondLineRole:
        return texts.secondLine;
    case thirdLineRole:
        return texts.thirdLine;
    case receivedBadgeRole:
        return texts.receivedBadge;
    case receivedHelpRole:
        return texts.receivedHelp;
    case notesBadgeRole:
        return texts.notesBadge;
    case notesHelpRole:
        return texts.notesHelp;
    case spokenRole:
        return texts.spoken;
    default:
        return {};
    }
}

QHash<int, QByteArray> DocumentListRows::roleNames() const {
    return {
        {idRole, "documentID"},
        {vendorRole, "vendor"},
        {vendorMarkedRole, "vendorMarked"},
        {subtitleRole, "subtitle"},
        {subtitleMarkedRole, "subtitleMarked"},
        {reasonLineRole, "reasonLine"},
        {snippetRole, "snippet"},
        {amountRole, "amount"},
        {amountMarkedRole, "amountMarked"},
        {hasAmountRole, "hasAmount"},
        {amountUnsureRole, "amountUnsure"},
        {secondLineRole, "secondLine"},
        {thirdLineRole, "thirdLine"},
        {receivedBadgeRole, "receivedBadge"},
        {receivedHelpRole, "receivedHelp"},
        {notesBadgeRole, "notesBadge"},
        {notesHelpRole, "notesHelp"},
        {spokenRole, "spoken"},
        {selectedRole, "selected"},
        {lastRole, "last"},
    };
}

// Only the library loads in portions. While sync runs the answer is no: its signals can make the
// view ask for more, and fetching then would change the list that sync is still reading.
bool DocumentListRows::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !syncing_ && model_ && library_ &&
           model_->documents().canFetchMoreLibrary();
}

// Inserts no rows itself. They come in through sync, which follows the facet's libraryChanged
// signal.
void DocumentListRows::fetchMore(const QModelIndex& parent) {
    if (canFetchMore(parent)) {
        model_->documents().fetchMoreLibrary();
    }
}

// A row out of range gives an invalid index, hence an empty value from data and an empty id here.
QString DocumentListRows::idAt(int row) const {
    return data(index(row), idRole).toString();
}

bool DocumentListRows::selectedAt(int row) const {
    return data(index(row), selectedRole).toBool();
}

// Gives -1 without a model, without a selection, or when the selected document is not among the
// rows held, such as one the library has not loaded yet.
int DocumentListRows::selectedRow() const {
    if (!model_) {
        return -1;
    }
    return rowOf(model_->section() == Section::library ? model_->selectedLibraryID()
                                                       : model_->selectedReviewID());
}

// Remembers the last row told and signals only a real change. The row can change while the
// selected document stays the same, when rows before it come or go, so sync calls this too.
void DocumentListRows::followSelectedRow() {
    const int row = selectedRow();
    if (row != selectedRow_) {
        selectedRow_ = row;
        Q_EMIT selectedRowChanged();
    }
}

// Searches the held ids from the start. An id that is not found gives -1.
int DocumentListRows::rowOf(const QString& documentID) const {
    const std::string id = documentID.toStdString();
    const auto found = std::find(ids_.begin(), ids_.end(), id);
    return found == ids_.end() ? -1 : static_cast<int>(found - ids_.begin());
}

void DocumentListRows::click(const QString& documentID, int modifiers) {
    if (!model_) {
        return;
    }
    if (model_->section() == Section::review) {
        // The queue goes along with the click, as the rows currently show it, together with the
        // modifier keys. In the library the modifiers are ignored and a click is a plain
        // selection.
        model_->documents().click(documentID, review_, Qt::KeyboardModifiers(modifiers));
    } else {
        select(documentID);
    }
}

void DocumentListRows::select(const QString& documentID) {
    if (!model_) {
        return;
    }
    // Editing ends before the selection moves, so that the edit mode is not carried over to the
    // newly selected document.
    if (model_->editing()) {
        model_->setEditing(false);
    }
    if (model_->section() == Section::library) {
        model_->setSelectedLibraryID(documentID);
    } else {
        model_->setSelectedReviewID(documentID);
    }
}

// Counts the rows whose texts exist, which are the ones some view has asked for since they were
// last reset.
std::size_t DocumentListRows::madeRows() const {
    return static_cast<std::size_t>(
        std::count_if(texts_.begin(), texts_.end(), [](const auto& t) { return t != nullptr; }));
}

// Matches the held rows to the model's present list. It finds the common beginning and end, reuses
// the rows between them, removes or inserts the difference in count, and then refreshes rows whose
// document has a new version. Example: from A B C D to A X D the prefix is 1 and the suffix 1, so
// row 1 turns from B into X and row 2, C, is removed.
void DocumentListRows::sync() {
    // Makes canFetchMore say no until this method is left, by whatever way, and then restores the
    // former value.
    const QScopedValueRollback<bool> guard(syncing_, true);
    library_ = model_ && model_->section() == Section::library;
    if (model_ && !library_) {
        // The queue is copied, so review rows keep reading the same items until the next sync. The
        // library is not copied but read in place from the documents facet.
        review_ = model_->visibleReview();
    } else {
        review_.clear();
    }
    // A named list for `items` to refer to when there is no model; all held rows are then removed
    // by the same steps as below.
    const AppModel::ReviewItems empty;
    const auto& items = !model_ ? empty : library_ ? model_->documents().library() : review_;
    const std::size_t before = ids_.size();
    const std::size_t after = items.size();
    std::size_t prefix = 0;
    while (prefix < before && prefix < after && ids_[prefix] == items[prefix].id()) {
        ++prefix;
    }
    std::size_t suffix = 0;
    // The bounds leave out what the prefix has taken, so no row counts twice. From A A to A the
    // prefix is 1 and the suffix must stay 0, which leaves one row to remove; it also keeps the
    // unsigned subtractions below from wrapping.
    while (suffix < before - prefix && suffix < after - prefix &&
           ids_[before - 1 - suffix] == items[after - 1 - suffix].id()) {
        ++suffix;
    }
    const std::size_t removed = before - prefix - suffix;
    const std::size_t added = after - prefix - suffix;
    // Rows between the common beginning and end take the new documents in
    // place, so the view keeps their row items and only the difference in
    // count is removed or inserted (a new search or section is not a
    // hundred row items thrown away and made again).
    const std::size_t kept = std::min(removed, added);
    for (std::size_t row = prefix; row < prefix + kept; ++row) {
        ids_[row] = items[row].id();
        versions_[row] = items[row].document.updatedAt;
        // The texts still describe the former document. The view is told about these rows further
        // down, once the number of rows is right.
        texts_[row].reset();
    }
    // The first row past those reused, where rows are removed or inserted.
    const auto from = static_cast<int>(prefix + kept);
    if (removed > added) {
        const auto gone = static_cast<long>(removed - added);
        // Qt takes the last row inclusively, hence the -1. The three vectors change only between
        // the begin and end calls.
        beginRemoveRows({}, from, from + static_cast<int>(gone) - 1);
        ids_.erase(ids_.begin() + from, ids_.begin() + from + gone);
        versions_.erase(versions_.begin() + from, versions_.begin() + from + gone);
        texts_.erase(texts_.begin() + from, texts_.begin() + from + gone);
        endRemoveRows();
    }
    if (added > removed) {
        const std::size_t more = added - removed;
        // Until the new rows are in, the rows after them stand `more`
        // places further in the new list.
        shiftFrom_ = from;
        shift_ = static_cast<int>(more);
        // The view may read rows during this call, before the vectors have grown, which is why the
        // shift for itemAt is set first.
        beginInsertRows({}, from, from + static_cast<int>(more) - 1);
        std::vector<std::string> ids;
        std::vector<Instant> versions;
        ids.reserve(more);
        versions.reserve(more);
        // Starts after the reused rows. With 1 removed and 3 added, kept is 1 and the two items
        // from prefix + 1 on are the new rows.
        for (std::size_t at = prefix + kept; at < prefix + added; ++at) {
            ids.push_back(items[at].id());
            versions.push_back(items[at].document.updatedAt);
        }
        ids_.insert(ids_.begin() + from, ids.begin(), ids.end());
        versions_.insert(versions_.begin() + from, versions.begin(), versions.end());
        // Null entries, so the new rows get their texts when the view asks. They are moved in
        // because a unique_ptr cannot be copied.
        std::vector<std::unique_ptr<Texts>> unmade(more);
        texts_.insert(texts_.begin() + from, std::make_move_iterator(unmade.begin()),
                      std::make_move_iterator(unmade.end()));
        // The vectors now match the new list row for row. The shift has to be gone before
        // endInsertRows, during which the view may read the new rows.
        shiftFrom_ = 0;
        shift_ = 0;
        endInsertRows();
    }
    // Told only now, when the rows and the items agree in number, as the view may answer by
    // reading them at once.
    if (kept > 0) {
        Q_EMIT dataChanged(index(static_cast<int>(prefix)),
                           index(static_cast<int>(prefix + kept) - 1));
    }
    shiftFrom_ = 0;
    shift_ = 0;
    // Rows that stayed but whose document changed show it anew.
    for (std::size_t row = 0; row < ids_.size(); ++row) {
        // The reused and inserted rows already took their new versions, so this finds only rows of
        // the common beginning and end. Their ids are the same, but the document was updated.
        if (versions_[row] != items[row].document.updatedAt) {
            versions_[row] = items[row].document.updatedAt;
            texts_[row].reset();
            const auto at = index(static_cast<int>(row));
            Q_EMIT dataChanged(at, at);
        }
    }
    // Needs at least one reused row, so filling an empty list or emptying a full one does not
    // count as a replacement.
    if (kept > 0 && prefix == 0 && suffix == 0) {
        // Nothing of the old list stayed at either end: the view starts
        // again at the top, as it did when all its rows were new.
        Q_EMIT replaced();
    }
    // The reused rows cancel out, so the count has changed exactly when these two differ.
    if (removed != added) {
        Q_EMIT countChanged();
        // The last row of the review queue may have changed.
        if (!ids_.empty()) {
            const auto last = index(count() - 1);
            Q_EMIT dataChanged(index(std::max(0, count() - 2)), last, {lastRole});
        }
    }
    // Comes last, since rowOf searches the ids that were just brought up to date.
    followSelectedRow();
}

// Brings the texts up to date without changing which rows there are. With few texts made, each is
// made again and compared, and only rows that differ are told; with more than 200, all are dropped
// and the view is told of every row.
void DocumentListRows::refreshTexts() {
    // Past a few screens of rows shown, making them all again costs more
    // than the view asking again for those it shows.
    constexpr std::size_t remadeAtMost = 200;
    if (madeRows() > remadeAtMost) {
        for (auto& texts : texts_) {
            texts.reset();
        }
        if (!ids_.empty()) {
            Q_EMIT dataChanged(index(0), index(count() - 1));
        }
        return;
    }
    // Most steps change the texts of a row or two: the view makes again only
    // the rows told, and rows it never asked for are made when it does.
    int changedFrom = -1;
    // Closes a run of changed rows, `end` being the row after its last. If rows 3, 4, 5 and 9
    // changed, the view gets two signals, for 3 to 5 and for 9 alone. Without an open run it does
    // nothing.
    const auto tell = [&](int end) {
        if (changedFrom >= 0) {
            Q_EMIT dataChanged(index(changedFrom), index(end - 1));
            changedFrom = -1;
        }
    };
    for (int row = 0; row < count(); ++row) {
        auto& made = texts_[static_cast<std::size_t>(row)];
        bool changed = false;
        // A row without texts is skipped and counts as unchanged, so it also ends a run. It will
        // be made from the current model when it is asked for.
        if (made) {
            auto now = madeTexts(row);
            // The whole set is compared, so a change that leaves the wording as it was costs the
            // view nothing.
            if (!(*now == *made)) {
                made = std::move(now);
                changed = true;
            }
        }
        if (changed && changedFrom < 0) {
            changedFrom = row;
        } else if (!changed) {
            tell(row);
        }
    }
    // A run that reaches the last row has no unchanged row after it to close it.
    tell(count());
}

// Tells all rows, so that those losing the selection are covered as well as those gaining it, but
// for the one role only, which data answers without making texts.
void DocumentListRows::refreshSelection() {
    if (!ids_.empty()) {
        Q_EMIT dataChanged(index(0), index(count() - 1), {selectedRole});
    }
    followSelectedRow();
}

} // namespace rz

namespace rz {

using namespace DocumentListTexts;

// The signals handed to the base presenter for modelUpdated to follow. A value newly read there
// needs its signal in this list as well, or the header can go on showing an old one.
DocumentListHeader::DocumentListHeader(QObject* parent)
    : ModelPresenter({&AppModel::revisionChanged,
                      &AppModel::sectionChanged,
                      &DocumentsFacet::libraryChanged,
                      &AppModel::reviewChanged,
                      &AppModel::reviewFilterChanged,
                      &AppModel::selectedReviewIDChanged,
                      &AppModel::selectedLibraryIDChanged,
                      &AppModel::multiSelectionChanged,
                      &DocumentsFacet::searchChanged,
                      &DocumentsFacet::searchFiltersChanged,
                      &DocumentsFacet::searchInterpretationChanged,
                      &DocumentsFacet::searchTotalChanged,
                      &DocumentsFacet::searchHiddenRejectedChanged,
                      &DocumentsFacet::searchIncludeRejectedChanged,
                      &DocumentsFacet::searchSortChanged,
                      &DocumentsFacet::searchEmailsChanged,
                      &DocumentsFacet::libraryFilterChanged,
                      &DocumentsFacet::libraryKindChanged,
                      &AppModel::periodsChanged,
                      &DocumentsFacet::libraryListedChanged,
                      &AppModel::storeChanged},
                     parent) {}

// Works out the header's values afresh and passes each to tell with its member and its own change
// signal. The branch without a model and the one with it set the same members; a member added to
// only one of them would keep its former value when the model comes or goes.
void DocumentListHeader::modelUpdated() {
    using H = DocumentListHeader;
    if (!model_) {
        // Nothing to show: every value as a header without a model tells.
        tell(inLibrary_, false, &H::inLibraryChanged);
        tell(searching_, false, &H::searchingChanged);
        tell(title_, QString(), &H::titleChanged);
        tell(countLine_, QString(), &H::countLineChanged);
        tell(subtitle_, QString(), &H::subtitleChanged);
        tell(offersSaveSearch_, false, &H::offersSaveSearchChanged);
        tell(sortLabel_, QString(), &H::sortLabelChanged);
        tell(sorts_, QVariantList(), &H::sortsChanged);
        tell(rejectedSwitch_, QString(), &H::rejectedSwitchChanged);
        tell(filterSyntax_, DocumentListTexts::filterSyntax(), &H::filterSyntaxChanged);
        tell(selectionArea_, 0, &H::selectionAreaChanged);
        tell(selectedCount_, 0, &H::selectedCountChanged);
        tell(mergedFilter_, false, &H::mergedFilterChanged);
        tell(emptyLine_, QString(), &H::emptyLineChanged);
        tell(showsDuplicatesRow_, false, &H::showsDuplicatesRowChanged);
        tell(duplicatesFilter_, false, &H::duplicatesFilterChanged);
        tell(possibleDuplicates_, DocumentListTexts::possibleDuplicates(0),
             &H::possibleDuplicatesChanged);
        tell(exactCopies_, 0, &H::exactCopiesChanged);
        tell(offersMergeAllStrong_, false, &H::offersMergeAllStrongChanged);
        tell(showsApproved_, false, &H::showsApprovedChanged);
        tell(approvedCount_, 0, &H::approvedCountChanged);
        tell(approvedTitle_, QString(), &H::approvedTitleChanged);
        tell(approvedRows_, QVariantList(), &H::approvedRowsChanged);
        tell(emailCount_, 0, &H::emailCountChanged);
        tell(emailRows_, QVariantList(), &H::emailRowsChanged);
        return;
    }
    const AppModel& model = *model_;
    const bool library = model.section() == Section::library;
    const bool searched = DocumentListTexts::searching(model);
    const bool merged = model.documents().libraryFilter() == LibraryFilter::merged;
    // Counted in both sections: the review's count line uses it, and so does the offer to merge
    // all strong duplicates further down.
    const std::int64_t queued = static_cast<std::int64_t>(model.visibleReview().size());
    tell(inLibrary_, library, &H::inLibraryChanged);
    tell(searching_, searched, &H::searchingChanged);
    tell(title_, DocumentListTexts::title(model), &H::titleChanged);
    // For the library this is the number of rows loaded so far, which grows as the list fetches
    // more.
    tell(countLine_,
         DocumentListTexts::countLine(
             model,
             library ? static_cast<std::int64_t>(model.documents().library().size()) : queued),
         &H::countLineChanged);
    tell(subtitle_, DocumentListTexts::subtitle(model), &H::subtitleChanged);
    tell(offersSaveSearch_, DocumentListTexts::offersSaveSearch(model),
         &H::offersSaveSearchChanged);
    tell(sortLabel_,
         QString::fromStdString(
             L("Sort: %@", {sortName(model.documents().searchSort()).toStdString()})),
         &H::sortLabelChanged);
    // Each entry carries the sort as the int that chooseSort takes back.
    QVariantList sortList;
    for (const auto sort : Search::allSorts()) {
        sortList.push_back(
            QVariantMap{{QStringLiteral("sort"), static_cast<int>(sort)},
                        {QStringLiteral("name"), sortName(sort)},
                        {QStringLiteral("current"), model.documents().searchSort() == sort}});
    }
    tell(sorts_, std::move(sortList), &H::sortsChanged);
    // An empty text stands for there being no switch to show.
    tell(rejectedSwitch_, DocumentListTexts::rejectedSwitch(model).value_or(QString()),
         &H::rejectedSwitchChanged);
    tell(filterSyntax_, DocumentListTexts::filterSyntax(), &H::filterSyntaxChanged);
    tell(selectionArea_, static_cast<int>(DocumentListTexts::selectionArea(model)),
         &H::selectionAreaChanged);
    tell(selectedCount_, static_cast<int>(model.multiSelection().size()),
         &H::selectedCountChanged);
    tell(mergedFilter_, merged, &H::mergedFilterChanged);
    tell(emptyLine_, DocumentListTexts::emptyLine(model), &H::emptyLineChanged);
    tell(showsDuplicatesRow_, DocumentListTexts::showsDuplicatesRow(model),
         &H::showsDuplicatesRowChanged);
    tell(duplicatesFilter_, model.reviewFilter() == ReviewFilter::duplicates,
         &H::duplicatesFilterChanged);
    const auto duplicates = model.reviewing().duplicateCounts();
    tell(possibleDuplicates_, DocumentListTexts::possibleDuplicates(duplicates.all),
         &H::possibleDuplicatesChanged);
    tell(exactCopies_, static_cast<int>(duplicates.exact), &H::exactCopiesChanged);
    tell(offersMergeAllStrong_, DocumentListTexts::offersMergeAllStrong(model, queued),
         &H::offersMergeAllStrongChanged);

    // Refers to the kept reading, not to a copy, so recentApproved must not be called again while
    // this is in use.
    const LedgerFacet::RecentApproved& approved = recentApproved();
    tell(showsApproved_,
         model.section() == Section::review && DocumentListTexts::showsApproved(model, approved),
         &H::showsApprovedChanged);
    tell(approvedCount_, static_cast<int>(approved.count), &H::approvedCountChanged);
    tell(approvedTitle_, DocumentListTexts::approvedTitle(model, approved.count),
         &H::approvedTitleChanged);
    QVariantList approvedList;
    for (const auto& document : approved.latest) {
        // Not every document has a converted amount; without one the row carries an empty text.
        const auto converted = approvedConverted(document);
        approvedList.push_back(QVariantMap{
            {QStringLiteral("id"), QString::fromStdString(document.id)},
            {QStringLiteral("vendor"), model.vendorName(document)},
            {QStringLiteral("details"), approvedDetails(model, document)},
            {QStringLiteral("amount"), approvedAmount(model, document)},
            {QStringLiteral("income"), model.isIncome(document)},
            {QStringLiteral("converted"), converted.value_or(QString())},
        });
    }
    tell(approvedRows_, std::move(approvedList), &H::approvedRowsChanged);

    tell(emailCount_, static_cast<int>(model.documents().searchEmails().count),
         &H::emailCountChanged);
    QVariantList emailList;
    // The position in the facet's list of emails, which openInMail takes to find the email again.
    int index = 0;
    for (const auto& email : model.documents().searchEmails().emails) {
        emailList.push_back(QVariantMap{
            {QStringLiteral("index"), index++},
            {QStringLiteral("subject"), QString::fromStdString(email.subject.value_or(""))},
            {QStringLiteral("details"), emailDetails(email)},
            {QStringLiteral("canOpen"), email.mailURL().has_value()},
        });
    }
    tell(emailRows_, std::move(emailList), &H::emailRowsChanged);
}

// Keeps the last reading and asks the ledger again only when the store, the revision or the open
// period differs from the one it was made for. modelUpdated also runs for changes of selection or
// search, which then cost no new reading. The model must be set.
const LedgerFacet::RecentApproved& DocumentListHeader::recentApproved() {
    const auto& periods = model_->periods();
    // The first open period in the model's order counts. With none open the key is an empty id, so
    // opening or closing a period also leads to a new reading.
    const auto open = std::find_if(periods.begin(), periods.end(), [](const PeriodRecord& p) {
        return p.status == PeriodRecord::Status::open;
    });
    const std::string period = open == periods.end() ? std::string() : open->id;
    const Store* store = model_->store().get();
    // The store is compared by address only, beside the revision, so that another store that
    // happens to have the same revision number is not answered from the former one's reading.
    if (!approvedRead_ || approvedRead_->store != store ||
        approvedRead_->revision != model_->revision() || approvedRead_->period != period) {
        approvedRead_ =
            ApprovedRead{store, model_->revision(), period, model_->ledger().recentApproved()};
    }
    return approvedRead_->approved;
}

void DocumentListHeader::saveSearch() {
    if (model_) {
        model_->documents().saveCurrentSearch();
    }
}

// `sort` has to be one of the numbers given in the sorts list. The list is reloaded and its first
// document selected even when the sort was already the chosen one.
void DocumentListHeader::chooseSort(int sort) {
    if (!model_) {
        return;
    }
    const auto chosen = static_cast<Search::Sort>(sort);
    if (model_->documents().searchSort() != chosen) {
        model_->documents().setSearchSort(chosen);
    }
    model_->reload();
    // Comes after the reload, so that the first document is the one of the newly sorted list.
    model_->setSelectedLibraryID(firstOf(model_->documents().library()));
}

// Flips the setting and reloads, since the list depends on it. Unlike chooseSort, it leaves the
// selection alone.
void DocumentListHeader::toggleRejected() {
    if (!model_) {
        return;
    }
    model_->documents().setSearchIncludeRejected(!model_->documents().searchIncludeRejected());
    model_->reload();
}

void DocumentListHeader::addFilter() {
    if (model_) {
        // A counter rather than a flag: each press gives a new value, so two presses in a row are
        // two requests.
        model_->documents().setAddFilterRequest(model_->documents().addFilterRequest() + 1);
    }
}

// Approves nothing itself. It only raises the review facet's flag, and does nothing when the flag
// is already up.
void DocumentListHeader::approveSelection() {
    if (model_ && !model_->reviewing().bulkApproving()) {
        model_->reviewing().setBulkApproving(true);
    }
}

void DocumentListHeader::emailSelection() {
    if (model_) {
        model_->documents().emailSelection();
    }
}

// Goes to the signing facet with the chosen documents. mergeAllStrong is a separate operation, of
// the review facet.
void DocumentListHeader::mergeSelection() {
    if (model_) {
        model_->signing().merge(selectedInQueueOrder(*model_));
    }
}

void DocumentListHeader::clearSelection() {
    if (model_) {
        model_->setMultiSelection({});
    }
}

// Sets the filter only when it differs but reloads in either case, and keeps the selected
// document, unlike showMerged.
void DocumentListHeader::showAll() {
    if (!model_) {
        return;
    }
    if (model_->documents().libraryFilter() != LibraryFilter::all) {
        model_->documents().setLibraryFilter(LibraryFilter::all);
    }
    model_->reload();
}

void DocumentListHeader::showMerged() {
    if (!model_) {
        return;
    }
    if (model_->documents().libraryFilter() != LibraryFilter::merged) {
        model_->documents().setLibraryFilter(LibraryFilter::merged);
    }
    model_->reload();
    // The document selected before may not be among the merged ones, so the first of the reloaded
    // list is selected.
    model_->setSelectedLibraryID(firstOf(model_->documents().library()));
}

// Sets the filter without a reload here. The rows follow through reviewFilterChanged, which is
// connected to sync.
void DocumentListHeader::showAllReview() {
    if (model_ && model_->reviewFilter() != ReviewFilter::all) {
        model_->setReviewFilter(ReviewFilter::all);
    }
}

void DocumentListHeader::showDuplicates() {
    if (model_ && model_->reviewFilter() != ReviewFilter::duplicates) {
        model_->setReviewFilter(ReviewFilter::duplicates);
    }
}

void DocumentListHeader::mergeAllStrong() {
    if (model_) {
        model_->reviewing().mergeAllStrong();
    }
}

void DocumentListHeader::openInMail(int index) {
    if (!model_) {
        return;
    }
    const auto& emails = model_->documents().searchEmails().emails;
    // The index comes from rows QML was given earlier, so it is tested against the list as it is
    // now, and one out of range is ignored.
    if (index < 0 || static_cast<std::size_t>(index) >= emails.size()) {
        return;
    }
    // A copy, so that the email is still there for the fallback text even if the list changes
    // during the call below.
    const Search::Email email = emails[static_cast<std::size_t>(index)];
    // When the email could not be opened, its fallback text is shown as a toast instead.
    if (!model_->documents().openInMail(email)) {
        model_->setToast(QString::fromStdString(email.fallback()));
    }
}

} // namespace rz
