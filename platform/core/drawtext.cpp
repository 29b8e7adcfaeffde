// DrawText: text laid out in a rectangle, broken into lines, aligned, with the mnemonic underlined.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "../control.h"
#include "core.h"

// Lays text out in steps: DrawText strips the mnemonic mark, expands tabs, splits at newlines and
// lets wrap break each paragraph to the width. The result is a list of Line records, which is then
// either measured for DT_CALCRECT or drawn one by one through drawrun. Both ways use the DC's
// selected font, so the font must be selected before the call.
struct Line {
    std::string text;
    // Byte offset of the underlined character within this line's text, or -1 for none.
    int underline;
};

static std::string expandtabs(const std::string& s) {
    std::string r;
    int col = 0;
    for (size_t i = 0; i < s.size(); i++) {
        if (s[i] == '\t') {
            // Writes at least one blank and stops at the next multiple of 8: from column 2 it adds
            // 6, from column 8 a full 8. UTF-8 continuation bytes do not advance the column.
            do r += ' ', col++;
            while (col % 8);
        } else {
            r += s[i];
            if (((unsigned char)s[i] & 0xC0) != 0x80) col++;
        }
    }
    return r;
}

// Breaks one paragraph at blanks so that every line fits width; only between words.
static void wrap(HDC dc, const std::string& para, int underline, int width, std::vector<Line>* out) {
    size_t start = 0;
    while (start < para.size() || (start == 0 && para.empty())) {
        // An empty paragraph still takes a line, which keeps blank lines in the text.
        if (para.empty()) {
            out->push_back(Line{"", -1});
            return;
        }
        size_t end = para.size();
        if (dctextwidth(dc, para.data() + start, (int)(end - start)) > width) {
            size_t lastblank = std::string::npos;
            // Finds the last blank before the overflow. At 8 pixels a character and width 48, "one
            // two three" overflows at the second "o", so the line is "one"; then follow "two" and
            // "three".
            for (size_t i = start; i < para.size(); i = (size_t)utf8next(para.data(), (int)para.size(), (int)i)) {
                size_t nx = (size_t)utf8next(para.data(), (int)para.size(), (int)i);
                if (dctextwidth(dc, para.data() + start, (int)(nx - start)) > width) break;
                if (para[i] == ' ') lastblank = i;
            }
            // A word wider than the line stays whole and runs over the edge.
            if (lastblank != std::string::npos && lastblank > start)
                end = lastblank;
            else
                end = std::min(para.find(' ', start), para.size());
        }
        int u = underline >= (int)start && underline < (int)end ? underline - (int)start : -1;
        out->push_back(Line{para.substr(start, end - start), u});
        start = end;
        while (start < para.size() && para[start] == ' ') start++;
    }
}

int DrawText(HDC dc, LPCSTR s, int len, RECT* r, UINT format) {
    DcRec* d = dcrec(dc);
    if (!d || !s || !r) return 0;
    std::string text(s, len < 0 ? strlen(s) : (size_t)len);
    if (text.empty()) {  // nothing takes no line
        if (format & DT_CALCRECT) r->right = r->left, r->bottom = r->top;
        return 0;
    }
    int underline = -1;
    if (!(format & DT_NOPREFIX)) {
        std::vector<char> buf(text.size() + 1);
        stripmnemonic(text.c_str(), buf.data(), (int)buf.size(), &underline);
        text = buf.data();
    }
    if (format & DT_EXPANDTABS) text = expandtabs(text);
    std::vector<Line> lines;
    int width = r->right - r->left;
    if (format & DT_SINGLELINE) {
        // Replaced one byte for one, so the underline offset stays valid.
        for (char& c : text)
            if (c == '\n' || c == '\r') c = ' ';
        lines.push_back(Line{text, underline});
    } else {
        size_t start = 0;
        for (;;) {
            // Text that ends in a newline gets a last empty line: "a\n" counts as two lines in the
            // height.
            size_t nl = text.find('\n', start);
            std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            if (!para.empty() && para.back() == '\r') para.pop_back();
            int u = underline >= (int)start && underline < (int)(start + para.size()) ? underline - (int)start : -1;
            if (format & DT_WORDBREAK)
                wrap(dc, para, u, width, &lines);
            else
                lines.push_back(Line{para, u});
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
    }
    int lh = d->tm.tmHeight + d->tm.tmExternalLeading;
    int total = (int)lines.size() * lh;
    int y = r->top;
    if (format & DT_SINGLELINE) {
        // Only the line height matters: in a rectangle 40 high a line of 16 starts 12 below the
        // top. DT_BOTTOM wins if both flags are set.
        if (format & DT_VCENTER) y = r->top + (r->bottom - r->top - lh) / 2;
        if (format & DT_BOTTOM) y = r->bottom - lh;
    }
    // Changes right and bottom only and draws nothing; the incoming width has already served as
    // the wrapping limit.
    if (format & DT_CALCRECT) {
        int w = 0;
        for (auto& l : lines) w = std::max(w, dctextwidth(dc, l.text.data(), (int)l.text.size()));
        r->right = r->left + w;
        r->bottom = r->top + total;
        return total;
    }
    for (auto& l : lines) {
        int w = dctextwidth(dc, l.text.data(), (int)l.text.size());
        int x = r->left;
        // A line wider than the rectangle gets a negative offset and sticks out on both sides. The
        // rectangle itself does not clip.
        if (format & DT_CENTER) x = r->left + (width - w) / 2;
        if (format & DT_RIGHT) x = r->right - w;
        drawrun(dc, x, y, l.text.data(), (int)l.text.size(), l.underline);
        y += lh;
    }
    return total;
}
