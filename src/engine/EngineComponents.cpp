// EngineComponents.cpp: the engine's layout names.
#include "engine/EngineComponents.h"

#include "engine/Animator.h"
#include "engine/ComponentRegistry.h"
#include "engine/ui/Widgets.h"

namespace engine {

// Binds layout names to factories that default-construct the matching class, so components can be
// created from a string; a name already in the registry is replaced, so the later registration
// wins.
void registerEngineComponents(ComponentRegistry& reg) {
    reg.add<Image>("Image");
    reg.add<SpriteRenderer>("SpriteRenderer");
    reg.add<RawImage>("RawImage");
    reg.add<Text>("Text");
    reg.add<TextMesh>("TextMesh");
    reg.add<Canvas>("Canvas");
    reg.add<CanvasGroup>("CanvasGroup");
    reg.add<Button>("Button");
    reg.add<Toggle>("Toggle");
    reg.add<GridLayoutGroup>("GridLayoutGroup");
    reg.add<Camera>("Camera");
    reg.add<Animator>("Animator");
}

}  // namespace engine
