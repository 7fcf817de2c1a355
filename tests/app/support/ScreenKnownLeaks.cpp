// The screens' test programs draw through Qt's software renderer, which keeps
// images, paint engines and textures it made until the process ends, and
// fontconfig keeps its configuration; the leak checker at exit would report
// them on every run. The program's own objects are checked for leaks by the
// model and shell test programs, which hide only fontconfig's.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libQt6Gui.so\n"
           "leak:libQt6Quick.so\n"
           "leak:libQt6Core.so\n";
}
