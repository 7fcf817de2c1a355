/*
 * Turns the model's hand-over state into the texts, rows and flags a view shows, and passes the
 * user's choices back to the facet. Model signals and language changes lead to read(), which
 * rebuilds the fields in one pass and then emits changed. A finished bundle is taken as built
 * while its key equals the key of the scope, options and entries shown. Mailing and saving reuse
 * such a bundle; otherwise they start a build and go on in its callback.
 */
#include "HandOver/HandOverPresenter.h"

#include "Email/EmailFacet.h"
#include "HandOver/HandOverFacet.h"
#include "HandOver/HandOverTexts.h"
#include "core/Localized.h"
#include "export/Snapshot.h"
#include "model/AppModel.h"
#include "model/Format.h"
#include "model/MailHandOff.h"
#include "theme/LanguageStore.h"

#include <QVariantMap>
#include <system_error>

namespace rz {
namespace {

QString handOverPresenterText(const std::string& text) {
    return QString::fromStdString(text);
}

// Twenty million bytes, counted in decimal. It serves both as the part size given to a split build
// and as the size above which a built single file may still be split.
constexpr std::int64_t handOverSplitBytes = 20'000'000;

// File names read left to right inside a sentence of any direction.
std::string isolatedFileNames(const QString& names) {
    // U+2066 opens a left-to-right isolate and U+2069 closes it. They belong together: without the
    // closing mark the isolate would run on to the end of the paragraph.
    return (QStringLiteral("\u2066") + names + QStringLiteral("\u2069")).toStdString();
}

// The last bundle line of the recipient card: the day the period's newest
// bundle was sent, and a newer one only saved (built, or saved to a
// folder) as saved; none before the first.
std::optional<QString> lastBundleLine(const AppModel& model, const PeriodRecord& period) {
    // The records come newest first by creation time, and the code below depends on that order:
    // front() is the newest bundle, and the first record with a sent time is the newest one that
    // was sent. A failed query gives an empty list and so no line.
    const std::vector<BundleRecord> records =
        model.handOver().bundles(QString::fromStdString(period.id));
    if (records.empty()) {
        return std::nullopt;
    }
    const bool english = Interface::locale().starts_with("en");
    const auto day = [english](Instant at) {
        return Format::moment(at, std::string(), english, "d MMM", "dMMM");
    };
    const auto sent = std::find_if(records.begin(), records.end(),
                                   [](const BundleRecord& r) { return r.sentAt.has_value(); });
    // When the newest bundle itself was sent, one date is enough. If a bundle made on 5 May is
    // unsent and the one before it was sent on 3 May, the last return gives "last sent 3 May ·
    // bundle of 5 May saved, not sent" in English.
    if (sent == records.begin()) {
        return handOverPresenterText(L("last sent %@", {day(*sent->sentAt)}));
    }
    if (sent == records.end()) {
        return handOverPresenterText(
            L("last bundle %@, saved, not sent", {day(records.front().createdAt)}));
    }
    return handOverPresenterText(L("last sent %@ · bundle of %@ saved, not sent",
                                   {day(*sent->sentAt), day(records.front().createdAt)}));
}

} // namespace

HandOverPresenter::HandOverPresenter(QObject* parent)
    : ModelPresenter({&AppModel::revisionChanged, &AppModel::storeChanged, &AppModel::entityChanged,
                      &AppModel::periodsChanged, &AppModel::selectedPeriodIDChanged,
                      &HandOverFacet::handOverSpanChanged, &HandOverFacet::customSpanChanged,
                      &AppModel::reviewChanged, &HandOverFacet::bundleOptionsChanged,
                      &HandOverFacet::lastBundleChanged, &HandOverFacet::lastBundleKeyChanged,
                      &AppModel::accountantChanged, &AppModel::vendorsChanged,
                      &HandOverFacet::coverPreviewChanged},
                     parent) {
    // The texts are put together in the current language during read(), so a change of language
    // needs a new read even when nothing in the model has changed.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this,
            [this] { modelUpdated(); });
}

// Passes the read to afterBurst instead of running it here. Code that needs the fields up to date
// on return should call refresh().
void HandOverPresenter::modelUpdated() {
    afterBurst([this] { read(); });
}

// Calls burstAnswered() before reading, then reads at once, so the fields are current when this
// returns.
void HandOverPresenter::refresh() {
    burstAnswered();
    read();
}

// Gives the custom span if one is set, else the first day of the period's month for both ends: a
// period starting on 15 March gives 1 March to 1 March. The day is set to 1 so that read() can
// find the month among the days in monthDays_. Without a period both ends are day number 0.
DayRange HandOverPresenter::shownRange() const {
    if (model_ && model_->handOver().customSpan()) {
        return *model_->handOver().customSpan();
    }
    const LocalDate start =
        period_ ? *LocalDate::make(period_->startDate.year(), period_->startDate.month(), 1)
                : LocalDate::fromDayNumber(0);
    return DayRange{start, start};
}

// The key goes along with a build and is kept beside the finished bundle; read() compares the two
// to see whether that bundle still fits what is shown. Without a model or scope the key is empty,
// and read() treats an empty key as no match.
QString HandOverPresenter::currentKey() const {
    if (!model_ || !scope_) {
        return {};
    }
    return HandOverFacet::bundleKey(*scope_, model_->handOver().bundleOptions(),
                                    summary_ ? summary_->entries : std::vector<DocumentRecord>{});
}

// Refills the presenter's fields from the model. The period, scope, summary and built bundle are
// cleared first, so after an early return the actions that need them do nothing. Fields filled
// further down keep the values of the last full read in that case. Each way out emits changed.
void HandOverPresenter::read() {
    period_.reset();
    scope_.reset();
    summary_.reset();
    builtBundle_.reset();
    const HandOverSpanKind current =
        model_ ? model_->handOver().handOverSpan() : HandOverSpanKind::month;
    span_ = HandOverTexts::spanRaw(current);
    spans_.clear();
    for (const HandOverSpanKind each : HandOverTexts::spanKinds()) {
        spans_.append(QVariantMap{{QStringLiteral("kind"), HandOverTexts::spanRaw(each)},
                                  {QStringLiteral("title"), HandOverTexts::spanTitle(each)},
                                  {QStringLiteral("current"), each == current}});
    }
    if (model_) {
        period_ = model_->handOver().handOverPeriod();
    }
    if (!period_) {
        Q_EMIT changed();
        return;
    }
    const AppModel& model = *model_;
    const PeriodRecord& period = *period_;
    const HandOverSpanKind kind = model.handOver().handOverSpan();
    // With spans only, the summary and the queries below are skipped. The scope stays empty, which
    // also keeps mailing, saving, splitting and previewing from starting.
    if (spansOnly_) {
        Q_EMIT changed();
        return;
    }
    scope_ = model.handOver().handOverScope(period);
    summary_ = model.handOver().handOverSummary(*scope_);
    title_ = model.label(summary_ ? summary_->period : period);

    monthDays_ = model.handOver().handOverMonths();
    months_.clear();
    const DayRange range = shownRange();
    // An index of -1 means that the end isn't among the listed months. With 1 January, 1 February
    // and 1 March listed, a range from 1 February to 1 March gives 1 and 2. The dates must be
    // equal, not merely in the same month.
    fromIndex_ = toIndex_ = -1;
    for (std::size_t i = 0; i < monthDays_.size(); ++i) {
        months_.append(handOverPresenterText(Format::monthYear(monthDays_[i])));
        if (monthDays_[i] == range.from)
            fromIndex_ = static_cast<int>(i);
        if (monthDays_[i] == range.to)
            toIndex_ = static_cast<int>(i);
    }

    // Without a summary the period's own dates bound the count of documents still to be reviewed.
    const LocalDate start = summary_ ? summary_->start : period.startDate;
    const LocalDate end = summary_ ? summary_->end : period.endDate;
    const bool closedMonth =
        kind == HandOverSpanKind::month && period.status == PeriodRecord::Status::closed;
    pendingNote_ = HandOverTexts::pendingSentence(
        HandOverTexts::pendingReview(model.review(), start, end, closedMonth));

    // Cleared outside the summary branch, so that a read without a summary doesn't leave the
    // figures of an earlier one standing.
    tableLines_.clear();
    netHead_.clear();
    footnote_.clear();
    if (summary_) {
        netHead_ = HandOverTexts::netHead(summary_->totals);
        for (const HandOverTexts::TableLine& line : HandOverTexts::tableLines(summary_->totals)) {
            tableLines_.append(
                QVariantMap{{QStringLiteral("title"), line.title},
                            {QStringLiteral("docs"), line.docs},
                            {QStringLiteral("net"), line.net},
                            {QStringLiteral("vatRecoverable"), line.vatRecoverable},
                            {QStringLiteral("vatNotRecoverable"), line.vatNotRecoverable},
                            {QStringLiteral("netMuted"), line.netMuted},
                            {QStringLiteral("vatRecoverableMuted"), line.vatRecoverableMuted},
                            {QStringLiteral("vatNotRecoverableMuted"), line.vatNotRecoverableMuted},
                            {QStringLiteral("role"), line.role}});
        }
        std::vector<QString> others;
        // For a month, the footnote also gets the other periods that have supplement entries not
        // yet frozen. The shown period is left out here because it gets a supplement button of its
        // own at the end of this method.
        if (kind == HandOverSpanKind::month) {
            for (const PeriodRecord& other : model.periods()) {
                if (other.id != period.id &&
                    model.handOver().pendingSupplements(QString::fromStdString(other.id)) > 0) {
                    others.push_back(model.label(other));
                }
            }
        }
        // The same sources the cover sheet names, from the same documents.
        const QString conversion = HandOverTexts::conversionSentence(
            Snapshot::rateSources(summary_->entries, summary_->totals.baseCurrency),
            summary_->rateDateBasis);
        footnote_ = HandOverTexts::footnote(kind == HandOverSpanKind::month,
                                            summary_->periods.size(), others, conversion);
        // The sentence about undecided VAT goes in front of the footnote, and nothing is added
        // when it is empty.
        if (const QString undecided = HandOverTexts::undecidedVATSentence(summary_->totals);
            !undecided.isEmpty()) {
            footnote_ = undecided + QLatin1Char(' ') + footnote_;
        }
    }

    // The bundle pane.
    const std::vector<DocumentRecord> entries =
        summary_ ? summary_->entries : std::vector<DocumentRecord>{};
    const BundleOptions& options = model.handOver().bundleOptions();
    const QString key = currentKey();
    // A supplement is built without a key, which finishBundle() stores as an empty string. The
    // test for an empty key therefore keeps a supplement from passing as the bundle of the whole
    // month.
    if (model.handOver().lastBundle() && !model.handOver().lastBundleKey().isEmpty() &&
        model.handOver().lastBundleKey() == key) {
        builtBundle_ = model.handOver().lastBundle();
    }
    const std::int64_t files = HandOverTexts::fileCount(entries);
    std::int64_t others = 0;
    // The lookup is made when originals go into the bundle and there are entries. Otherwise the
    // count stays 0 and the row for including all originals isn't added.
    if (!entries.empty() && options.includeOriginals) {
        std::vector<std::string> ids;
        for (const DocumentRecord& entry : entries) {
            ids.push_back(entry.id);
        }
        others = model.handOver().entriesWithOtherOriginals(ids);
    }
    options_.clear();
    // Adds one row to options_, so the calls below set the order of the rows. The key must match a
    // name that setOption() knows, or a change to that row has no effect.
    const auto option = [this](const char* optionKey, const QString& title, const QString& note,
                               bool checked, bool rule, bool locked) {
        options_.append(QVariantMap{{QStringLiteral("key"), QString::fromLatin1(optionKey)},
                                    {QStringLiteral("title"), title},
                                    {QStringLiteral("note"), note},
                                    {QStringLiteral("checked"), checked},
                                    {QStringLiteral("rule"), rule},
                                    {QStringLiteral("locked"), locked}});
    };
    option("xlsx", handOverPresenterText(L("Ledger as CSV and Excel")),
           handOverPresenterText(L("One row per document: date, vendor, number, category, net, "
                                   "VAT, total, currency, file name")),
           options.includeXLSX, true, false);
    option("originals", handOverPresenterText(L("Every original, numbered, plus manifest.csv")),
           handOverPresenterText(
               L("%lld files renamed %@; untouched inside, checksums verified",
                 {files, isolatedFileNames(HandOverTexts::fileRange(entries, model.vendors()))})),
           options.includeOriginals, true, false);
    // Hiding this row doesn't change the stored includeAllOriginals switch; it shows its old state
    // when the row comes back.
    if (options.includeOriginals && others >= 1) {
        option("allOriginals", handOverPresenterText(L("Include all originals")),
               handOverPresenterText(L("%lld entries arrived as more than one file (a scan and "
                                       "the PDF). The best one goes in either way; the cover "
                                       "sheet notes the others.",
                                       {others})),
               options.includeAllOriginals, true, false);
    }
    // Once built, the row says what the bundle's cover sheet is: signed or not.
    const std::optional<QString> signer = builtBundle_ && !coverSheetSigned(*builtBundle_)
                                              ? std::nullopt
                                              : model.handOver().signerName();
    // Checked and locked, since the cover sheet is no option: setOption() has no branch for this
    // key.
    option("cover", QStringLiteral("cover-sheet.pdf"), HandOverTexts::signingSentence(signer), true,
           true, true);
    // The number of e-invoices changes the note alone. The check mark follows the stored option
    // even when the note says there are none.
    option("eInvoices", handOverPresenterText(L("Factur-X XML found inside received invoices")),
           HandOverTexts::eInvoiceCount(entries) >= 1
               ? handOverPresenterText(L("passed through unchanged, when an original carries one"))
               : handOverPresenterText(L("none this period")),
           options.includeEInvoices, false, false);

    const AppModel::OptionalContact& accountant = model.accountant();
    hasAccountant_ = accountant.has_value();
    accountantInitials_.clear();
    accountantLine_.clear();
    accountantDetail_.clear();
    // Stays empty without an accountant, and the mail button then reads "E-mail to your
    // accountant" in English.
    QString first;
    if (accountant) {
        const QString name = QString::fromStdString(accountant->name);
        first = HandOverTexts::firstName(name);
        accountantInitials_ = HandOverTexts::initials(name);
        accountantLine_ = name;
        if (accountant->notes && !accountant->notes->empty()) {
            accountantLine_ += QStringLiteral(" — ") + QString::fromStdString(*accountant->notes);
        }
        QStringList detail;
        if (accountant->email && !accountant->email->empty()) {
            detail.append(QString::fromStdString(*accountant->email));
        }
        if (const std::optional<QString> last = lastBundleLine(model, period)) {
            detail.append(*last);
        }
        accountantDetail_ = detail.join(QString::fromStdString(Interface::separator()));
    }
    mailButton_ = handOverPresenterText(
        L("E-mail to %@", {first.isEmpty() ? L("your accountant") : first.toStdString()}));
    // The warning needs the real size in bytes, which is known once a bundle has been built.
    mailWarning_ = builtBundle_
                       ? HandOverTexts::mailSizeWarning(builtBundle_->bytes, options.warnBytes)
                       : QString();

    if (builtBundle_) {
        QStringList names;
        for (const std::filesystem::path& file : builtBundle_->files) {
            names.append(QString::fromStdString(file.filename().string()));
        }
        bundleDetail_ = names.join(QStringLiteral(", "));
    } else {
        bundleDetail_ = handOverPresenterText(L("built when you hand it over"));
    }
    contentsDetail_ = HandOverTexts::contentsLine(files, options.includeXLSX);
    // This is more than a label: buildSupplement() does nothing while it is empty. It must
    // therefore be cleared on each full read and filled again when the shown month has entries
    // waiting.
    supplement_.clear();
    if (kind == HandOverSpanKind::month) {
        const std::int64_t waiting =
            model.handOver().pendingSupplements(QString::fromStdString(period.id));
        if (waiting >= 1) {
            supplement_ = HandOverTexts::supplementButton(waiting);
        }
    }
    Q_EMIT changed();
}

void HandOverPresenter::setSpansOnly(bool only) {
    if (only == spansOnly_)
        return;
    spansOnly_ = only;
    modelUpdated();
}

// Clears the preview on the facet, the same value coverPreviewShown() tests, so no flag of the
// presenter's own has to be kept in step.
void HandOverPresenter::closeCoverPreview() {
    if (model_)
        model_->handOver().setCoverPreview(std::nullopt);
}

void HandOverPresenter::chooseSpan(const QString& kind) {
    if (!model_)
        return;
    const std::optional<HandOverSpanKind> chosen = HandOverTexts::spanFromRaw(kind.toStdString());
    // Asks the facet for the period again instead of using period_, which holds what the last read
    // found.
    const std::optional<PeriodRecord> period = model_->handOver().handOverPeriod();
    if (!chosen || !period)
        return;
    model_->handOver().chooseSpan(*chosen, *period);
}

// The index counts into monthDays_ as last read, and one outside it, such as -1, is ignored. The
// flag true marks the start of the range and pickTo() passes false for its end. The range now
// shown goes along, so the facet gets both ends.
void HandOverPresenter::pickFrom(int index) {
    if (!model_ || index < 0 || index >= static_cast<int>(monthDays_.size()))
        return;
    model_->handOver().pickCustomMonth(true, monthDays_[static_cast<std::size_t>(index)],
                                       shownRange());
}

void HandOverPresenter::pickTo(int index) {
    if (!model_ || index < 0 || index >= static_cast<int>(monthDays_.size()))
        return;
    model_->handOver().pickCustomMonth(false, monthDays_[static_cast<std::size_t>(index)],
                                       shownRange());
}

void HandOverPresenter::reviewThem() {
    if (model_ && model_->section() != Section::review)
        model_->setSection(Section::review);
}

void HandOverPresenter::setOption(const QString& key, bool on) {
    if (!model_)
        return;
    // Changes a copy and hands the whole set back. An unknown key returns before that, so the
    // stored options stay untouched.
    BundleOptions options = model_->handOver().bundleOptions();
    if (key == QLatin1String("xlsx"))
        options.includeXLSX = on;
    else if (key == QLatin1String("originals"))
        options.includeOriginals = on;
    else if (key == QLatin1String("allOriginals"))
        options.includeAllOriginals = on;
    else if (key == QLatin1String("eInvoices"))
        options.includeEInvoices = on;
    else
        return; // the cover sheet always goes in
    model_->handOver().setBundleOptions(std::move(options));
}

// Opens the mail at once when the built bundle fits what is shown, and otherwise after a build.
// The current key goes with the build so that a later read can recognise the result. If the build
// is refused or fails, the callback isn't called and no mail is opened.
void HandOverPresenter::handToMail() {
    if (!model_ || !scope_ || !hasEntries())
        return;
    if (builtBundle_) {
        model_->emails().openInMail(*builtBundle_);
        return;
    }
    // The callback runs later from the event loop, so it holds the model through a QPointer. It
    // doesn't need the presenter, and the mail still opens if that is gone by then.
    QPointer<AppModel> model = model_;
    model_->handOver().buildBundle(*scope_, model_->handOver().bundleOptions().preset, currentKey(),
                                   [model](const BundleResult& bundle) {
                                       if (model)
                                           model->emails().openInMail(bundle);
                                   });
}

// Before a build, splitting is offered whatever the size will be. Afterwards it needs a single
// file above the limit: one of 25,000,000 bytes may be split, one of exactly 20,000,000 may not,
// and a bundle already in several files may not either.
bool HandOverPresenter::canSplit() const {
    if (!hasEntries())
        return false;
    if (!builtBundle_)
        return true;
    return builtBundle_->files.size() == 1 && builtBundle_->bytes > handOverSplitBytes;
}

void HandOverPresenter::splitIntoParts() {
    if (!model_ || !scope_ || !canSplit())
        return;
    BundleOptions options = model_->handOver().bundleOptions();
    options.splitBytes = handOverSplitBytes;
    // The split size must be stored before the build starts, because buildBundle() takes its
    // options from the facet and gets just the preset from here. It stays in the stored options
    // afterwards.
    model_->handOver().setBundleOptions(options);
    // The key is made from the options with the split size in them, so the result matches the
    // options now stored. Reading summary_ relies on hasEntries(), tested through canSplit(),
    // being true only when there is a summary.
    model_->handOver().buildBundle(*scope_, options.preset,
                                   HandOverFacet::bundleKey(*scope_, options, summary_->entries));
}

void HandOverPresenter::save() {
    if (!model_ || !scope_ || !hasEntries())
        return;
    if (builtBundle_) {
        saveFiles(*builtBundle_);
        return;
    }
    // Here the callback needs the presenter itself, since saveFiles() is its member. If the
    // presenter is gone when the build ends, no folder is asked for, but the facet still keeps the
    // bundle as the last one.
    QPointer<HandOverPresenter> self(this);
    model_->handOver().buildBundle(*scope_, model_->handOver().bundleOptions().preset, currentKey(),
                                   [self](const BundleResult& bundle) {
                                       if (self)
                                           self->saveFiles(bundle);
                                   });
}

void HandOverPresenter::saveFiles(const BundleResult& bundle) {
    if (!model_ || !model_->chooseFolder)
        return;
    QPointer<AppModel> model = model_;
    // The callback holds its own copy of the bundle and a guarded pointer to the model, so it
    // doesn't matter if the folder is picked after this method has returned.
    model_->chooseFolder(handOverPresenterText(L("Save Here")), QString(),
                         [model, bundle](const std::filesystem::path& folder) {
                             const auto destinations = copyBundleFiles(bundle, folder);
                             if (model && model->services().mail)
                                 model->services().mail->reveal(destinations);
                         });
}

std::vector<std::filesystem::path>
HandOverPresenter::copyBundleFiles(const BundleResult& bundle,
                                   const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> destinations;
    for (const std::filesystem::path& file : bundle.files) {
        // Only the file name is kept, so files from different folders land side by side:
        // parts/a.zip copied to out becomes out/a.zip.
        const std::filesystem::path destination = folder / file.filename();
        std::error_code ignored;
        // A file of that name already there is kept: that one copy is
        // passed over and the others go on.
        std::filesystem::copy_file(file, destination, std::filesystem::copy_options::none, ignored);
        // Each file's destination is listed, including that of a file already there, so the list
        // has as many paths as the bundle has files.
        destinations.push_back(destination);
    }
    return destinations;
}

void HandOverPresenter::previewCoverSheet() {
    if (!model_ || !scope_ || !period_ || !hasEntries())
        return;
    // Uses the same label as title_: the summary's period when there is a summary, else the
    // selected one.
    model_->handOver().previewCoverSheet(*scope_,
                                         model_->label(summary_ ? summary_->period : *period_));
}

void HandOverPresenter::showInFiles() {
    // Shows the files where the build left them; unlike save(), it copies nothing.
    if (model_ && builtBundle_ && model_->services().mail)
        model_->services().mail->reveal(builtBundle_->files);
}

void HandOverPresenter::buildSupplement() {
    if (!model_ || !period_ || supplement_.isEmpty())
        return;
    // The late documents reach the accountant the way a month does: the
    // bundle goes to the mail program once it is built.
    QPointer<AppModel> model = model_;
    // The scope is the supplement of the shown period, not scope_. No key is passed, so the result
    // doesn't take the place of the month's built bundle in this view.
    model_->handOver().buildBundle(BundleScope::ofSupplement(period_->id),
                                   model_->handOver().bundleOptions().preset, std::nullopt,
                                   [model](const BundleResult& bundle) {
                                       if (model)
                                           model->emails().openInMail(bundle);
                                   });
}

bool HandOverPresenter::coverPreviewShown() const {
    return model_ && model_->handOver().coverPreview().has_value();
}

} // namespace rz
