// BoardNotice.h: a short line over whatever screen is showing that tells the player why what
// they asked for did not happen (a puzzle that could not be loaded). It hides itself after a
// few seconds; the snapshot's "notice" holds its text while it shows (null otherwise).
//
// Layout settings: "text" (the Text that shows the line).
#pragma once

#include <string>

#include "engine/Component.h"

namespace engine {
class Text;
}

class BoardNotice : public engine::Component {
public:
    static constexpr double kSeconds = 3.0;

    engine::Text* text = nullptr;

    void Show(const std::string& line);
    std::string shown() const;

    void Deserialize(engine::LayoutReader& reader) override;
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine hideLater();
    bool snapshotAdded_ = false;
};
