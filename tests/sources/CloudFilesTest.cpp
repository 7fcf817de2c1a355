/*
 * Checks how files kept by a sync program are told apart from files on disk, asked for and waited
 * for. The SyncClientFiles tests use temporary folders and a real Unix socket, with the test
 * playing the sync program. The CloudArrivals tests replace both cloud and time: ScriptedArrivals
 * gives wait() a sleep callback that moves a clock forward and writes the next scripted states
 * into the ScriptedCloud that wait() looks at. A pass is thus one sleep followed by one look at
 * the files, and takes no real waiting.
 */
#include "sources/CloudFiles.h"

#include "SourcesFixture.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace rz {
namespace cloud_files_test {

using namespace sources_fixture;
using Case = CloudFileState::Case;
using Paths = std::vector<std::filesystem::path>;

TEST(SyncClientFiles, an_empty_file_counts_as_in_the_cloud_only_inside_a_sync_folder) {
    testing::TemporaryFolder home;
    const auto sync = home.path() / "Nextcloud";
    writeFile(sync / "empty.pdf", "");
    writeFile(sync / "sub" / "empty.pdf", "");
    writeFile(sync / "full.pdf");
    writeFile(home.path() / "Documents" / "empty.pdf", "");
    writeFile(home.path() / "NextcloudOther" / "empty.pdf", "");
    // The link leads to an empty file in the sync folder, yet is expected to count as here: the
    // entry itself is judged, without following the link.
    std::filesystem::create_symlink(sync / "empty.pdf", sync / "link.pdf");
    const auto files = SyncClientFiles::forHome(home.path());
    // NextcloudOther exists by now too and is not listed, so a sync folder is matched by its whole
    // name, not by how the name begins.
    ASSERT_EQ(files.syncFolders(), Paths{sync});

    const struct {
        std::filesystem::path file;
        Case expected;
    } cases[] = {
        {sync / "empty.pdf", Case::inCloud},
        {sync / "sub" / "empty.pdf", Case::inCloud},
        {sync / "full.pdf", Case::onThisComputer},
        {sync / "missing.pdf", Case::onThisComputer},
        {sync / "link.pdf", Case::onThisComputer},
        {home.path() / "Documents" / "empty.pdf", Case::onThisComputer},
        {home.path() / "NextcloudOther" / "empty.pdf", Case::onThisComputer},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(files.state(c.file).state, c.expected) << c.file;
    }
}

TEST(SyncClientFiles, a_download_is_asked_for_on_the_sync_clients_socket) {
    testing::TemporaryFolder runtime;
    // The space shows below that the path crosses the socket as it is, without quoting or
    // escaping.
    const auto file = std::filesystem::path("/home/someone/Nextcloud/Scans/invoice 2.pdf");
    EXPECT_THROW(SyncClientFiles({}, std::nullopt).requestDownload(file), CloudFilesError);
    try {
        SyncClientFiles({}, runtime.path()).requestDownload(file);
        ADD_FAILURE() << "no client listens";
    } catch (const CloudFilesError& error) {
        EXPECT_EQ(error.errorCase(), CloudFilesError::Case::noSyncClient);
        EXPECT_EQ(error.description(),
                  "No sync program on this computer can download invoice 2.pdf.");
    }

    std::filesystem::create_directories(runtime.path() / "Nextcloud");
    const auto socketPath = (runtime.path() / "Nextcloud" / "socket").string();
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and the copy stops one byte short of sun_path, so the name stays
    // NUL-terminated.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 1), 0);

    // One thread plays both ends. A Unix stream connection is complete once it is queued on a
    // listening socket, so the request can connect, write and return before accept() runs; without
    // the listen() above it would be refused.
    SyncClientFiles({}, runtime.path()).requestDownload(file);
    const int client = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(client, 0);
    std::string received;
    char buffer[256];
    // read() returns 0 only once the other end is closed, so this loop relies on requestDownload()
    // closing its connection; one left open would block the test here.
    for (ssize_t n; (n = ::read(client, buffer, sizeof buffer)) > 0;) {
        received.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(client);
    ::close(listener);
    EXPECT_EQ(received, "MAKE_AVAILABLE_LOCALLY:/home/someone/Nextcloud/Scans/invoice 2.pdf\n");
}

TEST(SyncClientFiles, a_path_holding_a_line_break_is_never_sent) {
    testing::TemporaryFolder runtime;
    // Whatever listens would read the rest of the name as a second command.
    EXPECT_THROW(SyncClientFiles({}, runtime.path()).requestDownload("/a/b\nMAKE_ONLINE_ONLY:/a"),
                 CloudFilesError);
}

// A cloud whose answers follow a script: for each file, one state per pass
// (the last repeats); a clock that moves only while sleeping.
struct ScriptedArrivals {
    // The CloudArrivals given to wait() must be built on this object, since next() changes the
    // states here.
    ScriptedCloud cloud;
    std::map<std::string, std::vector<CloudFileState>> script;
    std::map<std::string, std::size_t> polled;
    Instant clock = now();
    int sleeps = 0;
    std::vector<Paths> handed;
    // Number of the sleep that reports a cancellation; 0 cancels none, as sleeps is at least 1
    // when compared.
    int cancelAtSleep = 0;

    void next() {
        for (const auto& [file, states] : script) {
            auto& n = polled[file];
            // With three states and n = 5 the index is min(5, 2) = 2, the last. A script needs at
            // least one state: for an empty vector size() - 1 wraps round and the index is out of
            // range.
            cloud.states[file] = states[std::min(n, states.size() - 1)];
        }
    }

    Paths wait(CloudArrivals arrivals, const Paths& files) {
        return arrivals.wait(
            files,
            [&](std::chrono::duration<double> seconds) {
                ++sleeps;
                if (sleeps == cancelAtSleep) {
                    return false;
                }
                clock += std::chrono::duration_cast<Instant::duration>(seconds);
                // Runs before the counters go up, so the first sleep shows states[0]. Until then
                // the files have no state, which counts as here (see local.pdf in the split test),
                // so wait() has to sleep before its first look.
                next();
                for (auto& [file, n] : polled) {
                    ++n;
                }
                return true;
            },
            [&] { return clock; }, [&](const Paths& arrived) { handed.push_back(arrived); });
    }
};

TEST(CloudArrivals, split_sorts_files_by_whether_they_are_here_or_can_be_asked_for) {
    ScriptedCloud cloud;
    cloud.states["/c/cloud.pdf"] = CloudFileState::inCloud();
    cloud.states["/c/refused.pdf"] = CloudFileState::inCloud();
    cloud.states["/c/failed.pdf"] = CloudFileState::failed("quota exceeded");
    cloud.refusing = {"/c/refused.pdf"};
    const CloudArrivals arrivals(cloud);

    EXPECT_EQ(arrivals.split({}), CloudArrivals::Split{});
    const auto split =
        arrivals.split({"/c/refused.pdf", "/c/local.pdf", "/c/cloud.pdf", "/c/failed.pdf"});
    EXPECT_EQ(split.here, Paths{"/c/local.pdf"});
    EXPECT_EQ(split.asked, (Paths{"/c/cloud.pdf", "/c/failed.pdf"}));
    // The refusal shows only when the download is requested, so refused.pdf is among the requests
    // below as well.
    EXPECT_EQ(split.notOnThisComputer, Paths{"/c/refused.pdf"});
    // A failed download is asked for again.
    EXPECT_EQ(cloud.requested,
              (std::vector<std::string>{"/c/refused.pdf", "/c/cloud.pdf", "/c/failed.pdf"}));
}

TEST(CloudArrivals, waiting_for_nothing_returns_at_once) {
    ScriptedArrivals run;
    EXPECT_TRUE(run.wait(CloudArrivals(run.cloud), {}).empty());
    EXPECT_EQ(run.sleeps, 0);
    EXPECT_TRUE(run.handed.empty());
}

TEST(CloudArrivals, files_arriving_in_one_pass_are_handed_over_together) {
    ScriptedArrivals run;
    run.script["/c/a.pdf"] = {CloudFileState::onThisComputer()};
    run.script["/c/b.pdf"] = {CloudFileState::onThisComputer()};
    // Passed in the reverse of the script map's order, so the one batch shows that wait() keeps
    // the caller's order.
    EXPECT_TRUE(run.wait(CloudArrivals(run.cloud), {"/c/b.pdf", "/c/a.pdf"}).empty());
    EXPECT_EQ(run.sleeps, 1);
    EXPECT_EQ(run.handed, (std::vector<Paths>{{"/c/b.pdf", "/c/a.pdf"}}));
}

TEST(CloudArrivals, waiting_ends_at_the_patience_after_handing_over_the_last_pass) {
    ScriptedArrivals run;
    const auto never = CloudFileState::inCloud();
    run.script["/c/never.pdf"] = {never};
    run.script["/c/late.pdf"] = {never, never, CloudFileState::onThisComputer()};
    CloudArrivals arrivals(run.cloud);
    // Passes 1 and 2 find both files in the cloud; pass 3 finds late.pdf here just as the clock
    // reaches three seconds. That arrival must be handed over before the wait gives up, which
    // leaves only never.pdf.
    arrivals.patience = std::chrono::seconds(3);
    const auto left = run.wait(arrivals, {"/c/never.pdf", "/c/late.pdf"});
    EXPECT_EQ(left, Paths{"/c/never.pdf"});
    EXPECT_EQ(run.sleeps, 3);
    EXPECT_EQ(run.cloud.asked("/c/never.pdf"), 3);
    EXPECT_EQ(run.handed, std::vector<Paths>{{"/c/late.pdf"}});
}

TEST(CloudArrivals, a_file_that_fails_is_not_asked_again_and_comes_first) {
    ScriptedArrivals run;
    const auto cloud = CloudFileState::inCloud();
    run.script["/c/a.pdf"] = {cloud};
    run.script["/c/b.pdf"] = {cloud, CloudFileState::failed("no space")};
    CloudArrivals arrivals(run.cloud);
    arrivals.patience = std::chrono::seconds(4);
    // b.pdf fails at pass 2 and its count stays at 2, while a.pdf is looked at in all four passes.
    // Failed files precede those still waiting, hence b before a.
    EXPECT_EQ(run.wait(arrivals, {"/c/a.pdf", "/c/b.pdf"}), (Paths{"/c/b.pdf", "/c/a.pdf"}));
    EXPECT_EQ(run.cloud.asked("/c/b.pdf"), 2);
    EXPECT_EQ(run.cloud.asked("/c/a.pdf"), 4);
}

TEST(CloudArrivals, a_cancelled_wait_returns_everything_not_handed_over) {
    ScriptedArrivals run;
    const auto cloud = CloudFileState::inCloud();
    run.script["/c/a.pdf"] = {cloud, CloudFileState::onThisComputer()};
    run.script["/c/b.pdf"] = {cloud, CloudFileState::failed("gone")};
    run.script["/c/c.pdf"] = {cloud};
    // Pass 2 brings a.pdf and the failure of b.pdf, then the third sleep cancels. The result must
    // join the failed b.pdf, no longer watched, with c.pdf, still waiting.
    run.cancelAtSleep = 3;
    EXPECT_EQ(run.wait(CloudArrivals(run.cloud), {"/c/a.pdf", "/c/b.pdf", "/c/c.pdf"}),
              (Paths{"/c/b.pdf", "/c/c.pdf"}));
    EXPECT_EQ(run.handed, std::vector<Paths>{{"/c/a.pdf"}});
}

} // namespace cloud_files_test
} // namespace rz
