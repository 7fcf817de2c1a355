/*
 * Checks how dropped data becomes files on disk and how a drop reaches the intake. The first tests
 * call DropInbox::write with names, types and bytes, then compare the paths, contents and
 * permission bits it leaves. The later ones go through a DropTarget whose callback stores its
 * arguments, so that what was handed on can be compared without an intake run. Both work in a
 * temporary folder with "Drops" as the inbox root.
 */
#include "Shell/DropInbox.h"

#include "Shell/DropTarget.h"
#include "app/support/ModelServices.h"
#include "core/Preferences.h"
#include "model/AppModel.h"
#include "support/TemporaryFolder.h"

#include <QUrl>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>

namespace rz {
namespace drop_inbox_test {

using model_services::servicesOver;

namespace fs = std::filesystem;

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// A file that cannot be opened reads as empty, so a missing file shows up as a mismatch of
// contents.
std::string contentOf(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// lstat does not follow a symbolic link, so the bits are those of the entry itself. The mask drops
// the file type but keeps setuid, setgid and sticky beside the permissions, so a match with 0600
// or 0700 rules those out too.
mode_t modeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

TEST(DropInbox, hostile_names_stay_inside_a_private_folder_of_the_inbox) {
    struct Case {
        std::string proposed;
        std::string mimeType;
        std::string written;
    };
    // 400 letters and ".pdf" make 404 bytes. The expected name keeps 251 letters and the four
    // bytes of the extension, 255 in all, the longest name common Linux file systems allow.
    const std::string longStem(400, 'a');
    // A name loses its directories, leading dots and control characters, and gains the extension
    // of its type where it has none: "/etc/passwd" sent as text/csv becomes "passwd.csv". A name
    // with nothing left becomes "Dropped file". The name with a NUL is built with its length, 12,
    // since a plain literal would end at the NUL.
    const Case cases[] = {
        {"invoice.pdf", "application/pdf", "invoice.pdf"},
        {"../x", "application/pdf", "x.pdf"},
        {"../../../../etc/cron.d/job.pdf", "application/pdf", "job.pdf"},
        {"/etc/passwd", "text/csv", "passwd.csv"},
        {"", "image/png", "Dropped file.png"},
        {"..", "application/pdf", "Dropped file.pdf"},
        {".hidden.pdf", "application/pdf", "hidden.pdf"},
        {std::string("bill\0.sh.pdf", 12), "application/pdf", "bill.sh.pdf"},
        {"line\nbreak.pdf", "application/pdf", "linebreak.pdf"},
        {longStem + ".pdf", "application/pdf", std::string(251, 'a') + ".pdf"},
    };
    testing::TemporaryFolder temporary;
    // The root is not there yet: the first write has to make it, and the check of its mode after
    // the loop is on what write made.
    const fs::path root = temporary.path() / "Drops";
    for (const Case& item : cases) {
        SCOPED_TRACE(item.proposed);
        const DropDelivery delivery =
            DropInbox::write({{item.proposed, item.mimeType, bytesOf("%PDF-1.4")}}, root);
        // The folder must be a direct child of the root, whatever ".." the proposed name held.
        EXPECT_EQ(delivery.folder.parent_path(), root);
        // Stops the test here if the count is wrong, as indexing an empty vector below would be
        // undefined.
        ASSERT_EQ(delivery.files.size(), 1u);
        EXPECT_EQ(delivery.files[0], delivery.folder / item.written);
        EXPECT_EQ(contentOf(delivery.files[0]), "%PDF-1.4");
        EXPECT_EQ(modeOf(delivery.files[0]), 0600u);
        EXPECT_EQ(modeOf(delivery.folder), 0700u);
    }
    EXPECT_EQ(modeOf(root), 0700u);
    // Nothing landed beside the inbox.
    EXPECT_EQ(std::distance(fs::directory_iterator(temporary.path()), fs::directory_iterator()), 1);
}

// The third name equals the others only once its "../" is gone, so the numbering has to work on
// the cleaned names. The number goes before the extension, and the files come back in the order of
// the drop.
TEST(DropInbox, equal_names_of_one_drop_are_numbered_in_order) {
    testing::TemporaryFolder temporary;
    const DropDelivery delivery =
        DropInbox::write({{"scan.pdf", "application/pdf", bytesOf("one")},
                          {"scan.pdf", "application/pdf", bytesOf("two")},
                          {"../scan.pdf", "application/pdf", bytesOf("three")}},
                         temporary.path() / "Drops");
    ASSERT_EQ(delivery.files.size(), 3u);
    EXPECT_EQ(delivery.files[0].filename(), "scan.pdf");
    EXPECT_EQ(delivery.files[1].filename(), "scan 2.pdf");
    EXPECT_EQ(delivery.files[2].filename(), "scan 3.pdf");
    EXPECT_EQ(contentOf(delivery.files[2]), "three");
}

TEST(DropInbox, an_inbox_root_someone_else_may_enter_is_refused) {
    testing::TemporaryFolder temporary;
    const fs::path root = temporary.path() / "Drops";
    fs::create_directory(root);
    // Mode 0750: the group may list and enter the folder but not write to it, and that alone is
    // enough for a refusal. The mode is set explicitly because what create_directory gives depends
    // on the umask.
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_THROW(DropInbox::write({{"a.pdf", "application/pdf", bytesOf("x")}}, root),
                 fs::filesystem_error);
    // The refusal comes before anything is written, so not even a delivery folder is left behind.
    EXPECT_TRUE(fs::is_empty(root));
}

// A drop target whose intake only notes what it was handed.
struct Target {
    // Declared ahead of the target, which is built from the model and from the temporary folder's
    // path: members are made in the order of declaration and destroyed in reverse.
    AppModel model{servicesOver()};
    testing::TemporaryFolder temporary;
    // Empty until the intake is called, which tells a call with no files apart from no call at
    // all.
    std::optional<std::vector<fs::path>> handed;
    std::optional<fs::path> inbox;
    DropTarget target{model,
                      [this](std::vector<fs::path> files, std::optional<fs::path> folder) {
                          handed = std::move(files);
                          inbox = std::move(folder);
                      },
                      temporary.path() / "Drops"};
};

// The web link between the two files is left out without disturbing their order, and "%20" in a
// URL becomes a space in the path. No inbox folder comes along, as local files are handed on where
// they stand.
TEST(DropTargetTaking, local_files_go_to_the_intake_in_the_order_of_the_drop) {
    Target drop;
    const bool taken =
        drop.target.take(QList<QUrl>{QUrl(QStringLiteral("file:///home/me/b%20c.pdf")),
                                     QUrl(QStringLiteral("https://example.com/a.pdf")),
                                     QUrl(QStringLiteral("file:///home/me/a.pdf"))},
                         {});
    EXPECT_TRUE(taken);
    ASSERT_TRUE(drop.handed);
    EXPECT_EQ(*drop.handed, (std::vector<fs::path>{"/home/me/b c.pdf", "/home/me/a.pdf"}));
    EXPECT_FALSE(drop.inbox);
}

// The intake is still called, with an empty list, unlike for a drop that is refused, where it is
// not called.
TEST(DropTargetTaking, web_links_alone_are_taken_and_hand_on_nothing) {
    Target drop;
    EXPECT_TRUE(drop.target.take(QList<QUrl>{QUrl(QStringLiteral("https://example.com/"))}, {}));
    ASSERT_TRUE(drop.handed);
    EXPECT_TRUE(drop.handed->empty());
}

// The name has no extension and climbs two folders; it ends as "receipt.pdf" in a delivery folder
// directly under the root. That folder is handed on with the file.
TEST(DropTargetTaking, data_without_files_is_written_into_the_inbox_and_taken_in) {
    Target drop;
    const QVariantList data{QVariantMap{{QStringLiteral("type"), QStringLiteral("application/pdf")},
                                        {QStringLiteral("name"), QStringLiteral("../../receipt")},
                                        {QStringLiteral("bytes"), QByteArray("%PDF-1.7")}}};
    EXPECT_TRUE(drop.target.take(QList<QUrl>{}, data));
    ASSERT_TRUE(drop.handed);
    ASSERT_TRUE(drop.inbox);
    EXPECT_EQ(drop.inbox->parent_path(), drop.temporary.path() / "Drops");
    EXPECT_EQ(*drop.handed, (std::vector<fs::path>{*drop.inbox / "receipt.pdf"}));
    EXPECT_EQ(contentOf(drop.handed->front()), "%PDF-1.7");
}

// The link alone would hand on an empty list. With data beside it the image is written and handed
// on, while the text/html item, which is no document, makes no file.
TEST(DropTargetTaking, a_web_link_with_a_documents_data_takes_the_data) {
    Target drop;
    const QVariantList data{QVariantMap{{QStringLiteral("type"), QStringLiteral("image/png")},
                                        {QStringLiteral("name"), QStringLiteral("receipt.png")},
                                        {QStringLiteral("bytes"), QByteArray("png")}},
                            QVariantMap{{QStringLiteral("type"), QStringLiteral("text/html")},
                                        {QStringLiteral("bytes"), QByteArray("<img>")}}};
    EXPECT_TRUE(
        drop.target.take(QList<QUrl>{QUrl(QStringLiteral("https://example.com/r.png"))}, data));
    ASSERT_TRUE(drop.inbox);
    EXPECT_EQ(*drop.handed, (std::vector<fs::path>{*drop.inbox / "receipt.png"}));
}

TEST(DropTargetTaking, a_drop_with_nothing_to_take_is_refused) {
    Target drop;
    const QVariantList text{QVariantMap{{QStringLiteral("type"), QStringLiteral("text/plain")},
                                        {QStringLiteral("bytes"), QByteArray("hello")}}};
    EXPECT_FALSE(drop.target.take(QList<QUrl>{}, text));
    EXPECT_FALSE(drop.target.take(QList<QUrl>{}, {}));
    EXPECT_FALSE(drop.handed);
    // accepts sees just the format names: one usable format among others is enough, and a list of
    // URIs passes before its links are known.
    EXPECT_FALSE(drop.target.accepts({QStringLiteral("text/plain")}));
    EXPECT_TRUE(drop.target.accepts({QStringLiteral("text/plain"), QStringLiteral("image/png")}));
    EXPECT_TRUE(drop.target.accepts({QStringLiteral("text/uri-list")}));
}

TEST(DropTargetTaking, an_inbox_that_cannot_be_made_becomes_the_error_alert) {
    Target drop;
    fs::create_directory(drop.temporary.path() / "Drops");
    // A root open to everyone is refused by the inbox. The data itself was fit to take, so take
    // still returns true, and the failure reaches the person as the model's error message and not
    // as an exception.
    fs::permissions(drop.temporary.path() / "Drops", fs::perms::all);
    const QVariantList data{QVariantMap{{QStringLiteral("type"), QStringLiteral("image/png")},
                                        {QStringLiteral("bytes"), QByteArray("png")}}};
    EXPECT_TRUE(drop.target.take(QList<QUrl>{}, data));
    EXPECT_FALSE(drop.handed);
    EXPECT_FALSE(drop.model.errorMessage().isEmpty());
}

} // namespace drop_inbox_test
} // namespace rz
