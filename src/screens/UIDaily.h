// UIDaily.h: a second, plain daily screen: it logs the length of the current month when it
// first runs; its home button returns to the home screen and closes the calendar.
#pragma once

#include "screens/UIDialog.h"

class UIDaily : public UIDialog {
public:
    // Days in the current month of the injected clock's local date.
    int GetDay() const;
    void btnHome();
    void btnDaily() {}
    void Start() override;
};
