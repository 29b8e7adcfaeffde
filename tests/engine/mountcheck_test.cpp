/*
 * Feeds hand-written mountinfo lines to mountparse, hands the parsed entry and a client's command
 * line to mountproblems, and searches a whole listing with mountfind. All input is plain text, so
 * no network file system has to be mounted. Problems are matched by one word each and by position,
 * so their wording may change but not their number or order. The arguments in safeclient are the
 * baseline: the first test passes them with each line, and the second spoils one flag at a time.
 */
#include "mountcheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Lines as /proc/self/mountinfo shows them, and what must be said of each.
struct Case {
    const char* line;
    const char* fstype;
    std::vector<std::string> problems;  // a word each problem must name, in order
};

// The second test replaces elements of this list by comparing whole strings, so a flag changed
// here must be changed in its table too; otherwise nothing is replaced and no problem is found.
const std::vector<std::string> safeclient = {"/usr/sbin/glusterfs",  "--process-name",       "fuse",
                                             "--volfile-server=fs1", "--volfile-id=/office", "--attribute-timeout=0",
                                             "--entry-timeout=0",    "--negative-timeout=0", "--fopen-keep-cache=off",
                                             "/srv/larkpost"};

TEST(MountCheck, UnsafeOptionsOfEachNetworkFileSystemAreNamed) {
    // The expected order is that of the checks, not of the options in the line: "soft,nocto" gives
    // nocto first, and "cache=loose,nobrl" gives nobrl first. An nfs line with local_lock=posix is
    // reported under nolock although that word is not in it, and nolock together with
    // local_lock=all is still one problem.
    const Case cases[] = {
        {"29 1 254:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw,errors=remount-ro", "ext4", {}},
        {"61 29 0:52 / /srv/larkpost rw,relatime shared:30 - nfs4 fs1:/export/larkpost "
         "rw,vers=4.2,rsize=1048576,wsize=1048576,namlen=255,hard,proto=tcp,timeo=600,retrans=2,sec=sys,"
         "clientaddr=10.0.0.5,local_lock=none,addr=10.0.0.2",
         "nfs4",
         {}},
        {"62 29 0:53 / /srv/larkpost rw,relatime - nfs fs1:/export rw,vers=3,nolock,proto=tcp,local_lock=all,"
         "addr=10.0.0.2",
         "nfs",
         {"nolock"}},
        {"63 29 0:54 / /srv/larkpost rw,relatime - nfs4 fs1:/export rw,vers=4.1,soft,nocto,local_lock=none",
         "nfs4",
         {"nocto", "soft"}},
        {"64 29 0:55 / /srv/larkpost rw,relatime - nfs fs1:/export rw,vers=3,local_lock=posix", "nfs", {"nolock"}},
        {"65 29 0:56 / /mnt/office rw,relatime - cifs //fs1/office rw,vers=3.1.1,cache=strict,username=mary,"
         "uid=1000,noforceuid,actimeo=1",
         "cifs",
         {}},
        {"66 29 0:57 / /mnt/office rw,relatime - cifs //fs1/office rw,vers=3.0,cache=loose,nobrl,actimeo=1",
         "cifs",
         {"nobrl", "cache=loose"}},
        {"67 29 0:58 / /mnt/office rw,relatime - smb3 //fs1/office rw,vers=3.1.1,cache=none", "smb3", {"cache=none"}},
        {"68 29 0:59 / /srv/lark\\040post rw,relatime shared:40 - fuse.glusterfs fs1:/office "
         "rw,user_id=0,group_id=0,default_permissions,allow_other,max_read=131072",
         "fuse.glusterfs",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        MountEntry m;
        ASSERT_TRUE(mountparse(c.line, &m));
        EXPECT_EQ(m.fstype, c.fstype);
        std::vector<std::string> got = mountproblems(m, safeclient);
        // Stops the test on a wrong count, which also keeps the index into both lists below in
        // range.
        ASSERT_EQ(got.size(), c.problems.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NE(got[i].find(c.problems[i]), std::string::npos) << got[i];
    }
}

TEST(MountCheck, GlusterClientWithoutEachSafeFlagOrUnseenIsNamed) {
    MountEntry m;
    ASSERT_TRUE(mountparse("68 29 0:59 / /srv/larkpost rw - fuse.glusterfs fs1:/office rw,allow_other", &m));
    EXPECT_TRUE(mountproblems(m, safeclient).empty());

    // Each flag left out, or set to what the default does.
    const struct {
        const char* arg;
        // Takes the place of one argument, so a flag can be wrong or missing:
        // --direct-io-mode=disable leaves no entry timeout at all, 0.5 must not be cut down to 0,
        // and a bare --fopen-keep-cache counts as switched on.
        const char* replacement;
        const char* named;
    } cases[] = {
        {"--attribute-timeout=0", "--attribute-timeout=1", "attribute-timeout"},
        {"--entry-timeout=0", "--direct-io-mode=disable", "entry-timeout"},
        {"--negative-timeout=0", "--negative-timeout=0.5", "negative-timeout"},
        {"--fopen-keep-cache=off", "--fopen-keep-cache", "fopen-keep-cache"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replacement);
        std::vector<std::string> client = safeclient;
        for (std::string& a : client)
            if (a == c.arg) a = c.replacement;
        std::vector<std::string> got = mountproblems(m, client);
        // Exactly one, because the other three flags are still as they should be.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_NE(got[0].find(c.named), std::string::npos) << got[0];
    }
    // The value may also follow as the next argument.
    std::vector<std::string> spaced = {"glusterfs",         "--attribute-timeout",  "0",
                                       "--entry-timeout=0", "--negative-timeout=0", "--fopen-keep-cache=false",
                                       "/srv/larkpost"};
    EXPECT_TRUE(mountproblems(m, spaced).empty());

    // An empty command line means the client was not seen. That gives a single problem naming
    // fscheck, not one for each flag that could not be found.
    std::vector<std::string> unseen = mountproblems(m, {});
    ASSERT_EQ(unseen.size(), 1u);
    EXPECT_NE(unseen[0].find("fscheck"), std::string::npos);
}

TEST(MountCheck, TheDeepestLastMountHoldsAPathAndBrokenLinesAreRefused) {
    // The broken line stands before the /srvx entry on purpose: the search has to skip it and go
    // on, or the lookup of /srvx below would fail.
    const std::string info =
        "29 1 254:1 / / rw - ext4 /dev/vda1 rw\n"
        "61 29 0:52 / /srv rw - nfs4 fs1:/export rw,nocto\n"
        "62 61 0:53 / /srv/lark\\040post rw - cifs //fs1/office rw,cache=strict\n"
        "not a mount line\n"
        "63 29 0:54 / /srvx rw - nfs fs1:/other rw,nolock\n";
    MountEntry m;
    // The path has a real space where the listing has \040, so the match works on the decoded
    // mount point. The root, /srv and "/srv/lark post" all contain this path, and the longest
    // wins.
    ASSERT_TRUE(mountfind(info, "/srv/lark post/TOPICDB.DB", &m));
    EXPECT_EQ(m.mountpoint, "/srv/lark post");
    EXPECT_EQ(m.fstype, "cifs");
    ASSERT_TRUE(mountfind(info, "/srv/larkpost", &m));
    EXPECT_EQ(m.fstype, "nfs4");  // /srv, not /srvx nor "/srv/lark post"
    ASSERT_TRUE(mountfind(info, "/srvx", &m));
    EXPECT_EQ(m.source, "fs1:/other");
    ASSERT_TRUE(mountfind(info, "/home/mary", &m));
    EXPECT_EQ(m.fstype, "ext4");

    // A later mount over the same point hides the earlier one.
    ASSERT_TRUE(mountfind(info + "70 61 0:60 / /srv rw - fuse.glusterfs fs1:/office rw\n", "/srv/x", &m));
    EXPECT_EQ(m.fstype, "fuse.glusterfs");

    // In turn: nothing at all, no separator, no source and options after the type, and a mount
    // point that is not absolute.
    for (const char* bad : {"", "29 1 254:1 / / rw", "29 1 254:1 / / rw - ext4", "29 1 254:1 / rel rw - ext4 x rw"})
        EXPECT_FALSE(mountparse(bad, &m)) << bad;
}

}  // namespace
