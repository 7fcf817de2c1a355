#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "income/ReviewTutorial.h"
#include "records/SourceRecord.h"
#endif
#include "theme/ModelPresenter.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <optional>
#include <vector>

class QQuickItem;

namespace rz {

namespace coach_marks {

// The tutorial card's width.
inline constexpr double cardWidth = 330;

// Where the card's centre goes in a layer of `size`: below the target when
// there is room for it, else above it (never closer than 80 to the top), kept
// 180 from either side; at the bottom centre without a target. Its centre
// stands 80 from the target's edge, or further for a card of `cardHeight`
// too tall for that: the card never covers the ring around its target.
QPointF place(const std::optional<QRectF>& target, QSizeF size, double cardHeight = 0);

// The rectangle, in `layer`'s coordinates, of the last visible item under
// `root` whose `coachAnchor` property reads `id`, cut to what its clipping
// ancestors let show; none when no such item is on screen.
std::optional<QRectF> anchorRect(QQuickItem* root, const QString& id, QQuickItem* layer);

// Whether "Scan further back" has anything to do: some mailbox starts
// later than 1 January 1990 (or has no first day at all).
bool scansFurtherBack(const std::vector<SourceRecord>& mailboxes);

} // namespace coach_marks

// The first-review tutorial's coach mark for QML: `CoachMarks { model }`.
// Says whether a step is running and whether its document is the one on
// screen, the card's texts and the anchor it points at, and takes the card's
// buttons.
class CoachMarks : public ModelPresenter {
    Q_OBJECT
    // A tutorial runs and stands on one of its steps.
    Q_PROPERTY(bool active READ active NOTIFY changed)
    // The review section shows the step's document.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // "First review · 1 of 3".
    Q_PROPERTY(QString kicker READ kicker NOTIFY changed)
    Q_PROPERTY(QString instruction READ instruction NOTIFY changed)
    // The anchor id to point at while the step's document is shown; empty
    // otherwise.
    Q_PROPERTY(QString target READ target NOTIFY changed)
    // "Done" on the last step, "Next" before it.
    Q_PROPERTY(QString nextText READ nextText NOTIFY changed)

public:
    explicit CoachMarks(QObject* parent = nullptr);

    bool active() const;
    bool shown() const;
    QString kicker() const;
    QString instruction() const;
    QString target() const;
    QString nextText() const;

    Q_INVOKABLE void next();
    Q_INVOKABLE void skip();
    // Brings the review section and the step's document back.
    Q_INVOKABLE void backToIt();

    // The anchor's rectangle in `layer`'s coordinates; undefined for none.
    Q_INVOKABLE QVariant anchorIn(QQuickItem* root, const QString& id, QQuickItem* layer) const;
    // The card's centre for a target (undefined for none) in a layer of
    // that width and height, for a card of that height.
    Q_INVOKABLE QPointF place(const QVariant& target, qreal width, qreal height,
                              qreal cardHeight) const;

private:
    const ReviewTutorial::Step* step() const;
};

// The ways the nothing-found card offers to bring documents in, for QML:
// `NothingFoundOffers { model }`.
class NothingFoundOffers : public ModelPresenter {
    Q_OBJECT
    // Some mailbox can still look further back.
    Q_PROPERTY(bool scansFurtherBack READ scansFurtherBack NOTIFY changed)
    // Where the open panel starts: the user's home folder, not wherever the
    // program was started from.
    Q_PROPERTY(QUrl homeFolder READ homeFolder CONSTANT)

public:
    explicit NothingFoundOffers(QObject* parent = nullptr);

    bool scansFurtherBack() const;
    QUrl homeFolder() const;

    Q_INVOKABLE void scanFurtherBack();
    Q_INVOKABLE void addFolder();
    // Takes in the files chosen in the card's open panel.
    Q_INVOKABLE void addFiles(const QList<QUrl>& files);
};

} // namespace rz
