/*
 * Keeps a document's invoice lines with its currency, net and total, and builds the table that QML
 * draws from them. The four are read together at a model update, and the getters compute their
 * answers from the kept values. Since the grid is one flat list of cells, columnCount and cells
 * must decide on the same columns, which both take from line_items::columns.
 */
#include "Detail/LineItemsPresenter.h"

#include "Detail/DetailFacet.h"
#include "Detail/LineItemsTexts.h"
#include "Documents/DocumentsFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"

#include <QVariantMap>
#include <algorithm>

namespace rz {

namespace {

QString lineItemsText(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

LineItemsPresenter::LineItemsPresenter(QObject* parent)
    : ModelPresenter({&AppModel::reviewChanged, &DocumentsFacet::libraryChanged,
                      &AppModel::revisionChanged, &AppModel::storeChanged},
                     parent) {
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &LineItemsPresenter::changed);
}

void LineItemsPresenter::setDocumentID(const QString& id) {
    // Setting the same ID again must return here, or it would collapse a section the user has
    // expanded.
    if (id == documentID_) {
        return;
    }
    documentID_ = id;
    // Another document starts collapsed.
    expanded_ = false;
    updateWithModel();
}

void LineItemsPresenter::setExpanded(bool expanded) {
    if (expanded != expanded_) {
        expanded_ = expanded;
        Q_EMIT changed();
    }
}

void LineItemsPresenter::modelUpdated() {
    read();
    Q_EMIT changed();
}

void LineItemsPresenter::read() {
    // Everything is cleared before the lookups, so each early return below leaves an empty section
    // instead of the previous document's lines or amounts.
    lines_.clear();
    currency_.reset();
    net_.reset();
    total_.reset();
    if (!model_ || documentID_.isEmpty()) {
        return;
    }
    // Lines are read only for a document the model lists; for others the section stays empty.
    const ReviewItem* item = model_->listedItem(documentID_);
    if (!item) {
        return;
    }
    currency_ = item->document.currency;
    net_ = item->document.netMinor;
    total_ = item->document.totalMinor;
    lines_ = model_->detail().lineItems(documentID_);
}

QString LineItemsPresenter::heading() const {
    return lineItemsText(line_items::heading(lines_.size()));
}

int LineItemsPresenter::columnCount() const {
    const auto shown = line_items::columns(lines_);
    // Description and amount are present in every table, hence the 2. Lines with quantities and
    // VAT rates but no unit prices give 2 + 1 + 0 + 1 = 4.
    return 2 + int(shown.quantity) + int(shown.unitPrice) + int(shown.vat);
}

QVariantList LineItemsPresenter::cells() const {
    QVariantList cells;
    // The columns come from all lines, including those hidden while collapsed, so toggling never
    // adds or removes a column.
    const auto shown = line_items::columns(lines_);
    const auto cell = [&](const char* kind, const std::string& text) {
        cells.append(QVariantMap{{QStringLiteral("kind"), QString::fromLatin1(kind)},
                                 {QStringLiteral("text"), lineItemsText(text)}});
    };
    cell("head", L("Description"));
    if (shown.quantity) {
        cell("head", L("Qty", {}, "Detail pane: column of the invoice lines' quantities"));
    }
    if (shown.unitPrice) {
        cell("head", L("Unit price"));
    }
    if (shown.vat) {
        cell("head", L("VAT"));
    }
    cell("head", L("Amount"));
    const std::size_t count = line_items::shownCount(lines_.size(), expanded_);
    for (std::size_t index = 0; index < count; ++index) {
        const auto& line = lines_[index];
        cell("description", line.description);
        // The test is for the column, not for this line: a line without a quantity still adds an
        // empty cell, or the cells after it would slide one column to the left.
        if (shown.quantity) {
            cell("number", line_items::quantity(line));
        }
        if (shown.unitPrice) {
            cell("number", line_items::unitPrice(line, currency_));
        }
        if (shown.vat) {
            cell("number", line_items::vatCell(line));
        }
        cell("number", line_items::number(line.amountMinor, currency_));
        // One entry stands for the whole width, so the list is not a multiple of columnCount: 4
        // columns and 2 lines give 4 + 2 * (4 + 1) = 14 entries.
        cell("rule", "");
    }
    return cells;
}

bool LineItemsPresenter::collapses() const {
    return line_items::collapses(lines_.size());
}

QString LineItemsPresenter::toggleTitle() const {
    return lineItemsText(line_items::toggleTitle(lines_.size(), expanded_));
}

QString LineItemsPresenter::mismatch() const {
    return lineItemsText(line_items::mismatch(lines_, currency_, net_, total_).value_or(""));
}

} // namespace rz
