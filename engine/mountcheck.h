// What can be seen, without touching the files, of the file system a database
// directory lies on: its mount in /proc/self/mountinfo and, for a GlusterFS FUSE
// mount, the options its client process was started with. Options that let a
// workstation see stale sizes, stale data or a lock that is only local lose
// records when several workstations share the directory.
#pragma once

#include <string>
#include <vector>

struct MountEntry {
    std::string mountpoint;  // unescaped
    std::string fstype;      // "ext4", "nfs4", "cifs", "fuse.glusterfs", ...
    std::string source;
    std::string options;  // the mount's own options and the file system's, comma-separated
};

// One line of /proc/self/mountinfo; false when it is not one.
bool mountparse(const std::string& line, MountEntry* out);

// The mount that holds path (an absolute path without symbolic links) among the
// lines of a mountinfo text: the last one whose mount point is path or above it.
bool mountfind(const std::string& mountinfo, const std::string& path, MountEntry* out);

// What is unsafe about a mount for a directory shared by several workstations,
// one sentence each naming the option and its cure; empty when nothing is seen.
// For a GlusterFS mount, client is the argv of its client process (empty when
// it could not be found, which is said as well).
std::vector<std::string> mountproblems(const MountEntry& m, const std::vector<std::string>& client);

// The argv of the glusterfs process serving mountpoint, from /proc; empty when
// none is visible.
std::vector<std::string> mountclient(const std::string& mountpoint);

// All of the above for a directory: its real path's mount, and the problems seen.
std::vector<std::string> mountwarnings(const std::string& dir);
