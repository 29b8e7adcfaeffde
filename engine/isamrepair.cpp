// Repair of one database (the steps are in isamrepair.h): under the database
// lock the index definitions are settled, the data file is walked and mended,
// the new index file is built and put in the old one's place; then, with the
// lock given up, the database is opened and checked like any other.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "isamcheck.h"
#include "isamint.h"
#include "isamrepairint.h"
#include "osfile.h"

int repairlock(const std::string& datname, int* fd) {
    *fd = osopen(datname.c_str());
    if (*fd < 0) {
        isamerrno = ISAM_ENOFILE;
        return -1;
    }
    struct stat st;
    bool here = false;
    if (fstat(*fd, &st) == 0)
        for (IsamDb* d = isamdbs; d; d = d->next)
            here = here || d->datname == datname || (d->dev == st.st_dev && d->ino == st.st_ino);
    if (here) isamerrno = ISAM_EBUSY;
    // A journal left behind goes first: repair works on what the last whole action left.
    if (here || isamlock(*fd, false) != 1 ||
        isamrecover(datname, datname.substr(0, datname.size() - 3) + ".IDX", *fd) != 1) {
        osclose(*fd);
        *fd = -1;
        return -1;
    }
    return 1;
}

namespace {

std::string names(const std::vector<RepairDef>& defs) {
    std::string s;
    for (const RepairDef& d : defs) s += (s.empty() ? "" : ", ") + repairquoted(d.name);
    return s;
}

// A definition given by the caller, its field names matched without regard to
// case and spelt as the data file spells them: 0, or the error code (18 a name
// that is no field, 11 a definition too long for the index file).
int givendef(const IsamRepairIndex& given, int16_t id, const std::vector<std::string>& fieldnames, size_t longest,
             RepairDef* def) {
    *def = {id, given.name, {}, {}};
    size_t length = given.name.size() + 2;  // 0x00, the name, NUL
    for (const std::string& field : given.fields) {
        size_t f = 0;
        while (f < fieldnames.size() && !isamsameletters(fieldnames[f].c_str(), field.c_str())) ++f;
        if (f == fieldnames.size()) return ISAM_ENOFIELD;
        def->fields.push_back(fieldnames[f]);
        def->fieldnos.push_back(static_cast<int16_t>(f));
        length += field.size() + 1;
    }
    if (given.name.empty() || given.fields.empty()) return ISAM_ENOFIELD;
    return length > longest ? ISAM_EKEYLONG : 0;
}

// Letter case is ignored because the tree compares keys that way: two definitions alike but for
// case would be equal keys, and repairbuild inserts definitions with duplicates refused.
bool named(const std::vector<RepairDef>& defs, const std::string& name) {
    for (const RepairDef& d : defs)
        if (isamsameletters(d.name.c_str(), name.c_str())) return true;
    return false;
}

int16_t freeid(const std::vector<RepairDef>& defs) {
    for (int16_t id = KEY_FIRSTINDEX; id <= KEY_LASTINDEX; ++id) {
        bool used = false;
        for (const RepairDef& d : defs) used = used || d.id == id;
        if (!used) return id;
    }
    return -1;
}

// The definitions the new index file will hold.
int choosedefs(const RepairOld& old, const IsamRepairOptions* opt, const std::vector<std::string>& fieldnames,
               size_t longest, std::vector<RepairDef>* defs, std::vector<std::string>* lines) {
    if (!old.present)
        lines->push_back("index file: missing");
    else if (!old.headerok)
        lines->push_back("index file: its header block is damaged; its blocks are read as 512 bytes each");
    if (old.present)
        lines->push_back("index file: " + std::to_string(old.leaves) + " of its " + std::to_string(old.blocks) +
                         " blocks read as leaves; index definitions found: " +
                         (old.defs.empty() ? std::string("none") : names(old.defs)));
    lines->insert(lines->end(), old.lines.begin(), old.lines.end());
    if (opt && opt->indexes) {
        for (const IsamRepairIndex& given : *opt->indexes) {
            RepairDef def;
            if (named(*defs, given.name)) {
                lines->push_back("index " + repairquoted(given.name) + " is given twice");
                isamerrno = ISAM_EDUPINDEX;
                return -1;
            }
            if (defs->size() == KEY_LASTINDEX) {
                isamerrno = ISAM_ETOOMANY;
                return -1;
            }
            if (int err = givendef(given, static_cast<int16_t>(defs->size() + 1), fieldnames, longest, &def)) {
                lines->push_back("index " + repairquoted(given.name) +
                                 (err == ISAM_ENOFIELD ? " names no field of the data file, or no field"
                                                       : ": its definition is longer than an index file can hold"));
                isamerrno = err;
                return -1;
            }
            defs->push_back(def);
        }
        lines->push_back("the index definitions given are used: " + (defs->empty() ? "none" : names(*defs)));
    } else if (old.defs.empty() && !old.physical && !(opt && opt->required)) {
        // Every index file holds the definition of the Physical Index, in the
        // first leaf with the others: where it is lost, others may be lost too.
        lines->push_back(old.present ? "the database's indexes cannot be known: no index definition can be read "
                                       "from the index file, and none are given"
                                     : "the database's indexes cannot be known: the index file is missing and no "
                                       "index definitions are given");
        isamerrno = ISAM_ECORRUPT;
        return -1;
    } else {
        *defs = old.defs;
    }
    if (opt && opt->required && opt->fields && *opt->fields != fieldnames) {
        lines->push_back(
            "the data file's fields are not those its owner defines; only the index definitions found "
            "are used");
    } else if (opt && opt->required) {
        for (const IsamRepairIndex& want : *opt->required) {
            RepairDef def;
            if (named(*defs, want.name)) continue;
            int16_t id = freeid(*defs);
            if (id < 0 || givendef(want, id, fieldnames, longest, &def) != 0) {
                lines->push_back("index " + repairquoted(want.name) + " cannot be made from the data file's fields");
                continue;
            }
            defs->push_back(def);
            lines->push_back("index " + repairquoted(want.name) + " is not in the old index file; it is made as the " +
                             "database's owner defines it");
        }
    }
    return 1;
}

// The old index file stays as name.BAK: a second name for it, or a copy where
// the file system has no second names.
int keepbackup(const std::string& idxname, const std::string& backup, const struct stat& like,
               std::vector<std::string>* lines) {
    if (::unlink(backup.c_str()) != 0 && errno != ENOENT) return -1;
    if (::link(idxname.c_str(), backup.c_str()) == 0) return 1;
    int from = osopen(idxname.c_str()), to = from < 0 ? -1 : repairmakefile(backup, like, lines);
    int r = to < 0 ? -1 : 1;
    std::vector<uint8_t> buffer(1 << 16);
    for (long n = 1; r == 1 && n > 0;) {
        n = osread(from, buffer.data(), buffer.size());
        if (n < 0 || (n > 0 && oswrite(to, buffer.data(), static_cast<size_t>(n)) != n)) r = -1;
    }
    if (r == 1) r = repairsync(to);
    if (to >= 0 && osclose(to) != 1) r = -1;
    if (from >= 0) osclose(from);
    return r;
}

// Makes a rename in the file's directory durable.
void syncdirectory(const std::string& path) {
    // The slash is kept, so "/x" gives "/" and "a/x" gives "a/"; a bare name gives ".".
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // some file systems refuse this for directories; the rename stands
    ::close(fd);
}

}  // namespace

int repairlocked(const char* base, const std::string& datname, const std::string& idxname, int lockfd,
                 const IsamRepairOptions* opt, IsamRepairReport* report) {
    auto fail = [&](const std::string& line) {
        int err = isamerrno;
        if (!line.empty()) report->lines.push_back(line);
        if (lockfd >= 0) osclose(lockfd);
        isamerrno = err;
        return -1;
    };
    RepairData d{lockfd, 0, {}, 0, {}, 0, opt ? opt->progress : nullptr, opt ? opt->context : nullptr};
    if (repairheader(&d) != 1)
        return fail("data file: its header (the field names) is damaged or cut; the database cannot be repaired");
    RepairOld old;
    if (repairreadold(idxname, d.fieldnames, &old) != 1) return fail("index file: cannot be read");
    // The new index file keeps the old one's block size where the cache can hold it.
    const int16_t blocksize = old.headerok && old.blocksize <= cbtblocksize()
                                  ? old.blocksize
                                  : std::min<int16_t>(CBT_USUALBLOCKSIZE, cbtblocksize());
    const size_t longest = repairlongestkey(blocksize);
    std::vector<RepairDef> defs;
    if (choosedefs(old, opt, d.fieldnames, longest, &defs, &report->lines) != 1) return fail("");
    // The new index file is made like the old one (like the data file where there
    // was none) before the data file is changed.
    struct stat datlike, idxlike;
    if (::fstat(lockfd, &datlike) != 0) {
        isamerrno = ISAM_EIO;
        return fail("data file: its owner and mode cannot be read");
    }
    if (!old.present || ::stat(idxname.c_str(), &idxlike) != 0) idxlike = datlike;
    const std::string fresh = idxname + ".NEW", backup = idxname + ".BAK";
    int freshfd = repairmakefile(fresh, idxlike, &report->lines);
    if (freshfd < 0) return fail("nothing was changed");
    ::close(freshfd);
    RepairPlan plan;
    if (repairwalk(&d, old, &plan) != 1) return fail("data file: cannot be read");
    report->lines.insert(report->lines.end(), plan.lines.begin(), plan.lines.end());
    report->cut = plan.end < d.size;
    for (const auto& piece : plan.saved) report->savedbytes += piece.second;
    const std::string sidefile = datname + ".CUT";
    if (!plan.saved.empty()) report->sidefile = sidefile;
    if (repairapply(&d, plan, sidefile, &report->lines) != 1)
        return fail("data file: the mended spans cannot be written");

    // cbtcreate truncates the file made above, which keeps its owner and mode.
    if (repairbuild(&d, plan, defs, blocksize, fresh, report) != 1)
        return fail("index file: the new one cannot be written as " + fresh);
    if (old.present && keepbackup(idxname, backup, idxlike, &report->lines) != 1) {
        isamerrno = ISAM_EIO;
        return fail("index file: the old one cannot be kept as " + backup +
                    "; nothing was replaced, and the new one "
                    "is left as " +
                    fresh);
    }
    if (::rename(fresh.c_str(), idxname.c_str()) != 0) {
        isamerrno = ISAM_EIO;
        return fail("index file: the new one cannot take the old one's place; it is left as " + fresh);
    }
    syncdirectory(idxname);
    for (const RepairDef& def : defs) report->indexes.push_back({def.name, def.fields});
    report->lines.push_back(
        "index file rebuilt: " + std::to_string(report->records) + " records, " + std::to_string(report->freespans) +
        " free spans" +
        (report->unusedspans
             ? " (" + std::to_string(report->unusedspans) + " more could not be recorded and stay unused)"
             : std::string()) +
        (report->unkeyed ? "; " + std::to_string(report->unkeyed) +
                               " records have a key too long for an index and are found "
                               "through the Physical Index only"
                         : std::string()) +
        "; indexes: " + (defs.empty() ? std::string("none besides the Physical Index") : names(defs)));
    osclose(lockfd);

    IsamDb* db = isamopen(base);
    if (!db) {
        report->problems.push_back(std::string("the repaired database cannot be opened: ") + isamerrmsg(isamerrno));
    } else {
        if (isamcheck(db, &report->problems, nullptr) != 1)
            report->problems.push_back(std::string("the repaired database cannot be checked: ") +
                                       isamerrmsg(isamerrno));
        if (isamclose(db) != 1) report->problems.push_back(std::string("closing it failed: ") + isamerrmsg(isamerrno));
    }
    if (!report->problems.empty()) {
        report->lines.push_back(
            old.present ? "the repaired database still has problems; the old index file is kept as " + backup
                        : "the repaired database still has problems");
        isamerrno = ISAM_ECORRUPT;
        return -1;
    }
    if (old.present) {
        ::unlink(backup.c_str());
        report->lines.push_back("the repaired database checks clean; the old index file, kept until now as " + backup +
                                ", is removed");
    } else {
        report->lines.push_back("the repaired database checks clean");
    }
    isamerrno = ISAM_ENOERROR;
    return 1;
}

int isamrepair(const char* base, const IsamRepairOptions* options, IsamRepairReport* report) {
    *report = {};
    isamerrno = ISAM_ENOERROR;
    if (cbtblocksize() == 0 && isaminit(isambuffers, 512) != 1) return -1;
    std::string datname, idxname;
    if (isamfilenames(base, &datname, &idxname) != 1) return -1;
    int fd;
    if (repairlock(datname, &fd) != 1) return -1;
    return repairlocked(base, datname, idxname, fd, options, report);
}
