// Repair of a set of databases, such as the five of the mail store: all of them
// are locked before any is changed, so that none is repaired while a program
// works on another of the set.
#include "isamint.h"
#include "isamrepairint.h"
#include "osfile.h"

// Works in two passes over the set, joined by one descriptor per database. The first pass takes
// the locks and notes every refusal in that database's report; the second repairs what was locked.
// A refusal ends the call between the passes, while a failed repair does not stop the ones after
// it.
int isamrepairall(const std::vector<IsamRepairDb>& dbs, IsamRepairProgress progress, void* context,
                  std::vector<IsamRepairReport>* reports) {
    if (cbtblocksize() == 0 && isaminit(isambuffers, 512) != 1) return -1;
    reports->assign(dbs.size(), {});
    // -1 marks a database without a lock; both later loops pass over it.
    std::vector<int> fds(dbs.size(), -1);
    std::vector<std::string> dat(dbs.size()), idx(dbs.size());
    int refused = 0;
    for (size_t i = 0; i < dbs.size(); ++i) {
        if (isamfilenames(dbs[i].base.c_str(), &dat[i], &idx[i]) != 1) {
            (*reports)[i].lines.push_back("its name cannot be made into file names");
            continue;
        }
        if (repairlock(dat[i], &fds[i]) == 1) continue;
        // A missing data file is no refusal: the rest of the set is still repaired.
        if (isamerrno == ISAM_ENOFILE) {
            (*reports)[i].lines.push_back("no data file; nothing to repair");
            continue;
        }
        // The first error is kept, except that ISAM_EBUSY replaces any other: ISAM_EIO, then
        // ISAM_EBUSY gives ISAM_EBUSY.
        if (refused == 0 || isamerrno == ISAM_EBUSY) refused = isamerrno;
        (*reports)[i].lines.push_back(isamerrno == ISAM_EBUSY
                                          ? "in use by another program; nothing is repaired while a "
                                            "database is in use"
                                          : std::string("cannot be locked: ") + isamerrmsg(isamerrno));
    }
    if (refused) {
        for (int fd : fds)
            if (fd >= 0) osclose(fd);
        // Set last, since isamerrno may by now hold a later database's error.
        isamerrno = refused;
        return -1;
    }
    int result = 1, err = 0;
    for (size_t i = 0; i < dbs.size(); ++i) {
        if (fds[i] < 0) continue;
        IsamRepairOptions opt;
        opt.required = &dbs[i].indexes;
        opt.fields = &dbs[i].fields;
        opt.progress = progress;
        opt.context = context;
        if (repairlocked(dbs[i].base.c_str(), dat[i], idx[i], fds[i], &opt, &(*reports)[i]) != 1) {
            result = -1;
            if (err == 0) err = isamerrno;
        }
    }
    // With no failure this is 0, clearing what a missing data file left in isamerrno.
    isamerrno = err;
    return result;
}
