// PictureLoader.h: loads a picture file by address ("file:///" + path, or a plain path) off
// the main loop; the dialogs poll it once per frame. A file that is missing, truncated or no
// picture ends with an error text and no image. A picture larger than where it is drawn is
// kept at the drawn size: a catalogue of 2048-pixel pictures must not cost 64 MiB each.
#pragma once

#include <future>
#include <memory>
#include <string>

#include "platform/Image.h"

namespace engine {
class Component;
}

namespace VelmorSDK {

class PictureLoader {
public:
    struct Result {
        std::shared_ptr<platform::Image> image;
        std::string error;
    };

    // Pixels a side at most; 0 leaves the side as the file has it.
    struct Fit {
        int width, height;
    };

    explicit PictureLoader(const std::string& address, Fit fit = {0, 0});
    bool isDone() const;
    // Valid once isDone(); the error is empty when an image came back.
    const Result& result();

    // The file path an address names ("file:///tmp/a" and "/tmp/a" both give "/tmp/a").
    static std::string PathOf(const std::string& address);
    // The pixels a widget covers in the window now (nothing to fit when it is on no canvas).
    static Fit DrawnSize(const engine::Component* widget);

private:
    std::future<Result> future_;
    bool taken_ = false;
    Result result_;
};

}  // namespace VelmorSDK
