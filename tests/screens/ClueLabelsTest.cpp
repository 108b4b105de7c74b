// ClueLabelsTest.cpp: clue numbers stay legible: two-digit numbers stand clearly apart from
// their neighbours, and however many runs a line has its numbers stay inside the background.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ClueView.h"

namespace {

constexpr float kCs = 0.42f;  // the clue templates' character size

// lastToFirst holds a line's numbers from its end to its start, so the line "2 12" is {12, 2} and
// index 0 is the rightmost label. The length is that of the background, centred on 0.
struct RowCase {
    const char* what;
    std::vector<int> lastToFirst;
    float length;
};

TEST(ClueLabels, RowNumbersKeepClearGapsAndStayInsideTheirBackground) {
    const RowCase cases[] = {
        {"2 12", {12, 2}, 2.0f},
        {"10 4", {4, 10}, 2.0f},
        {"1 10 1", {1, 10, 1}, 2.0f},
        {"11 2 3 on 15", {3, 2, 11}, 2.6f},
        {"eight ones on 15", {1, 1, 1, 1, 1, 1, 1, 1}, 2.6f},
        {"five ones on 10", {1, 1, 1, 1, 1}, 2.0f},
        {"2 2 on 5", {2, 2}, 1.2f},
        {"3 1 1 on 5", {1, 1, 3}, 1.2f},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto at = ClueView::RowLabels(c.lastToFirst, c.length, kCs);
        ASSERT_EQ(at.centres.size(), c.lastToFirst.size());
        // LabelWidth takes the number itself, not a count of digits; 1 stands here for a one-digit
        // number. Widths are multiplied by the scale because a crowded line may be shrunk.
        const float digit = ClueView::LabelWidth(1, kCs) * at.scale;
        for (size_t j = 0; j < c.lastToFirst.size(); ++j) {
            const float half = ClueView::LabelWidth(c.lastToFirst[j], kCs) * at.scale / 2;
            EXPECT_GE(at.centres[j] - half, -c.length / 2) << j;
            EXPECT_LE(at.centres[j] + half, c.length / 2) << j;
            if (j == 0) continue;
            // Space between this number's right edge and the next one's left edge.
            const float gap = (at.centres[j - 1] - ClueView::LabelWidth(c.lastToFirst[j - 1], kCs) * at.scale / 2) -
                              (at.centres[j] + half);
            // One two-digit neighbour is enough to ask for a gap of a full digit; otherwise "1 10
            // 1" could be read as other numbers. Between single digits 0.6 of a digit will do.
            const bool wide = c.lastToFirst[j] >= 10 || c.lastToFirst[j - 1] >= 10;
            EXPECT_GE(gap, wide ? 1.0f * digit : 0.6f * digit) << j;
        }
    }
}

TEST(ClueLabels, TheLastRunsNumberStaysNextToTheBoardAtFullSize) {
    for (auto values : {std::vector<int>{3}, std::vector<int>{1, 2, 3}, std::vector<int>{4, 10}}) {
        auto at = ClueView::RowLabels(values, 2.0f, kCs);
        EXPECT_FLOAT_EQ(at.scale, 1);
        // Compares right edges, not centres. A single digit is centred at 0.76, while a 10 must
        // sit further left so that its edge ends at the same place.
        EXPECT_NEAR(at.centres[0] + ClueView::LabelWidth(values[0], kCs) / 2, 0.76f + ClueView::LabelWidth(1, kCs) / 2,
                    1e-5);
    }
}

TEST(ClueLabels, ColumnNumbersStayInsideTheirBackgroundWithoutTouching) {
    // At the usual step of 0.46, five numbers on 2.0 would run from -0.8 to 1.04, past the edge at
    // 1.0, so they must move closer. On 2.6 they end at 0.74 and keep the step.
    const struct {
        int count;
        float length;
        bool usualStep;
    } cases[] = {{1, 2.0f, true}, {3, 2.0f, true},  {5, 2.0f, false},
                 {5, 2.6f, true}, {8, 2.6f, false}, {3, 1.2f, false}};
    for (auto c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " in " + std::to_string(c.length));
        auto at = ClueView::ColumnLabels(c.count, c.length, kCs);
        ASSERT_EQ(at.centres.size(), static_cast<size_t>(c.count));
        const float half = 0.37f * kCs * at.scale;  // digits stand 0.73 of the size tall
        EXPECT_FLOAT_EQ(at.centres[0], -c.length / 2 + 0.2f);
        EXPECT_LE(at.centres.back() + half, c.length / 2);
        for (int j = 1; j < c.count; ++j) {
            const float step = at.centres[j] - at.centres[j - 1];
            // Centres one digit height apart just touch, so this is the least step allowed, at
            // whatever scale was chosen.
            EXPECT_GE(step, 2 * half) << j;
            if (c.usualStep) {
                EXPECT_NEAR(step, 0.46f, 1e-5);
            }
        }
    }
}

}  // namespace
