// The Start command's drawing.
#include "app/surface_drawing.h"

#include "formula/messages.h"
#include "view/pixel_mapping.h"

void Plocha(const TPanelTexts& texts, TViewState& state, TPicture& picture, TDrawingHost& host,
            TDrawingReport& report) {
    report = TDrawingReport{};
    const TReadResult read = ReadParameters(texts, state);
    if (read.BadNumber) {
        report.BadNumber = read.BadNumber;
        report.Message = MsgCompileBadNumber;
        host.ShowError(report.Message);
        return;
    }
    host.ShowViewWindow();
    picture.ClearImage(BackgroundColor);
    SetWindow(state, picture, state.X1, state.X2, state.Y1, state.Y2);
    host.RepaintPicture();
    ++report.Repaints;
}
