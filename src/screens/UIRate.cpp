// UIRate.cpp: registration of the behaviour-less rate screen.
#include "screens/UIRate.h"


