// Printer set-up: the default printer's driver loaded by name, its DEVICEMODE dialog, and the
// settings that dialog keeps in WIN.INI for the driver's next context.
#include <sys/stat.h>

#include <fstream>

#include "print.h"
#include "printfixture.h"
#include "recprinter.h"
#include "testdriver/testdriver.h"

namespace {

// The ids by which the tests reach controls in the drivers' dialogs; they have to agree with the
// dialog templates. IDC_NOTE is used in both dialogs.
#define IDC_A4 101
#define IDC_LETTER 102
#define IDC_OUTPUT 103
#define IDC_DESTINATION 104
#define IDC_NOTE 105

// Printer set-up as the menu command runs it, on the program's thread.
void setup() {
    drvstart([] {
        printersetup(nullptr);
        return 0;
    });
}

TEST_F(PrintTest, TheFileDriversDialogStoresPaperAndOutput) {
    winini({"[windows]", "device=Office PDF, PDF, ~/prints.pdf"});
    setup();
    HWND d = drvdialog("FILESETUP");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(drvtext(d), " PDF Printer Setup ");
    EXPECT_EQ(drvitemtext(d, IDC_NOTE), "Left empty: the port, ~/prints.pdf");
    // WIN.INI has no [PDF] section yet, so A4 is what the dialog starts from.
    EXPECT_EQ(IsDlgButtonChecked(d, IDC_A4), 1u);
    ASSERT_TRUE(drvclick(drvcontrol(d, IDC_LETTER)));
    // The blanks around the path are there to be removed: WIN.INI must receive it without them.
    // The final slash makes the output a folder, in which the next job gets a file.
    ASSERT_TRUE(drvtypeinto(d, IDC_OUTPUT, "  ~/printouts/ "));
    ASSERT_TRUE(drvclick(drvcontrol(d, IDOK)));
    EXPECT_FALSE(drvrunning());
    EXPECT_EQ(moduleloadcount(), 0) << "the driver is released";
    EXPECT_EQ(wininitext(),
              "[windows]\ndevice=Office PDF, PDF, "
              "~/prints.pdf\n[PDF]\nPaper=Letter\nOutput=~/printouts/\n");

    // The next job is on Letter paper, in the folder.
    ASSERT_EQ(mkdir((dir + "printouts").c_str(), 0755), 0);
    HDC dc = printerdc();
    ASSERT_NE(dc, nullptr);
    POINT page{};
    Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &page);
    // Letter is 8.5 inches wide, which at 300 dots per inch is 2550; A4 would give about 2480.
    EXPECT_EQ(page.x, 2550);
    ASSERT_GT(Escape(dc, STARTDOC, 0, "", nullptr), 0);
    Escape(dc, ENDDOC, 0, nullptr, nullptr);
    DeleteDC(dc);
    EXPECT_EQ(files(dir + "printouts").size(), 1u);

    // The dialog shows what is stored; Cancel keeps it.
    restart();
    setup();
    d = drvdialog("FILESETUP");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(IsDlgButtonChecked(d, IDC_LETTER), 1u);
    EXPECT_EQ(drvitemtext(d, IDC_OUTPUT), "~/printouts/");
    // A4 is ticked and then cancelled, so finding Letter in WIN.INI shows that the click alone
    // stores nothing.
    ASSERT_TRUE(drvclick(drvcontrol(d, IDC_A4)));
    ASSERT_TRUE(drvclick(drvcontrol(d, IDCANCEL)));
    EXPECT_FALSE(drvrunning());
    EXPECT_NE(wininitext().find("Paper=Letter"), std::string::npos);
}

TEST_F(PrintTest, TheCupsDialogOffersTheDestinationsCupsReports) {
    std::string path = getenv("PATH");
    ASSERT_EQ(mkdir((dir + "bin").c_str(), 0755), 0);
    {
        // The script answers -e with two destinations and -d with the default, lab. The stream is
        // a temporary that closes at the end of the statement, so the script is complete before it
        // is run. It gets by on shell built-ins, since PATH will hold just its folder.
        std::ofstream(dir + "bin/lpstat")
            << "#!/bin/sh\ncase \"$1\" in -e) printf 'office\\nlab\\n';; -d) echo 'system default "
               "destination: lab';; esac\n";
    }
    chmod((dir + "bin/lpstat").c_str(), 0755);
    setenv("PATH", (dir + "bin").c_str(), 1);
    winini({"[windows]", "device=Laser,CUPS,lp"});
    setup();
    HWND d = drvdialog("CUPSSETUP");
    ASSERT_NE(d, nullptr);
    std::vector<DRVITEM> list = drvlist(d, IDC_DESTINATION);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].text, "(default destination)");
    EXPECT_EQ(list[1].text, "office");
    EXPECT_EQ(list[2].text, "lab");
    EXPECT_EQ(drvlistsel(d, IDC_DESTINATION), 0);
    EXPECT_EQ(drvitemtext(d, IDC_NOTE), "The default destination is lab.");
    // Entry 0 is the dialog's own default entry, so index 1 is office, the first name lpstat gave.
    ASSERT_TRUE(drvselect(d, IDC_DESTINATION, 1));
    ASSERT_TRUE(drvclick(drvcontrol(d, IDOK)));
    EXPECT_FALSE(drvrunning());
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(wininitext(), "[windows]\ndevice=Laser,CUPS,lp\n[CUPS]\nPaper=A4\nDestination=office\n");
}

// It can be found by name, but its pointers are all null, so set-up has nothing to call in it.
const MODULEDEF nodevicemode{"PLAIN", nullptr, 0, nullptr, nullptr};

TEST_F(PrintTest, SetUpCallsTheDriverWithDeviceAndPortOrDoesNothing) {
    registermodule(&nodevicemode);
    winini({"[windows]", "device=Recorder, RECORD, FILE:"});
    setup();
    ASSERT_EQ(recordedsetups().size(), 1u);
    EXPECT_EQ(recordedsetups()[0].device, "Recorder");
    EXPECT_EQ(recordedsetups()[0].port, "FILE:");
    EXPECT_EQ(moduleloadcount(), 0);
    // The first two entries lack a port, PLAIN has no set-up to offer, and NOSUCH names no
    // registered module. A module loaded on the way must be released even when nothing in it was
    // called.
    for (std::string entry : {"Recorder,RECORD", "Recorder", "Plain,PLAIN,FILE:", "Gone,NOSUCH,FILE:"}) {
        restart();
        registermodule(&nodevicemode);
        winini({"[windows]", "device=" + entry});
        setup();
        EXPECT_FALSE(drvrunning()) << entry << ": no dialog";
        EXPECT_TRUE(recordedsetups().empty()) << entry;
        EXPECT_EQ(moduleloadcount(), 0) << entry;
    }
}

}  // namespace
