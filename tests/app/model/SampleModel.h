#pragma once

#include "Business/BusinessFacet.h"
#include "core/Localized.h"
#include "core/Preferences.h"
#include "model/AppModel.h"
#include "records/Record.h"
#include "sample/StonebayOctober.h"
#include "store/Business.h"
#include "store/StoreLock.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"
#include "support/TemporaryFolder.h"

#include <QTest>
#include <QUndoStack>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The application model with the sample business open in a store of its own
// in a temporary folder, on the sample's own day, in English.
namespace rz::sample_model {

inline AppServices servicesIn(const std::filesystem::path& root, std::shared_ptr<Clock> clock) {
    AppServices services;
    services.clock = std::move(clock);
    services.preferences = std::make_shared<MemoryPreferences>();
    services.keyring = testing::testingKeyring();
    services.computer = store_test::computer();
    services.folders.sampleStore = root / "Sample store";
    services.folders.bundleCopies = root / "Bundles";
    return services;
}

class SampleModel {
public:
    SampleModel()
        : clock(std::make_shared<FixedClock>(StonebayOctober::now())),
          model(servicesIn(folder.path(), clock)) {
        Interface::setLocale([] { return std::string("en"); });
        std::filesystem::create_directories(folder.path() / "Sample store");
        model.openSample(false);
        model.undoManager = &undo;
    }
    ~SampleModel() { Interface::setLocale(nullptr); }

    // A sample that did not open (a full disk) fails the test that reaches
    // for its store, with the model's own message, rather than ending the
    // whole test program.
    Store& store() {
        if (!model.store()) {
            throw std::runtime_error("the sample store is not open: " +
                                     model.shownErrorMessage().toStdString());
        }
        return *model.store();
    }

    // The document of the sample with that date, the first one read.
    std::string dated(const std::string& iso) {
        return store().writer().read([&](Connection& c) {
            return c.fetchValue<std::string>("SELECT id FROM document WHERE doc_date = ?", {iso})
                .value();
        });
    }
    DocumentRecord document(const std::string& id) {
        return *store().writer().read(
            [&](Connection& c) { return Record::fetchOne<DocumentRecord>(c, {id}); });
    }
    PeriodRecord period(const std::string& startISO) {
        return *store().writer().read([&](Connection& c) {
            return Record::fetchFirst<PeriodRecord>(
                c, {.where = "start_date = ?", .arguments = {startISO}});
        });
    }
    // Opens another store beside the sample's, as File › Open Store… does:
    // the sample's store is no longer the open one.
    void openAnotherStore() {
        const auto other = folder.path() / "Other store";
        if (!std::filesystem::exists(other / "manifest.json")) {
            (void)Business::create(other,
                                   {"Atelier Sud", std::nullopt, "FR", Currency::eur(), false,
                                    std::nullopt, 1, "en"},
                                   testing::testingKeyring(), store_test::computer(),
                                   clock->now());
        }
        model.open(other);
    }
    // Whether this process still holds the lock of the sample's store.
    bool holdsSampleLock() const {
        const auto holder = StoreLock::read(folder.path() / "Sample store");
        return holder && holder->pid == StoreLock::Identity::current().pid;
    }
    // A second business in the sample's store, the sample's own staying
    // the active one; its id.
    std::string otherBusiness() {
        const QString sample = QString::fromStdString(model.entity()->id);
        (void)model.business().addBusiness({QStringLiteral("Atelier Sud"), QStringLiteral("FR"),
                                            QStringLiteral("EUR"), false, QString()});
        const std::string added = model.entity()->id;
        model.switchBusiness(sample);
        return added;
    }

    // Lets what the model runs on the worker pool (a bulk approval, its
    // undo) end and its results be shown; false when it still runs after a
    // minute.
    bool settle() {
        return QTest::qWaitFor([this] { return model.busy().isEmpty(); }, 60'000);
    }

    void sql(const std::string& statement, const Arguments& arguments = {}) {
        store().writer().write([&](Connection& c) { c.execute(statement, arguments); });
    }
    std::vector<std::string> queueIDs() const {
        std::vector<std::string> ids;
        for (const ReviewItem& item : model.review()) {
            ids.push_back(item.id());
        }
        return ids;
    }

    testing::TemporaryFolder folder;
    std::shared_ptr<FixedClock> clock;
    AppModel model;
    QUndoStack undo;
};

} // namespace rz::sample_model
