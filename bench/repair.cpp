// Repair time of a large database: a message database of the mail store (three
// indexes) with N records (100000 unless --records says otherwise), repaired with
// its index file as it is, and again with the index file gone.
//
//   bench_repair [--records N] [--dir DIR]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "isam.h"
#include "isamrepair.h"

namespace {

using Clock = std::chrono::steady_clock;

// The null ends the list. The values make hands to isamwrite follow this order, so a field added
// or moved here needs the same change there.
const char* const fields[] = {"MSGMESSAGEID", "TITLE", "MESSAGE", "TYPE", "MSGLOCKID", "AUTHORID", nullptr};
// Used twice: make builds the indexes from this list, and main hands it to the second repair,
// which has no index file to start from.
const std::vector<IsamRepairIndex> indexes = {
    {"MsgId", {"MSGMESSAGEID"}}, {"MsgTitle", {"TITLE"}}, {"MsgAuthor", {"AUTHORID"}}};

bool make(const std::string& base, long n) {
    IsamDb* db = isamcreate(base.c_str(), 512, fields);
    if (!db) return false;
    for (const IsamRepairIndex& x : indexes) {
        std::vector<const char*> f;
        for (const std::string& s : x.fields) f.push_back(s.c_str());
        // The array holds pointers into the strings of x and ends with a null, as the fields array
        // does.
        f.push_back(nullptr);
        if (isamaddindex(db, x.name.c_str(), f.data()) != 1) return false;
    }
    // The fixed seed gives the same records on every run with the same count, so times can be
    // compared.
    std::mt19937 gen(1);
    auto text = [&](int lo, int hi) {
        // Both ends are included: text(5, 40) adds 0 to 35 to 5, giving 5 to 40 letters.
        std::string s(static_cast<size_t>(lo + static_cast<int>(gen() % static_cast<unsigned>(hi - lo + 1))), ' ');
        for (char& c : s) c = static_cast<char>('a' + gen() % 26);
        return s;
    };
    isamhold(db);
    for (long i = 0; i < n; ++i) {
        char id[24];
        // Padding to eight columns makes text order agree with number order up to 99999999: "
        // 9" sorts before "      10".
        std::snprintf(id, sizeof id, "%8ld", i);
        std::string title = text(5, 40), body = text(0, 400), author = "user" + std::to_string(gen() % 50);
        const char* v[] = {id, title.c_str(), body.c_str(), i % 3 ? "M" : "B", "", author.c_str(), nullptr};
        if (isamwrite(db, nullptr, v) != 1) return false;
    }
    isamrelease(db);
    return isamclose(db) == 1;
}

// Only the isamrepair call is timed. A failure prints the report and ends the program, so a
// returned time is that of a repair that succeeded.
double repair(const std::string& base, const IsamRepairOptions& opt, IsamRepairReport* report) {
    auto t = Clock::now();
    int r = isamrepair(base.c_str(), &opt, report);
    double s = std::chrono::duration<double>(Clock::now() - t).count();
    if (r != 1) {
        std::fprintf(stderr, "bench_repair: the repair failed: %s\n", isamerrmsg(isamerrno));
        for (const std::string& l : report->lines) std::fprintf(stderr, "  %s\n", l.c_str());
        for (const std::string& l : report->problems) std::fprintf(stderr, "  %s\n", l.c_str());
        std::exit(1);
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    long n = 100000;
    std::string dir;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--records") n = std::atol(argv[i + 1]);
        if (a == "--dir") dir = argv[i + 1];
    }
    // Noted before dir is filled in, because only a directory made here may be removed at the end.
    bool temporary = dir.empty();
    if (temporary) {
        // mkdtemp writes the final name over the X's, so this must be a writable array.
        char name[] = "/tmp/lark-benchrepair-XXXXXX";
        dir = mkdtemp(name);
    }
    const std::string base = dir + "/MssgDB";
    auto t = Clock::now();
    if (!make(base, n)) {
        std::fprintf(stderr, "bench_repair: cannot make the database: %s\n", isamerrmsg(isamerrno));
        return 1;
    }
    double made = std::chrono::duration<double>(Clock::now() - t).count();
    auto mb = [&](const char* ext) {
        // The file names on disk are in capitals, unlike base.
        return static_cast<double>(std::filesystem::file_size(dir + "/MSSGDB" + ext)) / 1e6;
    };
    std::printf("database: %ld records, data file %.1f MB, index file %.1f MB, written in %.2f s\n", n, mb(".DB"),
                mb(".IDX"), made);

    IsamRepairOptions asis;
    IsamRepairReport report;
    double s1 = repair(base, asis, &report);
    std::printf("repair, index file as it is:  %.2f s (%ld records, %.0f records/s)\n", s1, report.records,
                static_cast<double>(report.records) / s1);

    // The data file stays, as the first repair left it.
    std::filesystem::remove(dir + "/MSSGDB.IDX");
    IsamRepairOptions given;
    given.indexes = &indexes;
    double s2 = repair(base, given, &report);
    // The size is read after the repair, so it is that of the rebuilt index file.
    std::printf("repair, index file gone:      %.2f s (%ld records, new index file %.1f MB)\n", s2, report.records,
                mb(".IDX"));
    if (temporary) std::filesystem::remove_all(dir);
    return 0;
}
