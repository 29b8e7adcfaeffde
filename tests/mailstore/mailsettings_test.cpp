// The engine's settings as the programs set them through the mail store, and the file names
// the new-mail watch looks at.
#include <gtest/gtest.h>

#include <cstring>

#include "isam.h"
#include "mailschema.h"
#include "mailsettings.h"
#include "mailstore.h"

TEST(MailSettings, SyncNamesAnyCaseAndAnUnknownOneIsFull) {
    const struct {
        const char* name;
        int level;
    } cases[] = {{"off", ISAM_SYNC_OFF},
                 {"NORMAL", ISAM_SYNC_NORMAL},
                 {"Full", ISAM_SYNC_FULL},
                 {"fast", ISAM_SYNC_FULL},
                 {"", ISAM_SYNC_FULL}};
    for (const auto& c : cases) {
        isamsync = c.level == ISAM_SYNC_OFF ? ISAM_SYNC_FULL : ISAM_SYNC_OFF;  // not the answer
        mailsetsync(c.name);
        EXPECT_EQ(isamsync, c.level) << '"' << c.name << '"';
    }
    mailsetlockwait(2500);
    EXPECT_EQ(isamlockwait, 2500);
}

TEST(MailSettings, DatabaseFilesAreNamedInTheDatabaseDirectory) {
    std::strcpy(DbDir, "/srv/lark/");
    std::string dat, idx;
    ASSERT_EQ(maildbfiles(DB_ADRMSG, &dat, &idx), 1);
    EXPECT_EQ(dat, "/srv/lark/ADRMSGDB.DB");
    EXPECT_EQ(idx, "/srv/lark/ADRMSGDB.IDX");
    for (int number : {0, DB_TOPMSG + 1}) EXPECT_EQ(maildbfiles(number, &dat, &idx), -1) << number;
    DbDir[0] = 0;
}
