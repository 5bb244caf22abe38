// The line under a drawing's message about a formula.
#include "core/drawing/message_problems.h"

#include "core/formula/formula_diagnosis.h"
#include "core/formula/messages.h"

namespace {

// Whole texts are compared by content, so a message with anything added to it does not count as
// one about a formula.
bool IsFormulaMessage(std::string_view message) {
    return message == MsgCompileBadExpression || message == MsgCompileBadNumber ||
           message == MsgBadExpression;
}

// The name of the panel's formula in messages: that of the same field of an added surface.
std::string_view PanelFormulaLabel(TEdit edit) {
    const std::string_view option = InputFields[static_cast<size_t>(edit)].Option;
    // The lookup's result is dereferenced unchecked: the edit's option must also name a field of a
    // surface, as fx, fy and fz do.
    return ObjectFields(TObjectKind::Surface)[static_cast<size_t>(
                                                  *FindObjectField(TObjectKind::Surface, option))]
        .Label;
}

} // namespace

// An empty result means there is nothing to add to the message, also when source points outside
// objects or their fields.
std::string MessageProblemLine(std::string_view message, const TMessageSource& source,
                               const TPanelTexts& texts, std::span<const TSceneObject> objects,
                               TFormulaParameters parameters) {
    if (!IsFormulaMessage(message)) return {};
    if (source.Object <= 0) {
        // No field is consulted for the panel: its formulas are diagnosed again in this order, and
        // the first with a problem gives the line.
        for (const TEdit edit : {TEdit::RovX, TEdit::RovY, TEdit::RovZ}) {
            const std::string line = FormulaProblemLine(PanelFormulaLabel(edit), texts[edit], parameters);
            if (!line.empty()) return line;
        }
        return {};
    }
    // Objects count from 1, since 0 and below mean the panel: Object 2 is objects[1]. Field counts
    // from 0.
    const auto index = static_cast<size_t>(source.Object - 1);
    if (index >= objects.size()) return {};
    const std::span<const TObjectField> fields = ObjectFields(objects[index].Kind);
    if (source.Field < 0 || static_cast<size_t>(source.Field) >= fields.size()) return {};
    const auto field = static_cast<size_t>(source.Field);
    if (field >= objects[index].Texts.size()) return {};
    const std::string label = ObjectName(objects, index) + ", " + std::string(fields[field].Label);
    return FormulaProblemLine(label, objects[index].Texts[field], parameters);
}
