// End-to-end tests of terminal programs: a program runs in a detached tmux session of a fixed
// size on a private tmux server, the test sends it keys, text, pastes and mouse events, waits
// until the screen shows what it expects (never a fixed sleep) and reads the screen.
//
// Every session has its own server socket (tmux -L), so tests running side by side never meet;
// tmuxend() (also run by the destructor) kills the server on every path. A program started with
// tmuxstart runs under `timeout`, so that even a test process that dies leaves no server behind
// for long.
//
// LARK_E2E_WRITEDELAY=US in the environment holds every write of a program started with
// tmuxstart back US microseconds (strace): a slow terminal, on which a frame arrives a row at a
// time, for showing up tests that assume more of the terminal than it promises.
#pragma once

#include <string>
#include <vector>

struct TMUX {
    std::string socket;
    int cols = 80, rows = 24;
    bool running = false;
    ~TMUX();
};

bool tmuxavailable(void);
// Starts command (an argv, run through the shell's exec with env set) in a cols x rows session.
// After the program ends the pane shows "[exited N]" with its exit status.
bool tmuxstart(TMUX* t, const std::vector<std::string>& argv, int cols = 80, int rows = 24,
               const std::vector<std::string>& env = {});
// The same from an interactive shell with job control (bash), as a user starts it.
bool tmuxstartinshell(TMUX* t, const std::vector<std::string>& argv, int cols = 80, int rows = 24);
void tmuxend(TMUX* t);

// tmux key names ("M-f", "F10", "Enter", "Tab", "BTab", "Escape", "Down", "C-z", ...).
bool tmuxkeys(TMUX* t, const std::vector<std::string>& keys);
bool tmuxtype(TMUX* t, const std::string& utf8);        // literally, character by character
bool tmuxpaste(TMUX* t, const std::string& text);       // as the terminal pastes (bracketed)
bool tmuxsendbytes(TMUX* t, const std::string& bytes);  // as they stand, valid UTF-8 or not
// Mouse reports as an xterm sends them (X10 encoding); columns and rows from 0.
bool tmuxclick(TMUX* t, int col, int row, int clicks = 1);
bool tmuxwheel(TMUX* t, int col, int row, int lines);  // lines > 0: away from the user
bool tmuxresize(TMUX* t, int cols, int rows);
bool tmuxsignal(TMUX* t, int sig, bool group = false);  // to the program (or all) in the pane
// Waits until sig is pending for the program (one stopped with SIGSTOP takes none); false on
// timing out.
bool tmuxsignalpending(TMUX* t, int sig, int timeoutms = 20000);
std::string tmuxformat(TMUX* t, const std::string& format);  // a tmux format of the pane

std::vector<std::string> tmuxscreen(TMUX* t);                    // the rows as text
std::string tmuxrow(TMUX* t, int row, bool attributes = false);  // with SGR escapes when asked
std::string tmuxbuffer(TMUX* t);                                 // tmux's paste buffer (what OSC 52 set)
// Waits until some row contains text (or, with gone, until none does); false on timing out.
// The default is generous: a wait ends as soon as the screen shows the text, and a loaded
// machine (the whole suite running at once) can take seconds to draw.
bool tmuxwait(TMUX* t, const std::string& text, int timeoutms = 20000, bool gone = false);
// Waits until some row contains text, and tells where: the row and the cell column of its first
// character (narrow text before it only). A frame reaches the terminal a piece at a time, so a
// text drawn together with one already seen may still be on its way.
bool tmuxfind(TMUX* t, const std::string& text, int* col, int* row, int timeoutms = 20000);
// Waits until a predicate over the screen holds.
bool tmuxwaitfor(TMUX* t, bool (*pred)(const std::vector<std::string>&, void*), void* arg, int timeoutms = 20000);
std::string tmuxdump(TMUX* t);  // the screen, for failure messages
