// The script harness of the terminal grid tests: a program runs on the test thread on the
// terminal back end's cell grid, and each time it waits for input the next step of the script
// reads the grid and gives it the next keys.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "control.h"
#include "termscreen.h"

namespace {

TSCREEN scr;
std::vector<std::function<void()>>* steps;
size_t nextstep;

void scriptwait(void*, DWORD) {
    if (nextstep < steps->size()) {
        tscreencompose(&scr);
        (*steps)[nextstep++]();
        return;
    }
    ADD_FAILURE() << "the program waits for input and the script is done";
    platformendsession();
}

// Where a text stands on the composed screen, by cells.
bool locate(const std::u32string& text, int* col, int* row) {
    tscreencompose(&scr);
    for (int r = 0; r < scr.rows; r++)
        for (int c = 0; c + (int)text.size() <= scr.cols; c++) {
            int k = 0;
            while (k < (int)text.size() && tscreencell(&scr, c + k, r).ch == text[k]) k++;
            if (k == (int)text.size()) {
                *col = c;
                *row = r;
                return true;
            }
        }
    return false;
}

const TCELL& at(int c, int r) { return tscreencell(&scr, c, r); }

}  // namespace
