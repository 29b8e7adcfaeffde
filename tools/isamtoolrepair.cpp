// isamtool repair: rebuilds a database's index file from its data file and says
// what it found and did.
#include <cstdio>
#include <unistd.h>

#include "isam.h"
#include "isamrepair.h"
#include "isamtool.h"

namespace {

// What progress remembers from one call to the next. It reaches progress through opt.context, so
// it must live until isamrepair returns.
struct Progress {
    std::string base;
    bool terminal;
    int shown;  // last tenth printed, -1 none
    std::string stage;
};

// Only work that takes a while is shown: on a terminal as one line that keeps
// changing, elsewhere as a line at each tenth.
void progress(const char* stage, int64_t done, int64_t total, void* context) {
    auto* p = static_cast<Progress*>(context);
    // The data file is measured against 8 MiB, other stages against a count of 200000. Leaving
    // below these limits also keeps a total of 0 away from the divisions further down.
    const bool large = std::string(stage) == "data file" ? total >= (8 << 20) : total >= 200000;
    if (!large) return;
    if (p->stage != stage) {
        p->stage = stage;
        // Without this a new stage beginning at the tenth last printed would not show its first
        // line.
        p->shown = -1;
    }
    // Integer division rounds down: 250000 of 1000000 gives 2, printed as 20%.
    int tenth = static_cast<int>(done * 10 / total);
    if (p->terminal) {
        std::fprintf(stderr, "\r%s: %s %3d%%", p->base.c_str(), stage, static_cast<int>(done * 100 / total));
        // The line is redrawn in place by "\r", so it needs a newline once the stage is complete,
        // or later output would run into it.
        if (done == total) std::fputc('\n', stderr);
    } else if (tenth != p->shown) {
        std::fprintf(stderr, "%s: %s %d%%\n", p->base.c_str(), stage, tenth * 10);
    }
    p->shown = tenth;
}

// --index NAME FIELD... as often as there are indexes, or --no-index.
bool parseindexes(const Strings& args, std::vector<IsamRepairIndex>* out, std::string* error) {
    if (args.size() == 1 && args[0] == "--no-index") return true;
    for (size_t i = 0; i < args.size();) {
        if (args[i] != "--index") {
            *error = "repair takes --index NAME FIELD... for each index, not \"" + args[i] + "\"";
            return false;
        }
        IsamRepairIndex x;
        // Stops at the next --index without consuming it, and the outer loop resumes there:
        // "--index A x y --index B z" gives A with x, y and B with z.
        for (++i; i < args.size() && args[i] != "--index"; ++i) {
            if (x.name.empty())
                x.name = args[i];
            else
                x.fields.push_back(args[i]);
        }
        // Also catches a missing name, since fields fill only after the name.
        if (x.fields.empty()) {
            *error = "--index needs an index name and at least one field";
            return false;
        }
        out->push_back(x);
    }
    return true;
}

}  // namespace

int toolrepair(const std::string& base, const Strings& args) {
    std::vector<IsamRepairIndex> given;
    std::string error;
    if (!parseindexes(args, &given, &error)) {
        std::fprintf(stderr, "isamtool: %s\n(isamtool --help tells how it is used)\n", error.c_str());
        return TOOL_USAGE;
    }
    Progress p{base, isatty(2) == 1, -1, {}};
    IsamRepairOptions opt;
    // Keeps two cases apart: without arguments opt.indexes stays at its default, while --no-index
    // passes a list that is empty.
    if (!args.empty()) opt.indexes = &given;
    opt.progress = progress;
    opt.context = &p;
    IsamRepairReport report;
    int r = isamrepair(base.c_str(), &opt, &report);
    // Saved at once, because a later call could change isamerrno before it is used below.
    int err = isamerrno;
    for (const std::string& line : report.lines) std::printf("%s: %s\n", base.c_str(), line.c_str());
    for (const std::string& problem : report.problems)
        std::printf("%s: still wrong: %s\n", base.c_str(), problem.c_str());
    if (!report.sidefile.empty())
        std::printf("%s: %ld bytes taken out of the data file are saved in %s\n", base.c_str(), report.savedbytes,
                    report.sidefile.c_str());
    // Puts the report ahead of the stderr messages when both streams go to the same place.
    std::fflush(stdout);
    if (r != 1 && report.problems.empty()) std::fprintf(stderr, "isamtool: %s: %s\n", base.c_str(), isamerrmsg(err));
    if (r != 1 && err == ISAM_ECORRUPT && report.problems.empty())
        std::fprintf(stderr, "isamtool: give the indexes: repair %s --index NAME FIELD... for each, or --no-index\n",
                     base.c_str());
    return r == 1 ? TOOL_DONE : TOOL_FAILED;
}
