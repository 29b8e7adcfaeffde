// A small workload run again and again with the Nth file operation of a kind
// failing: no crash, no hang, and every failure reported with a code.
#include <set>

#include "faultinject.h"
#include "isamtestutil.h"

namespace {

struct IsamFault : IsamTest {};

// Runs the workload; every call that fails must leave one of the codes of
// file and tree failures. Returns the number of failed calls.
int workload(const std::string& base, std::set<int>* codes) {
    int failures = 0;
    auto seen = [&](int r) {
        if (r == -1) {
            ++failures;
            codes->insert(isamerrno);
        }
        return r;
    };
    IsamDb* db = create(base, {"ID", "BODY"});
    if (!db) return seen(-1), failures;
    seen(addindex(db, "ById", {"ID"}));
    for (int i = 0; i < 12; ++i) seen(write(db, nullptr, {"r" + std::to_string(10 + i), std::string(i * 40, 'b')}));
    seen(isamclose(db));
    db = isamopen(base.c_str());
    if (!db) return seen(-1), failures;
    if (isamerrno != ISAM_ENOERROR) codes->insert(isamerrno), ++failures;  // opened without its index file
    IsamIndex* byid = isamindex(db, "ById");
    IsamIndex* phys = isamindex(db, "Physical Index");
    for (int i = 0; byid && i < 8; ++i) {
        if (seen(find(db, byid, {"r" + std::to_string(10 + i * 1)})) != ISAM_EXACT) continue;
        if (i % 2)
            seen(isamdelete(db, byid));
        else
            seen(rewrite(db, byid, {"r" + std::to_string(10 + i), std::string(i % 4 ? 300 : 3, 'n')}));
    }
    for (IsamIndex* x : {byid, phys}) {
        if (!x) continue;
        for (int r = seen(isamfirst(db, x)); r == 1; r = seen(isamnext(db, x))) {
            int16_t len;
            if (seen(isamreclen(db, x, &len)) != 1) break;
            std::vector<char> buffer(static_cast<size_t>(len) + 1);
            char* values[3];
            seen(isamread(db, x, values, buffer.data(), len + 1));
        }
    }
    seen(isamclose(db));
    return failures;
}

TEST_F(IsamFault, EveryFailingFileOperationIsReported) {
    const std::set<int> allowed{ISAM_ENOCURRENT, ISAM_EIO, ISAM_ECBT, ISAM_ENOFILE, ISAM_ECORRUPT};
    for (OsOp op : {OS_READ, OS_WRITE, OS_OPEN}) {
        int completed = 0;
        for (long n = 1; n < 5000; ++n) {
            SCOPED_TRACE("op " + std::to_string(op) + " n " + std::to_string(n));
            FaultPlan plan;
            plan.op = op;
            plan.nth = n;
            plan.install();
            std::set<int> codes;
            std::string base = dir / ("F" + std::to_string(op) + "N" + std::to_string(n));
            int failures = workload(base, &codes);
            FaultPlan::remove();
            isamexit();
            for (int code : codes) EXPECT_TRUE(allowed.count(code)) << "code " << code << ": " << isamerrmsg(code);
            if (plan.fired == 0) {
                EXPECT_EQ(failures, 0);
                completed = 1;
                std::printf("file operation kind %d: failed each of the %ld the workload does\n", op, n - 1);
                break;
            }
            EXPECT_GT(failures, 0) << "a failed file operation went unreported";
        }
        EXPECT_EQ(completed, 1);
    }
}

}  // namespace
