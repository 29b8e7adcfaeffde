// The KERNEL calls: string tables, wsprintf, procedure instances, built-in modules, WIN.INI.
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <fstream>
#include <string>

#include "control.h"
#include "platformfixture.h"
#include "printdrv.h"
#include "recprinter.h"
#include "testdir.h"

namespace {

// These tests call the KERNEL functions directly, with no window loop, and compare return values
// and buffers with fixed expectations. The fixture adds nothing to PlatformTest. The WIN.INI tests
// write files into a temporary directory and steer the lookup with environment variables set
// through Env and with SetProgramNames. Environment, locale and program names belong to the whole
// process, so a test that changes them has to think of the tests that run after it.
struct KernelTest : PlatformTest {};

TEST_F(KernelTest, LoadStringCutsAtTheBufferAndMissingStringsAreEmpty) {
    static const STRINGDEF strings[] = {{206, "About!"}, {211, "Mail "}, {349, "User:"}};
    static const RESOURCES res{nullptr, 0, nullptr, 0, strings, 3};
    HINSTANCE inst = CreateProgramInstance("T", &res);
    char buf[15];
    // max counts the closing zero: a size of 5 leaves four letters of "User:", and a size of 1
    // leaves room for the zero alone.
    struct Case {
        UINT id;
        int max;
        const char* text;
    } cases[] = {{211, 15, "Mail "}, {349, 5, "User"}, {206, 20, "About!"}, {206, 1, ""}, {999, 15, ""}};
    for (const Case& c : cases) {
        // Filling the buffer with x leaves no zero behind, so the string comparison passes only if
        // LoadString ends the text itself, even for a missing id.
        memset(buf, 'x', sizeof buf);
        EXPECT_EQ(LoadString(inst, c.id, buf, c.max), (int)strlen(c.text)) << c.id << "/" << c.max;
        EXPECT_STREQ(buf, c.text);
    }
    EXPECT_EQ(LoadString(nullptr, 211, buf, 15), 0) << "another instance has other strings";
}

TEST_F(KernelTest, WsprintfFormatsAsTheCLibraryAndStopsAt1024) {
    char buf[1100];
    EXPECT_EQ(wsprintf(buf, "%8ld", 42L), 8);
    EXPECT_STREQ(buf, "      42");
    wsprintf(buf, "%s  %s - %s", "Larkpost", "New", "Mail ");
    EXPECT_STREQ(buf, "Larkpost  New - Mail ");
    // 1500 letters are cut to 1024 and the zero goes after them, so a buffer needs 1025 bytes;
    // this one has 1100.
    std::string big(1500, 'a');
    EXPECT_EQ(wsprintf(buf, "%s", big.c_str()), 1024);
    EXPECT_EQ(strlen(buf), 1024u);
}

TEST_F(KernelTest, AnsiUpperAndLowerTakeAStringOrOneCharacterInTheLowWord) {
    struct Case {
        LPSTR (*fn)(LPSTR);
        char in, out;
    } cases[] = {{AnsiUpper, 'a', 'A'}, {AnsiUpper, 'A', 'A'}, {AnsiUpper, '1', '1'},
                 {AnsiLower, 'Q', 'q'}, {AnsiLower, 'q', 'q'}, {AnsiLower, '-', '-'}};
    for (const Case& c : cases) {
        // The character travels as the pointer value itself. Going through BYTE first keeps a
        // character above 127 from being sign-extended into something that looks like an address.
        LPSTR r = c.fn((LPSTR)(UINT_PTR)(BYTE)c.in);
        EXPECT_EQ((UINT_PTR)r, (UINT_PTR)(BYTE)c.out) << c.in;
    }
    char s[] = "Mail 42 to ME";
    // A string is changed in place and the same pointer comes back, which is why AnsiLower below
    // works on the uppercased text.
    EXPECT_EQ(AnsiUpper(s), s);
    EXPECT_STREQ(s, "MAIL 42 TO ME");
    EXPECT_STREQ(AnsiLower(s), "mail 42 to me");
}

// Sizes named in the format as Win32 spells them, and pointers as bare hexadecimal digits.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
TEST_F(KernelTest, WsprintfKnowsTheWindowsSizesAndPointers) {
    // The halves are 0x12345 and 0x0067890A. The zeros at the start of the low half must survive
    // in 64-bit output, while %I32X drops the high half and prints 67890A.
    const unsigned long long big = (0x12345ULL << 32) | 0x67890a;
    struct Case {
        const char* fmt;
        const char* expect;
    } cases[] = {
        {"%I64X", "123450067890A"},         {"%I64x", "123450067890a"}, {"%I64u", "320254243211530"},
        {"%I64d", "320254243211530"},       {"%I32X", "67890A"},        {"%-16I64X|", "123450067890A   |"},
        {"%018I64X", "00000123450067890A"}, {"%p", "000123450067890A"}, {"%lu%%", "320254243211530%"},
    };
    char buf[64];
    for (const Case& c : cases) {
        // %p has to be given a pointer argument; the other formats take the 64-bit integer.
        if (strcmp(c.fmt, "%p") == 0)
            wsprintf(buf, c.fmt, (void*)(uintptr_t)big);
        else
            wsprintf(buf, c.fmt, big);
        EXPECT_STREQ(buf, c.expect) << c.fmt;
    }
    // In %5.2s the precision first cuts "xyz" to "xy" and the width then pads it to five, which
    // makes 15 characters in all.
    EXPECT_EQ(wsprintf(buf, "%d-%s-%c-%5.2s|%ld", -3, "ab", 'x', "xyz", 7L), 15);
    EXPECT_STREQ(buf, "-3-ab-x-   xy|7");
    int untouched = -1;
    EXPECT_EQ(wsprintf(buf, "%ls%lc%n", L"ab", (wint_t)L'c', &untouched), 3);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(untouched, -1) << "%n writes nothing";
}
#pragma GCC diagnostic pop

TEST_F(KernelTest, ProcedureInstancesAreCounted) {
    FARPROC a = MakeProcInstance((FARPROC)logproc, nullptr);
    FARPROC b = MakeProcInstance((FARPROC)logproc, nullptr);
    EXPECT_EQ((WNDPROC)a, logproc) << "an instance calls the procedure";
    EXPECT_EQ(procinstancecount(), 2);
    FreeProcInstance(a);
    FreeProcInstance(b);
    // Freeing b a second time must be ignored; otherwise the count would end at -1 instead of 0.
    FreeProcInstance(b);
    EXPECT_EQ(procinstancecount(), 0);
}

TEST_F(KernelTest, ModulesAreFoundByNameAmongThoseLinkedIn) {
    // Case and the .DRV ending make no difference to the lookup. Each of the three spellings runs
    // DEVICEMODE once, hence the three recorded setups below.
    for (const char* name : {"RECORD", "record.drv", "Record.DRV"}) {
        HINSTANCE m = LoadLibrary(name);
        ASSERT_TRUE(m) << name;
        FARPROC f = GetProcAddress(m, "DEVICEMODE");
        ASSERT_TRUE(f);
        ((DEVICEMODEPROC)f)(nullptr, m, "Recorder", "FILE:");
        EXPECT_EQ(GetProcAddress(m, "NOSUCH"), nullptr);
        FreeLibrary(m);
    }
    EXPECT_EQ(moduleloadcount(), 0);
    EXPECT_EQ(recordedsetups().size(), 3u);
    EXPECT_EQ(recordedsetups()[0].port, "FILE:");
    // Both loads return the same module and neither is freed, so the load count goes from 0 to 2.
    EXPECT_EQ(LoadLibrary("/tmp/RECORD.so"), LoadLibrary("RECORD")) << "only the name counts, never a file";
    EXPECT_EQ(moduleloadcount(), 2);
    EXPECT_EQ(LoadLibrary("EPSON9.DRV"), nullptr);
}

struct Env {  // sets environment variables for one test and puts them back
    std::vector<std::pair<std::string, std::string>> saved;
    std::vector<std::string> unset;
    void set(const char* k, const char* v) {
        // The old value is copied into a string before setenv or unsetenv can invalidate what
        // getenv returned.
        if (const char* old = getenv(k))
            saved.emplace_back(k, old);
        else
            unset.push_back(k);
        // A null value removes the variable, which lets a test reach the next place in the lookup
        // order.
        if (v)
            setenv(k, v, 1);
        else
            unsetenv(k);
    }
    ~Env() {
        for (auto& [k, v] : saved) setenv(k.c_str(), v.c_str(), 1);
        for (auto& k : unset) unsetenv(k.c_str());
    }
};

TEST_F(KernelTest, WinIniIsFoundByItsEnvironmentAndReadWithoutRegardToCase) {
    TestDir tmp("larkini");
    const std::string& dir = tmp.path;
    std::ofstream(dir + "/direct.ini")
        << "[windows]\ndevice = RECORD,RECORD,FILE:\n\n[LarkPost]\n DBPath=/srv/mail/ \n";
    // The folders must exist first, since ofstream creates files but not directories.
    std::system(("mkdir -p " + dir + "/xdg/demo " + dir + "/home/.config/demo").c_str());
    // Every file holds a different DBPath, so the value returned tells which file was read.
    std::ofstream(dir + "/xdg/demo/win.ini") << "[LARKPOST]\nDBPath=/xdg/\n";
    std::ofstream(dir + "/xdg/win.ini") << "[LARKPOST]\nDBPath=/unnamed/\n";
    std::ofstream(dir + "/home/.config/demo/win.ini") << "[LARKPOST]\nDBPath=/home/\n";
    SetProgramNames("Demo", "demo");  // the folder is the program's short name
    Env env;
    char buf[64];
    env.set("WININI", (dir + "/direct.ini").c_str());
    // The spaces before the key and after the value in direct.ini are trimmed, leaving the 10
    // characters of "/srv/mail/".
    EXPECT_EQ(GetProfileString("LARKPOST", "DBPath", "c:\\", buf, sizeof buf), 10);
    EXPECT_STREQ(buf, "/srv/mail/");
    GetProfileString("Windows", "Device", "", buf, sizeof buf);
    EXPECT_STREQ(buf, "RECORD,RECORD,FILE:");
    EXPECT_EQ(GetProfileString("LARKPOST", "Missing", "dflt", buf, 4), 3) << "the default, cut to the buffer";
    EXPECT_STREQ(buf, "dfl");
    // $WININI wins while it is set, so it has to go before the configuration folders are tried.
    env.set("WININI", nullptr);
    env.set("XDG_CONFIG_HOME", (dir + "/xdg").c_str());
    GetProfileString("LARKPOST", "DBPath", "", buf, sizeof buf);
    EXPECT_STREQ(buf, "/xdg/");
    SetProgramNames("", "");
    GetProfileString("LARKPOST", "DBPath", "", buf, sizeof buf);
    EXPECT_STREQ(buf, "/unnamed/") << "a program without a name has no folder of its own";
    // The file under HOME lies in .config/demo, so the short name must be back before that lookup.
    SetProgramNames("Demo", "demo");
    env.set("XDG_CONFIG_HOME", nullptr);
    env.set("HOME", (dir + "/home").c_str());
    GetProfileString("LARKPOST", "DBPath", "", buf, sizeof buf);
    EXPECT_STREQ(buf, "/home/");
    // Clears the names again so that they do not steer lookups in later tests.
    SetProgramNames("", "");
}

// Names, keys and mnemonics fold as ASCII whatever the locale: in Turkish "I" and "i" are not
// each other's case, yet WIN.INI's Interface=window must still be found.
TEST_F(KernelTest, CaseIsIgnoredAsAsciiUnderATurkishLocale) {
    struct Restore {
        // Called with null, setlocale only reports the current locale, in storage a later call may
        // overwrite, hence the copy. The destructor also runs when the test skips or an assertion
        // returns early.
        std::string saved = setlocale(LC_ALL, nullptr);
        ~Restore() { setlocale(LC_ALL, saved.c_str()); }
    } restore;
    if (!setlocale(LC_ALL, "tr_TR.UTF-8"))
        GTEST_SKIP() << "the tr_TR.UTF-8 locale is not installed (scripts/deps makes it)";
    ASSERT_NE(tolower('I'), 'i') << "the locale should fold I otherwise than ASCII";
    TestDir tmp("larkini");
    const std::string& dir = tmp.path;
    std::ofstream(dir + "/win.ini") << "[larkpost]\ninterface=window\n";
    Env env;
    env.set("WININI", (dir + "/win.ini").c_str());
    char buf[32] = "";
    GetProfileString("LARKPOST", "Interface", "", buf, sizeof buf);
    EXPECT_STREQ(buf, "window");
    EXPECT_EQ(lstrcmpi("WINDOW", "window"), 0);
    char upper[] = "interface";
    EXPECT_STREQ(AnsiUpper(upper), "INTERFACE");
    EXPECT_EQ((UINT_PTR)AnsiLower((LPSTR)(UINT_PTR)'I'), (UINT_PTR)'i');
    EXPECT_EQ(mnemonicof("&Insert"), (uint32_t)'i');
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "INBOX";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND w = CreateWindow("inbox", "In", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(w) << "a class found by its name in another case";
    EXPECT_EQ(FindWindow("Inbox", nullptr), w);
    // Static, so the pointer given to registermodule stays valid after the test returns.
    static const MODULEDEF linkit{"LINKIT", nullptr, 0, nullptr, nullptr};
    registermodule(&linkit);
    HINSTANCE mod = LoadLibrary("linkit.drv");
    EXPECT_TRUE(mod) << "a module found by its name in another case";
    if (mod) FreeLibrary(mod);
}

// WIN.INI named by $WININI may be anything: a device that never ends, a FIFO nobody writes, a
// directory. Each is read as empty (the defaults hold) at once, and never written into.
TEST_F(KernelTest, WinIniThatIsNoRegularFileGivesTheDefaults) {
    TestDir tmp("larkini");
    const std::string& dir = tmp.path;
    std::string fifo = dir + "/fifo.ini";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string zero = dir + "/zero.ini";
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    Env env;
    for (const std::string& path : {zero, fifo, dir}) {
        SCOPED_TRACE(path);
        env.set("WININI", path.c_str());
        char buf[64];
        EXPECT_EQ(GetProfileString("LARKPOST", "DBPath", "dflt", buf, sizeof buf), 4);
        EXPECT_STREQ(buf, "dflt");
        EXPECT_FALSE(WriteProfileString("LARKPOST", "DBPath", "/x/"));
    }
    struct stat st;
    // lstat looks at the path itself, so this also shows that the refused write did not replace
    // the FIFO with a regular file.
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(KernelTest, WinIniKeysListAndWrites) {
    TestDir tmp("larkini");
    const std::string& dir = tmp.path;
    Env env;
    // The folder sub does not exist yet, so the first write has to create it as well as the file.
    env.set("WININI", (dir + "/sub/win.ini").c_str());
    EXPECT_TRUE(WriteProfileString("LARKPOST", "DBPath", "/a/"));
    EXPECT_TRUE(WriteProfileString("Other", "Count", "12"));
    EXPECT_TRUE(WriteProfileString("larkpost", "Bootstrap", "TALVO"));
    // Section and key match in any case, so this replaces the value /a/ and adds no second key.
    // The listing below shows that the key keeps its first spelling and place.
    EXPECT_TRUE(WriteProfileString("LARKPOST", "dbpath", "/b/"));
    char buf[64];
    GetProfileString("LARKPOST", "DBPath", "", buf, sizeof buf);
    EXPECT_STREQ(buf, "/b/");
    EXPECT_EQ(GetProfileInt("Other", "Count", 5), 12u);
    EXPECT_EQ(GetProfileInt("Other", "None", 5), 5u);
    // A null key asks for the names of the keys: 7 bytes for DBPath and 10 for Bootstrap, zeros
    // included, make 17. The expected string needs that explicit length, or it would stop at the
    // first zero.
    int n = GetProfileString("LARKPOST", nullptr, "", buf, sizeof buf);
    EXPECT_EQ(std::string(buf, (size_t)n), std::string("DBPath\0Bootstrap\0", 17)) << "each key ends in a zero";
    // A null value deletes the key, so the next read falls back to the default "gone".
    EXPECT_TRUE(WriteProfileString("LARKPOST", "Bootstrap", nullptr));
    EXPECT_EQ(GetProfileString("LARKPOST", "Bootstrap", "gone", buf, sizeof buf), 4);
}

}  // namespace
