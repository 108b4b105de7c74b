// UIRate.h: a screen of the registry without behaviour of its own (its layout is the whole
// of it).
#pragma once

#include "screens/UIDialog.h"

class UIRate : public UIDialog {};
