// The scene's parameters in the desktop program: scene files and examples bring them to every
// drawing, the Parameters window's sliders and fields change them and redraw, and what the
// window refuses changes nothing. The pictures are checked against linpersp-render's, run
// in-process through its command.
#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "core/command/render_run.h"
#include "core/drawing/examples.h"
#include "core/formula/formula_parameters.h"
#include "tests/support/test_scenes.h"
#include "windows/ControlPanel.h"
#include "windows/command_line.h"
#include "windows/parameters_window.h"
#include "windows/view_menu.h"
#include "windows/view_window.h"

namespace {

// The picture as a PPM file holds it: the header, then red, green, blue for each pixel.
QByteArray AsPpm(const TPicture& picture) {
    QByteArray bytes =
        QStringLiteral("P6\n%1 %2\n255\n").arg(picture.Width()).arg(picture.Height()).toLatin1();
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const TColor colour = picture.PixelAt(x, y);
            bytes.append(static_cast<char>(colour.Red));
            bytes.append(static_cast<char>(colour.Green));
            bytes.append(static_cast<char>(colour.Blue));
        }
    }
    return bytes;
}

std::string Param(const TFormulaParameter& parameter) {
    return parameter.Name + "=" + ParameterNumberText(parameter.Value);
}

} // namespace

class TParametersWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void ASceneFileBringsItsParametersToEveryDrawing();
    void AParameterExampleDrawsWithItsParameter();
    void MovingASliderRedrawsAtItsValue();
    void TheNewestValueWaitsForTheDrawingUnderWay();
    void ATypedNumberSetsTheParameter();
    void ARefusedNameOrNumberChangesNothing_data();
    void ARefusedNameOrNumberChangesNothing();
    void ParametersAreAddedUpToTheLimitAndRemoved();
    void SliderPositionsGiveShortValuesAndReachTheEnds();
    void PlayGoesUpAndBackDownUntilPaused();
    void AFrameThatFailsStopsTheAnimation();
    void EscDuringAFrameStopsTheAnimation();
    void TheViewMenuPausesTheAnimation();
    void TabGoesRowByRowThenToTheButtons();

  private:
    TDraw3D& View() { return Panel->ViewWindow(); }
    TParametersWindow& Window() { return Panel->ParametersWindow(); }
    QAction* Action(const QString& text);
    void Answer(const QString& name);
    QByteArray Read(const QString& name);
    QString Write(const QString& name, const QByteArray& text);
    // linpersp-render's picture for the arguments, as a PPM file's bytes (empty when it fails).
    QByteArray Render(std::vector<std::string> arguments);
    // The tube scene opened from its file by the menu and drawn.
    QString OpenTube();

    std::unique_ptr<TControl_Panel> Panel;
    std::vector<TMessage> Messages;
    QTemporaryDir Folder;
};

void TParametersWindowTest::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    Panel = std::make_unique<TControl_Panel>(
        [this](const TMessage& message) { Messages.push_back(message); });
    Panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(&View()));
    QVERIFY(Folder.isValid());
}

void TParametersWindowTest::init() {
    Panel->ShowTexts(TPanelTexts{});
    Panel->SetObjects({});
    Panel->SetParameters({});
    Panel->SetOptions(TSurfaceOptions{});
    QTest::mouseClick(Panel->StartButton(), Qt::LeftButton);
    QTRY_VERIFY(!Panel->Busy());
    Messages.clear();
}

QAction* TParametersWindowTest::Action(const QString& text) {
    for (QMenu* menu : View().findChildren<QMenu*>()) {
        for (QAction* action : menu->actions()) {
            if (action->text().remove(QLatin1Char('&')) == text) return action;
        }
    }
    return nullptr;
}

void TParametersWindowTest::Answer(const QString& name) {
    Panel->ViewMenu().SetFileChooser(
        [this, name](TFileQuestion&) { return Folder.filePath(name); });
}

QByteArray TParametersWindowTest::Read(const QString& name) {
    QFile file(Folder.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString TParametersWindowTest::Write(const QString& name, const QByteArray& text) {
    QFile file(Folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) return {};
    return file.fileName();
}

QByteArray TParametersWindowTest::Render(std::vector<std::string> arguments) {
    QFile::remove(Folder.filePath(QStringLiteral("render.ppm")));
    arguments.push_back("-o");
    arguments.push_back(Folder.filePath(QStringLiteral("render.ppm")).toStdString());
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    if (RunRenderCommand(views, false, nullptr, "test") != 0) return {};
    return Read(QStringLiteral("render.ppm"));
}

QString TParametersWindowTest::OpenTube() {
    const QString path = Write(QStringLiteral("tube.scene"), TubeScene);
    Answer(QStringLiteral("tube.scene"));
    Action(QStringLiteral("Open inputs..."))->trigger();
    return path;
}

// The file's t reaches the panel's surface and the curve: the picture is the renderer's for the
// file, differs from its picture at another value, and is saved as such; the scene saved again
// keeps the parameter.
void TParametersWindowTest::ASceneFileBringsItsParametersToEveryDrawing() {
    const std::string tube = OpenTube().toStdString();
    QTRY_VERIFY(!Panel->Busy());
    QVERIFY(Messages.empty());
    const std::vector<TFormulaParameter> declared{{"t", 1.5, 0.5, 3, 0}};
    QCOMPARE(Panel->Parameters(), declared);
    QCOMPARE(Panel->ShownParameters(), declared);
    const QByteArray rendered = Render({"--scene", tube});
    QVERIFY(!rendered.isEmpty());
    QCOMPARE(AsPpm(View().Picture()), rendered);
    QVERIFY(rendered != Render({"--scene", tube, "--param", "t=1"}));

    Answer(QStringLiteral("shown.ppm"));
    Panel->ViewMenu().SavePictureAs();
    QVERIFY(Messages.empty());
    QCOMPARE(Read(QStringLiteral("shown.ppm")), rendered);

    Answer(QStringLiteral("again.scene"));
    Action(QStringLiteral("Save inputs as..."))->trigger();
    const QByteArray saved = Read(QStringLiteral("again.scene"));
    QVERIFY(saved.contains("\nparam = t 1.5 0.5 3\n"));
    QCOMPARE(Render({"--scene", Folder.filePath(QStringLiteral("again.scene")).toStdString()}),
             rendered);
    // The program's command line opens it alike.
    Panel->SetParameters({});
    OpenScene(*Panel, tube);
    QCOMPARE(Panel->Parameters(), declared);
    // The window shows it.
    QCOMPARE(Window().NameEdit(0)->text(), QStringLiteral("t"));
    QCOMPARE(Window().MinimumEdit(0)->text(), QStringLiteral("0.5"));
    QCOMPARE(Window().MaximumEdit(0)->text(), QStringLiteral("3"));
    QCOMPARE(Window().ValueEdit(0)->text(), QStringLiteral("1.5"));
    QVERIFY(Window().NameEdit(1) == nullptr);
}

// Each example that teaches with a parameter draws as the renderer draws its texts with it; a
// plain example afterwards leaves none.
void TParametersWindowTest::AParameterExampleDrawsWithItsParameter() {
    QVERIFY(ParameterExamples().size() >= 2);
    for (const TExample& example : ParameterExamples()) {
        const QString name =
            QString::fromUtf8(example.Name.data(), static_cast<qsizetype>(example.Name.size()));
        QAction* action = Action(name);
        QVERIFY2(action != nullptr, qPrintable(name));
        action->trigger();
        QTRY_VERIFY(!Panel->Busy());
        QVERIFY(Messages.empty());
        QCOMPARE(Panel->Parameters(), ParametersOf(example));
        Answer(QStringLiteral("example.scene"));
        Action(QStringLiteral("Save inputs as..."))->trigger();
        const std::string scene = Folder.filePath(QStringLiteral("example.scene")).toStdString();
        const TFormulaParameter parameter = ParametersOf(example).front();
        QCOMPARE(AsPpm(View().Picture()), Render({"--scene", scene, "--param", Param(parameter)}));
    }
    Action(QStringLiteral("Sphere"))->trigger();
    QTRY_VERIFY(!Panel->Busy());
    QVERIFY(Panel->Parameters().empty());
    QVERIFY(Window().NameEdit(0) == nullptr);
}

// A slider moved by its keys and set by the hand draws a frame at its value, the renderer's
// picture with that value; the value field follows.
void TParametersWindowTest::MovingASliderRedrawsAtItsValue() {
    const std::string tube = OpenTube().toStdString();
    QTRY_VERIFY(!Panel->Busy());
    Window().Open();
    QSlider* slider = Window().Slider(0);
    QCOMPARE(slider->maximum(), 1000);
    QCOMPARE(slider->value(), 400); // 1.5 in 0.5 to 3
    const QByteArray before = AsPpm(View().Picture());
    QTest::keyClick(slider, Qt::Key_PageUp);
    QTRY_VERIFY(!Panel->Busy());
    QVERIFY(slider->value() > 400);
    const TFormulaParameter moved = Panel->Parameters().front();
    QCOMPARE(moved.Value, SliderValue(moved, slider->value()));
    QCOMPARE(Panel->ShownParameters(), Panel->Parameters());
    QCOMPARE(Window().ValueEdit(0)->text(),
             QString::fromStdString(ParameterNumberText(moved.Value)));
    const QByteArray after = AsPpm(View().Picture());
    QVERIFY(after != before);
    QCOMPARE(after, Render({"--scene", tube, "--param", Param(moved)}));

    slider->setValue(1000);
    QTRY_VERIFY(!Panel->Busy());
    QCOMPARE(Panel->Parameters().front().Value, 3.0);
    QCOMPARE(Window().ValueEdit(0)->text(), QStringLiteral("3"));
    QCOMPARE(AsPpm(View().Picture()), Render({"--scene", tube, "--param", "t=3"}));
    QVERIFY(Messages.empty());
}

// Values set while a drawing runs wait for its end; then one frame draws the newest of them.
void TParametersWindowTest::TheNewestValueWaitsForTheDrawingUnderWay() {
    OpenTube();
    QTRY_VERIFY(!Panel->Busy());
    TPanelTexts slow = Panel->Texts();
    // A term of some thousand multiplications at each point that adds 0: the drawing lasts
    // well beyond the first look in at its events.
    slow[TEdit::RovZ] += "+0*(0.9999+r*s/1000000)^999";
    Panel->ShowTexts(slow);
    Answer(QStringLiteral("slow.scene"));
    Action(QStringLiteral("Save inputs as..."))->trigger();
    QSlider* slider = Window().Slider(0);
    bool setWhileDrawing = false;
    QTimer watcher;
    watcher.setInterval(5);
    connect(&watcher, &QTimer::timeout, this, [&] {
        if (!Panel->Busy()) return;
        watcher.stop();
        for (const int position : {100, 700, 250})
            slider->setValue(position);
        setWhileDrawing = Panel->Busy() && Panel->ShownParameters().front().Value == 1.5;
    });
    watcher.start();
    QTest::mouseClick(Panel->StartButton(), Qt::LeftButton);
    QVERIFY(setWhileDrawing);
    QTRY_VERIFY_WITH_TIMEOUT(!Panel->Busy(), 60000);
    QCOMPARE(Panel->ShownParameters().front().Value, 1.125); // 0.5 + 2.5 * 250 / 1000
    QCOMPARE(AsPpm(View().Picture()),
             Render({"--scene", Folder.filePath(QStringLiteral("slow.scene")).toStdString(),
                     "--param", "t=1.125"}));
    QVERIFY(Messages.empty());
}

// A number in range typed into the value field sets it and moves the slider; a new range takes
// the value into it.
void TParametersWindowTest::ATypedNumberSetsTheParameter() {
    const std::string tube = OpenTube().toStdString();
    QTRY_VERIFY(!Panel->Busy());
    QLineEdit* value = Window().ValueEdit(0);
    value->setText(QStringLiteral("2.75"));
    emit value->editingFinished();
    QTRY_VERIFY(!Panel->Busy());
    QCOMPARE(Panel->Parameters().front(), (TFormulaParameter{"t", 2.75, 0.5, 3, 0}));
    QCOMPARE(Window().Slider(0)->value(), 900);
    QCOMPARE(AsPpm(View().Picture()), Render({"--scene", tube, "--param", "t=2.75"}));

    QLineEdit* maximum = Window().MaximumEdit(0);
    maximum->setText(QStringLiteral("2"));
    emit maximum->editingFinished();
    QTRY_VERIFY(!Panel->Busy());
    QCOMPARE(Panel->Parameters().front(), (TFormulaParameter{"t", 2, 0.5, 2, 0}));
    QCOMPARE(Window().ValueEdit(0)->text(), QStringLiteral("2"));
    QCOMPARE(Window().Slider(0)->value(), 1000);
    QCOMPARE(AsPpm(View().Picture()), Render({"--scene", tube, "--param", "t=2"}));
    QVERIFY(Messages.empty());
}

void TParametersWindowTest::ARefusedNameOrNumberChangesNothing_data() {
    QTest::addColumn<int>("field"); // 0 name, 1 minimum, 2 maximum, 3 value
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("function") << 0 << "sin"
                              << "'sin' is a function's name";
    QTest::newRow("own") << 0 << "R"
                         << "'R' is the formulas' own (r, s and pi cannot be parameters)";
    QTest::newRow("twice") << 0 << "U"
                           << "u is declared twice";
    QTest::newRow("empty") << 0 << ""
                           << "a parameter needs a name";
    QTest::newRow("markup") << 0 << "<b>t</b>"
                            << "not a parameter's name (a letter, then letters or digits)";
    QTest::newRow("long") << 0 << "abcdefghijklm"
                          << "a parameter's name has at most 12 characters";
    QTest::newRow("outside") << 3 << "5"
                             << "t: the value 5 is outside 0.5 to 3";
    QTest::newRow("comma") << 3 << "2,5"
                           << "t: not a number: '2,5'";
    QTest::newRow("huge") << 3 << "1e999"
                          << "t: not a number: '1e999'";
    QTest::newRow("crossed") << 1 << "4"
                             << "t: the minimum 4 is more than the maximum 3";
    QTest::newRow("maximum") << 2 << "x"
                             << "t: not a number: 'x'";
}

// The message is the core's, in a box of the program's title as plain text; the table, the
// window's texts and the picture stay, and nothing is drawn.
void TParametersWindowTest::ARefusedNameOrNumberChangesNothing() {
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    OpenTube();
    QTRY_VERIFY(!Panel->Busy());
    std::vector<TFormulaParameter> parameters = Panel->Parameters();
    parameters.push_back({"u", 0, 0, 1, 0});
    Panel->SetParameters(parameters);
    const QByteArray picture = AsPpm(View().Picture());
    QLineEdit* const edits[] = {Window().NameEdit(0), Window().MinimumEdit(0),
                                Window().MaximumEdit(0), Window().ValueEdit(0)};
    const QString before = edits[field]->text();
    edits[field]->setText(text);
    emit edits[field]->editingFinished();
    QVERIFY(!Panel->Busy());
    QCOMPARE(Messages.size(), size_t{1});
    QCOMPARE(Messages[0].Caption, QStringLiteral("linpersp"));
    QCOMPARE(Messages[0].Text, message);
    QCOMPARE(Panel->Parameters(), parameters);
    QCOMPARE(edits[field]->text(), before);
    // Confirmed once more, as when the box takes the focus: no second box.
    emit edits[field]->editingFinished();
    QCOMPARE(Messages.size(), size_t{1});
    QTest::qWait(20);
    QVERIFY(!Panel->Busy());
    QCOMPARE(AsPpm(View().Picture()), picture);
}

// Added parameters take free names that formulas may use; Add stops at eight; Remove takes the
// row's own. A formula naming a parameter that is gone gets the program's message.
void TParametersWindowTest::ParametersAreAddedUpToTheLimitAndRemoved() {
    Window().Open();
    for (int k = 0; k < ParameterTableLimits.MaxParameters; ++k) {
        QVERIFY(Window().AddButton()->isEnabled());
        QTest::mouseClick(Window().AddButton(), Qt::LeftButton);
        QTRY_VERIFY(!Panel->Busy());
    }
    QVERIFY(!Window().AddButton()->isEnabled());
    std::vector<std::string> names;
    for (const TFormulaParameter& parameter : Panel->Parameters()) {
        QCOMPARE(ParameterRangeProblem(parameter), std::string());
        names.push_back(parameter.Name);
    }
    QCOMPARE(names, (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h"}));
    QVERIFY(Messages.empty());
    TPanelTexts texts;
    texts[TEdit::RovZ] = "b*r*s";
    Panel->ShowTexts(texts);
    Window().ValueEdit(1)->setText(QStringLiteral("0.5"));
    emit Window().ValueEdit(1)->editingFinished();
    QTRY_VERIFY(!Panel->Busy());
    QVERIFY(Messages.empty());
    QCOMPARE(AsPpm(View().Picture()), Render({"--fz", "b*r*s", "--param", "b=0.5:0:1"}));

    QTest::mouseClick(Window().RemoveButton(1), Qt::LeftButton);
    QCOMPARE(Panel->Parameters().size(), size_t{7});
    QCOMPARE(Window().NameEdit(1)->text(), QStringLiteral("c"));
    QVERIFY(Window().AddButton()->isEnabled());
    QTRY_VERIFY(!Panel->Busy());
    QCOMPARE(Messages.size(), size_t{1});
    QCOMPARE(Messages[0].Text, QStringLiteral("Chybny vyraz"));
    QTest::mouseClick(Window().AddButton(), Qt::LeftButton);
    QCOMPARE(Panel->Parameters().back().Name, std::string("b"));
}

// Spacing of a thousandth of the range gives values of a few decimals; steps give the slider
// their positions; a range of one value gives one position; the ends are the range's own.
void TParametersWindowTest::SliderPositionsGiveShortValuesAndReachTheEnds() {
    struct TRow {
        TFormulaParameter Parameter;
        int Positions;
        int Position;
        double Value;
    };
    const TRow rows[] = {
        {{"t", 0, 0, 1, 0}, 1000, 300, 0.3},
        {{"t", 0, 0, 1, 0}, 1000, 1000, 1},
        {{"t", 0, -0.1, 0.1, 0}, 1000, 501, 0.0002},
        {{"t", 0.5, 0.5, 3, 0}, 1000, 250, 1.125},
        {{"k", 0, -0.5, 0.8, 0.05}, 26, 26, 0.8},
        {{"k", 0, -0.5, 0.8, 0.05}, 26, 7, -0.15},
        {{"k", 0, 0, 1, 0.3}, 3, 3, 0.9}, // the last step short of the maximum
        {{"k", 0, 0, 1, 1e-6}, 1000, 1, 0.001},
        {{"w", 2, 2, 2, 0}, 0, 5, 2},
        {{"w", 0, -1e308, 1e308, 0}, 1000, 500, 0},
        {{"w", 0, -1e308, 1e308, 0}, 1000, 0, -1e308},
        {{"w", 0, 1e-30, 3e-30, 0}, 1000, 1000, 3e-30},
    };
    for (const TRow& row : rows) {
        const std::string trace =
            row.Parameter.Name + " " + ParameterNumberText(row.Parameter.Min) + ".." +
            ParameterNumberText(row.Parameter.Max) + " at " + std::to_string(row.Position);
        QVERIFY2(SliderPositions(row.Parameter) == row.Positions, trace.c_str());
        QVERIFY2(SliderValue(row.Parameter, row.Position) == row.Value, trace.c_str());
        TFormulaParameter at = row.Parameter;
        at.Value = row.Value;
        QVERIFY2(SliderPosition(at) == std::min(row.Position, row.Positions), trace.c_str());
    }
}

// The values climb from where the value stood to the top and come back down, each a
// position of the slider; paused, the value stays and the picture is the renderer's for it.
void TParametersWindowTest::PlayGoesUpAndBackDownUntilPaused() {
    const std::string tube = OpenTube().toStdString();
    std::vector<TFormulaParameter> parameters = Panel->Parameters();
    parameters.insert(parameters.begin(), {"u", 0, 0, 1, 0}); // t is the second
    Panel->SetParameters(parameters);
    Window().Open();
    Window().AnimatedChoice()->setCurrentIndex(1);
    Window().SecondsBox()->setValue(2);
    std::vector<double> values;
    const QMetaObject::Connection watch =
        connect(Panel.get(), &TControl_Panel::ParametersChanged, this,
                [&] { values.push_back(Panel->Parameters()[1].Value); });
    QTest::mouseClick(Window().PlayButton(), Qt::LeftButton);
    QVERIFY(Window().Playing());
    QCOMPARE(Window().PlayButton()->text(), QStringLiteral("Pause"));
    QTest::qWait(1000); // up from 1.5 to 3 in 0.6 s, then down to 0.5 by 1.6 s
    QTest::mouseClick(Window().PlayButton(), Qt::LeftButton);
    disconnect(watch);
    QVERIFY(!Window().Playing());
    QCOMPARE(Window().PlayButton()->text(), QStringLiteral("Play"));
    QVERIFY2(values.size() >= 5, std::to_string(values.size()).c_str());
    const auto top = std::max_element(values.begin(), values.end());
    QVERIFY(*top > 2.5);
    QVERIFY(std::is_sorted(values.begin(), top));
    QVERIFY(std::is_sorted(values.rbegin(), std::make_reverse_iterator(top)));
    QVERIFY(values.back() < *top);
    for (const double value : values) {
        TFormulaParameter at = Panel->Parameters()[1];
        at.Value = value;
        QCOMPARE(SliderValue(at, SliderPosition(at)), value);
        QVERIFY(value >= 0.5 && value <= 3);
    }
    QCOMPARE(Panel->Parameters()[0].Value, 0.0);
    QTRY_VERIFY(!Panel->Busy());
    const TFormulaParameter paused = Panel->Parameters()[1];
    QCOMPARE(paused.Value, values.back());
    QCOMPARE(Panel->ShownParameters()[1], paused);
    QTest::qWait(100);
    QCOMPARE(Panel->Parameters()[1], paused);
    QCOMPARE(AsPpm(View().Picture()), Render({"--scene", tube, "--param", Param(paused)}));
    QVERIFY(Messages.empty());
}

// Past t = 2 the formula fails: its message is shown once, and the animation stops there.
void TParametersWindowTest::AFrameThatFailsStopsTheAnimation() {
    OpenTube();
    TPanelTexts texts = Panel->Texts();
    texts[TEdit::RovZ] = "t*sin(s)+sqrt(2-t)";
    Panel->ShowTexts(texts);
    Window().SecondsBox()->setValue(2);
    QTest::mouseClick(Window().PlayButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!Window().Playing(), 5000);
    QTRY_VERIFY(!Panel->Busy());
    QCOMPARE(Messages.size(), size_t{1});
    QCOMPARE(Messages[0].Text, QStringLiteral("Záporný argument odmocniny"));
    QVERIFY(Panel->ShownParameters().front().Value > 2);
    const std::vector<TFormulaParameter> stopped = Panel->Parameters();
    QTest::qWait(100);
    QCOMPARE(Panel->Parameters(), stopped);
    QCOMPARE(Messages.size(), size_t{1});
}

void TParametersWindowTest::EscDuringAFrameStopsTheAnimation() {
    OpenTube();
    TPanelTexts slow = Panel->Texts();
    slow[TEdit::RovZ] += "+0*(0.9999+r*s/1000000)^999";
    Panel->ShowTexts(slow);
    // Esc while a frame of the animation is drawn, which happens inside the event loop's turn.
    bool stopped = false;
    QTimer watcher;
    watcher.setInterval(5);
    connect(&watcher, &QTimer::timeout, this, [&] {
        if (stopped || !Panel->Busy() || Panel->ShownParameters().front().Value == 1.5) return;
        stopped = true;
        QTest::keyClick(&View(), Qt::Key_Escape);
    });
    watcher.start();
    QTest::mouseClick(Window().PlayButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(stopped, 10000);
    QTRY_VERIFY(!Window().Playing());
    QTRY_VERIFY(!Panel->Busy());
    const std::vector<TFormulaParameter> reached = Panel->Parameters();
    QTest::qWait(100);
    QCOMPARE(Panel->Parameters(), reached);
    QVERIFY(!Panel->Busy());
    QVERIFY(Messages.empty());
}

// The menu's items do nothing while a drawing runs; the menu opened stops the frames coming.
void TParametersWindowTest::TheViewMenuPausesTheAnimation() {
    OpenTube();
    QTest::mouseClick(Window().PlayButton(), Qt::LeftButton);
    QVERIFY(Window().Playing());
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(250, 250),
                            View().mapToGlobal(QPoint(250, 250)));
    QApplication::sendEvent(&View(), &event);
    QVERIFY(!Window().Playing());
    QMenu& menu = Panel->ViewMenu().Menu();
    QTRY_VERIFY(menu.isVisible());
    menu.close();
    QTRY_VERIFY(!Panel->Busy());
}

// Each row's controls in their order, the rows in theirs, then the buttons below them.
void TParametersWindowTest::TabGoesRowByRowThenToTheButtons() {
    Panel->SetParameters({{"a", 0, 0, 1, 0}, {"b", 0, 0, 1, 0}});
    TParametersWindow& window = Window();
    const std::vector<QWidget*> order{
        window.NameEdit(0),  window.MinimumEdit(0),   window.Slider(0),    window.MaximumEdit(0),
        window.ValueEdit(0), window.RemoveButton(0),  window.NameEdit(1),  window.MinimumEdit(1),
        window.Slider(1),    window.MaximumEdit(1),   window.ValueEdit(1), window.RemoveButton(1),
        window.AddButton(),  window.AnimatedChoice(), window.SecondsBox(), window.PlayButton()};
    for (size_t k = 1; k < order.size(); ++k) {
        QWidget* next = order[k - 1]->nextInFocusChain();
        // A spin box's own line edit comes after it.
        while (next != order[k] &&
               (order[k - 1]->isAncestorOf(next) || next->focusPolicy() == Qt::NoFocus))
            next = next->nextInFocusChain();
        QVERIFY2(next == order[k], std::to_string(k).c_str());
    }
}

QTEST_MAIN(TParametersWindowTest)
#include "parameters_window_test.moc"
