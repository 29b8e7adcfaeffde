// Find over the bulletins: N bulletins (10000 unless --bulletins says otherwise) of about
// --size bytes (1024) of words, some of them beyond ASCII, searched through the mail store as
// the Find window searches them. Prints the seed and, per query, the fastest and the median of
// --runs runs (5) with the number found.
//
//   bench_find [--bulletins N] [--size BYTES] [--runs N] [--seed S] [--dir DIR]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "backend.h"
#include "mailhandles.h"
#include "mailsearch.h"
#include "mailstore.h"

namespace {

using Clock = std::chrono::steady_clock;

// Four words go beyond ASCII, and two queries in main spell three of them differently: "Strasse
// köln" against "Straße" and "Köln", "οδυσσευς" against "ΟΔΥΣΣΕΥΣ", so a plain byte comparison
// would miss them.
const char* const Words[] = {"budget",  "lunch",   "meeting", "report",   "holiday", "printer", "office",
                             "coffee",  "Straße",  "Köln",    "ΟΔΥΣΣΕΥΣ", "москва",  "review",  "draft",
                             "minutes", "parking", "canteen", "schedule", "invoice", "training"};

// The seed fixes titles, texts and authors, so runs with the same options search the same
// bulletins. A database that won't open or a record that won't write ends it with false, and main
// then gives up.
bool make(long n, size_t size, unsigned seed) {
    MailCreate = TRUE;
    for (int db = DB_TOPIC; db <= DB_TOPMSG; ++db)
        if (maildbstart(db) != 1) return false;
    for (int db = DB_TOPIC; db <= DB_TOPMSG; ++db) maildbclose(db);
    std::mt19937 gen(seed);
    const size_t nwords = sizeof Words / sizeof Words[0];
    if (maildbopen(DB_MSG) != 1) return false;
    maildbhold(dbMsg);
    for (long i = 0; i < n; ++i) {
        std::string title = std::string(Words[gen() % nwords]) + " " + Words[gen() % nwords];
        std::string text;
        // The length is tested before a word is added, so a text ends at or just past size: with
        // 10, "budget " makes 7 bytes and "lunch " then 13.
        while (text.size() < size) {
            text += Words[gen() % nwords];
            text += gen() % 12 ? " " : "\r\n";
        }
        char id[24];
        // Padding to eight places makes the IDs sort as text in number order: 9 comes before 10
        // because its padding is longer.
        std::snprintf(id, sizeof id, "%8ld", i);
        std::string author = "user" + std::to_string(gen() % 50);
        const char* v[] = {id, title.c_str(), text.c_str(), "B", "", author.c_str(), nullptr};
        if (isamwrite(dbMsg, nullptr, v) != 1) return false;
    }
    maildbrelease(dbMsg);
    maildbclose(DB_MSG);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    long n = 10000;
    size_t size = 1024;
    int runs = 5;
    unsigned seed = 1;
    std::string dir;
    // Options come in pairs; a last one without its value is passed over, and so is an unknown
    // name with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--bulletins"))
            n = std::atol(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--size"))
            size = static_cast<size_t>(std::atol(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--runs"))
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--seed"))
            seed = static_cast<unsigned>(std::atol(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--dir"))
            dir = argv[i + 1];
    }
    bool own = dir.empty();
    if (own) {
        char templ[] = "/tmp/benchfind.XXXXXX";
        if (!mkdtemp(templ)) return 1;
        dir = templ;
    }
    BACKEND none = {};
    platforminit(&none);  // the mail store's error box, should anything fail
    if (dbdirset((dir + "/").c_str()) != 1 || !make(n, size, seed)) {
        std::fprintf(stderr, "bench_find: cannot make the bulletins in %s\n", dir.c_str());
        return 1;
    }
    std::printf("bench_find: seed %u, %ld bulletins of %zu bytes\n", seed, n, size);
    {
        // Reading and folding everything once, apart from the queries, gives a yardstick for their
        // times. Printing the byte total keeps the folding from being optimized away.
        auto t = Clock::now();
        std::vector<BulletinItem> all;
        bulletinsread(&all);
        double read = std::chrono::duration<double, std::milli>(Clock::now() - t).count();
        t = Clock::now();
        size_t bytes = 0;
        for (const BulletinItem& b : all) bytes += searchfold(b.title + "\n" + b.text).size();
        double fold = std::chrono::duration<double, std::milli>(Clock::now() - t).count();
        std::printf("  reading %.1f ms, folding %.1f ms (%zu bytes)\n", read, fold, bytes);
    }
    const char* queries[] = {"budget", "budget lunch", "Strasse köln", "οδυσσευς", "nowhere"};
    for (const char* q : queries) {
        std::vector<double> ms;
        size_t found = 0;
        // out is new for each run, so no run pays for clearing the last one's results, and the
        // clock stops before they are destroyed.
        for (int r = 0; r < runs; ++r) {
            std::vector<BulletinItem> out;
            auto t = Clock::now();
            if (bulletinfind(q, &out) != 1) return 1;
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
            found = out.size();
        }
        // Sorting puts the fastest first; with an even number of runs the median is the upper of
        // the middle two, such as the third of four.
        std::sort(ms.begin(), ms.end());
        std::printf("  %-14s fastest %7.1f ms  median %7.1f ms  found %zu\n", q, ms.front(), ms[ms.size() / 2], found);
    }
    platformshutdown();
    if (own) std::filesystem::remove_all(dir);
    return 0;
}
