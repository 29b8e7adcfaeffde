// Print in the real topic, bulletin and address windows of larkadmin: the PDF they produce.
#include <sys/stat.h>

#include "boardcontrols.h"
#include "boardfixture.h"
#include "mailstore.h"
#include "printers.h"
#include "printfixture.h"

namespace {

// Win.ini names the prints folder as the port of the device, so each job of the program lands
// there and can be counted. The folder, the ini and the driver registration are all in place
// before run() starts the program.
class BoardPrintTest : public BoardTest {
   protected:
    std::string prints;
    void SetUp() override {
        BoardTest::SetUp();
        // The slash at the end is needed twice: the port names a folder, and print() appends bare
        // file names to it.
        prints = dir + "prints/";
        ASSERT_EQ(mkdir(prints.c_str(), 0755), 0);
        winini({"DBPath=" + dir, "[windows]", "device=PDF Printer, PDF, " + prints});
        registerprinterdrivers();
        run(&BoardAdmin);
    }
    // Print in the window; the one new PDF's pages.
    std::vector<std::vector<std::string>> print(HWND d) {
        click(d, CMD_PRINT);
        EXPECT_TRUE(drvenabled(d)) << "enabled again after the job";
        EXPECT_TRUE(drvenabled(drvmainwindow()));
        std::vector<std::string> made = PrintTest::filesin(prints);
        EXPECT_EQ(made.size(), 1u);
        // The EXPECT above does not leave the function, so without this return a job that made no
        // file would index an empty list.
        if (made.empty()) return {};
        auto pages = PrintTest::pdfpages(prints + made[0]);
        // Removed so that the next call finds exactly one file again; the test below prints three
        // times into the same folder.
        unlink((prints + made[0]).c_str());
        return pages;
    }
};

using Pages = std::vector<std::vector<std::string>>;

TEST_F(BoardPrintTest, TopicBulletinAndAddressWindowsPrintWhatTheyShow) {
    put(DB_TOPIC, {id(0), "Safety", "Drills and exits.\r\nAsk the warden.", ""});
    put(DB_TOPIC, {id(1), "Sales", "", ""});
    put(DB_MSG, {id(0), "Fire drill", "Friday at ten.", "B", "", "bob"});
    // Links bulletin 0 to topic 0, Safety. Sales gets no link, so it must be missing from the
    // printed bulletin.
    put(DB_TOPMSG, {id(0), id(0)});
    adduser("carol", "pw", "Carol Cole");

    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Topic/Open"));
    choose(window("SC_TOPICLIST"), "Safety");
    HWND d = window("SC_TOPIC");
    EXPECT_EQ(print(d), (Pages{{"Larkpost", "Topic: Safety", "Drills and exits.", "Ask the warden."}}));
    click(d, CMD_CLOSE);

    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Bulletin/Open"));
    choose(window("SC_MESSAGELIST"), "Fire drill");
    d = window("SC_MESSAGE");
    // Under "Topics List:" the topics the bulletin is filed under, not the ones it could be.
    EXPECT_EQ(print(d), (Pages{{"Larkpost", "Subject: Fire drill", "Topics List:", "Safety", "Friday at ten."}}));
    click(d, CMD_CLOSE);

    ASSERT_TRUE(drvmenu(drvmainwindow(), "File/Address/Open"));
    choose(window("SC_ADDRESSLIST"), "Carol Cole");
    d = window("SC_ADDRESS");
    // The whole page is compared, so the password "pw" turning up in print would fail here.
    EXPECT_EQ(print(d), (Pages{{"Larkpost", "User ID: carol", "Name: Carol Cole"}}));
    click(d, CMD_CLOSE);
    finish();
}

}  // namespace
