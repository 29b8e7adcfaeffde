// One user action on the mail store. It names the databases the action needs;
// they are opened and held together, all of them or none, waiting for the set up
// to isamlockwait, and released and closed again on every way out of the action.
//
//     MailAction act({DB_MSG, DB_ADRMSG});
//     if (!act) return;  // the box has told the user; nothing was written
//     ... the steps ...
//     if (!stepsfailed && act.commit()) { /* stored, every part of it */ }
//
// What an action over several databases writes is one change of the engine's:
// stored by commit() on all of them at once, or on none. An action left without
// commit() (a step failed, an early return) is rolled back when it ends, so a
// forgotten commit loses the action whole, never half of it. An action over one
// database is the engine's own action on it, committed by its close.
//
// An action inside another (a helper that takes its own) leaves the databases the
// outer one opened as they are: only what it opened itself is closed again, and
// its commit() leaves the outer one's change to the outer one.
#pragma once

#include <initializer_list>

#include "mailstore.h"

struct IsamChange;  // the engine's change over several databases

enum MailWait {
    MAILWAIT_FULL,   // up to isamlockwait; a failure is told in a box
    MAILWAIT_QUIET,  // a moment at most, and no box: the new-mail watch tries again later
};

class MailAction {
   public:
    explicit MailAction(std::initializer_list<int> numbers, MailWait wait = MAILWAIT_FULL);
    ~MailAction();
    MailAction(const MailAction&) = delete;
    MailAction& operator=(const MailAction&) = delete;

    // Whether every database of the set is open and held.
    explicit operator bool() const { return failure == MAILOPEN_OK; }
    MailOpen result() const { return failure; }

    // Stores what the action wrote: true when it is all stored (or left to an outer
    // action), false when nothing of it is (the engine's reason in isamerrno). No
    // box: the caller tells the failure as its own. Once only.
    bool commit();

   private:
    static constexpr int most = 5;
    int numbers[most];
    int count = 0;
    bool opened[most] = {};  // by this action, so closed by it
    bool held[most] = {};
    MailOpen failure = MAILOPEN_OK;
    int failed = -1;  // the database the box names
    IsamChange* change = nullptr;

    void begin();
    void end();
};
