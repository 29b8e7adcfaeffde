// Repair: damaged index files and data files as crashes and power losses leave
// them, each repaired to a database that checks clean and still holds every
// record the damage did not touch, exactly once.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "faultinject.h"
#include "isamrepair.h"
#include "isamtestutil.h"
#include "testseed.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes load(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    Bytes b(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return b;
}

void store(const std::string& path, const Bytes& b) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

int16_t word(const Bytes& b, size_t at) { return static_cast<int16_t>(b[at] | b[at + 1] << 8); }
void setword(Bytes& b, size_t at, int16_t w) {
    b[at] = static_cast<uint8_t>(w);
    b[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(w) >> 8);
}

struct Span {
    size_t offset;
    int16_t length;
};

// The data file's spans, read as the test knows them to be sound.
std::vector<Span> spans(const Bytes& b) {
    std::vector<Span> out;
    for (size_t at = 4 + static_cast<size_t>(word(b, 0)); at + 2 <= b.size();) {
        int16_t l = word(b, at);
        out.push_back({at, l});
        at += 2 + static_cast<size_t>(l < 0 ? -l : l);
    }
    return out;
}

std::string key(const Values& v) {
    std::string s;
    for (const std::string& x : v) s += x + "|";
    return s;
}

// Every record of the database, counted.
std::map<std::string, int> contents(IsamDb* db) {
    std::map<std::string, int> out;
    for (const Values& v : all(db, isamindex(db, "Physical Index"))) ++out[key(v)];
    return out;
}

// What differs between two sets of records, one line each; empty when none.
std::string differences(const std::map<std::string, int>& have, const std::map<std::string, int>& want) {
    std::string out;
    for (const auto& [k, n] : want)
        if (have.count(k) ? have.at(k) != n : n != 0)
            out += "want " + std::to_string(n) + " of " + k.substr(0, 40) + "\n";
    for (const auto& [k, n] : have)
        if (!want.count(k)) out += "have " + std::to_string(n) + " of " + k.substr(0, 40) + "\n";
    return out;
}

std::string lines(const IsamRepairReport& r) { return joined(r.lines) + joined(r.problems); }

const Values fields = {"ID", "NAME", "BODY"};
const std::vector<IsamRepairIndex> indexes = {{"ById", {"ID"}}, {"ByName", {"NAME", "ID"}}};

Values recordvalues(int i) {
    char id[16];
    std::snprintf(id, sizeof id, "%8d", i);
    return {id, "name" + std::to_string(i % 7), std::string(static_cast<size_t>(i * 37 % 300 + 1), 'a' + i % 26)};
}

struct IsamRepair : IsamTest {
    std::string base = dir / "MailDB";
    std::string dat = dir / "MAILDB.DB", idx = dir / "MAILDB.IDX";
    std::map<std::string, int> records;   // as written
    std::map<size_t, std::string> keyat;  // record offset → its key

    // n records (60 or more), some deleted again (free spans, some merged), 5 rewritten.
    void make(int n = 60) {
        IsamDb* db = create(base, fields);
        ASSERT_NE(db, nullptr);
        for (const IsamRepairIndex& x : indexes) {
            Values f(x.fields.begin(), x.fields.end());
            ASSERT_EQ(addindex(db, x.name.c_str(), f), 1);
        }
        IsamIndex* byid = isamindex(db, "ById");
        for (int i = 0; i < n; ++i) ASSERT_EQ(write(db, nullptr, recordvalues(i)), 1);
        for (int i = 5; i < n; i += 5) {
            ASSERT_EQ(find(db, byid, {recordvalues(i)[0]}), ISAM_EXACT);
            ASSERT_EQ(isamdelete(db, byid), 1);
            if (i % 3 == 0) {
                ASSERT_EQ(find(db, byid, {recordvalues(i + 1)[0]}), ISAM_EXACT);
                ASSERT_EQ(isamdelete(db, byid), 1);
            }
        }
        for (int i : {3, 14, 27, 38, 52}) {
            ASSERT_EQ(find(db, byid, {recordvalues(i)[0]}), ISAM_EXACT);
            Values v = recordvalues(i);
            v[2] = std::string(static_cast<size_t>(i * 7 % 400), 'r');
            ASSERT_EQ(rewrite(db, byid, v), 1);
        }
        records = contents(db);
        EXPECT_CLEAN(db);
        ASSERT_EQ(isamclose(db), 1);
        Bytes b = load(dat);
        for (const Span& s : spans(b)) {
            if (s.length < 0) continue;
            Values v;
            size_t p = s.offset + 2;
            for (int f = 0; f < 3; ++f) {
                v.emplace_back(reinterpret_cast<const char*>(&b[p]));
                p += v.back().size() + 1;
            }
            keyat[s.offset] = key(v);
        }
    }

    int repair(IsamRepairReport* report, const IsamRepairOptions* opt = nullptr) {
        return isamrepair(base.c_str(), opt, report);
    }

    // The database checks clean and holds the records written but those lost.
    void expectrecords(const std::set<std::string>& lost) {
        IsamDb* db = isamopen(base.c_str());
        ASSERT_NE(db, nullptr);
        EXPECT_CLEAN(db);
        std::map<std::string, int> want = records;
        for (const std::string& k : lost) want.erase(k);
        EXPECT_EQ(differences(contents(db), want), "");
        for (const IsamRepairIndex& x : indexes) {
            IsamIndex* ix = isamindex(db, x.name.c_str());
            ASSERT_NE(ix, nullptr) << x.name;
            EXPECT_EQ(all(db, ix).size(), want.size()) << x.name;
        }
        EXPECT_EQ(isamclose(db), 1);
    }

    // A record's length word grows over the record after it, which is returned.
    size_t grow() {
        std::vector<Span> all = spans(load(dat));
        size_t i = 10;
        while (all[i].length < 0 || all[i + 1].length < 0) ++i;
        Bytes b = load(dat);
        setword(b, all[i].offset, static_cast<int16_t>(all[i].length + 2 + all[i + 1].length));
        store(dat, b);
        return all[i + 1].offset;
    }

    // Two adjacent records deleted, the second merging into the first one's free
    // span, whose length word then covers a record that the index file, put back
    // as it was before, still names; the length word of the record before them
    // zeroed too when broken. Returns the offsets of the records gone.
    std::vector<size_t> deletebehind(bool broken) {
        const Bytes stale = load(idx);
        const std::vector<Span> all = spans(load(dat));
        size_t i = 10;
        while (all[i - 1].length < 0 || all[i].length < 0 || all[i + 1].length < 0 || all[i + 2].length < 0) ++i;
        IsamDb* db = isamopen(base.c_str());
        IsamIndex* byid = isamindex(db, "ById");
        for (size_t k : {i, i + 1}) {
            EXPECT_EQ(find(db, byid, {keyat[all[k].offset].substr(0, 8)}), ISAM_EXACT);
            EXPECT_EQ(isamdelete(db, byid), 1);
        }
        EXPECT_EQ(isamclose(db), 1);
        store(idx, stale);
        if (!broken) return {all[i].offset, all[i + 1].offset};
        Bytes b = load(dat);
        setword(b, all[i - 1].offset, 0);
        store(dat, b);
        return {all[i - 1].offset, all[i].offset, all[i + 1].offset};
    }

    std::vector<Span> recordspans() {
        std::vector<Span> out;
        for (const Span& s : spans(load(dat)))
            if (s.length > 0) out.push_back(s);
        return out;
    }
};

// Each kind of damage a crash, a power loss or a bad disk leaves, with what the
// repair must say and which records cannot come back.
TEST_F(IsamRepair, EveryKindOfDamage) {
    struct Case {
        const char* name;
        // Damages the files; returns the offsets of the records it destroys.
        std::function<std::vector<size_t>(IsamRepair&)> damage;
        const char* says;  // in the report
        bool cut, saves;
    };
    const Case cases[] = {
        {"header checksum wrong",
         [](IsamRepair& t) {
             Bytes b = load(t.idx);
             b[24] ^= 0x55;
             store(t.idx, b);
             return std::vector<size_t>{};
         },
         "header block is damaged", false, false},
        {"every block above the leaves zeroed",
         [](IsamRepair& t) {
             Bytes b = load(t.idx);
             for (size_t a = 512; a + 512 <= b.size(); a += 512)
                 if (word(b, a) != -1)
                     std::fill(b.begin() + static_cast<long>(a), b.begin() + static_cast<long>(a) + 512, 0);
             store(t.idx, b);
             return std::vector<size_t>{};
         },
         "definitions found: \"ById\", \"ByName\"", false, false},
        {"records written behind the index file's back",
         [](IsamRepair& t) {
             Bytes b = load(t.dat);
             const std::string values = std::string("      99") + '\0' + "new" + '\0' + "body" + '\0';
             b.push_back(static_cast<uint8_t>(values.size()));
             b.push_back(0);
             b.insert(b.end(), values.begin(), values.end());
             store(t.dat, b);
             t.records[key({"      99", "new", "body"})] = 1;
             return std::vector<size_t>{};
         },
         "index file rebuilt", false, false},
        {"records deleted behind an index file older than the data file",
         [](IsamRepair& t) { return t.deletebehind(false); }, "the span stays free", false, true},
        {"the same, with the length word before them lost", [](IsamRepair& t) { return t.deletebehind(true); },
         "the span stays free", false, true},
        {"last record torn off",
         [](IsamRepair& t) {
             Span last = t.recordspans().back();
             Bytes b = load(t.dat);
             b.resize(last.offset + 7);
             store(t.dat, b);
             return std::vector<size_t>{last.offset};
         },
         "does not start again", true, true},
        {"zeros after the end, as a lost extension leaves them",
         [](IsamRepair& t) {
             Bytes b = load(t.dat);
             b.resize(b.size() + 700, 0);
             store(t.dat, b);
             return std::vector<size_t>{};
         },
         "last 700 bytes are saved", true, true},
        {"length word zeroed in the middle",
         [](IsamRepair& t) {
             Span s = t.recordspans()[20];
             Bytes b = load(t.dat);
             setword(b, s.offset, 0);
             store(t.dat, b);
             return std::vector<size_t>{s.offset};
         },
         "starts again at", false, true},
        {"record shrunk in place without its rest freed",
         [](IsamRepair& t) {
             // The longest record gets a short value; its old tail is left as it was.
             std::vector<Span> r = t.recordspans();
             Span s = *std::max_element(r.begin(), r.end(), [](Span a, Span b) { return a.length < b.length; });
             Bytes b = load(t.dat);
             size_t p = s.offset + 2;
             std::string id(reinterpret_cast<const char*>(&b[p])),
                 name(reinterpret_cast<const char*>(&b[p + id.size() + 1]));
             size_t body = p + id.size() + name.size() + 2;
             b[body] = 's';
             b[body + 1] = 0;
             setword(b, s.offset, static_cast<int16_t>(body + 2 - p));
             store(t.dat, b);
             t.records.erase(t.keyat[s.offset]);
             t.records[key({id, name, "s"})] = 1;
             return std::vector<size_t>{};
         },
         "starts again at", false, true},
        {"record holding fewer values than fields",
         [](IsamRepair& t) {
             Span s = t.recordspans()[10];
             Bytes b = load(t.dat);
             for (size_t i = s.offset + 2; i < s.offset + 2 + static_cast<size_t>(s.length); ++i)
                 if (b[i] == 0) b[i] = '#';
             store(t.dat, b);
             return std::vector<size_t>{s.offset};
         },
         "fewer than 3 values", false, true},
        {"length word grown over the next record",
         [](IsamRepair& t) {
             t.grow();
             return std::vector<size_t>{};
         },
         "the record is cut back to its values", false, false},
        {"the same, with the index file lost too",
         [](IsamRepair& t) {
             std::filesystem::remove(t.idx);
             return std::vector<size_t>{t.grow()};
         },
         "more than a record ever leaves unused", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir.path);
        std::filesystem::create_directory(dir.path);
        make();
        std::set<std::string> lost;
        for (size_t off : c.damage(*this)) lost.insert(keyat[off]);
        {
            IsamDb* db = isamopen(base.c_str());
            ASSERT_NE(db, nullptr);
            EXPECT_NE(problems(db), std::vector<std::string>{}) << "the check finds nothing wrong";
            EXPECT_EQ(isamclose(db), 1);
        }
        IsamRepairReport r;
        IsamRepairOptions opt;
        opt.required = &indexes;  // where the index file is lost
        EXPECT_EQ(repair(&r, &opt), 1) << lines(r);
        EXPECT_NE(lines(r).find(c.says), std::string::npos) << lines(r);
        EXPECT_EQ(r.cut, c.cut) << lines(r);
        EXPECT_EQ(r.savedbytes > 0, c.saves) << lines(r);
        EXPECT_EQ(exists(dat + ".CUT"), c.saves);
        EXPECT_FALSE(exists(idx + ".BAK"));
        EXPECT_FALSE(exists(idx + ".NEW"));
        expectrecords(lost);
    }
}

// A record whose key is longer than an index takes stays in the data file
// without that index's entry, found through the Physical Index: the check
// notes it and finds no damage, and the repair keeps it as it is.
TEST_F(IsamRepair, ARecordWithAKeyTooLongForAnIndexStays) {
    make();
    struct Case {
        size_t namelength;  // ByName's key: 1 + name + NUL + 8-byte id + NUL
        bool fits;
    } cases[] = {{473, true}, {474, false}, {600, false}};
    IsamDb* db = isamopen(base.c_str());
    ASSERT_NE(db, nullptr);
    for (const Case& c : cases) {
        Values v = {"      9" + std::to_string(c.namelength % 10), std::string(c.namelength, 'n'), "long"};
        EXPECT_EQ(write(db, nullptr, v), c.fits ? 1 : -1) << c.namelength;
        records[key(v)] = 1;
    }
    auto expectnotes = [&](IsamDb* d) {
        IsamStats st;
        EXPECT_EQ(joined(problems(d, &st)), "");
        EXPECT_EQ(st.longestkey, 484);
        std::vector<long> lengths;
        for (const IsamUnkeyed& u : st.unkeyed) {
            EXPECT_EQ(u.index, "ByName");
            lengths.push_back(u.keylength);
        }
        EXPECT_EQ(lengths, (std::vector<long>{485, 611}));
        EXPECT_EQ(differences(contents(d), records), "");
    };
    expectnotes(db);
    ASSERT_EQ(isamclose(db), 1);
    const Bytes data = load(dat);

    IsamRepairReport r;
    ASSERT_EQ(repair(&r), 1) << lines(r);
    EXPECT_NE(lines(r).find("2 records have a key too long for an index"), std::string::npos) << lines(r);
    EXPECT_EQ(r.savedbytes, 0) << lines(r);
    EXPECT_FALSE(exists(dat + ".CUT"));
    EXPECT_EQ(load(dat), data);
    db = isamopen(base.c_str());
    ASSERT_NE(db, nullptr);
    expectnotes(db);
    EXPECT_EQ(all(db, isamindex(db, "ById")).size(), records.size());
    ASSERT_EQ(isamclose(db), 1);
}

// The files a repair makes keep the owner, group and mode of those they stand
// for, whatever the repairing user's umask: the new index file the old one's
// (the data file's where there was none), the side file the data file's.
TEST_F(IsamRepair, FilesKeepTheirOwnerGroupAndMode) {
    // As root the files belong to another user and group, as they do in an office.
    const bool root = geteuid() == 0;
    const uid_t uid = root ? 1234 : getuid();
    const gid_t gid = root ? 2345 : getgid();
    struct Case {
        const char* name;
        bool indexlost, whole;  // whole: the set repair of larkadmin --repair
    } cases[] = {{"index file damaged", false, false},
                 {"index file lost", true, false},
                 {"the set repaired whole", false, true}};
    struct Umask {
        mode_t was = umask(022);  // the repairing user's, wider than the files'
        ~Umask() { umask(was); }
    } umasked;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir.path);
        std::filesystem::create_directory(dir.path);
        make();
        Bytes b = load(dat);
        b.resize(b.size() + 100, 0);  // a lost extension: cut off and saved to the side file
        store(dat, b);
        if (c.indexlost) std::filesystem::remove(idx);
        ASSERT_EQ(chown(dat.c_str(), uid, gid), 0);
        ASSERT_EQ(chmod(dat.c_str(), 0640), 0);
        if (!c.indexlost) {
            ASSERT_EQ(chown(idx.c_str(), uid, gid), 0);
            ASSERT_EQ(chmod(idx.c_str(), 0660), 0);
        }
        IsamRepairReport r;
        IsamRepairOptions opt;
        opt.required = &indexes;
        if (c.whole) {
            std::vector<IsamRepairReport> reports;
            ASSERT_EQ(isamrepairall({{base, fields, indexes}}, nullptr, nullptr, &reports), 1);
            r = reports[0];
        } else {
            ASSERT_EQ(repair(&r, &opt), 1) << lines(r);
        }
        ASSERT_FALSE(r.sidefile.empty()) << lines(r);
        struct File {
            std::string path;
            mode_t mode;
        } files[] = {{idx, c.indexlost ? 0640u : 0660u}, {dat + ".CUT", 0640}, {dat, 0640}};
        for (const File& f : files) {
            struct stat st;
            ASSERT_EQ(stat(f.path.c_str(), &st), 0) << f.path;
            EXPECT_EQ(st.st_uid, uid) << f.path;
            EXPECT_EQ(st.st_gid, gid) << f.path;
            EXPECT_EQ(st.st_mode & 07777, f.mode) << f.path;
        }
        expectrecords({});
    }
}

// Repaired by a user other than root: a member of the files' group gets them
// with that group and mode (the owner cannot be given away, and the report says
// so); a user outside the group is refused before anything changes.
TEST_F(IsamRepair, AnotherUserKeepsTheGroupOrChangesNothing) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as other users";
    const uid_t owner = 1234, repairer = 1235;
    const gid_t group = 2345;
    struct Case {
        const char* name;
        bool member;
        mode_t mode;  // of both files; the repairer reaches them through group or others
    } cases[] = {{"a member of the group", true, 0660}, {"outside the group", false, 0666}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir.path);
        std::filesystem::create_directory(dir.path);
        make();
        Bytes b = load(dat);
        b.resize(b.size() + 100, 0);
        store(dat, b);
        ASSERT_EQ(chmod(dir.path.c_str(), 0777), 0);
        for (const std::string& f : {dat, idx}) {
            ASSERT_EQ(chown(f.c_str(), owner, group), 0);
            ASSERT_EQ(chmod(f.c_str(), c.mode), 0);
        }
        const Bytes data = load(dat), index = load(idx);
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(out[0]);
            const gid_t groups[] = {group};
            if (setgroups(c.member ? 1 : 0, groups) != 0 || setgid(c.member ? group : 3456) != 0 ||
                setuid(repairer) != 0)
                _exit(2);
            IsamRepairReport r;
            const int result = repair(&r);
            const std::string said = std::to_string(result) + " " + std::to_string(isamerrno) + "\n" + lines(r);
            (void)!::write(out[1], said.data(), said.size());
            _exit(0);
        }
        close(out[1]);
        std::string said;
        char buffer[4096];
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
        close(out[0]);
        int status;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
        struct stat st;
        if (c.member) {
            EXPECT_EQ(said.substr(0, 4), "1 0\n") << said;
            EXPECT_NE(said.find("belongs to this user, not to user 1234"), std::string::npos) << said;
            for (const std::string& f : {idx, dat + ".CUT"}) {
                ASSERT_EQ(stat(f.c_str(), &st), 0) << f;
                EXPECT_EQ(st.st_uid, repairer) << f;
                EXPECT_EQ(st.st_gid, group) << f;
                EXPECT_EQ(st.st_mode & 07777, c.mode) << f;
            }
            expectrecords({});
        } else {
            EXPECT_EQ(said.substr(0, 5), "-1 7\n") << said;
            EXPECT_NE(said.find("cannot be given group 2345 and mode 666"), std::string::npos) << said;
            EXPECT_EQ(load(dat), data);
            EXPECT_EQ(load(idx), index);
            EXPECT_FALSE(exists(dat + ".CUT"));
            EXPECT_FALSE(exists(idx + ".NEW"));
        }
    }
}

// Where no definition can be read the repair changes nothing until the indexes
// are given; given or required ones are then used, ids as the owner numbers them.
TEST_F(IsamRepair, LostDefinitionsAreAskedFor) {
    make();
    const Bytes data = load(dat);
    for (bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "index file missing" : "index file cut to its header block");
        Bytes b = load(idx);
        if (missing) {
            std::filesystem::remove(idx);
        } else {
            b.resize(512);
            store(idx, b);
        }
        IsamRepairReport r;
        EXPECT_EQ(repair(&r), -1);
        EXPECT_EQ(isamerrno, ISAM_ECORRUPT);
        EXPECT_NE(lines(r).find("indexes cannot be known"), std::string::npos) << lines(r);
        EXPECT_EQ(load(dat), data);
        EXPECT_EQ(exists(idx), !missing);

        IsamRepairOptions opt;
        opt.required = &indexes;
        EXPECT_EQ(repair(&r, &opt), 1) << lines(r);
        expectrecords({});
    }
    // Given ones replace those found; their field names may be in any case.
    const std::vector<IsamRepairIndex> given = {{"ByBody", {"body"}}};
    IsamRepairOptions opt;
    opt.indexes = &given;
    IsamRepairReport r;
    ASSERT_EQ(repair(&r, &opt), 1) << lines(r);
    IsamDb* db = isamopen(base.c_str());
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(isamindex(db, "ById"), nullptr);
    IsamIndex* bybody = isamindex(db, "ByBody");
    ASSERT_NE(bybody, nullptr);
    EXPECT_EQ(bybody->id, 1);
    EXPECT_EQ(all(db, bybody).size(), records.size());
    ASSERT_EQ(isamclose(db), 1);
    // A field that is not there changes nothing.
    const std::vector<IsamRepairIndex> wrong = {{"ByCity", {"CITY"}}};
    opt.indexes = &wrong;
    const Bytes before = load(idx);
    EXPECT_EQ(repair(&r, &opt), -1);
    EXPECT_EQ(isamerrno, ISAM_ENOFIELD);
    EXPECT_EQ(load(idx), before);
}

// The ids of the definitions found stay; a required index the file lacks gets
// the lowest id free, and one it has is not made twice.
TEST_F(IsamRepair, DefinitionsKeepTheirIds) {
    make();
    IsamDb* db = isamopen(base.c_str());
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(addindex(db, "ByBody", {"BODY"}), 1);  // id 3
    ASSERT_EQ(isamclose(db), 1);
    const std::vector<IsamRepairIndex> required = {{"ByName", {"NAME"}}, {"ByBoth", {"NAME", "BODY"}}};
    IsamRepairOptions opt;
    opt.required = &required;
    IsamRepairReport r;
    ASSERT_EQ(repair(&r, &opt), 1) << lines(r);
    db = isamopen(base.c_str());
    ASSERT_NE(db, nullptr);
    std::map<std::string, int> ids;
    for (IsamIndex* x = db->indexes; x; x = x->next) ids[x->name] = x->id;
    EXPECT_EQ(ids, (std::map<std::string, int>{
                       {"Physical Index", 0}, {"ById", 1}, {"ByName", 2}, {"ByBody", 3}, {"ByBoth", 4}}));
    EXPECT_EQ(isamindex(db, "ByName")->keyfields.size(), 2u);  // the file's definition, not the required one
    EXPECT_CLEAN(db);
    ASSERT_EQ(isamclose(db), 1);
}

// A second repair finds nothing to mend: the data file and the side file stay
// as the first left them. Progress runs forward to the end of both stages.
TEST_F(IsamRepair, ASecondRepairChangesNothing) {
    make();
    Bytes b = load(dat);
    setword(b, recordspans()[5].offset, 0);
    store(dat, b);
    IsamRepairReport r;
    ASSERT_EQ(repair(&r), 1) << lines(r);
    const Bytes data = load(dat), side = load(dat + ".CUT");
    EXPECT_EQ(static_cast<long>(side.size()) > r.savedbytes, true);

    struct Seen {
        std::map<std::string, std::pair<int64_t, int64_t>> last;
        bool backwards = false;
    } seen;
    IsamRepairOptions opt;
    opt.progress = [](const char* stage, int64_t done, int64_t total, void* c) {
        auto* s = static_cast<Seen*>(c);
        auto it = s->last.find(stage);
        if (it != s->last.end() && done < it->second.first) s->backwards = true;
        s->last[stage] = {done, total};
    };
    opt.context = &seen;
    ASSERT_EQ(repair(&r, &opt), 1) << lines(r);
    EXPECT_EQ(r.savedbytes, 0);
    EXPECT_EQ(load(dat), data);
    EXPECT_EQ(load(dat + ".CUT"), side);
    EXPECT_FALSE(seen.backwards);
    ASSERT_EQ(seen.last.size(), 2u);
    for (const auto& [stage, where] : seen.last) EXPECT_EQ(where.first, where.second) << stage;
}

// A repair cut off at any write (here: the write fails) leaves files that a
// second repair mends completely; one that says it succeeded did.
TEST_F(IsamRepair, ARepairCutOffCanBeRunAgain) {
    make();
    Span broken = recordspans()[15];
    Bytes b = load(dat);
    setword(b, broken.offset, 0);
    b.resize(b.size() - 3);
    const Bytes data = b, index = load(idx);
    std::set<std::string> lost = {keyat[broken.offset], keyat[recordspans().back().offset]};
    for (long nth = 1;; ++nth) {
        SCOPED_TRACE("write " + std::to_string(nth) + " fails");
        store(dat, data);
        store(idx, index);
        std::filesystem::remove(dat + ".CUT");
        FaultPlan plan;
        plan.op = OS_WRITE;
        plan.nth = nth;
        plan.install();
        IsamRepairReport r;
        int first = repair(&r);
        FaultPlan::remove();
        // A write the block cache retries later need not fail the repair.
        if (first == 1) expectrecords(lost);
        if (plan.fired == 0) {
            EXPECT_EQ(first, 1) << lines(r);
            break;
        }
        ASSERT_EQ(repair(&r), 1) << lines(r);
        expectrecords(lost);
    }
}

// Nothing is repaired while another program has the database, nor while this
// one has it open; a set is refused whole when one of it is in use.
TEST_F(IsamRepair, RefusedWhileInUse) {
    make();
    const std::string other = dir / "OtherDB";
    IsamDb* db = create(other, {"X"});
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(isamclose(db), 1);
    Bytes b = load(dat);
    b.resize(b.size() + 100, 0);
    store(dat, b);
    const Bytes data = load(dat), index = load(idx);

    db = isamopen(base.c_str());
    ASSERT_NE(db, nullptr);
    IsamRepairReport r;
    EXPECT_EQ(repair(&r), -1);
    EXPECT_EQ(isamerrno, ISAM_EBUSY);
    ASSERT_EQ(isamclose(db), 1);

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        IsamDb* mine = isamopen(base.c_str());
        char c = mine ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        pause();
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    isamlockwait = 0;
    EXPECT_EQ(repair(&r), -1);
    EXPECT_EQ(isamerrno, ISAM_EBUSY);
    std::vector<IsamRepairReport> reports;
    std::vector<IsamRepairDb> set = {{other, {"X"}, {}}, {base, fields, indexes}, {dir / "NoneDB", {"X"}, {}}};
    EXPECT_EQ(isamrepairall(set, nullptr, nullptr, &reports), -1);
    EXPECT_EQ(isamerrno, ISAM_EBUSY);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_NE(joined(reports[1].lines).find("in use by another program"), std::string::npos)
        << joined(reports[1].lines);
    EXPECT_NE(joined(reports[2].lines).find("no data file"), std::string::npos) << joined(reports[2].lines);
    EXPECT_EQ(load(dat), data);
    EXPECT_EQ(load(idx), index);

    kill(pid, SIGKILL);
    int status;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(isamrepairall(set, nullptr, nullptr, &reports), 1)
        << joined(reports[1].lines) << joined(reports[1].problems);
    EXPECT_TRUE(reports[1].cut);
    isamlockwait = 10000;
    expectrecords({});
}

// Random damage: bytes of the index file, or one stretch of the data file,
// overwritten with noise or zeros, or the data file cut. The check always ends
// and finds it (or the damage changed nothing that matters); the repair leaves
// a clean database holding, exactly once, every record the damage missed.
TEST_F(IsamRepair, RandomDamage) {
    unsigned seed = testseed();
    std::mt19937 gen(seed);
    make(120);
    const Bytes data = load(dat), index = load(idx);
    const std::vector<Span> sound = spans(data);
    const size_t first = sound.front().offset;
    const std::map<std::string, int> written = records;
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE("LARK_SEED=" + std::to_string(seed) + " round " + std::to_string(round));
        Bytes d = data, x = index;
        std::filesystem::remove(dat + ".CUT");
        size_t from = 0, to = 0;  // the stretch of the data file damaged
        int kind = static_cast<int>(gen() % 4);
        if (kind == 0) {
            for (int n = static_cast<int>(gen() % 40) + 1; n > 0; --n)
                x[gen() % x.size()] = static_cast<uint8_t>(gen());
        } else if (kind == 1) {
            size_t b = 1 + gen() % (x.size() / 512 - 1);
            std::fill(x.begin() + static_cast<long>(b * 512), x.begin() + static_cast<long>(b * 512 + 512),
                      gen() % 2 ? 0 : 0xFF);
        } else if (kind == 2) {
            from = first + gen() % (d.size() - first);
            to = std::min(d.size(), from + 1 + gen() % 600);
            bool zeros = gen() % 2;
            for (size_t i = from; i < to; ++i) d[i] = zeros ? 0 : static_cast<uint8_t>(gen());
        } else {
            from = first + gen() % (d.size() - first);
            to = d.size();
            d.resize(from);
        }
        store(dat, d);
        store(idx, x);
        IsamDb* db = isamopen(base.c_str());
        ASSERT_NE(db, nullptr);
        std::vector<std::string> p;
        ASSERT_EQ(isamcheck(db, &p, nullptr), 1);
        ASSERT_EQ(isamclose(db), 1);

        IsamRepairReport r;
        IsamRepairOptions opt;
        opt.required = &indexes;
        ASSERT_EQ(repair(&r, &opt), 1) << lines(r);
        db = isamopen(base.c_str());
        ASSERT_NE(db, nullptr);
        EXPECT_CLEAN(db);
        std::map<std::string, int> have = contents(db);
        ASSERT_EQ(isamclose(db), 1);
        // Every record wholly outside the damaged stretch is there once, but
        // one that a damaged length word now covers as a free span: the repair
        // cannot tell that from a deletion and keeps it in the side file.
        const Bytes side = load(dat + ".CUT");
        auto inside = [&](const Span& sp, size_t end) {
            for (const Span& w : sound) {
                if (w.offset < from || w.offset >= to || w.offset + 2 > d.size()) continue;
                int16_t l = word(d, w.offset);
                if (l < 0 && w.offset < sp.offset && end <= w.offset + 2 + static_cast<size_t>(-l))
                    return std::search(side.begin(), side.end(), data.begin() + static_cast<long>(sp.offset),
                                       data.begin() + static_cast<long>(end)) != side.end();
            }
            return false;
        };
        std::string missed;
        for (const Span& sp : sound) {
            size_t end = sp.offset + 2 + static_cast<size_t>(sp.length < 0 ? -sp.length : sp.length);
            if (sp.length > 0 && (end <= from || sp.offset >= to) && have[keyat[sp.offset]] != 1 && !inside(sp, end))
                missed += " " + std::to_string(sp.offset);
        }
        EXPECT_EQ(missed, "") << "damage " << kind << " at " << from << " to " << to << "\n" << lines(r);
        // Damage to the index file makes no record that was not written.
        if (kind <= 1) {
            for (const auto& [k, n] : have) EXPECT_TRUE(written.count(k)) << "a record from nowhere: " << k << lines(r);
        }
    }
}

}  // namespace
