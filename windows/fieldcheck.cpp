// Before a record is saved: whether its texts fit the database, with a box that names the field
// by its label in the window when one does not. A text that would make a key too long for its
// index, or the record too long for the file, is refused before anything is written: the engine
// would write the record and then fail on its key.
#include <string>

#include "mailschema.h"
#include "mailwindows.h"
#include "mailwrite.h"

int fieldcheck(HWND dialog, int number, const int* labels) {
    int field;
    MailWrite fits = recordfits(number, &field);
    if (fits == MAILWRITE_DONE) return 1;
    if (fits == MAILWRITE_NOTOPEN) return -1;
    int label = field >= 0 && field < maildbdef(number)->nfields ? labels[field] : 0;
    char text[80] = "";
    if (label) GetDlgItemText(dialog, label, text, sizeof text);
    std::string name;
    for (const char* p = text; *p; ++p)
        if (*p != '&' && *p != ':') name += *p;
    if (name.empty())
        errorbox(STR_SAVEFAILED, FALSE);
    else
        errorboxfor(STR_TOOLONG, name.c_str(), FALSE);
    return -1;
}
