#include "PipelineFixture.h"
#include "store/StoreCheck.h"
#include "store/StoreVolume.h"
#include "support/SmallDisk.h"

#include <gtest/gtest.h>

namespace rz::pipeline_fixture {
namespace {

namespace fs = std::filesystem;

// Receipts keep coming while the store's small disk fills up: the intake
// stops taking them in while the disk would keep less than its margin free,
// so that nothing it refused is half stored and the store still opens.
TEST(FullDiskIntakeTest, the_intake_keeps_a_margin_free_and_leaves_nothing_half_stored) {
    testing::TemporaryFolder mount;
    const auto ran = testing::onSmallDisk(mount.path(), 40, [&] {
        const fs::path folder = mount.path() / "store";
        std::int64_t taken = 0;
        {
            const auto store = Store::open(folder, testing::testingKeyring(),
                                           store_test::computer(), store_test::now());
            const auto business =
                EntityRecord::create("e1", "Atelier Nord", std::nullopt, "FR", Currency::eur(),
                                     std::nullopt, 1, std::nullopt, std::nullopt, now());
            store->writer().write([&](Connection& c) { Record::insert(c, business); });
            Pipeline pipeline(*store);
            const std::string printed = printedPdf(invoiceLines());
            std::optional<IngestError> stopped;
            for (int n = 0; n < 150 && !stopped; ++n) {
                // Each receipt its own: the same printing with its own tail.
                std::string receipt = printed + "\n%" + std::to_string(n) + "\n";
                receipt.append(400 * 1024, static_cast<char>('a' + n % 26));
                try {
                    if (pipeline.ingest(manualItem(receipt, "receipt.pdf"), now()).asCreated()) {
                        ++taken;
                    }
                } catch (const IngestError& refused) {
                    stopped = refused;
                }
            }
            ASSERT_TRUE(stopped);
            EXPECT_EQ(stopped->errorCase(), IngestError::Case::diskNearlyFull);
            EXPECT_GT(taken, 10);
            const auto space = StoreVolume::space(folder);
            ASSERT_TRUE(space);
            EXPECT_GE(space->available, StoreVolume::keptFree(space->total) / 2);
        }
        const auto store = Store::open(folder, testing::testingKeyring(), store_test::computer(),
                                       store_test::now());
        const auto report = StoreCheck(*store).run(now());
        EXPECT_EQ(report.originalsOK, taken);
        EXPECT_TRUE(report.problems.empty());
    });
    if (!ran) {
        GTEST_SKIP() << "neither root nor a user namespace may mount a small disk here";
    }
    EXPECT_EQ(*ran, 0);
}

} // namespace
} // namespace rz::pipeline_fixture
