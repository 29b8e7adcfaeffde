// The keyboard after a modal step taken from a record window: Print, Help About and Printer
// Setup (OK or Escape) give the focus back to the control that had it.
#include <sys/stat.h>

#include "boardcontrols.h"
#include "boardfixture.h"
#include "mailstore.h"
#include "printers.h"
#include "shell.h"

namespace {

class FocusBackTest : public BoardTest {
   protected:
    void SetUp() override {
        BoardTest::SetUp();
        ASSERT_EQ(mkdir((dir + "prints").c_str(), 0755), 0);
        winini({"DBPath=" + dir, "[windows]", "device=PDF Printer, PDF, " + dir + "prints/"});
        registerprinterdrivers();
        put(DB_TOPIC, {id(0), "Safety", "Drills", ""});
        run(&BoardAdmin);
    }
};

TEST_F(FocusBackTest, TheKeysGoToTheRecordWindowAgain) {
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Topic/Open"));
    choose(window("SC_TOPICLIST"), "Safety");
    HWND d = window("SC_TOPIC");
    HWND text = drvcontrol(d, ID_DESCRIPTION);
    struct Step {
        const char* name;
        void (*take)(HWND d);
    } steps[] = {
        {"About, Escape",
         [](HWND) {
             ASSERT_TRUE(drvmenu(drvmainwindow(), "Help/About..."));
             ASSERT_TRUE(drvkey(VK_ESCAPE));
         }},
        {"About, OK",
         [](HWND) {
             ASSERT_TRUE(drvmenu(drvmainwindow(), "Help/About..."));
             ASSERT_TRUE(drvkey(VK_RETURN));
         }},
        {"Printer Setup, Escape",
         [](HWND) {
             ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Printer Setup..."));
             ASSERT_NE(drvdialog("FILESETUP"), nullptr);
             ASSERT_TRUE(drvkey(VK_ESCAPE));
         }},
        {"Printer Setup, OK",
         [](HWND) {
             ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Printer Setup..."));
             ASSERT_TRUE(drvclick(drvcontrol(drvdialog("FILESETUP"), IDOK)));
         }},
        {"Print by its mnemonic",
         [](HWND dialog) {
             ASSERT_TRUE(drvkey('P', KM_ALT));
             EXPECT_TRUE(drvenabled(dialog));
         }},
    };
    std::string typed = "Drills";
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(drvclick(text));
        ASSERT_TRUE(drvkey(VK_END, KM_CTRL));
        s.take(d);
        EXPECT_EQ(drvfocus(), text);
        ASSERT_TRUE(drvtype("x"));
        typed += "x";
        EXPECT_EQ(drvitemtext(d, ID_DESCRIPTION), typed);
    }
    // A click on Print leaves the focus on the button, as a click does.
    ASSERT_TRUE(drvclick(drvcontrol(d, CMD_PRINT)));
    EXPECT_EQ(drvfocus(), drvcontrol(d, CMD_PRINT));
    closerecord(d, true);  // what was typed was never saved
    finish();
}

}  // namespace
