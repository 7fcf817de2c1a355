#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "ledger/Edits.h"
#include "model/ModelTypes.h"
#endif
#include "model/SearchTyping.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace rz {

class AppModel;

// How long a toast stays: long enough to reach its "Undo" while a merge can
// be undone, a glance for a few words, and long enough to read a longer
// sentence (a signing that got no timestamp says why), a quarter of a
// second a word past the sixth, up to ten seconds.
std::chrono::milliseconds toastStay(bool undoOffered, const QString& text = {});
// How long an unanswered vendor offer stays.
inline constexpr std::chrono::milliseconds offerStay{12'000};
// The distance of the lowest floating line (the toast) from the window's
// bottom edge: 24 points, or, in the sections whose detail keeps its review
// buttons and links at its foot, clear of them.
qreal floatingBase(Section section);
// The height of a floating line with the gap above it.
inline constexpr qreal floatingLineHeight = 46;
// The offer's distance from the window's bottom edge: above the toast while
// one shows, in its place otherwise.
qreal offerBottom(bool toastShown, Section section);
// The progress line's text from the first entry of `busy`: an entry that
// begins with "·" is shown without it, a file name as "Reading <name>…";
// empty when nothing is busy.
QString progressLine(const QStringList& busy);

// The three lines that float over the bottom of the main window (the toast,
// the vendor-memory offer and the progress line) and the timers that take
// the toast and the offer away again. It keeps no state of the lines: each is
// shown while its model field holds a value, and each timer lives as long as
// its line.
class OverlayLines : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(bool showsToast READ showsToast NOTIFY changed)
    Q_PROPERTY(QString toastText READ toastText NOTIFY changed)
    Q_PROPERTY(bool showsUndo READ showsUndo NOTIFY changed)
    Q_PROPERTY(qreal toastBottom READ toastBottom NOTIFY changed)
    Q_PROPERTY(bool showsOffer READ showsOffer NOTIFY changed)
    Q_PROPERTY(QString offerQuestion READ offerQuestion NOTIFY changed)
    Q_PROPERTY(qreal offerBottom READ currentOfferBottom NOTIFY changed)
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)

public:
    // Waits on the event loop's timers.
    explicit OverlayLines(QObject* parent = nullptr);
    // Waits on `delays` (tests move its time by hand).
    OverlayLines(AppModel& model, std::shared_ptr<DelayedCalls> delays, QObject* parent = nullptr);
    ~OverlayLines() override;

    QObject* model() const;
    void setModel(QObject* model);

    bool showsToast() const;
    QString toastText() const;
    bool showsUndo() const;
    qreal toastBottom() const { return floatingBase(shownSection()); }
    bool showsOffer() const;
    QString offerQuestion() const;
    qreal currentOfferBottom() const { return offerBottom(showsToast(), shownSection()); }
    bool showsProgress() const;
    QString progressText() const;

    // The toast's "Undo": undoes the last merge.
    Q_INVOKABLE void undoMerge();
    // The offer's "Yes" and "Just this one".
    Q_INVOKABLE void rememberOffer();
    Q_INVOKABLE void dismissOffer();

Q_SIGNALS:
    void modelChanged();
    void changed();

private:
    // None (no section shown) counts as the review queue, where a window
    // opens.
    Section shownSection() const;
    void attach(AppModel* model);
    void followLanguage();
    void toastUpdated();
    void offerUpdated();
    // A toast timer ended (ran out or was cut short): takes its toast away
    // unless a newer toast shows.
    void settleToast(const QString& began);
    // An offer timer ended: withdraws the offer it began with, never another.
    void settleOffer(const Edits::MemoryOffer& began);
    void stopTimers();

    QPointer<AppModel> model_;
    std::shared_ptr<DelayedCalls> delays_;
    // The toast text and the offer's document the running timers are keyed by.
    QString toastKey_;
    std::unique_ptr<PendingCall> toastTimer_;
    std::optional<std::string> offerKey_;
    std::optional<Edits::MemoryOffer> offerBegan_;
    std::unique_ptr<PendingCall> offerTimer_;
};

} // namespace rz
