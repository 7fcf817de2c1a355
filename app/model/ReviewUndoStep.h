#pragma once

#include <QString>
#include <QUndoCommand>
#include <functional>
#include <utility>

namespace rz {

// One review action on the window's undo stack. The stack runs a command's
// redo as it is pushed; the action has already happened by then, so that
// first redo does nothing and only a redo after an undo repeats it.
class ReviewUndoStep : public QUndoCommand {
public:
    ReviewUndoStep(const QString& name, std::function<void()> undo, std::function<void()> redo)
        : QUndoCommand(name), undo_(std::move(undo)), redo_(std::move(redo)) {}

    void undo() override { undo_(); }
    void redo() override {
        if (pushed_) {
            redo_();
        }
        pushed_ = true;
    }

private:
    std::function<void()> undo_;
    std::function<void()> redo_;
    bool pushed_ = false;
};

} // namespace rz
