// The Parameters window: its rows of name, range, slider and value, and the changes they make.
#include "windows/parameters_window.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "core/drawing/scene_parameters.h"
#include "windows/ControlPanel.h"
#include "windows/view_window.h"

namespace {

// Where the window opens: below the view window.
constexpr int WindowLeft = 370;
constexpr int WindowTop = 640;
constexpr int WindowWidth = 600;
constexpr int WindowHeight = 300;

// The animation: a frame asked for at most every this many milliseconds, and the seconds
// the way there and back may take.
constexpr int AnimationMilliseconds = 40;
constexpr double MinSeconds = 0.5;
constexpr double MaxSeconds = 600;
constexpr double DefaultSeconds = 4;

constexpr int EvenPositions = 1000;
constexpr int MaxStepPositions = 10000;
constexpr double StepTolerance = 1e-9;
// The decimals a slider's value keeps beyond those of its spacing.
constexpr int ExtraDecimals = 2;
// Powers of ten up to this are exact doubles: a whole number divided by one is the double
// nearest to the decimal.
constexpr int ExactPowersOfTen = 22;

struct TColumn {
    const char* Heading;
    int Width; // 0: the slider's, which takes the room left
};
constexpr TColumn Columns[] = {{"Name", 90},    {"Minimum", 70}, {"", 0},
                               {"Maximum", 70}, {"Value", 90},   {"", 0}};

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString NumberText(double value) {
    return QString::fromStdString(ParameterNumberText(value));
}

// The value rounded to a whole multiple of a power of ten a hundredth of the spacing; the
// value as it is where that power is not exact.
double Rounded(double value, double spacing) {
    if (!(spacing > 0) || !std::isfinite(spacing)) return value;
    const int exponent = ExtraDecimals - static_cast<int>(std::floor(std::log10(spacing)));
    if (std::abs(exponent) > ExactPowersOfTen) return value;
    const double power = std::pow(10.0, std::abs(exponent));
    const double rounded =
        exponent >= 0 ? std::round(value * power) / power : std::round(value / power) * power;
    return std::isfinite(rounded) ? rounded : value;
}

// The steps of the parameter's range, where it has a step that gives a slider of them.
std::optional<int> StepCount(const TFormulaParameter& parameter) {
    if (!(parameter.Step > 0)) return std::nullopt;
    // A range of whole steps may come out a hair short of them: 1.3 / 0.05 is 25.999...
    const double quotient = (parameter.Max - parameter.Min) / parameter.Step;
    const double steps = std::floor(quotient * (1 + StepTolerance));
    if (!(steps >= 1 && steps <= MaxStepPositions)) return std::nullopt;
    return static_cast<int>(steps);
}

// The first name of a to z, then p1, p2 ..., that the parameters do not have and may be taken.
std::string FreeName(const std::vector<TFormulaParameter>& parameters) {
    const auto free = [&](const std::string& name) {
        return ParameterNameProblem(name).empty() && !FindParameter(parameters, name);
    };
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        if (const std::string name(1, letter); free(name)) return name;
    }
    for (int number = 1;; ++number) {
        if (const std::string name = "p" + std::to_string(number); free(name)) return name;
    }
}

} // namespace

int SliderPositions(const TFormulaParameter& parameter) {
    if (!(parameter.Max > parameter.Min)) return 0;
    return StepCount(parameter).value_or(EvenPositions);
}

double SliderValue(const TFormulaParameter& parameter, int position) {
    const int positions = SliderPositions(parameter);
    position = std::clamp(position, 0, positions);
    if (position == 0) return parameter.Min;
    const std::optional<int> steps = StepCount(parameter);
    if (!steps && position == positions) return parameter.Max;
    double value = 0;
    double spacing = parameter.Step;
    if (steps) {
        value = parameter.Min + position * parameter.Step;
    } else {
        // Weighted, so that a range wider than the largest double gives no overflow.
        const double t = static_cast<double>(position) / positions;
        value = parameter.Min * (1 - t) + parameter.Max * t;
        spacing = (parameter.Max / positions - parameter.Min / positions);
    }
    return std::clamp(Rounded(value, spacing), parameter.Min, parameter.Max);
}

int SliderPosition(const TFormulaParameter& parameter) {
    const int positions = SliderPositions(parameter);
    if (positions == 0) return 0;
    const double t =
        (parameter.Value / 2 - parameter.Min / 2) / (parameter.Max / 2 - parameter.Min / 2);
    if (!std::isfinite(t)) return 0;
    return static_cast<int>(std::lround(std::clamp(t, 0.0, 1.0) * positions));
}

TParametersWindow::TParametersWindow(TControl_Panel& panel) : Panel(panel) {
    setObjectName(QStringLiteral("Parameters_Window"));
    setWindowTitle(QStringLiteral("Parameters"));
    resize(WindowWidth, WindowHeight);
    move(WindowLeft, WindowTop);
    CreateControls();
    connect(&Panel, &TControl_Panel::ParametersChanged, this, &TParametersWindow::ShowParameters);
    connect(&Panel, &TControl_Panel::FrameStopped, this, &TParametersWindow::Pause);
    // The menu's items wait for no drawing to run: a menu opened pauses the animation.
    connect(&Panel.ViewWindow(), &TDraw3D::MenuRequested, this, &TParametersWindow::Pause);
    AnimationTimer.setInterval(AnimationMilliseconds);
    connect(&AnimationTimer, &QTimer::timeout, this, &TParametersWindow::AnimationStep);
    ShowParameters();
}

void TParametersWindow::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    Table = new QWidget(this);
    layout->addWidget(Table);
    auto* buttons = new QHBoxLayout;
    Add_Button = new QPushButton(QStringLiteral("Add parameter"), this);
    Add_Button->setAutoDefault(false);
    connect(Add_Button, &QPushButton::clicked, this, &TParametersWindow::Add);
    buttons->addWidget(Add_Button);
    buttons->addStretch();
    layout->addLayout(buttons);
    CreateAnimationControls(*layout);
    layout->addStretch();
}

void TParametersWindow::CreateAnimationControls(QBoxLayout& layout) {
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Animate"), this);
    Animated = new QComboBox(this);
    Animated->setObjectName(QStringLiteral("AnimatedParameter"));
    label->setBuddy(Animated);
    Seconds = new QDoubleSpinBox(this);
    Seconds->setObjectName(QStringLiteral("AnimationSeconds"));
    Seconds->setRange(MinSeconds, MaxSeconds);
    Seconds->setDecimals(1);
    Seconds->setSingleStep(0.5);
    Seconds->setValue(DefaultSeconds);
    Seconds->setSuffix(QStringLiteral(" s"));
    Play_Button = new QPushButton(QStringLiteral("Play"), this);
    Play_Button->setObjectName(QStringLiteral("PlayButton"));
    Play_Button->setAutoDefault(false);
    connect(Play_Button, &QPushButton::clicked, this, &TParametersWindow::PlayOrPause);
    row->addWidget(label);
    row->addWidget(Animated);
    row->addWidget(Seconds);
    row->addWidget(Play_Button);
    row->addStretch();
    layout.addLayout(row);
}

void TParametersWindow::Open() {
    show();
    raise();
    activateWindow();
}

TParametersWindow::TRow TParametersWindow::Row(int place) const {
    if (place < 0 || static_cast<size_t>(place) >= Rows.size()) return {};
    return Rows[static_cast<size_t>(place)];
}

void TParametersWindow::ShowParameters() {
    const std::vector<TFormulaParameter>& parameters = Panel.Parameters();
    if (parameters.size() != Rows.size()) BuildRows();
    for (size_t place = 0; place < parameters.size(); ++place)
        ShowRow(Rows[place], parameters[place]);
    Add_Button->setEnabled(parameters.size() <
                           static_cast<size_t>(ParameterTableLimits.MaxParameters));
    ShowAnimatedChoice();
}

// The choice keeps its place where the names stay; a parameter playing that is gone stops.
void TParametersWindow::ShowAnimatedChoice() {
    const std::vector<TFormulaParameter>& parameters = Panel.Parameters();
    QStringList names;
    for (const TFormulaParameter& parameter : parameters)
        names << FromUtf8(parameter.Name);
    QStringList shown;
    for (int index = 0; index < Animated->count(); ++index)
        shown << Animated->itemText(index);
    if (names != shown) {
        const int kept = Animated->currentIndex();
        const QSignalBlocker blocker(Animated);
        Animated->clear();
        Animated->addItems(names);
        Animated->setCurrentIndex(std::min(kept, static_cast<int>(names.size()) - 1));
        if (Animated->currentIndex() < 0 && !names.isEmpty()) Animated->setCurrentIndex(0);
    }
    if (Playing() && !FindParameter(parameters, AnimatedName)) Pause();
    Play_Button->setEnabled(!parameters.empty());
}

void TParametersWindow::PlayOrPause() {
    if (Playing()) return Pause();
    const int place = Animated->currentIndex();
    const std::vector<TFormulaParameter>& parameters = Panel.Parameters();
    if (place < 0 || static_cast<size_t>(place) >= parameters.size()) return;
    const TFormulaParameter& parameter = parameters[static_cast<size_t>(place)];
    AnimatedName = parameter.Name;
    // On the way up from the value where it stands.
    const int positions = SliderPositions(parameter);
    StartPhase = positions > 0 ? 0.5 * SliderPosition(parameter) / positions : 0;
    AnimationClock.start();
    AnimationTimer.start();
    Play_Button->setText(QStringLiteral("Pause"));
    Animated->setEnabled(false);
}

void TParametersWindow::Pause() {
    AnimationTimer.stop();
    Play_Button->setText(QStringLiteral("Play"));
    Animated->setEnabled(true);
}

// The value for the time since Play: a triangle of one period, the slider's position nearest
// to it, drawn as the slider draws it.
void TParametersWindow::AnimationStep() {
    const std::optional<size_t> place = FindParameter(Panel.Parameters(), AnimatedName);
    if (!place) return Pause();
    const TFormulaParameter& parameter = Panel.Parameters()[*place];
    const double elapsed = static_cast<double>(AnimationClock.elapsed()) / 1000;
    const double phase = std::fmod(StartPhase + elapsed / Seconds->value(), 1.0);
    const double up = phase < 0.5 ? 2 * phase : 2 - 2 * phase; // 0 at the minimum, 1 at the top
    const auto position = static_cast<int>(std::lround(up * SliderPositions(parameter)));
    Slide(static_cast<int>(*place), position);
}

// The old rows' controls are let go before they are hidden: hiding moves the focus out of an
// edit, which must not confirm its text into the parameter shown next at its place.
void TParametersWindow::BuildRows() {
    for (const TRow& row : Rows) {
        for (QWidget* control : std::initializer_list<QWidget*>{row.Name, row.Minimum, row.Slider,
                                                                row.Maximum, row.Value, row.Remove})
            control->disconnect(this);
    }
    Rows.clear();
    auto* table = new QWidget(this);
    auto* grid = new QGridLayout(table);
    const size_t count = Panel.Parameters().size();
    if (count > 0) {
        for (int column = 0; column < static_cast<int>(std::size(Columns)); ++column) {
            auto* heading = new QLabel(QString::fromUtf8(Columns[column].Heading), table);
            grid->addWidget(heading, 0, column);
        }
    }
    for (size_t place = 0; place < count; ++place)
        Rows.push_back(CreateRow(static_cast<int>(place), *table, *grid));
    grid->setColumnStretch(2, 1);
    delete layout()->replaceWidget(Table, table); // the layout item of the old table
    Table->hide();
    Table->deleteLater();
    Table = table;
}

TParametersWindow::TRow TParametersWindow::CreateRow(int place, QWidget& table, QGridLayout& grid) {
    TRow row;
    const auto edit = [&](const char* name, int column) {
        auto* control = new QLineEdit(&table);
        control->setObjectName(QString::fromUtf8(name));
        control->setFixedWidth(Columns[column].Width);
        grid.addWidget(control, place + 1, column);
        return control;
    };
    row.Name = edit("ParameterName", 0);
    row.Minimum = edit("ParameterMinimum", 1);
    row.Slider = new QSlider(Qt::Horizontal, &table);
    row.Slider->setObjectName(QStringLiteral("ParameterSlider"));
    grid.addWidget(row.Slider, place + 1, 2);
    row.Maximum = edit("ParameterMaximum", 3);
    row.Value = edit("ParameterValue", 4);
    row.Remove = new QPushButton(QStringLiteral("Remove"), &table);
    row.Remove->setObjectName(QStringLiteral("RemoveParameter"));
    row.Remove->setAutoDefault(false);
    grid.addWidget(row.Remove, place + 1, 5);

    connect(row.Name, &QLineEdit::editingFinished, this, [this, place] { ConfirmName(place); });
    const auto confirm = [&](QLineEdit* control, TNumber number) {
        connect(control, &QLineEdit::editingFinished, this,
                [this, place, number] { ConfirmNumber(place, number); });
    };
    confirm(row.Minimum, TNumber::Minimum);
    confirm(row.Maximum, TNumber::Maximum);
    confirm(row.Value, TNumber::Value);
    connect(row.Slider, &QSlider::valueChanged, this,
            [this, place](int position) { Slide(place, position); });
    connect(row.Remove, &QPushButton::clicked, this, [this, place] { Remove(place); });
    return row;
}

void TParametersWindow::ShowRow(const TRow& row, const TFormulaParameter& parameter) {
    const auto show = [](QLineEdit& edit, const QString& text) {
        if (edit.text() != text) edit.setText(text);
    };
    show(*row.Name, FromUtf8(parameter.Name));
    show(*row.Minimum, NumberText(parameter.Min));
    show(*row.Maximum, NumberText(parameter.Max));
    show(*row.Value, NumberText(parameter.Value));
    const QSignalBlocker blocker(row.Slider);
    row.Slider->setRange(0, SliderPositions(parameter));
    row.Slider->setEnabled(row.Slider->maximum() > 0);
    // A slider being moved stays where the hand has it.
    if (!row.Slider->isSliderDown()) row.Slider->setValue(SliderPosition(parameter));
}

void TParametersWindow::Apply(std::vector<TFormulaParameter> parameters) {
    Panel.SetParameters(std::move(parameters));
    if (Panel.HasDrawn()) Panel.RequestFrame();
}

void TParametersWindow::Change(int place, const TFormulaParameter& parameter) {
    std::vector<TFormulaParameter> parameters = Panel.Parameters();
    parameters[static_cast<size_t>(place)] = parameter;
    if (const std::string problem = ParameterTableProblem(parameters); !problem.empty())
        return Refuse(problem);
    Apply(std::move(parameters));
}

void TParametersWindow::Refuse(const std::string& reason) {
    ShowParameters();
    Panel.ShowMessageBox(
        {QString::fromUtf8(ApplicationTitle), QMessageBox::Warning, FromUtf8(reason)});
}

void TParametersWindow::Add() {
    std::vector<TFormulaParameter> parameters = Panel.Parameters();
    if (parameters.size() >= static_cast<size_t>(ParameterTableLimits.MaxParameters)) return;
    parameters.push_back({FreeName(parameters), 0, 0, 1, 0});
    Apply(std::move(parameters));
    NameEdit(static_cast<int>(Rows.size()) - 1)->setFocus(Qt::OtherFocusReason);
    NameEdit(static_cast<int>(Rows.size()) - 1)->selectAll();
}

void TParametersWindow::Remove(int place) {
    std::vector<TFormulaParameter> parameters = Panel.Parameters();
    if (static_cast<size_t>(place) >= parameters.size()) return;
    parameters.erase(parameters.begin() + place);
    Apply(std::move(parameters));
}

// A text that is the parameter's own already (confirmed once more as a box takes the focus)
// changes nothing.
void TParametersWindow::ConfirmName(int place) {
    const std::vector<TFormulaParameter>& parameters = Panel.Parameters();
    if (static_cast<size_t>(place) >= parameters.size()) return;
    TFormulaParameter parameter = parameters[static_cast<size_t>(place)];
    const std::string name = NameEdit(place)->text().toStdString();
    if (name == parameter.Name) return;
    if (const std::string problem = ParameterNameProblem(name); !problem.empty())
        return Refuse(problem);
    parameter.Name = name;
    Change(place, parameter);
}

// The numbers are read as the panel reads its own, the others as they are; a new minimum or
// maximum takes the value into the range.
void TParametersWindow::ConfirmNumber(int place, TNumber number) {
    const std::vector<TFormulaParameter>& parameters = Panel.Parameters();
    if (static_cast<size_t>(place) >= parameters.size()) return;
    const TFormulaParameter& old = parameters[static_cast<size_t>(place)];
    const TRow row = Row(place);
    QLineEdit* const edit = number == TNumber::Value     ? row.Value
                            : number == TNumber::Minimum ? row.Minimum
                                                         : row.Maximum;
    const std::string typed = edit->text().toStdString();
    const double oldNumber = number == TNumber::Value     ? old.Value
                             : number == TNumber::Minimum ? old.Min
                                                          : old.Max;
    if (typed == ParameterNumberText(oldNumber)) return;
    const std::string minimum = number == TNumber::Minimum ? typed : ParameterNumberText(old.Min);
    const std::string maximum = number == TNumber::Maximum ? typed : ParameterNumberText(old.Max);
    const std::string step = ParameterNumberText(old.Step);
    std::vector<std::string_view> numbers{number == TNumber::Value ? std::string_view(typed)
                                                                   : std::string_view(minimum),
                                          minimum, maximum};
    if (old.Step > 0) numbers.push_back(step);
    TFormulaParameter read;
    if (const std::string problem = ReadParameterTexts(old.Name, numbers, read); !problem.empty())
        return Refuse(old.Name + ": " + problem);
    if (number != TNumber::Value) read.Value = std::clamp(old.Value, read.Min, read.Max);
    if (read == old) return ShowParameters(); // "0.50" for 0.5: the text as the others show it
    Change(place, read);
}

void TParametersWindow::Slide(int place, int position) {
    const std::vector<TFormulaParameter>& parameters = Panel.Parameters();
    if (static_cast<size_t>(place) >= parameters.size()) return;
    TFormulaParameter parameter = parameters[static_cast<size_t>(place)];
    const double value = SliderValue(parameter, position);
    if (value == parameter.Value) return;
    parameter.Value = value;
    Change(place, parameter);
}
