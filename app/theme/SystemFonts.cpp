#include "theme/SystemFonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace rz {

SystemFontsReading::SystemFontsReading()
    : reading_([] {
          // Asking for the families fills the whole database.
          (void)QFontDatabase::families();
      }) {}

SystemFontsReading::~SystemFontsReading() {
    reading_.join();
}

} // namespace rz
