// Random list operations against a model of the list, compared after every step. The seed is
// printed; LARK_SEED=n repeats a run.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "controlfixture.h"
#include "controls/listbox.h"
#include "testseed.h"

namespace {

// A row of the model. Its index in the vector is its index in the list box, so rows must stay in
// the list's sorted order.
struct Entry {
    std::string text;
    LPARAM data;
};

// The cast to unsigned char matters because tolower is undefined for negative values other than
// EOF.
std::string lower(std::string s) {
    for (char& c : s) c = (char)std::tolower((unsigned char)c);
    return s;
}

struct ListBoxRandomTest : ControlTest {};

TEST_F(ListBoxRandomTest, MatchesAModel) {
    unsigned seed = testseed();
    std::mt19937 rng(seed);
    HWND h = make("LISTBOX", LBS_SORT | LBS_NOTIFY | WS_VSCROLL, 100, 64);
    LISTBOXSTATE* st = (LISTBOXSTATE*)GetWindowLongPtr(h, CTL_STATE);
    std::vector<Entry> model;
    int sel = -1;
    // Words that differ only in case produce ties in the sort order, and words that begin other
    // words give a prefix search several candidates.
    const char* words[] = {"a", "A", "ab", "Ab", "b", "ba", "B", "abc", "c", "C", ""};
    auto word = [&] { return std::string(words[rng() % (sizeof words / sizeof *words)]); };
    for (int step = 0; step < 4000; step++) {
        int n = (int)model.size();
        int op = (int)(rng() % 9);
        // With n = 3, rng() % 5 gives 0 to 4, so i runs from -1 to 3.
        int i = n ? (int)(rng() % (n + 2)) - 1 : -1;  // -1 .. n, sometimes out of range
        if (op < 3) {
            std::string t = word();
            // After every entry that does not sort after it.
            int at = (int)(std::upper_bound(model.begin(), model.end(), lower(t),
                                            [](const std::string& k, const Entry& e) { return k < lower(e.text); }) -
                           model.begin());
            ASSERT_EQ(send(h, LB_ADDSTRING, 0, (LPARAM)t.c_str()), at);
            model.insert(model.begin() + at, Entry{t, 0});
            // An entry inserted at or before the selected one pushes it down: sel 2 with at 2
            // becomes 3. No selection (-1) stays put because at is at least 0.
            if (sel >= at) sel++;
        } else if (op == 3) {
            LRESULT r = send(h, LB_DELETESTRING, (WPARAM)i);
            if (i < 0 || i >= n) {
                ASSERT_EQ(r, LB_ERR);
            } else {
                ASSERT_EQ(r, n - 1);
                model.erase(model.begin() + i);
                if (sel == i)
                    sel = -1;
                else if (sel > i)
                    sel--;
            }
        } else if (op == 4) {
            LRESULT r = send(h, LB_SETCURSEL, (WPARAM)i);
            // Index -1 clears the selection yet still returns LB_ERR, while index n returns LB_ERR
            // and leaves the selection alone.
            if (i >= 0 && i < n) sel = i;
            if (i == -1) sel = -1;
            ASSERT_EQ(r, i >= 0 && i < n ? i : LB_ERR);
        } else if (op == 5) {
            std::string prefix = word().substr(0, rng() % 2 + 1);
            int found = LB_ERR;
            int start = i < 0 || i >= n ? -1 : i;
            // The search starts after the start entry and wraps round to it last: with n = 3 and
            // start 1 it tries 2, 0, 1. With start -1 it tries 0, 1, 2.
            for (int k = 1; k <= n && found < 0; k++) {
                int j = (start + k) % n;
                if (lower(model[j].text).compare(0, prefix.size(), lower(prefix)) == 0) found = j;
            }
            ASSERT_EQ(send(h, LB_SELECTSTRING, (WPARAM)i, (LPARAM)prefix.c_str()), found);
            if (found >= 0) sel = found;
        } else if (op == 6 && n) {
            // The test of n above keeps this remainder from dividing by zero.
            int j = (int)(rng() % n);
            model[j].data = (LPARAM)rng();
            ASSERT_EQ(send(h, LB_SETITEMDATA, j, model[j].data), TRUE);
        } else if (op == 7) {
            static const UINT keys[] = {VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT, VK_HOME, VK_END};
            lbkey(st, keys[rng() % 6]);
            sel = (int)send(h, LB_GETCURSEL);  // where the keys went is the key tests' business
        } else if (rng() % 50 == 0) {
            send(h, LB_RESETCONTENT);
            model.clear();
            sel = -1;
        }
        // The list holds the model's entries with their data, and the selection the model expects.
        n = (int)model.size();
        ASSERT_EQ(send(h, LB_GETCOUNT), n) << "step " << step;
        for (int j = 0; j < n; j++) {
            ASSERT_EQ(st->items[j].text, model[j].text) << "step " << step << " entry " << j;
            ASSERT_EQ(send(h, LB_GETITEMDATA, j), model[j].data) << "step " << step;
        }
        ASSERT_EQ(send(h, LB_GETCURSEL), sel) << "step " << step;
        int top = (int)send(h, LB_GETTOPINDEX);
        // Only LB_SETCURSEL is held to showing the selection, since later inserts and deletes may
        // leave it outside the four visible rows.
        if (op == 4 && i >= 0 && i < n) {
            ASSERT_TRUE(sel >= top && sel < top + 4) << "step " << step;  // the entry selected is shown
        }
        ASSERT_GE(top, 0);
        // The last page stays full: ten entries allow a top of at most 6, and three entries only
        // 0.
        ASSERT_LE(top, std::max(0, n - 4)) << "step " << step;
        ASSERT_EQ(GetScrollPos(h, SB_VERT), top);
        ASSERT_TRUE(n == 0 || (st->caretitem >= 0 && st->caretitem < n)) << "step " << step;
    }
}

}  // namespace
