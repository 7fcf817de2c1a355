// fontconfig keeps its configuration for the life of the process; the leak
// checker at exit would otherwise report it for every test that draws a sheet.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
