// Opening, creating and closing the databases of the mail store.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "mailfixture.h"
#include "refusewriting.h"

namespace {

// Walks the Physical Index, so the count does not depend on the named indexes. An empty database
// gives 0, because isamfirst then returns something other than 1.
int countrecords(IsamDb* db) {
    IsamIndex* physical = isamindex(db, "Physical Index");
    int n = 0;
    for (int r = isamfirst(db, physical); r == 1; r = isamnext(db, physical)) ++n;
    return n;
}

// The records of a database opened on its own, or -1 when it does not open.
int recordsin(const std::string& base) {
    // The -1 keeps a database that does not open apart from one that opens and is empty, which
    // gives 0.
    IsamDb* db = isamopen(base.c_str());
    if (!db) return -1;
    int n = countrecords(db);
    isamclose(db);
    return n;
}

// The names every workstation's files carry, written out here apart from the code.
struct StoredIndex {
    // The order of the keys counts: AdrMsg and MsgAdr use the same two fields in opposite order
    // and are different indexes.
    std::string name;
    std::vector<std::string> keys;
};
struct StoredDb {
    std::string base;
    std::vector<std::string> fields;
    std::vector<StoredIndex> indexes;
};
// Kept separate from the definitions that maildbdef returns, so a changed name or key order there
// makes the test fail instead of changing both sides together.
const std::vector<StoredDb> storedschema = {
    {"TopicDB", {"TOPICID", "TOPIC", "DESCRIPTION", "TOPICLOCKID"}, {{"TopId", {"TOPICID"}}}},
    {"MssgDB",
     {"MSGMESSAGEID", "TITLE", "MESSAGE", "TYPE", "MSGLOCKID", "AUTHORID"},
     {{"MsgId", {"MSGMESSAGEID"}}, {"MsgTitle", {"TITLE"}}, {"MsgAuthor", {"AUTHORID"}}}},
    {"AddrssDB",
     {"ADRUSERID", "NAME", "MISCINFO", "PASSWORD", "ADRLOCKID"},
     {{"AdrId", {"ADRUSERID"}}, {"UsrPswrd", {"ADRUSERID", "PASSWORD"}}}},
    {"AdrMsgDB",
     {"ADRMSGUSERID", "ADRMSGMESSAGEID", "SENTBYID", "DATE", "TIME", "NEWMAIL"},
     {{"AdrMsg", {"ADRMSGUSERID", "ADRMSGMESSAGEID"}},
      {"MsgAdr", {"ADRMSGMESSAGEID", "ADRMSGUSERID"}},
      {"SntByMsg", {"SENTBYID", "ADRMSGMESSAGEID"}}}},
    {"TopMsgDB",
     {"TOPICID", "TOPMSGMESSAGEID"},
     {{"TopMsg", {"TOPICID", "TOPMSGMESSAGEID"}}, {"MsgTop", {"TOPMSGMESSAGEID", "TOPICID"}}}},
};

}  // namespace

// Five databases with a data file and an index file each make the ten files. They are then opened
// through the engine directly, so the comparison is with what the files hold.
TEST_F(MailStoreTest, AdminOnAnEmptyDirectoryCreatesTheTenFilesWithEveryNamedIndex) {
    run([] { startall(); });
    EXPECT_EQ(drvboxes().size(), 0u);
    EXPECT_EQ(files(), allfiles());
    run([&] {
        for (const StoredDb& want : storedschema) {
            IsamDb* db = isamopen((dir + "/" + want.base).c_str());
            ASSERT_NE(db, nullptr) << want.base;
            // The engine's list of names has one entry after the last field, which is left out
            // here.
            std::vector<std::string> fields(db->fieldnames.begin(), db->fieldnames.end() - 1);
            EXPECT_EQ(fields, want.fields) << want.base;
            EXPECT_EQ(db->nindexes, static_cast<int>(want.indexes.size()) + 1) << want.base;  // + Physical Index
            for (const StoredIndex& wix : want.indexes) {
                IsamIndex* ix = isamindex(db, wix.name.c_str());
                ASSERT_NE(ix, nullptr) << wix.name;
                EXPECT_EQ(ix->name, wix.name);
                std::vector<std::string> keys;
                // Key fields are stored as positions in the list of names. For UsrPswrd the
                // positions 0 and 3 give ADRUSERID and PASSWORD.
                for (int16_t f : ix->keyfields) keys.push_back(db->fieldnames[f]);
                EXPECT_EQ(keys, wix.keys) << wix.name;
            }
            isamclose(db);
        }
    });
}

TEST_F(MailStoreTest, UserProgramOnAnEmptyDirectoryFindsNoDatabaseAndCreatesNothing) {
    MailCreate = FALSE;
    int result = -9;
    run([&] { result = maildbstart(DB_TOPIC); });
    EXPECT_EQ(answer(), "Can't find database files");
    EXPECT_EQ(answer(), "File not found");
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(files().empty());
    EXPECT_EQ(drvboxes()[0].caption, " ERROR!! ");
}

TEST_F(MailStoreTest, AdminCreatesExactlyTheDatabasesWhoseDataFileIsMissing) {
    run([] {
        startall();
        ASSERT_EQ(maildbopen(DB_TOPIC), 1);
        isamhold(dbTopic);
        put(dbTopic, {"       0", "Topic", "About it", ""});
        isamrelease(dbTopic);
        maildbclose(DB_TOPIC);
        ASSERT_EQ(maildbopen(DB_ADRMSG), 1);
        isamhold(dbAdrMsg);
        put(dbAdrMsg, {"TALVO", "       0", "TALVO", "01/02/03", "04:05:06", "*"});
        isamrelease(dbAdrMsg);
        maildbclose(DB_ADRMSG);
        isamexit();
    });
    std::filesystem::remove(path("MSSGDB.DB"));
    std::filesystem::remove(path("MSSGDB.IDX"));
    std::filesystem::remove(path("TOPMSGDB.DB"));  // its index file stays behind
    run([] { startall(); });
    EXPECT_EQ(drvboxes().size(), 0u);
    EXPECT_EQ(files(), allfiles());
    run([&] {
        EXPECT_EQ(recordsin(path("TopicDB")), 1);
        EXPECT_EQ(recordsin(path("AdrMsgDB")), 1);
        EXPECT_EQ(recordsin(path("MssgDB")), 0);
        EXPECT_EQ(recordsin(path("TopMsgDB")), 0);
    });
}

// isamopen fails for reasons other than a missing data file; creating would
// truncate a database that exists.
TEST_F(MailStoreTest, AdminLeavesADatabaseAloneThatIsInUseByAnotherProcess) {
    run([] {
        startall();
        ASSERT_EQ(maildbopen(DB_ADDRESS), 1);
        isamhold(dbAddress);
        put(dbAddress, {"TALVO", "Talvo", "", "a2$00", ""});
        isamrelease(dbAddress);
        maildbclose(DB_ADDRESS);
        isamexit();
    });
    std::optional<HeldElsewhere> other(std::in_place, path("AddrssDB"));
    ASSERT_TRUE(other->held());
    auto before = std::filesystem::file_size(path("ADDRSSDB.DB"));
    int result = -9;
    run([&] { result = maildbstart(DB_ADDRESS); });
    EXPECT_EQ(answer(), "AddrssDB is in use on another workstation. Try again in a moment.");
    EXPECT_EQ(drvboxes().size(), 1u);  // one box says it all
    EXPECT_EQ(result, 0);
    EXPECT_EQ(std::filesystem::file_size(path("ADDRSSDB.DB")), before);
    other.reset();
    run([&] { EXPECT_EQ(recordsin(path("AddrssDB")), 1); });
}

TEST_F(MailStoreTest, AdminLeavesADatabaseAloneWhoseHeaderCannotBeRead) {
    { std::ofstream(path("TOPICDB.DB"), std::ios::binary) << "\x7f"; }
    int result = -9;
    run([&] { result = maildbstart(DB_TOPIC); });
    EXPECT_EQ(answer(), "Can't open TopicDB");
    EXPECT_EQ(answer(), "Error reading or writing file");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(std::filesystem::file_size(path("TOPICDB.DB")), 1u);
    EXPECT_FALSE(std::filesystem::exists(path("TOPICDB.IDX")));
}

// Without a usable index file the engine would keep only the Physical Index: records written
// without their index entries, look-ups that find nothing. Such a database is refused, with the
// engine's reason, at start-up and later, and its files are left as they are.
TEST_F(MailStoreTest, ADatabaseWhoseIndexFileCannotBeUsedIsRefused) {
    struct Case {
        const char* what;
        std::function<void()> spoil;
    };
    const Case cases[] = {
        {"missing", [&] { std::filesystem::remove(path("ADRMSGDB.IDX")); }},
        {"empty", [&] { std::ofstream(path("ADRMSGDB.IDX"), std::ios::binary | std::ios::trunc); }},
        {"garbage", [&] { std::ofstream(path("ADRMSGDB.IDX"), std::ios::binary) << std::string(2048, 'x'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run([] {
            startall();
            isamexit();
        });
        c.spoil();
        bool existed = std::filesystem::exists(path("ADRMSGDB.IDX"));
        std::string before = existed ? readfile(path("ADRMSGDB.IDX")) : "";
        int started = -9, opened = -9;
        run([&] { started = maildbstart(DB_ADRMSG); });
        EXPECT_EQ(answer(), "Can't open AdrMsgDB");
        EXPECT_EQ(answer(), "Isam index file possibly corrupted");
        run([&] { opened = maildbopen(DB_ADRMSG); });
        EXPECT_EQ(answer(), "Can't open AdrMsgDB");
        EXPECT_EQ(answer(), "Isam index file possibly corrupted");
        EXPECT_EQ(started, 0);
        EXPECT_EQ(opened, 0);
        run([] { EXPECT_EQ(dbAdrMsg, nullptr); });
        EXPECT_EQ(std::filesystem::exists(path("ADRMSGDB.IDX")), existed);
        if (existed) {
            EXPECT_EQ(readfile(path("ADRMSGDB.IDX")), before);
        }
        for (const std::string& f : files()) std::filesystem::remove(path(f));
    }
}

// The engine opens a database this user may not write for reading only; the
// programs must write, so they refuse it as they refuse an unusable index file.
TEST_F(MailStoreTest, ADatabaseThisUserMayNotWriteIsRefused) {
    run([] {
        startall();
        isamexit();
    });
    RefuseWriting refuse({"/ADRMSGDB.DB", "/ADRMSGDB.IDX"});
    int opened = -9;
    run([&] { opened = maildbopen(DB_ADRMSG); });
    EXPECT_EQ(answer(), "Can't open AdrMsgDB");
    EXPECT_EQ(answer(), "Error reading or writing file");
    EXPECT_EQ(opened, 0);
    run([] { EXPECT_EQ(dbAdrMsg, nullptr); });
}

// maildbopen differs from maildbstart here: a missing database is reported, and no file is made
// for it.
TEST_F(MailStoreTest, OpenDuringTheRunNeverCreates) {
    int result = -9;
    run([&] { result = maildbopen(DB_MSG); });
    EXPECT_EQ(answer(), "Can't find database files");
    EXPECT_EQ(answer(), "File not found");
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(files().empty());
}

// Opens are not counted. The second maildbopen returns 1 with the same handle, and a single
// maildbclose then clears the handle and its index pointers, so an outer user must not go on after
// an inner close.
TEST_F(MailStoreTest, ANestedOpenIsHarmlessAndTheFirstCloseEndsIt) {
    run([] {
        startall();
        ASSERT_EQ(maildbopen(DB_MSG), 1);
        // maildbclose sets dbMsg to null, so a copy is needed to ask the engine about the old
        // handle afterwards.
        IsamDb* db = dbMsg;
        ASSERT_NE(ixMsgAuthor, nullptr);
        EXPECT_EQ(maildbopen(DB_MSG), 1);
        EXPECT_EQ(dbMsg, db);
        maildbclose(DB_MSG);
        EXPECT_EQ(dbMsg, nullptr);
        EXPECT_EQ(ixMsgId, nullptr);
        EXPECT_EQ(ixMsgAuthor, nullptr);
        EXPECT_EQ(isamnfields(db), -1);  // closed in the engine too
        maildbclose(0);                  // other numbers close nothing
        maildbclose(6);
        EXPECT_EQ(maildbopen(6), 0);
    });
    EXPECT_EQ(drvboxes().size(), 0u);
}

// The database directory went away between start-up and an action.
TEST_F(MailStoreTest, AfterAFailedOpenTheHandleIsRefusedAndTheFirstFieldRoutineEndsTheProgram) {
    run([] { startall(); });
    EXPECT_EXIT(
        {
            MailExit = [](int code) {
                std::fprintf(stderr, "ended with %d\n", code);
                _exit(code);
            };
            std::filesystem::remove_all(dir);
            run([] {
                if (maildbopen(DB_TOPIC) != 0) _exit(11);
                if (maildbhold(dbTopic) != -1 || isamerrno != ISAM_EBADDB) _exit(12);
                if (maildbrelease(dbTopic) != -1 || isamerrno != ISAM_EBADDB) _exit(13);
                fieldslock(dbTopic, TopicHandles, TopicFields);
                _exit(14);  // went on with the missing database
            });
            if (answer() != "Can't find database files" || answer() != "File not found") _exit(15);
            if (answer() != "Database not open") _exit(16);
            if (answer() != "Invalid database handle") _exit(17);
            _exit(18);
        },
        testing::ExitedWithCode(1), "ended with 1");
}

TEST_F(MailStoreTest, AHandleOfAClosedDatabaseIsRefusedToo) {
    run([] {
        startall();
        ASSERT_EQ(maildbopen(DB_TOPIC), 1);
        IsamDb* stale = dbTopic;
        maildbclose(DB_TOPIC);
        EXPECT_EQ(maildbhold(stale), -1);
        EXPECT_EQ(isamerrno, ISAM_EBADDB);
        EXPECT_EQ(maildbrelease(stale), -1);
    });
}

TEST_F(MailStoreTest, ADirectoryOfTheLongestLengthServesAndALongerOneIsRefusedWholly) {
    // 57 characters with the final "/": the longest base name just fits 66 bytes.
    std::string longest = dir + "/";
    while (longest.size() < DBDIRMAX) longest += "d";
    longest.back() = '/';
    ASSERT_EQ(longest.size(), static_cast<size_t>(DBDIRMAX));
    std::filesystem::create_directory(longest);
    run([&] {
        ASSERT_EQ(dbdirset(longest.c_str()), 1);
        EXPECT_STREQ(DbDir, longest.c_str());
        startall();
    });
    EXPECT_EQ(drvboxes().size(), 0u);
    EXPECT_TRUE(std::filesystem::exists(longest + "ADRMSGDB.DB"));
    EXPECT_TRUE(std::filesystem::exists(longest + "TOPMSGDB.IDX"));

    std::string longer = longest + "e/";
    std::filesystem::create_directory(longer);
    int result = -9;
    run([&] { result = dbdirset(longer.c_str()); });
    EXPECT_EQ(answer(),
              "Database directory name too long: DBPath in WIN.INI may have at most 57 characters. Name a shorter "
              "path, or one relative to the directory the program starts in (DBPath=db/).");
    EXPECT_EQ(result, -1);
    EXPECT_STREQ(DbDir, "");
    EXPECT_TRUE(std::filesystem::is_empty(longer));
}

// Where a child's error boxes go: the parent reads them, as the box of a forked
// program would wait for an answer outside the driver's thread.
static int boxpipe = -1;
static bool boxshown = false;

static void writebox(const char* text, const char* caption) {
    std::string line = std::string(caption) + ": " + text + "\n";
    (void)!write(boxpipe, line.data(), line.size());
    boxshown = true;
}

// One administrator's start-up in a process of its own, begun when start closes:
// each database is started, given one record of the process's own and closed.
// 0, which step failed, or 8 for a box shown by a step that did not fail.
static int startandwrite(int start, int boxes, const char* tag) {
    boxpipe = boxes;
    MailShowError = writebox;
    // The other's making holds the lock through its syncs, which a busy disk draws out
    // past the short wait of these tests; the programs wait 10 s by default.
    isamlockwait = 10000;
    alarm(60);  // a child that hangs ends, and with it the parent's wait
    char c;
    if (read(start, &c, 1) != 0) return 9;
    for (int number : alldbs) {
        if (maildbstart(number) != 1) return 10 + number;
        const MailDbDef* def = maildbdef(number);
        std::vector<const char*> values(static_cast<size_t>(def->nfields), tag);
        values.push_back(nullptr);
        isamhold(*def->handle);
        int written = isamwrite(*def->handle, nullptr, values.data());
        isamrelease(*def->handle);
        if (written != 1) return 20 + number;
        maildbclose(number);
    }
    return boxshown ? 8 : 0;
}

// Both find the databases missing and make them; neither may make one over what
// the other made and wrote already.
TEST_F(MailStoreTest, TwoAdministratorsStartingAtOnceMakeEachDatabaseOnce) {
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove(e.path());
        int start[2], boxes[2];
        ASSERT_EQ(pipe(start), 0);
        ASSERT_EQ(pipe(boxes), 0);
        std::vector<pid_t> children;
        for (const char* tag : {"first", "second"}) {
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(start[1]);
                close(boxes[0]);
                _exit(startandwrite(start[0], boxes[1], tag));
            }
            children.push_back(child);
        }
        close(start[0]);
        close(start[1]);  // both begin now
        close(boxes[1]);
        std::string shown;
        char buf[512];
        for (long n; (n = read(boxes[0], buf, sizeof buf)) > 0;) shown.append(buf, static_cast<size_t>(n));
        close(boxes[0]);
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0) << shown;
        }
        EXPECT_EQ(shown, "");
        EXPECT_EQ(files(), allfiles());
        run([&] {
            for (int number : alldbs) {
                const MailDbDef* def = maildbdef(number);
                IsamDb* db = isamopen(path(def->name).c_str());
                ASSERT_NE(db, nullptr) << def->name;
                EXPECT_EQ(countrecords(db), 2) << def->name;
                EXPECT_EQ(db->nindexes, def->nindexes + 1) << def->name;
                for (int i = 0; i < def->nindexes; ++i)
                    EXPECT_NE(isamindex(db, def->indexes[i].name), nullptr) << def->indexes[i].name;
                isamclose(db);
            }
        });
        if (HasFailure()) break;
    }
}

// The directory text is put straight before the base name, so without a final slash the "d"
// becomes part of the file name. With TopicDB that makes 8 characters, with AddrssDB 9, which is
// one too many. dbdirset accepts the text, and the name check finds the trouble.
TEST_F(MailStoreTest, TheNameCheckRefusesADirectoryThatFormsOnlySomeNamesAndLooksAtNoFile) {
    int result = -9;
    run([&] {
        ASSERT_EQ(dbdirset((dir + "/d").c_str()), 1);  // "DTOPICDB" fits, "DADDRSSDB" does not
        result = maildbnamecheck();
    });
    EXPECT_EQ(answer(), "Can't form database file names from DBPath");
    EXPECT_EQ(answer(), "Cannot construct name of file");
    EXPECT_EQ(result, -1);
    run([&] {
        ASSERT_EQ(dbdirset((dir + "/").c_str()), 1);
        result = maildbnamecheck();
    });
    // The directory is still empty, so success means that the names can be formed and not that the
    // databases exist.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(drvboxes().size(), 2u);  // the two above only
    EXPECT_TRUE(files().empty());
}

// An empty data file never got its header: another administrator is making it this moment, or
// failed to. There is nothing in it to keep, so start-up makes the database there.
TEST_F(MailStoreTest, AdminMakesTheDatabaseInAnEmptyDataFile) {
    { std::ofstream(path("TOPICDB.DB"), std::ios::binary); }
    int result = -9;
    run([&] { result = maildbstart(DB_TOPIC); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(drvboxes().size(), 0u);
    // The index pointer shows that start-up also left the new database open.
    EXPECT_NE(ixTopId, nullptr);
    run([] { maildbclose(DB_TOPIC); });
    MailCreate = FALSE;
    // A result of 0 and not -1 shows that the file now has a header the engine accepts, with no
    // records yet.
    run([&] { EXPECT_EQ(recordsin(path("TopicDB")), 0); });
}

// The other administrator gives the empty data file its header right after our read of it
// failed, before we look at the file again: its database is opened, neither refused nor made over.
TEST_F(MailStoreTest, AdminOpensTheDatabaseThatGotItsHeaderJustAfterItsReadOfTheEmptyFile) {
    const std::string made = dir + "/made";
    std::filesystem::create_directory(made);
    run([&] {
        ASSERT_EQ(dbdirset((made + "/").c_str()), 1);
        ASSERT_EQ(maildbstart(DB_TOPIC), 1);
        isamhold(dbTopic);
        put(dbTopic, {"1", "made there", "", ""});
        isamrelease(dbTopic);
        maildbclose(DB_TOPIC);
        ASSERT_EQ(dbdirset((dir + "/").c_str()), 1);
    });
    { std::ofstream(path("TOPICDB.DB"), std::ios::binary); }
    struct Maker {
        std::string from, to;
        ino_t ino = 0;
        bool done = false;
    } maker{made + "/TOPICDB", path("TOPICDB")};
    struct stat st;
    ASSERT_EQ(stat(path("TOPICDB.DB").c_str(), &st), 0);
    maker.ino = st.st_ino;
    // The close of the empty data file after its failed read: the other one's files are
    // written then, in the same file.
    ossetfaulthook(
        [](OsOp op, int fd, size_t, void* context) -> long {
            auto* m = static_cast<Maker*>(context);
            struct stat fst;
            if (op != OS_CLOSE || m->done || fstat(fd, &fst) != 0 || fst.st_ino != m->ino) return 0;
            m->done = true;
            std::ofstream(m->to + ".IDX", std::ios::binary) << readfile(m->from + ".IDX");
            std::ofstream(m->to + ".DB", std::ios::binary | std::ios::trunc) << readfile(m->from + ".DB");
            return 0;
        },
        &maker);
    int result = -9;
    run([&] { result = maildbstart(DB_TOPIC); });
    ossetfaulthook(nullptr, nullptr);
    std::string shown;
    for (std::string text; !(text = answer()).empty();) shown += text + "\n";
    EXPECT_EQ(shown, "");
    EXPECT_TRUE(maker.done);
    EXPECT_EQ(result, 1);
    run([] {
        if (dbTopic) maildbclose(DB_TOPIC);
    });
    run([&] { EXPECT_EQ(recordsin(path("TopicDB")), 1); });
}
