/*
 * Drives the card that walks the user through a first review, and the offers made when nothing was
 * found. The tutorial's state lives in the model's setup facet: step() looks up the current step
 * there, the texts and flags are derived from it at each read, and the buttons change the model,
 * whose signals bring the properties up to date. For placing the card, anchorIn() finds the
 * target's rectangle in the item tree and place() turns that into the card's centre. Both work in
 * the coordinates of the same layer.
 */
#include "Setup/CoachMarks.h"

#include "Documents/DocumentsFacet.h"
#include "Documents/DocumentsFrame.h"
#include "Intake/IntakeFacet.h"
#include "Setup/SetupFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"

#include <QDir>
#include <QQuickItem>
#include <algorithm>
#include <functional>

namespace rz {

namespace coach_marks {

// For a layer 700 high, a card 200 high and a target from 100 to 140, offset is 112 and room 234.
// As 700 > 374, the centre goes to 252 and the card starts at 152, 12 below the target. For a
// target from 560 to 600 there is no room, so the centre goes to 448 and the card ends at 548, 12
// above it.
QPointF place(const std::optional<QRectF>& target, QSizeF size, double cardHeight) {
    const double width = size.width();
    const double height = size.height();
    if (!target) {
        return {width * 0.5, height - 110};
    }
    const double half = cardHeight / 2;
    // The ring stands 6 outside the target; the card keeps 6 more clear of
    // it, and a taller card than the usual one moves further off.
    const double offset = std::max(80.0, 12 + half);
    // From the target's edge to the card's far edge, plus 22 so that the card doesn't touch the
    // bottom of the layer.
    const double room = std::max(170.0, offset + half + 22);
    // In a layer narrower than 360 the two limits cross and the right one wins, being applied
    // last. std::clamp would be undefined there.
    const double x = std::min(width - 180, std::max(180.0, target->center().x()));
    // Above the target, half + 8 keeps a tall card's top edge 8 inside the layer, even if the card
    // then comes closer to the target.
    const double y = height > target->bottom() + room
                         ? target->bottom() + offset
                         : std::max(std::max(80.0, half + 8), target->top() - offset);
    return {x, y};
}

std::optional<QRectF> anchorRect(QQuickItem* root, const QString& id, QQuickItem* layer) {
    if (!root || !layer || id.isEmpty()) {
        return std::nullopt;
    }
    std::optional<QRectF> found;
    const std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        // Leaves out the whole subtree, as children of an invisible item aren't visible either.
        if (!item->isVisible()) {
            return;
        }
        const QVariant anchor = item->property("coachAnchor");
        if (anchor.isValid() && anchor.toString() == id && item->width() > 0 &&
            item->height() > 0) {
            // Scene coordinates are the common ground for the item, its ancestors and the layer,
            // which may sit in different branches. The walk goes on past `root`, since an item
            // above it can clip as well.
            QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            for (QQuickItem* above = item->parentItem(); above; above = above->parentItem()) {
                if (above->clip()) {
                    rect &= above->mapRectToScene(QRectF(0, 0, above->width(), above->height()));
                }
            }
            // An item scrolled wholly out of view is cut to nothing and doesn't replace an earlier
            // match. Otherwise a later match overwrites it, and parents are visited before their
            // children.
            if (!rect.isEmpty()) {
                found = layer->mapRectFromScene(rect);
            }
        }
        for (QQuickItem* child : item->childItems()) {
            visit(child);
        }
    };
    visit(root);
    return found;
}

bool scansFurtherBack(const std::vector<SourceRecord>& mailboxes) {
    // The date is a valid one, so the result can be dereferenced unchecked.
    const LocalDate everything = *LocalDate::make(1990, 1, 1);
    return std::any_of(mailboxes.begin(), mailboxes.end(), [&](const SourceRecord& mailbox) {
        return mailbox.sinceDate != everything;
    });
}

} // namespace coach_marks

CoachMarks::CoachMarks(QObject* parent)
    : ModelPresenter({&SetupFacet::tutorialChanged, &AppModel::sectionChanged,
                      &AppModel::selectedReviewIDChanged, &AppModel::reviewChanged,
                      &DocumentsFacet::libraryChanged},
                     parent) {
    // The texts are worded when read, so a new language has to announce them although nothing in
    // the model changed.
    connect(&LanguageStore::shared(), &LanguageStore::languageChanged, this, &CoachMarks::changed);
}

// The one place that checks the model, the tutorial and the index: a step that isn't null means
// model_ is set, which the other methods rely on. The result points into the tutorial's own steps,
// so it isn't kept across a change of the tutorial.
const ReviewTutorial::Step* CoachMarks::step() const {
    if (!model_ || !model_->setup().tutorial()) {
        return nullptr;
    }
    const TutorialState& tutorial = *model_->setup().tutorial();
    // The size is made signed for the comparison, in line with an index that may be negative.
    if (tutorial.index < 0 || tutorial.index >= static_cast<std::int64_t>(tutorial.steps.size())) {
        return nullptr;
    }
    return &tutorial.steps[static_cast<std::size_t>(tutorial.index)];
}

bool CoachMarks::active() const {
    return step() != nullptr;
}

bool CoachMarks::shown() const {
    const ReviewTutorial::Step* current = step();
    return current && model_->section() == Section::review &&
           model_->selectedReviewID() == QString::fromStdString(current->documentID);
}

QString CoachMarks::kicker() const {
    if (!step()) {
        return {};
    }
    const TutorialState& tutorial = *model_->setup().tutorial();
    QString kicker = QString::fromStdString(L(
        "First review · %lld of %lld",
        {static_cast<long long>(tutorial.index + 1), static_cast<long long>(tutorial.steps.size())},
        "Kicker of the tutorial's card: the step and the number of steps"));
    // A kicker too long for the card wraps after its dot, never inside the
    // count ("3 of\n3").
    const qsizetype dot = kicker.lastIndexOf(u'·');
    if (dot >= 0) {
        // Starts after the dot and its space, which stays an ordinary one and so is where the line
        // can break. In "First review · 2 of 3" the spaces on both sides of "of" become no-break
        // spaces. A translation without the dot is left alone.
        for (qsizetype i = dot + 2; i < kicker.size(); ++i) {
            if (kicker[i] == u' ') {
                kicker[i] = QChar(0x00A0);
            }
        }
    }
    return kicker;
}

QString CoachMarks::instruction() const {
    const ReviewTutorial::Step* current = step();
    if (!current) {
        return {};
    }
    if (!shown()) {
        return QString::fromStdString(L("The tutorial is on another document."));
    }
    // The page column shows a highlight only while it is open and there is
    // an original to draw.
    const auto item = model_->item(QString::fromStdString(current->documentID));
    const bool pageShown =
        frameShowsPage(*model_) && item && item->document.originalPath.has_value();
    return model_->setup().coachText(*current, pageShown);
}

QString CoachMarks::target() const {
    // shown() is true only with a current step, so the dereference holds.
    return shown() ? SetupFacet::coachTarget(*step()) : QString();
}

QString CoachMarks::nextText() const {
    if (!step()) {
        return {};
    }
    const TutorialState& tutorial = *model_->setup().tutorial();
    const bool last = tutorial.index + 1 >= static_cast<std::int64_t>(tutorial.steps.size());
    return QString::fromStdString(last ? L("Done") : L("Next"));
}

void CoachMarks::next() {
    if (model_) {
        // "Next" and "Done" both end up here; the last step isn't told apart on this side.
        model_->setup().advanceTutorial(true);
    }
}

void CoachMarks::skip() {
    if (model_) {
        model_->setup().endTutorial(false);
    }
}

void CoachMarks::backToIt() {
    const ReviewTutorial::Step* current = step();
    if (!current) {
        return;
    }
    // The id is copied before the model changes, so it doesn't depend on the step staying where it
    // is. shown() asks for both the section and the selection, so both are set.
    const QString documentID = QString::fromStdString(current->documentID);
    if (model_->section() != Section::review) {
        model_->setSection(Section::review);
    }
    model_->setSelectedReviewID(documentID);
}

QVariant CoachMarks::anchorIn(QQuickItem* root, const QString& id, QQuickItem* layer) const {
    const auto rect = coach_marks::anchorRect(root, id, layer);
    return rect ? QVariant(*rect) : QVariant();
}

QPointF CoachMarks::place(const QVariant& target, qreal width, qreal height,
                          qreal cardHeight) const {
    // anchorIn() reports a missing anchor as an invalid QVariant, undefined in QML. It becomes an
    // empty optional again here, which puts the card at the bottom centre.
    const std::optional<QRectF> rect = target.canConvert<QRectF>() && target.isValid()
                                           ? std::optional(target.toRectF())
                                           : std::nullopt;
    return coach_marks::place(rect, {width, height}, cardHeight);
}

} // namespace rz

namespace rz {

NothingFoundOffers::NothingFoundOffers(QObject* parent)
    : ModelPresenter({&IntakeFacet::mailboxesChanged}, parent) {}

bool NothingFoundOffers::scansFurtherBack() const {
    return model_ && coach_marks::scansFurtherBack(model_->intake().mailboxes());
}

QUrl NothingFoundOffers::homeFolder() const {
    return QUrl::fromLocalFile(QDir::homePath());
}

void NothingFoundOffers::scanFurtherBack() {
    if (model_) {
        model_->setup().scanFurtherBack();
    }
}

void NothingFoundOffers::addFolder() {
    if (model_) {
        model_->intake().chooseFolderToWatch();
    }
}

void NothingFoundOffers::addFiles(const QList<QUrl>& files) {
    if (!model_ || files.isEmpty()) {
        return;
    }
    std::vector<std::filesystem::path> paths;
    for (const QUrl& file : files) {
        // URLs that don't name a local file have no path to take in and are skipped. If none is
        // left, the intake isn't called at all.
        if (file.isLocalFile()) {
            paths.emplace_back(file.toLocalFile().toStdString());
        }
    }
    if (!paths.empty()) {
        model_->intake().addDocuments(paths, false, std::nullopt);
    }
}

} // namespace rz
