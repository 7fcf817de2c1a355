/*
 * Turns one document's ledger data into the texts, flags and lists its fields pane shows, and
 * passes the pane's edits on to the model. A model signal or a language change leads to
 * tellValues, which recomputes the shown values and hands them to tell with their change signals;
 * the choice lists follow separately, once a burst of signals is over. The getters look the
 * document up afresh through item() and fall back to empty or default values without one. Edits go
 * to the model's facets with the document ID copied first, because a reload may replace this pane.
 */
#include "Detail/DetailFieldsPresenter.h"

#include "Detail/DetailFacet.h"
#include "Detail/DetailFieldsTexts.h"
#include "Detail/DetailHeaderTexts.h"
#include "Documents/DocumentsFacet.h"
#include "Documents/FieldAttention.h"
#include "Documents/VendorPicker.h"
#include "Income/IncomeFacet.h"
#include "Review/ReviewFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "model/RatesFacet.h"
#include "model/SearchMark.h"
#include "theme/LanguageStore.h"

#include <algorithm>

namespace rz {

namespace {

QString detailText(const std::string& text) {
    return QString::fromStdString(text);
}

// An opaque colour is written without its alpha part: red gives "#ff0000", while red at alpha 128
// gives "#80ff0000", with the alpha in front.
QString detailColourName(const QColor& colour) {
    return colour.alpha() == 255 ? colour.name(QColor::HexRgb) : colour.name(QColor::HexArgb);
}

// The result points into the given list, so it holds only while that list stays unchanged; null
// when no item has the ID.
const ReviewItem* detailItemIn(const std::vector<ReviewItem>& items, const std::string& id) {
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const ReviewItem& item) { return item.id() == id; });
    return found == items.end() ? nullptr : &*found;
}

// One row of the grid as the row builder takes it.
struct DetailGridRow {
    // The row's label, already in the current language; the value beside it is not part of the row
    // but comes from its own getter, such as vendorNow.
    std::string label;
    // The ledger's name for the field. VAT treatment and Category have none, and such rows are
    // never flagged for attention.
    std::optional<std::string> field;
    bool mono = false;
    bool medium = false;
    // Badge text offered to badgeText together with the field; what the badge finally says is
    // decided there.
    std::optional<std::string> note;
    // Replaces the "field:" name that rowsNow otherwise builds from the field.
    std::optional<std::string> coach;
};

} // namespace

// These are the signals after which the shown values may be out of date. A getter that starts to
// read another part of the model needs that part's signal here, or its value goes stale. One
// reload can send several of them, which is why modelUpdated defers the choice lists and
// remarksNow keeps its last read.
DetailFieldsPresenter::DetailFieldsPresenter(QObject* parent)
    : ModelPresenter(
          {&AppModel::reviewChanged, &DocumentsFacet::libraryChanged, &AppModel::revisionChanged,
           &AppModel::vendorsChanged, &AppModel::categoriesChanged, &AppModel::entityChanged,
           &AppModel::editingChanged, &IncomeFacet::invoicesChanged, &AppModel::storeChanged,
           &DocumentsFacet::searchChanged, &AppModel::sectionChanged},
          parent) {
    // Labels, badges and notices are built in the current language, so they have to be made again
    // when it changes although the model's data has not.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &DetailFieldsPresenter::modelUpdated);
}

void DetailFieldsPresenter::setDocumentID(const QString& id) {
    if (id == documentID_) {
        return;
    }
    // Stored before the signal goes out, so that a listener reading the ID back gets the new one,
    // and before the update, which looks the document up by it.
    documentID_ = id;
    Q_EMIT documentIDChanged();
    updateWithModel();
}

void DetailFieldsPresenter::setPaper(bool paper) {
    if (paper != paper_) {
        paper_ = paper;
        Q_EMIT paperChanged();
        // The flag goes into the meta line, so the values are worked out again at once instead of
        // at the next model signal.
        tellValues();
    }
}

void DetailFieldsPresenter::setMarkGround(const QColor& colour) {
    setMarkColour(markGround_, colour);
}

void DetailFieldsPresenter::setMarkInk(const QColor& colour) {
    setMarkColour(markInk_, colour);
}

// Shared by both mark setters. The two colours are written into the marked HTML itself, so a
// change of either means that the marked texts must be rebuilt; setting the same colour again does
// nothing.
void DetailFieldsPresenter::setMarkColour(QColor& mark, const QColor& colour) {
    if (colour != mark) {
        mark = colour;
        Q_EMIT marksChanged();
        tellValues();
    }
}

// The order matters: a call of marked reads a member, not a getter, so the text must be told
// before its marked form. title_ and vendor_ are each followed directly by theirs, the number,
// dates and amounts further down. A new markable text needs both calls, in that order.
void DetailFieldsPresenter::tellValues() {
    using P = DetailFieldsPresenter;
    tell(found_, foundNow(), &P::foundChanged);
    tell(canEdit_, canEditNow(), &P::canEditChanged);
    tell(editMode_, editModeNow(), &P::editModeChanged);
    tell(frozen_, frozenNow(), &P::frozenChanged);
    tell(kindLabel_, kindLabelNow(), &P::kindLabelChanged);
    tell(kindUnsure_, kindUnsureNow(), &P::kindUnsureChanged);
    tell(kindChoices_, kindChoicesNow(), &P::kindChoicesChanged);
    tell(metaLine_, metaLineNow(), &P::metaLineChanged);
    tell(title_, titleNow(), &P::titleChanged);
    tell(titleMarked_, marked(title_), &P::titleMarkedChanged);
    tell(stateText_, stateTextNow(), &P::stateTextChanged);
    tell(stateLook_, stateLookNow(), &P::stateLookChanged);
    tell(converted_, convertedNow(), &P::convertedChanged);
    tell(offersRateChange_, offersRateChangeNow(), &P::offersRateChangeChanged);
    tell(offersDaysRate_, offersDaysRateNow(), &P::offersDaysRateChanged);
    tell(missingRate_, missingRateNow(), &P::missingRateChanged);
    tell(rows_, rowsNow(), &P::rowsChanged);
    tell(vendor_, vendorNow(), &P::vendorChanged);
    tell(vendorMarked_, marked(vendor_), &P::vendorMarkedChanged);
    tell(numberText_, numberTextNow(), &P::numberTextChanged);
    tell(docDateText_, docDateTextNow(), &P::docDateTextChanged);
    tell(dueDateText_, dueDateTextNow(), &P::dueDateTextChanged);
    tell(datesText_, datesTextNow(), &P::datesTextChanged);
    tell(netText_, netTextNow(), &P::netTextChanged);
    tell(vatAmount_, vatAmountNow(), &P::vatAmountChanged);
    tell(vatLine_, vatLineNow(), &P::vatLineChanged);
    tell(totalText_, totalTextNow(), &P::totalTextChanged);
    tell(roundingLine_, roundingLineNow(), &P::roundingLineChanged);
    // From here to the total, the marks are made from the members updated above. Moved before
    // them, a mark would show the text of the document shown previously.
    tell(numberMarked_, marked(numberText_), &P::numberMarkedChanged);
    tell(docDateMarked_, marked(docDateText_), &P::docDateMarkedChanged);
    tell(dueDateMarked_, marked(dueDateText_), &P::dueDateMarkedChanged);
    tell(datesMarked_, marked(datesText_), &P::datesMarkedChanged);
    tell(netMarked_, marked(netText_), &P::netMarkedChanged);
    tell(vatAmountMarked_, marked(vatAmount_), &P::vatAmountMarkedChanged);
    tell(vatLineMarked_, marked(vatLine_), &P::vatLineMarkedChanged);
    tell(totalMarked_, marked(totalText_), &P::totalMarkedChanged);
    tell(currencySelection_, currencySelectionNow(), &P::currencySelectionChanged);
    tell(treatmentSelection_, treatmentSelectionNow(), &P::treatmentSelectionChanged);
    tell(categorySelection_, categorySelectionNow(), &P::categorySelectionChanged);
    tell(notices_, noticesNow(), &P::noticesChanged);
    tell(remarks_, remarksNow(), &P::remarksChanged);
}

void DetailFieldsPresenter::modelUpdated() {
    tellValues();
    // The shown values are told at once, but the choice lists wait for the end of a burst, so that
    // they are not rebuilt for each signal of one reload.
    afterBurst([this] {
        QVariantList now{currencyOptions(), treatmentOptions(), categoryOptions(), vendorChoices()};
        // The first run always tells. Later runs do so only when at least one of the four lists
        // differs from what was last told; a single signal then stands for all four.
        if (!choicesTold_ || now != toldChoices_) {
            toldChoices_ = std::move(now);
            choicesTold_ = true;
            Q_EMIT choicesChanged();
        }
    });
}

// Finds the shown document, or null without a model, an ID or a match. A result that is not null
// also proves that model_ is set, which is why the getters use model_ without a test of their own
// once they have an item. The pointer leads into the model's lists and must not be kept over a
// call that may reload them.
const ReviewItem* DetailFieldsPresenter::item() const {
    if (!model_ || documentID_.isEmpty()) {
        return nullptr;
    }
    const std::string id = documentID_.toStdString();
    // The review queue comes first: a document that is in both lists is shown as the queue has it,
    // and the library is searched only when the queue does not hold it.
    if (const ReviewItem* inReview = detailItemIn(model_->review(), id)) {
        return inReview;
    }
    return detailItemIn(model_->documents().library(), id);
}

// No base currency is known without a model or before it has an entity. The absence is passed on
// to the rate and currency helpers, while askRate opens no prompt without a base.
std::optional<Currency> DetailFieldsPresenter::businessBase() const {
    if (!model_ || !model_->entity()) {
        return std::nullopt;
    }
    return model_->entity()->baseCurrency;
}

bool DetailFieldsPresenter::canEditNow() const {
    const ReviewItem* shown = item();
    return shown && detail_fields::canEdit(shown->document);
}

// The editing flag belongs to the model, not to this document. While it is set, a document that
// cannot be edited is still shown outside edit mode.
bool DetailFieldsPresenter::editModeNow() const {
    return model_ && model_->editing() && canEditNow();
}

bool DetailFieldsPresenter::frozenNow() const {
    const ReviewItem* shown = item();
    return shown && shown->document.frozen;
}

QString DetailFieldsPresenter::kindLabelNow() const {
    const ReviewItem* shown = item();
    return shown ? detailText(Format::kind(shown->document.kind)) : QString();
}

bool DetailFieldsPresenter::kindUnsureNow() const {
    const ReviewItem* shown = item();
    return shown && shown->document.kind == DocumentRecord::Kind::unknown;
}

QVariantList DetailFieldsPresenter::kindChoicesNow() const {
    const ReviewItem* shown = item();
    QVariantList choices;
    for (const auto kind : detail_header::kindChoices()) {
        // The value is the kind's enum number, which setKind casts back. The choices are listed
        // even without a document; none of them is then marked as current.
        choices.append(QVariantMap{{QStringLiteral("value"), static_cast<int>(kind)},
                                   {QStringLiteral("label"), detailText(Format::kind(kind))},
                                   {QStringLiteral("current"), shown && shown->document.kind == kind}});
    }
    return choices;
}

QString DetailFieldsPresenter::metaLineNow() const {
    const ReviewItem* shown = item();
    if (!shown) {
        return {};
    }
    return detailText(
        detail_header::metaLine(*shown, paper_, model_->services().clock->calendar().zoneId()));
}

QString DetailFieldsPresenter::titleNow() const {
    const ReviewItem* shown = item();
    return shown ? detailText(detail_header::titleLine(*shown)) : QString();
}

QString DetailFieldsPresenter::stateTextNow() const {
    const ReviewItem* shown = item();
    return shown ? detailText(detail_header::state(shown->document).text) : QString();
}

QString DetailFieldsPresenter::stateLookNow() const {
    const ReviewItem* shown = item();
    if (!shown) {
        return {};
    }
    // The view knows the look by these names, so they must stay in step with it. No look gives the
    // same empty text as no document, and a look without a case of its own here would come out
    // empty too.
    switch (detail_header::state(shown->document).look) {
    case detail_header::StateLook::closed:
        return QStringLiteral("closed");
    case detail_header::StateLook::ledger:
        return QStringLiteral("ledger");
    case detail_header::StateLook::none:
        break;
    }
    return {};
}

QString DetailFieldsPresenter::convertedNow() const {
    const ReviewItem* shown = item();
    return shown && shown->converted ? detailText(*shown->converted) : QString();
}

bool DetailFieldsPresenter::offersRateChangeNow() const {
    const ReviewItem* shown = item();
    // Without a converted amount there is no rate on show to change, so nothing is offered
    // whatever the document's currency. A rate that is missing altogether is announced by
    // missingRateNow instead.
    return shown && shown->converted &&
           detail_header::offersRateChange(shown->document, businessBase());
}

bool DetailFieldsPresenter::offersDaysRateNow() const {
    const ReviewItem* shown = item();
    return shown && shown->converted &&
           detail_header::offersDaysRate(shown->document, businessBase());
}

QString DetailFieldsPresenter::missingRateNow() const {
    const ReviewItem* shown = item();
    if (!shown) {
        return {};
    }
    return detailText(detail_header::missingRate(*shown, businessBase()).value_or(""));
}

// Builds the grid's rows: label, badge, tip, attention flag and spoken text, but not the values
// themselves. The list changes when, for instance, a field starts to need attention, even though
// its label stays the same.
QVariantList DetailFieldsPresenter::rowsNow() const {
    const ReviewItem* shown = item();
    if (!shown) {
        return {};
    }
    const DocumentRecord& document = shown->document;
    const bool vendorDefault =
        detail_fields::categoryIsVendorDefault(document, model_->vendors());
    // The order here is the order of the list. The values of a row are label, field, mono, medium,
    // note and coach; Total, for example, has both flags set and is the only medium row. The VAT
    // treatment row always brings its note along, the Category row only when the category is the
    // vendor's default.
    const std::vector<DetailGridRow> grid{
        {L("Vendor"), "vendor", false, false, std::nullopt, std::nullopt},
        {detail_fields::numberLabel(document.kind), "doc_number", true, false, std::nullopt,
         std::nullopt},
        {L("Date · Due"), "doc_date", false, false, std::nullopt, std::nullopt},
        {L("Net"), "net", true, false, std::nullopt, std::nullopt},
        {L("VAT"), "vat", true, false, std::nullopt, std::nullopt},
        {L("Total"), "total", true, true, std::nullopt, std::nullopt},
        {L("VAT treatment"), std::nullopt, false, false,
         L("rule", {}, "Badge: the VAT treatment follows a rule"), "vat"},
        {L("Category"), std::nullopt, false, false,
         vendorDefault ? std::optional(L("vendor", {}, "Badge: the vendor's default category"))
                       : std::nullopt,
         "category"},
    };
    QVariantList list;
    for (const auto& row : grid) {
        // The view reads a row by these keys. An explicit coach text wins over the one built from
        // the field: the VAT row gets "field:vat" and the VAT treatment row plain "vat", so the
        // two stay apart. The spoken text is made without a place on the page; the public
        // spokenRow can add one.
        list.append(QVariantMap{
            {QStringLiteral("field"), detailText(row.field.value_or(""))},
            {QStringLiteral("label"), detailText(row.label)},
            {QStringLiteral("mono"), row.mono},
            {QStringLiteral("medium"), row.medium},
            {QStringLiteral("coach"),
             detailText(row.coach ? *row.coach : row.field ? "field:" + *row.field : "")},
            {QStringLiteral("attention"), row.field && fieldNeedsAttention(*shown, *row.field)},
            {QStringLiteral("badge"), detailText(detail_fields::badgeText(*shown, row.field,
                                                                          row.note))},
            {QStringLiteral("tip"), detailText(detail_fields::labelTip(*shown, row.field))},
            {QStringLiteral("spoken"),
             detailText(detail_fields::spokenRow(*shown, row.field, row.label, std::nullopt))},
        });
    }
    return list;
}

QString DetailFieldsPresenter::vendorNow() const {
    const ReviewItem* shown = item();
    return shown ? detailText(shown->vendor) : QString();
}

QString DetailFieldsPresenter::numberTextNow() const {
    const ReviewItem* shown = item();
    return shown ? detailText(shown->document.docNumber.value_or("")) : QString();
}

QString DetailFieldsPresenter::docDateTextNow() const {
    const ReviewItem* shown = item();
    return shown && shown->document.docDate ? detailText(Format::longDate(*shown->document.docDate))
                                            : QString();
}

QString DetailFieldsPresenter::dueDateTextNow() const {
    const ReviewItem* shown = item();
    return shown && shown->document.dueDate ? detailText(Format::longDate(*shown->document.dueDate))
                                            : QString();
}

QString DetailFieldsPresenter::datesTextNow() const {
    const ReviewItem* shown = item();
    if (!shown) {
        return {};
    }
    const std::string dates = detail_fields::datesText(shown->document);
    // The joined line shows a dash when there is neither text nor date to give, while
    // docDateTextNow and dueDateTextNow stay empty for a missing date.
    return detailText(dates.empty() ? "—" : dates);
}

QString DetailFieldsPresenter::netTextNow() const {
    const ReviewItem* shown = item();
    return shown ? detailText(detail_fields::shownAmountText(*shown, "net")) : QString();
}

QString DetailFieldsPresenter::vatAmountNow() const {
    const ReviewItem* shown = item();
    if (!shown) {
        return {};
    }
    // Gives the VAT amount alone, for which the stored amount comes first; only when none is
    // stored does the text read from the document stand in. vatLineNow instead takes the shared
    // amount text and puts a dash in place of an empty one.
    return detailText(shown->document.vatMinor
                          ? detail_fields::amountText(shown->document.vatMinor,
                                                      shown->document.currency)
                          : detail_fields::readAmountText(*shown, "vat"));
}

QString DetailFieldsPresenter::vatLineNow() const {
    const ReviewItem* shown = item();
    if (!shown) {
        return {};
    }
    const std::string line = detail_fields::shownAmountText(*shown, "vat");
    return detailText(line.empty() ? "—" : line);
}

QString DetailFieldsPresenter::totalTextNow() const {
    const ReviewItem* shown = item();
    return shown ? detailText(detail_fields::shownAmountText(*shown, "total")) : QString();
}

QString DetailFieldsPresenter::roundingLineNow() const {
    const ReviewItem* shown = item();
    return shown ? QString::fromStdString(detail_fields::roundingText(shown->document)) : QString();
}

QVariantList DetailFieldsPresenter::currencyOptions() const {
    QVariantList options;
    if (!model_) {
        return options;
    }
    for (const QString& code : model_->currencyChoices()) {
        options.append(QVariantMap{{QStringLiteral("value"), code}, {QStringLiteral("label"), code}});
    }
    return options;
}

QString DetailFieldsPresenter::currencySelectionNow() const {
    const ReviewItem* shown = item();
    return shown ? detailText(detail_fields::currencySelection(shown->document, businessBase()))
                 : QString();
}

QVariantList DetailFieldsPresenter::treatmentOptions() const {
    QVariantList options;
    for (const auto treatment : detail_fields::treatmentOrder()) {
        options.append(QVariantMap{
            {QStringLiteral("value"), static_cast<int>(treatment)},
            {QStringLiteral("label"), detailText(detail_fields::treatmentTitle(treatment))}});
    }
    return options;
}

int DetailFieldsPresenter::treatmentSelectionNow() const {
    const ReviewItem* shown = item();
    // No document, a document without a stored treatment and one stored as unknown all select the
    // same entry.
    return static_cast<int>(shown ? shown->document.vatTreatment.value_or(VATTreatment::unknown)
                                  : VATTreatment::unknown);
}

QVariantList DetailFieldsPresenter::categoryOptions() const {
    // The first option stands for no category and has an empty value. categorySelectionNow gives
    // the same empty text for a document without one, and setCategory turns it back into no value,
    // so the three must agree. It is the only option when no document is shown.
    QVariantList options{QVariantMap{{QStringLiteral("value"), QString()},
                                     {QStringLiteral("label"), detailText(L("Uncategorised"))}}};
    const ReviewItem* shown = item();
    if (!shown) {
        return options;
    }
    for (const auto& category :
         detail_fields::categoryChoices(model_->categories(), shown->document.categoryId)) {
        options.append(QVariantMap{{QStringLiteral("value"), detailText(category.id)},
                                   {QStringLiteral("label"), detailText(category.name)}});
    }
    return options;
}

QString DetailFieldsPresenter::categorySelectionNow() const {
    const ReviewItem* shown = item();
    return shown ? detailText(shown->document.categoryId.value_or("")) : QString();
}

QVariantList DetailFieldsPresenter::vendorChoices() const {
    QVariantList choices;
    if (!model_) {
        return choices;
    }
    for (const auto& vendor : vendor_picker::vendorChoices(model_->vendors())) {
        choices.append(QVariantMap{{QStringLiteral("id"), detailText(vendor.id)},
                                   {QStringLiteral("name"), detailText(vendor.name)}});
    }
    return choices;
}

// Lists the document's notes that the reviewer can act on, each with the links that belong to it.
// Other notes are left out here.
QVariantList DetailFieldsPresenter::noticesNow() const {
    QVariantList list;
    const ReviewItem* shown = item();
    if (!shown) {
        return list;
    }
    for (const auto& note : detail_fields::notes(*shown)) {
        if (!detail_fields::isActionable(note.code)) {
            continue;
        }
        // All five keys are set from the start, so the view can read any of them for any notice;
        // the branches below only fill in those that apply.
        QVariantMap notice{{QStringLiteral("code"), detailText(note.code)},
                           {QStringLiteral("text"), detailText(note.text)},
                           {QStringLiteral("merge"), false},
                           {QStringLiteral("invoiceID"), QString()},
                           {QStringLiteral("replaceTitle"), QString()}};
        // A possible duplicate can be merged only if it is an exact copy, and no invoice is looked
        // up for it. For any other notice, an issued invoice with the document's number adds the
        // link for replacing its PDF, and the ID stored here is the kind that replacePDF takes. A
        // document without a number passes none to the lookup.
        if (note.code == "POSSIBLE_DUPLICATE") {
            notice[QStringLiteral("merge")] = model_->reviewing().isExactCopy(documentID_);
        } else if (const auto invoice = model_->income().invoiceNumbered(
                       shown->document.docNumber
                           ? std::optional(detailText(*shown->document.docNumber))
                           : std::nullopt)) {
            notice[QStringLiteral("invoiceID")] = detailText(invoice->invoice.id);
            notice[QStringLiteral("replaceTitle")] =
                detailText(L("Replace the PDF of invoice %@", {invoice->invoice.number},
                             "Link of a notice; the value is an issued invoice's number"));
        }
        list.append(notice);
    }
    return list;
}

// Not const, unlike the other getters of shown values, because it keeps what it last read in
// remarksRead_. Without an item, the kept read is neither used nor changed.
QStringList DetailFieldsPresenter::remarksNow() {
    if (!item()) {
        return {};
    }
    // Read from the store: once for a reload's many signals.
    const Store* store = model_->store().get();
    // The kept remarks count only for the same document, store and revision. Asked five times at
    // revision 8, the store is read once; at revision 9 it is read again. The store pointer is
    // kept for this comparison alone and is never followed.
    if (!remarksRead_ || remarksRead_->documentID != documentID_ ||
        remarksRead_->store != store || remarksRead_->revision != model_->revision()) {
        remarksRead_ = RemarksRead{documentID_, store, model_->revision(),
                                   model_->reviewing().duplicateNotes(documentID_)};
    }
    return remarksRead_->remarks;
}

// Gives the text as HTML with the search terms marked, or an empty string when nothing in it is
// marked. Empty therefore means that the plain text is to be shown, not that there is no text.
QString DetailFieldsPresenter::marked(const QString& text) const {
    if (!model_ || text.isEmpty()) {
        return {};
    }
    const auto terms = model_->documents().searchMarks();
    if (terms.empty()) {
        return {};
    }
    const auto runs = SearchMark::marked(text, terms);
    // Runs are made for the unmarked stretches too, so their mere presence does not mean a match;
    // at least one has to be marked before HTML is worth giving.
    const bool any =
        std::any_of(runs.begin(), runs.end(), [](const MarkedRun& run) { return run.marked; });
    return any ? SearchMark::html(runs, detailColourName(markGround_), detailColourName(markInk_))
               : QString();
}

QString DetailFieldsPresenter::spokenRow(const QString& field, const QString& label,
                                         const QString& place) const {
    const ReviewItem* shown = item();
    if (!shown) {
        // Without a document there is nothing to add, and the label alone is spoken.
        return label;
    }
    // Empty texts from the view stand for an absent field or place and are passed on as no value,
    // not as empty names.
    return detailText(detail_fields::spokenRow(
        *shown, field.isEmpty() ? std::nullopt : std::optional(field.toStdString()),
        label.toStdString(),
        place.isEmpty() ? std::nullopt : std::optional(place.toStdString())));
}

// Switches the model to editing and returns the name of the field that should take the focus. With
// no document shown the answer is the number field.
QString DetailFieldsPresenter::startEditing() {
    if (model_) {
        model_->setEditing(true);
    }
    // Looked up after setEditing, whose signal may set off other work, so the pointer is not held
    // across that call.
    const ReviewItem* shown = item();
    return detailText(shown ? detail_fields::firstFocus(*shown) : std::string("doc_number"));
}

// Converts the typed texts to the ledger's input form, has them saved one by one, and then leaves
// edit mode.
void DetailFieldsPresenter::saveDrafts(const QVariantMap& drafts) {
    if (!model_) {
        return;
    }
    // The map sorts by field name, which is not the order of saving; that comes from draftsInOrder
    // below. It matters because the facet stores the values one after the other and goes on after
    // a refused one.
    std::map<std::string, std::string> typed;
    for (auto entry = drafts.begin(); entry != drafts.end(); ++entry) {
        const std::string key = entry.key().toStdString();
        typed[key] = detail_fields::ledgerInput(key, entry.value().toString().toStdString());
    }
    // The reloads may replace this presenter's pane: what is needed is
    // copied first.
    AppModel* model = model_;
    const QString id = documentID_;
    model->detail().saveDrafts(id, detail_fields::draftsInOrder(typed));
    // Uses the local pointer, since this presenter may be gone after the reloads. Editing ends
    // even when a value was refused: the facet has reported that already, and the other values are
    // stored.
    model->setEditing(false);
}

void DetailFieldsPresenter::endEditing() {
    if (model_) {
        model_->setEditing(false);
    }
}

void DetailFieldsPresenter::setKind(int kind) {
    if (AppModel* model = model_) {
        // The model's reload may replace this pane: the id is copied first.
        const QString id = documentID_;
        // The number must be one that kindChoicesNow handed out, as it is cast straight to the
        // enum.
        model->detail().setKind(id, static_cast<DocumentRecord::Kind>(kind));
    }
}

void DetailFieldsPresenter::chooseVendor(const QString& vendorID) {
    if (AppModel* model = model_) {
        // The model's reload may replace this pane: the id is copied first.
        const QString id = documentID_;
        // Names an existing vendor by its ID and leaves the new name out; addVendor does the
        // reverse. The facet takes both as optional values, and this presenter never fills in more
        // than one of them.
        model->detail().setVendor(id, vendorID, std::nullopt);
    }
}

// The result tells whether the name was accepted and sent on, not whether the vendor was stored: a
// failed write still returns true here and is reported by the model. On false, nothing has been
// sent.
bool DetailFieldsPresenter::addVendor(const QString& name) {
    const auto sent = vendor_picker::submittedName(name.toStdString());
    if (!model_ || !sent) {
        return false;
    }
    // Both are copied out before the call, as in the other edits, because the reload it causes may
    // replace this pane.
    AppModel* model = model_;
    const QString id = documentID_;
    model->detail().setVendor(id, std::nullopt, detailText(*sent));
    return true;
}

void DetailFieldsPresenter::setCurrency(const QString& code) {
    if (AppModel* model = model_) {
        // The model's reload may replace this pane: the id is copied first.
        const QString id = documentID_;
        model->detail().setCurrency(id, code);
    }
}

void DetailFieldsPresenter::setTreatment(int treatment) {
    if (AppModel* model = model_) {
        // The model's reload may replace this pane: the id is copied first.
        const QString id = documentID_;
        // As with the kind, the number comes from the list of options, where treatmentOptions
        // wrote the enum's own value.
        model->detail().setVATTreatment(id, static_cast<VATTreatment>(treatment));
    }
}

void DetailFieldsPresenter::setCategory(const QString& categoryID) {
    if (AppModel* model = model_) {
        // The model's reload may replace this pane: the id is copied first.
        const QString id = documentID_;
        // The empty ID is that of the "Uncategorised" option and takes the document's category
        // away.
        model->detail().setCategory(id, categoryID.isEmpty() ? std::nullopt
                                                             : std::optional(categoryID));
    }
}

// Opens the prompt for a rate between the document's currency and the business's base currency.
// The flag decides what happens to a document without a date: true takes today's date, false opens
// no prompt.
void DetailFieldsPresenter::askRate(bool todayWithoutDate) {
    const ReviewItem* shown = item();
    const auto base = businessBase();
    // A rate needs both currencies, so nothing opens while either one is unknown.
    if (!shown || !shown->document.currency || !base) {
        return;
    }
    const auto& document = shown->document;
    if (!document.docDate && !todayWithoutDate) {
        return;
    }
    RatePrompt prompt;
    prompt.documentID = documentID_;
    prompt.currency = *document.currency;
    prompt.base = *base;
    // Today is reached only when the caller allowed it; an undated document has otherwise been
    // turned away above. A dated document keeps its own date for either caller.
    prompt.date = document.docDate.value_or(model_->today());
    prompt.approveAfter = false;
    model_->rates().setRatePrompt(prompt);
}

// Also works for an undated document, whose rate is then asked for as of today.
void DetailFieldsPresenter::changeRate() {
    askRate(true);
}

// Does nothing for an undated document, because a rate entered here belongs to the document's own
// day.
void DetailFieldsPresenter::enterRate() {
    askRate(false);
}

void DetailFieldsPresenter::useDaysRate() {
    if (AppModel* model = model_) {
        // The model's reload may replace this pane: the id is copied first.
        const QString id = documentID_;
        model->detail().useDaysRate(id);
    }
}

void DetailFieldsPresenter::mergeExactCopy() {
    if (AppModel* model = model_) {
        // The model's reload may replace this pane: the id is copied first.
        const QString id = documentID_;
        model->reviewing().mergeExactCopy(id);
    }
}

void DetailFieldsPresenter::compare() {
    if (AppModel* model = model_) {
        // The model's reload may replace this pane: the id is copied first.
        const QString id = documentID_;
        model->reviewing().compare(id);
    }
}

void DetailFieldsPresenter::replacePDF(const QString& invoiceID) {
    if (AppModel* model = model_) {
        const QString id = documentID_;
        // The invoice's ID is copied as well: the reference may lead to a text held by the pane,
        // which the call may replace.
        const QString invoice = invoiceID;
        model->income().replacePDF(invoice, id);
    }
}

void DetailFieldsPresenter::keepBoth() {
    if (AppModel* model = model_) {
        // The model's reload may replace this pane: the id is copied first.
        const QString id = documentID_;
        model->detail().keepBoth(id);
    }
}

} // namespace rz
