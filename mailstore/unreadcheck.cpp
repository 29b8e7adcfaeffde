// The new-mail check in slices. Where "AdrNew" is there, only the unread links are read: they
// stand together under the user's ID and the mark "*". Without it every link of the user is.
#include "unreadcheck.h"

#include <climits>

#include "mailhandles.h"
#include "valueread.h"

UnreadCheck unreadcheck(const char* user) {
    UnreadCheck c;
    c.user = user;
    return c;
}

MailFind unreadslice(UnreadCheck* c, int most) {
    if (c->done) return MAILFIND_FOUND;
    // An action of this program has it open (a box in the middle of it): a slice would move the
    // cursors that action stands on.
    if (dbAdrMsg) return MAILFIND_BUSY;
    MailAction act({DB_ADRMSG}, MAILWAIT_QUIET);
    if (!act) return openfailed(act);
    IsamIndex* index = ixAdrNew ? ixAdrNew : ixAdrMsg;
    const char* user = c->user.c_str();
    const char* bymark[] = {user, "*", c->after.c_str(), nullptr};
    const char* byuser[] = {user, c->after.c_str(), nullptr};
    int r = isamfind(dbAdrMsg, index, ixAdrNew ? bymark : byuser);
    // The link the last slice ended on has been looked at already.
    if (r == ISAM_EXACT && !c->after.empty()) r = isamnext(dbAdrMsg, index);
    MailLink link;
    for (int n = 0; n < most; ++n, r = isamnext(dbAdrMsg, index)) {
        if (r != 1 && r != ISAM_EXACT && r != ISAM_GREATER) {
            c->done = true;
            break;
        }
        if (!readvalue(index, &link)) continue;  // passed over, as every reader does
        if (!foldequal(link.user.c_str(), user) || (ixAdrNew && !link.unread())) {
            c->done = true;
            break;
        }
        c->after = link.message;
        if (link.unread()) c->unread.push_back({link.message, link.sender});
    }
    return MAILFIND_FOUND;
}

int mailunread(const char* user, std::vector<UnreadMail>* out) {
    UnreadCheck c = unreadcheck(user);
    MailFind r = unreadslice(&c, INT_MAX);
    *out = std::move(c.unread);
    return r == MAILFIND_FOUND ? 1 : -1;
}
