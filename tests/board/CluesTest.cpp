// CluesTest.cpp: runs of a line, label placement, dimming of solved runs, line completion.
#include <gtest/gtest.h>

#include "BoardFixture.h"

namespace boardtest {
namespace {

using engine::TextMesh;

struct RunCase {
    std::vector<int> line;
    std::vector<int> runs;
    std::vector<std::vector<int>> positions;
};

TEST_F(BoardFixture, RunsOfALineInLineOrderWithPositionsFromTheLastCellBack) {
    load();
    const RunCase cases[] = {
        {{1, 1, 2, 1, 2, 2, 2}, {1, 3}, {{2}, {6, 5, 4}}},  // the last run closes at the last index
        {{2, 2, 1, 2}, {2, 1}, {{1, 0}, {3}}},
        {{1, 1, 1, 1, 1}, {}, {}},
        {{2, 2, 2, 2, 2}, {5}, {{4, 3, 2, 1, 0}}},
        {{2, 1, 2, 1, 2}, {1, 1, 1}, {{0}, {2}, {4}}},
    };
    auto* clue = scene->Instantiate("Prefabs/Tip")->GetComponent<Tip>();
    for (const RunCase& c : cases) {
        clue->TestList(c.line);
        EXPECT_EQ(clue->valueList, c.runs);
        EXPECT_EQ(clue->tipTextPos, c.positions);
    }
}

TEST_F(BoardFixture, ColumnLabelsRiseFromTheBoardAndRowLabelsEndNextToIt) {
    load();
    auto* column = scene->Instantiate("Prefabs/Tip")->GetComponent<Tip>();
    column->CretextPos({1, 1, 2, 1, 2, 2, 2}, 1.0f, 2.0f);
    ASSERT_EQ(column->listText.size(), 2u);
    EXPECT_EQ(column->listText[0]->GetComponent<TextMesh>()->text, "1");
    EXPECT_EQ(column->listText[1]->GetComponent<TextMesh>()->text, "3");
    EXPECT_FLOAT_EQ(column->listText[0]->localPosition.get().y, -0.8f);
    EXPECT_FLOAT_EQ(column->listText[1]->localPosition.get().y, -0.34f);

    auto* row = scene->Instantiate("Prefabs/TipNorth")->GetComponent<TipNorth>();
    row->CretextPos({2, 2, 1, 2}, 1.0f, 2.0f);
    ASSERT_EQ(row->listText.size(), 2u);
    // Label 0 is the rightmost, next to the board, and shows the last run.
    EXPECT_EQ(row->listText[0]->GetComponent<TextMesh>()->text, "1");
    EXPECT_EQ(row->listText[1]->GetComponent<TextMesh>()->text, "2");
    EXPECT_FLOAT_EQ(row->listText[0]->localPosition.get().x, 0.76f);
    EXPECT_NEAR(row->listText[1]->localPosition.get().x, 0.76f - 0.7f * 0.42f - 0.45f * 0.42f, 1e-5);
    EXPECT_EQ(row->sprite->size, (engine::Vec2{2.0f, 1.0f}));
}

// Column clues stand a tenth of a cell above the board's top edge and row clues end a tenth of
// a cell left of its left edge, on every board size.
TEST_F(BoardFixture, CluesKeepATenthOfACellFromTheBoard) {
    load();
    for (int d : {0, 1, 3}) {
        SCOPED_TRACE(d);
        ASSERT_TRUE(start(d));
        const int n = board->rowIndex;
        const float h = board->textSpriteHeight;
        const float top = cell(n - 1, 0)->gameObject()->position().y + 0.5f;
        const float left = cell(0, 0)->gameObject()->position().x - 0.5f;
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(board->crosslist[k]->gameObject()->position().y - 0.5f * h - top, 0.1f, 1e-4) << k;
            EXPECT_NEAR(left - (board->tipnorth[k]->gameObject()->position().x + 0.5f * h), 0.1f, 1e-4) << k;
            EXPECT_FLOAT_EQ(board->crosslist[k]->gameObject()->position().x, cell(0, k)->gameObject()->position().x);
            EXPECT_FLOAT_EQ(board->tipnorth[k]->gameObject()->position().y, cell(k, 0)->gameObject()->position().y);
        }
        tearDown();
    }
}

TEST_F(BoardFixture, RedBelowFullReadsAsAFilledCell) {
    load();
    useBasePicture({"r....", ".....", ".....", ".....", "....#"}, {}, 0);
    ASSERT_TRUE(start(0));
    EXPECT_EQ(cell(4, 0)->solution, 2);  // top-left pixel, red 254/255
    EXPECT_EQ(cell(0, 4)->solution, 2);  // bottom-right pixel, black
    EXPECT_EQ(cell(0, 0)->solution, 1);
    EXPECT_EQ(board->crosslist[0]->valueList, std::vector<int>{1});
    EXPECT_EQ(board->tipnorth[0]->valueList, std::vector<int>{1});
}

// Rows top first; row 0 of the board is the last string.
const std::vector<std::string> kStripes = {"##.##", ".....", ".....", ".....", "#.###"};

TEST_F(BoardFixture, SolvedRunDimsItsNumberAndTheFinishedLineTurnsGrey) {
    load();
    useBasePicture(kStripes);
    ASSERT_TRUE(start(0));
    TipNorth* row0 = board->tipnorth[0];  // runs 1 and 3; label 0 shows the 3
    const engine::Color start = row0->listText[0]->GetComponent<TextMesh>()->color;
    tap(0, 2);
    tap(0, 3);
    tap(0, 4);
    frames(1);
    EXPECT_EQ(row0->listText[0]->GetComponent<TextMesh>()->color, ClueView::kSolvedRun);
    EXPECT_EQ(row0->listText[1]->GetComponent<TextMesh>()->color, start);
    EXPECT_FALSE(row0->old);
    const size_t blockani = AudioSourcePool::Instance()->played().size();

    tap(0, 0);
    EXPECT_TRUE(row0->old);
    for (auto* label : row0->listText) EXPECT_EQ(label->GetComponent<TextMesh>()->color, ClueView::kCompleteText);
    // The completion flash reaches blue in 0.1 s, then the final colour.
    int blueAt = -1, darkAt = -1;
    for (int f = 1; f <= 15; ++f) {
        frames(1);
        if (blueAt < 0 && row0->sprite->color == row0->blue) blueAt = f;
        if (darkAt < 0 && row0->sprite->color == row0->darkColor) darkAt = f;
    }
    EXPECT_NEAR(blueAt, 6, 1);
    EXPECT_GT(darkAt, blueAt);
    EXPECT_TRUE(row0->colorIsEnd);
    auto& played = AudioSourcePool::Instance()->played();
    EXPECT_NE(std::find(played.begin() + blockani, played.end(), "se_blockani.mp3"), played.end());
}

TEST_F(BoardFixture, EmptyLinesCompleteAtTheFirstMoveAndFlashesSpareCrossedCells) {
    load();
    useBasePicture(kStripes);
    ASSERT_TRUE(start(0));
    EXPECT_FALSE(board->tipnorth[2]->old);
    // A marked-empty cell in the flashed row keeps its look; filled cells flash deep blue.
    board->btnwrong();
    tap(4, 2);
    board->btnright();
    tap(4, 0);
    tap(4, 1);  // row 4 complete once (4, 3) and (4, 4) are in too
    tap(4, 3);
    tap(4, 4);
    EXPECT_TRUE(board->tipnorth[1]->old);
    EXPECT_TRUE(board->tipnorth[2]->old);
    EXPECT_TRUE(board->tipnorth[3]->old);
    EXPECT_TRUE(board->tipnorth[4]->old);
    frames(4);
    auto* fill = cell(4, 0)->rightBlock->GetComponent<engine::SpriteRenderer>();
    EXPECT_NE(fill->color, engine::Color::white());
    EXPECT_FALSE(cell(4, 2)->rightBlock->activeSelf());
    EXPECT_TRUE(cell(4, 2)->wrongBlock->activeSelf());
    frames(20);
    EXPECT_EQ(fill->color, engine::Color::white());
}

}  // namespace
}  // namespace boardtest
