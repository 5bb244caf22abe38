// The line under a drawing's message about a formula.
#include "core/drawing/message_problems.h"

#include "core/formula/formula_diagnosis.h"
#include "core/formula/messages.h"

namespace {

bool IsFormulaMessage(std::string_view message) {
    return message == MsgCompileBadExpression || message == MsgCompileBadNumber ||
           message == MsgBadExpression;
}

// The panel's formulas with the names the panel gives them.
struct TPanelFormula {
    TEdit Edit;
    std::string_view Label;
};
constexpr TPanelFormula PanelFormulas[] = {
    {TEdit::RovX, "x(r,s)"}, {TEdit::RovY, "y(r,s)"}, {TEdit::RovZ, "z(r,s)"}};

} // namespace

std::string MessageProblemLine(std::string_view message, const TMessageSource& source,
                               const TPanelTexts& texts, std::span<const TSceneObject> objects,
                               TFormulaParameters parameters) {
    if (!IsFormulaMessage(message)) return {};
    if (source.Object <= 0) {
        for (const TPanelFormula& formula : PanelFormulas) {
            const std::string line = FormulaProblemLine(formula.Label, texts[formula.Edit], parameters);
            if (!line.empty()) return line;
        }
        return {};
    }
    const auto index = static_cast<size_t>(source.Object - 1);
    if (index >= objects.size()) return {};
    const std::span<const TObjectField> fields = ObjectFields(objects[index].Kind);
    if (source.Field < 0 || static_cast<size_t>(source.Field) >= fields.size()) return {};
    const auto field = static_cast<size_t>(source.Field);
    if (field >= objects[index].Texts.size()) return {};
    const std::string label = ObjectName(objects, index) + ", " + std::string(fields[field].Label);
    return FormulaProblemLine(label, objects[index].Texts[field], parameters);
}
