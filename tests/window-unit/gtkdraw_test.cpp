// Drawing rules of the window back end, read back from a surface's image (no display needed):
// lines leave out their end point as GDI's do, and a focus rectangle is whole pixels that a
// second drawing takes away again.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "gtkint.h"

namespace {

// No window stands behind this handle; it is just the value under which SetUp enters the surface
// and gsurf finds it again.
const HWND SURFACE = reinterpret_cast<HWND>(0x51);
constexpr int CX = 24, CY = 16;

struct WindowDrawing : ::testing::Test {
    void SetUp() override {
        GSURF s;
        s.hwnd = SURFACE;
        s.rc = RECT{0, 0, CX, CY};
        // The list belongs to the back end and outlives a test, so TearDown has to free it or the
        // next test would find this surface with its old image.
        gtkbe.surfs.push_back(s);
    }
    void TearDown() override { gsurfacesfree(); }

    BKTARGET target() const { return BKTARGET{SURFACE, SURFACE, RECT{0, 0, CX, CY}}; }

    // Every pixel, 0xRRGGBB.
    std::vector<uint32_t> pixels() const {
        GSURF* s = gsurf(SURFACE, false);
        // Cairo may still hold drawing back; the flush must come before the image's bytes are read
        // directly.
        cairo_surface_flush(s->img);
        const unsigned char* data = cairo_image_surface_get_data(s->img);
        // The stride is the length of a row in bytes and may be more than CX * 4, so rows are
        // found by it and only the column by whole pixels.
        int stride = cairo_image_surface_get_stride(s->img);
        std::vector<uint32_t> out;
        for (int y = 0; y < CY; y++)
            for (int x = 0; x < CX; x++)
                out.push_back(reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF);
        return out;
    }

    // Collects the black pixels and also demands that the rest are pure white, so a line smoothed
    // over two rows fails here even if its place is right.
    std::set<std::pair<int, int>> black() const {
        std::vector<uint32_t> p = pixels();
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < CY; y++)
            for (int x = 0; x < CX; x++) {
                uint32_t v = p[(size_t)(y * CX + x)];
                EXPECT_TRUE(v == 0 || v == 0xFFFFFF) << "a half-covered pixel at " << x << "," << y;
                if (v == 0) out.insert({x, y});
            }
        return out;
    }

    void clear() {
        RECT all{0, 0, CX, CY};
        BKTARGET t = target();
        gfill(nullptr, &t, &all, RGB(255, 255, 255));
    }
};

TEST_F(WindowDrawing, LinesLeaveOutTheirEndPoint) {
    // The start point is drawn and the end point is not, so direction matters: from 2 to 6 gives 2
    // to 5, from 6 to 2 gives 6 to 3. A line that ends where it starts draws nothing.
    struct Case {
        int x1, y1, x2, y2;
        std::set<std::pair<int, int>> drawn;
    } cases[] = {
        {2, 3, 6, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},
        {6, 3, 2, 3, {{6, 3}, {5, 3}, {4, 3}, {3, 3}}},
        {4, 1, 4, 4, {{4, 1}, {4, 2}, {4, 3}}},
        {4, 4, 4, 1, {{4, 4}, {4, 3}, {4, 2}}},
        {7, 7, 8, 7, {{7, 7}}},
        {5, 5, 5, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2);
        // The surface keeps its image between cases, so each one has to start from white.
        clear();
        BKTARGET t = target();
        gline(nullptr, &t, c.x1, c.y1, c.x2, c.y2, RGB(0, 0, 0));
        EXPECT_EQ(black(), c.drawn);
    }
}

TEST_F(WindowDrawing, LinesStayInsideTheClip) {
    clear();
    BKTARGET t = target();
    // The right edge of a RECT is outside it, so of the line from 0 to 10 only the columns 3, 4
    // and 5 remain.
    t.clip = RECT{3, 0, 6, CY};
    gline(nullptr, &t, 0, 2, 10, 2, RGB(0, 0, 0));
    std::set<std::pair<int, int>> want{{3, 2}, {4, 2}, {5, 2}};
    EXPECT_EQ(black(), want);
}

TEST_F(WindowDrawing, FocusRectangleIsEveryOtherPixelAndASecondDrawingTakesItAway) {
    clear();
    BKTARGET t = target();
    RECT navy{0, 8, CX, CY};
    gfill(nullptr, &t, &navy, RGB(0, 0, 128));
    std::vector<uint32_t> before = pixels();
    FACE f{};
    f.kind = FACE_FOCUSRECT;
    f.rc = RECT{2, 5, 12, 12};  // across the white and the navy
    f.underline = -1;
    gface(nullptr, &t, &f);
    std::vector<uint32_t> once = pixels();
    int changed = 0;
    for (int y = 0; y < CY; y++)
        for (int x = 0; x < CX; x++) {
            size_t i = (size_t)(y * CX + x);
            // The right and bottom edges are outside the rectangle as well, so its outline runs
            // from 2 to 11 across and from 5 to 11 down.
            bool edge = x >= 2 && x < 12 && y >= 5 && y < 12 && (x == 2 || x == 11 || y == 5 || y == 11);
            // Counted from the top left corner, pixels whose two distances add up to an even
            // number are dots: (2,5) is one, (3,5) is not, (3,6) would be but lies inside the
            // outline.
            bool dot = edge && (x - 2 + y - 5) % 2 == 0;
            SCOPED_TRACE(testing::Message() << x << "," << y);
            // A dot inverts the colour below it, so white turns black and navy 0x000080 turns
            // 0xFFFF7F. Inverting again gives the old colour, which is why the second gface below
            // restores the image.
            EXPECT_EQ(once[i], dot ? (~before[i] & 0xFFFFFF) : before[i]);
            changed += once[i] != before[i];
        }
    EXPECT_EQ(changed, 15);  // the 30 pixels of the outline, every other one
    gface(nullptr, &t, &f);
    EXPECT_EQ(pixels(), before);
}

}  // namespace
