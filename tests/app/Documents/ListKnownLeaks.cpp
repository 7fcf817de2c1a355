// fontconfig keeps its configuration for the life of the process, and the
// application object loads it at start; the leak checker at exit would
// otherwise report it for every run of these tests.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
