// PictureLoader.cpp: reading and decoding on a worker, handed back through a future.
#include "sdk/promo/PictureLoader.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Services.h"
#include "engine/ui/UiLayout.h"

namespace VelmorSDK {

namespace {

// Reads and decodes a picture on a worker thread, so the main loop only has to poll. The
// constructor turns the address into a path and starts load; the owner asks isDone until it is
// true and then calls result, which takes the outcome from the future once and keeps it for later
// calls. An unreadable file comes back as error text in that outcome.
PictureLoader::Result load(const std::string& path, PictureLoader::Fit fit) {
    PictureLoader::Result out;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        out.error = "cannot open " + path;
        return out;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    auto image = platform::Image::decodeFitting(bytes, fit.width, fit.height, &why);
    if (!image) {
        out.error = "not a picture: " + path + (why.empty() ? "" : " (" + why + ")");
        return out;
    }
    out.image = std::make_shared<platform::Image>(std::move(*image));
    return out;
}

}  // namespace

std::string PictureLoader::PathOf(const std::string& address) {
    static const std::string scheme = "file:///";
    auto at = address.find(scheme);
    if (at == std::string::npos) return address;
    std::string rest = address.substr(at + scheme.size());
    size_t firstNonSlash = rest.find_first_not_of('/');
    return std::string("/").append(firstNonSlash == std::string::npos ? std::string() : rest.substr(firstNonSlash));
}

PictureLoader::Fit PictureLoader::DrawnSize(const engine::Component* widget) {
    if (!widget || !widget->gameObject()) return {};
    auto* screen = widget->services().find<engine::Screen>();
    if (!screen) return {};
    engine::Rect r = engine::UiLayout::PixelRect(*widget->gameObject(), screen->size());
    // Written as a negation so that a NaN side is refused too; the empty fit then leaves the
    // picture at its own size.
    if (!(r.w >= 1 && r.h >= 1)) return {};
    return {static_cast<int>(std::ceil(r.w)), static_cast<int>(std::ceil(r.h))};
}

PictureLoader::PictureLoader(const std::string& address, Fit fit)
    : future_(std::async(std::launch::async, load, PathOf(address), fit)) {}

bool PictureLoader::isDone() const {
    // taken_ is tested first because get() leaves the future without a state, and waiting on such
    // a future is undefined.
    return taken_ || future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

const PictureLoader::Result& PictureLoader::result() {
    if (!taken_) {
        // get() waits for the worker when called early, and may be called only once.
        result_ = future_.get();
        taken_ = true;
    }
    return result_;
}

}  // namespace VelmorSDK
