#pragma once

#ifndef Q_MOC_RUN
#include "rules/RuleDefinition.h"
#include "rules/Rules.h"
#endif

#include <QObject>
#include <cstdint>
#include <functional>
#include <optional>

namespace rz {

// Runs the dry run of a rule being typed on the worker pool, one run at a
// time. A newer request cancels the older ones: a request still waiting is
// dropped unrun, and the answer of a run already going is thrown away, so
// only the answer for the latest rule ever reaches `answered`, and typing
// never waits for the store. Lives on the main thread; answers arrive there.
class RuleEditorDryRun : public QObject {
    Q_OBJECT

public:
    // Runs on a worker thread; absent when there is nothing to show.
    using Run = std::function<std::optional<Rules::Preview>(const RuleSpec&)>;
    using Answered = std::function<void(const std::optional<Rules::Preview>&)>;

    explicit RuleEditorDryRun(Answered answered, QObject* parent = nullptr);

    void request(const RuleSpec& rule, Run run);
    // Drops the waiting request and the answer of the run going, if any.
    void cancel();
    bool running() const { return running_; }

private:
    struct Waiting {
        std::uint64_t ticket = 0;
        RuleSpec rule;
        Run run;
    };
    void start(Waiting job);
    void finished(std::uint64_t ticket, const std::optional<Rules::Preview>& preview);

    Answered answered_;
    std::uint64_t latest_ = 0;
    bool running_ = false;
    std::optional<Waiting> waiting_;
};

} // namespace rz
