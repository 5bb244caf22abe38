// What a drawing asks of the window that shows it.
#pragma once

#include <string_view>

class TDrawingHost {
  public:
    virtual ~TDrawingHost() = default;
    // Copies the picture's current bytes to the screen before returning.
    virtual void RepaintPicture() = 0;
    // Shows a message of the program's own ("Chybny vyraz", "Dělení nulou", ...).
    virtual void ShowError(std::string_view message) = 0;
    // Whether the user has asked to stop the drawing; asked once per cell.
    virtual bool CancelRequested() { return false; }
};

// A drawing without a window (a file, a test): repaints and messages go nowhere, and nothing
// asks it to stop.
class TNoWindowHost : public TDrawingHost {
  public:
    void RepaintPicture() override {}
    void ShowError(std::string_view) override {}
};
