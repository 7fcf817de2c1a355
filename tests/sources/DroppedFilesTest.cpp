/*
 * Checks how a drag is read into local files and promises, how promised files are collected in a
 * private folder per drop, and how such folders are refused or removed. DroppedFiles::receive()
 * makes the folder, passes it to the promises and calls the completion once, when the expected
 * number of files has been reported or the patience runs out. With ScriptedPromise a test reports
 * files by hand after receive(); DirectSavePromise tells a callback the URL to write to and is
 * answered through finished(). Completion takes a lock because running out of patience completes
 * the drop on another thread.
 */
#include "sources/DroppedFiles.h"

#include "support/TemporaryFolder.h"

#include <condition_variable>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sys/stat.h>
#include <thread>

namespace rz {
namespace dropped_files_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Files = std::vector<fs::path>;

// A promise whose sender the test plays: it keeps where it was asked to
// write and the reader to report to.
class ScriptedPromise : public FilePromise {
public:
    explicit ScriptedPromise(std::vector<std::string> types) : types_(std::move(types)) {}
    // The number of types is the number of files expected; an empty list still stands for one
    // file, which is how the two promises in Drop come to three.
    std::vector<std::string> fileTypes() const override { return types_; }
    void receive(const fs::path& folder, Reader reader) override {
        folder_ = folder;
        reader_ = std::move(reader);
    }
    // Plays the sender handing over one file, as often as a test likes. receive() must have run
    // first, as it supplies folder and reader. The file is written even when an error is given, so
    // only the error can be why it is left out.
    void deliver(const std::string& name, std::optional<std::string> error = std::nullopt) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the reader hears of it.
        std::ofstream(folder_ / name) << name;
        reader_(folder_ / name, std::move(error));
    }
    // Stays empty until receive() is called, which lets a test show that no sender was asked.
    fs::path folder_;

private:
    std::vector<std::string> types_;
    Reader reader_;
};

// What the completion received, and how often it ran.
struct Completion {
    std::mutex lock;
    std::condition_variable ran;
    int calls = 0;
    fs::path folder;
    Files files;

    // The returned function holds a plain pointer to this object, so the Completion has to outlive
    // every call of it.
    auto handler() {
        return [this](const fs::path& dropFolder, Files received) {
            std::lock_guard guard(lock);
            ++calls;
            folder = dropFolder;
            files = std::move(received);
            ran.notify_all();
        };
    }
    bool wait(std::chrono::milliseconds patience) {
        std::unique_lock guard(lock);
        // The predicate covers a completion that ran before the wait began, when notify_all() had
        // nobody to wake, and spurious wake-ups too. False means the patience passed without a
        // call.
        return ran.wait_for(guard, patience, [this] { return calls > 0; });
    }
};

struct Drop {
    // Has to stay ahead of root, which is built from it: members are initialised in the order of
    // their declaration.
    testing::TemporaryFolder temporary;
    fs::path root = temporary.path() / "Rizozazez Zudur Drops";
    std::shared_ptr<ScriptedPromise> twoTypes =
        std::make_shared<ScriptedPromise>(std::vector<std::string>{"pdf", "eml"});
    std::shared_ptr<ScriptedPromise> noType =
        std::make_shared<ScriptedPromise>(std::vector<std::string>{});
    // Shared so that a late call of the completion never outlives it.
    std::shared_ptr<Completion> completion = std::make_shared<Completion>();

    void receive(std::chrono::milliseconds patience) {
        DroppedFiles::receive(
            {twoTypes, noType}, patience,
            [c = completion](const fs::path& folder, Files files) {
                c->handler()(folder, std::move(files));
            },
            root);
    }
};

TEST(DroppedFiles, three_files_from_two_promises_are_handed_on_once_the_last_arrives) {
    Drop drop;
    drop.receive(10s);
    ASSERT_EQ(drop.twoTypes->folder_, drop.noType->folder_);
    EXPECT_EQ(drop.twoTypes->folder_.parent_path(), drop.root);
    drop.twoTypes->deliver("invoice.pdf");
    drop.noType->deliver("receipt.eml");
    EXPECT_EQ(drop.completion->calls, 0);
    drop.twoTypes->deliver("message.eml");
    // Checked without waiting: the completion runs within the deliver() call that reports the
    // third file. The files come in order of arrival, not grouped by promise.
    ASSERT_EQ(drop.completion->calls, 1);
    EXPECT_EQ(drop.completion->folder, drop.twoTypes->folder_);
    const fs::path folder = drop.completion->folder;
    EXPECT_EQ(drop.completion->files,
              (Files{folder / "invoice.pdf", folder / "receipt.eml", folder / "message.eml"}));
}

TEST(DroppedFiles, a_file_that_failed_counts_as_arrived_and_is_left_out) {
    Drop drop;
    drop.receive(10s);
    drop.twoTypes->deliver("invoice.pdf");
    drop.twoTypes->deliver("broken.eml", "the sender gave up");
    drop.noType->deliver("receipt.eml");
    ASSERT_EQ(drop.completion->calls, 1);
    const fs::path folder = drop.completion->folder;
    EXPECT_EQ(drop.completion->files, (Files{folder / "invoice.pdf", folder / "receipt.eml"}));
}

TEST(DroppedFiles, files_that_never_come_are_not_waited_for_beyond_the_patience) {
    Drop drop;
    // Taken before receive(), so that the time measured below covers the whole patience.
    const auto started = std::chrono::steady_clock::now();
    drop.receive(300ms);
    // Two of the three expected files arrive, so only the end of the patience can complete the
    // drop.
    drop.twoTypes->deliver("invoice.pdf");
    drop.noType->deliver("receipt.eml");
    ASSERT_TRUE(drop.completion->wait(5s));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms);
    drop.twoTypes->deliver("late.eml");
    // Leaves time for a wrong second completion to show before calls is read.
    std::this_thread::sleep_for(100ms);
    std::lock_guard guard(drop.completion->lock);
    EXPECT_EQ(drop.completion->calls, 1);
    EXPECT_EQ(drop.completion->files.size(), 2U);
}

TEST(DroppedFiles, a_drop_without_promises_completes_at_once_in_a_new_folder) {
    const testing::TemporaryFolder temporary;
    const fs::path root = temporary.path() / "Drops";
    auto completion = std::make_shared<Completion>();
    DroppedFiles::receive({}, 10s, completion->handler(), root);
    ASSERT_EQ(completion->calls, 1);
    EXPECT_TRUE(completion->files.empty());
    EXPECT_TRUE(fs::is_directory(completion->folder));
    EXPECT_EQ(completion->folder.parent_path(), root);
}

TEST(DroppedFiles, the_inbox_is_a_private_folder_and_each_drop_gets_its_own) {
    const testing::TemporaryFolder temporary;
    const fs::path root = temporary.path() / "runtime" / "Rizozazez Zudur Drops";
    const fs::path first = DroppedFiles::makeInbox(root);
    const fs::path second = DroppedFiles::makeInbox(root);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.parent_path(), root);
    // A version 4 UUID in upper case: the third group starts with the version, 4, and the fourth
    // with 8, 9, A or B for the variant bits.
    const std::regex uuid("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    EXPECT_TRUE(std::regex_match(first.filename().string(), uuid)) << first;
    // The runtime folder did not exist before, so missing parents are created with the same
    // private mode. The mask 0777 drops the file type bits that st_mode also holds.
    for (const fs::path& folder : {root.parent_path(), root, first}) {
        struct stat status {};
        ASSERT_EQ(::stat(folder.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0700U) << folder;
    }
}

TEST(DroppedFiles, an_inbox_someone_could_have_planted_is_refused) {
    const testing::TemporaryFolder temporary;
    // A link to a folder elsewhere, and a folder others may enter.
    const fs::path target = temporary.path() / "target";
    fs::create_directory(target);
    // The target is open to its owner alone, so only the link can be the reason for the refusal.
    fs::permissions(target, fs::perms::owner_all);
    const fs::path link = temporary.path() / "link";
    fs::create_directory_symlink(target, link);
    const fs::path open = temporary.path() / "open";
    fs::create_directory(open);
    // Set explicitly to 0755, because the mode create_directory() gives depends on the umask.
    fs::permissions(open, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    for (const fs::path& root : {link, open}) {
        EXPECT_THROW(DroppedFiles::makeInbox(root), fs::filesystem_error) << root;
        auto completion = std::make_shared<Completion>();
        auto promise = std::make_shared<ScriptedPromise>(std::vector<std::string>{});
        // The root must be checked before the promises are asked; otherwise a sender could be
        // writing to a drop that has already thrown.
        EXPECT_THROW(DroppedFiles::receive({promise}, 10s, completion->handler(), root),
                     fs::filesystem_error);
        EXPECT_TRUE(promise->folder_.empty()) << "no sender is asked";
        EXPECT_EQ(completion->calls, 0);
    }
    EXPECT_TRUE(fs::is_empty(target));
    EXPECT_TRUE(fs::is_empty(open));
}

TEST(DroppedFiles, the_inbox_lies_in_the_users_own_folders) {
    struct Case {
        const char* runtime;
        const char* cache;
        const char* home;
        const char* expected;
    };
    // The runtime folder comes first, then the cache folder, then .cache in the home folder. A
    // relative value counts as not set: the third case passes over both and ends at
    // /home/me/.cache.
    const Case cases[] = {
        {"/run/user/1000", "/home/me/.cache", "/home/me", "/run/user/1000/Rizozazez Zudur Drops"},
        {nullptr, "/home/me/.cache", "/home/me", "/home/me/.cache/Rizozazez Zudur Drops"},
        {"relative", "also-relative", "/home/me", "/home/me/.cache/Rizozazez Zudur Drops"},
    };
    const auto set = [](const char* name, const char* value) {
        // Null removes the variable; skipping it would leave the value of the case before in
        // place.
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    };
    for (const Case& item : cases) {
        set("XDG_RUNTIME_DIR", item.runtime);
        set("XDG_CACHE_HOME", item.cache);
        set("HOME", item.home);
        EXPECT_EQ(DroppedFiles::inboxRoot(), fs::path(item.expected));
    }
}

TEST(DroppedFiles, discarding_removes_only_a_folder_directly_inside_the_inbox) {
    const testing::TemporaryFolder temporary;
    const fs::path root = temporary.path() / "Drops";
    const fs::path drop = DroppedFiles::makeInbox(root);
    fs::create_directories(drop / "inner");
    std::ofstream(drop / "inner" / "file.pdf") << "x";
    const fs::path elsewhere = temporary.path() / "Elsewhere";
    fs::create_directories(elsewhere);

    // The last path begins with the inbox's own path but leads out of it, so comparing beginnings
    // would not do. drop / "inner" does lie in the inbox, but one level too deep.
    for (const fs::path& kept : {root, drop / "inner", elsewhere, root / ".." / "Elsewhere"}) {
        DroppedFiles::discard(kept, root);
        EXPECT_TRUE(fs::exists(kept)) << kept;
    }
    EXPECT_TRUE(fs::exists(drop / "inner" / "file.pdf"));
    // The same drop folder spelled with a "." and a trailing slash, which must not hide that its
    // parent is root.
    DroppedFiles::discard(root / "." / drop.filename() / "", root);
    EXPECT_FALSE(fs::exists(drop));
    EXPECT_TRUE(fs::exists(root));

    DroppedFiles::makeInbox(root);
    DroppedFiles::discardLeftovers(root);
    EXPECT_FALSE(fs::exists(root));
    // The root is gone by now; clearing a missing inbox must not throw.
    DroppedFiles::discardLeftovers(root);
}

// One dragged item and its expected reading: promised says whether a promise comes with the URL,
// readAsPromise whether that promise is kept.
struct ReadCase {
    const char* url;
    bool promised;
    std::optional<std::string> file;
    bool readAsPromise;
};

TEST(DroppedFiles, a_drag_is_read_as_local_files_first_and_promises_otherwise) {
    // A local file wins over a promise, as for b%20c.pdf, which has both. The scheme may be in
    // capitals, a query is dropped, and %C3%A9 becomes the two UTF-8 bytes of one letter. A file
    // on another host is not local, so its promise is kept. %00 and the incomplete %4 spoil the
    // URL, and with no promise to fall back on the item yields nothing.
    const ReadCase cases[] = {
        {"file:///home/me/Scans/a.pdf", false, "/home/me/Scans/a.pdf", false},
        {"file://localhost/home/me/b%20c.pdf", true, "/home/me/b c.pdf", false},
        {"FILE:///home/me/%C3%A9t%C3%A9.pdf", false, "/home/me/\u00E9t\u00E9.pdf", false},
        {"file:///home/me/d.pdf?x=1", false, "/home/me/d.pdf", false},
        {"https://example.com/a.pdf", true, std::nullopt, true},
        {"file://otherhost/home/me/a.pdf", true, std::nullopt, true},
        {"file:///home/me/a%00.pdf", false, std::nullopt, false},
        {"file:///home/me/a%4.pdf", false, std::nullopt, false},
        {nullptr, true, std::nullopt, true},
    };
    for (const ReadCase& item : cases) {
        SCOPED_TRACE(item.url != nullptr ? item.url : "(no URL)");
        DraggedItem dragged;
        if (item.url != nullptr) {
            dragged.url = item.url;
        }
        if (item.promised) {
            dragged.promise = std::make_shared<ScriptedPromise>(std::vector<std::string>{});
        }
        const DroppedItems read = DroppedFiles::read({dragged});
        EXPECT_EQ(read.files, item.file ? Files{*item.file} : Files{});
        EXPECT_EQ(read.promises.size(), item.readAsPromise ? 1U : 0U);
    }
    const DroppedItems three = DroppedFiles::read(
        {{"file:///a.pdf", nullptr}, {"file:///b.pdf", nullptr}, {"file:///c.pdf", nullptr}});
    EXPECT_EQ(three.files, (Files{"/a.pdf", "/b.pdf", "/c.pdf"}));
    EXPECT_TRUE(three.promises.empty());
}

TEST(DirectSavePromise, a_proposed_name_cannot_leave_the_drop_folder_or_hide) {
    const std::string longStem(300, 'a');
    const std::string arabic = "\u0641\u0627\u062A\u0648\u0631\u0629"; // two bytes a letter
    // Only the last path component is kept, without leading dots or control characters; if nothing
    // remains, a fixed name is used. Names are cut to 255 bytes with the extension kept: 300
    // letters become 251, plus 4 bytes for .pdf.
    const std::pair<std::string, std::string> cases[] = {
        {"Invoice 2026-05.pdf", "Invoice 2026-05.pdf"},
        {"../../.bashrc", "bashrc"},
        {"/etc/passwd", "passwd"},
        {"..", "Dropped file"},
        {"", "Dropped file"},
        {"dir/", "Dropped file"},
        {"a\nb\x7F.pdf", "ab.pdf"},
        {longStem + ".pdf", std::string(251, 'a') + ".pdf"},
    };
    for (const auto& [proposed, expected] : cases) {
        EXPECT_EQ(DirectSavePromise::safeFileName(proposed), expected) << proposed;
    }
    // Six letters of two bytes, thirty times, make 360 bytes. The 251 left beside .eml is odd and
    // would split the 126th letter, so 125 letters, 250 bytes, remain.
    std::string longArabic;
    for (int i = 0; i < 30; ++i) {
        longArabic += arabic;
    }
    const std::string cut = DirectSavePromise::safeFileName(longArabic + "x.eml");
    // 251 bytes are left for the stem: the letter its last byte would split goes.
    EXPECT_EQ(cut, longArabic.substr(0, 250) + ".eml");
}

TEST(DirectSavePromise, the_sender_saves_where_the_drop_says_and_the_file_is_taken_in) {
    Drop drop;
    std::string told;
    std::shared_ptr<DirectSavePromise> saving;
    // The callback captures saving by reference because the pointer is still empty while the
    // arguments are built; it is set by the time receive() leads to the call.
    saving = std::make_shared<DirectSavePromise>(
        "Facture n\u00B0 12.pdf",
        [&told, &saving](const std::string& url) {
            told = url;
            // The sender, on a thread of its own: writes where it was told.
            std::thread([url, saving] {
                std::string local = url;
                // A file URL naming another host is not read as a local file, so the sender takes
                // the host out first.
                local.replace(0, std::string("file://workstation").size(), "file://");
                const std::optional<fs::path> file = DroppedFiles::localFile(local);
                std::ofstream(*file) << "%PDF-1.7";
                // Runs on the sender's thread while the callback is still waiting in join(); a
                // lock held across the callback and needed by finished() would hang here.
                saving->finished(true);
                saving->finished(false); // a second answer changes nothing
            }).join();
        },
        "workstation");
    auto completion = std::make_shared<Completion>();
    DroppedFiles::receive({saving}, 10s, completion->handler(), drop.root);
    ASSERT_TRUE(completion->wait(5s));
    const fs::path file = completion->folder / "Facture n\u00B0 12.pdf";
    std::string folderInUrl = completion->folder.string();
    // Escapes the spaces that the root's name brings in. The search resumes at the replaced spot
    // and moves on, as "%20" holds no space.
    for (std::size_t space = 0; (space = folderInUrl.find(' ', space)) != std::string::npos;) {
        folderInUrl.replace(space, 1, "%20");
    }
    EXPECT_EQ(told, "file://workstation" + folderInUrl + "/Facture%20n%C2%B0%2012.pdf");
    EXPECT_EQ(completion->files, Files{file});
    EXPECT_TRUE(fs::is_regular_file(file));
}

TEST(DirectSavePromise, a_file_the_sender_did_not_save_is_not_taken_in) {
    enum class Sender { refuses, claimsButWritesNothing, leavesALink };
    for (const Sender sender :
         {Sender::refuses, Sender::claimsButWritesNothing, Sender::leavesALink}) {
        const testing::TemporaryFolder temporary;
        std::shared_ptr<DirectSavePromise> saving;
        saving = std::make_shared<DirectSavePromise>(
            "mail.eml",
            [&](const std::string& url) {
                const std::optional<fs::path> file = DroppedFiles::localFile(url);
                if (sender == Sender::leavesALink) {
                    // finished(true) is not taken at its word: a link could bring in a file from
                    // outside the drop folder, so it is left out like a file that was never
                    // written.
                    fs::create_symlink("/etc/hostname", *file);
                }
                saving->finished(sender != Sender::refuses);
            },
            "");
        auto completion = std::make_shared<Completion>();
        DroppedFiles::receive({saving}, 10s, completion->handler(), temporary.path() / "Drops");
        // A sender that saved nothing still counts as having answered, so the drop completes
        // within receive() and not after the ten seconds.
        ASSERT_EQ(completion->calls, 1);
        EXPECT_TRUE(completion->files.empty());
    }
}

} // namespace dropped_files_test
} // namespace rz
