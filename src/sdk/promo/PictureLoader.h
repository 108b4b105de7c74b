// PictureLoader.h: loads a picture file by address ("file:///" + path, or a plain path) off
// the main loop; the dialogs poll it once per frame. A file that is missing, truncated or no
// picture ends with an error text and no image.
#pragma once

#include <future>
#include <memory>
#include <string>

#include "platform/Image.h"

namespace VelmorSDK {

class PictureLoader {
public:
    struct Result {
        std::shared_ptr<platform::Image> image;
        std::string error;
    };

    explicit PictureLoader(const std::string& address);
    bool isDone() const;
    // Valid once isDone(); the error is empty when an image came back.
    const Result& result();

    // The file path an address names ("file:///tmp/a" and "/tmp/a" both give "/tmp/a").
    static std::string PathOf(const std::string& address);

private:
    std::future<Result> future_;
    bool taken_ = false;
    Result result_;
};

}  // namespace VelmorSDK
