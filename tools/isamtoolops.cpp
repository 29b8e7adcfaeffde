// The operations of isamtool on an open database.
#include <cstring>

#include "isamcheck.h"
#include "isamtool.h"

namespace {

// Takes the reason from the global isamerrno, so it has to run directly after the engine call that
// failed, before another call can set a different code.
int dbfailed(ToolOutput* o) {
    o->error = isamerrmsg(isamerrno);
    return TOOL_FAILED;
}

// A change that a database open for reading only refused says so.
int changefailed(IsamDb* db, ToolOutput* o) {
    // dbfailed assigns o->error, so the read-only hint can only be appended after it.
    dbfailed(o);
    if (db->readonly)
        o->error += " (the database is open for reading only: its files or their mount may not be written)";
    return TOOL_FAILED;
}

// Only stores the message and hands back the exit code, so a caller can end with "return
// usage(...)"; nothing is printed here.
int usage(ToolOutput* o, const std::string& message) {
    o->error = message;
    return TOOL_USAGE;
}

int failed(ToolOutput* o, const std::string& message) {
    o->error = message;
    return TOOL_FAILED;
}

// The current record of the index.
int current(IsamDb* db, IsamIndex* index, Strings* values) {
    // Returns 1 with values filled; otherwise passes on the engine's result and leaves values as
    // they were.
    int16_t len;
    int r = isamreclen(db, index, &len);
    if (r != 1) return r;
    std::vector<char> buffer(static_cast<size_t>(len) + 1);
    // One slot more than there are fields. The copying loop below leaves that last slot out: with
    // 3 fields v has 4 slots and the loop takes 0 to 2.
    std::vector<char*> v(static_cast<size_t>(isamnfields(db)) + 1);
    r = isamread(db, index, v.data(), buffer.data(), len + 1);
    if (r != 1) return r;
    values->clear();
    // A null field pointer becomes an empty string, since a std::string can't be built from null.
    // The fields are copied because buffer and v end with this call.
    for (size_t i = 0; i + 1 < v.size(); ++i) values->push_back(v[i] ? v[i] : "");
    return 1;
}

// Each value is escaped before the separators go in, so a raw tab can only divide fields and a raw
// newline can only end the record.
void print(ToolOutput* o, const Strings& values) {
    if (o->batch) std::fputs("record\t", o->out);
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) std::fputc('\t', o->out);
        std::fputs(toolescape(values[i]).c_str(), o->out);
    }
    std::fputc('\n', o->out);
}

// find ends its run of records on this test; an exact byte comparison would end it too early, at a
// record whose key differs only in letter case.
bool sameletters(const std::string& a, const std::string& b) {
    return cbtcompare(reinterpret_cast<const uint8_t*>(a.data()), static_cast<int16_t>(a.size()),
                      reinterpret_cast<const uint8_t*>(b.data()), static_cast<int16_t>(b.size())) == 0;
}

// Finds the first record whose key values equal keys (letters without case).
int land(IsamDb* db, const Strings& args, IsamIndex** index, size_t extra, ToolOutput* o) {
    // On TOOL_DONE the index stands on the record found, and find, rewrite and delete go on from
    // that position. On any other result *index may be null or not set at all.
    if (args.empty()) return usage(o, "an index name is needed");
    *index = isamindex(db, args[0].c_str());
    if (!*index) return dbfailed(o);
    size_t nkeys = (*index)->keyfields.size();
    // The index name, one value per key field, then the extra values: a rewrite of 5 fields
    // through an index on 2 key fields needs 1 + 2 + 5 = 8 arguments.
    if (args.size() != 1 + nkeys + extra)
        return usage(o, "index \"" + (*index)->name + "\" takes " + std::to_string(nkeys) + " key value(s)" +
                            (extra ? " followed by " + std::to_string(extra) + " field value(s)" : ""));
    int r = isamfind(db, *index, toolpointers(args, 1, nkeys).data());
    if (r == -1) return dbfailed(o);
    // A search that ends anywhere but on an exact match counts as a failure, so rewrite and delete
    // can't touch a neighbouring record.
    if (r != ISAM_EXACT) return failed(o, "no record has these key values");
    return TOOL_DONE;
}

int find(IsamDb* db, const Strings& args, ToolOutput* o) {
    IsamIndex* index;
    int r = land(db, args, &index, 0, o);
    if (r != TOOL_DONE) return r;
    Strings values;
    for (;;) {
        // land has already found a match, so the record is read before the index moves; stepping
        // first would skip it.
        if (current(db, index, &values) != 1) return dbfailed(o);
        // keyfields holds field numbers, in key order: with keyfields {2, 0}, values[2] is
        // compared with args[1] and values[0] with args[2]. The first difference ends the run,
        // which is a success.
        for (size_t k = 0; k < index->keyfields.size(); ++k)
            if (!sameletters(values[static_cast<size_t>(index->keyfields[k])], args[1 + k])) return TOOL_DONE;
        print(o, values);
        r = isamnext(db, index);
        if (r == -1) return dbfailed(o);
        // Neither an error nor a further record: the index has ended while the keys still matched.
        if (r != 1) return TOOL_DONE;
    }
}

int dump(IsamDb* db, const Strings& args, ToolOutput* o) {
    if (args.size() > 1) return usage(o, "dump takes at most an index name");
    IsamIndex* index = isamindex(db, args.empty() ? "Physical Index" : args[0].c_str());
    if (!index) return dbfailed(o);
    Strings values;
    int r;
    // r is declared outside the loop because it tells afterwards why the loop stopped: -1 is an
    // engine error, anything else the end of the index. Records printed before an error stay
    // printed.
    for (r = isamfirst(db, index); r == 1; r = isamnext(db, index)) {
        if (current(db, index, &values) != 1) return dbfailed(o);
        print(o, values);
    }
    return r == -1 ? dbfailed(o) : TOOL_DONE;
}

int stats(IsamDb* db, ToolOutput* o) {
    std::vector<std::string> problems;
    IsamStats st;
    // Only a check that couldn't run fails stats. Problems it found are merely counted in the last
    // line, and the result is still TOOL_DONE.
    if (isamcheck(db, &problems, &st) != 1) return dbfailed(o);
    std::fprintf(o->out, "records\t%ld\t%ld bytes\n", st.records, st.recordbytes);
    std::fprintf(o->out, "free spans\t%ld\t%ld bytes\n", st.freespans, st.freebytes);
    std::fprintf(o->out, "unused spans\t%ld\t%ld bytes\n", st.unusedspans, st.unusedbytes);
    std::fprintf(o->out, "keys too long\t%zu\n", st.unkeyed.size());
    for (const IsamIndexStats& x : st.indexes)
        std::fprintf(o->out, "index\t%s\tid %d\t%ld entries\n", toolescape(x.name).c_str(), x.id, x.entries);
    std::fprintf(o->out, "tree height\t%d\n", st.height);
    // A negative freeblocks means there is no free count to subtract, so only the total is
    // printed. With 40 blocks and 5 free the line says 35 in use.
    if (st.freeblocks >= 0)
        std::fprintf(o->out, "blocks\t%ld in use\t%ld free\n", st.blocks - st.freeblocks, st.freeblocks);
    else
        std::fprintf(o->out, "blocks\t%ld\n", st.blocks);
    if (!problems.empty()) std::fprintf(o->out, "problems\t%zu (see check)\n", problems.size());
    return TOOL_DONE;
}

}  // namespace

// The pointers borrow from v, which must outlive them unchanged. from + count may not pass
// v.size(); callers compare the argument count first. A count of 0 gives just the null.
std::vector<const char*> toolpointers(const Strings& v, size_t from, size_t count) {
    std::vector<const char*> p;
    for (size_t i = from; i < from + count; ++i) p.push_back(v[i].c_str());
    p.push_back(nullptr);
    return p;
}

// Has to list the same names that toolrun compares with; a command added there must be added here
// too.
bool tooldbcommand(const std::string& c) {
    return c == "write" || c == "find" || c == "rewrite" || c == "delete" || c == "dump" || c == "stats" ||
           c == "check";
}

// A problem's shape: its text with every number as "#", so that the many lines one torn write
// leaves (an entry for each record it cut off) are known as one kind.
static std::string shapeof(const std::string& line) {
    // Only the first digit of a run adds a "#", so numbers of different length give the same
    // shape: "record 7 at 96" and "record 12 at 3480" both become "record # at #".
    std::string s;
    for (size_t i = 0; i < line.size(); ++i) {
        bool digit = line[i] >= '0' && line[i] <= '9';
        if (!digit)
            s += line[i];
        else if (i == 0 || line[i - 1] < '0' || line[i - 1] > '9')
            s += '#';
    }
    return s;
}

// What leads each kind of line the check prints.
struct CheckPrefixes {
    // Both users fill this by position, so the order of the members matters.
    std::string problem, unused, unkeyed;
};

// Prints the check's findings, each line led by its prefix; grouped, a run of more than three
// lines of one shape shows its first three and how many more there are. The number of
// problems (unused space and records too long for an index are none), or -1 when the check
// could not run.
static long report(IsamDb* db, const CheckPrefixes& prefix, bool grouped, FILE* out) {
    const std::string& problem = prefix.problem;
    std::vector<std::string> problems;
    IsamStats st;
    if (isamcheck(db, &problems, &st) != 1) return -1;
    for (size_t i = 0; i < problems.size();) {
        // Only neighbouring lines are grouped, each compared with the first of its run; the order
        // of the findings is kept. Ungrouped, every run is one line long.
        size_t end = i + 1;
        while (grouped && end < problems.size() && shapeof(problems[end]) == shapeof(problems[i])) ++end;
        // A run of 4 is printed whole, because a closing line would save nothing; a run of 5 shows
        // 3 and then "2 more".
        size_t shown = end - i > 4 ? 3 : end - i;
        for (size_t k = i; k < i + shown; ++k) std::fprintf(out, "%s%s\n", problem.c_str(), problems[k].c_str());
        if (end - i > shown) std::fprintf(out, "%s... and %zu more like these\n", problem.c_str(), end - i - shown);
        i = end;
    }
    for (const auto& [offset, size] : st.unused)
        std::fprintf(out, "%sfree span of %d bytes at %d without free-space entries\n", prefix.unused.c_str(), size,
                     offset);
    for (const IsamUnkeyed& u : st.unkeyed)
        std::fprintf(out,
                     "%sthe record at %d has a key of %ld bytes for index \"%s\", which takes at most %ld; it is "
                     "found through the Physical Index\n",
                     prefix.unkeyed.c_str(), u.offset, u.keylength, toolescape(u.index).c_str(), st.longestkey);
    return static_cast<long>(problems.size());
}

int toolcheck(IsamDb* db, const std::string& base, FILE* out) {
    long n = report(db, {base + ": ", base + ": unused space (not damage): ", base + ": no index entry (not damage): "},
                    true, out);
    // There is no ToolOutput here to carry the reason, so it goes to out like the findings.
    if (n < 0) {
        std::fprintf(out, "%s: check failed: %s\n", base.c_str(), isamerrmsg(isamerrno));
        return TOOL_FAILED;
    }
    if (n == 0)
        std::fprintf(out, "%s: ok\n", base.c_str());
    else
        std::fprintf(out, "%s: %ld problem%s; \"isamtool repair %s\" rebuilds the index file from the data file\n",
                     base.c_str(), n, n == 1 ? "" : "s", base.c_str());
    return n == 0 ? TOOL_DONE : TOOL_FAILED;
}

int toolrun(IsamDb* db, const std::string& command, const Strings& args, ToolOutput* o) {
    // Clears what an earlier operation left when the same ToolOutput is used again.
    o->error.clear();
    auto nfields = static_cast<size_t>(isamnfields(db));
    IsamIndex* index;
    if (command == "write") {
        if (args.size() != nfields) return usage(o, "write takes " + std::to_string(nfields) + " field value(s)");
        auto values = toolpointers(args, 0, nfields);
        // A record whose key is too long would be written without its index entries.
        if (isamfits(db, values.data(), nullptr) != 1) return dbfailed(o);
        // Only calls that change the database end in changefailed; a lookup or isamfits failing
        // has nothing to do with read-only files.
        return isamwrite(db, nullptr, values.data()) == 1 ? TOOL_DONE : changefailed(db, o);
    }
    if (command == "find") return find(db, args, o);
    if (command == "rewrite") {
        int r = land(db, args, &index, nfields, o);
        if (r != TOOL_DONE) return r;
        // land has checked the count, so the last nfields arguments are the new values: with 4
        // fields and 1 key there are 6 arguments and the values start at 2.
        auto values = toolpointers(args, args.size() - nfields, nfields);
        if (isamfits(db, values.data(), nullptr) != 1) return dbfailed(o);
        return isamrewrite(db, index, values.data()) == 1 ? TOOL_DONE : changefailed(db, o);
    }
    if (command == "delete") {
        int r = land(db, args, &index, 0, o);
        if (r != TOOL_DONE) return r;
        // Removes the one record land stopped at, the first match; others with the same key stay.
        return isamdelete(db, index) == 1 ? TOOL_DONE : changefailed(db, o);
    }
    if (command == "dump") return dump(db, args, o);
    if (command == "stats") return args.empty() ? stats(db, o) : usage(o, "stats takes no arguments");
    if (command == "check") {
        if (!args.empty()) return usage(o, "check takes no arguments here");
        const CheckPrefixes prefix =
            o->batch ? CheckPrefixes{"problem\t", "unused\t", "unkeyed\t"}
                     : CheckPrefixes{"", "unused space (not damage): ", "no index entry (not damage): "};
        // Batch output isn't grouped, so each problem gets its own line there.
        long n = report(db, prefix, !o->batch, o->out);
        if (n < 0) return dbfailed(o);
        return n == 0 ? TOOL_DONE : failed(o, std::to_string(n) + " problem(s) found");
    }
    return usage(o, "unknown command \"" + command + "\"");
}
