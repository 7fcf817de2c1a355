/*
 * Backs the sheet of a PDF tool and the menu that asks for it. The menu's open() leaves a kind and
 * a document ID with the model's signing facet; the form picks the request up in modelUpdated(),
 * resets its inputs when the identity differs, and chooses its texts by the kind. run() then
 * branches on that same kind and keeps the outcome in problem_, whose empty text lets the sheet
 * close. Page numbers are typed counting from 1 and handled counting from 0, so they are shifted
 * before being shown again.
 */
#include "Tools/ToolSheetForm.h"

#include "Sign/SigningFacet.h"
#include "core/Localized.h"
#include "core/RawValue.h"
#include "model/AppModel.h"
#include "records/Record.h"
#include "store/Store.h"
#include "theme/LanguageStore.h"

#include <QVariantMap>

namespace rz {

namespace tool_sheet {

namespace {

QString toolSheetText(const std::string& text) {
    return QString::fromStdString(text);
}

// Pictures make documents whatever the switch says, and asDocuments counts for a split alone, so
// the flag cannot change the wording of a stamp or a removal.
bool makesDocuments(Kind kind, bool asDocuments) {
    return kind == Kind::pictures || (kind == Kind::split && asDocuments);
}

QVariantMap toolSheetOption(const QString& value, const QString& label) {
    return {{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}

} // namespace

QString header(Kind kind, bool asDocuments) {
    return toolSheetText(makesDocuments(kind, asDocuments)
                             ? L("Tools · new documents, in review")
                             : L("Tools · a copy; the original stays as received"));
}

QString mainTitle(Kind kind, bool asDocuments) {
    return toolSheetText(makesDocuments(kind, asDocuments) ? L("Make documents")
                                                           : L("Save as copy"));
}

QString heading(Kind kind) {
    switch (kind) {
    case Kind::split:
        return toolSheetText(L("Split into parts"));
    case Kind::removePages:
        return toolSheetText(L("Remove pages"));
    case Kind::reorder:
        return toolSheetText(L("Reorder pages"));
    case Kind::stamp:
        return toolSheetText(L("Stamp"));
    case Kind::pictures:
        return toolSheetText(L("A PDF from the clipboard"));
    // No heading for these two, which have no form here (see showsForm()). Naming them instead of
    // writing a default lets a compiler that checks switches point out a kind added later.
    case Kind::redact:
    case Kind::annotate:
        break;
    }
    return {};
}

QString explanation(Kind kind, std::int64_t pictures) {
    switch (kind) {
    case Kind::split:
        // The example goes in as an argument, so the translated sentence holds just its place.
        // placeholder() repeats the same example for the empty field, and the two have to be
        // changed together.
        return toolSheetText(L("Page ranges, one part each: %@.", {std::string("1-3, 4, 5-8")},
                               "An example to type, written as typed in every language"));
    case Kind::removePages:
        return toolSheetText(L("The page numbers to leave out of the copy: %@.", {std::string("2, 4-5")},
                               "An example to type, written as typed in every language"));
    case Kind::reorder:
        return toolSheetText(
            L("Every page once, in the order the copy shows them: %@.",
              {std::string("3, 1-2, 4-5")}, "An example to type, written as typed in every language"));
    case Kind::pictures:
        // None, one and several each take a sentence of their own; the number appears in the last
        // alone.
        if (pictures == 0) {
            return toolSheetText(L("There are no pictures on the clipboard. Copy photos or scans "
                                   "(in a file manager or an app), then try again."));
        }
        if (pictures == 1) {
            return toolSheetText(
                L("1 picture, one page. It's read like any scan and goes to review."));
        }
        return toolSheetText(L("%lld pictures, one page each, in the order they were copied. "
                               "They're read like any scan and go to review.",
                               {static_cast<long long>(pictures)}));
    case Kind::stamp:
    case Kind::redact:
    case Kind::annotate:
        break;
    }
    return {};
}

QString placeholder(Kind kind) {
    switch (kind) {
    case Kind::split:
        return QStringLiteral("1-3, 4, 5-8");
    case Kind::removePages:
        return QStringLiteral("2, 4-5");
    case Kind::reorder:
        return QStringLiteral("3, 1-2, 4-5");
    default:
        return {};
    }
}

QString removalConfirmation(const std::vector<std::int64_t>& pages) {
    std::string numbers;
    for (const std::int64_t page : pages) {
        // The separator goes in front of each number but the first, so 2, 4 and 5 join without a
        // trailing comma.
        numbers += (numbers.empty() ? "" : ", ") + std::to_string(page);
    }
    numbers = Interface::digits(numbers);
    if (pages.size() == 1) {
        return toolSheetText(L("Copy saved without page %@", {numbers}));
    }
    return toolSheetText(L("Copy saved without pages %@", {numbers}));
}

bool namesEveryPageOnce(const std::vector<std::int64_t>& order, std::int64_t pageCount) {
    // Equal length, no number out of range and no repeat together mean that no page is missing.
    // For 3 pages, 2, 0, 1 passes; 0, 1 fails on length; 0, 0, 2 fails at the second 0. An empty
    // order passes when the count is 0.
    if (static_cast<std::int64_t>(order.size()) != pageCount) {
        return false;
    }
    std::vector<bool> named(order.size(), false);
    for (const std::int64_t page : order) {
        // The range is tested before the look-up, because the vector's operator[] does not check
        // its index.
        if (page < 0 || page >= pageCount || named[static_cast<std::size_t>(page)]) {
            return false;
        }
        named[static_cast<std::size_t>(page)] = true;
    }
    return true;
}

QVariantList stampOptions() {
    QVariantList options;
    // Value and label are the same untranslated word: the value is what run() stamps, so the list
    // shows just what lands on the page.
    for (const char* word : {"PAID", "RECEIVED", "COPY", "DRAFT", "CONFIDENTIAL", "VOID"}) {
        options.append(toolSheetOption(QString::fromLatin1(word), QString::fromLatin1(word)));
    }
    return options;
}

QVariantList positionOptions() {
    // The value is the raw name that setPosition() reads back through fromRaw, and the label is
    // for display. Labels are looked up on each call, so a list read after a change of language
    // comes out in the new one.
    const std::pair<StampPosition, std::string> places[]{
        {StampPosition::topRight, L("Top right")},
        {StampPosition::topLeft, L("Top left")},
        {StampPosition::center, L("Centre")},
        {StampPosition::bottomRight, L("Bottom right")},
        {StampPosition::bottomLeft, L("Bottom left")},
    };
    QVariantList options;
    for (const auto& [place, label] : places) {
        options.append(toolSheetOption(QString::fromStdString(std::string(toRaw(place))),
                                       toolSheetText(label)));
    }
    return options;
}

// Built like the positions, with raw names for setFit() and localized labels. The first entry is
// also the one start() selects.
QVariantList fitOptions() {
    const std::pair<PDFTools::PageFit, std::string> fits[]{
        {PDFTools::PageFit::image, L("The picture's own size")},
        {PDFTools::PageFit::a4, L("Fit on A4")},
        {PDFTools::PageFit::letter, L("Fit on Letter")},
    };
    QVariantList options;
    for (const auto& [fit, label] : fits) {
        options.append(toolSheetOption(QString::fromStdString(std::string(toRaw(fit))),
                                       toolSheetText(label)));
    }
    return options;
}

} // namespace tool_sheet

ToolSheetForm::ToolSheetForm(QObject* parent)
    : ModelPresenter({&SigningFacet::toolSheetChanged}, parent) {
    // Headings, explanations and option labels are worked out when read, so announcing a change is
    // enough for QML to fetch them in the new language. The typed inputs are not touched.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            &ToolSheetForm::changed);
}

// The model may signal again for the request already on screen; comparing identities keeps what
// was typed in that case. A withdrawn request counts as different, so sheet_ becomes empty and the
// inputs are reset.
void ToolSheetForm::modelUpdated() {
    const std::optional<ToolSheet> asked = model_ ? model_->signing().toolSheet() : std::nullopt;
    const bool same = asked && sheet_ && asked->identity() == sheet_->identity();
    if (!same) {
        sheet_ = asked;
        start();
    }
    Q_EMIT changed();
}

// sheet_ has to be assigned before this runs, as its kind decides whether pictures are read. The
// values repeat the members' initial values in the class, so a new default has to be set in both
// places.
void ToolSheetForm::start() {
    text_.clear();
    stampText_ = QStringLiteral("PAID");
    withDate_ = true;
    position_ = StampPosition::topRight;
    watermark_ = false;
    asDocuments_ = false;
    fit_ = PDFTools::PageFit::image;
    problem_ = {};
    pictures_.clear();
    // The clipboard is read once, as the form comes on screen.
    if (sheet_ && sheet_->kind == ToolSheet::Kind::pictures && pictureSource) {
        pictures_ = pictureSource();
    }
}

// open() in ToolsMenuActions takes these same names, apart from "pictures", which its table does
// not hold. A renamed kind has to change in both.
QString ToolSheetForm::kind() const {
    if (!sheet_) {
        return {};
    }
    switch (sheet_->kind) {
    case ToolSheet::Kind::split:
        return QStringLiteral("split");
    case ToolSheet::Kind::removePages:
        return QStringLiteral("removePages");
    case ToolSheet::Kind::reorder:
        return QStringLiteral("reorder");
    case ToolSheet::Kind::stamp:
        return QStringLiteral("stamp");
    case ToolSheet::Kind::redact:
        return QStringLiteral("redact");
    case ToolSheet::Kind::annotate:
        return QStringLiteral("annotate");
    case ToolSheet::Kind::pictures:
        return QStringLiteral("pictures");
    }
    return {};
}

bool ToolSheetForm::showsForm() const {
    return sheet_ && sheet_->kind != ToolSheet::Kind::redact &&
           sheet_->kind != ToolSheet::Kind::annotate;
}

void ToolSheetForm::setText(const QString& text) {
    // Setting an equal text emits nothing, which keeps a two-way binding from going round and
    // leaves the problem line standing.
    if (text != text_) {
        text_ = text;
        // The line said what was wrong with the text as it was: once the
        // text changes it no longer does.
        problem_ = {};
        Q_EMIT changed();
    }
}

void ToolSheetForm::setStampText(const QString& text) {
    if (text != stampText_) {
        stampText_ = text;
        Q_EMIT changed();
    }
}

void ToolSheetForm::setWithDate(bool on) {
    if (on != withDate_) {
        withDate_ = on;
        Q_EMIT changed();
    }
}

QString ToolSheetForm::position() const {
    return QString::fromStdString(std::string(toRaw(position_)));
}

void ToolSheetForm::setPosition(const QString& raw) {
    // A name that matches no place leaves the choice as it was and emits nothing; setFit() treats
    // its names the same way.
    if (const auto place = fromRaw<StampPosition>(raw.toStdString()); place && *place != position_) {
        position_ = *place;
        Q_EMIT changed();
    }
}

void ToolSheetForm::setWatermark(bool on) {
    if (on != watermark_) {
        watermark_ = on;
        Q_EMIT changed();
    }
}

void ToolSheetForm::setAsDocuments(bool on) {
    // For a split this switch also changes header() and mainTitle(), which QML reads again on the
    // shared signal.
    if (on != asDocuments_) {
        asDocuments_ = on;
        Q_EMIT changed();
    }
}

QString ToolSheetForm::fit() const {
    return QString::fromStdString(std::string(toRaw(fit_)));
}

void ToolSheetForm::setFit(const QString& raw) {
    if (const auto fit = fromRaw<PDFTools::PageFit>(raw.toStdString()); fit && *fit != fit_) {
        fit_ = *fit;
        Q_EMIT changed();
    }
}

QString ToolSheetForm::header() const {
    return sheet_ ? tool_sheet::header(sheet_->kind, asDocuments_) : QString();
}

QString ToolSheetForm::heading() const {
    return sheet_ ? tool_sheet::heading(sheet_->kind) : QString();
}

QString ToolSheetForm::explanation() const {
    return sheet_ ? tool_sheet::explanation(sheet_->kind, pictureCount()) : QString();
}

QString ToolSheetForm::placeholder() const {
    return sheet_ ? tool_sheet::placeholder(sheet_->kind) : QString();
}

QString ToolSheetForm::mainTitle() const {
    return sheet_ ? tool_sheet::mainTitle(sheet_->kind, asDocuments_) : QString();
}

bool ToolSheetForm::mainEnabled() const {
    // Of the inputs, just a lack of pictures disables the button. Typed page ranges are judged
    // when run() uses them, and what is wrong with them shows in the problem line.
    return sheet_ && !(sheet_->kind == ToolSheet::Kind::pictures && pictures_.empty());
}

// Needs a model, which run() checks before calling. The result is empty when the removal went
// through, otherwise it holds the sentence to show.
std::optional<Worded> ToolSheetForm::removePages(const QString& documentID) {
    const std::string id = documentID.toStdString();
    const std::string typed = text_.toStdString();
    AppModel& model = *model_;
    return model.signing().tool([&](PDFTools& tools) {
        // Each typed range comes back as its own list of indexes from 0; a removal has no use for
        // the grouping, so they are joined. "2, 4-5" gives 1, 3, 4.
        const auto ranges = PDFTools::ranges(typed, model.signing().toolPageCount(documentID));
        std::vector<std::int64_t> joined;
        for (const std::vector<std::int64_t>& range : ranges) {
            joined.insert(joined.end(), range.begin(), range.end());
        }
        tools.deletePages(id, PDFTools::PageSet(joined.begin(), joined.end()),
                          model.signing().toolsNow());
        // Built from the joined list and not from the set passed to deletePages(), so the
        // confirmation keeps the order and the repeats as typed: 1, 3, 4 is told as 2, 4, 5.
        std::vector<std::int64_t> typedNumbers;
        for (const std::int64_t index : joined) {
            typedNumbers.push_back(index + 1);
        }
        return tool_sheet::removalConfirmation(typedNumbers);
    });
}

// Reads and checks the order before entering tool(), so a refused one starts no copy; a closed
// store and unreadable ranges therefore get their sentences here. With 5 pages, "3, 1-2, 4-5"
// becomes 2, 0, 1, 3, 4 and passes, while "3, 1-2" names three of five and is refused.
std::optional<Worded> ToolSheetForm::reorder(const QString& documentID) {
    AppModel& model = *model_;
    if (!model.store()) {
        return Worded::of([] { return L("No store is open."); });
    }
    const std::int64_t count = model.signing().toolPageCount(documentID);
    std::vector<std::int64_t> order;
    try {
        for (const std::vector<std::int64_t>& range : PDFTools::ranges(text_.toStdString(), count)) {
            order.insert(order.end(), range.begin(), range.end());
        }
    } catch (const PDFTools::Failure& failure) {
        // The failure is copied into the closure because the sentence is worded later, when the
        // caught reference no longer exists.
        return Worded::of([failure] { return failure.description(); });
    }
    // A page left out would be lost from the copy, one named twice doubled
    // in it: a new order names each page once.
    if (!tool_sheet::namesEveryPageOnce(order, count)) {
        return Worded::of([] { return L("Name every page once, in its new place."); });
    }
    const std::string id = documentID.toStdString();
    // id and order are borrowed by reference, so the callback has to run before tool() returns and
    // must not be kept. The callbacks in removePages() and run() depend on the same.
    return model.signing().tool([&](PDFTools& tools) {
        tools.reorder(id, order, model.signing().toolsNow());
        return QString::fromStdString(L("Reordered copy saved"));
    });
}

bool ToolSheetForm::run() {
    // With no model or no request there is nothing to run and nothing to tell, so the sheet may
    // close.
    if (!model_ || !sheet_) {
        return true;
    }
    AppModel& model = *model_;
    // Copied out, so the ID stays valid even if a model update replaces sheet_ while the tool
    // runs.
    const QString documentID = sheet_->documentID;
    const std::string id = documentID.toStdString();
    switch (sheet_->kind) {
    case ToolSheet::Kind::split:
        if (asDocuments_) {
            // No problem becomes an empty Worded, here and in the branches below. That clears the
            // sentence of an earlier attempt and makes the final return true.
            problem_ = model.signing().splitIntoDocuments(documentID, text_).value_or(Worded());
        } else {
            const std::string typed = text_.toStdString();
            problem_ = model.signing()
                           .tool([&](PDFTools& tools) {
                               // The copies are counted from what split() returns, not from the
                               // typed text.
                               const auto copies =
                                   tools.split(id, typed, model.signing().toolsNow());
                               return QString::fromStdString(
                                   L("Split into %lld copies",
                                     {static_cast<long long>(copies.size())}));
                           })
                           .value_or(Worded());
        }
        break;
    case ToolSheet::Kind::removePages:
        problem_ = removePages(documentID).value_or(Worded());
        break;
    case ToolSheet::Kind::reorder:
        problem_ = reorder(documentID).value_or(Worded());
        break;
    case ToolSheet::Kind::stamp: {
        const std::string word = stampText_.toStdString();
        // The day comes from the model's today(), and with the switch off no date is passed at
        // all.
        const std::optional<LocalDate> date =
            withDate_ ? std::optional<LocalDate>(model.today()) : std::nullopt;
        const StampPosition place = position_;
        const bool faint = watermark_;
        problem_ = model.signing()
                       .tool([&](PDFTools& tools) {
                           tools.stamp(id, word, date, place, std::nullopt, faint,
                                       model.signing().toolsNow());
                           return QString::fromStdString(L("Stamped copy saved"));
                       })
                       .value_or(Worded());
        break;
    }
    case ToolSheet::Kind::pictures:
        // No result is taken from this call. problem_ is still empty from start(), so run()
        // returns true and the sheet closes.
        model.signing().newDocument(pictures_, fit_);
        break;
    // Neither kind has a form here, so nothing is run for them.
    case ToolSheet::Kind::redact:
    case ToolSheet::Kind::annotate:
        break;
    }
    Q_EMIT changed();
    return problem_.text().empty();
}

// Follows the model's revision and not its tool sheet, because severalPages() reads the store and
// its answer has to keep up with the data.
ToolsMenuActions::ToolsMenuActions(QObject* parent)
    : ModelPresenter({&AppModel::revisionChanged}, parent) {}

bool ToolsMenuActions::severalPages() const {
    if (!model_ || !model_->store() || documentID_.isEmpty()) {
        return false;
    }
    // A document whose pages cannot be counted keeps both tools: their
    // sheets say what is wrong.
    try {
        const std::optional<DocumentRecord> document =
            model_->store()->writer().read([&](Connection& db) {
                return Record::fetchOne<DocumentRecord>(db, {documentID_.toStdString()});
            });
        // Once there is a store and an ID, false takes a known count of 1 or less. A record that
        // is not found, a count not filled in and a failed read give true.
        return !document || !document->pageCount || *document->pageCount > 1;
    } catch (const std::exception&) {
        return true;
    }
}

void ToolsMenuActions::setDocumentID(const QString& id) {
    if (id != documentID_) {
        documentID_ = id;
        Q_EMIT changed();
    }
}

void ToolsMenuActions::rotate() {
    if (!model_) {
        return;
    }
    AppModel& model = *model_;
    const std::string id = documentID_.toStdString();
    // runTool() is used in place of tool(): the menu has no problem line, so no outcome is taken
    // here.
    model.signing().runTool([&](PDFTools& tools) {
        tools.rotate(id, std::nullopt, 90, model.signing().toolsNow());
        return QString::fromStdString(L("Rotated copy saved"));
    });
}

void ToolsMenuActions::compress() {
    if (model_) {
        model_->signing().compress(documentID_);
    }
}

void ToolsMenuActions::open(const QString& kind) {
    if (!model_) {
        return;
    }
    static const std::pair<const char*, ToolSheet::Kind> kinds[]{
        {"split", ToolSheet::Kind::split},     {"removePages", ToolSheet::Kind::removePages},
        {"reorder", ToolSheet::Kind::reorder},
        {"stamp", ToolSheet::Kind::stamp},     {"redact", ToolSheet::Kind::redact},
        {"annotate", ToolSheet::Kind::annotate},
    };
    // The first match sets the request and returns; the form then learns of it through
    // toolSheetChanged. A name not in the table runs off the end and leaves the model's sheet as
    // it is.
    for (const auto& [name, value] : kinds) {
        if (kind == QLatin1String(name)) {
            ToolSheet sheet;
            sheet.kind = value;
            sheet.documentID = documentID_;
            model_->signing().setToolSheet(sheet);
            return;
        }
    }
}

} // namespace rz
