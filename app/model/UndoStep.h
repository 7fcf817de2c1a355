#pragma once

#include <QString>
#include <QUndoCommand>
#include <functional>
#include <utility>

namespace rz {

// One step on the window's undo stack (an approval, a rejection, a batch
// of approvals, a deleted saved search). The stack runs a command's
// redo as it is pushed; the action has already happened by then, so that
// first redo does nothing and only a redo after an undo repeats it.
//
// Each side reports whether it went through. A side that was refused, or an
// undo with no way forward (no redo given), takes the step off the stack:
// the Edit menu never offers a step that is gone or cannot be repeated.
// Both sides get the step, so that they can rename it (the menu shows the
// name of the step it would take).
class UndoStep : public QUndoCommand {
public:
    using Side = std::function<bool(UndoStep&)>;

    UndoStep(const QString& name, Side undo, Side redo = {})
        : QUndoCommand(name), undo_(std::move(undo)), redo_(std::move(redo)) {}

    void undo() override {
        if (!undo_(*this) || !redo_) {
            setObsolete(true);
        }
    }
    void redo() override {
        if (pushed_ && !redo_(*this)) {
            setObsolete(true);
        }
        pushed_ = true;
    }

private:
    Side undo_;
    Side redo_;
    bool pushed_ = false;
};

} // namespace rz
