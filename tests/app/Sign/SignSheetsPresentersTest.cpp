/*
 * Exercises the signing sheets' presenters and the plain functions beneath them. Strokes are
 * gathered by dragChanged(), measured, cropped and rendered to PNG, and NewSignatureForm saves
 * that picture or a cleaned photo through the signing facet. The import form, the verification
 * rows and the copies list are checked through their visible texts, their signals and what the
 * sample store holds afterwards. Presenters get their model before anything else is asked of them,
 * and data written past the model needs a reload() before a list shows it.
 */
#include "Sign/CopiesList.h"
#include "Sign/ImportCertificateForm.h"
#include "Sign/NewSignatureForm.h"
#include "Sign/SignatureDrawing.h"
#include "Sign/SigningFacet.h"
#include "Sign/VerifyReport.h"
#include "app/Sign/CertificateFiles.h"
#include "app/model/SampleModel.h"
#include "pdftools/PDFTools.h"
#include "sign/PAdES.h"

#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>

// The sheets' presenters: the drawing pad's strokes and the picture saved
// from them, a photo's background removal, importing a certificate file,
// the verification rows and the list of a document's copies.
namespace rz {
namespace sign_sheets_test {

using namespace signature_drawing;
using sample_model::SampleModel;

// Switches the interface language for one test.
struct InterfaceLanguage {
    // The callback owns its copy of the code, as it is called long after the constructor has
    // ended.
    explicit InterfaceLanguage(std::string code) {
        Interface::setLocale([code] { return code; });
    }
    // Leaving the scope sets English, whatever language was in force before, so these objects are
    // not meant to be nested.
    ~InterfaceLanguage() { Interface::setLocale([] { return std::string("en"); }); }
};

// Each inner list is one stroke. An empty inner list makes a stroke without points, which bounds()
// and path() have to cope with.
Strokes strokesOf(std::initializer_list<std::initializer_list<QPointF>> lines) {
    Strokes made;
    for (const auto& line : lines) {
        made.emplace_back(line);
    }
    return made;
}

TEST(SignatureDrawing, BoundsCroppingAndTheSavedPictureFollowTheDrawing) {
    // The picture's size is the bounds plus a margin of 4 on each side, times 4 pixels per point.
    // A dot counts as 1 by 1, so it gives (1 + 8) * 4 = 36 pixels; a width of 300 gives 308 * 4 =
    // 1232 and a height of 60 gives 68 * 4 = 272. Points outside the pad count like others: from
    // -10 to 560 is 570 wide.
    const struct {
        const char* name;
        Strokes strokes;
        QRectF bounds;
        QSize pixels;
    } cases[] = {
        {"a dot", strokesOf({{{120, 80}}}), QRectF(120, 80, 1, 1), QSize(36, 36)},
        {"a horizontal stroke", strokesOf({{{100, 90}, {250, 90}, {400, 90}}}),
         QRectF(100, 90, 300, 1), QSize(1232, 36)},
        {"strokes spanning 300 by 60", strokesOf({{{20, 30}, {170, 90}}, {{320, 50}}}),
         QRectF(20, 30, 300, 60), QSize(1232, 272)},
        {"the same elsewhere on the pad", strokesOf({{{200, 110}, {350, 170}}, {{500, 130}}}),
         QRectF(200, 110, 300, 60), QSize(1232, 272)},
        {"points beyond the pad", strokesOf({{{500, 170}, {560, 200}, {-10, 190}}}),
         QRectF(-10, 170, 570, 30), QSize(2312, 152)},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.name);
        EXPECT_EQ(bounds(one.strokes), one.bounds);
        const Strokes moved = cropped(one.strokes);
        // Cropping shifts the points and neither merges nor drops any, so the number of strokes
        // and the points in each stay the same.
        ASSERT_EQ(moved.size(), one.strokes.size());
        for (std::size_t at = 0; at < moved.size(); ++at) {
            EXPECT_EQ(moved[at].size(), one.strokes[at].size());
        }
        // The drawing's top-left extreme stands at the margin.
        EXPECT_EQ(bounds(moved).topLeft(), QPointF(4, 4));
        EXPECT_EQ(bounds(moved).size(), one.bounds.size());

        const QImage picture = rendered(one.strokes);
        EXPECT_EQ(picture.size(), one.pixels);
        const auto png = pngBytes(picture);
        // png is dereferenced below, so the test has to stop here when encoding failed.
        ASSERT_TRUE(png.has_value());
        QImage decoded;
        ASSERT_TRUE(decoded.loadFromData(png->data(), static_cast<int>(png->size()), "PNG"));
        EXPECT_EQ(decoded.size(), one.pixels);
        // Ink on transparency: the corners stay clear, the drawing is there.
        EXPECT_EQ(qAlpha(decoded.pixel(0, 0)), 0);
        // Cropped points are in pad units and pixels are renderScale times finer, so the first
        // point is scaled to find its ink.
        const QPointF first = moved.front().front() * renderScale;
        EXPECT_GT(qAlpha(decoded.pixel(first.toPoint())), 0);
    }
    // No strokes at all, and a stroke without points, both give an empty rectangle and not the
    // extremes of a search that met no point.
    EXPECT_EQ(bounds({}), QRectF(0, 0, 0, 0));
    EXPECT_TRUE(cropped({}).empty());
    EXPECT_TRUE(bounds(strokesOf({{}})).isNull());
}

TEST(SignatureDrawing, ADragStartsAStrokeAndExtendsItUntilTheNextDrag) {
    Strokes strokes;
    // The first argument pair is where the drag began, the second where the pointer is now. When
    // both are equal a new stroke starts, so this call creates the first one.
    dragChanged(strokes, {10, 10}, {10, 10});
    dragChanged(strokes, {10, 10}, {12, 11});
    dragChanged(strokes, {10, 10}, {15, 13});
    // A second drag, then a click where the second began.
    dragChanged(strokes, {40, 20}, {40, 20});
    dragChanged(strokes, {40, 20}, {44, 25});
    // The start matches the last stroke's first point, but the pointer is on it as well, and that
    // makes it a new stroke and not a third point.
    dragChanged(strokes, {40, 20}, {40, 20});
    EXPECT_EQ(strokes, strokesOf({{{10, 10}, {12, 11}, {15, 13}},
                                  {{40, 20}, {44, 25}},
                                  {{40, 20}}}));
    // A change whose drag did not begin at the last stroke starts anew.
    dragChanged(strokes, {70, 70}, {72, 71});
    // The new stroke begins with the pointer's position (72, 71); the drag's start is not added.
    EXPECT_EQ(strokes.back(), Stroke({{72, 71}}));
}

TEST(SignatureDrawing, APathDrawsDotsAndSmoothStrokes) {
    const QPainterPath dot = path(strokesOf({{{5, 5}}}));
    // A lone point would draw nothing, so it becomes a move to (5, 5) and a very short line to
    // (5.5, 5.5).
    EXPECT_EQ(dot.elementCount(), 2);
    EXPECT_EQ(QPointF(dot.elementAt(1)), QPointF(5.5, 5.5));
    // Three points: two curves through the midpoints, then the last point.
    const QPainterPath line = path(strokesOf({{{0, 0}, {10, 0}, {20, 10}}, {}}));
    // The curves run through midpoints and would stop short of the last point, so the path must
    // still end at (20, 10). The empty stroke after it adds nothing.
    EXPECT_EQ(line.currentPosition(), QPointF(20, 10));
}

TEST(SignatureDrawing, APictureIsLabelledWithTheBusinessName) {
    using Kind = SignatureImageRecord::Kind;
    // Initials take the first three characters of the business name, or all of it when it is
    // shorter, as with "Bo". Without a business the kind's own word is used.
    const struct {
        std::optional<QString> business;
        Kind kind;
        QString label;
    } cases[] = {
        {QStringLiteral("Larkspur Studio"), Kind::signature, QStringLiteral("Larkspur Studio")},
        {QStringLiteral("Larkspur Studio"), Kind::initials, QStringLiteral("Lar")},
        {QStringLiteral("مخبزة الأطلس"), Kind::initials, QStringLiteral("مخب")},
        {QStringLiteral("Bo"), Kind::initials, QStringLiteral("Bo")},
        {std::nullopt, Kind::signature, QStringLiteral("Signature")},
        {std::nullopt, Kind::initials, QStringLiteral("Initials")},
    };
    for (const auto& one : cases) {
        EXPECT_EQ(label(one.business, one.kind), one.label);
    }
}

// The new-signature sheet over the sample business.
class NewSignature : public ::testing::Test {
protected:
    // The form saves through the model's signing facet, so it is given the model before any test
    // uses it.
    NewSignature() { form.setModel(&sample.model); }

    // A photo of a line of `ink` grey on a `paper` grey ground.
    QString photo(int paper, int ink, const char* name) {
        // The line is 80 pixels long and 4 high, well inside a 120 by 60 picture, so cropping has
        // something to remove on each side.
        QImage image(120, 60, QImage::Format_RGB32);
        image.fill(QColor(paper, paper, paper));
        for (int x = 20; x < 100; ++x) {
            for (int y = 28; y < 32; ++y) {
                image.setPixel(x, y, qRgb(ink, ink, ink));
            }
        }
        const QString path = QString::fromStdString((sample.folder.path() / name).string());
        // JPEG at quality 95 blurs the edges of the line slightly, as a real photo would, so the
        // tests compare sizes and alpha with limits and not exact pixels.
        image.save(path, "JPEG", 95);
        return path;
    }

    SampleModel sample;
    NewSignatureForm form;
};

TEST_F(NewSignature, APhotoIsThresholdedIntoInkAndTheSliderFindsFaintInk) {
    // As a share of white, ink of 30 is about 0.12 and lies under both thresholds used with it.
    // Ink of 210 is about 0.82, so it is missed at 0.75 and found at 0.95. Blank paper is 1 and
    // stays paper even at the highest setting.
    const struct {
        int paper;
        int ink;
        double threshold;
        bool inkFound;
    } cases[] = {
        {255, 30, 0.75, true},   // dark ink on white paper
        {255, 30, 0.4, true},    // still darker than the lowest threshold
        {255, 210, 0.75, false}, // faint ink: no pixel dark enough
        {255, 210, 0.95, true},  // toward Ink it counts
        {255, 255, 0.95, false}, // a blank page
    };
    int file = 0;
    for (const auto& one : cases) {
        SCOPED_TRACE(::testing::Message() << one.ink << " at " << one.threshold);
        // One form serves all the cases, so the slider goes back to 0.75 before each photo.
        // Setting the case's threshold after reading shows that moving the slider cleans the photo
        // again without reading the file a second time.
        form.setThreshold(0.75);
        // The counter gives each case its own file. The pointer from c_str() stays valid because
        // the temporary string lives until the whole call is done.
        form.readPhoto(photo(one.paper, one.ink, ("photo-" + std::to_string(++file) + ".jpg").c_str()));
        form.setThreshold(one.threshold);
        EXPECT_EQ(form.mode(), QStringLiteral("image"));
        EXPECT_TRUE(form.hasPhoto());
        EXPECT_EQ(form.hasCleaned(), one.inkFound);
        // In image mode saving depends on the cleaned picture and not on a photo merely being
        // there.
        EXPECT_EQ(form.canSave(), one.inkFound);
        EXPECT_EQ(form.problem(), one.inkFound ? QString()
                                               : QStringLiteral("No ink found: move the slider "
                                                                "toward Ink."));
        if (one.inkFound) {
            // Cropped to the line with a few pixels around it.
            EXPECT_LT(form.cleanedImage().width(), 100);
            EXPECT_LT(form.cleanedImage().height(), 20);
            // Paper is at most a faint veil, below what counts as ink.
            EXPECT_LE(qAlpha(form.cleanedImage().pixel(0, 0)), 40);
        }
    }
    // The slider stays within its range.
    form.setThreshold(2);
    // 2 is cut back to 0.95, the upper end of the range.
    EXPECT_DOUBLE_EQ(form.threshold(), 0.95);
}

TEST_F(NewSignature, WhatCannotBeReadAsAPictureChangesNothing) {
    // A dot is drawn first, so that a wrong switch to image mode would show as a lost drawing or a
    // form that cannot save.
    form.drag(10, 10, 10, 10);
    const QString text = QString::fromStdString((sample.folder.path() / "note.txt").string());
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    // Closing writes the text to disk before readPhoto() opens the same file.
    file.close();
    form.readPhoto(text);
    // A file that exists but holds no picture and a file that is missing are treated alike: mode,
    // photo and drawing stay as they were.
    form.readPhoto(QStringLiteral("/no/such/file.png"));
    EXPECT_EQ(form.mode(), QStringLiteral("draw"));
    EXPECT_FALSE(form.hasPhoto());
    EXPECT_TRUE(form.canSave());
}

TEST_F(NewSignature, SwitchingModesKeepsBothAndClearEmptiesTheDrawing) {
    form.drag(10, 10, 10, 10);
    form.drag(10, 10, 60, 30);
    form.readPhoto(photo(255, 210, "faint.jpg"));
    // Reading the photo switched the form to image mode, and its ink is too faint at the starting
    // threshold. The drawing exists but does not count in this mode.
    EXPECT_FALSE(form.canSave());
    form.drawMode();
    // The problem line stays until a photo or a save changes it.
    EXPECT_EQ(form.problem(), QStringLiteral("No ink found: move the slider toward Ink."));
    EXPECT_TRUE(form.canSave());
    // Both drags share the start (10, 10), so they form one stroke of two points.
    EXPECT_EQ(form.strokes().size(), 1u);
    form.clear();
    EXPECT_FALSE(form.hasStrokes());
    EXPECT_FALSE(form.canSave());
    // clear() touches the strokes alone; the photo is still there to return to.
    EXPECT_TRUE(form.hasPhoto());
}

TEST_F(NewSignature, SavingStoresThePictureAndNamesItForTheCaller) {
    form.setKind(QStringLiteral("initials"));
    form.drag(100, 90, 100, 90);
    form.drag(100, 90, 400, 90);
    // The spy has to exist before save(), since it records just the signals sent after it was
    // connected.
    QSignalSpy saved(&form, &NewSignatureForm::saved);
    ASSERT_TRUE(form.save());
    ASSERT_EQ(saved.count(), 1);
    const std::vector<SignatureImageRecord> images = sample.model.signing().signatureImages();
    ASSERT_EQ(images.size(), 1u);
    // The signal carries the new picture's id, by which the caller can select it.
    EXPECT_EQ(saved.first().first().toString(), QString::fromStdString(images[0].id));
    EXPECT_EQ(images[0].kind, SignatureImageRecord::Kind::initials);
    EXPECT_EQ(QString::fromStdString(images[0].label),
              QString::fromStdString(sample.model.entity()->name).left(3));
    const std::optional<QImage> stored =
        sample.model.signing().signatureImage(QString::fromStdString(images[0].id));
    ASSERT_TRUE(stored.has_value());
    // A level stroke 300 long gives (300 + 8) * 4 = 1232 by (1 + 8) * 4 = 36 pixels, so the stored
    // picture is the cropped drawing and not the whole pad.
    EXPECT_EQ(stored->size(), QSize(1232, 36));

    // The tenth of a kind is the last; the refusal keeps the drawing.
    for (int more = 1; more < 10; ++more) {
        sample.clock->advance(std::chrono::seconds(1));
        ASSERT_TRUE(form.save());
    }
    EXPECT_FALSE(form.save());
    EXPECT_EQ(form.problem(),
              QStringLiteral("You already have 10 saved initials. Delete one first."));
    EXPECT_TRUE(form.canSave());
    // Ten signals for ten saved pictures: the refused save sent none.
    EXPECT_EQ(saved.count(), 10);
}

TEST_F(NewSignature, APhotoIsSavedAtItsCleanedSize) {
    form.readPhoto(photo(250, 20, "ink.jpg"));
    ASSERT_TRUE(form.hasCleaned());
    // The size is noted before saving, so it is the previewed picture that the stored one is
    // compared with.
    const QSize cleaned = form.cleanedImage().size();
    ASSERT_TRUE(form.save());
    const std::vector<SignatureImageRecord> images = sample.model.signing().signatureImages();
    ASSERT_EQ(images.size(), 1u);
    // setKind() was not called, so this also fixes signature as the starting kind.
    EXPECT_EQ(images[0].kind, SignatureImageRecord::Kind::signature);
    EXPECT_EQ(sample.model.signing().signatureImage(QString::fromStdString(images[0].id))->size(),
              cleaned);
}

TEST_F(NewSignature, NothingToSaveIsSaidSo) {
    // A fresh form has neither strokes nor a photo. save() then fails with a sentence and stores
    // nothing, instead of keeping an empty picture.
    EXPECT_FALSE(form.save());
    EXPECT_EQ(form.problem(), QStringLiteral("The signature couldn't be saved as an image."));
    EXPECT_TRUE(sample.model.signing().signatureImages().empty());
}

// The import sheet over the sample business, keys in memory.
class ImportCertificate : public ::testing::Test {
protected:
    ImportCertificate() {
        // Both key stores are replaced before the form gets the model, so keys stay in memory and
        // the computer's keyring is left alone.
        sample.model.signing().signingKeys = std::make_shared<MemorySigningKeys>();
        sample.model.signing().importedSigningKeys = std::make_shared<MemorySigningKeys>();
        // The certificate file is made while the test runs, so the sample's clock is set to the
        // present. The cast brings the system clock's tick to nanoseconds, whatever its own
        // resolution is.
        sample.clock->set(Instant(std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::system_clock::now().time_since_epoch())));
        form.setModel(&sample.model);
    }

    SampleModel sample;
    ImportCertificateForm form;
};

TEST_F(ImportCertificate, AFailureKeepsTheSheetOpenAndASuccessNamesTheCertificate) {
    QSignalSpy imported(&form, &ImportCertificateForm::imported);
    // Importing before a file was chosen gives the same sentence as a file that cannot be read,
    // and hasFile() stays false.
    EXPECT_FALSE(form.importNow(QStringLiteral("anything")));
    EXPECT_EQ(form.problem(), QStringLiteral("That file couldn't be read."));
    EXPECT_FALSE(form.hasFile());

    const std::filesystem::path file = certificate_files::p12File(
        sample.folder.path(), QStringLiteral("open sesame"), QStringLiteral("/CN=Nadia Benali"));
    // An empty path means the file could not be made; stopping here keeps that apart from a
    // failure of the import.
    ASSERT_FALSE(file.empty());
    form.chooseFile(QString::fromStdString(file.string()));
    EXPECT_EQ(form.fileName(), QStringLiteral("provider.p12"));
    // The password lacks its last letter. The file stays chosen after the refusal, so a second try
    // needs just the password.
    EXPECT_FALSE(form.importNow(QStringLiteral("open sesam")));
    EXPECT_EQ(form.problem(), QStringLiteral("That password doesn't open the file. It's the one "
                                             "your provider gave you with it."));
    EXPECT_TRUE(form.hasFile());
    EXPECT_EQ(imported.count(), 0);

    EXPECT_TRUE(form.importNow(QStringLiteral("open sesame")));
    ASSERT_EQ(imported.count(), 1);
    const std::vector<CertificateRecord> stored = sample.model.signing().certificates();
    // One record after a failed and a successful attempt shows that the failed one stored nothing.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(imported.first().first().toString(), QString::fromStdString(stored[0].id));

    // A missing file is told at import time, even after an earlier success on the same form.
    form.chooseFile(QStringLiteral("/no/such/file.p12"));
    EXPECT_FALSE(form.importNow(QStringLiteral("open sesame")));
    EXPECT_EQ(form.problem(), QStringLiteral("That file couldn't be read."));
}

// The baseline is an intact signature with its optional parts unset: no organisation, dates,
// timestamp, permission or fingerprint. Tests copy it and change what they need.
PAdES::Report verifiedReport() {
    PAdES::Report report;
    report.signer = "Nadia Benali";
    report.issuer = "Barid eSign CA";
    report.level = "B-T";
    report.intact = true;
    report.coversWholeDocument = true;
    return report;
}

// 14:07 UTC on 5 March 2025.
const Instant march5 = Instant(std::chrono::sys_days(std::chrono::year(2025) /
                                                     std::chrono::March / 5)) +
                       std::chrono::hours(14) + std::chrono::minutes(7);

TEST(VerifyRows, TimesAreInUTCInTheInterfaceLanguage) {
    // The spaces inside the time are U+00A0, so a row cannot break in the middle of a date. An
    // ordinary space would fail the comparison.
    EXPECT_EQ(verify_report::time(march5),
              QStringLiteral("5\u00A0Mar\u00A02025\u00A014:07\u00A0UTC"));
    {
        // The inner block ends this object early, which puts English back before the test is over.
        InterfaceLanguage french("fr");
        const QString text = verify_report::time(march5);
        EXPECT_TRUE(text.contains(QStringLiteral("mars"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("14:07"))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("\u00A0UTC"))) << text.toStdString();
    }
}

TEST(VerifyRows, EachRowSaysWhatTheReportHolds) {
    using verify_report::Row;
    PAdES::Report plain = verifiedReport();
    std::vector<Row> rows = verify_report::rows(plain, QStringLiteral("Vouched"));
    // Seven rows without a fingerprint, eight with one. The order is fixed and the checks go by
    // index: integrity, signer, trust, issuer, signing time, timestamp, level, fingerprint.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0], (Row{QStringLiteral("Integrity"), QStringLiteral("Document has not changed since signing"),
                            QStringLiteral("good"), false}));
    EXPECT_EQ(rows[1].value, QStringLiteral("Nadia Benali"));
    // The second argument is shown as given: the caller decides on trust, not the report.
    EXPECT_EQ(rows[2].value, QStringLiteral("Vouched"));
    EXPECT_EQ(rows[3].value, QStringLiteral("Barid eSign CA"));
    // A missing signing time shows as a dash, so the row stays and the later indexes do not shift.
    EXPECT_EQ(rows[4].value, QStringLiteral("—"));
    EXPECT_EQ(rows[5].value, QStringLiteral("None: the signing time is the signer's clock"));
    EXPECT_EQ(rows[6].value, QStringLiteral("PAdES-B-T"));

    PAdES::Report full = verifiedReport();
    full.organisation = "Atelier Lune";
    full.validTo = march5;
    full.signedAt = march5;
    full.timestamp = march5;
    full.docMDP = 2;
    full.fingerprint = "AB:CD";
    // With intact false, the report's own problem text replaces the standard sentence and the tone
    // turns to danger.
    full.intact = false;
    full.problem = "Signature invalid: hash mismatch";
    rows = verify_report::rows(full, QString());
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0].tone, QStringLiteral("danger"));
    EXPECT_EQ(rows[0].value, QStringLiteral("Signature invalid: hash mismatch"));
    EXPECT_EQ(rows[1].value, QStringLiteral("Nadia Benali · Atelier Lune"));
    EXPECT_EQ(rows[3].value, QStringLiteral("Barid eSign CA · valid to 5\u00A0Mar\u00A02025"));
    // The signing time is marked as coming from a computer's clock, while the timestamp row below
    // names an authority as its source.
    EXPECT_EQ(rows[4].value,
              QStringLiteral("5\u00A0Mar\u00A02025\u00A014:07\u00A0UTC (this computer's clock)"));
    EXPECT_EQ(
        rows[5].value,
        QStringLiteral(
            "5\u00A0Mar\u00A02025\u00A014:07\u00A0UTC · timestamped by a timestamp authority"));
    EXPECT_EQ(rows[6].value,
              QStringLiteral("PAdES-B-T · Allow the other party to sign after me"));
    EXPECT_EQ(rows[7], (Row{QStringLiteral("Fingerprint"), QStringLiteral("AB:CD"), QStringLiteral("text"), true}));

    // A known authority's name replaces the general wording. 7 is not among the permission values
    // a PDF defines, 1 to 3, so it has no sentence and nothing follows the separator.
    full.timestampBy = "DigiCert";
    full.docMDP = 7;
    rows = verify_report::rows(full, QString());
    EXPECT_EQ(rows[5].value,
              QStringLiteral("5\u00A0Mar\u00A02025\u00A014:07\u00A0UTC · timestamped by DigiCert"));
    EXPECT_EQ(rows[6].value, QStringLiteral("PAdES-B-T · "));
}

TEST(VerifyRows, TheHeadlineIsDecidedByTheFirstChangedSignature) {
    PAdES::Report changed = verifiedReport();
    changed.intact = false;
    // No reports at all is a case of its own and must not read as verified, although no signature
    // in the empty list has changed.
    EXPECT_EQ(verify_report::headline({}), QStringLiteral("No certificate signature"));
    EXPECT_EQ(verify_report::headline({verifiedReport(), verifiedReport()}),
              QStringLiteral("Integrity verified"));
    // One changed signature outweighs an intact one before it.
    EXPECT_EQ(verify_report::headline({verifiedReport(), changed}),
              QStringLiteral("Something changed"));
}

TEST(VerifySheetPresenter, ACopyThatCannotBeReadShowsNoSignature) {
    SampleModel sample;
    VerifyReport report;
    report.setModel(&sample.model);
    SignatureEventRecord event{};
    event.id = "event";
    // Nothing was written at this path, so the report has to manage without the file's bytes. The
    // kicker still works, as it needs just the last part of the path.
    event.signedPath = "derived/none/signed-2026-10-31-120000.pdf";
    // The event is set after the report got its model, so the report has to follow the facet and
    // not keep what it saw at first.
    sample.model.signing().setVerifying(event);
    EXPECT_TRUE(report.empty());
    EXPECT_TRUE(report.blocks().isEmpty());
    EXPECT_EQ(report.kicker(), QStringLiteral("Signatures · signed-2026-10-31-120000.pdf"));
    EXPECT_EQ(report.headline(), QStringLiteral("No certificate signature"));
}

DerivedFileRecord copyMade(std::string op, std::optional<std::string> params,
                           std::optional<std::int64_t> pages = 3) {
    // 23:00 UTC is already 4 November in zones ahead of UTC, so a shifted conversion would show in
    // the expected "3 Nov". The size of 250'000 bytes reads as 250 KB, counted in thousands.
    return DerivedFileRecord::create("copy", "document", std::move(op), "derived/d/copy.pdf",
                                     std::string(64, '0'), 250'000, pages,
                                     Instant(std::chrono::sys_days(std::chrono::year(2026) /
                                                                   std::chrono::November / 3)) +
                                         std::chrono::hours(23),
                                     std::move(params));
}

TEST(CopiesNames, ACopyIsNamedByItsToolAndDayOrItsPart) {
    // A split copy is named by its part number; without parameters or without that number it falls
    // back to "Part" and the day. When the key occurs twice, the text "x" gives way to the number
    // 12. A tool without a wording of its own, such as "bundle", appears under its raw name.
    const struct {
        DerivedFileRecord copy;
        const char* name;
    } cases[] = {
        {copyMade("rotate", R"({"degrees":90})"), "Rotated · 3\u00A0Nov"},
        {copyMade("split", R"({"part":2,"pages":"3-4"})"), "Part 2"},
        {copyMade("split", std::nullopt), "Part · 3\u00A0Nov"},
        {copyMade("split", R"({"pages":"3-4"})"), "Part · 3\u00A0Nov"},
        {copyMade("split", R"({"part":"x","part":12})"), "Part 12"},
        {copyMade("redact", std::nullopt), "Redacted · 3\u00A0Nov"},
        {copyMade("bundle", std::nullopt), "bundle · 3\u00A0Nov"},
    };
    for (const auto& one : cases) {
        EXPECT_EQ(copies_list::name(one.copy), QString::fromUtf8(one.name));
    }
    EXPECT_EQ(copies_list::details(copyMade("rotate", std::nullopt)),
              QStringLiteral("3 p · 250 KB"));
    // An unknown page count drops its part and the separator, leaving the size alone.
    EXPECT_EQ(copies_list::details(copyMade("rotate", std::nullopt, std::nullopt)),
              QStringLiteral("250 KB"));
    // This stays in force to the end of the test, so English checks belong above it.
    InterfaceLanguage french("fr");
    EXPECT_EQ(copies_list::name(copyMade("split", R"({"part":2})")), QStringLiteral("Partie 2"));
}

// A document of the sample with two rotated copies.
class DocumentCopies : public ::testing::Test {
protected:
    DocumentCopies() {
        documentID = sample.store().writer().read([](Connection& c) {
            return c
                .fetchValue<std::string>(
                    "SELECT id FROM document WHERE original_path LIKE '%.pdf' "
                    "ORDER BY id LIMIT 1")
                .value();
        });
        PDFTools tools(sample.store());
        // Both copies come from the same document and differ in angle and time. The minute between
        // them settles their order, newest first.
        older = tools.rotate(documentID, std::nullopt, 90, sample.clock->now());
        sample.clock->advance(std::chrono::minutes(1));
        newer = tools.rotate(documentID, std::nullopt, 180, sample.clock->now());
        // PDFTools wrote straight to the store, so the model has to read it again before the list
        // is attached.
        sample.model.reload();
        list.setModel(&sample.model);
        list.setDocumentID(QString::fromStdString(documentID));
    }

    // Gathers the ids of the rows marked as chosen. Comparing the whole list shows at once that no
    // second copy is marked.
    QStringList chosen() const {
        QStringList ids;
        for (const QVariant& row : list.copies()) {
            if (row.toMap().value(QStringLiteral("chosen")).toBool()) {
                ids.append(row.toMap().value(QStringLiteral("id")).toString());
            }
        }
        return ids;
    }

    SampleModel sample;
    std::string documentID;
    DerivedFileRecord older;
    DerivedFileRecord newer;
    CopiesList list;
};

TEST_F(DocumentCopies, ChoosingACopyForTheAccountantTogglesAndDeletingGivesTheOriginalBack) {
    EXPECT_EQ(list.heading(), QStringLiteral("Copies · 2"));
    ASSERT_EQ(list.copies().size(), 2);
    EXPECT_EQ(list.copies()[0].toMap().value(QStringLiteral("id")).toString(), QString::fromStdString(newer.id));
    EXPECT_FALSE(list.overridden());

    list.toggle(QString::fromStdString(older.id));
    EXPECT_EQ(sample.model.toast(), QStringLiteral("This copy goes to the accountant"));
    EXPECT_EQ(chosen(), QStringList{QString::fromStdString(older.id)});
    EXPECT_TRUE(list.overridden());

    // Choosing another copy moves the mark: the older one loses it without being toggled itself.
    list.toggle(QString::fromStdString(newer.id));
    EXPECT_EQ(chosen(), QStringList{QString::fromStdString(newer.id)});
    // Toggling the chosen copy a second time takes the choice back, and the toast changes with it.
    list.toggle(QString::fromStdString(newer.id));
    EXPECT_EQ(sample.model.toast(), QStringLiteral("The original goes to the accountant again"));
    EXPECT_TRUE(chosen().isEmpty());
    EXPECT_FALSE(list.overridden());

    // The copy is chosen again before it is deleted, so that deletion has a choice to undo.
    list.toggle(QString::fromStdString(older.id));
    list.remove(QString::fromStdString(older.id));
    EXPECT_EQ(sample.model.toast(), QStringLiteral("Copy deleted"));
    EXPECT_EQ(list.heading(), QStringLiteral("Copies · 1"));
    EXPECT_FALSE(list.overridden());
    // The record itself is checked too: an override left behind would point to a deleted copy.
    EXPECT_EQ(sample.document(documentID).exportPathOverride, std::nullopt);
}

TEST_F(DocumentCopies, SavingACopyOffersItsNameAndWritesItsBytes) {
    const std::filesystem::path place = sample.folder.path() / "saved.pdf";
    QString offered;
    // Stands in for the save dialog. It answers at once, so save() has finished when it returns.
    // The callback refers to local variables and must not be called after this test ends.
    sample.model.chooseSavePlace = [&](const QString& name,
                                       std::function<void(const QString&)> then) {
        offered = name;
        then(QString::fromStdString(place.string()));
    };
    list.save(QString::fromStdString(newer.id));
    EXPECT_EQ(offered, copies_list::name(newer) + QStringLiteral(".pdf"));
    // The saved file is compared with the newer copy's own bytes, which rules out that the
    // original or the older copy was written.
    EXPECT_EQ(certificate_files::fileBytes(place), PDFTools(sample.store()).data(newer));

    // A place that cannot be written is said, not taken for done.
    sample.model.chooseSavePlace = [&](const QString&, std::function<void(const QString&)> then) {
        then(QStringLiteral("/no/such/folder/saved.pdf"));
    };
    list.save(QString::fromStdString(newer.id));
    // The message is read through the optional on the next line, so the test stops here when
    // nothing was reported.
    ASSERT_TRUE(sample.model.blocked().has_value());
    // Just the beginning is compared, because the reason after the colon may differ between
    // systems.
    EXPECT_TRUE(sample.model.blocked()->message.startsWith(QStringLiteral("Couldn't save it there: ")));
}

} // namespace sign_sheets_test
} // namespace rz
