// The address list: every user by name (administrator program). The chosen address goes to the
// address window, locked for the administrator in mode Open.
#include "boardwindows.h"
#include "mailstore.h"
#include "windowdef.h"

static void addresschoose(HWND dialog) {
    if (windowkind(dialog) != CMD_KIND_ADDRESS) return;
    LRESULT i = SendDlgItemMessage(dialog, ID_LIST, LB_GETCURSEL, 0, 0);
    std::string id;
    if (i >= 0)
        id = blocktext(
            reinterpret_cast<HLOCAL>(SendDlgItemMessage(dialog, ID_LIST, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
    // A lock that cannot be written ends the program: nothing else could ever release it.
    if (listchoose(dialog, DB_ADDRESS, id.c_str(), TRUE) != 1) return;
    PostMessage(hwndMain, UM_COMMAND, CMD_SHOW_ADDRESS, 0);
    if (dialog == ListWindow) PostMessage(dialog, UM_COMMAND, CMD_CLOSE, 0);
}

// The entries own the blocks of their user IDs.
static void addresslistclose(HWND dialog) { listdatafree(dialog, ID_LIST); }

extern const LISTWINDOW AddressListWindow = {
    .window = {.templ = "SC_ADDRESSLIST",
               .proc = listwindowproc<AddressListWindow>,
               .routes = {{CMD_MODE_OPEN, CMD_KIND_ADDRESS, CMD_ADDRESS_OPEN}, {CMD_MODE_READ, CMD_KIND_ADDRESS, 0}},
               .showlist = CMD_SHOW_ADDRESS_LIST},
    .fill = addresslistfill,
    .choose = addresschoose,
    .close = addresslistclose,
};
