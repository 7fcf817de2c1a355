#pragma once

#include <thread>

namespace rz {

// Reads this computer's fonts into the font database on a thread of its own,
// from the moment it is made. Loading fontconfig's configuration and listing
// every installed font take a few tens of milliseconds, which the main thread
// would otherwise spend when the window's first text is laid out; meanwhile
// it builds the model and the window's QML. The database answers from any
// thread and is locked while it is read: a first font asked for on the main
// thread before the reading ends waits for it, and every text is drawn in the
// faces it would have had. The application object must exist first; the
// destructor waits for the thread.
class SystemFontsReading {
public:
    SystemFontsReading();
    ~SystemFontsReading();
    SystemFontsReading(const SystemFontsReading&) = delete;
    SystemFontsReading& operator=(const SystemFontsReading&) = delete;

private:
    std::thread reading_;
};

} // namespace rz
