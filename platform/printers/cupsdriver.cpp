// The driver CUPS: each document rendered as PDF into a temporary file, which lp takes to the
// destination; a context is made only for a destination that CUPS reports.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "cairojob.h"
#include "cups.h"
#include "drivers.h"
#include "outputfile.h"
#include "platform.h"
#include "setupdialog.h"

static void* cupsopen(LPCSTR device, LPCSTR) {
    std::string dest = cupsdestination(device);
    if (dest.empty()) {
        printerfailure(cupsmissing(device).c_str());
        return nullptr;
    }
    CairoJob* j = cairojobnew("CUPS", false);
    j->target = dest;
    return j;
}
static void cupsclose(void* job) { cairojobfree((CairoJob*)job); }

static int cupsstartdoc(void* job, LPCSTR) {
    const char* tmp = getenv("TMPDIR");
    std::string program = GetProgramShortName();
    std::string name =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/" + (program.empty() ? "print" : program) + "-XXXXXX.pdf";
    int fd = mkostemps(name.data(), 4, O_CLOEXEC);
    if (fd < 0) {
        printerfailure(outputwhy(name, errno).c_str());
        return 0;
    }
    FILE* f = fdopen(fd, "wb");
    if (!f) {
        close(fd);
        unlink(name.c_str());
        return 0;
    }
    return cairojobstart((CairoJob*)job, f, name);
}

// The spooler has its own copy once lp returns: the temporary file goes either way.
static int cupsenddoc(void* job) {
    auto* j = (CairoJob*)job;
    int r = cairojobend(j);
    if (r > 0 && cupssubmit(j->target, j->file, j->paper) < 0) {
        printerfailure(("lp did not take the document for the CUPS destination \"" + j->target + "\".").c_str());
        r = SP_ERROR;
    }
    if (!j->file.empty()) unlink(j->file.c_str());
    j->file.clear();
    return r;
}

static int cupsabortdoc(void* job) {
    cairojobdrop((CairoJob*)job);
    return 1;
}

static void cupsdevicemode(HWND owner, HINSTANCE module, LPCSTR, LPCSTR port) {
    setupdialog(owner, module, "CUPS", port);
}

static const PRINTERDRIVER cupsdriver{cupsopen,  cupsclose, cairocaps,     cairomapfont, cairotextwidth, cupsstartdoc,
                                      cairotext, cairoline, caironewframe, cupsenddoc,   cupsabortdoc};
static const MODULEEXPORT cupsexports[] = {{"DEVICEMODE", (FARPROC)cupsdevicemode}};
const MODULEDEF CupsModule{"CUPS", cupsexports, 1, &cupsdriver, &SetupResources};
