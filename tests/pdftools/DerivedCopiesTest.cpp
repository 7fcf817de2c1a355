/*
 * Runs the PDF tools against a store of its own and checks what a copy leaves behind: a file under
 * derived/, a row, an event on the document, and an original whose bytes stay as they were. A test
 * adds a document, calls a tool with its id and a time, then compares the returned record with
 * what the store and the folder hold. File names end in digits that the fixture hands out, so a
 * test can force two names to clash. Refusals arrive as PDFTools::Failure values.
 */
#include "pdftools/ToolsFixture.h"
#include "store/Hashing.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace rz {
namespace derived_copies_test {

using tools_fixture::at;
using tools_fixture::pagesPDF;

// Passes just when work throws a PDFTools::Failure equal to the expected one. Running to the end
// is recorded as a failure, and an exception of another type goes through to GoogleTest, which
// fails the test.
template <class Work>
void expectFailure(Work&& work, const PDFTools::Failure& expected) {
    try {
        work();
        ADD_FAILURE() << "no failure";
    } catch (const PDFTools::Failure& failure) {
        EXPECT_EQ(failure, expected) << failure.description();
    }
}

// Bytes that do not open as a PDF give an empty list. That matches no expectation with pages in
// it, so callers need no separate check.
std::vector<std::int64_t> rotations(const std::vector<std::uint8_t>& pdf) {
    const std::optional<PDFDocument> document = PDFDocument::open(pdf);
    std::vector<std::int64_t> result;
    for (std::int64_t page = 0; document && page < document->pageCount(); ++page) {
        result.push_back(document->rotation(page));
    }
    return result;
}

class DerivedCopies : public ::testing::Test {
protected:
    // The order of these members matters: tools is built from library's store and its lambda reads
    // numbers and next through this, so tools comes last and is destroyed first.
    tools_fixture::ToolsStore library;
    std::vector<std::int64_t> numbers;
    std::int64_t next = 100;
    // The file names' digits, drawn from the list in turn (then 100 onwards).
    PDFTools tools{library.store(), [this] {
                       // A test that sets no numbers gets 100, 101 and so on, which keeps the
                       // names of copies made at the same time apart.
                       if (numbers.empty()) {
                           return next++;
                       }
                       const std::int64_t number = numbers.front();
                       numbers.erase(numbers.begin());
                       return number;
                   }};
};

TEST_F(DerivedCopies, are_saved_with_their_row_event_and_name_beside_the_untouched_original) {
    const std::string id = library.addDocument(pagesPDF(3));
    const std::string original = *library.document(id).originalPath;
    const std::vector<std::uint8_t> before = library.store().readFile(original);
    numbers = {417};

    const DerivedFileRecord copy = tools.rotate(id, std::nullopt, 90, at());

    EXPECT_EQ(copy.path,
              "derived/" + id + "/tools-rotate-" + PDFTools::fileStamp(at()) + "417.pdf");
    EXPECT_EQ(copy.kind, "tool");
    EXPECT_EQ(copy.op, "rotate");
    EXPECT_EQ(copy.paramsJson, R"({"degrees":90})");
    EXPECT_EQ(copy.pageCount, 3);
    EXPECT_EQ(copy.createdAt, at());
    const std::vector<std::uint8_t> written = tools.data(copy);
    // Size and hash are worked out again from the file read back, so the row must agree with what
    // is on disk and not just with what was handed to save.
    EXPECT_EQ(copy.bytes, static_cast<std::int64_t>(written.size()));
    EXPECT_EQ(copy.sha256, Hashing::sha256Hex(written));
    EXPECT_EQ(tools.copies(id), std::vector<DerivedFileRecord>{copy});
    const std::vector<EventRecord> events = library.events(id);
    // One event in all: the copy's own. Adding the document through the fixture has logged none.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].summary, "Copy made: pages rotated");
    EXPECT_EQ(events[0].entityId, library.business());
    EXPECT_EQ(library.store().readFile(original), before);
}

TEST_F(DerivedCopies, saved_twice_in_one_second_with_the_same_digits_take_another_name) {
    const std::string id = library.addDocument(pagesPDF(1));
    // The first save takes 555. The second draws 555 again, finds the name in use and draws 556.
    numbers = {555, 555, 556};
    const DerivedFileRecord first = tools.save(pagesPDF(1), id, "stamp", std::nullopt, at());
    const DerivedFileRecord second = tools.save(pagesPDF(1), id, "stamp", std::nullopt, at());
    EXPECT_TRUE(first.path.ends_with("555.pdf"));
    EXPECT_TRUE(second.path.ends_with("556.pdf"));
    // The last 7 characters are three digits and ".pdf". What comes before them, time stamp
    // included, is the same for both, so the digits alone tell the files apart.
    EXPECT_EQ(first.path.substr(0, first.path.size() - 7),
              second.path.substr(0, second.path.size() - 7));
    EXPECT_EQ(tools.copies(id).size(), 2u);
}

TEST_F(DerivedCopies, whose_row_cannot_be_written_leave_no_file_behind) {
    const std::string id = library.addDocument(pagesPDF(1));
    // The trigger makes SQLite abort the insert, so save fails at its row. The expectations after
    // it require that the file is gone again and that no event stays.
    library.store().writer().write([](Connection& c) {
        c.execute("CREATE TRIGGER refuse_copies BEFORE INSERT ON derived_file "
                  "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    });
    EXPECT_ANY_THROW(tools.save(pagesPDF(1), id, "redact", std::nullopt, at()));
    EXPECT_TRUE(library.filesUnder("derived/" + id).empty());
    EXPECT_TRUE(library.events(id).empty());

    // A name taken by a file of its own keeps that file.
    library.store().writer().write(
        [](Connection& c) { c.execute("DROP TRIGGER refuse_copies"); });
    numbers = {700, 700};
    const DerivedFileRecord kept = tools.save(pagesPDF(1), id, "redact", std::nullopt, at());
    library.store().writer().write([](Connection& c) {
        c.execute("CREATE TRIGGER refuse_copies BEFORE INSERT ON derived_file "
                  "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    });
    // This save draws 700, which the kept copy holds, and then a number from next for its own
    // file. Cleaning up after the refused row has to remove that new file and not the one it
    // clashed with, hence one file left.
    EXPECT_ANY_THROW(tools.save(pagesPDF(1), id, "redact", std::nullopt, at()));
    EXPECT_EQ(library.filesUnder("derived/" + id).size(), 1u);
    EXPECT_EQ(tools.data(kept), library.store().readFile(kept.path));
}

TEST_F(DerivedCopies, are_listed_newest_first_chosen_for_the_accountant_and_deleted_to_the_trash) {
    const std::string id = library.addDocument(pagesPDF(2));
    const DerivedFileRecord older = tools.rotate(id, PDFTools::PageSet{0}, 90, at());
    // The two copies get different times, so newest first has one right answer.
    const DerivedFileRecord newer = tools.reorder(id, {1, 0}, at(60));
    EXPECT_EQ(tools.copies(id), (std::vector<DerivedFileRecord>{newer, older}));

    tools.useForAccountant(id, newer);
    EXPECT_EQ(library.document(id).exportPathOverride, newer.path);
    // Deleting the chosen copy also clears the override, which would otherwise name a path without
    // a file. The file moves to the trash under the record's id, not under its old name.
    tools.deleteCopy(newer);
    EXPECT_EQ(library.document(id).exportPathOverride, std::nullopt);
    EXPECT_EQ(tools.copies(id), std::vector<DerivedFileRecord>{older});
    EXPECT_TRUE(std::filesystem::exists(library.folder() / "trash" / (newer.id + ".pdf")));
    EXPECT_FALSE(std::filesystem::exists(library.folder() / newer.path));

    tools.useForAccountant(id, older);
    // Passing nullopt takes the choice back and leaves the copy itself in place.
    tools.useForAccountant(id, std::nullopt);
    EXPECT_EQ(library.document(id).exportPathOverride, std::nullopt);
}

TEST_F(DerivedCopies, turn_only_the_pages_asked_for_and_wrap_past_a_full_turn) {
    const std::string id = library.addDocument(pagesPDF(3));
    const DerivedFileRecord once = tools.rotate(id, PDFTools::PageSet{1}, 90, at());
    EXPECT_EQ(rotations(tools.data(once)), (std::vector<std::int64_t>{0, 90, 0}));
    // An empty set is not the same as nullopt: nullopt turns the whole document, the empty set
    // turns no page but still makes a copy.
    const DerivedFileRecord none = tools.rotate(id, PDFTools::PageSet{}, 90, at());
    EXPECT_EQ(rotations(tools.data(none)), (std::vector<std::int64_t>{0, 0, 0}));
    // A negative turn is stored as its positive equal: 0 - 90 + 360 = 270.
    const DerivedFileRecord back = tools.rotate(id, std::nullopt, -90, at());
    EXPECT_EQ(rotations(tools.data(back)), (std::vector<std::int64_t>{270, 270, 270}));

    // A page already at 270 comes round to 0.
    const std::string turned = library.addDocument(tools.data(back));
    const DerivedFileRecord round = tools.rotate(turned, std::nullopt, 90, at());
    EXPECT_EQ(rotations(tools.data(round)), (std::vector<std::int64_t>{0, 0, 0}));
}

TEST_F(DerivedCopies, keep_at_least_one_page_and_write_nothing_when_refused) {
    const std::string id = library.addDocument(pagesPDF(3));
    expectFailure([&] { tools.deletePages(id, {0, 1, 2}, at()); }, PDFTools::Failure::lastPage());
    expectFailure([&] { tools.deletePages(id, {0, 1, 7}, at()); }, PDFTools::Failure::lastPage());
    expectFailure([&] { tools.reorder(id, {}, at()); }, PDFTools::Failure::lastPage());
    // Indexes that name no page are dropped, so {5, -1} leaves nothing and is refused like the
    // empty order.
    expectFailure([&] { tools.reorder(id, {5, -1}, at()); }, PDFTools::Failure::lastPage());
    // The refusals have to come before the first write: no row, no file, no event. This is checked
    // ahead of the successful calls below, which do add copies.
    EXPECT_TRUE(tools.copies(id).empty());
    EXPECT_TRUE(library.filesUnder("derived/" + id).empty());
    EXPECT_TRUE(library.events(id).empty());

    EXPECT_EQ(tools.deletePages(id, {0}, at()).pageCount, 2);
    // The 9 is dropped and pages 2 and 0 remain, so a stray index does not refuse the whole order.
    EXPECT_EQ(tools.reorder(id, {2, 9, 0}, at()).pageCount, 2);
}

TEST_F(DerivedCopies, refuse_unknown_documents_those_recorded_by_hand_and_unreadable_files) {
    // A document added with nullopt has no original file at all, while the text document has one
    // that cannot be read as a PDF. The two cases give different failures, noOriginal and
    // unreadable.
    const std::string byHand = library.addDocument(std::nullopt);
    const std::string text = library.addDocument(tools_fixture::bytesOf("not a pdf"), "txt");
    expectFailure([&] { tools.sourcePDF("nowhere"); }, PDFTools::Failure::notFound());
    expectFailure([&] { tools.rotate(byHand, std::nullopt, 90, at()); },
                  PDFTools::Failure::noOriginal());
    expectFailure([&] { tools.split(byHand, "1", at()); }, PDFTools::Failure::noOriginal());
    expectFailure([&] { tools.compress(text, at()); }, PDFTools::Failure::unreadable());
}

TEST_F(DerivedCopies, start_from_a_picture_original_as_a_one_page_pdf) {
    const std::vector<std::uint8_t> jpeg = tools_fixture::pictureFile(400, 300, ".jpg");
    const std::string id = library.addDocument(jpeg, "jpg");
    const PDFTools::Source source = tools.sourcePDF(id);
    EXPECT_EQ(source.pdf.pageCount(), 1);
    // The source carries the bytes of the PDF made from the picture, not those of the picture, so
    // the tools can treat both kinds of original alike.
    EXPECT_NE(source.bytes, jpeg);
    EXPECT_EQ(tools.rotate(id, std::nullopt, 90, at()).pageCount, 1);
}

TEST_F(DerivedCopies, split_into_one_copy_per_range_with_its_part_and_pages) {
    const std::string id = library.addDocument(pagesPDF(8));
    // Ranges count pages from 1, unlike the page sets of rotate and deletePages, which count from
    // 0. The parts are numbered from 1 too, and their parameters spell a range out page by page.
    const std::vector<DerivedFileRecord> parts = tools.split(id, "1-3, 4, 5-8", at());
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].paramsJson, R"({"part":1,"pages":"1,2,3"})");
    EXPECT_EQ(parts[1].paramsJson, R"({"part":2,"pages":"4"})");
    EXPECT_EQ(parts[2].paramsJson, R"({"part":3,"pages":"5,6,7,8"})");
    EXPECT_EQ(parts[2].pageCount, 4);
    const std::vector<EventRecord> events = library.events(id);
    ASSERT_EQ(events.size(), 3u);
    for (const EventRecord& event : events) {
        EXPECT_EQ(event.summary, "Copy made: a part");
    }

    // Ranges may overlap: the same page asked for twice gives two copies.
    const std::vector<DerivedFileRecord> twice = tools.split(id, "1,1", at());
    ASSERT_EQ(twice.size(), 2u);
    EXPECT_EQ(twice[1].pageCount, 1);
    // A range that starts inside the document but ends past page 8 is refused, not cut short. It
    // saves nothing, so the count below is 3 + 2 = 5.
    expectFailure([&] { tools.split(id, "2-9", at()); }, PDFTools::Failure::pastTheEnd("2-9", 8));
    EXPECT_EQ(tools.copies(id).size(), 5u);
}

TEST_F(DerivedCopies, compress_only_when_the_copy_is_clearly_smaller) {
    const std::string photo = library.addDocument(tools_fixture::photoPDF());
    const PDFTools::Compression compression = tools.compress(photo, at());
    // Clearly smaller means under 95 percent, compared in whole numbers: a file of 1000 bytes has
    // to come out below 950.
    EXPECT_LT(compression.after * 100, compression.before * 95);
    EXPECT_EQ(compression.copy.paramsJson, R"({"before":)" + std::to_string(compression.before) +
                                               R"(,"after":)" + std::to_string(compression.after) +
                                               "}");
    EXPECT_EQ(compression.after, compression.copy.bytes);

    // A file already as small as it gets: the message never shows a growth.
    const std::vector<std::uint8_t> compact = tools.data(compression.copy);
    const std::optional<PDFDocument> reopened = PDFDocument::open(compact);
    ASSERT_TRUE(reopened);
    // Told that the stored file has 10 bytes, the result is larger than that, yet the failure
    // reports 10 and 10: the size after is capped at the size before.
    expectFailure([&] { PDFTools::compressed(*reopened, 10); },
                  PDFTools::Failure::alreadyCompact(10, 10));
    const std::int64_t size = static_cast<std::int64_t>(compact.size());
    try {
        // Called with bytes alone, it takes the size before from their length.
        PDFTools::compressed(compact);
        ADD_FAILURE() << "compressed again";
    } catch (const PDFTools::Failure& failure) {
        EXPECT_EQ(failure.errorCase(), PDFTools::Failure::Case::alreadyCompact);
        EXPECT_EQ(failure.before(), size);
        EXPECT_LE(failure.after(), size);
    }
}

// The sizes reported are those of the file the document arrived as: a
// picture whose PDF is larger than itself is not "compressed" by a copy
// that is only smaller than that PDF.
TEST_F(DerivedCopies, compress_a_picture_original_against_the_picture_itself) {
    const std::vector<std::uint8_t> picture = tools_fixture::pictureFile(1200, 900, ".jpg");
    const std::string id = library.addDocument(picture, "jpg");
    const auto stored = static_cast<std::int64_t>(picture.size());
    EXPECT_EQ(tools.sourcePDF(id).storedBytes, stored);
    // Both outcomes are accepted, since how far the picture shrinks depends on the encoder. Either
    // way the size before has to be the picture's own.
    try {
        const PDFTools::Compression compression = tools.compress(id, at());
        EXPECT_EQ(compression.before, stored);
        EXPECT_LT(compression.after * 100, stored * 95);
    } catch (const PDFTools::Failure& failure) {
        ASSERT_EQ(failure.errorCase(), PDFTools::Failure::Case::alreadyCompact);
        EXPECT_EQ(failure.before(), stored);
        EXPECT_LE(failure.after(), stored);
    }
}

TEST_F(DerivedCopies, stamp_records_its_label_through_the_json_writer) {
    const std::string id = library.addDocument(pagesPDF(3));
    const DerivedFileRecord paid = tools.stamp(id, "paid", LocalDate::make(2026, 3, 5),
                                               StampPosition::topRight, std::nullopt, false, at());
    // The word is put in capitals and the date follows a middle dot, with no leading zero on the
    // day.
    EXPECT_EQ(paid.paramsJson, "{\"text\":\"PAID \u00B7 5 Mar 2026\"}");
    EXPECT_EQ(paid.pageCount, 3);
    EXPECT_EQ(library.events(id).back().summary, "Copy made: stamped");

    // Quotation marks are dropped from the label, while the backslash and the control character
    // stay and have to be escaped. Without a date, no dot follows the text.
    const DerivedFileRecord odd =
        tools.stamp(id, "say \"hi\" C:\\tmp\x01", std::nullopt, StampPosition::center,
                    PDFTools::PageSet{}, true, at());
    ASSERT_TRUE(odd.paramsJson);
    // Parsing gives the control character back, yet its raw byte is absent from the text: JSON
    // allows it inside a string in escaped form only.
    EXPECT_EQ(nlohmann::json::parse(*odd.paramsJson).at("text"), "SAY HI C:\\TMP\x01");
    EXPECT_EQ(odd.paramsJson->find('\x01'), std::string::npos);
}

} // namespace derived_copies_test
} // namespace rz
