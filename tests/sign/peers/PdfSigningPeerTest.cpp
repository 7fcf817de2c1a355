/*
 * Signs small generated PDFs with one shared signer, hands the bytes to outside command-line tools
 * and sets their verdicts beside those of PAdES::verify. The fixture carries the data across: its
 * helpers write the bytes into a scratch folder under numbered names, run a tool through the
 * Workshop and return exit status and printed text, which the tests search for exact phrases.
 * Rendered pages come back as grey pixels, so a test can ask how dark a rectangle is. The two
 * timestamp tests also use a loopback authority that they share, so what they count or store there
 * may have been touched by an earlier test.
 */
#include "LoopbackAuthority.h"
#include "OpenSslTool.h"
#include "sign/Certificates.h"
#include "sign/Digest.h"
#include "sign/PAdES.h"
#include "sign/PAdESReport.h"
#include "sign/PDFStructure.h"
#include "sign/PdfFixture.h"
#include "sign/SignTestKit.h"
#include "sign/Signing.h"

#include <gtest/gtest.h>

// Every PDF we sign as pdfsig, qpdf and openssl read it: the signature valid
// over the whole document, the file sound, the CMS verifying over the signed
// byte ranges; altered files reported as changed by pdfsig as by us; the
// appearances visible where pdftoppm renders the page.

namespace rz {
namespace pdf_signing_peer_test {

using openssl_tool::Result;
using openssl_tool::Workshop;
using pdf_fixture::Objects;

// One fixed instant for the certificate and the signing requests, so that the signer's certificate
// is made for the same moment at which the signatures claim to be made. Times inside timestamp
// tokens don't come from here.
const Instant now{std::chrono::seconds(1'750'000'000)};

// The order of the members matters: initializers run in declaration order, the certificate is made
// from the key, and the identity takes both. Moving the identity up would have it read members
// that aren't constructed yet.
struct Signer {
    SigningKey key = SigningKey::generateP256();
    DER::Bytes certificate =
        Certificates::selfSignedCertificate(key, "Nadia Benali", "Atelier Lune", "MA", now);
    SoftwareIdentity identity{key, certificate};
};

// Made on the first call and kept for the whole run. It has to be the same object throughout,
// since the key is newly generated: opensslVerifies trusts this very certificate, and a second
// Signer would have another key and certificate.
const Signer& signer() {
    static const Signer made;
    return made;
}

// A signature picture: dark blue strokes on transparency.
DER::Bytes signaturePicture() {
    Picture picture{300, 100, {}};
    // Rows are appended from the top, four bytes a pixel, so the order of the loops is the order
    // of the pixels and the buffer ends at 300 * 100 * 4 = 120,000 bytes.
    for (std::int64_t y = 0; y < 100; ++y) {
        for (std::int64_t x = 0; x < 300; ++x) {
            // Diagonal stripes 12 pixels wide out of 40, with a solid band over rows 41 to 59. In
            // row 0, x = 11 is opaque and x = 12 transparent; in row 50 the whole row is opaque.
            // Wherever the picture is scaled to, some dark ink is left for Render::darkest to
            // find.
            const bool stroke = (x + y) % 40 < 12 || (y > 40 && y < 60);
            picture.rgba.insert(picture.rgba.end(),
                                {10, 20, 90, stroke ? std::uint8_t(255) : std::uint8_t(0)});
        }
    }
    return *picture.png();
}

// Keeps just the signed bytes. Tests that look at the outcome, the level or the rewritten flag
// call PAdES::sign themselves. The default request names no timestamp authority.
DER::Bytes sign(const DER::Bytes& pdf, const std::optional<PAdES::Appearance>& appearance,
                PAdES::Request request = {.signerName = "Nadia Benali", .now = now}) {
    return PAdES::sign(pdf, signer().identity, request, appearance).bytes;
}

// The tests lean on details of this fixture: the text "Page 2 of the contract" stands on the
// second page, object 2 is the page tree, and objects 4 and 6 are the first two pages.
DER::Bytes document(int pages = 2) {
    return pdf_fixture::bytes(pdf_fixture::write(pdf_fixture::pagesDocument(pages)));
}

// GoogleTest constructs a new fixture for each test, so the folder and the file counter start
// afresh and no test sees files another one wrote.
class PdfSigningPeer : public ::testing::Test {
protected:
    Result pdfsig(const DER::Bytes& pdf) {
        return work.run({"pdfsig", work.write(name("signed"), pdf)});
    }

    // qpdf ends with 0 only when it has neither errors nor warnings (3 means warnings alone), so a
    // caller that expects 0 also rules out files qpdf would merely put up with.
    Result qpdfCheck(const DER::Bytes& pdf) {
        return work.run({"qpdf", "--check", work.write(name("checked"), pdf)});
    }

    // `openssl cms -verify` of the last signature's contents over its byte ranges.
    Result opensslVerifies(const DER::Bytes& pdf) {
        const std::string text = pdf_fixture::text(pdf);
        // The search goes backwards to reach the newest signature, as later revisions are appended
        // to the file. The 12 skipped below is the length of "/ByteRange [", which leaves sscanf
        // at the first number. The file must hold at least one signature.
        const std::size_t keyword = text.rfind("/ByteRange [");
        std::int64_t ranges[4] = {};
        std::sscanf(text.c_str() + keyword + 12, "%ld %ld %ld %ld", &ranges[0], &ranges[1],
                    &ranges[2], &ranges[3]);
        // The ranges are offset, length, offset, length, with the first offset 0, so ranges[1] is
        // where the "<" of the hex string stands. For [0 1000 9000 500] the digits start at 1001
        // and number 9000 - 1000 - 2 = 7998, both angle brackets left out, which decodes to 3999
        // bytes.
        const DER::Bytes blob =
            PAdES::hexDecode(text.substr(static_cast<std::size_t>(ranges[1]) + 1,
                                         static_cast<std::size_t>(ranges[2] - ranges[1] - 2)));
        // The reserved room is larger than the signature, and padding follows the DER element. The
        // end of the first element is where the blob is cut, so openssl gets the CMS structure
        // alone.
        const auto [element, end] = DER::parseOne(blob, 0);
        // The signed content is the two ranges joined, that is the file without the hex string and
        // its brackets. Since the CMS is detached, openssl needs it as a file of its own.
        DER::Bytes content(pdf.begin(), pdf.begin() + ranges[1]);
        content.insert(content.end(), pdf.begin() + ranges[2], pdf.begin() + ranges[2] + ranges[3]);
        // -binary keeps openssl from converting line endings, which would change the digest. The
        // self-signed certificate serves as its own trust anchor through -CAfile, and -purpose any
        // lifts the default demand for an S/MIME certificate. The content is thrown away, while
        // the verdict is printed on standard error, which the Workshop keeps.
        return work.run(
            {"openssl", "cms", "-verify", "-binary", "-inform", "DER", "-in",
             work.write(name("signature"), DER::Bytes(blob.begin(), blob.begin() + end)),
             "-content", work.write(name("content"), content), "-CAfile",
             work.pemCertificate("signer", signer().certificate), "-purpose", "any", "-out",
             "/dev/null"});
    }

    // The page rendered in grey at 72 dots an inch, as pdftoppm sees it.
    struct Render {
        int width = 0;
        int height = 0;
        // One byte a pixel, row by row from the top, 0 black and 255 white.
        std::string pixels;
        // Darkest pixel in the rectangle, in page points from the lower left.
        int darkest(const PageRect& rect) const {
            int value = 255;
            // PDF points count up from the bottom and image rows down from the top, so y is
            // flipped; at 72 dots an inch a point is a pixel. On a page 792 high, the rectangle
            // {72, 374, 200, 26} covers rows 392 to 417 and columns 72 to 271. The rectangle must
            // lie within the page, and an empty one gives 255.
            for (int y = static_cast<int>(height - rect.maxY()); y < height - rect.minY(); ++y) {
                for (int x = static_cast<int>(rect.minX()); x < rect.maxX(); ++x) {
                    // The step through unsigned char is needed where char is signed: white would
                    // otherwise read as -1 and count as the darkest pixel.
                    value = std::min(value, static_cast<int>(static_cast<unsigned char>(
                                                pixels[static_cast<std::size_t>(y * width + x)])));
                }
            }
            return value;
        }
    };

    // The page counts from 1, as pdftoppm counts, whereas Appearance::page counts from 0: an
    // appearance with .page = 1 is looked for with render(pdf, 2).
    Render render(const DER::Bytes& pdf, int page) {
        const std::string file = work.write(name("render"), pdf);
        const std::string prefix = work.file(name("page"));
        const Result rendered =
            work.run({"pdftoppm", "-r", "72", "-gray", "-f", std::to_string(page), "-l",
                      std::to_string(page), "-singlefile", file, prefix});
        EXPECT_EQ(rendered.status, 0) << rendered.output;
        // With -singlefile pdftoppm adds no page number, so the image is exactly the prefix plus
        // ".pgm", whatever the page.
        const std::string pgm = testing::readFile(prefix + ".pgm");
        Render result;
        int maximum = 0;
        int offset = 0;
        // %n stores how many characters the header took up to the last digit of the maximum.
        // Exactly one whitespace byte follows before the pixels: for "P5\n612 792\n255\n" the
        // offset is 14 and the pixels start at 15. A space in the format instead of the + 1 could
        // swallow pixels whose value happens to be a whitespace character.
        std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &result.width, &result.height, &maximum, &offset);
        result.pixels = pgm.substr(static_cast<std::size_t>(offset) + 1);
        return result;
    }

    // One counter serves all base names, giving "signed-1.pdf", then "checked-2.pdf". Each call
    // makes a new name, so a caller that needs the file again has to keep the string.
    std::string name(const std::string& base) {
        return base + "-" + std::to_string(++files) + ".pdf";
    }

    // Counts the verdicts exactly, so among three signatures one that pdfsig rejects shows as 2
    // instead of 3. The signature type is looked for once in the whole output, not for each
    // signature.
    static void expectSound(const Result& pdfsigResult, std::size_t signatures) {
        std::size_t valid = 0;
        for (std::size_t at = pdfsigResult.output.find("Signature is Valid.");
             at != std::string::npos;
             at = pdfsigResult.output.find("Signature is Valid.", at + 1)) {
            ++valid;
        }
        EXPECT_EQ(valid, signatures) << pdfsigResult.output;
        EXPECT_NE(pdfsigResult.output.find("Signature Type: ETSI.CAdES.detached"),
                  std::string::npos);
    }

    Workshop work;
    int files = 0;
};

TEST_F(PdfSigningPeer, every_signature_we_make_passes_pdfsig_qpdf_and_openssl) {
    PAdES::Request certifying{
        .signerName = "Nadia Benali", .lock = PAdES::Lock::annotations, .now = now};
    PAdES::Request described{.signerName = "Nadia Benali",
                             .reason = "Approved for payment",
                             .location = "Casablanca",
                             .now = now};
    // Pages count from 0 here, so .page = 1 is the last page of the default two-page document. The
    // cases cover no appearance at all, a picture with a caption, and a caption alone, the last
    // with a signer name outside ASCII too.
    const struct {
        std::string name;
        std::optional<PAdES::Appearance> appearance;
        PAdES::Request request;
    } cases[] = {
        {"invisible", std::nullopt, {.signerName = "Nadia Benali", .now = now}},
        {"described", std::nullopt, described},
        {"certifying", std::nullopt, certifying},
        {"with a picture and caption",
         PAdES::Appearance{.page = 1,
                           .rect = {72, 120, 180, 60},
                           .png = signaturePicture(),
                           .caption = {"Approved for payment", "Casablanca"}},
         {.signerName = "Nadia Benali", .now = now}},
        {"with an Arabic caption",
         PAdES::Appearance{.page = 0, .rect = {300, 100, 200, 50}, .caption = {"الدار البيضاء"}},
         {.signerName = "نادية بنعلي", .now = now}},
    };
    for (const auto& example : cases) {
        const DER::Bytes signedPDF = sign(document(), example.appearance, example.request);
        const Result checked = pdfsig(signedPDF);
        expectSound(checked, 1);
        // The capital T matters: pdfsig writes "Not total document signed" when bytes lie outside
        // the signature's ranges, and the search, being case-sensitive, doesn't match that.
        EXPECT_NE(checked.output.find("Total document signed"), std::string::npos)
            << example.name << checked.output;
        const Result sound = qpdfCheck(signedPDF);
        EXPECT_EQ(sound.status, 0) << example.name << sound.output;
        const Result verified = opensslVerifies(signedPDF);
        EXPECT_EQ(verified.status, 0) << example.name << verified.output;
        EXPECT_NE(verified.output.find("Verification successful"), std::string::npos)
            << verified.output;
        // Our own verdict on the same bytes, so a file that the tools accept but PAdES::verify
        // doesn't fails here. at(0) throws if no signature is found, which also fails the test.
        EXPECT_EQ(PAdES::verify(signedPDF).at(0).integrityLine(),
                  "Document has not changed since signing")
            << example.name;
    }
}

// Files as other writers lay them out, each one qpdf --check accepts: a
// page whose annotations (a link) are an array object of their own, and the
// same file written by qpdf with object streams and a cross-reference
// stream, linearized or not. Each is signed, once and then again, and
// pdfsig, qpdf and our verification find every signature sound.
TEST_F(PdfSigningPeer, files_laid_out_by_other_writers_are_signed_as_pdfsig_and_qpdf_accept) {
    // The extra entries point at objects 20 and 21, which are filled in below: the page's
    // annotations and the form's fields are both reached through a reference instead of standing
    // inline. The new numbers must not collide with those pagesDocument uses.
    Objects objects = pdf_fixture::pagesDocument(2, " /AcroForm << /Fields 21 0 R >>",
                                                 " /Annots 20 0 R");
    objects[20] = "[22 0 R]";
    objects[21] = "[]";
    objects[22] = "<< /Type /Annot /Subtype /Link /Rect [72 640 400 690] /Border [0 0 0] "
                  "/A << /S /URI /URI (https://example.com/terms) >> >>";
    const DER::Bytes indirect = pdf_fixture::bytes(pdf_fixture::write(objects));
    const std::string plain = work.write("indirect.pdf", indirect);
    // Checked before anything is signed, so that a later complaint by qpdf can be put down to the
    // signing and not to this hand-made file.
    ASSERT_EQ(work.run({"qpdf", "--check", plain}).status, 0);
    const struct {
        std::string name;
        std::vector<std::string> qpdfArguments;
    } layouts[] = {
        {"an array object of annotations", {}},
        {"object streams", {"--object-streams=generate"}},
        {"object streams, linearized", {"--object-streams=generate", "--linearize"}},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        DER::Bytes original = indirect;
        // The first layout has no arguments and is signed as it was built; the other two are first
        // written anew by qpdf from the plain file.
        if (!layout.qpdfArguments.empty()) {
            std::vector<std::string> command{"qpdf"};
            command.insert(command.end(), layout.qpdfArguments.begin(),
                           layout.qpdfArguments.end());
            const std::string written = name("laid-out");
            command.insert(command.end(), {plain, work.file(written)});
            const Result made = work.run(command);
            // qpdf ends with 3 when it wrote the file but had warnings, so that counts as made.
            // The --check of the result further down is stricter and wants 0.
            ASSERT_TRUE(made.status == 0 || made.status == 3) << made.output;
            original = work.read(written);
            // Makes sure qpdf really produced object streams; without them the case would pass
            // while testing the plain layout again.
            ASSERT_NE(pdf_fixture::text(original).find("/ObjStm"), std::string::npos);
        }
        ASSERT_EQ(qpdfCheck(original).status, 0);

        const PAdES::Signed once = PAdES::sign(
            original, signer().identity, {.signerName = "Nadia Benali", .now = now},
            PAdES::Appearance{.page = 0, .rect = {72, 120, 180, 60}});
        // The signer is expected to rewrite the files that have object streams and to leave the
        // plain layout as it is, so the flag is the reverse of an empty argument list.
        EXPECT_EQ(once.rewritten, !layout.qpdfArguments.empty());
        const DER::Bytes twice = sign(once.bytes, std::nullopt);
        // Both stages are checked against the number of signatures they should hold, so the second
        // signature must leave the first one valid as well.
        for (const auto& [signatures, signedPDF] :
             {std::pair{std::size_t{1}, once.bytes}, std::pair{std::size_t{2}, twice}}) {
            expectSound(pdfsig(signedPDF), signatures);
            const Result sound = qpdfCheck(signedPDF);
            EXPECT_EQ(sound.status, 0) << sound.output;
            const std::vector<PAdES::Report> reports = PAdES::verify(signedPDF);
            ASSERT_EQ(reports.size(), signatures);
            for (const PAdES::Report& report : reports) {
                EXPECT_TRUE(report.intact) << report.problem.value_or("");
            }
        }
        // The link stays on its page beside the signature's widget.
        const std::string text = pdf_fixture::text(twice);
        // The search runs over the raw bytes, so it finds the link only if its object stands
        // uncompressed in the signed file, also for the layouts where qpdf had packed objects into
        // streams.
        EXPECT_NE(text.find("/URI (https://example.com/terms)"), std::string::npos);
    }
}

TEST_F(PdfSigningPeer, a_timestamped_signature_carries_the_authority_s_token) {
    NetworkPolicy policy;
    // The gate lets timestamp requests through to this one host name, and the transport resolves
    // that name to the loopback interface, so no name lookup or outside network is involved.
    policy.allowing[NetworkPurpose::timestamp] = {"localhost"};
    TransportSettings transport;
    transport.addresses["localhost"] = "127.0.0.1";
    NetworkGate gate(policy, {}, transport);
    // The authority holds a pointer to the gate, so the gate has to be declared before it and live
    // until signing is done.
    const TimestampAuthority authority{
        "Loopback TSA", "http://localhost:" + loopback_authority::loopback().port + "/signing-pdf",
        &gate};
    const PAdES::Signed made =
        PAdES::sign(document(), signer().identity,
                    {.signerName = "Nadia Benali", .timestamp = authority, .now = now},
                    PAdES::Appearance{.page = 0, .rect = {72, 72, 200, 50}});
    // Stops the test here if no token was obtained, with the signer's notice as the message, since
    // the steps below take the token out of the signature.
    ASSERT_EQ(made.outcome.level, "B-T") << made.outcome.notice.value_or("");
    EXPECT_EQ(made.outcome.tsaURL, authority.url);

    const Result checked = pdfsig(made.bytes);
    expectSound(checked, 1);
    EXPECT_NE(checked.output.find("Total document signed"), std::string::npos) << checked.output;
    EXPECT_EQ(qpdfCheck(made.bytes).status, 0);
    EXPECT_EQ(opensslVerifies(made.bytes).status, 0);
    const PAdES::Report report = PAdES::verify(made.bytes).at(0);
    EXPECT_EQ(report.level, "B-T");
    EXPECT_EQ(report.timestampBy, "Test Time Office");
    ASSERT_TRUE(report.timestamp);
    // The token's time is the authority's own, so it is held against the system clock and not
    // against the fixed `now` of the request; five minutes leave room for a slow run.
    EXPECT_LT(std::chrono::abs(*report.timestamp - std::chrono::system_clock::now()),
              std::chrono::minutes(5));

    // pdfsig takes the signature out of the file; openssl finds the token in
    // it, verifies it over the signature value and shows its time.
    const std::string file = work.write("stamped.pdf", made.bytes);
    // pdfsig -dump writes into the current directory, so the shell first changes to the file's
    // folder; the dump is then named after the PDF with ".sig0" added. The path is used again
    // after the cd, so it has to be absolute.
    const Result dumped =
        work.run({"sh", "-c", "cd \"$(dirname \"$0\")\" && pdfsig -dump \"$0\"", file});
    ASSERT_EQ(dumped.status, 0) << dumped.output;
    const DER::Bytes blob = work.read("stamped.pdf.sig0");
    const Result attributes = work.run({"openssl", "cms", "-cmsout", "-print", "-inform", "DER",
                                        "-in", work.file("stamped.pdf.sig0")});
    EXPECT_NE(attributes.output.find("id-smime-aa-timeStampToken"), std::string::npos)
        << attributes.output;
    // The way down the CMS: content info, its [0] wrapper, the signed data, whose last child is
    // the set of signer infos, then the first of them.
    const DER::Node signerInfo = *DER::parse(blob).child(1)->child(0)->children().back().child(0);
    // With signed attributes present, a signer info has the signature value at index 5 and the
    // unsigned attributes at 6. The first of those attributes is a pair of identifier and value
    // set, and the set's first member, with its own header, is the token.
    const DER::Bytes token = signerInfo.children()[6].child(0)->child(1)->child(0)->encoded;
    // The authority's workshop is used because its certificate, tsa.pem, lies there. It is shared
    // between tests, so the token file is simply written over.
    Workshop& authorityWork = loopback_authority::loopback().work;
    authorityWork.write("pdf-token.der", token);
    // A signature timestamp covers the signature value, not the document, so the digest given is
    // the SHA-256 of child 5's content. -token_in says that the file is a bare token and not a
    // whole timestamp response.
    const Result stamped =
        authorityWork.run({"openssl", "ts", "-verify", "-digest",
                           Digest::hex(Digest::sha256(signerInfo.children()[5].content)), "-in",
                           authorityWork.file("pdf-token.der"), "-token_in", "-CAfile",
                           authorityWork.file("tsa.pem")});
    EXPECT_NE(stamped.output.find("Verification: OK"), std::string::npos) << stamped.output;
    const Result printed =
        authorityWork.run({"openssl", "ts", "-reply", "-in", authorityWork.file("pdf-token.der"),
                           "-token_in", "-text"});
    EXPECT_NE(printed.output.find("Time stamp: "), std::string::npos) << printed.output;
    EXPECT_NE(printed.output.find("Test Time Office"), std::string::npos) << printed.output;
}

// The room for the signed data is sized from the signer and the usual token:
// a token with a long chain, longer than that room, is asked for again and
// signed into room of its measured size.
TEST_F(PdfSigningPeer, timestamped_signatures_get_room_of_their_size) {
    NetworkPolicy policy;
    policy.allowing[NetworkPurpose::timestamp] = {"localhost"};
    TransportSettings transport;
    transport.addresses["localhost"] = "127.0.0.1";
    NetworkGate gate(policy, {}, transport);
    // spareRoom is the most bytes that may stay unused after the CMS. For one of 6,000 bytes, the
    // first case allows a room of 6,000 to 14,192; the second, sized after measuring, 6,000 to
    // 7,024.
    const struct {
        std::string path;
        std::size_t requests;
        std::size_t spareRoom;
    } cases[] = {
        {"/signing-pdf", 1, 8'192},
        {"/long-chain", 2, 1'024},
    };
    for (const auto& example : cases) {
        // The server's log outlives a test, and the test above asks for /signing-pdf too, so
        // requests are counted as a difference: with 1 line there before, the first case expects 2
        // in all.
        const std::size_t before =
            loopback_authority::loopback()
                .server->linesStartingWith("HIT " + example.path, 0, std::chrono::seconds(0))
                .size();
        const TimestampAuthority authority{
            "Loopback TSA",
            "http://localhost:" + loopback_authority::loopback().port + example.path, &gate};
        const PAdES::Signed made = PAdES::sign(
            document(), signer().identity,
            {.signerName = "Nadia Benali", .timestamp = authority, .now = now}, std::nullopt);
        ASSERT_EQ(made.outcome.level, "B-T") << example.path << made.outcome.notice.value_or("");
        EXPECT_EQ(loopback_authority::loopback()
                      .server
                      ->linesStartingWith("HIT " + example.path, before + example.requests,
                                          std::chrono::seconds(2))
                      .size(),
                  before + example.requests)
            << example.path;

        const std::string text = pdf_fixture::text(made.bytes);
        // "/Contents <" is 11 characters long, so `open` is the first hex digit; two digits make a
        // byte, so 16,000 digits up to the ">" are a room of 8,000.
        const std::size_t open = text.rfind("/Contents <") + 11;
        const std::size_t room = (text.find('>', open) - open) / 2;
        const DER::Bytes blob = PAdES::hexDecode(text.substr(open, 2 * room));
        // The length of the DER element itself; the rest of the room is padding. If it exceeded
        // the room, the signature would have been cut off.
        const std::size_t cms = DER::parseOne(blob, 0).second;
        EXPECT_LE(cms, room) << example.path;
        EXPECT_LE(room, cms + example.spareRoom) << example.path;

        const Result checked = pdfsig(made.bytes);
        expectSound(checked, 1);
        EXPECT_NE(checked.output.find("Total document signed"), std::string::npos)
            << example.path << checked.output;
        const Result sound = qpdfCheck(made.bytes);
        EXPECT_EQ(sound.status, 0) << example.path << sound.output;
        EXPECT_EQ(opensslVerifies(made.bytes).status, 0) << example.path;
        const PAdES::Report report = PAdES::verify(made.bytes).at(0);
        EXPECT_EQ(report.level, "B-T") << example.path;
        EXPECT_EQ(report.integrityLine(), "Document has not changed since signing")
            << example.path;
    }
}

TEST_F(PdfSigningPeer, altered_files_are_reported_as_changed_by_us_and_by_pdfsig) {
    const DER::Bytes signedPDF = sign(document(), std::nullopt);
    const std::string signedText = pdf_fixture::text(signedPDF);
    const PDFStructure structure = PDFStructure::read(signedPDF);
    // The trailer's size is one more than the highest object number, so `size` and the numbers
    // after it are free for new objects.
    const std::int64_t size = structure.size;
    const std::int64_t form = *PDFStructure::reference("/AcroForm", structure.catalog.body);

    std::string byteChanged = signedText;
    // One letter for another keeps the length, so all offsets and byte ranges still hold and only
    // the digest can tell.
    byteChanged[byteChanged.find("Page 2 of")] = 'F';
    // Appends a revision that redefines object 2 with its two pages in reverse order. The signed
    // bytes stay untouched, so the digest still matches; what differs is the document a reader
    // sees. No new number is used, so the size stays.
    const std::string pagesSwapped = pdf_fixture::update(
        signedText, {{2, "<< /Type /Pages /Kids [6 0 R 4 0 R] /Count 2 >>"}}, size);
    // With a size of 10, the new catalog is object 10, its page tree 11 and the new size 12; the
    // last argument makes object 10 the root. The catalog keeps the old form so that the first
    // signature can still be found, but it shows one page instead of two.
    const std::string newCatalog =
        pdf_fixture::update(signedText,
                            {{size, "<< /Type /Catalog /Pages " + std::to_string(size + 1) +
                                        " 0 R /AcroForm " + std::to_string(form) + " 0 R >>"},
                             {size + 1, "<< /Type /Pages /Kids [6 0 R] /Count 1 >>"}},
                            size + 2, size);
    // A later signature beside the new catalog: alone it would be allowed.
    const std::string newCatalogSigned =
        pdf_fixture::text(sign(pdf_fixture::bytes(newCatalog), std::nullopt));

    const struct {
        std::string name;
        std::string pdf;
        std::string ours;
        std::string pdfsigSays;
    } cases[] = {
        {"a changed byte", byteChanged,
         "Document was changed after this signature: the bytes signed aren't the bytes in the "
         "file",
         "Digest Mismatch"},
        {"a revision that swaps the pages", pagesSwapped,
         "A later revision exists after this signature", "Not total document signed"},
        {"a revision with a new catalog and a signature", newCatalogSigned,
         "A later revision exists after this signature", "Not total document signed"},
    };
    for (const auto& example : cases) {
        const DER::Bytes bytes = pdf_fixture::bytes(example.pdf);
        const std::vector<PAdES::Report> reports = PAdES::verify(bytes);
        ASSERT_FALSE(reports.empty()) << example.name;
        // The verdict asked for is that of the oldest signature; in the last case a second one
        // follows it, which covers the altered file.
        EXPECT_EQ(reports[0].integrityLine(), example.ours) << example.name;
        const Result checked = pdfsig(bytes);
        const std::size_t first = checked.output.find("Signature #1:");
        const std::size_t second = checked.output.find("Signature #2:");
        // Cuts out what pdfsig says about the first signature, so words about a later one can't
        // satisfy the check. With a single signature `second` is npos, and substr stops at the end
        // of the output.
        const std::string firstReport = checked.output.substr(first, second - first);
        EXPECT_NE(firstReport.find(example.pdfsigSays), std::string::npos) << example.name << "\n"
                                                                           << checked.output;
    }
}

TEST_F(PdfSigningPeer, signatures_on_top_of_earlier_signatures_all_hold) {
    // The first signature certifies the document and still allows further signing, which the two
    // after it rely on; its level is read back as 2 at the end.
    DER::Bytes pdf =
        sign(document(3), std::nullopt,
             {.signerName = "Nadia Benali", .lock = PAdES::Lock::signatures, .now = now});
    pdf = sign(pdf,
               PAdES::Appearance{.page = 1, .rect = {72, 300, 180, 60}, .png = signaturePicture()});
    pdf = sign(pdf, PAdES::Appearance{
                        .page = 1, .rect = {300, 300, 180, 60}, .caption = {"Second party"}});
    const Result checked = pdfsig(pdf);
    expectSound(checked, 3);
    EXPECT_NE(checked.output.find("Signature #3:"), std::string::npos);
    EXPECT_EQ(qpdfCheck(pdf).status, 0);
    // This looks at the newest signature alone; the earlier two are covered by pdfsig's count of
    // three and by our own reports.
    EXPECT_EQ(opensslVerifies(pdf).status, 0);
    std::vector<std::string> lines;
    for (const PAdES::Report& report : PAdES::verify(pdf)) {
        lines.push_back(report.integrityLine());
    }
    // Reports come oldest first, so only the last one, with nothing signed after it, lacks the
    // addition.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Document has not changed since signing; signed again after it",
                         "Document has not changed since signing; signed again after it",
                         "Document has not changed since signing"}));
    EXPECT_EQ(PAdES::verify(pdf).at(0).docMDP, 2);
}

TEST_F(PdfSigningPeer, appearances_are_visible_where_pdftoppm_renders_the_page) {
    const DER::Bytes unsigned_ = document();
    const PageRect box{72, 400, 200, 60};
    // The band is where the text is expected, right under the box: it runs from 374 to 400, where
    // the box begins.
    const struct {
        std::string name;
        PAdES::Appearance appearance;
        PageRect band;
    } cases[] = {
        {"picture and font text",
         {.page = 1, .rect = box, .png = signaturePicture(), .caption = {"Approved"}},
         {72, 374, 200, 26}},
        {"text drawn as a picture",
         {.page = 1, .rect = box, .caption = {"موافق عليه"}},
         {72, 374, 200, 26}},
    };
    const Render before = render(unsigned_, 2);
    // The rectangle spans band and box together, 374 to 460. It must be pure white beforehand, or
    // the dark pixels found later would prove nothing about the appearance.
    EXPECT_EQ(before.darkest({72, 374, 200, 86}), 255);
    for (const auto& example : cases) {
        const Render after = render(sign(unsigned_, example.appearance), 2);
        // Small text is smoothed to greys when rendered at 72 dots an inch, so its limit is looser
        // than the 150 for the picture's solid strokes.
        EXPECT_LT(after.darkest(example.band), 200) << example.name << ": the text band";
        if (example.appearance.png) {
            EXPECT_LT(after.darkest(box), 150) << example.name << ": the picture";
        }
        // Nothing is drawn on the other page.
        EXPECT_EQ(render(sign(unsigned_, example.appearance), 1).darkest({72, 374, 200, 86}), 255);
    }
}

TEST_F(PdfSigningPeer, drawn_signed_copies_are_sound_pdfs_showing_the_picture) {
    const DER::Bytes pdf = document(3);
    // The picture goes through PNG and back before it is drawn, and the same ink serves as
    // signature and as initials.
    const Picture ink = *Picture::decode(signaturePicture());
    const Signing::Rendered drawn = Signing::render(
        pdf,
        Signing::Placement{.page = 1,
                           .rect = {300, 150, 150, 50},
                           .imageID = "s",
                           .caption = {"Nadia Benali", "Manager"}},
        ink, std::pair{Signing::Initials{.imageID = "i", .width = 40, .height = 14}, ink});
    EXPECT_EQ(drawn.pageCount, 3);
    EXPECT_EQ(qpdfCheck(drawn.bytes).status, 0);
    const std::string file = work.write(name("drawn"), drawn.bytes);
    const Result info = work.run({"pdfinfo", file});
    // The run of spaces is pdfinfo's own column padding and is part of the text searched for.
    EXPECT_NE(info.output.find("Creator:         Rizozazez Zudur"), std::string::npos)
        << info.output;
    EXPECT_NE(info.output.find("Pages:           3"), std::string::npos);
    // Limited to page 2, where the signature was placed, and written to standard output, which the
    // Workshop keeps. The original text must still be extractable beside the caption.
    const Result text = work.run({"pdftotext", "-f", "2", "-l", "2", file, "-"});
    EXPECT_NE(text.output.find("Page 2 of the contract"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("Manager"), std::string::npos) << text.output;
    EXPECT_LT(render(drawn.bytes, 2).darkest({300, 150, 150, 50}), 150);
    // The caption is looked for from 128 to 140, below the picture's lower edge at 150.
    EXPECT_LT(render(drawn.bytes, 2).darkest({300, 128, 80, 12}), 200) << "the caption";
    // The initials are 40 by 14 and sit 28 points from the right and lower edges of a page 612
    // wide, so their left edge is at 544. Page 1 is looked at because the signature itself is on
    // page 2.
    EXPECT_LT(render(drawn.bytes, 1).darkest({612 - 28 - 40, 28, 40, 14}), 150) << "initials";
    // The copy signs like any other document.
    expectSound(pdfsig(sign(drawn.bytes, std::nullopt)), 1);
}

} // namespace pdf_signing_peer_test
} // namespace rz
