// Print in the real read-mail and send-mail windows of larkpost: the PDF they produce.
#include <sys/stat.h>

#include "mailtest.h"
#include "printers.h"
#include "printfixture.h"

namespace {

using Pages = std::vector<std::vector<std::string>>;

// Both tests print the same message, stored once from alice and linked to bob: he finds it among
// his new mail, she opens it from her mail list. The output folder is made and set as the port
// before either of them logs on.
class MailPrintTest : public MailTest {
   protected:
    std::string prints;
    void SetUp() override {
        MailTest::SetUp();
        prints = dir + "prints/";
        ASSERT_EQ(mkdir(prints.c_str(), 0755), 0);
        winini({"DBPath=" + dir, "[windows]", "device=PDF Printer, PDF, " + prints});
        registerprinterdrivers();
        putaddress("alice", "Alice Archer");
        putaddress("bob", "Bob Baker");
        putmessage(0, "Party", "alice", "M", "Friday at eight.\r\nBring a dish.");
        putlink("bob", 0, "alice", "01/05/91", "10:00:00", "*");
    }
    // Expects the job to leave exactly one file, reads its pages and removes it, so a further call
    // starts from an empty folder. Without a file it returns no pages, and the caller's comparison
    // fails too.
    Pages print(HWND d) {
        click(d, CMD_PRINT);
        EXPECT_TRUE(drvenabled(d)) << "enabled again after the job";
        std::vector<std::string> made = PrintTest::filesin(prints);
        EXPECT_EQ(made.size(), 1u);
        if (made.empty()) return {};
        Pages pages = PrintTest::pdfpages(prints + made[0]);
        unlink((prints + made[0]).c_str());
        return pages;
    }
};

TEST_F(MailPrintTest, ReadMailPrintsSenderDateTimeSubjectAndMessage) {
    logonas("bob");
    HWND d = menu("File/Mail/Read", "SC_NEWMAIL");
    click(d, CMD_READ);
    HWND r = drvdialog("SC_READMAIL");
    ASSERT_NE(r, nullptr);
    // Taken from the window, so the page is held to what the reader sees and not to one way of
    // writing the sender.
    std::string from = drvitemtext(r, ID_FROM);
    ASSERT_FALSE(from.empty());
    EXPECT_EQ(print(r), (Pages{{"Larkpost", "From: " + from, "Date: 01/05/91", "Time: 10:00:00", "Re: Party",
                                "Friday at eight.", "Bring a dish."}}));
    finish();
}

TEST_F(MailPrintTest, SendMailPrintsTheSubjectAndMessageButNotTheRecipients) {
    logonas("alice");
    HWND d = menu("File/Mail/Open", "SC_MAILLIST");
    ASSERT_TRUE(drvdblclickitem(d, ID_LIST, 0));
    HWND s = drvdialog("SC_MAIL");
    ASSERT_NE(s, nullptr);
    // The message is linked to bob, yet the page must hold these four lines and nothing else; a
    // line naming him would fail the comparison.
    EXPECT_EQ(print(s), (Pages{{"Larkpost", "Subject: Party", "Friday at eight.", "Bring a dish."}}));
    finish();
}

}  // namespace
