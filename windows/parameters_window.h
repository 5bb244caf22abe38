// The Parameters window: the scene's named parameters, each a row of its name, its range, a
// slider and its value, and the buttons that add and remove them.
#pragma once

#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "core/formula/formula_parameters.h"

class QBoxLayout;
class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QSlider;
class TControl_Panel;

// The slider's positions of a parameter: 0 to this. Its steps where it has a step that gives
// from 1 to 10000 of them in its range, else 1000; 0 when its minimum is its maximum.
int SliderPositions(const TFormulaParameter& parameter);
// The value at a position of the slider (clamped into 0..SliderPositions): the minimum at 0,
// the maximum at the last position (the last step where steps do not reach it), and between
// them evenly spaced values rounded to a few decimals more than their spacing shows, so that
// the value field shows 0.25 rather than 0.25000000000000006.
double SliderValue(const TFormulaParameter& parameter, int position);
// The position nearest to the parameter's value.
int SliderPosition(const TFormulaParameter& parameter);

// Shows the panel's parameters and changes them. A change goes into the panel's parameters when
// an edit is confirmed (Enter or leaving it), a slider moves, or a parameter is added or
// removed, and the picture shown is then redrawn as after a drag (one drawing at a time, the
// newest value drawn next). A name or number that is refused is said in a box, in the core's
// words, and changes nothing: the edit gets the text before back. A minimum or maximum that
// leaves the value outside the range takes the value into it. Closing the window only hides it.
//
// Play animates the parameter chosen beside it: from where its value stands up to its maximum,
// down to its minimum and up again, the whole way in the seconds chosen, on the positions of its
// slider, each value a frame as a drag draws it. Pause (the same button), a frame that ends with
// a message, Esc during a frame, the view window's menu, or the parameter's removal stops it at
// the value reached.
class TParametersWindow : public QWidget {
    Q_OBJECT

  public:
    explicit TParametersWindow(TControl_Panel& panel);

    // Shows the window in front.
    void Open();

    // For the tests: the controls of the parameter at place (nullptr past the table), and
    // the Add button (disabled at ParameterTableLimits.MaxParameters).
    QLineEdit* NameEdit(int place) const { return Row(place).Name; }
    QLineEdit* MinimumEdit(int place) const { return Row(place).Minimum; }
    QLineEdit* MaximumEdit(int place) const { return Row(place).Maximum; }
    QLineEdit* ValueEdit(int place) const { return Row(place).Value; }
    QSlider* Slider(int place) const { return Row(place).Slider; }
    QPushButton* RemoveButton(int place) const { return Row(place).Remove; }
    QPushButton* AddButton() const { return Add_Button; }
    // The animation's parameter, its seconds for the way there and back, and Play (or Pause).
    QComboBox* AnimatedChoice() const { return Animated; }
    QDoubleSpinBox* SecondsBox() const { return Seconds; }
    QPushButton* PlayButton() const { return Play_Button; }
    bool Playing() const { return AnimationTimer.isActive(); }
    // Stops Play at the value reached.
    void Pause();

  private:
    // A parameter's controls, in the tab order.
    struct TRow {
        QLineEdit* Name = nullptr;
        QLineEdit* Minimum = nullptr;
        QSlider* Slider = nullptr;
        QLineEdit* Maximum = nullptr;
        QLineEdit* Value = nullptr;
        QPushButton* Remove = nullptr;
    };
    enum class TNumber { Value, Minimum, Maximum };

    TRow Row(int place) const;
    void CreateControls();
    void CreateAnimationControls(QBoxLayout& layout);
    void ShowAnimatedChoice();
    void PlayOrPause();
    void AnimationStep();
    // The rows as the panel's parameters are: built anew when their number changed, else only
    // the texts and sliders that differ, so that the focus stays where it is.
    void ShowParameters();
    void BuildRows();
    TRow CreateRow(int place, QWidget& table, QGridLayout& grid);
    void ShowRow(const TRow& row, const TFormulaParameter& parameter);

    void Add();
    void Remove(int place);
    void ConfirmName(int place);
    void ConfirmNumber(int place, TNumber number);
    void Slide(int place, int position);
    // The parameter at place replaced into the panel's parameters and the picture redrawn.
    void Change(int place, const TFormulaParameter& parameter);
    void Apply(std::vector<TFormulaParameter> parameters);
    // The rows' texts back as the parameters are, then the reason in a box.
    void Refuse(const std::string& reason);

    TControl_Panel& Panel;
    QWidget* Table = nullptr;
    std::vector<TRow> Rows; // by the parameters' places
    QPushButton* Add_Button = nullptr;
    QComboBox* Animated = nullptr;
    QDoubleSpinBox* Seconds = nullptr;
    QPushButton* Play_Button = nullptr;
    QTimer AnimationTimer;
    QElapsedTimer AnimationClock;
    std::string AnimatedName; // the parameter playing
    double StartPhase = 0;    // where in the way there and back it began, 0 to 1
};
