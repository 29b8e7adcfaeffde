// isamtool: the command line over the ISAM engine.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "isamtool.h"

namespace {

// Parses the command line of a database tool, runs one command or a batch of them, and turns the
// outcome into an exit status. Leading options are written to globals of the engine first, so they
// are in force before a database is opened. Commands that need a name rather than an open handle,
// and check with its list of names, are dispatched early; the others share one open, run and close
// sequence at the end of main. Errors travel through isamerrno, which must be read before another
// engine call can change it. Results go to stdout and diagnostics to stderr, except in a batch,
// whose status lines go to stdout too.
const char* const helptext = R"(NAME
    isamtool - create, inspect, change and check ISAM databases

SYNOPSIS
    isamtool [--wait SECONDS] [--sync full|normal|off] COMMAND BASE [ARGUMENT...]
    isamtool fscheck DIR [OTHER]
    isamtool --help | --version

DESCRIPTION
    A database is a pair of files named after one base name: BASE.DB holds
    the records, BASE.IDX the indexes and the record of free space. BASE is
    given as the programs give it, for example /srv/mail/AddrssDB; the file
    name part is taken in capitals, so /srv/mail/addrssdb names the same
    database.

    A database is locked while isamtool works on it. When another program has
    it, isamtool waits for it (10 seconds unless --wait says otherwise) and
    then gives up.
    A database whose files may not be written (a backup without write
    permission, or on a read-only mount) is opened for reading: check, find,
    dump and stats work on it, and a change is refused.

COMMANDS
    create BASE FIELD...
        Creates the database (replacing one of that name) with these fields.
    addindex BASE NAME FIELD...
        Adds the index NAME over the given fields, in key order, and builds it
        from the records there are.
    write BASE VALUE...
        Adds a record: one value per field, in field order.
    find BASE INDEX KEY...
        Prints every record whose key values equal KEY... (one per key field
        of INDEX; letters compare without regard to case).
    rewrite BASE INDEX KEY... VALUE...
        Replaces the first record that find would print by VALUE... (one per
        field).
    delete BASE INDEX KEY...
        Deletes the first record that find would print.
    dump BASE [INDEX]
        Prints every record, in the order of INDEX, or as they lie in the data
        file without one.
    stats BASE
        Prints the number of records, free spans (and free spans that could
        not be recorded, which stay unused), records whose key is too long for
        an index, each index with its number of entries, the height of the
        index tree and its blocks.
    check BASE...
        Checks each database: the spans of the data file, the free-space
        entries against the free spans, every index's entries against the
        records, and the index tree itself. Prints each problem found (of a
        run of more than three of one kind the first three and how many more),
        the number of problems and the repair command. It also names free
        spans that could not be recorded (they stay unused) and records whose
        key is too long for an index (they have no entry in it and are found
        through the Physical Index only): neither is damage.
    repair BASE [--index NAME FIELD...]... | repair BASE --no-index
        Rebuilds the index file from the data file, which holds every record
        whole. The index definitions are those found in what is left of the
        old index file, or those given: one --index for each index, with its
        fields in key order (--no-index: the database has none). When the
        index file is lost and they are not given, nothing is done. Where the
        data file's chain of spans is broken (a write cut off when a
        workstation died), the bytes that cannot be read as records are saved
        to the side file (the data file's name with .CUT added) and become
        free space, or the file is cut where the chain ends. A free span is
        believed where an older index file still names records inside it (they
        were deleted since; its bytes are saved to the side file too), and a
        record whose key is too long for an index stays as it is. The new index
        file gets the owner, group and mode of the old one, the side file those
        of the data file. The old index file is kept (its name with .BAK added)
        until the new one has been checked. No other program may have the
        database open.
    fscheck DIR [OTHER]
        Checks that the file system DIR lies on keeps what workstations sharing
        it need: a lock held through one open is refused to another open and
        to another process and is freed when its holder closes or dies; what
        one open writes or appends, and a file renamed or made, the next open
        sees at once. Given OTHER, the same directory as another mount (another
        workstation) shows it, every look is taken through OTHER. Also names
        the mount options that are known to be unsafe (NFS nolock, nocto or
        soft; SMB nobrl or cache other than strict; a GlusterFS client with
        caches on). Prints "ok" or "FAILED" and what was seen for each check,
        "warning" for each unsafe option, and exits with 1 on any of them.
        Works in a scratch directory of its own inside DIR.
    batch BASE
        Reads one operation per line from standard input and runs them all on
        the database, which stays locked until the end of the input. A line is
        a command and its arguments without BASE, separated by tabs:
            write, find, rewrite, delete, dump, stats or check.
        Each operation's output lines come first (records begin with
        "record<TAB>", problems with "problem<TAB>", unused free spans with
        "unused<TAB>", records with a key too long for an index with
        "unkeyed<TAB>"), then one status line:
        "ok", "error<TAB>MESSAGE" or "usage<TAB>MESSAGE". Empty lines and lines
        beginning with "#" are skipped.

VALUES
    Records are printed one per line with their values separated by tabs.
    In printed values and in the values given (arguments and batch lines) a
    backslash escapes: "\\" is a backslash, "\t" a tab, "\n" a newline. Every
    other byte but NUL stands for itself.

OPTIONS
    --wait SECONDS   how long to wait for a database that another program has
                     open (default 10)
    --sync LEVEL     how much each change is synced to disk: full (the
                     default: a change reported done outlasts a power cut),
                     normal (a power cut may undo the last change, whole) or
                     off (nothing synced: changes stay whole when a program
                     dies, but a power cut may damage the database)
    --buffers COUNT  index blocks kept in memory while the database is open
                     (4 to 16384, default 4096): more make large batches faster
    --help           this text
    --version        the version

EXIT STATUS
    0  done
    1  the database reported an error (its message is printed), no record
       matched, or check found problems
    2  bad usage
)";

static_assert(ISAM_DEFAULTBUFFERS == 4096, "the help text and the manual page name the default");

// Returns the status as well as printing, so that a caller can refuse bad arguments in a single
// return statement.
int usageerror(const std::string& message) {
    std::cerr << "isamtool: " << message << "\n(isamtool --help tells how it is used)\n";
    return TOOL_USAGE;
}

// Takes the message from isamerrno, so call it directly after the engine call that failed: a close
// in between could replace the error.
int dberror(const std::string& base) {
    std::cerr << "isamtool: " << base << ": " << isamerrmsg(isamerrno) << "\n";
    return TOOL_FAILED;
}

// Unescapes command-line values.
bool values(char** argv, int from, int to, Strings* out) {
    // On false, out keeps the values unescaped before the bad one; callers must not use it then.
    out->clear();
    for (int i = from; i < to; ++i) {
        std::string v;
        if (!toolunescape(argv[i], &v)) return false;
        out->push_back(v);
    }
    return true;
}

// A handle can come back with isamerrno set: the records are reachable but the index file is not
// usable. The warning is printed here and isamerrno is left as it is, because main tests it again
// to refuse changes. A null handle prints nothing here; reporting that is left to the caller.
IsamDb* open(const std::string& base) {
    IsamDb* db = isamopen(base.c_str());
    if (db && isamerrno != ISAM_ENOERROR) {  // opened without a usable index file
        std::cerr << "isamtool: " << base << ": " << isamerrmsg(isamerrno) << "; only the Physical Index is open\n";
    }
    return db;
}

// Runs one operation per input line on a handle that the caller opened and closes, so the database
// stays open across the whole input. A failing line is answered and remembered, but the lines
// after it still run.
int batch(IsamDb* db) {
    int status = TOOL_DONE;
    std::string line;
    ToolOutput o{stdout, {}, true};
    while (std::getline(std::cin, line)) {
        // Skipped lines get no status line, so a driver that counts answers must not count these.
        if (line.empty() || line[0] == '#') continue;
        Strings fields;
        if (!toolsplit(line, &fields)) {
            std::printf("usage\ta backslash must be followed by \\, t or n\n");
            status = TOOL_FAILED;
            continue;
        }
        // Copied before the erase, which moves the first argument into its place: "find", "NAME",
        // "x" becomes command "find" with the fields "NAME", "x".
        std::string command = fields[0];
        fields.erase(fields.begin());
        int r = toolrun(db, command, fields, &o);
        // The status line follows whatever output toolrun wrote. The message is escaped so that a
        // tab or newline inside it cannot be taken for a field or line boundary.
        if (r == TOOL_DONE)
            std::printf("ok\n");
        else
            std::printf("%s\t%s\n", r == TOOL_USAGE ? "usage" : "error", toolescape(o.error).c_str());
        // Sticky: a later success does not clear it. A usage error in a line also ends as
        // TOOL_FAILED, since the command line itself was well formed.
        if (r != TOOL_DONE) status = TOOL_FAILED;
        std::fflush(stdout);  // whoever drives the batch waits for each answer
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    int at = 1;
    // Options count only ahead of the command. The loop ends at the first argument that does not
    // begin with two dashes, so a later one such as repair's --index reaches the command as an
    // ordinary argument. An empty argument ends it too, before its second character is looked at.
    while (at < argc && argv[at][0] == '-' && argv[at][1] == '-') {
        // After the increment, at points to the option's value if there is one; that is why the
        // options with a value test at < argc.
        std::string opt = argv[at++];
        if (opt == "--help") {
            std::fputs(helptext, stdout);
            return TOOL_DONE;
        }
        if (opt == "--version") {
            std::printf("isamtool %s\n", LARK_VERSION);
            return TOOL_DONE;
        }
        if (opt == "--wait" && at < argc) {
            char* end;
            double seconds = std::strtod(argv[at++], &end);
            if (*end || seconds < 0 || seconds > 86400) return usageerror("--wait takes a number of seconds");
            // Seconds become whole milliseconds, so 2.5 gives 2500. The upper limit of 86400 gives
            // 86400000, which still fits an int.
            isamlockwait = static_cast<int>(seconds * 1000);
            continue;
        }
        if (opt == "--sync" && at < argc) {
            int level = isamsynclevel(argv[at++]);
            if (level < 0) return usageerror("--sync takes full, normal or off");
            isamsync = level;
            continue;
        }
        if (opt == "--buffers" && at < argc) {
            char* end;
            long count = std::strtol(argv[at++], &end, 10);
            // The range is tested on the long, before the narrowing: 16384 fits an int16_t, whose
            // largest value is 32767. A number too large for a long comes back from strtol as the
            // largest long and is refused here as well.
            if (*end || count < 4 || count > 16384) return usageerror("--buffers takes a count from 4 to 16384");
            isambuffers = static_cast<int16_t>(count);
            continue;
        }
        return usageerror("unknown option " + opt);
    }
    // Holds for every command, so argv[at + 1] exists from here on. For fscheck that place holds
    // the directory instead of a base name.
    if (at + 1 >= argc) return usageerror("a command and a database base name are needed");
    std::string command = argv[at], base = argv[at + 1];
    Strings args;
    if (!values(argv, at + 2, argc, &args)) return usageerror("a backslash must be followed by \\, t or n");

    if (command == "create") {
        if (args.empty()) return usageerror("create needs at least one field name");
        // The pointer array is a temporary that lives until the end of this full expression, so it
        // outlasts the call but must not be kept beyond it.
        IsamDb* db = isamcreate(base.c_str(), 512, toolpointers(args, 0, args.size()).data());
        if (!db) return dberror(base);
        // A failed close counts as a failed create, even though the handle was good.
        return isamclose(db) == 1 ? TOOL_DONE : dberror(base);
    }
    if (command == "repair") return toolrepair(base, args);
    if (command == "fscheck") {
        // Built from argv rather than from args, so it includes the first directory and takes the
        // names as typed, without unescaping.
        Strings dirs(argv + at + 1, argv + argc);
        int r = toolfscheck(dirs);
        return r == TOOL_USAGE ? usageerror("fscheck takes a directory, and perhaps the same one through another mount")
                               : r;
    }
    if (command == "check") {
        int status = TOOL_DONE;
        // Starts at the first base name, which args leaves out. Each database is closed before the
        // next is opened, and one that fails does not keep the others from being checked.
        for (int i = at + 1; i < argc; ++i) {
            IsamDb* db = open(argv[i]);
            if (!db) {
                dberror(argv[i]);
                status = TOOL_FAILED;
                continue;
            }
            if (toolcheck(db, argv[i], stdout) != TOOL_DONE) status = TOOL_FAILED;
            if (isamclose(db) != 1) status = dberror(argv[i]);
        }
        return status;
    }
    // Command names and argument counts are settled before the open, so a mistyped command is
    // refused without waiting for a locked database.
    if (command != "addindex" && command != "batch" && !tooldbcommand(command))
        return usageerror("unknown command \"" + command + "\"");
    if (command == "addindex" && args.size() < 2) return usageerror("addindex needs an index name and field names");
    if (command == "batch" && !args.empty()) return usageerror("batch reads its operations from standard input");

    IsamDb* db = open(base);
    if (!db) return dberror(base);
    // Without its index file every change would go without its index entries.
    bool changes = command == "addindex" || command == "batch" || command == "write" || command == "rewrite" ||
                   command == "delete";
    // isamerrno still holds what open() left, so no engine call may come between the two. Reading
    // commands go on with the Physical Index; batch is refused whatever its input would hold,
    // since its lines have not been read yet.
    if (isamerrno != ISAM_ENOERROR && changes) {
        std::cerr << "isamtool: " << base << ": nothing changed; isamtool repair rebuilds the index file\n";
        isamclose(db);
        return TOOL_FAILED;
    }
    int status;
    if (command == "addindex") {
        // The first argument names the index and the rest are its fields in key order: "NAME A B"
        // gives the index NAME over A, then B.
        Strings fields(args.begin() + 1, args.end());
        status = isamaddindex(db, args[0].c_str(), toolpointers(fields, 0, fields.size()).data()) == 1 ? TOOL_DONE
                                                                                                       : dberror(base);
    } else if (command == "batch") {
        status = batch(db);
    } else {
        ToolOutput o{stdout, {}, false};
        status = toolrun(db, command, args, &o);
        // The return value is not needed, as status already says the same; the database must still
        // be closed below.
        if (status == TOOL_USAGE) usageerror(o.error);
        // A failure without a message prints nothing here and shows only in the exit status.
        if (status == TOOL_FAILED && !o.error.empty()) std::cerr << "isamtool: " << base << ": " << o.error << "\n";
    }
    // Puts the results out ahead of the close, so that an error from closing appears after them.
    std::fflush(stdout);
    // A failed close overrides the command's own status, even a successful one, so success is
    // reported only after the database has closed properly.
    if (isamclose(db) != 1) return dberror(base);
    return status;
}
