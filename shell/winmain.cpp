// The entry of both programs: the main window, the database directory, the databases and their
// field sets, the logon request, and the message loop until the quit request.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "mailsettings.h"
#include "mailstore.h"
#include "shell.h"

static void startvalues(HINSTANCE inst) {
    hInst = inst;
    hwndMain = RecordWindow = ListWindow = 0;
    RecordProc = ListProc = lpEditFilter = 0;
    DbReady = FALSE;
    LogonId[0] = 0;
    CurMode = ReqMode = CMD_MODE_READ;
    CurKind = ReqKind = 0;
    StatusId = 0;
    FocusTarget = 0;
    WatchCount = 6;  // the first tick after the logon looks at once
    Flashing = FALSE;
    mailwatchreset();
    MailInstance = inst;
    MailCreate = Program->admin;
    MailExit = shellquit;
    MailShowError = shellshowerror;
}

static BOOL registerclass(HINSTANCE inst) {
    WNDCLASS wc = {};
    if (GetClassInfo(inst, Program->classname, &wc)) return TRUE;  // an instance before made it
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = WINDOWPROC;
    wc.hInstance = inst;
    wc.hIcon = LoadIcon(inst, MAKEINTRESOURCE(101));
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszMenuName = "LarkpostMenu";
    wc.lpszClassName = Program->classname;
    return RegisterClass(&wc) != 0;
}

void dbpathread(char* dir, int size) {
    // The default is the current directory as a prefix; a directory that has gone away leaves
    // the relative prefix, which the open then reports.
    std::string dflt = dbdirdefault();
    GetProfileString("LARKPOST", "DBPath", dflt.c_str(), dir, size);
}

static int dbdirread(void) {
    // Read into more room than DbDir has, so that a longer value is refused, never cut.
    char dir[DBPATH_READSIZE];
    dbpathread(dir, sizeof dir);
    return dbdirset(dir);
}

// The user ID let in while AddrssDB is empty. One longer than a user ID can be is no ID at
// all, rather than a cut one.
static void bootstrapread(void) {
    char id[256];
    GetProfileString("LARKPOST", "BootstrapUserId", "TALVO", id, sizeof id);
    if (strlen(id) >= sizeof BootstrapUserId) id[0] = 0;
    strcpy(BootstrapUserId, id);
}

int lockwaitread(void) {
    char text[32];
    GetProfileString("LARKPOST", "LockWait", "", text, sizeof text);
    const char* p = text;
    while (*p == ' ') ++p;
    if (!*p) {
        mailsetlockwait(LOCKWAIT_DEFAULT * 1000);
        return 1;
    }
    char* end = nullptr;
    errno = 0;
    long seconds = std::strtol(p, &end, 10);
    while (*end == ' ') ++end;
    if (errno != 0 || *end || end == p || seconds < 0 || seconds > LOCKWAIT_MAX) return -1;
    mailsetlockwait(static_cast<int>(seconds) * 1000);
    return 1;
}

void syncread(void) {
    char sync[16];
    GetProfileString("LARKPOST", "Sync", "full", sync, sizeof sync);
    mailsetsync(sync);
}

[[noreturn]] void shellquit(int code) {
    if (QuitHook) QuitHook();
    mailcloseall();
    std::_Exit(code);
}

int WinMain(HINSTANCE inst, HINSTANCE prev, LPSTR, int show) {
    startvalues(inst);
    if (!prev && !registerclass(inst)) return 1;
    HWND hwnd = CreateWindow(Program->classname, PROGRAM_TITLE, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 2, 2,
                             CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, inst, 0);
    if (!hwnd) return 1;
    ShowWindow(hwnd, show);
    UpdateWindow(hwnd);
    hwndMain = hwnd;

    bootstrapread();
    if (lockwaitread() != 1) {
        errorbox(STR_BADLOCKWAIT, FALSE);
        return 1;
    }
    syncread();
    if (dbdirread() != 1) return 1;
    lpEditFilter = procinstance(MULTILINEEDITFILTER);
    if (!maildbinit()) {
        FreeProcInstance(lpEditFilter);
        return 1;
    }
    if (Program->admin) helpfilewrite();

    DbReady = TRUE;
    menuenable(hwnd, FALSE, CMD_CLOSE, 0);
    PostMessage(hwnd, UM_COMMAND, CMD_LOGON, 0);

    MSG msg = {};
    while (GetMessage(&msg, 0, 0, 0)) {
        if (findkey(&msg)) continue;
        if (IsWindow(RecordWindow) && IsDialogMessage(RecordWindow, &msg)) continue;
        if (IsWindow(ListWindow) && IsDialogMessage(ListWindow, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    maildbexit();  // while the main window is known: the record window releases its record
    hwndMain = 0;
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    FreeProcInstance(lpEditFilter);
    return static_cast<int>(msg.wParam);
}
