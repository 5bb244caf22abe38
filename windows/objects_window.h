// The Objects window: the surfaces, curves and points a scene adds to the panel's surface, and a
// form of the fields of the one selected.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QColor>
#include <QString>
#include <QWidget>

#include "core/drawing/scene_objects.h"

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class TControl_Panel;

// Asks for a colour, starting from initial: nothing when the user cancelled.
using TColourChooser =
    std::function<std::optional<QColor>(const QColor& initial, const QString& title)>;

// Lists the panel's objects as messages name them ("surface 2", "curve 1"), with buttons to add
// and remove them; the selected object's fields are a form built from its kind's table: an edit
// for each text, a button showing each colour that opens the colour dialog, a check box for each
// switch. A change goes into the panel's objects when an edit is confirmed (Enter or leaving
// it) or a colour or check box changes, and the picture shown is redrawn as after a drag; a
// text that is not a value of its field's kind is refused in a box, and the edit gets the text
// before back. Closing the window only hides it.
class TObjectsWindow : public QWidget {
    Q_OBJECT

  public:
    explicit TObjectsWindow(TControl_Panel& panel);

    // Shows the window in front.
    void Open();
    // Opens the window with objects[index] selected and the focus in the control of its field
    // (the first where field is -1), an edit's whole text selected.
    void FocusField(size_t index, int field);

    // Replaces the colour dialog, so that tests can answer it.
    void SetColourChooser(TColourChooser chooser) { ChooseColour = std::move(chooser); }

    // For the tests: the list, the buttons, the selected object (-1: none) and the control of
    // its field, in the kind's order (nullptr without a selection): a QLineEdit, a colour's
    // QPushButton or a switch's QCheckBox.
    QListWidget* List() const { return ObjectList; }
    QPushButton* AddButton(TObjectKind kind) const { return AddButtons[static_cast<int>(kind)]; }
    QPushButton* RemoveButton() const { return Remove_Button; }
    int Selected() const { return FormObject; }
    QWidget* FieldControl(int field) const;

  private:
    void CreateControls();
    // The list and the form as the panel's objects are, the selection kept where it can be.
    void ShowObjects();
    void Select(int index);
    // The form of objects[index], anew; with no object, an empty one.
    void BuildForm(int index);
    QWidget* CreateFieldControl(const TObjectField& field, int place, QWidget& form);
    // The texts of the form's controls as the object's are.
    void ShowFieldTexts(const TSceneObject& object);
    void ShowColour(QPushButton& button, const std::string& text);

    void Add(TObjectKind kind);
    void Remove();
    void ConfirmEdit(int field);
    void PickColour(int field);
    // The field's new text into the panel's objects, checked first, and the picture redrawn;
    // false, changing nothing, for a text that is not the field's (said in a box).
    bool Change(int field, const std::string& text);

    TControl_Panel& Panel;
    TColourChooser ChooseColour;
    QListWidget* ObjectList = nullptr;
    QPushButton* AddButtons[3] = {}; // by TObjectKind
    QPushButton* Remove_Button = nullptr;
    QWidget* Form = nullptr;
    QFormLayout* FormLayout = nullptr;
    std::vector<QWidget*> Controls; // the form's, by the kind's fields
    int FormObject = -1;            // the object the form shows
    TObjectKind FormKind = TObjectKind::Surface;
};
