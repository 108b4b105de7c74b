// TeachHint.cpp: the line that teaches most.
#include "game/TeachHint.h"

#include "game/BoardRules.h"
#include "game/LineSolver.h"

namespace TeachHint {

// Each row and then each column is solved alone, from its clue and the cells already shown, and
// the line that yields the most newly known cells wins. Grids that are not n * n return a Hint
// with found false.
Hint find(int n, const std::vector<int>& solution, const std::vector<int>& type) {
    Hint best;
    if (n <= 0 || solution.size() != static_cast<size_t>(n) * n || type.size() != solution.size()) return best;
    size_t bestCount = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const bool row = pass == 0;
        for (int k = 0; k < n; ++k) {
            // With n = 5, k = 1 and j = 3, a row reads cell 8 (1 * 5 + 3) and a column reads cell
            // 16 (3 * 5 + 1).
            auto index = [&](int j) { return row ? static_cast<size_t>(k) * n + j : static_cast<size_t>(j) * n + k; };
            std::vector<bool> filled(n);
            std::vector<LineSolver::Cell> line(n);
            for (int j = 0; j < n; ++j) {
                filled[j] = solution[index(j)] == BoardRules::kSolutionFilled;
                const int t = type[index(j)];
                line[j] = t == BoardRules::kTypeFilled   ? LineSolver::Cell::Filled
                          : t == BoardRules::kTypeMarked ? LineSolver::Cell::Empty
                                                         : LineSolver::Cell::Unknown;
            }
            // The solver works on a copy, so line still tells which cells were unknown beforehand;
            // only those count as new.
            std::vector<LineSolver::Cell> solved = line;
            if (!LineSolver::solveLine(LineSolver::runs(filled), solved)) continue;
            Hint h;
            h.row = row;
            h.index = k;
            for (int j = 0; j < n; ++j) {
                if (line[j] != LineSolver::Cell::Unknown || solved[j] == LineSolver::Cell::Unknown) continue;
                h.cells.emplace_back(row ? k : j, row ? j : k);
                h.values.push_back(solved[j] == LineSolver::Cell::Filled ? BoardRules::kSolutionFilled
                                                                         : BoardRules::kSolutionEmpty);
            }
            // Strictly more: an earlier line keeps a tie, and a line that fixes nothing is not
            // taken, so found stays false if none helps.
            if (h.cells.size() > bestCount) {
                bestCount = h.cells.size();
                best = std::move(h);
                best.found = true;
            }
        }
    }
    return best;
}

}  // namespace TeachHint
