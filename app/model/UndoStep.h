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
//
// A step keeps how to say its name, not the words: the stack outlives a
// change of language (and the window reopened in it), so the menu asks for
// the name each time it shows it. QUndoCommand's own text holds the name as
// it read when last set, for the stack's change signals only.
class UndoStep : public QUndoCommand {
public:
    using Side = std::function<bool(UndoStep&)>;
    // The step's name in the interface language of the moment it is called.
    using Name = std::function<QString()>;

    UndoStep(Name name, Side undo, Side redo = {})
        : undo_(std::move(undo)), redo_(std::move(redo)) {
        rename(std::move(name));
    }

    QString name() const { return name_(); }
    void rename(Name name) {
        name_ = std::move(name);
        setText(name_());
    }

    // The name the Edit menu shows for a step of the stack: a step's own,
    // in today's language; any other command's text as it was given.
    static QString nameOf(const QUndoCommand* command) {
        if (const auto* step = dynamic_cast<const UndoStep*>(command)) {
            return step->name();
        }
        return command ? command->text() : QString();
    }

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
    Name name_;
    Side undo_;
    Side redo_;
    bool pushed_ = false;
};

} // namespace rz
