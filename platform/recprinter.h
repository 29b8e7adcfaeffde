// The built-in printer driver "RECORD": every job is kept in memory for tests to read. A page is
// 2550x3300 pixels at 300 dpi with a printable area of 2400x3150 at 75,75; the default font is
// 50 pixels high with an external leading of 4 and an average width of 30; any height asked for
// is given.
#pragma once

#include <string>
#include <vector>

#include "platform.h"

struct RECITEM {
    bool line;  // a line from x,y to x2,y2; else a text run at x,y
    int x, y, x2, y2;
    std::string text;
    std::string face;
    int height, weight;
    bool italic, underline;
};
struct RECPAGE {
    std::vector<RECITEM> items;
};
struct RECJOB {
    std::string device, port, docname;
    std::vector<RECPAGE> pages;  // ended pages, then the page being drawn
    bool started, ended, aborted;
};
struct RECSETUP {  // a call of the driver's DEVICEMODE entry
    HWND owner;
    std::string device, port;
};

const std::vector<RECJOB>& recordedjobs(void);
const std::vector<RECSETUP>& recordedsetups(void);
// Makes the next call of an escape fail: STARTDOC with 0, NEWFRAME and ENDDOC with SP_ERROR.
void recordfailnext(int escape);
