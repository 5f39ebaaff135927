#pragma once

// Shows the hourglass cursor while an object of this class lives (core code marks long work
// with it; the window program installs the hook that changes the cursor, elsewhere nothing
// happens). Guards nest.
class BusyCursor
{
public:
    using Hook = void (*)(bool busy);

    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    static void setHook(Hook hook);
};
