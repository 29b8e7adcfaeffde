// The recording printer driver "RECORD": jobs drawn onto memory that tests read.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../printdrv.h"
#include "../recprinter.h"
#include "core.h"

// Carries out the printer driver calls by appending to lists in memory, which tests read back
// through recordedjobs and recordedsetups. recopen adds a record and returns a Job that leads
// later calls to it. Starting a document opens its first page, each new frame opens another, and
// text and lines go onto the last page. recordfailnext queues an escape that is to fail, and the
// matching driver call uses that entry up. registerbuiltinmodules empties all the lists.
static std::vector<RECJOB> jobs;
static std::vector<RECSETUP> setups;
static std::vector<int> failures;

const std::vector<RECJOB>& recordedjobs(void) { return jobs; }
const std::vector<RECSETUP>& recordedsetups(void) { return setups; }
void recordfailnext(int escape) { failures.push_back(escape); }

// Removes a single entry, so one request fails one call and two equal requests fail two.
static bool fails(int escape) {
    auto it = std::find(failures.begin(), failures.end(), escape);
    if (it == failures.end()) return false;
    failures.erase(it);
    return true;
}

struct Job {
    // An index and not a pointer, because the vector moves its records when it grows.
    size_t index;  // in jobs
};

static void* recopen(LPCSTR device, LPCSTR port) {
    jobs.push_back(RECJOB{device, port, "", {}, false, false, false});
    return new Job{jobs.size() - 1};
}
// Frees only the handle; the record stays in jobs for the tests to read.
static void recclose(void* j) { delete (Job*)j; }
// The reference holds only until the next recopen, which may move the records.
static RECJOB& jobof(void* j) { return jobs[((Job*)j)->index]; }

static void reccaps(void*, PRINTERCAPS* c) { *c = PRINTERCAPS{2400, 3150, 2550, 3300, 75, 75, 300, 300}; }

static void recmapfont(void*, const LOGFONT* want, BKFONT* got, TEXTMETRIC* tm) {
    // A height of 0 gives 50, and a negative one counts by its size, so -40 gives 40.
    int h = want->lfHeight == 0 ? 50 : abs(want->lfHeight);
    *got = BKFONT{};
    snprintf(got->face, sizeof got->face, "%s", want->lfFaceName[0] ? want->lfFaceName : "Courier");
    got->height = h;
    // The metrics are fixed fractions of the height: 50 gives a width of 30, an ascent of 40, a
    // descent of 10 and an external leading of 4.
    got->avgwidth = h * 3 / 5;
    got->weight = want->lfWeight ? want->lfWeight : FW_NORMAL;
    got->italic = want->lfItalic;
    got->underline = want->lfUnderline;
    *tm = TEXTMETRIC{};
    tm->tmHeight = h;
    tm->tmAscent = h * 4 / 5;
    // Taken as the remainder, so that ascent and descent add up to the height despite rounding.
    tm->tmDescent = h - tm->tmAscent;
    tm->tmExternalLeading = std::max(1, h / 12);
    tm->tmAveCharWidth = got->avgwidth;
    tm->tmMaxCharWidth = h;
    tm->tmWeight = got->weight;
    tm->tmItalic = got->italic;
    tm->tmUnderlined = got->underline;
}

static int rectextwidth(void*, const BKFONT* f, LPCSTR s, int len) { return defaulttextwidth(f, s, len); }

static int recstartdoc(void* j, LPCSTR name) {
    // Escape takes 0 as not started, and no page is opened.
    if (fails(STARTDOC)) return 0;
    RECJOB& r = jobof(j);
    r.docname = name;
    r.started = true;
    r.pages.push_back(RECPAGE{});
    return 1;
}

static void rectext(void* j, int x, int y, LPCSTR s, int len, const BKFONT* f, COLORREF) {
    RECJOB& r = jobof(j);
    // Before the document is started there is no page, and what is drawn is dropped.
    if (r.pages.empty()) return;
    r.pages.back().items.push_back(RECITEM{false, x, y, 0, 0, std::string(s, (size_t)len), f->face, f->height,
                                           f->weight, f->italic != 0, f->underline != 0});
}

static void recline(void* j, int x1, int y1, int x2, int y2, COLORREF) {
    RECJOB& r = jobof(j);
    if (r.pages.empty()) return;
    r.pages.back().items.push_back(RECITEM{true, x1, y1, x2, y2, "", "", 0, 0, false, false});
}

static int recnewframe(void* j) {
    if (fails(NEWFRAME)) return SP_ERROR;
    jobof(j).pages.push_back(RECPAGE{});
    return 1;
}

static int recenddoc(void* j) {
    // A requested failure leaves the record as it was, with ended still false.
    if (fails(ENDDOC)) return SP_ERROR;
    RECJOB& r = jobof(j);
    // The page opened by the last NEWFRAME was never drawn on: it is no page.
    if (!r.pages.empty() && r.pages.back().items.empty()) r.pages.pop_back();
    r.ended = true;
    return 1;
}

static int recabortdoc(void* j) {
    // The pages drawn so far are kept, so a test can see how far the job got.
    jobof(j).aborted = true;
    return 1;
}

// Reached by name through the export table as a plain FARPROC, so a caller must cast it back to
// exactly this signature.
static void recdevicemode(HWND owner, HINSTANCE, LPCSTR device, LPCSTR port) {
    setups.push_back(RECSETUP{owner, device ? device : "", port ? port : ""});
}

// The entries are matched by position and must keep the order of the members of PRINTERDRIVER.
static const PRINTERDRIVER recorder{recopen, recclose, reccaps,     recmapfont, rectextwidth, recstartdoc,
                                    rectext, recline,  recnewframe, recenddoc,  recabortdoc};
static const MODULEEXPORT recexports[] = {{"DEVICEMODE", (FARPROC)recdevicemode}};
static const MODULEDEF recmodule{"RECORD", recexports, 1, &recorder, nullptr};

// A Job opened before this call must not be used for printing afterwards, as its index no longer
// leads to its record.
void registerbuiltinmodules(void) {
    jobs.clear();
    setups.clear();
    failures.clear();
    registermodule(&recmodule);
}
