// Windows: save and restore under OpenWindow/CloseWindow, the drop shadow, the exploding
// opening, handles and rectangles.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "kit/draw.h"
#include "kit/kit.h"
#include "kit_fixture.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "pc/timer.h"
#include "pc/video.h"

namespace kit::test {
namespace {

// Shared by the tests that go through Open and Close. A window's covered cells lie here until it
// is closed, so a second window opened meanwhile would overwrite them.
std::array<uint16_t, 32001> save;

// Corners are 1-based and inclusive, as OpenWindow takes them, while CellAt and Cells count from
// 0: left 10 here is column 9 there.
struct Box {
  Int left, top, right, bottom, style;
};

// Hands OpenWindow local copies, so only handle carries a result back: the same number on success,
// a negated error code on failure, even when the rectangle is at fault.
void Open(Box b, Int attribute, const std::string& text, Int& handle) {
  Int l = b.left, t = b.top, r = b.right, bo = b.bottom, s = b.style, a = attribute;
  std::string title = text;
  OpenWindow(l, t, r, bo, s, a, title, save, handle);
}

// Must get the buffer Open used, because the covered screen is put back from it.
void Close(Int& handle) { CloseWindow(handle, save); }

class BothModes : public ::testing::TestWithParam<int> {};
// Runs each TEST_P below twice, once in colour text and once in graphics; GetParam() is the mode.
INSTANTIATE_TEST_SUITE_P(Kit, BothModes, ::testing::Values(pc::kModeColourText, pc::kModeGraphics));

// The second box covers 0-based columns 69-79 and rows 19-24, so its shadow would need column 80
// and row 25, just outside the 80 x 25 screen. The third box sets neither the shadow bit 0x10 nor
// the exploding bit 0x80.
TEST_P(BothModes, ClosingRestoresExactlyWhatTheWindowAndItsShadowCovered) {
  // Mid-screen with the exploding opening, and against the bottom-right corner where the
  // shadow falls off the screen.
  for (Box box : {Box{10, 5, 40, 15, 146}, Box{70, 20, 80, 25, 0x12}, Box{1, 1, 12, 4, 0x02}}) {
    OnScreen(GetParam(), [&] {
      Scribble();
      Snapshot before = Take();
      Int handle = 2;
      Open(box, 0x1E, "Title", handle);
      ASSERT_EQ(handle, 2);
      // Without this check a window that drew nothing would pass the comparison after closing.
      EXPECT_FALSE(Take() == before);
      Close(handle);
      EXPECT_EQ(handle, 2);
      EXPECT_TRUE(Take() == before) << "window at column " << box.left;
    });
  }
}

TEST_P(BothModes, WindowShowsFrameBlankInteriorAndShadow) {
  OnScreen(GetParam(), [] {
    Scribble();
    Snapshot before = Take();
    Int handle = 1;
    Open({10, 5, 20, 9, 0x12}, 0x1E, "", handle);  // 0-based columns 9-19, rows 4-8
    EXPECT_EQ(Cells(4, 9, 19), "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
    EXPECT_EQ(Cells(6, 9, 19), "\xBA         \xBA");
    EXPECT_EQ(Cells(8, 9, 19), "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC");
    EXPECT_EQ(CellAt(15, 6).attribute, 0x1E);
    // The shadow: column 20 from row 5 to row 9, row 9 from column 10 to column 20.
    for (int row = 5; row <= 9; ++row) {
      EXPECT_EQ(CellAt(20, row).ch, ' ');
      // The shadow column is checked for blanks as well as for attribute 8; along the bottom row
      // only the attribute is checked.
      EXPECT_EQ(CellAt(20, row).attribute, 8) << row;
    }
    for (int column = 10; column <= 20; ++column) EXPECT_EQ(CellAt(column, 9).attribute, 8);
    // Beside the shadow nothing changed.
    for (auto [column, row] : {std::pair{20, 4}, {9, 9}, {21, 6}, {15, 10}}) {
      // The four cells touch the shadow from outside: above its column, left of its row, right of
      // its column and below its row. Snapshots hold 80 cells a row, so (20, 4) is entry 4 * 80 +
      // 20 = 340.
      EXPECT_EQ(CellAt(column, row).ch, before.cells[row * 80 + column].ch);
    }
    if (pc::video().graphics()) {
      // Cells are 8 x 14 pixels, so the shadow column is x 160-167 and y 70-139. A blank shows
      // only background, hence colour 0 throughout.
      for (int y = 5 * 14; y < 10 * 14; ++y) {
        for (int x = 20 * 8; x < 21 * 8; ++x) ASSERT_EQ(pc::video().pixel(x, y), 0);
      }
    }
  });
}

TEST_P(BothModes, SaveBufferTooSmallOpensNothingAndSavesNothing) {
  OnScreen(GetParam(), [] {
    Scribble();
    Snapshot before = Take();
    // 20 x 10 cells and a shadow of 10 cells beside and 19 more below.
    const size_t needed = (200 + 29) * (pc::video().graphics() ? 29 : 1);
    // One word short: 228 of 229 in text, 6640 of 6641 in graphics. The filler makes a partial
    // save visible, since a refused open must leave every word alone.
    std::vector<uint16_t> small(needed - 1, 0xABCD);
    Int l = 11, t = 6, r = 30, b = 15, style = 0x12, a = 0x1E, handle = 3;
    std::string title;
    OpenWindow(l, t, r, b, style, a, title, small, handle);
    EXPECT_EQ(handle, -kErrorSaveTooSmall);
    EXPECT_TRUE(Take() == before);
    for (uint16_t w : small) ASSERT_EQ(w, 0xABCD);
    std::vector<uint16_t> enough(needed);
    // The refused call replaced the handle with an error code, so it has to be set again. The
    // exact size must then succeed, which pins the limit from both sides.
    handle = 3;
    OpenWindow(l, t, r, b, style, a, title, enough, handle);
    EXPECT_EQ(handle, 3);
  });
}

// At 29 words a cell, the song info window needs 53 x 11 cells plus a shadow of 11 + 52, or 646 *
// 29 = 18734 words, which fits in 32001. The full screen needs 2000 * 29 = 58000.
TEST(Windows, TheMenusWindowsFitTheSaveBufferInGraphicsButTheWholeScreenDoesNot) {
  OnScreen(pc::kModeGraphics, [] {
    Int handle = 2;
    Open({14, 6, 66, 16, 154}, 75, "", handle);  // the song info window
    EXPECT_EQ(handle, 2);
    Close(handle);
    Open({22, 12, 58, 15, 155}, 79, "", handle);  // the credits window
    EXPECT_EQ(handle, 2);
    Close(handle);
    Open({1, 1, 80, 25, 2}, 7, "", handle);
    EXPECT_EQ(handle, -kErrorSaveTooSmall);
  });
}

TEST(Windows, HandleAndRectangleErrorsAreWrittenBackAndDrawNothing) {
  OnScreen(pc::kModeColourText, [] {
    // Window 5 stays open throughout, so that the third case below meets a handle already in use.
    Int open = 5;
    Open({1, 1, 10, 5, 2}, 7, "", open);
    Scribble();
    Snapshot before = Take();
    struct Case {
      Box box;
      Int handle;
      Int expected;
    };
    // Handles 0 and 17 fall outside the range on either side. The bad rectangles start at column
    // 0, pass column 80, pass row 25, have left beyond right, or are two columns wide and so leave
    // no room inside the frame.
    for (Case c : {Case{{20, 5, 30, 10, 2}, 0, -kErrorBadHandle},
                   Case{{20, 5, 30, 10, 2}, 17, -kErrorBadHandle},
                   Case{{20, 5, 30, 10, 2}, 5, -kErrorAlreadyOpen},
                   Case{{0, 5, 30, 10, 2}, 6, -kErrorBadRectangle},
                   Case{{20, 5, 81, 10, 2}, 6, -kErrorBadRectangle},
                   Case{{20, 5, 30, 26, 2}, 6, -kErrorBadRectangle},
                   Case{{30, 5, 20, 10, 2}, 6, -kErrorBadRectangle},
                   Case{{20, 5, 21, 10, 2}, 6, -kErrorBadRectangle}}) {
      // Open overwrites its handle, and the failure message still needs the original from c.
      Int handle = c.handle;
      Open(c.box, 7, "", handle);
      EXPECT_EQ(handle, c.expected) << c.box.left << "," << c.box.right << " handle " << c.handle;
    }
    // Handle 7 is in range but was never opened, whereas 40 is out of range, so closing reports
    // two different errors.
    Int closed = 7;
    Close(closed);
    EXPECT_EQ(closed, -kErrorNotOpen);
    Int tooHigh = 40;
    Close(tooHigh);
    EXPECT_EQ(tooHigh, -kErrorBadHandle);
    EXPECT_TRUE(Take() == before);
  });
}

TEST(Windows, LocalWindowLeavesItsImageWhenClosedAndFreesItsHandle) {
  OnScreen(pc::kModeColourText, [] {
    Int l = 13, t = 3, r = 68, b = 22, style = 146, a = 27, unused = 0, handle = 1;
    std::string title;
    OpenWindowLocal(l, t, r, b, style, a, title, unused, handle);
    ASSERT_EQ(handle, 1);
    Snapshot shown = Take();
    // A single word could not hold what the window covered, so closing has to work without reading
    // a saved screen from it.
    std::array<uint16_t, 1> local{};
    CloseWindow(handle, local);
    EXPECT_EQ(handle, 1);
    EXPECT_TRUE(Take() == shown);
    // Opening handle 1 again succeeds only if closing released it; otherwise the call would report
    // it as already open.
    OpenWindowLocal(l, t, r, b, style, a, title, unused, handle);
    EXPECT_EQ(handle, 1);
  });
}

// A host that records the screen's cells at every timer wait.
class RecordingHost final : public pc::Host {
 public:
  std::vector<std::vector<ShownCell>> frames;
  void idle() override {}
  void present() override {}
  uint64_t milliseconds() override { return now_; }
  void waitUntil(uint64_t deadline) override {
    // Recorded before the clock moves, so each frame is what stands on the screen during that
    // wait.
    frames.push_back(Take().cells);
    // Time jumps straight to the deadline and never runs backwards, so the opening plays without
    // real delay.
    if (deadline > now_) now_ = deadline;
  }
  void suspend() override {}
  void resume() override {}
  pc::ChildRunner& childRunner() override { return runner_; }
  // Throws because a noreturn function must not come back to its caller.
  [[noreturn]] void endProgram(int, std::string_view) override { throw 0; }

 private:
  uint64_t now_ = 0;
  pc::SteppingAside runner_{*this};
};

// Step i spans 5i columns and 2i rows either side of the centre, clipped to the window. Step 5
// would be 15-65 by 2-22, and its top is clipped to 3. Step 6 would be 10-70 by 0-24, which covers
// the whole window, so only five waits occur.
TEST(Windows, ExplodingOpeningGrowsByFiveColumnsAndTwoRowsPerTick) {
  RecordingHost recorder;
  pc::setHost(&recorder);
  pc::powerOn(Machine(pc::kModeColourText));
  InitWindows();
  Int handle = 1;
  Open({13, 3, 68, 22, 146}, 27, "", handle);  // centre column 40, row 12 (1-based)
  // Uninstalled before the assertion, because a failing ASSERT_EQ returns at once and recorder
  // dies with this function.
  pc::setHost(nullptr);
  ASSERT_EQ(handle, 1);
  // Steps 1 to 5 (1-based boxes); step 6 reaches the window, which is then drawn itself.
  struct Step {
    int left, top, right, bottom;
  };
  const std::vector<Step> steps = {
      {35, 10, 45, 14}, {30, 8, 50, 16}, {25, 6, 55, 18}, {20, 4, 60, 20}, {15, 3, 65, 22}};
  ASSERT_EQ(recorder.frames.size(), steps.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    const auto& cells = recorder.frames[i];
    Step s = steps[i];
    // Turns 1-based screen positions into an index into the row-by-row frame.
    auto at = [&](int column, int row) { return cells[(row - 1) * 80 + (column - 1)]; };
    EXPECT_EQ(at(s.left, s.top).ch, 201) << "step " << i + 1;
    EXPECT_EQ(at(s.right, s.bottom).ch, 188) << "step " << i + 1;
    EXPECT_EQ(at(s.left + 1, s.top + 1).ch, ' ');
    EXPECT_EQ(at(s.left + 1, s.top + 1).attribute, 27);
    // Outside the box the desktop (blank, attribute 7 after power-on) is untouched.
    if (s.left > 13) {
      EXPECT_EQ(at(s.left - 1, s.top).attribute, 7) << "step " << i + 1;
    }
    if (s.top > 3) {
      // Step 5 is left out here, its top being already clipped to row 3.
      EXPECT_EQ(at(s.left, s.top - 1).attribute, 7) << "step " << i + 1;
    }
  }
}

TEST(Windows, WindowWithoutExplodingBitOpensWithoutWaiting) {
  RecordingHost recorder;
  pc::setHost(&recorder);
  pc::powerOn(Machine(pc::kModeColourText));
  InitWindows();
  Int handle = 1;
  Open({13, 3, 68, 22, 0x12}, 27, "", handle);
  Int small = 2;
  // Has the exploding bit, but from centre (3, 2) the first step already reaches columns -2 to 8
  // and rows 0 to 4, beyond all four edges.
  Open({1, 1, 5, 3, 0x82}, 27, "", small);  // already whole at the first step
  pc::setHost(nullptr);
  EXPECT_EQ(handle, 1);
  EXPECT_EQ(small, 2);
  EXPECT_TRUE(recorder.frames.empty());
}

}  // namespace
}  // namespace kit::test
