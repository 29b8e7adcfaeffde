// The shell's state of one program instance; WinMain sets it to its start values.
#include "shell.h"

const PROGRAMDEF* Program;
HINSTANCE hInst;
HWND hwndMain;
HWND RecordWindow;
HWND ListWindow;
FARPROC RecordProc;
FARPROC ListProc;
BOOL DbReady;
FARPROC lpEditFilter;
char LogonId[LOGONID_SIZE];
char BootstrapUserId[LOGONID_SIZE];

int CurMode, ReqMode, CurKind, ReqKind;
int StatusId;
HWND FocusTarget;
int WatchCount;
BOOL Flashing;

void (*QuitHook)(void);
int (*LogonTask)(void);
