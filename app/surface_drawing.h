// The Start command's drawing on the core: reading the inputs, sampling the surface into the
// cell list, sorting it by depth and painting it back to front.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "app/parameters.h"
#include "view/picture.h"
#include "view/view_state.h"

// What the drawing asks of the window that shows it.
class TDrawingHost {
  public:
    virtual ~TDrawingHost() = default;
    virtual void ShowViewWindow() = 0;
    // Copies the picture's current bytes to the screen before returning.
    virtual void RepaintPicture() = 0;
    // Shows a message of the program's own ("Chybny vyraz", "Dělení nulou", ...).
    virtual void ShowError(std::string_view message) = 0;
};

// The colours of a drawing.
constexpr TColor BackgroundColor{255, 255, 230};
constexpr TColor FrontColor{255, 188, 112};
constexpr TColor BackColor{143, 235, 255};
constexpr TColor EdgeColor{0, 0, 0};

// Shown when the parameter ranges need more cells than the list holds (equal limits, or a
// step that vanishes against the running value).
constexpr std::string_view MsgTooManyCells = "Příliš mnoho buněk: zkontrolujte meze r a s";

// One cell of the sampled surface: corners P0 = f(r, s), P1 = f(r, s + ds),
// P2 = f(r + dr, s + ds), P3 = f(r + dr, s), and the squared distance from the eye to P0.
struct TQuad {
    TPoint3D Corner[4];
    double Depth = 0;
};

// The cell list: one static array for the whole run of the program.
constexpr int QuadCapacity = 50001;
std::span<TQuad, QuadCapacity> Quads();

// Sorts quads[lo..hi] ascending by Depth with the program's own quicksort (middle pivot,
// scans from both ends), so equal keys end up in its order. 0 <= lo, hi < quads.size().
void SortQuads(std::span<TQuad> quads, int lo, int hi);

// How far a drawing got; kept up to date while it runs, so it is valid after a fault too.
struct TDrawingReport {
    int Cells = 0;                  // cells sampled
    int Repaints = 0;               // repaints asked of the host
    std::string_view Message;       // the message shown, "" when none
    std::optional<TEdit> BadNumber; // the edit whose text is not a number, if any
};

// The Start command: reads the texts into the view state, shows the view window, clears the
// picture, sets the mapping and the camera, then compiles, samples, sorts and paints.
// A message of the program's own is shown through the host and ends the drawing. A
// floating-point fault propagates as TFloatFault after the picture as painted so far has
// been repainted. Allocates nothing once the same formula texts have been compiled before.
void Plocha(const TPanelTexts& texts, TViewState& state, TPicture& picture, TDrawingHost& host,
            TDrawingReport& report);
