// The drivers PDF and PS: each document a new file at the set-up's output, else the port.
#include <cerrno>

#include "cairojob.h"
#include "drivers.h"
#include "outputfile.h"
#include "setupdialog.h"

// Two drivers that write each document to a file of its own and differ only in format. Opening a
// context fixes the target and the format in a CairoJob; each document then creates its file from
// them, draws through the shared cairo entries and ends with the file kept or, on abort, removed.
// The same job serves one document after another until it is closed.
static void* fileopen(LPCSTR driver, bool postscript, LPCSTR port) {
    CairoJob* j = cairojobnew(driver, postscript);
    std::string output = printersetting(driver, "Output");
    j->target = output.empty() ? port : output;
    // Both the setting and the port are empty, so the job is freed here: the caller gets no
    // pointer to close later.
    if (j->target.empty()) {
        printerfailure("no output file or folder is set: name one in Printer Setup.");
        cairojobfree(j);
        return nullptr;
    }
    return j;
}
static void* pdfopen(LPCSTR, LPCSTR port) { return fileopen("PDF", false, port); }
static void* psopen(LPCSTR, LPCSTR port) { return fileopen("PS", true, port); }
static void fileclose(void* job) { cairojobfree((CairoJob*)job); }

// Creates the file only now, so a context that never starts a document leaves none behind. Once
// cairojobstart has f, the job owns it.
static int filestartdoc(void* job, LPCSTR) {
    auto* j = (CairoJob*)job;
    std::string made;
    FILE* f = outputcreate(j->target, j->postscript ? ".ps" : ".pdf", &made);
    if (!f) {
        printerfailure(outputwhy(outputresolve(j->target), errno).c_str());
        return 0;
    }
    return cairojobstart(j, f, made);
}

static int fileenddoc(void* job) {
    auto* j = (CairoJob*)job;
    int r = cairojobend(j);
    j->file.clear();  // the document is the user's now
    return r;
}

static int fileabortdoc(void* job) {
    cairojobdrop((CairoJob*)job);
    return 1;
}

static void pdfdevicemode(HWND owner, HINSTANCE module, LPCSTR, LPCSTR port) {
    setupdialog(owner, module, "PDF", port);
}
static void psdevicemode(HWND owner, HINSTANCE module, LPCSTR, LPCSTR port) { setupdialog(owner, module, "PS", port); }

// Filled by position, so the order must follow the members of PRINTERDRIVER. This table and
// psdriver differ in the open entry alone; the rest read the format from the job.
static const PRINTERDRIVER pdfdriver{pdfopen,   fileclose, cairocaps,     cairomapfont, cairotextwidth, filestartdoc,
                                     cairotext, cairoline, caironewframe, fileenddoc,   fileabortdoc};
static const PRINTERDRIVER psdriver{psopen,    fileclose, cairocaps,     cairomapfont, cairotextwidth, filestartdoc,
                                    cairotext, cairoline, caironewframe, fileenddoc,   fileabortdoc};
static const MODULEEXPORT pdfexports[] = {{"DEVICEMODE", (FARPROC)pdfdevicemode}};
static const MODULEEXPORT psexports[] = {{"DEVICEMODE", (FARPROC)psdevicemode}};
const MODULEDEF PdfModule{"PDF", pdfexports, 1, &pdfdriver, &SetupResources};
const MODULEDEF PsModule{"PS", psexports, 1, &psdriver, &SetupResources};
