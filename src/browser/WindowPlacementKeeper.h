#pragma once

class QMainWindow;

// Keeps the main window's size, place and maximized state and the sizes of its two splitters
// ("Splitter1" above the status memo, "PaneSplitter" beside the left pane) in the settings.
class WindowPlacementKeeper
{
public:
    // Before the window is first shown. A saved place is fitted to the screens there are now;
    // without one the window takes a share of the screen (WindowPlacement::firstPlacement) from
    // its design size. Either way its frame is kept on the screen when it is first shown. The
    // maximized state is left to the caller when "OpenMax" asks for maximized anyway.
    static void restore(QMainWindow& window);
    // At exit. Throws AppError when the settings cannot be written.
    static void save(const QMainWindow& window);
};
