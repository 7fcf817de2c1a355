/*
 * Forks a child for each pipeline step; the child opens the store and kills itself from the step
 * observer, so no destructor or handler can tidy up. The parent waits, opens the same folder again
 * and compares the documents and the StoreCheck problems with the table.
 */
#include "PipelineFixture.h"
#include "intake/Pipeline.h"
#include "store/StoreCheck.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

// The process is killed at each point an intake passes; the store opened
// again holds the document whole (recorded, with its original) or not at
// all, and the store check reports every file the stopped intake left.
namespace rz {
namespace pipeline_kill_test {

using namespace pipeline_fixture;
using Step = Pipeline::Step;
using Kind = StoreCheck::Problem::Kind;

struct KillCase {
    Step step;
    bool recorded;
    // The files left behind that the store check must name.
    std::vector<std::string> orphanFolders;
};

TEST(PipelineKill, a_kill_at_any_step_leaves_the_document_whole_or_absent_and_nothing_unreported) {
    // Files are written before the record that refers to them. A kill in between leaves them as
    // orphans; from Step::recorded on they belong to a document.
    const std::vector<KillCase> cases{
        {Step::admitted, false, {}},
        {Step::read, false, {}},
        {Step::extracted, false, {}},
        {Step::originalStored, false, {"originals/"}},
        {Step::filesWritten, false, {"originals/", "derived/"}},
        {Step::recorded, true, {}},
        {Step::followedUp, true, {}},
    };
    const std::string pdf = printedPdf(invoiceLines());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(toRaw(c.step)));
        IntakeStore books;
        // The fixture has opened the store to add its business. It is closed before the fork so
        // that the child does not inherit an open one.
        books.store.reset();

        const pid_t child = fork();
        ASSERT_NE(child, -1);
        // The child must end here by the signal or by _exit, which runs no destructors, and never
        // return into the test runner.
        if (child == 0) {
            const auto store = books.open();
            Pipeline pipeline(*store);
            pipeline.observeSteps([&](Step step) {
                if (step == c.step) {
                    ::raise(SIGKILL);
                }
            });
            try {
                pipeline.ingest(manualItem(pdf, "invoice.pdf"), now());
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // An exit with 0 means the step was never reached, one with 2 that the intake threw; both
        // fail here.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

        books.store = books.open();
        const auto documents = books.documents();
        const auto report = StoreCheck(*books.store).run(now(60));
        EXPECT_TRUE(report.serious().empty()) << report.problems.front().path;
        ASSERT_EQ(documents.size(), c.recorded ? 1u : 0u);
        if (c.recorded) {
            EXPECT_EQ(report.originalsOK, 1);
            EXPECT_TRUE(books.store->fileExists("derived/" + documents[0].id + "/text.json"));
        }
        std::vector<std::string> orphanFolders;
        for (const auto& problem : report.problems) {
            EXPECT_EQ(problem.kind, Kind::orphan);
            // Keeps the top folder with its slash, so "derived/x/text.json" gives "derived/".
            const std::string folder = problem.path.substr(0, problem.path.find('/') + 1);
            // Only neighbours are merged, so the problems must come grouped by folder, in the
            // table's order.
            if (orphanFolders.empty() || orphanFolders.back() != folder) {
                orphanFolders.push_back(folder);
            }
        }
        EXPECT_EQ(orphanFolders, c.orphanFolders);
    }
}

} // namespace pipeline_kill_test
} // namespace rz
