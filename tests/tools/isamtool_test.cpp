// isamtool as a script would use it: its output, escapes and exit codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The result of one run: the exit status and everything the run wrote to each stream. The status
// is -1 when the process did not exit by itself, a value that no exit code from 0 to 255 can
// match.
struct Outcome {
    int status;
    std::string out, err;
};

// Makes one shell word of any argument, so that backslashes, blanks and tabs reach the tool
// unchanged. A single quote closes the quoted part, is added escaped and opens it again: it's
// becomes 'it'\''s'.
std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Opens the file at its end, so that tellg gives the size to read. A file that cannot be opened
// reads as an empty string.
std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f) return {};
    std::string s(static_cast<size_t>(f.tellg()), '\0');
    f.seekg(0);
    f.read(s.data(), static_cast<std::streamsize>(s.size()));
    return s;
}

struct IsamTool : ::testing::Test {
    std::string dir;
    void SetUp() override {
        // mkdtemp writes the name it chose over the X's, so this must be a writable array and not
        // a pointer to a literal.
        char name[] = "/tmp/lark-isamtool-XXXXXX";
        dir = mkdtemp(name);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Runs the tool through the shell and waits for it. The files in, out and err are overwritten
    // by each run, so the output is copied into the Outcome before the next one starts.
    Outcome tool(const std::vector<std::string>& args, const std::string& input = "") {
        // The unnamed stream is closed at the end of this statement, so the input is complete on
        // disk before the shell opens it.
        std::ofstream(dir + "/in", std::ios::binary) << input;
        std::string cmd = ISAMTOOL;
        for (const std::string& a : args) cmd += " " + quote(a);
        cmd += " <" + dir + "/in >" + dir + "/out 2>" + dir + "/err";
        int st = std::system(cmd.c_str());
        return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, slurp(dir + "/out"), slurp(dir + "/err")};
    }
    // The tool is given the name in mixed case, but the files it makes are ADDRSSDB.DB and
    // ADDRSSDB.IDX: the last part of the path is put in capitals, the directory is not.
    std::string base() const { return dir + "/AddrssDB"; }
};

TEST_F(IsamTool, RoundTripWithEscapes) {
    ASSERT_EQ(tool({"create", base(), "ID", "NAME", "INFO"}).status, 0);
    // The field was created as "ID" and is named "id" here, and the rewrite below says "byid" for
    // "ById": field and index names match whatever their case.
    ASSERT_EQ(tool({"addindex", base(), "ById", "id"}).status, 0);
    ASSERT_EQ(tool({"write", base(), "2", "bob", "two\\tcols\\nand lines \\\\ here"}).status, 0);
    // Record 1 is written after record 2 so that the two dumps differ: through ById the keys come
    // in order, without an index the records come as they lie in the file.
    ASSERT_EQ(tool({"write", base(), "1", "Alice", ""}).status, 0);
    EXPECT_EQ(tool({"dump", base(), "ById"}).out, "1\tAlice\t\n2\tbob\ttwo\\tcols\\nand lines \\\\ here\n");
    EXPECT_EQ(tool({"dump", base()}).out, "2\tbob\ttwo\\tcols\\nand lines \\\\ here\n1\tAlice\t\n");
    EXPECT_EQ(tool({"find", base(), "ById", "1"}).out, "1\tAlice\t\n");
    // An index name and its key value pick the record; the three values after them replace all of
    // its fields.
    ASSERT_EQ(tool({"rewrite", base(), "byid", "1", "1", "ALICE", "x"}).status, 0);
    ASSERT_EQ(tool({"delete", base(), "ById", "2"}).status, 0);
    EXPECT_EQ(tool({"dump", base()}).out, "1\tALICE\tx\n");
    // One check takes several bases and reports on each in turn, so the same base given twice
    // gives two lines.
    Outcome check = tool({"check", base(), base()});
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.out, base() + ": ok\n" + base() + ": ok\n");
    Outcome stats = tool({"stats", base()});
    EXPECT_NE(stats.out.find("records\t1\t"), std::string::npos) << stats.out;
    EXPECT_NE(stats.out.find("index\tById\tid 1\t1 entries"), std::string::npos) << stats.out;
}

// Three codes are told apart: 0 for success, 1 for an operation that failed or found nothing, and
// 2 for a command line that is wrong in itself.
TEST_F(IsamTool, ExitCodes) {
    EXPECT_EQ(tool({"--help"}).status, 0);
    EXPECT_NE(tool({"--help"}).out.find("EXIT STATUS"), std::string::npos);
    EXPECT_EQ(tool({"--version"}).status, 0);
    EXPECT_EQ(tool({}).status, 2);
    EXPECT_EQ(tool({"frobnicate", base()}).status, 2);
    // This has to run before the create below, while there is no database yet. A missing file is a
    // failed operation, so the code is 1 and not 2.
    Outcome missing = tool({"dump", base()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("File not found"), std::string::npos) << missing.err;
    ASSERT_EQ(tool({"create", base(), "ID"}).status, 0);
    ASSERT_EQ(tool({"addindex", base(), "ById", "ID"}).status, 0);
    // The database has one field, so a second value is bad usage, as is the unknown escape \q on
    // the next line. The find after them lacks its key value.
    EXPECT_EQ(tool({"write", base(), "1", "extra"}).status, 2);
    EXPECT_EQ(tool({"write", base(), "bad\\q"}).status, 2);
    EXPECT_EQ(tool({"find", base(), "ById"}).status, 2);
    EXPECT_EQ(tool({"find", base(), "ById", "nobody"}).status, 1);
    Outcome unknown = tool({"find", base(), "NoSuch", "x"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("Unknown index name"), std::string::npos) << unknown.err;
    Outcome level = tool({"--sync", "sometimes", "write", base(), "1"});
    EXPECT_EQ(level.status, 2);
    EXPECT_NE(level.err.find("--sync takes full, normal or off"), std::string::npos) << level.err;
    // Each level is also the value written, so the find below can prove that a write under --sync
    // really stored its record. "FULL" shows that capitals are accepted.
    for (const char* sync : {"off", "normal", "FULL"})
        EXPECT_EQ(tool({"--sync", sync, "write", base(), sync}).status, 0);
    EXPECT_EQ(tool({"find", base(), "ById", "normal"}).status, 0);
}

// Nothing is written that would leave the data file and the index file apart: not through an
// index file that cannot be used, not a record whose key is too long for its index.
TEST_F(IsamTool, ChangesThatWouldGoWithoutTheirIndexEntriesAreRefused) {
    ASSERT_EQ(tool({"create", base(), "ID", "NAME"}).status, 0);
    ASSERT_EQ(tool({"addindex", base(), "ByName", "NAME"}).status, 0);
    ASSERT_EQ(tool({"write", base(), "1", "ann"}).status, 0);
    // The bytes of the data file after the one good write. The comparisons below need them
    // unchanged, which shows more than an error code: a refused change must not have touched the
    // file at all.
    std::string before = slurp(dir + "/ADDRSSDB.DB");
    // Longer than the 484 bytes an index on this one field takes, the limit that
    // CheckNotesAKeyTooLongWithoutCallingItDamage reads from the tool's message.
    std::string longname(600, 'n');
    Outcome toolong = tool({"write", base(), "2", longname});
    EXPECT_EQ(toolong.status, 1);
    EXPECT_NE(toolong.err.find("Key too long"), std::string::npos) << toolong.err;
    // The old record is found by its short key and only the new key is too long, so the refusal
    // has to come before the old record is changed.
    EXPECT_EQ(tool({"rewrite", base(), "ByName", "ann", "1", longname}).status, 1);
    EXPECT_EQ(slurp(dir + "/ADDRSSDB.DB"), before);
    EXPECT_EQ(tool({"check", base()}).status, 0);

    { std::ofstream(dir + "/ADDRSSDB.IDX", std::ios::binary | std::ios::trunc); }
    // The index file now has no bytes at all. Each kind of change must be refused for it, even the
    // delete that names the Physical Index instead of ByName.
    for (const std::vector<std::string>& change : {std::vector<std::string>{"write", base(), "2", "bob"},
                                                   {"delete", base(), "Physical Index", "1"},
                                                   {"addindex", base(), "ById", "ID"}}) {
        Outcome refused = tool(change);
        EXPECT_EQ(refused.status, 1) << change[0];
        EXPECT_NE(refused.err.find("nothing changed"), std::string::npos) << refused.err;
    }
    EXPECT_EQ(tool({"batch", base()}, "write\t2\tbob\n").status, 1);
    EXPECT_EQ(slurp(dir + "/ADDRSSDB.DB"), before);
    EXPECT_EQ(tool({"dump", base()}).out, "1\tann\n");  // reading still works
}

// A base must name a file in a directory: a directory alone makes no hidden ".DB" and ".IDX".
TEST_F(IsamTool, ABaseThatNamesOnlyADirectoryIsRefused) {
    // In each of these the last part has nothing in front of an extension: it is empty, a dot, two
    // dots, or an extension alone.
    for (const std::string& bare : {dir + "/", dir + "/.", dir + "/sub/..", dir + "/.ext"}) {
        Outcome r = tool({"create", bare, "ID"});
        EXPECT_EQ(r.status, 1) << bare;
        EXPECT_NE(r.err.find("Cannot construct name of file"), std::string::npos) << r.err;
    }
    // The three names allowed are the files that tool() itself makes in the directory; anything
    // else would have been left by a refused create.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_TRUE(e.path().filename() == "in" || e.path().filename() == "out" || e.path().filename() == "err")
            << e.path();
}

// The pool size changes how fast, never what: the smallest and the largest give the
// same records, and a count outside the range is bad usage.
TEST_F(IsamTool, BuffersOptionTakesACountInItsRange) {
    ASSERT_EQ(tool({"create", base(), "ID", "NAME"}).status, 0);
    ASSERT_EQ(tool({"addindex", base(), "ByName", "NAME"}).status, 0);
    std::string batch;
    // Only 37 names are shared by 300 records, so each name occurs eight or nine times (37 * 8 + 4
    // = 300). The dumps compared below must therefore agree on the order among equal keys too.
    for (int i = 0; i < 300; ++i) batch += "write\t" + std::to_string(i) + "\tname" + std::to_string(i % 37) + "\n";
    ASSERT_EQ(tool({"--buffers", "4", "batch", base()}, batch).status, 0);
    Outcome small = tool({"--buffers", "4", "dump", base(), "ByName"});
    Outcome large = tool({"--buffers", "16384", "dump", base(), "ByName"});
    EXPECT_EQ(small.status, 0) << small.err;
    EXPECT_EQ(large.status, 0) << large.err;
    EXPECT_EQ(std::count(small.out.begin(), small.out.end(), '\n'), 300);
    EXPECT_EQ(small.out, large.out);
    // 3 and 16385 lie just outside the two counts accepted above, 4 and 16384.
    for (const char* bad : {"3", "16385", "many", ""}) {
        Outcome o = tool({"--buffers", bad, "dump", base()});
        EXPECT_EQ(o.status, 2) << bad;
        EXPECT_NE(o.err.find("--buffers takes a count"), std::string::npos) << o.err;
    }
    EXPECT_NE(tool({"--help"}).out.find("--buffers COUNT"), std::string::npos);
}

TEST_F(IsamTool, BatchRunsManyOperationsInOneProcess) {
    ASSERT_EQ(tool({"create", base(), "ID", "NAME"}).status, 0);
    ASSERT_EQ(tool({"addindex", base(), "ById", "ID"}).status, 0);
    std::string input = "# a comment\n";
    // Numbers from 10000 to 11999 all have five digits, so their order as text is also their order
    // as numbers.
    for (int i = 0; i < 2000; ++i) input += "write\t" + std::to_string(10000 + i) + "\tn" + std::to_string(i) + "\n";
    // The find prints its record and "ok", the delete prints "ok", and the same find then fails.
    // The last two lines are bad usage, one for a missing value and one for an unknown command,
    // yet the batch goes on to its end.
    input += "find\tById\t10007\ndelete\tById\t10007\nfind\tById\t10007\nwrite\tonly one\nok\n";
    Outcome r = tool({"batch", base()}, input);
    EXPECT_EQ(r.status, 1);  // some lines failed
    // Only the end of the output goes into the failure message, since each of the 2000 writes has
    // its own line before it.
    std::string tail = r.out.substr(r.out.size() - 200);
    EXPECT_NE(r.out.find("ok\nrecord\t10007\tn7\nok\nok\nerror\tno record has these key values\n"
                         "usage\twrite takes 2 field value(s)\nusage\tunknown command \"ok\"\n"),
              std::string::npos)
        << tail;
    Outcome check = tool({"check", base()});
    EXPECT_EQ(check.status, 0) << check.out;
    // 2000 records written less the one deleted; the line with the missing value stored nothing.
    EXPECT_NE(tool({"stats", base()}).out.find("records\t1999\t"), std::string::npos);

    // Deleting most records merges nodes; the blocks given up are counted as free.
    std::string deletes;
    // Number 7 is skipped because 10007 is already gone: deleting it again would fail and make the
    // whole batch exit with 1. That makes 1499 deletes and leaves 500 of the 1999 records.
    for (int i = 0; i < 1500; ++i)
        if (i != 7) deletes += "delete\tById\t" + std::to_string(10000 + i) + "\n";
    ASSERT_EQ(tool({"batch", base()}, deletes).status, 0);
    std::string stats = tool({"stats", base()}).out;
    long inuse = -1, freed = -1;
    size_t at = stats.find("blocks\t");
    ASSERT_NE(at, std::string::npos) << stats;
    // sscanf returns 2 only if both numbers were read, so a change in the wording of the line
    // fails here and not in the comparisons below.
    ASSERT_EQ(std::sscanf(stats.c_str() + at, "blocks\t%ld in use\t%ld free", &inuse, &freed), 2) << stats;
    EXPECT_GT(freed, 0) << stats;
    EXPECT_GT(inuse, 0) << stats;
    EXPECT_EQ(tool({"check", base()}).status, 0);
}

TEST_F(IsamTool, CheckReportsDamage) {
    ASSERT_EQ(tool({"create", base(), "ID"}).status, 0);
    ASSERT_EQ(tool({"addindex", base(), "ById", "ID"}).status, 0);
    ASSERT_EQ(tool({"write", base(), "abc"}).status, 0);
    ASSERT_EQ(tool({"write", base(), "def"}).status, 0);
    // The first record's value changes behind the index's back.
    std::fstream f(dir + "/ADDRSSDB.DB", std::ios::in | std::ios::out | std::ios::binary);
    // The file starts with 4 bytes and the field name "ID" with its NUL, 3 bytes; then comes the
    // first record with a length word of 2 bytes. Offset 9 is thus the "a" of "abc", which becomes
    // "Xbc" while the index entry still says "abc".
    f.seekp(4 + 3 + 2);
    f.put('X');
    // Closing writes out the buffered byte, which has to be in the file before check reads it.
    f.close();
    Outcome check = tool({"check", base()});
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.out.find("does not hold its key"), std::string::npos) << check.out;
}

// The last leaf's next link damaged to lead back to the second leaf, among the
// index's entries: dump and check end and say so, and repair mends it.
TEST_F(IsamTool, ALeafChainInACircleEndsEveryWalk) {
    ASSERT_EQ(tool({"create", base(), "ID", "NAME"}).status, 0);
    ASSERT_EQ(tool({"addindex", base(), "ByName", "NAME"}).status, 0);
    std::string input;
    // The names are 33 characters long and differ only in their last three digits, 100 to 159.
    // Sixty such keys cannot fit in one block of 512 bytes, so the index gets a chain of several
    // leaves.
    for (int i = 0; i < 60; ++i)
        input += "write\t" + std::to_string(i) + "\t" + std::string(30, 'n') + std::to_string(100 + i) + "\n";
    ASSERT_EQ(tool({"batch", base()}, input).status, 0);
    std::string idx = slurp(dir + "/ADDRSSDB.IDX");
    // Reads four bytes, lowest first, as a signed number. Each goes through uint8_t because a
    // plain char may be negative and would spread its sign over the higher bytes.
    auto word = [&](size_t at) {
        return static_cast<int32_t>(static_cast<uint8_t>(idx[at]) | static_cast<uint8_t>(idx[at + 1]) << 8 |
                                    static_cast<uint8_t>(idx[at + 2]) << 16 |
                                    static_cast<uint32_t>(static_cast<uint8_t>(idx[at + 3])) << 24);
    };
    int32_t second = 0, last = 0;
    // Goes through the file block by block, leaving out the first. A block that starts with -1 is
    // taken as a leaf, with the number of the leaf before it at offset 4 and of the one after it
    // at offset 8; 0 means there is none.
    for (size_t b = 512; b + 512 <= idx.size(); b += 512)
        if (word(b) == -1) {
            // The leaf with none before it is the first one, so its next link is the number of the
            // second.
            if (word(b + 4) == 0) second = word(b + 8);
            if (word(b + 8) == 0) last = static_cast<int32_t>(b / 512);
        }
    ASSERT_NE(second, 0) << "the records fill one leaf only";
    // Puts the second leaf's number into the last leaf's next link, in the byte order that word()
    // reads. If the last leaf were block 5 and the second block 3, bytes 2568 to 2571 would become
    // 3, 0, 0, 0.
    for (int i = 0; i < 4; ++i)
        idx[static_cast<size_t>(last) * 512 + 8 + static_cast<size_t>(i)] = static_cast<char>(second >> (8 * i));
    std::ofstream(dir + "/ADDRSSDB.IDX", std::ios::binary) << idx;

    Outcome dump = tool({"dump", base(), "ByName"});
    EXPECT_EQ(dump.status, 1);
    EXPECT_NE(dump.err.find("Error from cbt level"), std::string::npos) << dump.err;
    Outcome check = tool({"check", base()});
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.out.find("the leaf chain does not end"), std::string::npos) << check.out;
    Outcome repair = tool({"repair", base()});
    EXPECT_EQ(repair.status, 0) << repair.out << repair.err;
    dump = tool({"dump", base(), "ByName"});
    EXPECT_EQ(dump.status, 0);
    // One line for each record written: the rebuilt chain neither loses an entry nor gives one
    // twice.
    EXPECT_EQ(std::count(dump.out.begin(), dump.out.end(), '\n'), 60);
}

// A data file cut short, as a torn write leaves it: one kind of problem for each record cut off,
// shown as a few lines and a count, and the way to repair it.
TEST_F(IsamTool, CheckGroupsTheManyLinesOfOneKindAndNamesTheRepair) {
    ASSERT_EQ(tool({"create", base(), "ID"}).status, 0);
    ASSERT_EQ(tool({"addindex", base(), "ById", "ID"}).status, 0);
    std::string input;
    for (int i = 0; i < 12; ++i) input += "write\tr" + std::to_string(100 + i) + "\n";
    ASSERT_EQ(tool({"batch", base()}, input).status, 0);
    // A record such as "r100" takes 7 bytes: the length word of 2, four characters and a NUL.
    // Cutting 6 * 7 removes exactly the last six records, so no half record remains and six index
    // entries point past the end.
    std::filesystem::resize_file(dir + "/ADDRSSDB.DB", std::filesystem::file_size(dir + "/ADDRSSDB.DB") - 6 * 7);
    Outcome check = tool({"check", base()});
    EXPECT_EQ(check.status, 1);
    std::string cutoff = "index \"ById\": entry points at ";
    size_t lines = 0;
    // Searching again from one past the last hit counts every occurrence. Of the six problems,
    // check shows three in full and puts the other three into its "... and 3 more" line.
    for (size_t at = check.out.find(cutoff); at != std::string::npos; at = check.out.find(cutoff, at + 1)) ++lines;
    EXPECT_EQ(lines, 3u) << check.out;
    EXPECT_NE(check.out.find(base() + ": ... and 3 more like these\n"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("\"isamtool repair " + base() + "\" rebuilds the index file"), std::string::npos)
        << check.out;
    // A script reading the batch output still gets every problem on its own line.
    Outcome batch = tool({"batch", base()}, "check\n");
    lines = 0;
    for (size_t at = batch.out.find(cutoff); at != std::string::npos; at = batch.out.find(cutoff, at + 1)) ++lines;
    EXPECT_EQ(lines, 6u) << batch.out;
}

// Two free spans of 30 bytes at 0x4100 and 0x6100: their by-place keys compare
// equal, so the second stays unused. That is no damage.
TEST_F(IsamTool, CheckNamesUnusedSpaceWithoutCallingItDamage) {
    std::string field(27, 'F');  // the first record at 4 + 28 = 32
    ASSERT_EQ(tool({"create", base(), field}).status, 0);
    ASSERT_EQ(tool({"addindex", base(), "ByValue", field}).status, 0);
    // One letter, 23 x's and five digits make 29 characters, or 30 bytes with the NUL. With its
    // length word each record takes 32 bytes, so record i lies at 32 + 32 * i.
    auto value = [](int i) { return "r" + std::string(23, 'x') + std::to_string(10000 + i); };  // 30 with NUL
    std::string input;
    // 0x6200 / 32 is 784 records, the last of them at 0x6200, so both records deleted below have
    // others behind them.
    for (int i = 0; i < 0x6200 / 32; ++i) input += "write\t" + value(i) + "\n";
    // Turns an offset back into a record number: (0x4100 - 32) / 32 is 519, and 0x6100 gives 775.
    input += "delete\tByValue\t" + value((0x4100 - 32) / 32) + "\n";
    input += "delete\tByValue\t" + value((0x6100 - 32) / 32) + "\ncheck\n";
    Outcome batch = tool({"batch", base()}, input);
    EXPECT_EQ(batch.status, 0) << batch.out.substr(batch.out.size() - 300);
    // 24832 is 0x6100, the second span freed. The "ok" right after it shows that check still
    // passes.
    EXPECT_NE(batch.out.find("unused\tfree span of 30 bytes at 24832 without free-space entries\nok\n"),
              std::string::npos);
    Outcome check = tool({"check", base()});
    EXPECT_EQ(check.status, 0);
    EXPECT_NE(check.out.find(": unused space (not damage): free span of 30 bytes at 24832"), std::string::npos)
        << check.out;
    // The span is 30 bytes long, but stats counts its length word as well and so gives 32.
    EXPECT_NE(tool({"stats", base()}).out.find("unused spans\t1\t32 bytes"), std::string::npos);
}

// A record with a key too long for an index stays without its entry: check
// notes it, finds no damage and recommends no repair. isamtool refuses to write
// such a record; an index added over one leaves it so, with the tree's refusal.
TEST_F(IsamTool, CheckNotesAKeyTooLongWithoutCallingItDamage) {
    ASSERT_EQ(tool({"create", base(), "ID", "NAME"}).status, 0);
    ASSERT_EQ(tool({"write", base(), "1", "short"}).status, 0);
    // This write succeeds because there is no index on NAME yet to limit the length of the value.
    ASSERT_EQ(tool({"write", base(), "2", std::string(500, 'n')}).status, 0);
    // The command fails, but the index stays: the write of record 3 below is refused because of
    // it.
    Outcome add = tool({"addindex", base(), "ByName", "NAME"});
    EXPECT_EQ(add.status, 1);
    EXPECT_NE(add.err.find("Error from cbt level"), std::string::npos) << add.err;
    Outcome refused = tool({"write", base(), "3", std::string(500, 'n')});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("Key too long"), std::string::npos) << refused.err;
    const std::string dump = tool({"dump", base()}).out;
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 2);
    Outcome check = tool({"check", base()});
    EXPECT_EQ(check.status, 0) << check.out;
    // The record lies at 22: 4 bytes, then "ID" and "NAME" with their NULs (3 + 5) make 12, and
    // the first record takes 10, its length word and "1" and "short" with their NULs.
    EXPECT_NE(check.out.find(base() + ": no index entry (not damage): the record at 22 has a key of 502 bytes "
                                      "for index \"ByName\", which takes at most 484"),
              std::string::npos)
        << check.out;
    EXPECT_NE(check.out.find(base() + ": ok\n"), std::string::npos) << check.out;
    EXPECT_EQ(check.out.find("repair"), std::string::npos) << check.out;
    Outcome batch = tool({"batch", base()}, "check\n");
    EXPECT_EQ(batch.status, 0);
    EXPECT_NE(batch.out.find("unkeyed\tthe record at 22 "), std::string::npos) << batch.out;
    EXPECT_NE(tool({"stats", base()}).out.find("keys too long\t1\n"), std::string::npos);
}

TEST_F(IsamTool, WaitsForADatabaseInUseThenGivesUp) {
    ASSERT_EQ(tool({"create", base(), "ID"}).status, 0);
    // A batch keeps the database locked until its input ends.
    std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The & lets system return at once. The background shell then waits in opening the fifo until
    // the open below supplies a writer, and that open waits for this reader, so the holder must be
    // started first.
    std::string holder = std::string(ISAMTOOL) + " batch " + quote(base()) + " <" + fifo + " >/dev/null &";
    ASSERT_EQ(std::system(holder.c_str()), 0);
    int w = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(w, 0);
    ASSERT_EQ(::write(w, "stats\n", 6), 6);
    // Gives the batch time to start and take its lock before the next command tries for it.
    usleep(200000);
    Outcome busy = tool({"--wait", "0.3", "write", base(), "x"});
    EXPECT_EQ(busy.status, 1);
    EXPECT_NE(busy.err.find("Database in use; cannot perform operation"), std::string::npos) << busy.err;
    close(w);  // the batch ends and lets the database go
    // The batch needs a moment to see the end of its input and leave; the long wait covers that.
    EXPECT_EQ(tool({"--wait", "5", "write", base(), "x"}).status, 0);
}

// A backup on a read-only mount (root may write any file, not a read-only file
// system): it is checked and read as any database, and a change is refused with
// the reason. The mount lives in a mount namespace of the test's own.
TEST_F(IsamTool, ADatabaseOnAReadOnlyMountIsCheckedAndRead) {
    if (std::system("unshare -m true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no mount namespace to be had";
    // The local name tool hides the fixture's tool() in this test, so the commands go through
    // std::system directly.
    const std::string mnt = dir + "/backup", db = mnt + "/AddrssDB", tool = ISAMTOOL;
    ASSERT_EQ(mkdir(mnt.c_str(), 0700), 0);
    // All steps run in one shell because the mount exists only in its namespace. The && chain
    // stops at the first setup step that fails; after the remount the semicolons let check, find
    // and write all run, and the echoes record their exit codes.
    const std::string script = "mount -t tmpfs none " + quote(mnt) + " && " + tool + " create " + quote(db) +
                               " ID NAME && " + tool + " addindex " + quote(db) + " ById ID && " + tool + " write " +
                               quote(db) + " 1 Alice && mount -o remount,ro " + quote(mnt) + " && { " + tool +
                               " check " + quote(db) + "; echo check $?; " + tool + " find " + quote(db) + " ById 1; " +
                               tool + " write " + quote(db) + " 2 Bob; echo write $?; }";
    // quote() is applied to a script that already holds quoted words, which its handling of single
    // quotes allows. The out and err files lie beside the mount and not in it, so they stay
    // writable.
    const std::string cmd = "unshare -m sh -c " + quote(script) + " >" + dir + "/out 2>" + dir + "/err";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string out = slurp(dir + "/out"), err = slurp(dir + "/err");
    // The whole output is compared, so the create, addindex and write of the setup must print
    // nothing.
    EXPECT_EQ(out, db + ": ok\ncheck 0\n1\tAlice\nwrite 1\n") << err;
    EXPECT_NE(err.find("open for reading only"), std::string::npos) << err;
}

}  // namespace

TEST_F(IsamTool, FscheckPassesOnALocalDirectoryAndRefusesWhatIsNoSharedDirectory) {
    std::filesystem::create_directory(dir + "/shared");
    Outcome ok = tool({"fscheck", dir + "/shared"});
    EXPECT_EQ(ok.status, 0) << ok.out << ok.err;
    for (const char* check : {"lock seen by another open", "lock seen by another process", "size seen at once",
                              "data seen at once", "rename seen at once", "new file seen at once"})
        EXPECT_NE(ok.out.find(std::string("ok\t") + check), std::string::npos) << ok.out;
    EXPECT_NE(ok.out.find("0 failed, 0 warnings"), std::string::npos) << ok.out;
    // Counts the entries left in the directory: fscheck must remove the files it made for its
    // trials, here and also after the refusal below.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir + "/shared"), {}), 0) << "scratch left behind";

    // Two directories that are not one directory through two mounts.
    std::filesystem::create_directory(dir + "/elsewhere");
    Outcome two = tool({"fscheck", dir + "/shared", dir + "/elsewhere"});
    EXPECT_EQ(two.status, 1);
    EXPECT_NE(two.err.find("not the same directory"), std::string::npos) << two.err;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir + "/shared"), {}), 0);

    EXPECT_EQ(tool({"fscheck", dir + "/in"}).status, 1);  // a file
    EXPECT_EQ(tool({"fscheck", dir, dir, dir}).status, 2);
}
