#pragma once

#include "Ledger/LedgerFacet.h"
#include "model/AppModel.h"
#include "theme/ModelPresenter.h"

#include <QAbstractListModel>
#include <QColor>
#include <QPointer>
#include <QVariantList>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rz {

// The rows of the document list: the library in the library, the visible
// review queue elsewhere, one row per document id. A reload changes rows in
// place (the common beginning and end stay, the rows between take the new
// documents and only the difference in count is inserted or removed), so
// the view keeps its row items, its scroll position and its current row; each row's texts are made when the view
// first asks for them. In the library without a search the view fetches
// further windows of the library as it scrolls.
class DocumentListRows : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The row of the section's single selection; -1 when the list does not
    // show it. The view keeps that row in sight.
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY selectedRowChanged)
    // The colours of search marks in the rows' rich texts, from the theme.
    Q_PROPERTY(QColor markGround READ markGround WRITE setMarkGround NOTIFY marksChanged)
    Q_PROPERTY(QColor markInk READ markInk WRITE setMarkInk NOTIFY marksChanged)

public:
    enum Role {
        idRole = Qt::UserRole + 1,
        vendorRole,
        vendorMarkedRole, // rich text with the search's marks, empty without marks
        subtitleRole,
        subtitleMarkedRole,
        reasonLineRole, // empty: no reason line
        snippetRole,    // rich text, empty: no snippet line
        amountRole,
        amountMarkedRole,
        hasAmountRole,
        amountUnsureRole, // the total shown was read and waits for its currency
        secondLineRole,
        thirdLineRole,
        receivedBadgeRole, // empty: no badge
        receivedHelpRole,
        notesBadgeRole, // empty: no badge
        notesHelpRole,
        spokenRole,
        selectedRole,
        lastRole,
    };

    explicit DocumentListRows(QObject* parent = nullptr);
    ~DocumentListRows() override;

    QObject* model() const { return model_; }
    void setModel(QObject* model);
    int count() const { return static_cast<int>(ids_.size()); }
    int selectedRow() const;
    QColor markGround() const { return markGround_; }
    void setMarkGround(const QColor& colour);
    QColor markInk() const { return markInk_; }
    void setMarkInk(const QColor& colour);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The document id of a row (empty outside the list), and whether the
    // row is drawn as selected.
    Q_INVOKABLE QString idAt(int row) const;
    Q_INVOKABLE bool selectedAt(int row) const;
    // The row of a document id; -1 when the list does not show it.
    Q_INVOKABLE int rowOf(const QString& documentID) const;
    // A click on a row: in review through the model's click with the keys
    // held (Ctrl, Shift), elsewhere a plain selection.
    Q_INVOKABLE void click(const QString& documentID, int modifiers);
    // Selects the document in the current section, ends a field edit.
    Q_INVOKABLE void select(const QString& documentID);

    // Every row's texts anew (the interface language changed).
    Q_INVOKABLE void refresh() { refreshTexts(); }
    // Reads the next window when the view reached the last row.
    Q_INVOKABLE void fetchMoreRows() { fetchMore({}); }
    Q_INVOKABLE bool canFetchMoreRows() const { return canFetchMore({}); }

    // How many rows have their texts made (for tests: texts are made lazily).
    std::size_t madeRows() const;

Q_SIGNALS:
    void modelChanged();
    void countChanged();
    void selectedRowChanged();
    void marksChanged();
    // Every row now shows another document (a new section or search): the
    // view goes back to its first row.
    void replaced();

private:
    struct Texts;
    const ReviewItem* itemAt(int row) const;
    const Texts& textsAt(int row) const;
    std::unique_ptr<Texts> madeTexts(int row) const;
    // Brings the rows in step with the model's shown list.
    void sync();
    // Every row's texts anew, the rows staying; the view is told of the
    // rows whose texts it was shown and that now read otherwise.
    void refreshTexts();
    void refreshSelection();
    // Tells `selectedRowChanged` when the selected row moved.
    void followSelectedRow();

    QPointer<AppModel> model_;
    // The shown list: the model's library is read in place; the review
    // queue, made anew by the model on each call, is kept here.
    bool library_ = false;
    AppModel::ReviewItems review_;
    std::vector<std::string> ids_;
    std::vector<Instant> versions_;
    // Per row, its texts once the view asked for them.
    mutable std::vector<std::unique_ptr<Texts>> texts_;
    // While rows are being replaced: rows from `shiftFrom_` on stand at
    // `shift_` places further in the shown list.
    int shiftFrom_ = 0;
    int shift_ = 0;
    // Set while rows are replaced: a view that asks for more rows then
    // waits for the next time.
    bool syncing_ = false;
    QColor markGround_;
    QColor markInk_;
    int selectedRow_ = -1;
};

// The header, the controls and the two sections of the document list, for
// its QML: every text and condition the list shows, and its actions. Each
// property tells only when its value changed (the approved and e-mail rows
// too, since a repeater makes every row again when told), so that a reload's
// many signals leave the header's bindings alone when its counts stand.
class DocumentListHeader : public ModelPresenter {
    Q_OBJECT
    RZ_TOLD(bool, inLibrary)
    RZ_TOLD(bool, searching)
    RZ_TOLD(QString, title)
    RZ_TOLD(QString, countLine)
    RZ_TOLD(QString, subtitle)
    RZ_TOLD(bool, offersSaveSearch)
    RZ_TOLD(QString, sortLabel)
    // [{sort, name, current}] in the menu's order.
    RZ_TOLD(QVariantList, sorts)
    RZ_TOLD(QString, rejectedSwitch)
    RZ_TOLD(QString, filterSyntax)
    // 0 none, 1 hint, 2 selection bar.
    RZ_TOLD(int, selectionArea)
    RZ_TOLD(int, selectedCount)
    RZ_TOLD(bool, mergedFilter)
    // What an empty list says instead of showing nothing; empty while the
    // list has rows or says so elsewhere.
    RZ_TOLD(QString, emptyLine)
    RZ_TOLD(bool, showsDuplicatesRow)
    RZ_TOLD(bool, duplicatesFilter)
    RZ_TOLD(QString, possibleDuplicates)
    RZ_TOLD(int, exactCopies)
    RZ_TOLD(bool, offersMergeAllStrong)
    RZ_TOLD(bool, showsApproved)
    RZ_TOLD(int, approvedCount)
    // "Approved in October · 8": the month the rows are of.
    RZ_TOLD(QString, approvedTitle)
    // [{id, vendor, details, amount, income, converted}]
    RZ_TOLD(QVariantList, approvedRows)
    RZ_TOLD(int, emailCount)
    // [{index, subject, details, canOpen}]
    RZ_TOLD(QVariantList, emailRows)

public:
    explicit DocumentListHeader(QObject* parent = nullptr);

    Q_INVOKABLE void saveSearch();
    Q_INVOKABLE void chooseSort(int sort);
    Q_INVOKABLE void toggleRejected();
    Q_INVOKABLE void addFilter();
    Q_INVOKABLE void approveSelection();
    Q_INVOKABLE void emailSelection();
    Q_INVOKABLE void mergeSelection();
    Q_INVOKABLE void clearSelection();
    Q_INVOKABLE void showAll();
    Q_INVOKABLE void showMerged();
    Q_INVOKABLE void showAllReview();
    Q_INVOKABLE void showDuplicates();
    Q_INVOKABLE void mergeAllStrong();
    // "Open in mail program" on the e-mail row at `index`: the mail's fallback text
    // becomes the toast when the mail program cannot open it.
    Q_INVOKABLE void openInMail(int index);

private:
    void modelUpdated() override;
    // The open month's approved documents, read from the store again only
    // when the store, its revision or the open month changed.
    const LedgerFacet::RecentApproved& recentApproved();

    struct ApprovedRead {
        const Store* store = nullptr;
        qint64 revision = -1;
        std::string period;
        LedgerFacet::RecentApproved approved;
    };
    std::optional<ApprovedRead> approvedRead_;
};

} // namespace rz
