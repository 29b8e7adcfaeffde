// fontconfig keeps its pattern caches for the life of the process, behind pointers the leak
// checker does not follow (pango fills them from a thread of its own): not leaks of ours.
extern "C" const char* __lsan_default_suppressions(void) { return "leak:libfontconfig.so\n"; }
