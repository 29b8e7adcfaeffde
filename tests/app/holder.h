// A database held by another process, as a workstation in the middle of a long action holds
// it: isamtool batch, which keeps the database locked until its input ends.
#pragma once

#include <sys/types.h>

#include <string>

class Holder {
   public:
    // Returns once the other process holds the database (base as isamtool takes it).
    explicit Holder(const std::string& base);
    ~Holder();
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    bool holding() const { return pid > 0; }
    // Ends the other process, and with it the lock.
    void release();

   private:
    pid_t pid = -1;
    int in = -1;   // its standard input
    int out = -1;  // its standard output
};
