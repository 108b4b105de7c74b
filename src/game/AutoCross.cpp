// AutoCross.cpp: the blank cells of finished lines.
#include "game/AutoCross.h"

#include "game/BoardRules.h"

namespace AutoCross {

// Works in two passes: it first flags each row and column that BoardRules::lineFinished accepts,
// then lists the blank, solution-empty cells lying on a flagged line. One test covers both
// directions, so a cell where a finished row and column cross is listed once. Grids that don't
// hold n * n values give an empty list.
std::vector<std::pair<int, int>> cellsToCross(int n, const std::vector<int>& solution, const std::vector<int>& type) {
    std::vector<std::pair<int, int>> out;
    if (n <= 0 || solution.size() != static_cast<size_t>(n) * n || type.size() != solution.size()) return out;
    auto at = [&](int r, int c) {
        const size_t i = static_cast<size_t>(r) * n + c;
        return std::pair{solution[i], type[i]};
    };
    std::vector<bool> rowDone(n), colDone(n);
    for (int k = 0; k < n; ++k) {
        rowDone[k] = BoardRules::lineFinished(n, [&](int c) { return at(k, c); });
        colDone[k] = BoardRules::lineFinished(n, [&](int r) { return at(r, k); });
    }
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            auto [s, t] = at(r, c);
            if ((rowDone[r] || colDone[c]) && t == BoardRules::kTypeBlank && s == BoardRules::kSolutionEmpty)
                out.emplace_back(r, c);
        }
    return out;
}

}  // namespace AutoCross
