// The Objects window: its list, its buttons and the form built from the selected object's fields.
#include "windows/objects_window.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/drawing/scene_sampling.h"
#include "windows/ControlPanel.h"

namespace {

// Where the window opens: below the control panel.
constexpr int WindowLeft = 54;
constexpr int WindowTop = 340;
constexpr int WindowWidth = 360;
constexpr int WindowHeight = 480;

// A description in the list shows this many characters of its formula at most.
constexpr qsizetype DescriptionLength = 40;
constexpr int ColourIconSide = 16;

struct TAddButton {
    TObjectKind Kind;
    const char* Caption;
};
// The rows give the buttons their order from left to right; a button's slot in AddButtons comes
// from its Kind, not from its row.
constexpr TAddButton AddButtonRows[] = {{TObjectKind::Surface, "Add surface"},
                                        {TObjectKind::Curve, "Add curve"},
                                        {TObjectKind::Point, "Add point"}};

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The object's text of the field at place; "" where the object has fewer texts than its kind
// has fields.
const std::string& TextAt(const TSceneObject& object, int place) {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string none;
    const auto index = static_cast<size_t>(place);
    return index < object.Texts.size() ? object.Texts[index] : none;
}

// "surface 2: x(r,s) = sin(r)", "curve 1 (hidden): x(r) = r": the name messages give it, then
// its first field.
QString Description(std::span<const TSceneObject> objects, size_t index) {
    const TSceneObject& object = objects[index];
    QString text = FromUtf8(ObjectName(objects, index));
    if (!ObjectVisible(object)) text += QStringLiteral(" (hidden)");
    QString first = FromUtf8(TextAt(object, 0));
    // A formula of 40 characters is shown whole; one of 41 keeps its first 39 and gets the
    // ellipsis as the 40th.
    if (first.size() > DescriptionLength) first = first.left(DescriptionLength - 1) + QChar(0x2026);
    // Field 0 is read without a check, so every kind must have at least one field.
    return text + QStringLiteral(": ") + FromUtf8(ObjectFields(object.Kind)[0].Label) +
           QStringLiteral(" = ") + first;
}

// "visible" gives "Visible".
QString CheckBoxText(std::string_view label) {
    QString text = FromUtf8(label);
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

std::optional<QColor> AskWithDialog(const QColor& initial, const QString& title, QWidget* parent) {
    const QColor colour = QColorDialog::getColor(initial, parent, title);
    // Cancelling the dialog gives an invalid colour, which becomes "nothing chosen" here.
    if (!colour.isValid()) return std::nullopt;
    return colour;
}

} // namespace

// The controls must exist before the first ShowObjects, which fills the list and builds the form.
// That call is made by hand because the signal tells only of later changes, while the panel may
// hold objects already.
TObjectsWindow::TObjectsWindow(TControl_Panel& panel)
    : Panel(panel), ChooseColour([this](const QColor& initial, const QString& title) {
          return AskWithDialog(initial, title, this);
      }) {
    setObjectName(QStringLiteral("Objects_Window"));
    setWindowTitle(QStringLiteral("Objects"));
    resize(WindowWidth, WindowHeight);
    move(WindowLeft, WindowTop);
    CreateControls();
    connect(&Panel, &TControl_Panel::ObjectsChanged, this, &TObjectsWindow::ShowObjects);
    ShowObjects();
}

void TObjectsWindow::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    ObjectList = new QListWidget(this);
    ObjectList->setObjectName(QStringLiteral("ObjectList"));
    layout->addWidget(ObjectList);
    auto* buttons = new QHBoxLayout;
    for (const TAddButton& row : AddButtonRows) {
        auto* button = new QPushButton(QString::fromUtf8(row.Caption), this);
        // In a dialog, Enter pressed in an edit also clicks an auto-default button; confirming a
        // formula must not add or remove an object.
        button->setAutoDefault(false);
        const TObjectKind kind = row.Kind;
        connect(button, &QPushButton::clicked, this, [this, kind] { Add(kind); });
        // The kind's value is the index, so the kinds must be numbered from 0 and stay within
        // AddButtons.
        AddButtons[static_cast<int>(kind)] = button;
        buttons->addWidget(button);
    }
    Remove_Button = new QPushButton(QStringLiteral("Remove"), this);
    Remove_Button->setAutoDefault(false);
    connect(Remove_Button, &QPushButton::clicked, this, &TObjectsWindow::Remove);
    buttons->addWidget(Remove_Button);
    layout->addLayout(buttons);
    // An empty form to begin with: BuildForm puts each new form in the place of the one already in
    // the layout, so there must be one.
    Form = new QWidget(this);
    layout->addWidget(Form);
    layout->addStretch();
    connect(ObjectList, &QListWidget::currentRowChanged, this, &TObjectsWindow::Select);
}

void TObjectsWindow::Open() {
    show();
    raise();
    activateWindow();
}

void TObjectsWindow::FocusField(size_t index, int field) {
    // An index past the end is ignored before the window is opened or raised.
    if (index >= Panel.Objects().size()) return;
    Open();
    // Selecting builds the form anew, so it is done only for another object; the controls of a
    // form already shown stay. The control is looked up afterwards, since Select replaces
    // Controls.
    if (FormObject != static_cast<int>(index)) Select(static_cast<int>(index));
    QWidget* control = FieldControl(field < 0 ? 0 : field);
    if (control == nullptr) return;
    control->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
}

// Null for a field the form does not have, and for every field while no object is selected, as
// Controls is then empty.
QWidget* TObjectsWindow::FieldControl(int field) const {
    if (field < 0 || static_cast<size_t>(field) >= Controls.size()) return nullptr;
    return Controls[static_cast<size_t>(field)];
}

// The form stays when the object it shows is still of its kind at its place: a change made in
// the form comes back here, and the control that the focus went to meanwhile must stay.
void TObjectsWindow::ShowObjects() {
    const std::vector<TSceneObject>& objects = Panel.Objects();
    const auto count = static_cast<int>(objects.size());
    {
        // Adding and removing rows can move the current row; unblocked, that would call Select and
        // rebuild the form while the list is half updated.
        const QSignalBlocker blocker(ObjectList);
        while (ObjectList->count() > count)
            delete ObjectList->takeItem(ObjectList->count() - 1);
        while (ObjectList->count() < count)
            ObjectList->addItem(QString());
        for (int index = 0; index < count; ++index)
            ObjectList->item(index)->setText(Description(objects, static_cast<size_t>(index)));
    }
    for (QPushButton* button : AddButtons)
        button->setEnabled(count < MaxAddedObjects);
    // If the form shows object 2 and two objects are left, kept is 1, and the last object is
    // selected below. With an empty list kept is -1.
    const int kept = std::min(FormObject, count - 1);
    // The kind is compared because it decides the form's fields. When the first of two curves is
    // removed, the form stays and takes the second one's texts; if a surface moves up instead, the
    // form is built anew.
    if (kept >= 0 && kept == FormObject && objects[static_cast<size_t>(kept)].Kind == FormKind) {
        const QSignalBlocker blocker(ObjectList);
        ObjectList->setCurrentRow(kept);
        return ShowFieldTexts(objects[static_cast<size_t>(kept)]);
    }
    // With no objects this passes 0, which Select turns into "none".
    Select(kept >= 0 ? kept : 0);
}

void TObjectsWindow::Select(int index) {
    const auto count = static_cast<int>(Panel.Objects().size());
    // An index outside the list means no selection: no current row, Remove disabled and an empty
    // form.
    if (index < 0 || index >= count) index = -1;
    {
        // Without the blocker, setting the row would call Select again from within itself.
        const QSignalBlocker blocker(ObjectList);
        ObjectList->setCurrentRow(index);
    }
    Remove_Button->setEnabled(index >= 0);
    BuildForm(index);
}

// The old form's controls are let go before it is hidden: hiding it moves the focus out of
// an edit, which must not confirm its text into the object shown next.
void TObjectsWindow::BuildForm(int index) {
    for (QWidget* control : Controls)
        control->disconnect(this);
    Controls.clear();
    auto* form = new QWidget(this);
    FormLayout = new QFormLayout(form);
    // FormKind keeps its old value when index is -1; ShowObjects compares it only when FormObject
    // is a valid place.
    FormObject = index;
    if (index >= 0) {
        const TSceneObject& object = Panel.Objects()[static_cast<size_t>(index)];
        FormKind = object.Kind;
        const std::span<const TObjectField> fields = ObjectFields(object.Kind);
        for (size_t place = 0; place < fields.size(); ++place) {
            QWidget* control = CreateFieldControl(fields[place], static_cast<int>(place), *form);
            // Controls must stay in the order of the kind's fields: a control's place in it is the
            // field number that the handlers and ShowFieldTexts use.
            Controls.push_back(control);
            // A check box carries its own label, so it takes the whole row.
            if (fields[place].Value == TFieldValue::Switch) {
                FormLayout->addRow(control);
                continue;
            }
            auto* label = new QLabel(FromUtf8(fields[place].Label), form);
            label->setTextFormat(Qt::PlainText);
            label->setBuddy(control);
            FormLayout->addRow(label, control);
        }
        ShowFieldTexts(object);
    }
    delete layout()->replaceWidget(Form, form); // the layout item of the old form
    Form->hide();
    // Deleted later, from the event loop, since this can run while a control of the old form is
    // still handling an event or a signal.
    Form->deleteLater();
    Form = form;
}

// The handlers capture only the field's place; the object they change is the one FormObject names
// when they run. The form owns the control and deletes it with itself.
QWidget* TObjectsWindow::CreateFieldControl(const TObjectField& field, int place, QWidget& form) {
    QWidget* control = nullptr;
    switch (field.Value) {
    case TFieldValue::Colour: {
        auto* button = new QPushButton(&form);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, place] { PickColour(place); });
        control = button;
        break;
    }
    case TFieldValue::Switch: {
        auto* box = new QCheckBox(CheckBoxText(field.Label), &form);
        // clicked, not toggled: the form showing a text is no change of it.
        connect(box, &QCheckBox::clicked, this,
                [this, place](bool checked) { Change(place, std::string(SwitchText(checked))); });
        control = box;
        break;
    }
    default: {
        auto* edit = new QLineEdit(&form);
        // editingFinished comes on Enter and also when the edit loses the focus, so one text can
        // be confirmed twice; Change lets the repeat pass without a new drawing.
        connect(edit, &QLineEdit::editingFinished, this, [this, place] { ConfirmEdit(place); });
        control = edit;
        break;
    }
    }
    control->setObjectName(FromUtf8(field.Name));
    return control;
}

// The object must be of the kind the form was built for, since its texts are matched to the
// controls by place alone.
void TObjectsWindow::ShowFieldTexts(const TSceneObject& object) {
    for (size_t place = 0; place < Controls.size(); ++place) {
        const std::string& text = TextAt(object, static_cast<int>(place));
        QWidget* control = Controls[place];
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            const QString shown = QString::fromStdString(text);
            // Setting even an equal text would move the cursor to the end and drop the selection
            // and the undo history.
            if (edit->text() != shown) edit->setText(shown);
        } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
            // A text that is no switch shows as unchecked, and the object keeps its text.
            box->setChecked(ReadSwitch(text).value_or(false));
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
            ShowColour(*button, text);
        }
    }
}

void TObjectsWindow::ShowColour(QPushButton& button, const std::string& text) {
    button.setText(QString::fromStdString(text));
    const std::optional<TColor> colour = ReadColour(text);
    // A text that is no colour stays readable on the button, only without a swatch.
    if (!colour) return button.setIcon(QIcon());
    QPixmap swatch(ColourIconSide, ColourIconSide);
    swatch.fill(QColor(colour->Red, colour->Green, colour->Blue));
    button.setIcon(QIcon(swatch));
}

// The new object takes the colours of its number, as a scene file's object does, and the form.
void TObjectsWindow::Add(TObjectKind kind) {
    // The change is made on a copy and given back whole through SetObjects; Remove and Change work
    // in the same way.
    std::vector<TSceneObject> objects = Panel.Objects();
    if (objects.size() >= static_cast<size_t>(MaxAddedObjects)) return;
    // The entry goes in first with only its kind, because ObjectNumber is asked about a place in
    // the list; the finished object then replaces it.
    objects.push_back(TSceneObject{kind, {}});
    objects.back() = NewSceneObject(kind, ObjectNumber(objects, objects.size() - 1));
    // Taken before the list is moved away, after which its size can no longer be relied on.
    const auto added = static_cast<int>(objects.size()) - 1;
    Panel.SetObjects(std::move(objects));
    // The refresh of the list keeps the object selected before, so the new one is selected
    // explicitly.
    Select(added);
    if (Panel.HasDrawn()) Panel.RequestFrame();
}

// The object after the one removed takes its place in the list and the form.
void TObjectsWindow::Remove() {
    std::vector<TSceneObject> objects = Panel.Objects();
    // FormObject is -1 when nothing is selected; it is tested before the cast, which would make it
    // a huge number.
    if (FormObject < 0 || static_cast<size_t>(FormObject) >= objects.size()) return;
    objects.erase(objects.begin() + FormObject);
    Panel.SetObjects(std::move(objects));
    if (Panel.HasDrawn()) Panel.RequestFrame();
}

// A text refused is said in a box, and the edit gets the focus again to take another.
void TObjectsWindow::ConfirmEdit(int field) {
    auto* edit = qobject_cast<QLineEdit*>(FieldControl(field));
    if (edit == nullptr || FormObject < 0) return;
    // Change also returns true for an unchanged text, so leaving an untouched edit does not pull
    // the focus back.
    if (!Change(field, edit->text().toStdString()))
        FocusField(static_cast<size_t>(FormObject), field);
}

void TObjectsWindow::PickColour(int field) {
    if (FormObject < 0) return;
    const std::vector<TSceneObject>& objects = Panel.Objects();
    const std::string& text = TextAt(objects[static_cast<size_t>(FormObject)], field);
    const std::optional<TColor> current = ReadColour(text);
    // The dialog starts at white when the field's text is no colour.
    const QColor initial =
        current ? QColor(current->Red, current->Green, current->Blue) : QColor(Qt::white);
    const auto index = static_cast<size_t>(FormObject);
    const QString title =
        FromUtf8(ObjectName(objects, index)) + QStringLiteral(", ") +
        FromUtf8(ObjectFields(objects[index].Kind)[static_cast<size_t>(field)].Label);
    const std::optional<QColor> chosen = ChooseColour(initial, title);
    if (!chosen) return;
    // The colour goes on as text, through the same check as a typed field; its alpha is not kept.
    Change(field, ColourText(TColor{static_cast<uint8_t>(chosen->red()),
                                    static_cast<uint8_t>(chosen->green()),
                                    static_cast<uint8_t>(chosen->blue())}));
}

// True means that the object now has the text, even if it had it before. False means that the text
// was refused, or that there is no such object or field.
bool TObjectsWindow::Change(int field, const std::string& text) {
    std::vector<TSceneObject> objects = Panel.Objects();
    if (FormObject < 0 || static_cast<size_t>(FormObject) >= objects.size()) return false;
    TSceneObject& object = objects[static_cast<size_t>(FormObject)];
    const std::span<const TObjectField> fields = ObjectFields(object.Kind);
    // A negative field becomes a huge number here and fails the range test below.
    const auto place = static_cast<size_t>(field);
    if (place >= fields.size() || place >= object.Texts.size()) return false;
    // Checked before anything is stored, so a refused text never reaches the panel's objects.
    const std::string refusal = CheckObjectField(fields[place], text);
    if (!refusal.empty()) {
        // The object's own text back before the box takes the focus (and the edit confirms
        // its text once more).
        ShowFieldTexts(object);
        // The place in the message counts the added objects from 1: the one in list row 0 is
        // passed as 1.
        Panel.ShowMessageBox({QString::fromUtf8(ApplicationTitle), QMessageBox::Warning,
                              FromUtf8(SceneMessage(objects, {FormObject + 1, field}, refusal))});
        return false;
    }
    if (object.Texts[place] == text) return true;
    // object refers into the local list, so the text must be stored before the list is moved to
    // the panel.
    object.Texts[place] = text;
    Panel.SetObjects(std::move(objects));
    if (Panel.HasDrawn()) Panel.RequestFrame();
    return true;
}
