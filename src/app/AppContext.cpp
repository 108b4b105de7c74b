// AppContext.cpp: the installer list.
#include "app/AppContext.h"

#include <algorithm>
#include <tuple>

namespace app {
namespace {
struct Entry {
    int order;
    std::string name;
    Installer fn;
};
// The list is created on first use, so installers registered from static initialisers in other
// .cpp files find it ready whatever order those files initialise in.
std::vector<Entry>& installers() {
    static std::vector<Entry> list;
    return list;
}
}  // namespace

bool addInstaller(int order, const std::string& name, Installer fn) {
    installers().push_back(Entry{order, name, std::move(fn)});
    return true;
}

void runInstallers(AppContext& ctx) {
    // Works on a copy: an installer may register another without upsetting the loop, and
    // installerNames keeps registration order.
    auto list = installers();
    std::stable_sort(list.begin(), list.end(),
                     [](const Entry& a, const Entry& b) { return std::tie(a.order, a.name) < std::tie(b.order, b.name); });
    for (auto& e : list) e.fn(ctx);
}

std::vector<std::string> installerNames() {
    std::vector<std::string> out;
    for (auto& e : installers()) out.push_back(e.name);
    return out;
}

}  // namespace app
