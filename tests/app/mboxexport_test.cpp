// The mail export: after the logon the user's in-tray and sent mail go to an mbox file, which a
// real mail client (s-nail, in batch mode) reads back with every mail, header and letter intact.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "mailtest.h"
#include "mbox.h"

static std::string ExportPath;
static std::string ExportUser;
static int exporttask(void) {
    return mboxexport(ExportUser.empty() ? LogonId : ExportUser.c_str(), ExportPath.c_str(), MBOXDOMAIN).result == 1
               ? 0
               : 1;
}

// What the command prints, with its exit status.
static std::string run(const std::string& command, int* status) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    *status = pclose(p);
    return out;
}

class MboxExportTest : public MailTest {
   protected:
    void SetUp() override {
        MailTest::SetUp();
        putaddress("bob", "Bob Baker");
        putaddress("zoë", "Zoë Ørsted");
        putaddress("carol", "Carol Cole");
        putmessage(0, "Grüße aus Köln — und viele weitere Grüße an das ganze Büro", "zoë", "M",
                   "Liebe Grüße,\r\nFrom here on: ünïcödé.\r\n>From the top\r\nΖωή");
        putmessage(1, "Budget", "carol", "M", "Numbers.");
        putmessage(2, "Re: Budget", "bob", "M", "Fine by me.");
        putmessage(3, "Notice", "bob", "B", "A bulletin, not a mail.");
        putmessage(4, "Carol's own", "carol", "M", "Not to bob.");
        putlink("bob", 0, "zoë", "12/24/90", "08:00:00", " ");
        putlink("bob", 1, "carol", "01/05/91", "10:00:00", "*");
        putlink("carol", 2, "bob", "01/06/91", "11:15:00", " ");
        putlink("zoë", 2, "bob", "01/06/91", "11:15:00", "*");
        putlink("zoë", 4, "carol", "01/07/91", "12:00:00", "*");
        ExportPath = dir + "bob.mbox";
        ExportUser.clear();
        LogonTask = exporttask;
    }
    void TearDown() override {
        LogonTask = nullptr;
        MailTest::TearDown();
    }
    // The logon, then the export in place of the session.
    void exportas(const std::string& user) {
        start(&MailPost);
        logon(user, "pw");
        EXPECT_FALSE(drvrunning());
        EXPECT_EQ(drvexitcode(), 0);
    }
    // s-nail's reading of the file: the header summary, then each message as it shows it.
    std::string client(const std::string& path, int messages) {
        std::string commands = "headers\n";
        for (int i = 1; i <= messages; i++) commands += "type " + std::to_string(i) + "\n";
        std::string script = dir + "commands";
        FILE* f = fopen(script.c_str(), "w");
        fputs(commands.c_str(), f);
        fclose(f);
        int status = -1;
        std::string out = run("LC_ALL=C.UTF-8 HOME=" + dir +
                                  " MAILRC=/dev/null s-nail -# -n -R -N -S ttycharset=utf-8"
                                  " -S headline='%>%a%m %-18f %s' -f '" +
                                  path + "' < '" + script + "' 2>&1",
                              &status);
        EXPECT_EQ(status, 0) << out;
        return out;
    }
};

TEST_F(MboxExportTest, TheInTrayAndSentMailOpenInAMailClientIntact) {
    exportas("bob");
    struct stat st;
    ASSERT_EQ(stat(ExportPath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);  // someone's mail is for them alone
    std::string raw = slurp(ExportPath);
    EXPECT_NE(raw.find("\n>From here on"), std::string::npos) << raw;  // mboxrd quoting
    EXPECT_NE(raw.find("\n>>From the top"), std::string::npos) << raw;
    EXPECT_EQ(raw.find("Notice"), std::string::npos);       // a bulletin is no mail
    EXPECT_EQ(raw.find("Carol's own"), std::string::npos);  // another's mail stays out

    std::string out = client(ExportPath, 3);
    // Three mails and no more: the "From " lines of a text split nothing. Oldest first.
    EXPECT_EQ(out.find("Message  4"), std::string::npos) << out;
    size_t a = out.find("Subject: Grüße aus Köln — und viele weitere Grüße an das ganze Büro"),
           b = out.find("Subject: Budget"), c = out.find("Subject: Re: Budget");
    ASSERT_NE(c, std::string::npos) << out;
    EXPECT_LT(a, b) << out;
    EXPECT_LT(b, c) << out;
    // The client shows quoted lines as they are in the file, with one ">" more than the mail.
    for (const char* expected : {"From: Zoë Ørsted <zoë@larkpost.invalid>", "To: Bob Baker <bob@larkpost.invalid>",
                                 "Liebe Grüße,\n>From here on: ünïcödé.\n>>From the top\nΖωή\n", "Numbers.",
                                 "To: Carol Cole <carol@larkpost.invalid>, Zoë Ørsted <zoë@larkpost.invalid>",
                                 "Fine by me.", "Date: Mon, 24 Dec 1990 08:00:00", "Date: Sun, 6 Jan 1991 11:15:00"})
        EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
    // The unread mail is unread to the client too, the read ones are not.
    EXPECT_NE(out.find("U  2 carol@"), std::string::npos) << out;
    EXPECT_NE(out.find("O  1 zoë@"), std::string::npos) << out;
}

TEST_F(MboxExportTest, TheAdministratorExportsTheNamedUsersMail) {
    ExportUser = "zoë";
    ExportPath = dir + "zoe.mbox";
    putaddress("admin", "The Administrator");
    exportas("admin");
    std::string out = client(ExportPath, 3);
    EXPECT_NE(out.find("Subject: Re: Budget"), std::string::npos) << out;  // to her
    EXPECT_NE(out.find("Subject: Carol's own"), std::string::npos) << out;
    EXPECT_NE(out.find("Subject: Grüße aus Köln"), std::string::npos) << out;  // from her
    EXPECT_EQ(out.find("Numbers."), std::string::npos) << out;
}

TEST_F(MboxExportTest, AFailedExportLeavesTheFileThatWasThere) {
    ExportPath = dir + "nodir/bob.mbox";
    start(&MailPost);
    logon("bob", "pw");
    EXPECT_FALSE(drvrunning());
    EXPECT_EQ(drvexitcode(), 1);
    EXPECT_EQ(slurp(ExportPath), "");
}
