#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlIncubationController>
#include <QTimer>

class QQmlEngine;

namespace rz {

class AppEntry;

// Builds what the engine makes asynchronously (the loaders made in turns) in
// slices between the event loop's turns. While the main window's first start
// lasts the slices are long and follow each other at once, so that what the
// window makes at the start is whole sooner while the window still answers
// between them; afterwards they are the short, spaced slices of a window's
// own builder, which leave room for its frames.
class StartIncubation : public QObject, public QQmlIncubationController {
public:
    // Installed on `engine` (before anything is loaded in it) and owned by it.
    static void install(QQmlEngine& engine, AppEntry& entry);

protected:
    void incubatingObjectCountChanged(int count) override;

private:
    StartIncubation(QQmlEngine& engine, AppEntry& entry);
    void incubateSlice();

    QPointer<AppEntry> entry_;
    QTimer next_;
};

} // namespace rz
