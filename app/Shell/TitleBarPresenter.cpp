/*
 * Keeps a snapshot of what the title bar shows and turns its buttons into calls on the model. A
 * new skin, a new language and a new day each lead to modelUpdated, which refills the snapshot and
 * then emits changed once, so QML reads values that belong together. The sort, the statistics
 * span, the frame and the option lists are not stored but worked out when read, and they rely on
 * the same signal. The button methods do nothing without a model; with one they only ask it to act
 * and leave the snapshot alone.
 */
#include "Shell/TitleBarPresenter.h"

#include "Documents/DocumentsFacet.h"
#include "Income/IncomeFacet.h"
#include "Intake/IntakeFacet.h"
#include "Ledger/LedgerFacet.h"
#include "Shell/TitleTexts.h"
#include "Sign/SigningFacet.h"
#include "model/AppModel.h"

namespace rz {

// The signals listed here have to cover what modelUpdated and the live getters read from the
// model; a value whose signal is left out would show stale until something else refreshes the bar.
TitleBarPresenter::TitleBarPresenter(QObject* parent)
    : ModelPresenter({&AppModel::sectionChanged, &AppModel::periodsChanged,
                      &AppModel::selectedPeriodIDChanged, &IntakeFacet::mailProgressChanged,
                      &AppModel::profileChanged, &LedgerFacet::ledgerSortChanged,
                      &LedgerFacet::statisticsSpanChanged, &DocumentsFacet::libraryKindChanged,
                      &DocumentsFacet::searchChanged, &AppModel::reviewChanged,
                      &DocumentsFacet::libraryChanged, &SigningFacet::signingDocumentIDChanged,
                      &AppModel::entityChanged, &AppModel::storeChanged,
                      &AppModel::revisionChanged},
                     parent) {
    dayTimer_.setInterval(std::chrono::minutes(1));
    connect(&dayTimer_, &QTimer::timeout, this, &TitleBarPresenter::checkDay);
    dayTimer_.start();
    // Fills the layout and the caption before the first read. During construction the call runs
    // this class's own override.
    modelUpdated();
}

void TitleBarPresenter::checkDay() {
    // day_ is empty until a model has been read, and an empty optional differs from any day.
    // modelUpdated stores the new day, so the following ticks do nothing: a period that ended on
    // 30 April can be closed within about a minute of midnight.
    if (model_ && model_->today() != day_) {
        modelUpdated();
    }
}

// Only fills the members; the caller emits changed once the rest is filled too.
void TitleBarPresenter::showLayout(const TitleBarLayout& layout) {
    leading_.clear();
    trailing_.clear();
    for (const TitleBarElement element : layout.leading) {
        leading_.push_back(titleBarElementName(element));
    }
    for (const TitleBarElement element : layout.trailing) {
        trailing_.push_back(titleBarElementName(element));
    }
    trailingGrouped_ = layout.trailingGrouped;
}

void TitleBarPresenter::setSkin(const QString& skin) {
    const std::optional<Skin> chosen = skinFromRaw(skin.toStdString());
    // An unknown name leaves the skin as it is and emits nothing, and so does the current one.
    if (!chosen || *chosen == skin_) {
        return;
    }
    skin_ = *chosen;
    Q_EMIT skinChanged();
    // Needed even for frame and addSourceKind, which are computed from skin_ on reading but
    // announced through changed.
    modelUpdated();
}

// The language is only kept and compared here; the texts follow because modelUpdated asks for each
// of them again.
void TitleBarPresenter::setLanguage(const QString& language) {
    if (language == language_) {
        return;
    }
    language_ = language;
    Q_EMIT languageChanged();
    modelUpdated();
}

QVariantMap TitleBarPresenter::frame() const {
    const TitleBarFrame measures = titleBarFrame(skin_);
    return {{QStringLiteral("height"), measures.height},
            {QStringLiteral("margin"), measures.margin},
            {QStringLiteral("spacing"), measures.spacing},
            {QStringLiteral("groupSpacing"), measures.groupSpacing},
            {QStringLiteral("leadingStrip"), measures.leadingStrip},
            {QStringLiteral("titleBlockWidth"), measures.titleBlockWidth}};
}

void TitleBarPresenter::modelUpdated() {
    // Depends on the skin alone, so it is set before the model is looked at.
    signingCaption_ = rz::signingCaption(skin_);
    if (!model_) {
        showLayout(titleBarLayout(skin_, Section::review, false, false));
        Q_EMIT changed();
        return;
    }
    AppModel& model = *model_;
    day_ = model.today();
    const std::optional<Section> section = model.section();
    const bool accountant = model.profile().isAccountant();

    // Cleared first, so that outside the ledger no button is left over and closePeriod finds
    // nothing to close.
    close_.reset();
    if (section == Section::ledger) {
        close_ =
            closePeriodButton(model.periods(), model.selectedPeriodID(), model.today(),
                              [&model](const PeriodRecord& period) { return model.label(period); });
    }
    // Has to follow the step above, since close_ decides whether closePeriod is among the trailing
    // pieces.
    showLayout(titleBarLayout(skin_, section, accountant, close_.has_value()));

    // The rz:: is needed here and below: inside the class the plain name finds the getter of the
    // same name, not the free function.
    placeTitle_ = rz::placeTitle(model);
    // Under the accountant profile their line stands where the sub-line would.
    placeSubline_ = accountant ? QString() : rz::placeSubline(model).value_or(QString());
    accountantLine_ = rz::accountantLine(model.profile()).value_or(QString());
    wordmarkLine_ = rz::wordmarkAccountantLine(model.profile()).value_or(QString());
    signingTitle_ = section == Section::sign
                        ? rz::signingTitle(model.signing().signingDocumentID(),
                                           model.documents().library(), model.review())
                        : QString();
    // The store reads behind the sent line are made only where it shows.
    sentLine_ =
        section == Section::handOver
            ? rz::sentLine(sentPeriodLabels(model), skin_, savedPeriodLabels(model))
            : QString();
    sync_ = syncButton(model.intake().mailProgress(), canSync);
    addDocumentTitle_ = rz::addDocumentTitle(section);
    Q_EMIT changed();
}

int TitleBarPresenter::ledgerSort() const {
    return model_ ? static_cast<int>(model_->ledger().ledgerSort()) : 0;
}

void TitleBarPresenter::setLedgerSort(int sort) {
    // Checked before the cast, so that no number outside the enum reaches the model. category
    // serves as the highest value; one added after it would be refused until this bound moves.
    if (model_ && sort >= 0 && sort <= static_cast<int>(LedgerSort::category)) {
        model_->ledger().setLedgerSort(static_cast<LedgerSort>(sort));
    }
}

int TitleBarPresenter::statisticsSpan() const {
    return model_ ? static_cast<int>(model_->ledger().statisticsSpan()) : 0;
}

void TitleBarPresenter::setStatisticsSpan(int span) {
    if (model_ && span >= 0 && span <= static_cast<int>(StatisticsSpan::all)) {
        model_->ledger().setStatisticsSpan(static_cast<StatisticsSpan>(span));
    }
}

void TitleBarPresenter::handOver() {
    if (model_) {
        model_->setSection(Section::handOver);
    }
}

void TitleBarPresenter::addDocument() {
    if (model_)
        model_->intake().chooseDocuments();
}

void TitleBarPresenter::recordInvoice() {
    if (model_) {
        model_->income().setRecordingInvoice(true);
    }
}

void TitleBarPresenter::addMailbox() {
    if (model_) {
        model_->intake().setAddingMailbox(true);
    }
}

void TitleBarPresenter::addFolder() {
    if (model_)
        model_->intake().chooseFolderToWatch();
}

void TitleBarPresenter::sync() {
    // Checks the snapshot again, because QML can call this whatever the button shows; while a
    // mailbox syncs the call is dropped.
    if (model_ && sync_.enabled) {
        model_->intake().syncAll();
    }
}

void TitleBarPresenter::closePeriod() {
    // The title ends in "…": closing freezes a month, and is asked first.
    if (model_ && close_ && close_->enabled) {
        // The id comes from the same snapshot as the title, so the period asked about is the one
        // the button names.
        model_->ledger().askToClose(close_->periodID);
    }
}

void TitleBarPresenter::goBack() {
    // No section also differs from review, so in that case the section is set explicitly.
    if (model_ && model_->section() != Section::review) {
        model_->setSection(Section::review);
    }
}

void TitleBarPresenter::endSigning() {
    if (!model_) {
        return;
    }
    model_->signing().endSigning();
}

} // namespace rz
