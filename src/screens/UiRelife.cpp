// UiRelife.cpp: the out-of-hints dialog.
#include "screens/UiRelife.h"

#include "engine/GameObject.h"
#include "engine/Layout.h"
#include "game/GameControl.h"


void UiRelife::Deserialize(engine::LayoutReader& r) {
    UIDialog::Deserialize(r);
    r.component("gameControl", gameControl);
    r.object("Noready", Noready);
}

void UiRelife::OnEnable() {
    if (Noready) Noready->SetActive(false);
}
