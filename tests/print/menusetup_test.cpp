// Printer set-up from the program's File menu, with the real main window.
#include "appfixture.h"
#include "printers.h"
#include "recprinter.h"

namespace {

TEST_F(AppTest, PrinterSetupFromTheFileMenuOpensTheDriversDialogOverTheMainWindow) {
    // The Recorder driver notes each set-up call in place of a dialog, which lets the test read
    // the owner and device it was given.
    winini({"DBPath=" + dir, "[windows]", "device=Recorder, RECORD, FILE:"});
    createdatabases();
    adduser("bob", "pw");
    registerprinterdrivers();
    start(&TestPost);
    logon("bob", "pw");
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Printer Setup..."));
    ASSERT_EQ(recordedsetups().size(), 1u);
    EXPECT_EQ(recordedsetups()[0].owner, drvmainwindow());
    EXPECT_EQ(recordedsetups()[0].device, "Recorder");

    // The ini changes while the program runs, and the next menu choice must already open the other
    // driver's dialog: the device is not remembered from the first.
    winini({"DBPath=" + dir, "[windows]", "device=PDF Printer,PDF,~/prints/"});
    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Printer Setup..."));
    HWND d = drvdialog("FILESETUP");
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(drvenabled(drvmainwindow())) << "the dialog is modal";
    ASSERT_TRUE(drvclick(drvcontrol(d, IDCANCEL)));
    EXPECT_TRUE(drvenabled(drvmainwindow()));
    // Neither set-up may leave a module load counted.
    EXPECT_EQ(moduleloadcount(), 0);
    finish();
}

}  // namespace
