// fontconfig keeps its configuration for the life of the process, and the
// application object loads it at start; the leak checker at exit would
// otherwise report it for every run of these tests. The PDF module loses a
// few of its own loader's objects when a document still loading is let go,
// as the review queue's read-ahead does when the reviewer moves on (the
// module's objects, never ours).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libQt6Pdf.so\n";
}
