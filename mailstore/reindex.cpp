// Re-indexing: every database gets the named indexes it lacks. isamaddindex
// refuses a name the database has already, so indexes present stay as they are.
#include "isam.h"
#include "mailschema.h"
#include "mailstore.h"

void reindexall(HWND mainwindow) {
    // No pointer while the command runs: the message loop does not run meanwhile.
    WORD classcursor = SetClassWord(mainwindow, GCW_HCURSOR, 0);
    HCURSOR cursor = SetCursor(nullptr);
    for (int number = DB_TOPIC; number <= DB_TOPMSG; ++number) {
        // A database that cannot be opened was reported by maildbopen; closing
        // it would end the program with "Database not open".
        if (maildbopen(number) != 1) continue;
        const MailDbDef* def = maildbdef(number);
        IsamDb* db = *def->handle;
        for (int i = 0; i < def->nindexes; ++i) isamaddindex(db, def->indexes[i].name, def->indexes[i].fields);
        maildbclose(number);  // the next open looks the index handles up again
    }
    SetClassWord(mainwindow, GCW_HCURSOR, classcursor);
    SetCursor(cursor);

    char text[80] = "";
    char caption[25] = "";
    LoadString(MailInstance, STR_REINDEXED, text, sizeof text);
    LoadString(MailInstance, STR_CONFIRMATION, caption, sizeof caption);
    HWND focus = GetFocus();
    MessageBox(mainwindow, text, caption, MB_OK);
    if (focus) SetFocus(focus);
}
