// Text in cells: how many cells a character takes, and the fonts the terminal
// has: the cell text (any face, one cell per character) and block letters in three sizes, drawn
// with block characters, for large type.
#pragma once

#include "../backend.h"
#include "../utf8.h"

// Cells a character takes: 0 for a combining mark, 2 for East Asian wide and emoji, else 1.
int tcharwidth(uint32_t cp);
// The character shown for cp: control characters show as U+FFFD.
uint32_t tshown(uint32_t cp);

enum { TFONT_CELL = 0, TFONT_BLOCK3 = 1, TFONT_BLOCK4 = 2, TFONT_BLOCK7 = 3 };

// A block-letter size: glyphs of pixw x pixh dots, drawn two dots to a cell (half blocks) or one.
struct TBLOCKSIZE {
    int id;
    int rows;     // cell rows of a glyph
    int advance;  // cell columns from one glyph to the next
    int pixw, pixh;
    bool half;  // two dots a cell, one above the other
};
const TBLOCKSIZE* tblocksize(int id);  // 0 for the cell text
// The dots of a glyph: pixh rows of pixw characters one after another, '#' a dot; 0 when the
// size has no glyph for the character.
const char* tglyph(const TBLOCKSIZE* size, uint32_t cp);

void tmapfont(void* ctx, const LOGFONT* want, BKFONT* got, TEXTMETRIC* tm);
int ttextwidth(void* ctx, const BKFONT* font, LPCSTR s, int len);
