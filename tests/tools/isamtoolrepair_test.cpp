// isamtool repair as an administrator uses it: what it prints, where it saves
// what it takes out, and its exit codes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// What one run gave back; a status of -1 stands for a process that did not exit by itself.
struct Ran {
    int status;
    std::string out, err;
};

struct IsamToolRepair : ::testing::Test {
    std::string dir;
    void SetUp() override {
        char name[] = "/tmp/lark-repairtool-XXXXXX";
        dir = mkdtemp(name);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Takes a name within the test's directory, unlike a full path, and gives an empty string if
    // there is no such file.
    std::string slurp(const std::string& name) const {
        std::ifstream f(dir + "/" + name, std::ios::binary | std::ios::ate);
        if (!f) return {};
        std::string s(static_cast<size_t>(f.tellg()), '\0');
        f.seekg(0);
        f.read(s.data(), static_cast<std::streamsize>(s.size()));
        return s;
    }
    // Arguments are passed without quoting: the tests use none with blanks.
    Ran tool(const std::string& args) {
        // Both streams go to files that the next run overwrites, so they are read back before
        // returning.
        std::string cmd = std::string(ISAMTOOL) + " " + args + " >" + dir + "/out 2>" + dir + "/err";
        int st = std::system(cmd.c_str());
        return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, slurp("out"), slurp("err")};
    }
    // The files made from this name are MSSGDB.DB and MSSGDB.IDX, in capitals.
    std::string base() const { return dir + "/MssgDB"; }
};

TEST_F(IsamToolRepair, TornWriteIsCutAndSaved) {
    ASSERT_EQ(tool("create " + base() + " ID TITLE").status, 0);
    ASSERT_EQ(tool("addindex " + base() + " MsgId ID").status, 0);
    for (int i = 1; i <= 5; ++i)
        ASSERT_EQ(tool("write " + base() + " " + std::to_string(i) + " title" + std::to_string(i)).status, 0);
    const std::string dat = dir + "/MSSGDB.DB";
    // Each record takes 11 bytes: a length word of 2, then a digit and "title" with its digit,
    // each with a NUL (2 + 7). Losing 4 leaves 7 bytes of the fifth record, whose length word
    // still promises 9.
    std::filesystem::resize_file(dat, std::filesystem::file_size(dat) - 4);

    Ran check = tool("check " + base());
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.out.find("runs past the end of the file"), std::string::npos) << check.out;

    Ran r = tool("repair " + base());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("index definitions found: \"MsgId\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("the file is cut there and its last 7 bytes are saved to the side file"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("7 bytes taken out of the data file are saved in " + dat + ".CUT"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("checks clean"), std::string::npos) << r.out;
    // The piece behind a line saying where it lay: the length word 9 and "5", NUL, "tit".
    const std::string piece = "offset " + std::to_string(std::filesystem::file_size(dat)) + " length 7\n" +
                              std::string(
                                  "\x09\x00"
                                  "5\0tit\n",
                                  8);
    EXPECT_EQ(slurp("MSSGDB.DB.CUT"), piece);
    EXPECT_FALSE(std::filesystem::exists(dir + "/MSSGDB.IDX.BAK"));

    EXPECT_EQ(tool("check " + base()).status, 0);
    EXPECT_EQ(tool("dump " + base() + " MsgId").out, "1\ttitle1\n2\ttitle2\n3\ttitle3\n4\ttitle4\n");
}

TEST_F(IsamToolRepair, IndexesGivenOnTheCommandLine) {
    ASSERT_EQ(tool("create " + base() + " ID TITLE").status, 0);
    ASSERT_EQ(tool("write " + base() + " 7 seven").status, 0);
    // The data file holds the field names but no index definitions, so without this file repair
    // cannot know which indexes to build.
    std::filesystem::remove(dir + "/MSSGDB.IDX");

    Ran r = tool("repair " + base());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("the index file is missing and no index definitions are given"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("--index NAME FIELD..."), std::string::npos) << r.err;
    // A refused repair must not leave an index file behind that lacks the indexes the database
    // had.
    EXPECT_FALSE(std::filesystem::exists(dir + "/MSSGDB.IDX"));

    const std::string longname(500, 'n');
    // The cases run in order on one database. The five refusals come first, so the sixth still
    // starts without an index file; the last finds the one the sixth made, and --no-index
    // overrides the definitions in it.
    struct {
        std::string args;
        int status;
        const char* says;
    } const cases[] = {
        {" --index", 2, "--index needs an index name and at least one field"},
        {" --index MsgId", 2, "--index needs an index name and at least one field"},
        {" MsgId ID", 2, "repair takes --index NAME FIELD... for each index"},
        {" --index MsgId CITY", 1, "names no field of the data file"},
        {" --index " + longname + " ID", 1, "its definition is longer than an index file can hold"},
        {" --index MsgId id --index ByTitle title id", 0,
         "the index definitions given are used: \"MsgId\", \"ByTitle\""},
        {" --no-index", 0, "indexes: none besides the Physical Index"},
    };
    for (const auto& c : cases) {
        r = tool("repair " + base() + c.args);
        // Only the first 40 characters of the arguments are shown, which keeps the 500-letter name
        // out of the message.
        EXPECT_EQ(r.status, c.status) << c.args.substr(0, 40) << "\n" << r.out << r.err;
        // Refusals and results go to different streams, so the text is looked for in both
        // together.
        EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << c.args.substr(0, 40) << "\n" << r.out << r.err;
    }
}

}  // namespace
