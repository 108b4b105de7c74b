// BoardScreens.h: what the board asks of the screens around it. The in-game screen hands
// itself to the board when the scene is wired, so the board never reaches into screens/.
#pragma once

class BoardScreens {
public:
    virtual ~BoardScreens() = default;
    // Whether the in-game screen is the one on top: under a popup the board's keys wait, as
    // its touches do.
    virtual bool boardOnTop() const = 0;
    // Writes the win of the daily whose day of the year this is into the calendar's live
    // months; that day as days since 1970, or -1 when neither month holds it.
    virtual long long recordDailyWin(int dayOfYear) = 0;
};
