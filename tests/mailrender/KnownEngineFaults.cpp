// The web engine is a prebuilt library: the sanitizers of our test build see
// its own allocations too. Chromium frees some objects through a base class
// of another size (which ASan reports as a type mismatch), and its and Qt's
// objects made once per process, the engine's thread and application among
// them, live until the process ends.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6WebEngineCore.so\n"
           "leak:libQt6Core.so\n"
           "leak:libQt6Gui.so\n"
           "leak:libQt6Widgets.so\n"
           "leak:libQt6Quick.so\n"
           "leak:libQt6Qml.so\n"
           "leak:libfontconfig.so\n";
}
