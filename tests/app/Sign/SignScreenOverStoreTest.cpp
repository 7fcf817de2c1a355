/*
 * Drives the signing presenter against a sample store and checks what it leaves on disk. The
 * fixture picks a PDF document, keeps its bytes for comparison and saves a small signature
 * picture; open() then names the document to the detail facet and the presenter before load()
 * runs. One test looks at the state after loading, the other drags the box, signs and hands the
 * saved copy to command-line PDF tools. Those tools must be installed, since signScreenTool()
 * reports a program that cannot start as a failure.
 */
#include "Detail/DetailFacet.h"
#include "Sign/SignScreenPresenter.h"
#include "Sign/SigningFacet.h"
#include "app/model/SampleModel.h"
#include "sign/PAdES.h"
#include "sign/PAdESReport.h"
#include "sign/Signing.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The signing screen's presenter over the sample business: what it loads,
// the pages it draws once each, and the visible signature it saves, which
// qpdf and pdfsig read while the original stays as it was.
namespace rz {
namespace sign_screen_over_store_test {

using sample_model::SampleModel;

// The tool's output and whether it ended with status 0.
std::pair<bool, QString> signScreenTool(const QString& program, const QStringList& arguments,
                                        const std::vector<std::uint8_t>& bytes) {
    // The folder and the copy in it are deleted when the function returns, so the tool has to
    // finish before that.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("copy.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return {false, {}};
    }
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    file.close();
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // "{}" stands for the file; without it the file comes last.
    QStringList words = arguments;
    // pdftotext wants its input before its output: "{}", "-" becomes the copy's path and then "-",
    // which sends the text to standard output. qpdf gets --check and then the path.
    if (const qsizetype at = words.indexOf(QStringLiteral("{}")); at >= 0) {
        words[at] = path;
    } else {
        words.append(path);
    }
    process.start(program, words);
    // False after 60 seconds and also when the program could not be started, so neither case
    // passes for status 0. The exit code has a meaning only after a normal exit, which is why both
    // are asked.
    const bool ended = process.waitForFinished(60'000);
    return {ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
            QString::fromUtf8(process.readAll())};
}

class SignScreenOverStore : public ::testing::Test {
protected:
    SignScreenOverStore() {
        // Ordering by id makes the choice the same on each run over the same data. The sample must
        // hold at least one PDF document, or value() throws.
        documentID = sample.store().writer().read([](Connection& c) {
            return c.fetchValue<std::string>(
                       "SELECT id FROM document WHERE original_path LIKE '%.pdf' "
                       "ORDER BY id LIMIT 1")
                .value();
        });
        originalPath = sample.document(documentID).originalPath.value();
        original = sample.store().readFile(originalPath);
        Picture ink{120, 40, std::vector<std::uint8_t>(120 * 40 * 4, 0)};
        // Byte 3 is the first pixel's alpha and 12 bytes are three pixels, so pixels 0, 3, 6 and
        // so on become opaque black. As 120 divides by 3, this makes upright lines on a
        // transparent ground.
        for (std::size_t at = 3; at < ink.rgba.size(); at += 12) {
            ink.rgba[at] = 255;
        }
        picture = Signing(sample.store())
                      .saveImage(*ink.png(), SignatureImageRecord::Kind::signature, "Mine",
                                 StonebayOctober::now())
                      .id;
        presenter.setModel(&sample.model);
    }

    void open(const QString& id) {
        sample.model.detail().startSigning(id);
        presenter.setDocumentID(id);
        presenter.load();
    }

    // Members are destroyed in reverse order, so the sample outlives the presenter that was given
    // a pointer to its model.
    SampleModel sample;
    SignScreenPresenter presenter;
    std::string documentID;
    std::string originalPath;
    std::vector<std::uint8_t> original;
    std::string picture;
};

TEST_F(SignScreenOverStore, loading_opens_the_last_page_with_the_box_placed_and_the_caption_remembered) {
    sample.model.signing().keepSignCaption(QStringLiteral("Ada"), QStringLiteral("Founder"),
                                           QStringLiteral("Paris"));
    presenter.setRole(QStringLiteral("Gérante"));
    open(QString::fromStdString(documentID));
    ASSERT_GE(presenter.pageCount(), 1);
    EXPECT_EQ(presenter.page(), presenter.pageCount() - 1);
    // The box is 180 points wide and leaves 72 to the right edge, together 252. On a page 595
    // points wide its x is 343.
    EXPECT_EQ(presenter.box(), QRectF(presenter.pageWidth() - 252, 110, 180, 60));
    EXPECT_EQ(presenter.name().toStdString(), "Ada");
    // A field already typed keeps its text.
    EXPECT_EQ(presenter.role().toStdString(), "Gérante");
    EXPECT_EQ(presenter.place().toStdString(), "Paris");

    // Each page is drawn once, at two pixels per point.
    const QImage first = presenter.pageImage(0);
    presenter.pageImage(0);
    EXPECT_EQ(presenter.pagesDrawn(), 1);
    EXPECT_EQ(first.width(), static_cast<int>(presenter.pageWidth() * 2));

    // No readable pages: nothing to sign, the box stays where it was.
    SignScreenPresenter unreadable;
    unreadable.setModel(&sample.model);
    unreadable.setDocumentID(QStringLiteral("no-such-document"));
    unreadable.load();
    EXPECT_EQ(unreadable.pageCount(), 0);
    EXPECT_EQ(unreadable.page(), 0);
    EXPECT_EQ(unreadable.box(), QRectF(330, 110, 180, 60));
    unreadable.setImageID(QString::fromStdString(picture));
    EXPECT_FALSE(unreadable.canSign());
}

TEST_F(SignScreenOverStore, a_visible_signature_saves_a_copy_beside_the_unchanged_original) {
    sample.model.go(Section::library);
    open(QString::fromStdString(documentID));
    presenter.setImageID(QString::fromStdString(picture));
    presenter.setName(QStringLiteral("Nadia Benali"));
    presenter.setPlace(QStringLiteral(" Rabat "));
    // At scale 1 this is 100 points left and 50 up, since y grows downward on the view and upward
    // on the page.
    presenter.dragBox(-100, -50, 1);
    presenter.endDrag();
    const QRectF placed = presenter.box();
    ASSERT_TRUE(presenter.canSign());
    presenter.sign(false);

    // The message is read only when the assertion fails, which is when blocked() holds a value.
    ASSERT_FALSE(sample.model.blocked()) << sample.model.blocked()->message.toStdString();
    const std::vector<SignatureEventRecord> copies =
        Signing(sample.store()).signedCopies(documentID);
    ASSERT_EQ(copies.size(), 1u);
    const QString file = QString::fromStdString(copies.front().signedPath).section(u'/', -1);
    EXPECT_EQ(sample.model.toast().toStdString(),
              "Signed copy saved: " + file.toStdString() + ". The original is unchanged.");
    EXPECT_EQ(sample.model.section(), Section::library);
    // The record counts pages from 1, the presenter from 0.
    EXPECT_EQ(copies.front().page, presenter.page() + 1);
    EXPECT_EQ(copies.front().bboxJson, Signing::bboxJSON({placed.x(), placed.y(), 180, 60}));
    // The record keeps the blanks as typed; the caption's wording is what trims them.
    EXPECT_EQ(copies.front().location, " Rabat ");
    EXPECT_EQ(sample.model.signing().signCaptionText(SigningFacet::signNameKey).toStdString(),
              "Nadia Benali");

    const std::vector<std::uint8_t> copy = sample.store().readFile(copies.front().signedPath);
    // A picture alone is no certificate signature, so there is nothing to report on.
    EXPECT_TRUE(PAdES::verify(copy).empty());
    const auto [sound, checked] = signScreenTool(QStringLiteral("qpdf"), {QStringLiteral("--check")}, copy);
    EXPECT_TRUE(sound) << checked.toStdString();
    const auto [listed, signatures] = signScreenTool(QStringLiteral("pdfsig"), {}, copy);
    EXPECT_TRUE(signatures.contains(QStringLiteral("does not contain any signatures")))
        << signatures.toStdString();
    // The caption is drawn under the picture as the preview showed it.
    const auto [read, text] = signScreenTool(QStringLiteral("pdftotext"),
                                             {QStringLiteral("{}"), QStringLiteral("-")}, copy);
    EXPECT_TRUE(text.contains(QStringLiteral("Nadia Benali"))) << text.toStdString();
    EXPECT_EQ(sample.store().readFile(originalPath), original);

    // The signed copy opens for signing again with its own pages; without a
    // certificate nothing can be signed over it.
    sample.model.detail().startSigning(QString::fromStdString(documentID), copies.front());
    presenter.load();
    EXPECT_EQ(presenter.pageCount(), static_cast<int>(Signing::pages(copy)->size()));
    EXPECT_TRUE(presenter.signingOver());
    // Over a signed copy a picture does not suffice, as the over cases of the canSign() table
    // show.
    EXPECT_FALSE(presenter.canSign());
    EXPECT_EQ(presenter.footerHint().toStdString(),
              "Choose a certificate: signing a signed copy again adds a certificate signature.");
}

} // namespace sign_screen_over_store_test
} // namespace rz
