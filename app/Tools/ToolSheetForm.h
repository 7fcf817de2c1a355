#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "pdftools/PDFTools.h"
#endif
#include "Sign/SigningFacet.h"
#include "model/ModelTypes.h"
#include "model/Worded.h"
#include "theme/ModelPresenter.h"

#include <QString>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace rz {

namespace tool_sheet {

using Kind = ToolSheet::Kind;

// The line above the heading: new documents (pictures, or a split into
// documents) or a copy.
QString header(Kind kind, bool asDocuments);
// "Make documents" where new documents are made, else "Save as copy".
QString mainTitle(Kind kind, bool asDocuments);
QString heading(Kind kind);
// What the form does; for pictures it depends on how many there are.
QString explanation(Kind kind, std::int64_t pictures);
// The example in the empty page field; empty for the forms without one.
QString placeholder(Kind kind);
// The confirmation of a removal, with the page numbers as typed (counted
// from 1), repeats kept: "Copy saved without page 3", "… pages 2, 4, 5".
QString removalConfirmation(const std::vector<std::int64_t>& pages);
// Whether a new order of a document's pages (counted from 0) names each of
// them once.
bool namesEveryPageOnce(const std::vector<std::int64_t>& order, std::int64_t pageCount);
// The stamp's words, shown and stamped as they are.
QVariantList stampOptions();
// [{value, label}] of the stamp's places and the page sizes, localized.
QVariantList positionOptions();
QVariantList fitOptions();

} // namespace tool_sheet

// The sheet of one PDF tool for QML, as `ToolSheetForm { model }`: which
// tool the model asks for and on which document, the form's inputs (made
// afresh whenever another tool is asked for), its texts, and the main
// button's action.
class ToolSheetForm : public ModelPresenter {
    Q_OBJECT
    // "split", "removePages", "reorder", "stamp", "redact", "annotate",
    // "pictures", or empty while the model asks for none.
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(QString documentID READ documentID NOTIFY changed)
    // The tool has a form of its own (not redaction or annotation).
    Q_PROPERTY(bool showsForm READ showsForm NOTIFY changed)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QString stampText READ stampText WRITE setStampText NOTIFY changed)
    Q_PROPERTY(bool withDate READ withDate WRITE setWithDate NOTIFY changed)
    Q_PROPERTY(QString position READ position WRITE setPosition NOTIFY changed)
    Q_PROPERTY(bool watermark READ watermark WRITE setWatermark NOTIFY changed)
    Q_PROPERTY(bool asDocuments READ asDocuments WRITE setAsDocuments NOTIFY changed)
    Q_PROPERTY(QString fit READ fit WRITE setFit NOTIFY changed)
    Q_PROPERTY(int pictureCount READ pictureCount NOTIFY changed)
    // The sentence of the last failed attempt; empty when none.
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    Q_PROPERTY(QString header READ header NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QString explanation READ explanation NOTIFY changed)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY changed)
    Q_PROPERTY(QString mainTitle READ mainTitle NOTIFY changed)
    Q_PROPERTY(bool mainEnabled READ mainEnabled NOTIFY changed)
    Q_PROPERTY(QVariantList stampOptions READ stampOptions NOTIFY changed)
    Q_PROPERTY(QVariantList positionOptions READ positionOptions NOTIFY changed)
    Q_PROPERTY(QVariantList fitOptions READ fitOptions NOTIFY changed)

public:
    explicit ToolSheetForm(QObject* parent = nullptr);

    // Where the pictures form reads its pictures when it is shown: the
    // clipboard, unless a test gives its own.
    std::function<std::vector<std::vector<std::uint8_t>>()> pictureSource =
        &SigningFacet::clipboardPictures;

    QString kind() const;
    QString documentID() const { return sheet_ ? sheet_->documentID : QString(); }
    bool showsForm() const;
    QString text() const { return text_; }
    void setText(const QString& text);
    QString stampText() const { return stampText_; }
    void setStampText(const QString& text);
    bool withDate() const { return withDate_; }
    void setWithDate(bool on);
    QString position() const;
    void setPosition(const QString& raw);
    bool watermark() const { return watermark_; }
    void setWatermark(bool on);
    bool asDocuments() const { return asDocuments_; }
    void setAsDocuments(bool on);
    QString fit() const;
    void setFit(const QString& raw);
    int pictureCount() const { return static_cast<int>(pictures_.size()); }
    QString problem() const { return QString::fromStdString(problem_.text()); }
    QString header() const;
    QString heading() const;
    QString explanation() const;
    QString placeholder() const;
    QString mainTitle() const;
    bool mainEnabled() const;
    QVariantList stampOptions() const { return tool_sheet::stampOptions(); }
    QVariantList positionOptions() const { return tool_sheet::positionOptions(); }
    QVariantList fitOptions() const { return tool_sheet::fitOptions(); }

    // The main button: runs the tool. True when the sheet closes; false
    // keeps it open with the problem line.
    Q_INVOKABLE bool run();

protected:
    void modelUpdated() override;

private:
    // Back to the first values, for the tool the model now asks for.
    void start();
    std::optional<Worded> removePages(const QString& documentID);
    std::optional<Worded> reorder(const QString& documentID);

    std::optional<ToolSheet> sheet_;
    QString text_;
    QString stampText_ = QStringLiteral("PAID");
    bool withDate_ = true;
    StampPosition position_ = StampPosition::topRight;
    bool watermark_ = false;
    bool asDocuments_ = false;
    std::vector<std::vector<std::uint8_t>> pictures_;
    PDFTools::PageFit fit_ = PDFTools::PageFit::image;
    // Worded when read: it stays on screen across a change of language or
    // digits.
    Worded problem_;
};

// The "Tools" menu of a document for QML, as `ToolsMenuActions { model;
// documentID }`: the rotation and the compression run at once, the other
// tools ask the model for their sheet.
class ToolsMenuActions : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString documentID READ documentID WRITE setDocumentID NOTIFY changed)
    // Whether the document has more than one page: removing pages and
    // splitting need one to keep or to part from.
    Q_PROPERTY(bool severalPages READ severalPages NOTIFY changed)

public:
    explicit ToolsMenuActions(QObject* parent = nullptr);

    QString documentID() const { return documentID_; }
    void setDocumentID(const QString& id);
    bool severalPages() const;

    Q_INVOKABLE void rotate();
    Q_INVOKABLE void compress();
    // Asks for the sheet of "split", "removePages", "reorder", "stamp",
    // "redact" or "annotate" for the document.
    Q_INVOKABLE void open(const QString& kind);

private:
    QString documentID_;
};

} // namespace rz
