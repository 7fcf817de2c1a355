#pragma once

#include "theme/ModelPresenter.h"

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "Statistics/StatisticsTexts.h"
#endif

#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace rz {

// What the statistics screen draws, from the model's statistics of the
// chosen span: the sentences, the four figures, the month chart's scale and
// bars, and the three ranked lists. Opening a row searches the library.
class StatisticsScreenModel : public ModelPresenter {
    Q_OBJECT
    // False: the screen shows only "Statistics appear once documents are approved."
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    // True while the span's statistics are being read; until they come the
    // screen shows those it had, or nothing rather than its no-data message.
    Q_PROPERTY(bool computing READ computing NOTIFY changed)
    // False: the span holds no approved document.
    Q_PROPERTY(bool anything READ anything NOTIFY changed)
    Q_PROPERTY(QString subline READ subline NOTIFY changed)
    Q_PROPERTY(QString currency READ currency NOTIFY changed)
    Q_PROPERTY(QString monthsHeading READ monthsHeading NOTIFY changed)
    // [{title, digits, code, role, detail}]
    Q_PROPERTY(QVariantList figures READ figures NOTIFY changed)
    // {axis: [{text, fraction}], grid: [fraction], months: [{expenses, income}]
    //  as fractions of the top, labels: [text]}
    Q_PROPERTY(QVariantMap chart READ chart NOTIFY changed)
    // [{value, label}] in picker order.
    Q_PROPERTY(QVariantList spans READ spans NOTIFY changed)
    Q_PROPERTY(int span READ span WRITE setSpan NOTIFY changed)
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY changed)

public:
    explicit StatisticsScreenModel(QObject* parent = nullptr);

    bool ready() const;
    bool computing() const;
    bool anything() const;
    QString subline() const;
    QString currency() const;
    QString monthsHeading() const;
    QVariantList figures() const;
    QVariantMap chart() const;
    QVariantList spans() const;
    int span() const;
    void setSpan(int span);
    QVariantList tabs() const;

    // The lists of a tab (0 vendors, 1 clients, 2 categories): [{rows: [{id,
    // name, detail, months: [fraction of the row's peak], share, percentage,
    // total, spoken}], colour role: "expenses" or "good", empty text}].
    Q_INVOKABLE QVariantList lists(int tab) const;
    // Shows the library searched for row `row` of list `list` of `tab`.
    Q_INVOKABLE void open(int tab, int list, int row);
    // "Show all %lld" for a list of `count` lines, or "Show fewer".
    Q_INVOKABLE QString showAllText(int count, bool showingAll) const;
    Q_INVOKABLE qreal barWidth(qreal slot) const;
    // The sizes of the screen, its chart and its rows in a skin.
    Q_INVOKABLE QVariantMap look(const QString& skin) const;

protected:
    void modelUpdated() override;

private:
    const std::vector<Statistics::Line>* linesOf(int tab, int list) const;
    // Asks the model once after each change, when something is first read:
    // a screen on its way out (a row opened a search) computes nothing. The
    // statistics the model does not keep yet are read on the worker pool;
    // the screen shows those it had until they come.
    void refresh() const;
    void arrived(const std::string& key, std::optional<Statistics> stats);

    mutable bool stale_ = true;
    // The key of the statistics being read; an answer for another is dropped.
    mutable std::optional<std::string> wanted_;
    mutable bool ready_ = false;
    mutable std::optional<Statistics> stats_;
};

} // namespace rz
