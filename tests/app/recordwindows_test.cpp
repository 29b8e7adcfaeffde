// The real windows as the main window opens them by the File menu's routes: each is titled with
// the user, a new record has nothing to delete, list or print, and Escape and the close box
// close it with the report to the main window.
#include "boardfixture.h"
#include "mailstore.h"

struct RouteWindow {
    const char* item;
    const char* templ;
    const char* caption;
    bool newrecord;
};

TEST_F(BoardTest, EveryRouteOpensItsWindowTitledAndItClosesReportingBack) {
    put(DB_TOPIC, {id(0), "Canteen", "", ""});
    put(DB_MSG, {id(0), "Picnic", "", "B", "", "ALICE"});
    put(DB_MSG, {id(1), "Lunch", "", "M", "", "ALICE"});
    run(&BoardAdmin);
    const RouteWindow cases[] = {
        {"File/Bulletin/New", "SC_MESSAGE", " Bulletin Board ", true},
        {"File/Bulletin/Open", "SC_MESSAGELIST", " Bulletin List ", false},
        {"File/Bulletin/Read", "SC_TOPICLIST", " Topic List ", false},
        {"File/Mail/New", "SC_MAIL", " Send Mail ", true},
        {"File/Mail/Open", "SC_MAILLIST", " Mail List ", false},
        {"File/Mail/Read", "SC_NEWMAIL", " New Mail ", false},
        {"File/Topic/New", "SC_TOPIC", " Topics ", true},
        {"File/Topic/Open", "SC_TOPICLIST", " Topic List ", false},
        {"File/Address/New", "SC_ADDRESS", " Address ", true},
        {"File/Address/Open", "SC_ADDRESSLIST", " Address List ", false},
    };
    for (const RouteWindow& c : cases)
        for (bool closebox : {false, true}) {
            SCOPED_TRACE(std::string(c.item) + (closebox ? ", the close box" : ", Escape"));
            ASSERT_TRUE(drvmenu(drvmainwindow(), c.item));
            HWND d = window(c.templ);
            EXPECT_EQ(d, RecordWindow);
            EXPECT_EQ(drvtext(d), std::string(c.caption) + "   User ALICE ");
            if (c.newrecord) {
                for (int button : {CMD_DELETE, CMD_LIST, CMD_PRINT}) EXPECT_FALSE(drvenabled(drvcontrol(d, button)));
            }
            if (closebox)
                drvcall([d] { PostMessage(d, WM_CLOSE, 0, 0); });
            else
                ASSERT_TRUE(drvkey(VK_ESCAPE));
            EXPECT_FALSE(IsWindow(d));
            EXPECT_EQ(RecordWindow, nullptr);
            EXPECT_EQ(status(), "Choose an item from the File menu.");
        }
    finish();
}
