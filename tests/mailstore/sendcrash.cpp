// The crash test of a send: a child process sends one mail to three recipients through a
// MailAction (the message in MssgDB, a link per recipient in AdrMsgDB) and is killed at a random
// moment of it. The databases opened again must hold the mail with all three links or nothing
// of it, and check clean.
//
//     sendcrash --rounds N [--seed S]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "isamcheck.h"
#include "mailaction.h"
#include "mailhandles.h"
#include "mailschema.h"
#include "mailstore.h"
#include "recordvalues.h"

static const char* const recipients[] = {"bob", "carol", "dave"};

static std::string msgid(long id) {
    char text[24];
    std::snprintf(text, sizeof text, "%8ld", id);
    return text;
}

// The send of mail id, as the send-mail window makes it; 0 when it was stored.
static int send(long id) {
    MailAction act({DB_MSG, DB_ADRMSG});
    if (!act) return 1;
    std::string key = msgid(id);
    const char* msg[] = {key.c_str(), "Lunch", "Bring your plate.", "M", "", "alice", nullptr};
    if (isamwrite(dbMsg, nullptr, msg) != 1) return 1;
    for (const char* user : recipients) {
        const char* link[] = {user, key.c_str(), "alice", "01/05/91", "09:30:00", "*", nullptr};
        if (isamwrite(dbAdrMsg, nullptr, link) != 1) return 1;
    }
    return act.commit() ? 0 : 1;
}

// Links per message ID, and whether both databases check clean. Opening them plays back what a
// killed send left.
static bool survey(std::map<std::string, int>* links, std::vector<std::string>* messages, std::string* problem) {
    MailAction act({DB_MSG, DB_ADRMSG});
    if (!act) {
        *problem = "cannot open: " + std::string(isamerrmsg(isamerrno));
        return false;
    }
    for (IsamDb* db : {dbMsg, dbAdrMsg}) {
        std::vector<std::string> problems;
        IsamStats stats{};
        if (isamcheck(db, &problems, &stats) != 1 || !problems.empty()) {
            *problem = problems.empty() ? "check failed" : problems.front();
            return false;
        }
    }
    std::vector<std::string> f;
    for (int r = isamfirst(dbMsg, ixMsgId); r == 1; r = isamnext(dbMsg, ixMsgId))
        if (recordvalues(dbMsg, ixMsgId, &f)) messages->push_back(f[MSGMESSAGEID]);
    for (int r = isamfirst(dbAdrMsg, ixAdrMsg); r == 1; r = isamnext(dbAdrMsg, ixAdrMsg))
        if (recordvalues(dbAdrMsg, ixAdrMsg, &f)) ++(*links)[f[ADRMSGMESSAGEID]];
    return true;
}

int main(int argc, char** argv) {
    long rounds = 30;
    unsigned long seed = std::random_device{}();
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--rounds")) rounds = std::atol(argv[i + 1]);
        if (!std::strcmp(argv[i], "--seed")) seed = std::strtoul(argv[i + 1], nullptr, 10);
    }
    std::printf("sendcrash: seed %lu, %ld rounds\n", seed, rounds);
    std::fflush(stdout);
    std::mt19937_64 draw(seed);

    char name[] = "/tmp/lark-sendcrash-XXXXXX";
    if (!mkdtemp(name)) return 2;
    std::string dir = name;
    if (dbdirset((dir + "/").c_str()) != 1) return 2;
    MailCreate = TRUE;
    for (int number : {DB_MSG, DB_ADRMSG}) {
        if (maildbstart(number) != 1) return 2;
        maildbclose(number);
    }

    // How long an undisturbed send takes, child start included: the kills fall within it.
    long span = 0;
    for (int i = 0; i < 3; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        pid_t pid = fork();
        if (pid == 0) _exit(send(1000 + i));
        int status = 0;
        waitpid(pid, &status, 0);
        long us = static_cast<long>(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::printf("sendcrash: an undisturbed send failed\n");
            return 1;
        }
        span = std::max(span, us);
    }

    long whole = 0, none = 0, half = 0, damaged = 0;
    std::uniform_int_distribution<long> when(0, span + span / 4);
    for (long round = 0; round < rounds; ++round) {
        long id = round + 1;
        pid_t pid = fork();
        if (pid == 0) _exit(send(id));
        usleep(static_cast<useconds_t>(when(draw)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;

        std::map<std::string, int> links;
        std::vector<std::string> messages;
        std::string problem;
        if (!survey(&links, &messages, &problem)) {
            std::printf("round %ld: damaged: %s\n", round, problem.c_str());
            ++damaged;
            continue;
        }
        bool there = false, bad = false;
        for (const std::string& m : messages) {
            if (m == msgid(id)) there = true;
            if (links[m] != 3) bad = true;
            links.erase(m);
        }
        if (!links.empty()) bad = true;  // links of a message that is not there
        if (bad || (finished && !there)) {
            std::printf("round %ld: half a send, or a finished one lost\n", round);
            ++half;
        } else if (there) {
            ++whole;
        } else {
            ++none;
        }
    }
    std::printf("sendcrash: %ld rounds: %ld whole, %ld none, %ld half, %ld damaged\n", rounds, whole, none, half,
                damaged);
    std::filesystem::remove_all(dir);
    return half == 0 && damaged == 0 ? 0 : 1;
}
