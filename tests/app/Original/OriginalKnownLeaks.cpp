// Leaks of libraries below the shell that the leak checker would report at
// exit: fontconfig keeps its configuration for the life of the process, and
// QtPdf keeps a small object of a document whose loading failed.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libQt6Pdf.so\n";
}
