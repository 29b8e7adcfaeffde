#include "addresspassword.h"

#include "mailfind.h"
#include "mailhandles.h"
#include "mailschema.h"

int addresspasswordset(const char* userid, const char* oldvalue, const char* newvalue) {
    MailAction act({DB_ADDRESS});
    if (!act) return -1;
    MailAddress adr;
    // Found exactly and read whole, or nothing is rewritten; the find leaves the cursor on it.
    if (addresslogonfind(userid, oldvalue, &adr) != MAILFIND_FOUND) return 0;
    adr.password = newvalue;
    return isamrewrite(dbAddress, ixUsrPswrd, valuetexts(adr).data()) == 1 ? 1 : 0;
}
