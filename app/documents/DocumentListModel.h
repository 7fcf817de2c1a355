#pragma once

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
    // Brings the rows in step with the model's shown list.
    void sync();
    // Every row's texts and selection anew, the rows staying.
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
// list tells only when its rows changed, since a repeater makes every row
// again when told.
class DocumentListHeader : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(bool inLibrary READ inLibrary NOTIFY changed)
    Q_PROPERTY(bool searching READ searching NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString countLine READ countLine NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool offersSaveSearch READ offersSaveSearch NOTIFY changed)
    Q_PROPERTY(QString sortLabel READ sortLabel NOTIFY changed)
    // [{sort, name, current}] in the menu's order.
    Q_PROPERTY(QVariantList sorts READ sorts NOTIFY sortsChanged)
    Q_PROPERTY(QString rejectedSwitch READ rejectedSwitch NOTIFY changed)
    Q_PROPERTY(QString filterSyntax READ filterSyntax NOTIFY changed)
    // 0 none, 1 hint, 2 selection bar.
    Q_PROPERTY(int selectionArea READ selectionArea NOTIFY changed)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY changed)
    Q_PROPERTY(bool mergedFilter READ mergedFilter NOTIFY changed)
    // What an empty list says instead of showing nothing; empty while the
    // list has rows or says so elsewhere.
    Q_PROPERTY(QString emptyLine READ emptyLine NOTIFY changed)
    Q_PROPERTY(bool showsDuplicatesRow READ showsDuplicatesRow NOTIFY changed)
    Q_PROPERTY(bool duplicatesFilter READ duplicatesFilter NOTIFY changed)
    Q_PROPERTY(QString possibleDuplicates READ possibleDuplicates NOTIFY changed)
    Q_PROPERTY(int exactCopies READ exactCopies NOTIFY changed)
    Q_PROPERTY(bool offersMergeAllStrong READ offersMergeAllStrong NOTIFY changed)
    Q_PROPERTY(bool showsApproved READ showsApproved NOTIFY changed)
    Q_PROPERTY(int approvedCount READ approvedCount NOTIFY changed)
    // [{id, vendor, details, amount, income, converted}]
    Q_PROPERTY(QVariantList approvedRows READ approvedRows NOTIFY approvedRowsChanged)
    Q_PROPERTY(int emailCount READ emailCount NOTIFY changed)
    // [{index, subject, details, canOpen}]
    Q_PROPERTY(QVariantList emailRows READ emailRows NOTIFY emailRowsChanged)

public:
    explicit DocumentListHeader(QObject* parent = nullptr);

    bool inLibrary() const;
    bool searching() const;
    QString title() const;
    QString countLine() const;
    QString subtitle() const;
    bool offersSaveSearch() const;
    QString sortLabel() const;
    QVariantList sorts() const;
    QString rejectedSwitch() const;
    QString filterSyntax() const;
    int selectionArea() const;
    int selectedCount() const;
    bool mergedFilter() const;
    QString emptyLine() const;
    bool showsDuplicatesRow() const;
    bool duplicatesFilter() const;
    QString possibleDuplicates() const;
    int exactCopies() const;
    bool offersMergeAllStrong() const;
    bool showsApproved() const;
    int approvedCount() const;
    QVariantList approvedRows() const;
    int emailCount() const;
    QVariantList emailRows() const;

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

    Q_SIGNAL void sortsChanged();
    Q_SIGNAL void approvedRowsChanged();
    Q_SIGNAL void emailRowsChanged();

private:
    void modelUpdated() override;

    // The lists as last told, and whether they were told at all.
    QVariantList toldSorts_;
    QVariantList toldApproved_;
    QVariantList toldEmails_;
    bool told_ = false;
};

} // namespace rz
