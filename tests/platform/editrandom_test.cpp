// Random editing of one-line and multi-line fields, with the field's invariants checked after
// every step. The seed is printed; LARK_SEED=n repeats a run.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "controlfixture.h"
#include "controls/edit.h"
#include "testseed.h"

namespace {

// Characters of one, two, three and four bytes, blanks and line breaks.
const char* const pieces[] = {"a",  "b",    " ",  "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                              "\t", "\r\n", "\n", "word "};

// Whether a field that cannot scroll shows all it holds (characters are 8 pixels wide here).
bool showsall(EDITSTATE* st) {
    if (st->style & ES_MULTILINE) return (int)st->lines.size() * st->lineheight <= st->fmt.bottom - st->fmt.top;
    int chars = 0;
    for (int i = 0; i < (int)st->text.size(); i = utf8next(st->text.data(), (int)st->text.size(), i)) chars++;
    return chars * 8 <= st->fmt.right - st->fmt.left;
}

// Every position is a character boundary outside "\r\n"; the lines cover the text in order.
void check(EDITSTATE* st) {
    const std::string t(st->text.data(), st->text.size());
    int n = (int)t.size();
    auto boundary = [&](int i) {
        if (i < 0 || i > n) return false;
        if (i < n && ((unsigned char)t[i] & 0xC0) == 0x80) return false;
        return !(i > 0 && i < n && t[i - 1] == '\r' && t[i] == '\n');
    };
    ASSERT_TRUE(boundary(st->anchor)) << st->anchor;
    ASSERT_TRUE(boundary(st->caret)) << st->caret;
    ASSERT_FALSE(st->lines.empty());
    ASSERT_EQ(st->lines.front().start, 0);
    for (size_t k = 0; k < st->lines.size(); k++) {
        const EDITLINE& l = st->lines[k];
        ASSERT_LE(l.start, l.end);
        ASSERT_LE(l.end, l.next);
        if (k + 1 < st->lines.size())
            ASSERT_EQ(l.next, st->lines[k + 1].start);
        else
            ASSERT_EQ(l.end, n);
        for (int i = l.start; i < l.end; i++) ASSERT_TRUE(t[i] != '\r' && t[i] != '\n') << "break inside line " << k;
    }
    ASSERT_GE(st->topline, 0);
    ASSERT_LT(st->topline, (int)st->lines.size());
}

struct EditRandomTest : ControlTest {};

TEST_F(EditRandomTest, InvariantsHoldAndUndoRestores) {
    unsigned seed = testseed();
    std::mt19937 rng(seed);
    const DWORD styles[] = {0,
                            ES_AUTOHSCROLL,
                            ES_MULTILINE | ES_AUTOVSCROLL,
                            ES_MULTILINE,
                            ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                            ES_PASSWORD};
    for (DWORD style : styles) {
        SCOPED_TRACE("style " + std::to_string(style));
        HWND h = make("EDIT", style, 80, 64);
        EDITSTATE* st = (EDITSTATE*)GetWindowLongPtr(h, CTL_STATE);
        BOOL bounded = (style & ES_MULTILINE) ? !(style & ES_AUTOVSCROLL) : !(style & ES_AUTOHSCROLL);
        const UINT keys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_HOME, VK_END, VK_PRIOR, VK_NEXT, VK_DELETE};
        for (int step = 0; step < 3000; step++) {
            int op = (int)(rng() % 10);
            std::string before(st->text.data(), st->text.size());
            // Now and then the step starts with nothing to undo, so that undo must give back
            // exactly the text before it (runs of typing are the table tests' business).
            bool probe = rng() % 8 == 0;
            if (probe) SendMessage(h, EM_EMPTYUNDOBUFFER, 0, 0);
            if (op < 4) {
                const char* p = pieces[rng() % (sizeof pieces / sizeof *pieces)];
                editreplacesel(st, p, (int)std::strlen(p), UNDO_TYPING);
            } else if (op < 7) {
                editkey(st, keys[rng() % (sizeof keys / sizeof *keys)], (int)(rng() % 4));
            } else if (op == 7) {
                editchar(st, '\b');
            } else if (op == 8) {
                editsetsel(st, (int)(rng() % 80) - 5, (int)(rng() % 80) - 5);
            } else {
                editbuttondown(st, (int)(rng() % 100) - 10, (int)(rng() % 80) - 8, (int)(rng() % 2));
                editmousemove(st, (int)(rng() % 100) - 10, (int)(rng() % 80) - 8);
                editbuttonup(st);
            }
            check(st);
            // An insertion into a field that cannot scroll is refused unless all then shows.
            // (Joining two words by a deletion may wrap into one line more than it shows:
            // deleting is never refused.)
            if (bounded && op < 4 && std::string(st->text.data(), st->text.size()) != before) {
                EXPECT_TRUE(showsall(st)) << "step " << step;
            }
            if (HasFatalFailure()) {
                ADD_FAILURE() << "step " << step << " op " << op << " before [" << before << "] after ["
                              << std::string(st->text.data(), st->text.size()) << "]";
                return;
            }
            // Undo gives back the text before the step, and a second undo redoes it.
            std::string after(st->text.data(), st->text.size());
            if (probe && after != before) {
                ASSERT_TRUE(editundo(st));
                ASSERT_EQ(std::string(st->text.data(), st->text.size()), before) << "step " << step;
                ASSERT_TRUE(editundo(st));
                ASSERT_EQ(std::string(st->text.data(), st->text.size()), after) << "step " << step;
                check(st);
            }
            if (st->text.size() > 600) SetWindowText(h, "");
        }
        DestroyWindow(h);
    }
}

}  // namespace
