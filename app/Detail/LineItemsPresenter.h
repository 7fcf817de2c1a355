#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "intake/LineItems.h"
#endif
#include "theme/ModelPresenter.h"

#include <QString>
#include <QVariantList>
#include <vector>

namespace rz {

// The detail pane's line-items section for QML, as `LineItems { model;
// documentID }`: the document's stored lines as rows, the columns they need,
// the toggle between six rows and all of them, and the sentence saying the
// lines miss the document's net or total. `expanded` is the section's own
// view state and starts false for every document.
class LineItemsPresenter : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString documentID READ documentID WRITE setDocumentID NOTIFY changed)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY changed)
    Q_PROPERTY(bool hasLines READ hasLines NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    // The table as a grid of `columnCount` columns, read row by row:
    // [{kind, text}] with kind "head" (the header row), "description",
    // "number" (the cells aligned trailing) or "rule" (the line under a row,
    // across every column).
    Q_PROPERTY(int columnCount READ columnCount NOTIFY changed)
    Q_PROPERTY(QVariantList cells READ cells NOTIFY changed)
    Q_PROPERTY(bool collapses READ collapses NOTIFY changed)
    Q_PROPERTY(QString toggleTitle READ toggleTitle NOTIFY changed)
    // Empty when the lines add up or cannot be checked.
    Q_PROPERTY(QString mismatch READ mismatch NOTIFY changed)

public:
    explicit LineItemsPresenter(QObject* parent = nullptr);

    QString documentID() const { return documentID_; }
    void setDocumentID(const QString& id);
    bool expanded() const { return expanded_; }
    void setExpanded(bool expanded);

    bool hasLines() const { return !lines_.empty(); }
    QString heading() const;
    int columnCount() const;
    QVariantList cells() const;
    bool collapses() const;
    QString toggleTitle() const;
    QString mismatch() const;

    Q_INVOKABLE void toggle() { setExpanded(!expanded_); }

protected:
    void modelUpdated() override;

private:
    // The document's lines and amounts, read again at every change of the
    // model and kept until the next one.
    void read();

    QString documentID_;
    bool expanded_ = false;
    std::vector<LineItems::Line> lines_;
    std::optional<Currency> currency_;
    std::optional<std::int64_t> net_;
    std::optional<std::int64_t> total_;
};

} // namespace rz
