/*
 * Collects the details shown with a feedback report and sends the report from the network pool.
 * The details join what the installation says about itself with counts read from the open store.
 * Sending copies what it needs on the calling thread, waits for the answer on a pool thread, then
 * returns to the main thread to log, tell the waiting sheet and show a toast. The model and the
 * sheet are watched separately, since either can go away while the request is under way.
 */
#include "Settings/SettingsFacet.h"
#include "core/Localized.h"
#include "core/Log.h"
#include "core/LogField.h"
#include "model/AppModel.h"
#include "model/NetworkPool.h"
#include "model/Support.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace rz {

namespace {

std::string countText(std::int64_t count) {
    return std::to_string(count);
}

// The store's lines of the feedback details, read in one read. Counts cover
// every business and every row, deleted documents included. Throws the
// database's errors.
std::vector<FeedbackDetail> feedbackStoreLines(Store& store) {
    // One read gives all the counts the same view of the database, so the total and its breakdown
    // agree even if something is written meanwhile.
    return store.writer().read([](Connection& db) {
        const auto count = [&db](std::string_view sql) {
            return db.fetchValue<std::int64_t>(sql).value_or(0);
        };
        std::vector<FeedbackDetail> lines;
        lines.push_back({"businesses", countText(count("SELECT COUNT(*) FROM entity"))});

        // Each comparison yields 1 or 0, so SUM counts the matches. SUM over an empty table is
        // NULL, which COALESCE turns into 0. Three documents, two approved and one to review, read
        // “3 (2 approved, 1 to review, 0 rejected)”; a document with another status counts in the
        // total alone.
        const auto documents = db.fetchOne(
            "SELECT COUNT(*), COALESCE(SUM(status = 'approved'), 0), "
            "COALESCE(SUM(status = 'needs_review'), 0), COALESCE(SUM(status = 'rejected'), 0) "
            "FROM document");
        const std::int64_t total = documents ? documents->get<std::int64_t>(0) : 0;
        lines.push_back(
            {"documents",
             countText(total) + " (" + countText(documents ? documents->get<std::int64_t>(1) : 0) +
                 " approved, " + countText(documents ? documents->get<std::int64_t>(2) : 0) +
                 " to review, " + countText(documents ? documents->get<std::int64_t>(3) : 0) +
                 " rejected)"});

        std::string origins;
        db.forEachRow("SELECT origin_kind, COUNT(*) AS n FROM document GROUP BY origin_kind "
                      "ORDER BY n DESC",
                      {}, [&](const Row& row) {
                          // The first group gets no comma: 7 rows of kind a and 2 of kind b give
                          // “a 7, b 2”, the largest group first.
                          origins += (origins.empty() ? "" : ", ") + row.get<std::string>(0) + " " +
                                     countText(row.get<std::int64_t>(1));
                      });
        if (total > 0 && !origins.empty()) {
            lines.push_back({"documents came from", origins});
        }

        std::string sources;
        // Rows without a provider form a group of their own within their kind, so the provider is
        // read as optional below.
        db.forEachRow("SELECT kind, provider, COUNT(*), SUM(enabled = 0) FROM source "
                      "GROUP BY kind, provider ORDER BY kind, provider",
                      {}, [&](const Row& row) {
                          std::string group = row.get<std::string>(0);
                          if (const auto provider = row.get<std::optional<std::string>>(1)) {
                              group += " " + *provider;
                          }
                          group += " " + countText(row.get<std::int64_t>(2));
                          // Three sources of a group with one disabled read “3 (1 paused)” after
                          // the group's name; with none disabled the bracket is left out.
                          if (const auto paused = row.get<std::optional<std::int64_t>>(3);
                              paused && *paused > 0) {
                              group += " (" + countText(*paused) + " paused)";
                          }
                          sources += (sources.empty() ? "" : ", ") + group;
                      });
        // Unlike the origins line, this one is written even when there is nothing to list.
        lines.push_back({"sources", sources.empty() ? std::string("none") : sources});
        lines.push_back({"bundles exported", countText(count("SELECT COUNT(*) FROM bundle"))});
        lines.push_back(
            {"invoices issued", countText(count("SELECT COUNT(*) FROM issued_invoice"))});
        lines.push_back({"rules", countText(count("SELECT COUNT(*) FROM rule"))});
        return lines;
    });
}

// What this installation is, as the diagnostics and the support message
// describe it; the log level says nothing about how the program is used.
std::vector<FeedbackDetail> feedbackInstallationLines() {
    std::vector<FeedbackDetail> lines;
    for (const LogField& field : Support::aboutFields()) {
        // Matched by the field's name, so renaming that field in Support::aboutFields would let it
        // through here.
        if (field.name() != "log level") {
            lines.push_back({field.name(), field.value()});
        }
    }
    return lines;
}

} // namespace

void SettingsFacet::openFeedback(FeedbackMoment moment) {
    // The moment is set first, so it is already in place when the main window comes forward.
    setFeedbackMoment(moment);
    // The shell brings the main window (never the settings window) to the front.
    if (model().openMainWindow) {
        model().openMainWindow();
    }
}

// Built afresh on each call. Without a store the list ends after the installation's lines and
// “none open”.
std::vector<FeedbackDetail> SettingsFacet::feedbackDetails() const {
    std::vector<FeedbackDetail> details = feedbackInstallationLines();
    const std::shared_ptr<Store> books = model().store();
    if (!books) {
        details.push_back({"store", "none open"});
        return details;
    }
    // The accountant's name is never sent.
    details.push_back({"profile", model().profile().isAccountant() ? "accountant" : "owner"});
    try {
        // feedbackStoreLines returns its whole list or throws, so a database error leaves out all
        // the counts and not some of them.
        for (FeedbackDetail& line : feedbackStoreLines(*books)) {
            details.push_back(std::move(line));
        }
    } catch (const std::exception&) {
        // The counts are a courtesy: without them the report still goes.
    }
    details.push_back({"store encrypted", books->isEncrypted() ? "yes" : "no"});
    return details;
}

// Returns at once. The callback gets nullopt on success or a sentence on failure, on the main
// thread, and is skipped when context has been destroyed or was null.
void SettingsFacet::sendFeedback(FeedbackReport report, QObject* context,
                                 std::function<void(std::optional<QString>)> done) {
    // The sender is copied here so that the pool thread never reaches into the facet.
    const FeedbackSender sender = feedbackSender;
    const Instant now = model().services().clock->now();
    // These two are only carried through the pool thread; they are tested and used in the queued
    // call.
    QPointer<AppModel> owner(&model());
    QPointer<QObject> waiting(context);
    networkPool().start([sender, report = std::move(report), now, owner, waiting,
                         done = std::move(done)]() mutable {
        std::variant<std::string, FeedbackError> outcome = FeedbackError::unreachable;
        try {
            // A returned id switches the variant to its string alternative. A FeedbackFailure
            // keeps its own error code, while other standard exceptions count as unreachable.
            outcome = sender.send(report, now);
        } catch (const FeedbackFailure& failure) {
            outcome = failure.error();
        } catch (const std::exception&) {
            outcome = FeedbackError::unreachable;
        }
        // The model and the sheet are looked at only on the main thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [outcome = std::move(outcome), report = std::move(report), owner, waiting,
             done = std::move(done)] {
                if (const auto* id = std::get_if<std::string>(&outcome)) {
                    // An address that is present but empty counts as none, so the toast promises a
                    // reply only when there is somewhere to send it.
                    const bool replyAddress = report.email && !report.email->empty();
                    // The log keeps the moment, the id and two yes-or-no facts; neither the
                    // message, the rating's value nor the address is written.
                    Log::note("Feedback sent", LogField::value("moment", report.moment),
                              LogField::flag("rated", report.rating.has_value()),
                              LogField::flag("reply address", replyAddress),
                              LogField::code("id", *id));
                    if (waiting && done) {
                        done(std::nullopt);
                    }
                    // Needs the model and not the sheet, so a user who closed the sheet early
                    // still learns that the report arrived.
                    if (owner) {
                        owner->setToast(QString::fromStdString(
                            replyAddress
                                ? L("Thank you. Your feedback reached us, and we'll reply by "
                                    "email.")
                                : L("Thank you. Your feedback reached us.")));
                    }
                    return;
                }
                const FeedbackError error = std::get<FeedbackError>(outcome);
                Log::note("Feedback not sent", LogField::error(FeedbackFailure(error)));
                // A failure is told to the sheet alone; if that is gone, the log line above is the
                // only trace.
                if (waiting && done) {
                    done(QString::fromStdString(description(error)));
                }
            },
            Qt::QueuedConnection);
    });
}

} // namespace rz
