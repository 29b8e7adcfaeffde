// Databases: file names, creating, opening (also without an index file),
// holds, error texts.
#include <fstream>
#include <optional>
#include <unistd.h>

#include "isamint.h"
#include "isamtestutil.h"
#include "osfile.h"
#include "refusewriting.h"

namespace {

// Opening at the end lets tellg give the size for the one read that follows. A missing file gives
// an empty string, the same as an empty file, so a comparison against real contents fails in both
// cases.
std::string bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f) return {};
    std::string s(static_cast<size_t>(f.tellg()), '\0');
    f.seekg(0);
    f.read(s.data(), static_cast<std::streamsize>(s.size()));
    return s;
}

// Codes on both sides of the table are covered: 23 and -1 give the same text, so a caller gets a
// printable string for them too.
TEST(IsamErrors, TextsByCode) {
    struct {
        int code;
        const char* text;
    } cases[] = {
        {0, "No Isam error"},
        {3, "Database in use; cannot perform operation"},
        {9, "Error from cbt level"},
        {16, "Cannot construct name of file"},
        {22, "isaminit already called"},
        {23, "Unknown isam error number"},
        {-1, "Unknown isam error number"},
    };
    for (const auto& c : cases) EXPECT_STREQ(isamerrmsg(c.code), c.text) << c.code;
}

// Each row is a spelling and the data file it must lead to. In "/srv/./mail//x/../TopicDB." the
// "." and the empty part drop out, ".." cancels x, and the last dot counts as an empty extension,
// which leaves /srv/mail/TOPICDB.DB. The refused rows set the limits: 8 characters for the name, 4
// for the extension with its dot, and no step above the root.
TEST(IsamNames, CanonicalNames) {
    struct {
        const char* base;
        const char* dat;  // null: the name is refused with 16
    } cases[] = {
        {"/srv/mail/TopicDB", "/srv/mail/TOPICDB.DB"},
        {"/srv/Mail/topicdb.old", "/srv/Mail/TOPICDB.DB"},    // the directory keeps its case
        {"/srv/DATA.V1/TopicDB", "/srv/DATA.V1/TOPICDB.DB"},  // a dot in a directory is no extension
        {"\\srv\\mail\\TopicDB", "/srv/mail/TOPICDB.DB"},
        {"/srv/./mail//x/../TopicDB.", "/srv/mail/TOPICDB.DB"},
        {"/srv/mail/ABCDEFGH.XYZ", "/srv/mail/ABCDEFGH.DB"},
        {"/srv/mail/ABCDEFGHI", nullptr},   // 9-character file name
        {"/srv/mail/Topic.ABCD", nullptr},  // extension of 5 with its dot
        {"/../TopicDB", nullptr},           // above the root
        {"", nullptr},
    };
    for (const auto& c : cases) {
        std::string dat, idx;
        int r = isamfilenames(c.base, &dat, &idx);
        // A refusal shows twice, as -1 and as ISAM_ENAME in isamerrno. The two output strings are
        // not looked at then, so the row ends here.
        if (!c.dat) {
            EXPECT_EQ(r, -1) << c.base;
            EXPECT_EQ(isamerrno, ISAM_ENAME) << c.base;
            continue;
        }
        ASSERT_EQ(r, 1) << c.base;
        EXPECT_EQ(dat, c.dat);
        // Both files share one stem: cutting the 3 characters of ".DB" from "/srv/mail/TOPICDB.DB"
        // and adding ".IDX" must give the index file.
        EXPECT_EQ(idx, dat.substr(0, dat.size() - 3) + ".IDX");
    }
    // The directory may have 63 characters with its final "/".
    std::string dir63 = "/" + std::string(61, 'd') + "/", dat, idx;
    // 1 + 61 + 1 makes exactly 63 characters, the longest directory that is accepted.
    EXPECT_EQ(isamfilenames((dir63 + "TopicDB").c_str(), &dat, &idx), 1);
    EXPECT_EQ(dat, dir63 + "TOPICDB.DB");
    // The added "/d" brings the directory to 65 characters, and now the name is refused although
    // the file name itself has not changed.
    EXPECT_EQ(isamfilenames(("/d" + dir63 + "TopicDB").c_str(), &dat, &idx), -1);
    EXPECT_EQ(isamerrno, ISAM_ENAME);
}

TEST(IsamNames, RelativeSpellingsResolveAgainstTheCurrentDirectory) {
    TestDir dir{"lark-isam"};
    // The current directory belongs to the whole process, so it is saved here and set back at the
    // end. Tests that run later would otherwise resolve their relative names in this one's
    // directory.
    char old[4096];
    ASSERT_TRUE(getcwd(old, sizeof old));
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    // The last part of the path is needed for the spelling that leaves the directory with ".." and
    // comes back in by name.
    std::string leaf = dir.path.substr(dir.path.rfind('/') + 1);
    for (const std::string& base : Values{"TopicDB", "./topicdb", "../" + leaf + "/TopicDB", ".\\TOPICDB.x"}) {
        std::string dat, idx;
        ASSERT_EQ(isamfilenames(base.c_str(), &dat, &idx), 1) << base;
        EXPECT_EQ(dat, dir / "TOPICDB.DB") << base;
    }
    ASSERT_EQ(chdir(old), 0);
}

TEST(IsamNames, AShortRelativeDirectoryWorksInADeepCurrentOne) {
    TestDir dir{"lark-isam"};
    // The two long parts with their slashes add 122 characters, well past the 63 allowed for a
    // directory in the name as given. The calls below pass no more than a short relative
    // directory, so the test shows that the current directory does not count towards that limit.
    std::string deep = dir.path + "/" + std::string(60, 'p') + "/" + std::string(60, 'q');
    ASSERT_TRUE(std::filesystem::create_directories(deep + "/data/db"));
    char old[4096];
    ASSERT_TRUE(getcwd(old, sizeof old));
    ASSERT_EQ(chdir(deep.c_str()), 0);
    std::string dat, idx;
    EXPECT_EQ(isamfilenames("data/db/TopicDB", &dat, &idx), 1);
    EXPECT_EQ(dat, deep + "/data/db/TOPICDB.DB");
    IsamDb* db = create("data/db/TopicDB", {"ID"});
    // EXPECT with an if, not ASSERT: an ASSERT that fails returns from the test at once and would
    // skip the chdir back at the end.
    EXPECT_NE(db, nullptr) << isamerrmsg(isamerrno);
    if (db) {
        EXPECT_EQ(isamclose(db), 1);
    }
    // The ".." cancels the first db, so this leads to the file just created. The open proves that
    // the spelling and the letter case do not matter even in the deep directory.
    db = isamopen("./data/db/../db/topicdb");
    EXPECT_NE(db, nullptr) << isamerrmsg(isamerrno);
    if (db) {
        EXPECT_EQ(isamclose(db), 1);
    }
    ASSERT_EQ(chdir(old), 0);
}

struct IsamDbTest : IsamTest {};

TEST_F(IsamDbTest, CreateWritesTheHeaderAndThePhysicalIndex) {
    IsamDb* db = create(dir / "TopicDB", {"ID", "TOPIC"});
    ASSERT_NE(db, nullptr) << isamerrmsg(isamerrno);
    EXPECT_EQ(isamnfields(db), 2);
    // The Physical Index counts as an index, so a new database has one before a user index is
    // added. It is found below in lower case as well.
    EXPECT_EQ(db->nindexes, 1);
    EXPECT_NE(isamindex(db, "physical index"), nullptr);
    EXPECT_EQ(isamclose(db), 1);
    // The first word, low byte first, is the length of the names: "ID" and "TOPIC" with their NULs
    // take 3 + 6 = 9. The second is the number of fields. The length 13 must be given, since a
    // plain literal would end at the first NUL.
    EXPECT_EQ(bytes(dir / "TOPICDB.DB"), std::string("\x09\x00\x02\x00ID\0TOPIC\0", 13));
    std::string idx = bytes(dir / "TOPICDB.IDX");
    ASSERT_EQ(idx.size(), 1024u);  // header block and one leaf
    // The search starts at 512 so that a match can come from the leaf and not from the header
    // block.
    EXPECT_NE(idx.find(std::string("\0Physical Index\0", 16), 512), std::string::npos);
    // A new directory holds the two files and nothing else, the lock included.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 2);
}

// The example of docs/file-format.md, byte for byte: a record, a deleted one, an index.
TEST_F(IsamDbTest, FilesLieAsTheFormatMapShowsThem) {
    IsamDb* db = create(dir / "demo", {"ID", "NAME"});
    ASSERT_NE(db, nullptr) << isamerrmsg(isamerrno);
    ASSERT_EQ(addindex(db, "byname", {"NAME"}), 1);
    IsamIndex* byname = isamindex(db, "byname");
    ASSERT_EQ(write(db, nullptr, {"A1", "Alice"}), 1);
    ASSERT_EQ(write(db, nullptr, {"B2", "Bob"}), 1);
    ASSERT_EQ(find(db, byname, {"Bob"}), ISAM_EXACT);
    // Deleting Bob turns his 7 bytes of fields into free space, which the index file then lists
    // twice, by place and by size.
    ASSERT_EQ(isamdelete(db, byname), 1);
    ASSERT_EQ(isamclose(db), 1);

    using namespace std::string_literals;
    // The first record starts at 4 + 8 = 12, and its length word and 9 bytes end at 23. There the
    // deleted record has its length negated, 0xfff9 being -7, while its old bytes stay. The
    // literal is split before "B2" because B and 2 are hex digits and would be read into the
    // escape.
    EXPECT_EQ(bytes(dir / "DEMO.DB"),
              "\x08\0\x02\0ID\0NAME\0"s  // header: 8 bytes of names, 2 fields
              "\x09\0A1\0Alice\0"s       // record at 12
              "\xf9\xff"
              "B2\0Bob\0"s);  // free span of 7 at 23
    // The expected file begins as zeros and the known parts are laid over it, so every byte not
    // put below must be zero in the real file, the gap between entries and keys included.
    std::string idx(1024, '\0');
    auto put = [&](size_t at, const std::string& b) { idx.replace(at, b.size(), b); };
    // blocksize 512, root 1, lastblock 1, firstleaf 1, lastleaf 1, no free block, height 1, checksum
    put(0, "\0\x02\x01\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\0\0\0\0\0\0\x01\0\x01\x02"s);
    put(512, "\xff\xff\xff\xff\0\0\0\0\0\0\0\0\x05\0\xd4\x01"s);  // a leaf of 5 entries, keys from 468
    // Each entry takes 8 bytes: the key's offset in the block, its length, and a 4-byte value, low
    // byte first. The offsets follow from the lengths: 468 + 13 = 481, + 16 = 497, + 7 = 504, + 5
    // = 509, and + 3 = 512, the end of the block.
    put(512 + 16,
        "\xd4\x01\x0d\0\x01\0\0\0"s    // definition of index 1
        "\xe1\x01\x10\0\0\0\0\0"s      // definition of the Physical Index
        "\xf1\x01\x07\0\x0c\0\0\0"s    // byname's entry of the record at 12
        "\xf8\x01\x05\0\x07\0\0\0"s    // the free span by place: length 7
        "\xfd\x01\x03\0\x17\0\0\0"s);  // and by size: offset 23
    // The first byte of a key keeps the kinds apart: 0 for definitions, the index id for user
    // keys, 0xfe and 0xff for free space. Numbers inside a key have the high byte first, unlike
    // the values, so comparing bytes also puts them in numeric order.
    put(512 + 468,
        "\0byname\0NAME\0"s
        "\0Physical Index\0"s
        "\x01"
        "Alice\0"s
        "\xfe\0\0\0\x17"s
        "\xff\0\x07"s);
    EXPECT_EQ(bytes(dir / "DEMO.IDX"), idx);
}

TEST_F(IsamDbTest, OpenFailures) {
    EXPECT_EQ(isamopen((dir / "Missing").c_str()), nullptr);
    EXPECT_EQ(isamerrno, ISAM_ENOFILE);
    // A failed open must not leave a half-made database in the list.
    EXPECT_EQ(isamdbs, nullptr);
    // Even an open that fails starts the engine, so isaminit with other settings has to come
    // before the first open.
    EXPECT_EQ(isaminit(5, 512), -1);  // the open started the engine
    EXPECT_EQ(isamerrno, ISAM_EINITDONE);
    EXPECT_EQ(isamopen((dir / "ABCDEFGHI").c_str()), nullptr);
    // The name is refused for its 9 characters; that the file does not exist either is not what
    // gets reported.
    EXPECT_EQ(isamerrno, ISAM_ENAME);
}

TEST_F(IsamDbTest, SecondOpenOfOneDatabaseFailsWhateverTheSpelling) {
    IsamDb* db = create(dir / "TopicDB", {"ID"});
    ASSERT_NE(db, nullptr);
    std::filesystem::create_symlink(dir.path, dir / "link");
    // The three spellings differ in letter case, in "./" with an extension, and in the directory,
    // which the link reaches under another name.
    for (const std::string& base : Values{dir / "TOPICDB", dir / "./topicdb.x", dir / "link/TopicDB"}) {
        EXPECT_EQ(isamopen(base.c_str()), nullptr) << base;
        EXPECT_EQ(isamerrno, ISAM_EBUSY) << base;
    }
    // Creating is refused as well, or it would replace the files under the open handle.
    EXPECT_EQ(isamcreate((dir / "topicdb").c_str(), 512, pointers({"ID"}).data()), nullptr);
    EXPECT_EQ(isamerrno, ISAM_EBUSY);
    EXPECT_EQ(isamclose(db), 1);
    db = isamopen((dir / "topicdb").c_str());
    EXPECT_NE(db, nullptr);
}

TEST_F(IsamDbTest, OpenWithoutIndexFileKeepsOnlyThePhysicalIndex) {
    IsamDb* db = create(dir / "TopicDB", {"ID", "TOPIC"});
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(addindex(db, "TopId", {"ID"}), 1);
    ASSERT_EQ(write(db, nullptr, {"1", "one"}), 1);
    ASSERT_EQ(isamclose(db), 1);
    std::filesystem::remove(dir / "TOPICDB.IDX");

    db = isamopen((dir / "TopicDB").c_str());
    ASSERT_NE(db, nullptr);
    // The open succeeds and still leaves a code. A caller that tests the pointer alone does not
    // notice that the user indexes are gone.
    EXPECT_EQ(isamerrno, ISAM_ECORRUPT);
    EXPECT_EQ(db->nindexes, 1);
    EXPECT_EQ(isamindex(db, "TopId"), nullptr);
    // A lost index is reported as damage, not as ISAM_ENOINDEX, so a caller can tell it from a
    // name that was never defined.
    EXPECT_EQ(isamerrno, ISAM_ECORRUPT);
    IsamIndex* phys = isamindex(db, "Physical Index");
    ASSERT_NE(phys, nullptr);
    EXPECT_EQ(write(db, phys, {"2", "two"}), 1);  // appended
    EXPECT_EQ(all(db, phys), (std::vector<Values>{{"1", "one"}, {"2", "two"}}));
    ASSERT_EQ(isamfirst(db, phys), 1);
    // A delete would make a free span, and without the index file there is no tree to enter it in.
    EXPECT_EQ(isamdelete(db, phys), -1);
    EXPECT_EQ(isamerrno, ISAM_ECBT);
    // The new values need 2 + 1 = 3 bytes where the record has 2 + 4 = 6, so 3 would be left over.
    EXPECT_EQ(rewrite(db, phys, {"1", ""}), -1);  // would leave free space: refused before writing
    EXPECT_EQ(isamerrno, ISAM_ECBT);
    EXPECT_EQ(rewrite(db, phys, {"1", "ONE"}), 1);  // fits its span exactly
    EXPECT_EQ(all(db, phys), (std::vector<Values>{{"1", "ONE"}, {"2", "two"}}));
    EXPECT_EQ(addindex(db, "Other", {"ID"}), -1);
    EXPECT_EQ(isamerrno, ISAM_ECBT);
}

// The data file is opened once, with the lock: holds only count, and the records
// are read through the one descriptor whatever happens to the file's name.
TEST_F(IsamDbTest, HoldsCountAndTheDataFileStaysOpenFromOpenToClose) {
    IsamDb* db = create(dir / "TopicDB", {"ID"});
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(write(db, nullptr, {"one"}), 1);
    const int fd = db->fd;
    OsCounters at = oscounters;
    EXPECT_EQ(isamhold(db), 1);
    EXPECT_EQ(isamhold(db), 1);
    EXPECT_EQ(isamrelease(db), 1);
    EXPECT_EQ(isamrelease(db), 1);
    // A release without a hold fails, and the count stays at 0 instead of going below it.
    EXPECT_EQ(isamrelease(db), -1);
    EXPECT_EQ(isamerrno, ISAM_EIO);
    EXPECT_EQ(db->holds, 0);
    EXPECT_EQ(db->fd, fd);
    EXPECT_EQ(oscounters.opens, at.opens);

    // On POSIX systems an open descriptor follows the file and not its name. Reading by name would
    // fail here or raise the count of opens.
    std::filesystem::rename(dir / "TOPICDB.DB", dir / "away");
    EXPECT_EQ(all(db, isamindex(db, "Physical Index")), (std::vector<Values>{{"one"}}));
    EXPECT_EQ(oscounters.opens, at.opens);
    std::filesystem::rename(dir / "away", dir / "TOPICDB.DB");
    EXPECT_EQ(isamclose(db), 1);
}

// A backup that may not be written (no write permission, a read-only mount) opens
// for reading and checking; every change is refused with 7 and nothing is written.
TEST_F(IsamDbTest, FilesThatMayNotBeWrittenOpenForReadingOnly) {
    const std::string base = dir / "TopicDB";
    IsamDb* db = create(base, {"ID", "NAME"});
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(addindex(db, "ById", {"ID"}), 1);
    for (const char* id : {"b", "a", "c"}) ASSERT_EQ(write(db, nullptr, {id, std::string(300, *id)}), 1);
    ASSERT_EQ(isamclose(db), 1);
    // Both files are kept as they are before the rounds, to be compared byte for byte after each
    // one.
    const std::string dat = bytes(dir / "TOPICDB.DB"), idx = bytes(dir / "TOPICDB.IDX");

    for (const std::vector<std::string>& refused : {std::vector<std::string>{".DB"}, {".IDX"}, {".DB", ".IDX"}}) {
        SCOPED_TRACE(refused.back());
        // The optional lets the refusal end in the middle of a round, at the reset, after the
        // database is closed and before the files are compared.
        std::optional<RefuseWriting> refuse(refused);
        db = isamopen(base.c_str());
        ASSERT_NE(db, nullptr) << isamerrmsg(isamerrno);
        // Unlike a lost index file, a read-only one is complete, so the open reports nothing and
        // the user index is there.
        EXPECT_EQ(isamerrno, ISAM_ENOERROR);
        IsamIndex* byid = isamindex(db, "ById");
        ASSERT_NE(byid, nullptr);
        EXPECT_EQ(all(db, byid),
                  (std::vector<Values>{
                      {"a", std::string(300, 'a')}, {"b", std::string(300, 'b')}, {"c", std::string(300, 'c')}}));
        EXPECT_CLEAN(db);
        ASSERT_EQ(find(db, byid, {"b"}), 2);
        EXPECT_EQ(write(db, nullptr, {"d", "new"}), -1);
        EXPECT_EQ(isamerrno, ISAM_EIO);
        EXPECT_EQ(rewrite(db, byid, {"b", "changed"}), -1);
        EXPECT_EQ(isamerrno, ISAM_EIO);
        EXPECT_EQ(isamdelete(db, byid), -1);
        EXPECT_EQ(isamerrno, ISAM_EIO);
        EXPECT_EQ(addindex(db, "ByName", {"NAME"}), -1);
        EXPECT_EQ(isamerrno, ISAM_EIO);
        // Four refused changes have left the cursor on b and its record unchanged.
        EXPECT_EQ(read(db, byid), (Values{"b", std::string(300, 'b')}));
        EXPECT_EQ(isamclose(db), 1);
        refuse.reset();
        EXPECT_EQ(bytes(dir / "TOPICDB.DB"), dat);
        EXPECT_EQ(bytes(dir / "TOPICDB.IDX"), idx);
        EXPECT_FALSE(std::filesystem::exists(dir / "TOPICDB.JNL"));
    }
}

TEST_F(IsamDbTest, DamagedHeadersAreRefused) {
    IsamDb* db = create(dir / "TopicDB", {"ID", "NAME"});
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(isamclose(db), 1);
    // In the first row the length 7 fits "ID", its NUL and "NAME", so the missing last NUL is the
    // one fault. In the second 0xffff is -1 as a signed word, and in the third 0x40 promises 64
    // bytes of names where 3 follow.
    struct {
        std::string header;
        int code;
    } cases[] = {
        {std::string("\x07\x00\x02\x00ID\0NAME", 11), ISAM_EIO},  // last name without NUL
        {std::string("\xff\xff\x01\x00", 4), ISAM_EIO},           // negative length
        {std::string("\x40\x00\x01\x00ID\0", 7), ISAM_EIO},       // block longer than the file
    };
    for (const auto& c : cases) {
        // The unnamed stream is closed at the end of the statement, so the header is in the file
        // before the open reads it.
        std::ofstream(dir / "TOPICDB.DB", std::ios::binary | std::ios::trunc) << c.header;
        EXPECT_EQ(isamopen((dir / "TopicDB").c_str()), nullptr);
        EXPECT_EQ(isamerrno, c.code);
        EXPECT_EQ(isamdbs, nullptr);
    }
}

TEST_F(IsamDbTest, InvalidHandlesAreRefused) {
    IsamDb* db = create(dir / "TopicDB", {"ID"});
    ASSERT_NE(db, nullptr);
    IsamIndex* phys = isamindex(db, "Physical Index");
    IsamDb bogus{};
    EXPECT_EQ(isamnfields(&bogus), -1);
    EXPECT_EQ(isamerrno, ISAM_EBADDB);
    // The index is a real one of another database, yet the code names the bad database handle.
    EXPECT_EQ(isamfirst(&bogus, phys), -1);
    EXPECT_EQ(isamerrno, ISAM_EBADDB);
    IsamIndex stray{};
    EXPECT_EQ(isamnext(db, &stray), -1);
    EXPECT_EQ(isamerrno, ISAM_EBADINDEX);
    // A caller whose open failed holds a handle that is none.
    for (IsamDb* none : {static_cast<IsamDb*>(nullptr), &bogus}) {
        // The calls above left ISAM_EBADDB behind; without the reset the check could pass on that
        // old code.
        isamerrno = ISAM_ENOERROR;
        EXPECT_EQ(isamhold(none), -1);
        EXPECT_EQ(isamerrno, ISAM_EBADDB);
        isamerrno = ISAM_ENOERROR;
        EXPECT_EQ(isamrelease(none), -1);
        EXPECT_EQ(isamerrno, ISAM_EBADDB);
    }
    EXPECT_EQ(isamclose(db), 1);
    // A closed handle is refused like one that was never opened, by a second close as well as by a
    // hold.
    EXPECT_EQ(isamclose(db), -1);
    EXPECT_EQ(isamerrno, ISAM_EBADDB);
    EXPECT_EQ(isamhold(db), -1);  // closed
    EXPECT_EQ(isamerrno, ISAM_EBADDB);
}

}  // namespace
