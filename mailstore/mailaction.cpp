// The scoped action: the databases of one user action opened and held as a set.
#include "mailaction.h"

#include <chrono>

#include "isam.h"
#include "mailschema.h"

// How long the quiet wait of the watch lasts at most, in milliseconds.
static constexpr int quietwait = 250;

MailAction::MailAction(std::initializer_list<int> list, MailWait wait) {
    // In number order, whatever order the caller named them in: two programs that each
    // wait for a set never hold part of the other's while they wait.
    for (int n = DB_TOPIC; n <= DB_TOPMSG && count < most; ++n)
        for (int m : list)
            if (m == n) {
                numbers[count++] = n;
                break;
            }
    int budget = wait == MAILWAIT_QUIET && isamlockwait > quietwait ? quietwait : isamlockwait;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(budget);
    int saved = isamlockwait;
    for (int i = 0; i < count && failure == MAILOPEN_OK; ++i) {
        const MailDbDef* def = maildbdef(numbers[i]);
        if (!*def->handle) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            isamlockwait = left.count() > 0 ? static_cast<int>(left.count()) : 0;
            failure = maildbtry(numbers[i]);
            opened[i] = failure == MAILOPEN_OK;
        }
        if (failure == MAILOPEN_OK) {
            if (isamhold(*def->handle) == 1)
                held[i] = true;
            else
                failure = MAILOPEN_UNUSABLE;
        }
        if (failure != MAILOPEN_OK) failed = numbers[i];
    }
    isamlockwait = saved;
    if (failure == MAILOPEN_OK) begin();
    if (failure == MAILOPEN_OK) return;
    int err = isamerrno;
    end();  // none stays open while the box waits
    isamerrno = err;
    // A database that has gone away leaves the program nothing to go on with, quiet or not.
    if (failure == MAILOPEN_MISSING) errorbox(STR_DBNOTOPEN, TRUE);
    if (wait == MAILWAIT_QUIET)
        isamerrno = ISAM_ENOERROR;
    else
        maildbreport(failed, failure, FALSE);
}

// Only the action that opened every database of a set of several: an inner one
// works inside the outer one's change, and one database's close commits it.
void MailAction::begin() {
    IsamDb* dbs[most];
    for (int i = 0; i < count; ++i) {
        if (!opened[i]) return;
        dbs[i] = *maildbdef(numbers[i])->handle;
    }
    if (count < 2) return;
    change = isambegin(dbs, count);
    if (!change) {
        failure = MAILOPEN_UNUSABLE;
        failed = numbers[0];
    }
}

bool MailAction::commit() {
    if (failure != MAILOPEN_OK) return false;
    if (!change) return true;
    IsamChange* c = change;
    change = nullptr;
    return isamcommit(c) == 1;
}

MailAction::~MailAction() {
    // Not committed: nothing of it stays.
    if (change) isamrollback(change);
    change = nullptr;
    end();
}

void MailAction::end() {
    for (int i = count - 1; i >= 0; --i) {
        const MailDbDef* def = maildbdef(numbers[i]);
        if (held[i]) isamrelease(*def->handle);
        if (opened[i]) maildbclose(numbers[i]);
        held[i] = opened[i] = false;
    }
}
