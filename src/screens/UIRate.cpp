// UIRate.cpp: registration of the behaviour-less rate screen.
#include "screens/UIRate.h"

#include "engine/ComponentRegistry.h"

NONOGRAM_REGISTER_COMPONENT(UIRate)
