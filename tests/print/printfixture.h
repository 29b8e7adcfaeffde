// A platform on the headless back end with the printer drivers, a WIN.INI and a home directory
// of the test's own, and record windows of the test's own: dialogs with the controls the print
// job reads (label statics, value edits, a list, a multi-line text).
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform.h"
#include "testdir.h"

struct PrintTest : ::testing::Test {
    TestDir scratch{"larkprint"};
    std::string dir;  // scratch with its final "/"; also $HOME

    void SetUp() override;
    void TearDown() override;

    // A fresh platform session (the test driver runs one program per session), WIN.INI kept.
    void restart();
    // WIN.INI as these lines.
    void winini(const std::vector<std::string>& lines);
    std::string wininitext();
    // A record window of the test's own from a template of the real windows' names, with the
    // values of its controls by id and the items of its printed list (a bulletin's topics).
    HWND window(LPCSTR templ, const std::map<int, std::string>& values, const std::vector<std::string>& items = {});
    // The names of the files in a directory, sorted (WIN.INI left out).
    static std::vector<std::string> filesin(const std::string& in);
    std::vector<std::string> files(const std::string& in) { return filesin(in); }
    // A command's standard output.
    static std::string run(const std::string& command);
    // The text of a PDF file page by page: its lines without empty ones, words one blank apart.
    static std::vector<std::vector<std::string>> pdfpages(const std::string& pdf);
};
