// The inputs' texts as they start: the defaults.
#include "core/drawing/inputs.h"

TPanelTexts::TPanelTexts() {
    for (const TInputField& field : InputFields)
        Text[static_cast<int>(field.Edit)] = field.Default;
}
