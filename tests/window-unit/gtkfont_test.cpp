// The window's font mapper on pango (no display needed): the system face is a sans face in a
// 16-pixel cell whose average width gives the dialog units room for the programs' labels; other
// faces map by name and family to serif, sans or mono type at the height asked for.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gtkint.h"

namespace {

struct WindowFonts : ::testing::Test {
    void SetUp() override { gfontsinit(); }
    void TearDown() override { gfontsfree(); }
};

BKFONT mapped(const char* face, int height, int weight, BYTE family, TEXTMETRIC* tm) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfPitchAndFamily = family;
    std::strncpy(lf.lfFaceName, face, sizeof lf.lfFaceName - 1);
    BKFONT bk;
    gmapfont(nullptr, &lf, &bk, tm);
    return bk;
}

// The family fontconfig really gave for a realized font.
std::string familyof(const BKFONT& bk) {
    PangoFont* pf = pango_font_map_load_font(pango_cairo_font_map_get_default(), gtkbe.pango, gfontof(&bk)->desc);
    if (!pf) return "";
    PangoFontDescription* d = pango_font_describe(pf);
    std::string family = pango_font_description_get_family(d) ? pango_font_description_get_family(d) : "";
    pango_font_description_free(d);
    g_object_unref(pf);
    return family;
}

// The height of a text's ink and line as pango lays it out, in pixels.
int lineheight(const BKFONT& bk, const char* s) {
    PangoLayout* l = glayout(gfontof(&bk), s, (int)std::strlen(s));
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(l, &ink, &logical);
    g_object_unref(l);
    return logical.height;
}

TEST_F(WindowFonts, SystemFaceIsASansCellOfSixteenPixelsWhateverHeightIsAsked) {
    for (int asked : {0, 8, 16, 24, -12}) {
        SCOPED_TRACE(asked);
        TEXTMETRIC tm;
        BKFONT bk = mapped("System", asked, FW_NORMAL, 0, &tm);
        EXPECT_EQ(tm.tmHeight, 16);
        EXPECT_EQ(bk.height, 16);
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, 16);
        EXPECT_EQ(tm.tmExternalLeading, 0);
        EXPECT_LE(lineheight(bk, "Ég Ñy"), 16) << "a line of text must fit the cell";
        std::string family = familyof(bk);
        EXPECT_NE(family.find("Sans"), std::string::npos) << family;
        EXPECT_EQ(family.find("Mono"), std::string::npos) << family;
    }
}

// Labels of the programs' dialogs with the width their templates give them in dialog units
// (x units are a quarter of the average width); a button loses 3 pixels a side to its edges.
TEST_F(WindowFonts, LabelsFitTheWidthTheirTemplatesGive) {
    struct Case {
        const char* text;
        int du;
        int edges;
    } cases[] = {
        {"<- Remove", 44, 6}, {"Add ->", 44, 6},    {"Continue", 49, 6},           {"Name:", 22, 0},
        {"User ID:", 35, 0},  {"Password:", 38, 0}, {"Misc. Information:", 75, 0}, {"New Password:", 55, 0},
    };
    TEXTMETRIC tm;
    BKFONT bk = mapped("System", 16, FW_NORMAL, 0, &tm);
    for (const Case& c : cases) {
        int room = c.du * tm.tmAveCharWidth / 4 - c.edges;
        EXPECT_LE(gtextwidth(nullptr, &bk, c.text, (int)std::strlen(c.text)), room) << c.text;
    }
}

TEST_F(WindowFonts, FacesMapByNameOrFamilyAtTheHeightAsked) {
    struct Case {
        const char* face;
        BYTE family;
        int height;
        const char* expect;  // a word of the family fontconfig gives
        const char* notexpect;
    } cases[] = {
        {"Tms Rmn", VARIABLE_PITCH | FF_ROMAN, 320, "Serif", "Sans"},  // the title, really large
        {"Tms Rmn", DEFAULT_PITCH | FF_ROMAN, 64, "Serif", "Sans"},
        {"Courier", FF_MODERN, 12, "Mono", nullptr},
        {"Helv", FF_SWISS, 20, "Sans", "Mono"},
        {"No Such Face", FF_ROMAN, 24, "Serif", "Sans"},
        {"No Such Face", FF_SWISS, 24, "Sans", "Mono"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.height));
        TEXTMETRIC tm;
        BKFONT bk = mapped(c.face, c.height, FW_BOLD, c.family, &tm);
        EXPECT_EQ(tm.tmHeight, c.height);
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, c.height);
        EXPECT_EQ(tm.tmWeight, 700);
        EXPECT_GT(tm.tmAveCharWidth, c.height / 5);
        EXPECT_LT(tm.tmAveCharWidth, c.height);
        EXPECT_LE(lineheight(bk, "Ég"), c.height);
        EXPECT_GE(lineheight(bk, "Ég"), c.height * 3 / 4) << "the nearest size, not a smaller one";
        std::string family = familyof(bk);
        EXPECT_NE(family.find(c.expect), std::string::npos) << family;
        if (c.notexpect) {
            EXPECT_EQ(family.find(c.notexpect), std::string::npos) << family;
        }
    }
}

TEST_F(WindowFonts, NegativeHeightIsTheCharacterSizeAndTheCellIsLarger) {
    TEXTMETRIC tm;
    BKFONT bk = mapped("Tms Rmn", -20, FW_NORMAL, FF_ROMAN, &tm);
    EXPECT_GT(tm.tmHeight, 20);
    EXPECT_LT(tm.tmHeight, 30);
    EXPECT_EQ(bk.height, tm.tmHeight);
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 20);
}

TEST_F(WindowFonts, OneRequestOneRealizedFont) {
    TEXTMETRIC tm;
    BKFONT a = mapped("Tms Rmn", 64, FW_NORMAL, FF_ROMAN, &tm);
    BKFONT b = mapped("Tms Rmn", 64, FW_NORMAL, FF_ROMAN, &tm);
    BKFONT bold = mapped("Tms Rmn", 64, FW_BOLD, FF_ROMAN, &tm);
    EXPECT_EQ(a.id, b.id);
    EXPECT_NE(a.id, bold.id);
    EXPECT_GT(a.id, 0);
    EXPECT_EQ(gfontof(&a)->bk.height, 64);
}

}  // namespace
