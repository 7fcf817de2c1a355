/*
 * Checks the signing screen's geometry and wording without a store or a window. SignBox works in
 * page points with y counted up from the page's bottom, while drags come in view points with y
 * counted down, so a scale links the two and the sign of y flips. SignScreenTexts turns plain
 * values into captions, hints and notes in the interface language, which the wording fixture sets
 * before each test and takes back afterwards. Most checks are tables of input and expected result,
 * walked by one loop.
 */
#include "Sign/SignScreenTexts.h"

#include "core/Localized.h"

#include <QRectF>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rz {
namespace sign_screen_texts_test {

using namespace std::chrono;

std::string plain(const QString& text) { return text.toStdString(); }

// Plain strings compare directly with the expected vectors and print readably when a check fails.
std::vector<std::string> plain(const QStringList& lines) {
    std::vector<std::string> texts;
    for (const QString& line : lines) {
        texts.push_back(line.toStdString());
    }
    return texts;
}

// The expected texts hold accents, middle dots and Arabic, which have to be read as UTF-8.
QString qs(const char* text) { return QString::fromUtf8(text); }

// A tolerance is needed because values such as 200 / 3, or a drag multiplied and divided by 0.7,
// are not exact in binary.
void expectRect(const QRectF& actual, const QRectF& expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

// English is the starting point of each test, and the language setting is global, so TearDown()
// removes the callback to keep a French or Arabic choice from reaching later tests.
class SignScreenWording : public ::testing::Test {
protected:
    void SetUp() override { speak("en"); }
    void TearDown() override { Interface::setLocale(nullptr); }
    static void speak(const char* language) {
        // The callback stays installed after speak() returns, so it holds its own string and not
        // the caller's pointer.
        const std::string code = language;
        Interface::setLocale([code] { return code; });
    }
};

// The box on an A4 page (595 × 842 points): its place on the view, and
// where moving and resizing drags leave it, in page points.
TEST(SignBoxGeometry, the_box_follows_drags_in_page_points_and_stays_on_the_page) {
    constexpr double width = 595;
    constexpr double height = 842;
    const QRectF start(343, 110, 180, 60);
    struct Case {
        const char* name;
        // Offsets are in view points, positive to the right and downward.
        double dx;
        double dy;
        // View points per page point: at 0.5 the page is shown at half its size.
        double scale;
        QRectF expected;
    };
    // A move adds dx / scale to x and takes dy / scale from y, then keeps the box on the page. At
    // scale 1, 343 + 20 = 363 and 110 + 30 = 140. Both cases at 0.5 run into a limit: 343 + 200 =
    // 543 is cut to 595 - 180 = 415, and 110 - 200 = -90 is raised to 0. The highest y is 842 - 60
    // = 782.
    const Case moves[] = {
        {"no drag", 0, 0, 1, start},
        {"right and up at scale 1", 20, -30, 1, {363, 140, 180, 60}},
        {"at scale 0.5 a view point is two page points", 100, 0, 0.5, {415, 110, 180, 60}},
        {"down at scale 0.5 lowers y twice as far", 0, 100, 0.5, {343, 0, 180, 60}},
        {"far left stops at the left edge", -5000, 0, 1, {0, 110, 180, 60}},
        {"far down stops at the bottom edge", 0, 5000, 1, {343, 0, 180, 60}},
        {"far right keeps the right edge on the page", 5000, 0, 1, {415, 110, 180, 60}},
        {"far up keeps the top edge on the page", 0, -5000, 2, {343, 782, 180, 60}},
    };
    for (const Case& move : moves) {
        SCOPED_TRACE(move.name);
        expectRect(SignBox::moved(start, move.dx, move.dy, move.scale, width, height),
                   move.expected);
    }
    // The caption hanging under the box stays on the page too.
    expectRect(SignBox::moved(start, 0, 5000, 1, width, height, 23), {343, 23, 180, 60});
    // The caption's 23 points raise the lower limit alone; at the top the box still stops at 842 -
    // 60.
    expectRect(SignBox::moved(start, 0, -5000, 1, width, height, 23), {343, 782, 180, 60});
    // A box wider than the page: the page's right edge is applied last, so
    // the box sticks out on the left.
    expectRect(SignBox::moved({10, 10, 700, 60}, 0, 0, 1, width, height), {-105, 10, 700, 60});

    // Resizing keeps the lower left corner and takes the height from the width, here a third of
    // it. 180 - 90 = 90 gives a height of 30; 180 + 500 is cut to the room on the right, 595 - 343
    // = 252, which gives 84. At scale 2 a drag of 40 adds 20, so the width is 200.
    const Case resizes[] = {
        {"half as wide keeps the proportion", -90, 0, 1, {343, 110, 90, 30}},
        {"never narrower than 60 points", -500, 0, 1, {343, 110, 60, 20}},
        {"the right edge stops at the page's", 500, 0, 1, {343, 110, 252, 84}},
        {"at scale 2 a view point is half a page point", 40, 0, 2, {343, 110, 200, 200.0 / 3}},
        {"vertical pointer movement is ignored", 0, -300, 1, start},
    };
    for (const Case& resize : resizes) {
        SCOPED_TRACE(resize.name);
        expectRect(SignBox::resized(start, resize.dx, resize.scale, width), resize.expected);
    }
    // Near the right edge the minimum width still wins.
    expectRect(SignBox::resized({560, 110, 30, 10}, 0, 1, width), {560, 110, 60, 20});
}

TEST(SignBoxGeometry, the_page_fits_its_room_and_the_box_lands_on_its_spot) {
    // The smaller of the two ratios wins so that the whole page fits: 100 / 200 is 0.5, 100 / 300
    // about 0.33.
    EXPECT_DOUBLE_EQ(SignBox::scale(100, 100, 200, 300), 100.0 / 300);
    // The page is also enlarged to fill a bigger room: 1200 / 595 is about 2.02, so the height
    // decides with about 1.07.
    EXPECT_DOUBLE_EQ(SignBox::scale(1200, 900, 595, 842), 900.0 / 842);
    // A page without a width gives scale 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(SignBox::scale(100, 100, 0, 300), 0);
    // y counts down from the page's top on the view.
    expectRect(SignBox::onView({343, 110, 180, 60}, 595, 842, 0.5),
               {171.5, (842 - 170) * 0.5, 90, 30});
    // Moving on the view and converting back agree at any scale.
    for (const double scale : {0.25, 0.7, 1.0, 3.0}) {
        // The drag is scaled up first and moved() divides it again, so 30 right and 40 down come
        // back as x 130 and y 160 at each scale.
        const QRectF moved = SignBox::moved({100, 200, 180, 60}, 30 * scale, 40 * scale, scale,
                                            595, 842);
        expectRect(moved, {130, 160, 180, 60});
    }
    expectRect(SignBox::placed(595, 842), {343, 110, 180, 60});
    // A till slip: narrower, centred, on the page.
    expectRect(SignBox::placed(200, 600, 12), {24, 110, 152, 152.0 / 3});
    // With 24 points free on each side a 200 point page leaves 152 for the box. Here 90 - 48 = 42
    // is under the minimum, so the box is 60 wide and centred at (90 - 60) / 2 = 15.
    expectRect(SignBox::placed(90, 600, 12), {15, 110, 60, 20});
    // A short page brings the box down onto it, its caption under it kept.
    expectRect(SignBox::placed(595, 100, 12), {343, 40, 180, 60});
    // The top limit would be 60 - 60 = 0, but the 23 points for the caption win, so the box rises
    // above the page's top.
    expectRect(SignBox::placed(595, 60, 23), {343, 23, 180, 60});
    expectRect(SignBox::initial(), {330, 110, 180, 60});
    // These are the drops passed as the last argument above: 12 points for one caption line, 23
    // for two.
    EXPECT_EQ(SignBox::captionDrop(0), 0);
    EXPECT_EQ(SignBox::captionDrop(1), 12);
    EXPECT_EQ(SignBox::captionDrop(2), 23);
}

TEST_F(SignScreenWording, the_caption_is_one_line_of_the_non_blank_parts_and_the_day) {
    // make() gives an optional, which is read unchecked because 5 March 2026 exists.
    const LocalDate day = *LocalDate::make(2026, 3, 5);
    struct Case {
        const char *name, *role, *place;
        std::vector<std::string> expected;
    };
    // Parts are trimmed and blank ones dropped together with their separator. The day always
    // stands, after name and role and before the place, so the caption is never empty.
    const Case cases[] = {
        {"", "", "", {"5 Mar 2026"}},
        {"Ada", "", "  Paris\t", {"Ada · 5 Mar 2026 · Paris"}},
        {"   ", "Founder", "", {"Founder · 5 Mar 2026"}},
        {"Nadia Benali", "Gérante", "Rabat", {"Nadia Benali · Gérante · 5 Mar 2026 · Rabat"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plain(SignScreenTexts::captionLines(qs(c.name), qs(c.role), day, qs(c.place))),
                  c.expected);
    }
    // Whatever the interface language, the caption's date is English.
    speak("fr");
    EXPECT_EQ(plain(SignScreenTexts::captionLines({}, {}, day, {})),
              std::vector<std::string>{"5 Mar 2026"});
}

TEST_F(SignScreenWording, the_preview_adds_the_signed_line_only_with_a_certificate) {
    const Instant now = sys_days(year(2026) / 3 / 5) + hours(14);
    // With neither caption lines nor a signer there is nothing to preview.
    EXPECT_TRUE(SignScreenTexts::previewLines({}, std::nullopt, now).empty());
    const auto withSigner =
        SignScreenTexts::previewLines({qs("Ada · 5 Mar 2026")}, qs("Atelier Lune"), now);
    ASSERT_EQ(withSigner.size(), 2u);
    // The number beside each text is its size: the caption has 9, the smaller line about the
    // certificate 7. That line takes its day from the instant passed in.
    EXPECT_EQ(withSigner[0], (SignPreviewLine{qs("Ada · 5 Mar 2026"), 9}));
    EXPECT_EQ(withSigner[1],
              (SignPreviewLine{qs("Cryptographically signed · Atelier Lune · 5 Mar 2026"), 7}));
}

TEST(SignScreenRules, the_sign_buttons_wait_for_pages_a_signature_or_certificate_and_initials) {
    struct Case {
        const char* name;
        std::size_t pages;
        bool over, image, certificate, withInitials, initials;
        bool expected;
    };
    // Pages are needed in each case. Over a signed copy the certificate alone decides, so the last
    // case passes with initials on and no picture of them. Otherwise a picture or a certificate is
    // needed, and initials that are switched on need their own picture.
    const Case cases[] = {
        {"no pages", 0, false, true, true, false, false, false},
        {"a picture", 3, false, true, false, false, false, true},
        {"a certificate alone", 3, false, false, true, false, false, true},
        {"nothing chosen", 3, false, false, false, false, false, false},
        {"initials on without a picture of them", 3, false, true, true, true, false, false},
        {"initials on with a picture of them", 3, false, true, false, true, true, true},
        {"over a signed copy without a certificate", 3, true, true, false, false, false, false},
        {"over a signed copy with a certificate", 3, true, false, true, true, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SignScreenTexts::canSign(c.pages, c.over, c.image, c.certificate, c.withInitials,
                                           c.initials),
                  c.expected)
            << c.name;
    }
}

TEST_F(SignScreenWording, the_footer_names_the_copy_and_hints_at_what_is_missing) {
    struct Case {
        const char* language;
        bool over, certificate;
        std::string sentence;
    };
    // The stamp becomes part of the file name. In Arabic it is wrapped in the isolate marks U+2068
    // and U+2069, which keep its digits and hyphens in order inside right-to-left text, so the
    // expected string has to contain them.
    const Case cases[] = {
        {"en", false, false,
         "The original stays as received. A signed copy (signed-2026-03-05-140000.pdf) is saved "
         "next to it, in the store."},
        {"en", false, true,
         "The original stays as received. A cryptographically signed copy "
         "(signed-2026-03-05-140000.pdf) is saved next to it, in the store."},
        {"en", true, true,
         "The signed copy you started from stays as it is. The new one "
         "(signed-2026-03-05-140000.pdf) keeps its bytes and adds your signature after them."},
        {"fr", false, false,
         "L’original reste tel qu’il a été reçu. Une copie signée (signed-2026-03-05-140000.pdf) "
         "est enregistrée à côté, dans le coffre."},
        {"ar", false, true,
         "يبقى الأصل كما استُلم. تُحفظ نسخة موقّعة تشفيريًا (signed-\u2068"
         "2026-03-05-140000\u2069.pdf) "
         "بجانبه، في المخزن."},
    };
    for (const Case& c : cases) {
        speak(c.language);
        EXPECT_EQ(plain(SignScreenTexts::footerSentence(c.over, c.certificate,
                                                        qs("2026-03-05-140000"))),
                  c.sentence)
            << c.language;
    }
    speak("en");
    EXPECT_EQ(plain(SignScreenTexts::footerHint(true, true, false)),
              "Choose a certificate: signing a signed copy again adds a certificate signature.");
    EXPECT_EQ(plain(SignScreenTexts::footerHint(false, false, false)),
              "Add your signature (New, above) or choose a certificate.");
    // An empty hint means nothing is missing: a picture is enough on an original, a certificate
    // over a signed copy.
    EXPECT_EQ(plain(SignScreenTexts::footerHint(false, true, false)), "");
    EXPECT_EQ(plain(SignScreenTexts::footerHint(true, false, true)), "");
}

TEST_F(SignScreenWording, header_page_and_initials_lines_count_in_each_language) {
    struct Case {
        const char* language;
        std::string header, pageLine, initials;
    };
    // The three calls below count differently from the same three pages. pageLine() takes a page
    // index from 0, so 1 reads as page 2, and initialsToggle() takes the total and names the 2
    // others. Arabic has a dual form for two pages, so its sentence is not just the plural with a
    // number.
    const Case cases[] = {
        {"en", "Invoice · 3 pages", "Page 2 of 3", "Initial the other 2 pages in the corner"},
        {"fr", "Facture · 3 pages", "Page 2 sur 3", "Parapher les 2 autres pages dans le coin"},
        {"ar", "فاتورة · 3 صفحات", "الصفحة 2 من 3", "وضع الأحرف الأولى على الصفحتين الأخريين (2) في الزاوية"},
    };
    for (const Case& c : cases) {
        speak(c.language);
        EXPECT_EQ(plain(SignScreenTexts::headerLine(DocumentRecord::Kind::invoice, 3)), c.header);
        EXPECT_EQ(plain(SignScreenTexts::pageLine(1, 3)), c.pageLine);
        EXPECT_EQ(plain(SignScreenTexts::initialsToggle(3)), c.initials);
    }
    // Without a known kind the whole line is dropped, page count included.
    EXPECT_EQ(plain(SignScreenTexts::headerLine(std::nullopt, 3)), "");
}

TEST_F(SignScreenWording, a_certificate_is_described_by_its_source_validity_and_short_fingerprint) {
    // This makes 2 + 29 + 1 = 32 pairs, the length of a SHA-256 fingerprint.
    const QString fingerprint = qs("3A:7F:") + qs("00:").repeated(29) + qs("C2");
    EXPECT_EQ(plain(SignScreenTexts::shortFingerprint(fingerprint)), "3A:7F:…:C2");
    // Three pairs are what the short form shows anyway, so nothing is left out and no ellipsis
    // appears.
    EXPECT_EQ(plain(SignScreenTexts::shortFingerprint(qs("3A:7F:C2"))), "3A:7F:C2");

    CertificateRecord made = CertificateRecord::create(
        "c1", "Atelier Lune", CertificateRecord::Kind::self, fingerprint.toStdString());
    // 23:00 UTC on the month's last day is already April in zones ahead of UTC, so a shift in the
    // conversion would show up in the expected "Mar".
    made.notAfter = sys_days(year(2027) / 3 / 31) + hours(23);
    EXPECT_EQ(
        plain(SignScreenTexts::certificateNote(made)),
        "Made on this computer, in its keyring · valid to Mar\u00A02027 · fingerprint 3A:7F:…:C2");
    // With no end date and no issuer, the validity part disappears and the source falls back to "a
    // provider".
    CertificateRecord imported = made;
    imported.kind = CertificateRecord::Kind::imported;
    imported.notAfter.reset();
    imported.issuer.reset();
    EXPECT_EQ(plain(SignScreenTexts::certificateNote(imported)),
              "From a provider · fingerprint 3A:7F:…:C2");
    imported.issuer = "Barid eSign CA";
    EXPECT_EQ(plain(SignScreenTexts::certificateNote(imported)),
              "From Barid eSign CA · fingerprint 3A:7F:…:C2");

    // A timestamp service is what lifts the level from B-B to B-T; its name then appears in the
    // text.
    EXPECT_EQ(plain(SignScreenTexts::levelText(std::nullopt)), "B-B · no timestamp");
    EXPECT_EQ(plain(SignScreenTexts::levelText(qs("DigiCert"))), "B-T · DigiCert timestamp");
    // Before signing, what is made should the service not answer.
    EXPECT_EQ(plain(SignScreenTexts::levelNote(std::nullopt)), "");
    EXPECT_EQ(plain(SignScreenTexts::levelNote(qs("DigiCert"))),
              "If DigiCert doesn't answer, the copy is signed at level B-B, without a timestamp, "
              "and you are told.");
    speak("fr");
    EXPECT_EQ(plain(SignScreenTexts::levelNote(qs("DigiCert"))),
              "Si DigiCert ne répond pas, la copie est signée au niveau B-B, sans horodatage, et "
              "vous en êtes averti.");
    speak("ar");
    // For Arabic just the level's name is looked for, so the sentence around it may be reworded.
    EXPECT_NE(plain(SignScreenTexts::levelNote(qs("DigiCert"))).find("B-B"), std::string::npos);
    speak("en");
    EXPECT_EQ(plain(SignScreenTexts::makeCertificateTitle(std::nullopt)),
              "Make a certificate for your business");
    EXPECT_EQ(plain(SignScreenTexts::makeCertificateTitle(qs("Atelier Lune"))),
              "Make a certificate for Atelier Lune");
}

} // namespace sign_screen_texts_test
} // namespace rz
