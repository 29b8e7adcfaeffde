/*
 * Finds which mount a directory lies on and lists, as sentences for a person, the mount options
 * that would let workstations sharing it miss each other's locks or writes. The text of
 * /proc/self/mountinfo is parsed line by line into entries, the entry covering the resolved path
 * is picked, and its file system type decides which options are checked. A GlusterFS client has
 * its settings on its command line, so for that type they are looked up among the running
 * processes. An empty result means that nothing was found to report, which includes a path that
 * cannot be resolved or matched to a mount.
 */
#include "mountcheck.h"

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// mountinfo writes space, tab, newline and backslash as \ and three octal digits.
std::string unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size()) {
            const char* d = s.c_str() + i + 1;
            // A first digit of at most 3 keeps the value within a byte: \040 gives 0*64 + 4*8 + 0
            // = 32, a space. A backslash without three such digits after it is copied as it
            // stands.
            if (d[0] >= '0' && d[0] <= '3' && d[1] >= '0' && d[1] <= '7' && d[2] >= '0' && d[2] <= '7') {
                out += static_cast<char>((d[0] - '0') * 64 + (d[1] - '0') * 8 + (d[2] - '0'));
                i += 3;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// A separator at the very end adds no empty part, so "a,b," gives two parts and an empty string
// none. mountclient relies on this to find the last argument of a command line that ends in a NUL.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) out.push_back(part);
    return out;
}

// The value of option name in a comma-separated list ("" for a flag); false when absent.
bool option(const std::string& options, const std::string& name, std::string* value) {
    for (const std::string& o : split(options, ',')) {
        if (o == name) {
            *value = "";
            return true;
        }
        // The character after the name must be '=', so a longer option that merely starts with the
        // name does not match.
        if (o.size() > name.size() && o.compare(0, name.size(), name) == 0 && o[name.size()] == '=') {
            *value = o.substr(name.size() + 1);
            return true;
        }
    }
    return false;
}

bool has(const std::string& options, const std::string& name) {
    std::string v;
    return option(options, name, &v);
}

// A glusterfs client argument --name=VALUE (or --name VALUE); false when not given.
bool clientarg(const std::vector<std::string>& argv, const std::string& name, std::string* value) {
    // The search goes on after a match, so the last of several settings wins; argv[0], the
    // program, is skipped.
    bool found = false;
    for (size_t i = 1; i < argv.size(); ++i) {
        const std::string& a = argv[i];
        if (a.compare(0, name.size() + 1, name + "=") == 0) {
            *value = a.substr(name.size() + 1);
            found = true;
        } else if (a == name && i + 1 < argv.size()) {
            *value = argv[++i];
            found = true;
        }
    }
    return found;
}

// Accepts "0" and "0.0" alike; an empty value is not zero.
bool zero(const std::string& v) { return !v.empty() && v.find_first_not_of("0.") == std::string::npos; }
bool off(const std::string& v) { return v == "off" || v == "no" || v == "false" || v == "0" || v == "disable"; }

}  // namespace

bool mountparse(const std::string& line, MountEntry* out) {
    std::vector<std::string> f;
    std::istringstream in(line);
    for (std::string w; in >> w;) f.push_back(w);
    // ID PARENT MAJ:MIN ROOT MOUNTPOINT OPTIONS [OPTIONAL...] - FSTYPE SOURCE SUPEROPTIONS
    size_t dash = 6;
    while (dash < f.size() && f[dash] != "-") ++dash;
    // Without a "-" field, dash stops at the end and the line is refused. Type and source must
    // follow it, while the super options may be missing: with "-" at 7, at least 10 fields are
    // needed.
    if (f.size() < 6 || dash + 3 > f.size()) return false;
    // Unescaped only after the split, or a space in a path would have cut it into two fields.
    out->mountpoint = unescape(f[4]);
    out->fstype = f[dash + 1];
    out->source = unescape(f[dash + 2]);
    out->options = f[5] + (dash + 3 < f.size() ? "," + f[dash + 3] : "");
    return !out->mountpoint.empty() && out->mountpoint[0] == '/';
}

bool mountfind(const std::string& mountinfo, const std::string& path, MountEntry* out) {
    bool found = false;
    std::istringstream in(mountinfo);
    for (std::string line; std::getline(in, line);) {
        MountEntry m;
        if (!mountparse(line, &m)) continue;
        const std::string& p = m.mountpoint;
        // The slash test keeps /mnt/ab from counting as under /mnt/a. The root is tested apart
        // because its own slash is already the last character compared.
        bool above = p == "/" || path == p || (path.compare(0, p.size(), p) == 0 && path[p.size()] == '/');
        if (above) {  // later lines are mounted over earlier ones
            *out = m;
            found = true;
        }
    }
    return found;
}

std::vector<std::string> mountproblems(const MountEntry& m, const std::vector<std::string>& client) {
    std::vector<std::string> out;
    const std::string& o = m.options;
    std::string v;
    if (m.fstype == "nfs" || m.fstype == "nfs4") {
        if (has(o, "nolock") || (option(o, "local_lock", &v) && v != "none"))
            out.push_back("NFS mounted with nolock (or local_lock): locks stay on this workstation; mount without it");
        if (has(o, "nocto"))
            out.push_back(
                "NFS mounted with nocto: an open may see another workstation's writes late; mount without it");
        if (has(o, "soft"))
            out.push_back("NFS mounted soft: a write may fail half done when the server is slow; mount hard");
    } else if (m.fstype == "cifs" || m.fstype == "smb3") {
        if (has(o, "nobrl")) out.push_back("SMB mounted with nobrl: locks stay on this workstation; mount without it");
        if (option(o, "cache", &v) && v != "strict")
            out.push_back("SMB mounted with cache=" + v +
                          ": data may be cached past other workstations' locks; "
                          "mount with cache=strict");
    } else if (m.fstype == "fuse.glusterfs") {
        // Returns at once, since an empty argument list would otherwise be reported as every
        // setting missing.
        if (client.empty()) {
            out.push_back(
                "GlusterFS mount whose client options cannot be read here; run isamtool fscheck on the "
                "directory");
            return out;
        }
        const struct {
            const char* arg;
            const char* late;
        } timeouts[] = {{"--attribute-timeout", "sizes of other workstations' files are"},
                        {"--entry-timeout", "files renamed by other workstations are"},
                        {"--negative-timeout", "files made by other workstations are"}};
        // Unlike the NFS and SMB options, a timeout that is not given is reported too; t.arg + 2
        // drops the leading dashes from the message.
        for (const auto& t : timeouts)
            if (!clientarg(client, t.arg, &v) || !zero(v))
                out.push_back(std::string("GlusterFS mounted without ") + (t.arg + 2) + "=0: " + t.late + " seen late");
        if (!clientarg(client, "--fopen-keep-cache", &v) || !off(v))
            out.push_back(
                "GlusterFS mounted without fopen-keep-cache=off: data cached from an earlier open hides "
                "other workstations' writes");
    }
    return out;
}

std::vector<std::string> mountclient(const std::string& mountpoint) {
    DIR* proc = opendir("/proc");
    if (!proc) return {};
    std::vector<std::string> found;
    while (dirent* e = readdir(proc)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        std::ifstream in(std::string("/proc/") + e->d_name + "/cmdline", std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> argv = split(all, '\0');
        // A process that ended meanwhile, or whose command line cannot be read, gives no arguments
        // and is passed over here.
        if (argv.size() < 2 || argv.back() != mountpoint) continue;
        std::string name = argv[0].substr(argv[0].rfind('/') + 1);
        if (name == "glusterfs") {
            found = argv;
            break;
        }
    }
    closedir(proc);
    return found;
}

std::vector<std::string> mountwarnings(const std::string& dir) {
    // Mount points are compared as text, so symbolic links and relative parts must be resolved
    // first. realpath allocates the result, which is freed once copied.
    char* real = realpath(dir.c_str(), nullptr);
    if (!real) return {};
    std::string path = real;
    std::free(real);
    std::ifstream in("/proc/self/mountinfo");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    MountEntry m;
    if (!mountfind(text, path, &m)) return {};
    std::vector<std::string> client;
    if (m.fstype == "fuse.glusterfs") client = mountclient(m.mountpoint);
    return mountproblems(m, client);
}
