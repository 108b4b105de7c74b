// InputKindsTest.cpp: every way of playing the board (a touch in the switch's mode, the right
// mouse button or a Shift press, the keyboard's fill and cross keys) under the same move rules:
// the drag lock, the life a wrong move costs and the hint.
#include <gtest/gtest.h>

#include <functional>

#include "BoardFixture.h"
#include "support/BoardScenarios.h"

namespace boardtest {
namespace {

using T = engine::InputEvent::Type;
using engine::Key;

// Row 0 (the last string) is filled from column 0 to 3, row 4 at column 0; the rest is empty.
const std::vector<std::string> kBase = {"#....", ".....", ".....", ".....", "####."};

enum class Via { Touch, CrossingPress, Keys };

struct Kind {
    const char* name;
    Via via;
    bool crosses;     // what the kind does to a cell
    bool switchFill;  // what the fill/cross switch shows meanwhile
    Key key = Key::Other;
};

class InputKindsTest : public BoardFixture {
protected:
    void SetUp() override {
        load();
        useBasePicture(kBase);
        ASSERT_TRUE(start(0));
    }

    engine::Vec2 at(int r, int c) { return pixelOf(cell(r, c)->gameObject()->position()); }
    void key(T type, Key k) {
        engine::InputEvent e{};
        e.type = type;
        e.key = k;
        pending.push_back(e);
    }
    void press(Key k) {
        key(T::KeyDown, k);
        frames(1);
    }
    void cursorTo(int r, int c) {
        if (!board->keys.cursorShown()) press(Key::Up);  // the first arrow only shows it
        while (board->keys.cursorRow() < r) press(Key::Up);
        while (board->keys.cursorRow() > r) press(Key::Down);
        while (board->keys.cursorColumn() < c) press(Key::Right);
        while (board->keys.cursorColumn() > c) press(Key::Left);
    }

    void begin(const Kind& k, int r, int c) {
        if (k.via == Via::Keys) {
            cursorTo(r, c);
            press(k.key);
            return;
        }
        engine::InputEvent e{};
        e.type = T::PointerDown;
        e.position = at(r, c);
        e.crosses = k.via == Via::CrossingPress;
        pending.push_back(e);
        frames(1);
    }
    // One step along the board while the stroke is held (keys: one arrow press per cell).
    void moveTo(const Kind& k, int r, int c) {
        if (k.via != Via::Keys) {
            pointer(T::PointerMove, at(r, c));
            frames(1);
            return;
        }
        cursorTo(r, c);
    }
    void end(const Kind& k, int r, int c) {
        if (k.via == Via::Keys)
            key(T::KeyUp, k.key);
        else
            pointer(T::PointerUp, at(r, c));
        frames(1);
    }
};

const Kind kKinds[] = {
    {"touch filling", Via::Touch, false, true},
    {"touch crossing", Via::Touch, true, false},
    {"right button or Shift press", Via::CrossingPress, true, true},
    {"Return", Via::Keys, false, false, Key::Return},
    {"Space", Via::Keys, false, false, Key::Space},
    {"X", Via::Keys, true, true, Key::X},
};

TEST_F(InputKindsTest, EveryInputKindMarksAlongTheLockedLineAndPaysALifeForAWrongMove) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        k.switchFill ? board->btnright() : board->btnwrong();
        // Fill strokes run along row 0 (filled cells), cross strokes along row 2 (empty cells);
        // the wrong cell is one of the other kind.
        const int line = k.crosses ? 2 : 0, want = k.crosses ? 1 : 2;
        const int wrongR = k.crosses ? 0 : 1;
        begin(k, line, 0);
        for (int c = 1; c <= 3; ++c) moveTo(k, line, c);
        EXPECT_EQ(board->hand, GameControl::HORX);
        moveTo(k, line + 1, 3);  // off the locked row: projected back onto it, nothing new
        for (int c = 0; c <= 3; ++c) EXPECT_EQ(cell(line, c)->type, want) << c;
        EXPECT_EQ(cell(line + 1, 3)->type, 0);
        end(k, line + 1, 3);
        EXPECT_EQ(board->life, 3);

        begin(k, wrongR, 0);
        EXPECT_EQ(board->life, 2);
        moveTo(k, wrongR, 1);  // the wrong move ended the stroke's marking
        EXPECT_EQ(cell(wrongR, 1)->type, 0);
        end(k, wrongR, 1);

        board->prompt();
        begin(k, 4, 4);
        end(k, 4, 4);
        EXPECT_EQ(board->promptNumber, 2);
        EXPECT_EQ(cell(4, 4)->type, 1);  // a hint shows the solution, whatever the kind marks
        EXPECT_EQ(board->life, 2);

        frames(62);  // the wrong cell's flash
        tearDown();
        GameUser::Instance.Record[0] = 5;
        ASSERT_TRUE(start(0));
    }
}

TEST_F(InputKindsTest, TheKeyboardCursorIsDrawnOnItsCellAndAPointerPressHidesIt) {
    press(Key::Return);  // the first board key only shows the cursor
    EXPECT_TRUE(board->keys.cursorShown());
    EXPECT_EQ(countType(2) + countType(1), 0);
    press(Key::Right);
    press(Key::Right);
    press(Key::Left);
    press(Key::Up);
    press(Key::Down);
    press(Key::Down);  // clamped at the bottom row
    auto* drawn = scene->Find("keyboardCursor");
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->position(), cell(0, 1)->gameObject()->position());
    pointer(T::PointerDown, at(3, 3));
    frames(1);
    EXPECT_FALSE(board->keys.cursorShown());
    EXPECT_FALSE(drawn->activeSelf());
}

TEST_F(InputKindsTest, KeysDoNothingWhileTheBoardIsPausedOrNotOnTop) {
    // A popup that leaves the board running (the options) takes the keys all the same.
    boardscenarios::keysDoNothingWhileTheBoardIsPausedOrUnderAPopup(*this, [&] { calls.onTop = false; });
}

}  // namespace
}  // namespace boardtest
