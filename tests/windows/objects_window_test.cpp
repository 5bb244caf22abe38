// The Objects window and the scene's objects in the desktop program: adding, editing, hiding and
// removing an object redraws the picture the core draws for the same scene; messages from an
// object name it and put the focus in its field; colours, refused values and the limit of
// objects; the saved picture, the examples and the scene files carry the objects.
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "core/drawing/examples.h"
#include "core/drawing/parameters.h"
#include "core/drawing/scene_drawing.h"
#include "core/drawing/scene_objects.h"
#include "core/drawing/surface_drawing.h"
#include "tests/support/test_support.h"
#include "windows/ControlPanel.h"
#include "windows/command_line.h"
#include "windows/objects_window.h"
#include "windows/view_menu.h"
#include "windows/view_window.h"

namespace {

// Prepares the image before it is drawn on. CoreScene and CorePlain both start from it and return
// it as it is when the texts cannot be read.
TPicture EmptyPicture() {
    TPicture picture;
    picture.PrepareImage(PictureWidth, PictureHeight);
    return picture;
}

// The picture Start draws from the texts, options and objects, as the core draws it afresh.
TPicture CoreScene(const TPanelTexts& texts, const TSurfaceOptions& options,
                   const std::vector<TSceneObject>& objects) {
    TPicture picture = EmptyPicture();
    TDrawingInputs inputs;
    // A true result means the texts were refused. The undrawn picture then comes back, so a test
    // with bad texts has to check the messages and not the picture.
    if (ReadParameters(texts, inputs)) return picture;
    inputs.Options = options;
    inputs.Objects = objects;
    // The sampling is new on each call, so nothing from an earlier frame can enter the result. The
    // program's own picture may come after many edits and still has to equal this one.
    TSceneSampling scene;
    TNoWindowHost host;
    TDrawingReport report;
    DrawScene(inputs, scene, picture, host, report);
    return picture;
}

// The panel's surface alone, as the program drew it before scenes had objects.
TPicture CorePlain(const TPanelTexts& texts, const TSurfaceOptions& options) {
    TPicture picture = EmptyPicture();
    TDrawingInputs inputs;
    if (ReadParameters(texts, inputs)) return picture;
    inputs.Options = options;
    TSurfaceSampling sampling;
    TNoWindowHost host;
    TDrawingReport report;
    // This goes through DrawSurface and not DrawScene, so a match with the program's picture shows
    // that a scene with no visible object gives the same bytes as the plain surface drawing.
    DrawSurface(inputs, sampling, picture, host, report);
    return picture;
}

// Compares the sizes first, because the byte count is taken from one picture and is then used to
// read both. The && keeps memcmp from running on pictures of different sizes.
bool SamePicture(const TPicture& one, const TPicture& other) {
    return one.Width() == other.Width() && one.Height() == other.Height() &&
           std::memcmp(one.Bytes(), other.Bytes(),
                       static_cast<size_t>(one.BytesPerLine()) * one.Height()) == 0;
}

// A string_view need not end with a zero byte, so the length is passed along with the pointer.
QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// An object with its kind's defaults, the colours of its number, and some fields changed.
TSceneObject Object(TObjectKind kind, int number,
                    std::initializer_list<std::pair<const char*, const char*>> fields = {}) {
    // The texts are written straight into the object without the form's checks. That is how a test
    // can put a formula such as "sin x" into a scene without typing it.
    TSceneObject object = NewSceneObject(kind, number);
    for (const auto& [name, text] : fields)
        object.Text(name) = text;
    return object;
}

// Gives the field's place in ObjectFields(kind), which is the number FieldControl takes. The same
// name may sit at different places in different kinds, so the kind has to be that of the selected
// object. A name the kind lacks gives -1.
int FieldOf(TObjectKind kind, const char* name) {
    return FindObjectField(kind, name).value_or(-1);
}

} // namespace

// One panel serves nearly all the tests, so its windows, menus and choosers carry over from one
// test to the next. StartWith resets the texts, options, objects and messages but neither opens
// nor closes the Objects window, so a test that depends on the window being open or closed sets
// that itself.
class TObjectsWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test runs this once, before the first test, and runs init before each test and before
    // each row of a test that has data. A slot ending in _data supplies the rows for the test of
    // the same name.
    void initTestCase();
    void init();
    void TheMenuOpensTheWindow();
    void AddingEditingHidingAndRemovingRedrawTheCoresScene();
    void ExactHidingAndAxesDrawTheScene_data();
    void ExactHidingAndAxesDrawTheScene();
    void AMessageFromAnObjectNamesItAndFocusesItsField_data();
    void AMessageFromAnObjectNamesItAndFocusesItsField();
    void TheSurfacesOwnMessagesStayBare();
    void AColourIsChosenAndShown();
    void AValueNotOfItsFieldIsRefused_data();
    void AValueNotOfItsFieldIsRefused();
    void LeavingAnEditForAnotherObjectConfirmsItsText();
    void ABoxShowsTypedMarkupAsText();
    void NoMoreThanFifteenObjectsAreAdded();
    void ChangesWhileADrawingRunsAreDrawnAfterIt();
    void SavingThePictureWritesTheCoresScene();
    void APlainExampleLeavesNoObject();
    void AnExampleBringsItsObjectsAndChoices();
    void ScenesCarryTheObjectsHidingAndAxes();

  private:
    // This and Window() go through Panel, so they can be used only once initTestCase has made it.
    TDraw3D& View() { return Panel->ViewWindow(); }
    TObjectsWindow& Window() { return Panel->ObjectsWindow(); }
    QAction* Action(const QString& text);
    // Waits for the frame asked for, then compares the picture with the core's of the scene.
    void ExpectCoresScene();
    // Gives nullptr when no object is selected or when the field's control is not a line edit, as
    // with colours and switches.
    QLineEdit* FieldEdit(const char* name);
    // Types text into the selected object's edit and presses Enter.
    void Type(const char* field, const QString& text);
    void StartWith(const TPanelTexts& texts, const TSurfaceOptions& options,
                   const std::vector<TSceneObject>& objects);
    void AnswerFile(const QString& name);
    QByteArray Read(const QString& name);

    // Made in initTestCase and shared by the tests. ABoxShowsTypedMarkupAsText makes a second
    // panel of its own.
    std::unique_ptr<TControl_Panel> Panel;
    // Filled by the handler given to Panel, in the order the messages come. A test that provokes a
    // message counts the entries, so it has to start from an empty list.
    std::vector<TMessage> Messages;
    // The answer the colour chooser gives at the next click on a colour button. An empty value
    // stands for a cancelled dialog. It keeps its value between tests, so a test sets it before it
    // clicks.
    std::optional<QColor> ColourAnswer;
    // The title and the initial colour of the latest question, kept so that a test can check what
    // the form asked the chooser.
    QString ColourTitle;
    QColor ColourOffered;
    // Holds the files the tests save, and is removed with its contents when the test object is
    // destroyed.
    QTemporaryDir Folder;
};

void TObjectsWindowTest::initTestCase() {
    // Without this, Qt would quit the application when the last visible window closes, in the
    // middle of the run.
    QApplication::setQuitOnLastWindowClosed(false);
    // With a handler given, messages are recorded and no modal box opens, so a test can go on
    // without anyone to close it.
    Panel = std::make_unique<TControl_Panel>(
        [this](const TMessage& message) { Messages.push_back(message); });
    Panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(&View()));
    // The lambda reads ColourAnswer when it is called, so a test can change the answer without
    // setting a new chooser.
    Window().SetColourChooser([this](const QColor& initial, const QString& title) {
        ColourOffered = initial;
        ColourTitle = title;
        return ColourAnswer;
    });
    QVERIFY(Folder.isValid());
}

// Every test starts from a drawn picture of the defaults, without objects or messages.
void TObjectsWindowTest::init() {
    StartWith(TPanelTexts{}, TSurfaceOptions{}, {});
}

void TObjectsWindowTest::StartWith(const TPanelTexts& texts, const TSurfaceOptions& options,
                                   const std::vector<TSceneObject>& objects) {
    // Texts, options and objects are all set before Start is pressed, so that its drawing takes
    // the three together. The messages are cleared last, after the wait, which also drops those
    // that the set-up itself caused.
    Panel->ShowTexts(texts);
    Panel->SetOptions(options);
    Panel->SetObjects(objects);
    QTest::mouseClick(Panel->StartButton(), Qt::LeftButton);
    QTRY_VERIFY(!Panel->Busy());
    Messages.clear();
}

QAction* TObjectsWindowTest::Action(const QString& text) {
    for (QMenu* menu : View().findChildren<QMenu*>()) {
        for (QAction* action : menu->actions()) {
            // Menu texts may hold an & that marks the shortcut letter, so it is taken out before
            // comparing. text() returns a copy, so the action's own text is left as it was. The
            // first match in any of the view's menus is returned.
            if (action->text().remove(QLatin1Char('&')) == text) return action;
        }
    }
    return nullptr;
}

void TObjectsWindowTest::ExpectCoresScene() {
    // The expected picture is drawn from the panel's own texts, options and objects. It shows that
    // the picture fits the state and not that the state is right, so the tests compare
    // Panel->Objects() or Panel->Options() with values of their own as well. The wait comes first
    // because a change may still have a frame to draw.
    QTRY_VERIFY(!Panel->Busy());
    QVERIFY(SamePicture(View().Picture(),
                        CoreScene(Panel->Texts(), Panel->Options(), Panel->Objects())));
}

QLineEdit* TObjectsWindowTest::FieldEdit(const char* name) {
    const int selected = Window().Selected();
    if (selected < 0) return nullptr;
    // The kind is looked up from the selected object because the form, and so the place of a
    // field, depends on it.
    const TObjectKind kind = Panel->Objects()[static_cast<size_t>(selected)].Kind;
    return qobject_cast<QLineEdit*>(Window().FieldControl(FieldOf(kind, name)));
}

void TObjectsWindowTest::Type(const char* field, const QString& text) {
    QLineEdit* edit = FieldEdit(field);
    QVERIFY2(edit != nullptr, field);
    edit->setFocus(Qt::OtherFocusReason);
    // With the whole text selected, the first key replaces it. Typing r*s+1 over the default 0
    // gives r*s+1 and leaves nothing of the old text.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

void TObjectsWindowTest::AnswerFile(const QString& name) {
    // The question is ignored, so the same answer serves for saving and for opening. The name is
    // captured by value because the chooser is called after this function has returned, and it
    // stays in force until the next AnswerFile.
    Panel->ViewMenu().SetFileChooser(
        [this, name](TFileQuestion&) { return Folder.filePath(name); });
}

QByteArray TObjectsWindowTest::Read(const QString& name) {
    QFile file(Folder.filePath(name));
    // A file that cannot be opened gives an empty array, which then fails the caller's check of
    // the header.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TObjectsWindowTest::TheMenuOpensTheWindow() {
    // An earlier test may have left the window open. Hiding it first means that the visible window
    // below comes from the menu item.
    Window().hide();
    QAction* open = Action(QStringLiteral("Objects..."));
    QVERIFY(open != nullptr);
    open->trigger();
    QVERIFY(Window().isVisible());
    QVERIFY(!Window().isModal());
    QCOMPARE(Window().List()->count(), 0);
    QVERIFY(!Window().RemoveButton()->isEnabled());
    // init left the scene without objects, so nothing is selected and there is no form, not even a
    // first field.
    QCOMPARE(Window().FieldControl(0), nullptr);
    const std::pair<TObjectKind, const char*> captions[] = {{TObjectKind::Surface, "Add surface"},
                                                            {TObjectKind::Curve, "Add curve"},
                                                            {TObjectKind::Point, "Add point"}};
    for (const auto& [kind, caption] : captions) {
        QCOMPARE(Window().AddButton(kind)->text(), QString::fromUtf8(caption));
        QVERIFY(Window().AddButton(kind)->isEnabled());
    }
    QCOMPARE(Window().RemoveButton()->text(), QStringLiteral("Remove"));
}

// Each step is a frame of the picture shown, which must be the core's fresh drawing of the whole
// scene: a frame that kept an object's old sampling, or lost one, would differ.
void TObjectsWindowTest::AddingEditingHidingAndRemovingRedrawTheCoresScene() {
    // This copy is the reference for the whole test: the picture has to leave it when an object is
    // added and come back to it, byte for byte, once the objects are hidden or removed.
    const TPicture plain = View().Picture();
    QVERIFY(SamePicture(plain, CorePlain(TPanelTexts{}, TSurfaceOptions{})));
    Window().Open();
    QTest::mouseClick(Window().AddButton(TObjectKind::Surface), Qt::LeftButton);
    // The first surface added gets the number 2, while the first curve and the first point get 1.
    // The panel's own surface is not in this list.
    QCOMPARE(Panel->Objects(), std::vector{NewSceneObject(TObjectKind::Surface, 2)});
    QCOMPARE(Window().List()->item(0)->text(), QStringLiteral("surface 2: x(r,s) = r"));
    QCOMPARE(Window().Selected(), 0);
    ExpectCoresScene();
    // ExpectCoresScene would also pass if neither drawing showed the object, so this checks that
    // adding it changed the picture.
    QVERIFY(!SamePicture(View().Picture(), plain));

    // The form is the kind's table: a label and a control for each field.
    const std::span<const TObjectField> fields = ObjectFields(TObjectKind::Surface);
    for (size_t place = 0; place < fields.size(); ++place) {
        QWidget* control = Window().FieldControl(static_cast<int>(place));
        QVERIFY(control != nullptr);
        // Colours get a button and switches a check box, and the remaining fields get a line edit.
        // The comparison is with the exact class name, so a control of a derived class with its
        // own meta-object would fail it.
        const char* kind = fields[place].Value == TFieldValue::Colour   ? "QPushButton"
                           : fields[place].Value == TFieldValue::Switch ? "QCheckBox"
                                                                        : "QLineEdit";
        QCOMPARE(control->metaObject()->className(), kind);
    }
    QCOMPARE(FieldEdit("fz")->text(), QStringLiteral("0"));
    QCOMPARE(
        qobject_cast<QCheckBox*>(Window().FieldControl(FieldOf(TObjectKind::Surface, "visible")))
            ->text(),
        QStringLiteral("Visible"));

    Type("fz", QStringLiteral("r*s+1"));
    Type("grid", QStringLiteral("7x9"));
    // The expected object is built from the defaults with just the two typed fields changed, so
    // the comparison also fails if an edit disturbs another field. The list grows and changes
    // along with the steps below.
    std::vector<TSceneObject> expected{
        Object(TObjectKind::Surface, 2, {{"fz", "r*s+1"}, {"grid", "7x9"}})};
    QCOMPARE(Panel->Objects(), expected);
    ExpectCoresScene();

    // Adding an object also selects it, so the Type that follows writes into the new curve without
    // choosing a row first. The same holds for the point after it.
    QTest::mouseClick(Window().AddButton(TObjectKind::Curve), Qt::LeftButton);
    Type("fz", QStringLiteral("r*2"));
    QTest::mouseClick(Window().AddButton(TObjectKind::Point), Qt::LeftButton);
    Type("z", QStringLiteral("3"));
    expected.push_back(Object(TObjectKind::Curve, 1, {{"fz", "r*2"}}));
    expected.push_back(Object(TObjectKind::Point, 1, {{"z", "3"}}));
    QCOMPARE(Panel->Objects(), expected);
    QCOMPARE(Window().List()->item(1)->text(), QStringLiteral("curve 1: x(r) = r"));
    QCOMPARE(Window().List()->item(2)->text(), QStringLiteral("point 1: x = 0"));
    ExpectCoresScene();

    // Hiding every object gives the panel's surface alone, byte for byte as before.
    for (int index = 0; index < 3; ++index) {
        Window().List()->setCurrentRow(index);
        const TObjectKind kind = expected[static_cast<size_t>(index)].Kind;
        // The form belongs to the selected object, so the check box is looked up again after each
        // change of row and not kept from the pass before.
        auto* visible = qobject_cast<QCheckBox*>(Window().FieldControl(FieldOf(kind, "visible")));
        QVERIFY(visible->isChecked());
        QTest::mouseClick(visible, Qt::LeftButton);
        expected[static_cast<size_t>(index)].Text("visible") = "off";
        QCOMPARE(Panel->Objects(), expected);
        ExpectCoresScene();
    }
    QCOMPARE(Window().List()->item(1)->text(), QStringLiteral("curve 1 (hidden): x(r) = r"));
    QVERIFY(SamePicture(View().Picture(), plain));
    // Just the curve is shown again, while the surface and the point stay hidden. The frame
    // therefore has to tell the objects apart.
    Window().List()->setCurrentRow(1);
    QTest::mouseClick(Window().FieldControl(FieldOf(TObjectKind::Curve, "visible")),
                      Qt::LeftButton);
    expected[1].Text("visible") = "on";
    ExpectCoresScene();

    // Removing the surface: the curve takes its place in the list and the form.
    Window().List()->setCurrentRow(0);
    QTest::mouseClick(Window().RemoveButton(), Qt::LeftButton);
    expected.erase(expected.begin());
    QCOMPARE(Panel->Objects(), expected);
    QCOMPARE(Window().Selected(), 0);
    // The selection is still 0 but now means the curve. Its formula r*2 in the edit shows that the
    // form was filled anew and does not keep the removed surface's r*s+1.
    QCOMPARE(FieldEdit("fz")->text(), QStringLiteral("r*2"));
    ExpectCoresScene();
    // No row is chosen between the clicks, so after each removal the selection has to fall on an
    // object that is left: first the curve goes, then the point.
    QTest::mouseClick(Window().RemoveButton(), Qt::LeftButton);
    QTest::mouseClick(Window().RemoveButton(), Qt::LeftButton);
    QVERIFY(Panel->Objects().empty());
    QVERIFY(!Window().RemoveButton()->isEnabled());
    QTRY_VERIFY(!Panel->Busy());
    QVERIFY(SamePicture(View().Picture(), plain));
    QVERIFY(Messages.empty());
}

void TObjectsWindowTest::ExactHidingAndAxesDrawTheScene_data() {
    // The item is the text of the menu entry without its &, as Action compares it. The test also
    // uses it to tell which option has to change.
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("withObjects");
    QTest::newRow("exact hiding, surface alone") << "Exact hiding" << false;
    QTest::newRow("axes, surface alone") << "Axes" << false;
    QTest::newRow("exact hiding with objects") << "Exact hiding" << true;
    QTest::newRow("axes with objects") << "Axes" << true;
}

// Each item turns its choice on and off again, drawing the picture shown anew each time.
void TObjectsWindowTest::ExactHidingAndAxesDrawTheScene() {
    QFETCH(QString, item);
    QFETCH(bool, withObjects);
    std::vector<TSceneObject> objects;
    if (withObjects)
        objects = {
            Object(TObjectKind::Surface, 2, {{"fz", "r*s"}, {"r1", "-3"}, {"r2", "3"}}),
            Object(TObjectKind::Curve, 1, {{"fx", "4*cos(r*6.28)"}, {"fy", "4*sin(r*6.28)"}})};
    StartWith(TPanelTexts{}, TSurfaceOptions{}, objects);
    // Turning the item on has to change this picture, and turning it off has to bring it back
    // exactly.
    const TPicture before = View().Picture();
    QAction* action = Action(item);
    QVERIFY(action != nullptr && action->isCheckable() && !action->isChecked());
    action->trigger();
    // Starts from the defaults and changes one option, so the comparison also fails if the item
    // touches any other.
    TSurfaceOptions chosen;
    if (item == QStringLiteral("Axes"))
        chosen.Axes = true;
    else
        chosen.Hiding = THiding::Exact;
    QCOMPARE(Panel->Options(), chosen);
    QVERIFY(action->isChecked());
    ExpectCoresScene();
    QVERIFY(!SamePicture(View().Picture(), before));
    action->trigger();
    QCOMPARE(Panel->Options(), TSurfaceOptions{});
    QVERIFY(!action->isChecked());
    ExpectCoresScene();
    QVERIFY(SamePicture(View().Picture(), before));
    // Options set from elsewhere (a scene file) check the item.
    Panel->SetOptions(chosen);
    QVERIFY(action->isChecked());
    Panel->SetOptions(TSurfaceOptions{});
    QVERIFY(Messages.empty());
}

void TObjectsWindowTest::AMessageFromAnObjectNamesItAndFocusesItsField_data() {
    QTest::addColumn<int>("index"); // of the object with the bad text, among a surface, a
                                    // curve and a point
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("message");
    // The expected text is the object's kind and number, then the field's label, then the message
    // itself. The label can differ from the field's name: fy shows as y(r,s) in a surface, fz as
    // z(r) in a curve, while r2 stays r2.
    QTest::newRow("a surface's formula") << 0 << "fy"
                                         << "sin x"
                                         << "Error"
                                         << "surface 2, y(r,s): Chybny vyraz";
    QTest::newRow("a surface's limit") << 0 << "r2"
                                       << "1.2.3"
                                       << "Error"
                                       << "surface 2, r2: Chybne cislo";
    // The formula is well formed and fails on its values: for any r below 5 the root's argument is
    // negative, for example -5 at r = 0.
    QTest::newRow("a curve's formula") << 1 << "fz"
                                       << "sqrt(r-5)"
                                       << "Error"
                                       << "curve 1, z(r): Záporný argument odmocniny";
    QTest::newRow("a point's coordinate") << 2 << "y"
                                          << "2*("
                                          << "Error"
                                          << "point 1, y: Chybny vyraz";
    // 10^400 is beyond the largest double, about 1.8*10^308, so the power overflows. Such a fault
    // comes under the caption linpersp and not Error.
    QTest::newRow("a fault in a point") << 2 << "x"
                                        << "10^400"
                                        << "linpersp"
                                        << "point 1, x: Floating point overflow.";
}

// The bad text reaches a frame through the form, and Start afterwards with the window closed:
// both show the same message, and the window opens on the field with its text selected.
void TObjectsWindowTest::AMessageFromAnObjectNamesItAndFocusesItsField() {
    QFETCH(int, index);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(QString, message);
    // The order here gives the index column its meaning: 0 is surface 2, 1 is curve 1 and 2 is
    // point 1.
    StartWith(TPanelTexts{}, TSurfaceOptions{},
              {Object(TObjectKind::Surface, 2), Object(TObjectKind::Curve, 1),
               Object(TObjectKind::Point, 1)});
    Window().Open();
    Window().List()->setCurrentRow(index);
    // Keeps the UTF-8 bytes alive, since constData() is valid only as long as this array is.
    const QByteArray name = field.toUtf8();
    Type(name.constData(), text);
    QTRY_VERIFY(!Panel->Busy());
    // The first pass checks the message of the frame that Type caused. The end of that pass
    // presses Start, and the second pass checks the message from it. The second pass presses Start
    // once more, and the message from that is cleared after the loop.
    for (const char* way : {"frame", "Start"}) {
        QVERIFY2(Messages.size() == 1, way);
        QCOMPARE(Messages[0].Caption, caption);
        QCOMPARE(Messages[0].Text, message);
        QVERIFY(Window().isVisible());
        QCOMPARE(Window().Selected(), index);
        QLineEdit* edit = FieldEdit(name.constData());
        // focusWidget() names the widget that has the focus within this window, so the check does
        // not need the window to be the active one.
        QCOMPARE(Window().focusWidget(), edit);
        QCOMPARE(edit->selectedText(), text);
        Messages.clear();
        Window().hide();
        // Selects another object, row 1 when the bad one is 0 and row 0 otherwise. The next pass
        // can then find the right selection only if the message itself restored it.
        Window().List()->setCurrentRow(index == 0 ? 1 : 0);
        QTest::mouseClick(Panel->StartButton(), Qt::LeftButton);
        QTRY_VERIFY(!Panel->Busy());
    }
    Messages.clear();
}

// With objects in the scene, the panel's own surface's messages are as they were, and the
// Objects window stays closed.
void TObjectsWindowTest::TheSurfacesOwnMessagesStayBare() {
    Window().hide();
    TPanelTexts texts;
    texts[TEdit::RovY] = "sin x";
    // The scene is started with good texts and the bad one is shown afterwards, because StartWith
    // clears the messages and would drop the one this test is about.
    StartWith(TPanelTexts{}, TSurfaceOptions{}, {Object(TObjectKind::Surface, 2)});
    Panel->ShowTexts(texts);
    QTest::mouseClick(Panel->StartButton(), Qt::LeftButton);
    // Checked without a wait, as the message is there by the time the click on Start returns.
    QCOMPARE(Messages.size(), size_t{1});
    QCOMPARE(Messages[0].Caption, QStringLiteral("Error"));
    QCOMPARE(Messages[0].Text, QStringLiteral("Chybny vyraz"));
    QVERIFY(!Window().isVisible());
    Messages.clear();
}

// The added surface's back faces the eye in the default view.
void TObjectsWindowTest::AColourIsChosenAndShown() {
    // The point comes first so that the surface's place in the list, 1, differs from its number,
    // 2. A mix-up of the two would show in the title or in the object that changes.
    StartWith(TPanelTexts{}, TSurfaceOptions{},
              {Object(TObjectKind::Point, 1), Object(TObjectKind::Surface, 2)});
    Window().Open();
    Window().List()->setCurrentRow(1);
    auto* back =
        qobject_cast<QPushButton*>(Window().FieldControl(FieldOf(TObjectKind::Surface, "back")));
    QVERIFY(back != nullptr);
    const TColor first = SurfaceColoursOf(2).Back;
    QCOMPARE(back->text(), QString::fromStdString(ColourText(first)));
    // Makes sure that the old colour is visible to begin with. Otherwise the count of 0 after the
    // change would prove nothing.
    QVERIFY(CountColour(View().Picture(), first) > 0);

    ColourAnswer = QColor(10, 200, 30);
    QTest::mouseClick(back, Qt::LeftButton);
    QCOMPARE(ColourTitle, QStringLiteral("surface 2, back"));
    QCOMPARE(ColourOffered, QColor(first.Red, first.Green, first.Blue));
    // In hexadecimal 10 is 0a, 200 is c8 and 30 is 1e, which gives #0ac81e.
    QCOMPARE(Panel->Objects()[1].Text("back"), std::string("#0ac81e"));
    QCOMPARE(back->text(), QStringLiteral("#0ac81e"));
    const QImage swatch = back->icon().pixmap(16, 16).toImage();
    // The middle of the 16 by 16 icon is read, so a border round the swatch would not matter.
    QCOMPARE(swatch.pixelColor(8, 8), QColor(10, 200, 30));
    ExpectCoresScene();
    QCOMPARE(CountColour(View().Picture(), first), 0);
    QVERIFY(CountColour(View().Picture(), TColor{10, 200, 30}) > 0);

    // A cancelled dialog changes nothing; the colour that marks outlines is refused.
    const std::vector<TSceneObject> chosen = Panel->Objects();
    ColourAnswer.reset();
    QTest::mouseClick(back, Qt::LeftButton);
    QCOMPARE(Panel->Objects(), chosen);
    ColourAnswer = QColor(254, 254, 254);
    QTest::mouseClick(back, Qt::LeftButton);
    QCOMPARE(Panel->Objects(), chosen);
    // The messages were not cleared after the cancelled dialog, so a count of one also shows that
    // cancelling gave no message.
    QCOMPARE(Messages.size(), size_t{1});
    QCOMPARE(Messages[0].Text,
             QStringLiteral("surface 2, back: not a colour the drawing can fill with: '#fefefe' "
                            "(it marks the triangles' outlines)"));
    QCOMPARE(back->text(), QStringLiteral("#0ac81e"));

    // A point's colour, through the same button.
    Window().List()->setCurrentRow(0);
    ColourAnswer = QColor(0, 0, 255);
    QTest::mouseClick(Window().FieldControl(FieldOf(TObjectKind::Point, "colour")), Qt::LeftButton);
    QCOMPARE(ColourTitle, QStringLiteral("point 1, colour"));
    QCOMPARE(Panel->Objects()[0].Text("colour"), std::string("#0000ff"));
    ExpectCoresScene();
    QVERIFY(CountColour(View().Picture(), TColor{0, 0, 255}) > 0);
    Messages.clear();
}

void TObjectsWindowTest::AValueNotOfItsFieldIsRefused_data() {
    // The kind travels through the table as an int and is cast back to TObjectKind in the test.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Most rows lie just outside the range that their message names: a side of 0 where 1 is the
    // least, 0 steps where 1 is the least, a width of 101 where 100 is the most.
    QTest::newRow("grid") << int(TObjectKind::Surface) << "grid"
                          << "0x5"
                          << "surface 2, grid: not a grid: '0x5' (RxS, each side a whole number "
                             "from 1 to 1000)";
    QTest::newRow("mesh") << int(TObjectKind::Surface) << "mesh"
                          << "-2"
                          << "surface 2, mesh: not a mesh: '-2' (a whole number of at least 0, "
                             "or all)";
    QTest::newRow("steps") << int(TObjectKind::Curve) << "steps"
                           << "0"
                           << "curve 1, steps: not a number of steps: '0' (a whole number from 1 "
                              "to 100000)";
    QTest::newRow("width") << int(TObjectKind::Curve) << "width"
                           << "101"
                           << "curve 1, width: not a size in pixels: '101' (more than 0, at most "
                              "100)";
    QTest::newRow("size") << int(TObjectKind::Point) << "size"
                          << "<b>big</b>"
                          << "point 1, size: not a size in pixels: '<b>big</b>' (more than 0, at "
                             "most 100)";
}

// The object keeps its text, the edit shows it again with the focus, and nothing is drawn.
void TObjectsWindowTest::AValueNotOfItsFieldIsRefused() {
    QFETCH(int, kind);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    // Gives a surface the number 2 and the other kinds 1, to match the names in the messages.
    // Comparing with 0 relies on Surface being the first value of TObjectKind.
    const TSceneObject object = Object(static_cast<TObjectKind>(kind), kind == 0 ? 2 : 1);
    StartWith(TPanelTexts{}, TSurfaceOptions{}, {object});
    Window().Open();
    const QByteArray name = field.toUtf8();
    Type(name.constData(), text);
    // Unlike a bad formula, which is stored and fails when drawn, these texts are refused while
    // Enter is handled. The message is therefore there at once, without a wait.
    QCOMPARE(Messages.size(), size_t{1});
    QCOMPARE(Messages[0].Text, message);
    QCOMPARE(Panel->Objects(), std::vector{object});
    QLineEdit* edit = FieldEdit(name.constData());
    QCOMPARE(edit->text(), QString::fromStdString(object.Text(name.constData())));
    QCOMPARE(Window().focusWidget(), edit);
    QVERIFY(!Panel->Busy());
    Messages.clear();
}

// A click on another object in the list takes the focus first: the text goes into the object
// whose form it was typed in, and the form then shows the other one.
void TObjectsWindowTest::LeavingAnEditForAnotherObjectConfirmsItsText() {
    // Both objects are curves, so both have the field fx, and text written into the wrong one
    // would show up in the comparison below.
    StartWith(TPanelTexts{}, TSurfaceOptions{},
              {Object(TObjectKind::Curve, 1), Object(TObjectKind::Curve, 2)});
    Window().Open();
    // A click moves the focus as it would for a user only in an active window, and it is the loss
    // of focus that confirms the text here, as Enter is not pressed.
    QApplication::setActiveWindow(&Window());
    QVERIFY(QTest::qWaitForWindowActive(&Window()));
    Window().List()->setCurrentRow(0);
    QLineEdit* fx = FieldEdit("fx");
    fx->setFocus(Qt::OtherFocusReason);
    fx->selectAll();
    QTest::keyClicks(fx, QStringLiteral("2*r"));
    QListWidget* list = Window().List();
    // The click goes to the viewport because visualItemRect gives the item's place in the
    // viewport's coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    QCOMPARE(Window().Selected(), 1);
    const std::vector<TSceneObject> expected{Object(TObjectKind::Curve, 1, {{"fx", "2*r"}}),
                                             Object(TObjectKind::Curve, 2)};
    QCOMPARE(Panel->Objects(), expected);
    // The second curve still has its default r, so the form has changed over and the typed 2*r did
    // not follow the selection.
    QCOMPARE(FieldEdit("fx")->text(), QStringLiteral("r"));
    ExpectCoresScene();
    QVERIFY(Messages.empty());
}

// The program's own boxes (not the recorder of the other tests) show a refused text as typed.
void TObjectsWindowTest::ABoxShowsTypedMarkupAsText() {
    // This panel is made without a message handler, so it opens real message boxes. The shared
    // panel and its Messages take no part.
    TControl_Panel panel;
    panel.SetObjects({Object(TObjectKind::Point, 1)});
    panel.ObjectsWindow().Open();
    auto* size = qobject_cast<QLineEdit*>(
        panel.ObjectsWindow().FieldControl(FieldOf(TObjectKind::Point, "size")));
    QVERIFY(size != nullptr);
    QString shown;
    // Starts with a value other than the expected one, so the check fails if no box was ever read.
    Qt::TextFormat format = Qt::AutoText;
    // Set before the keys are sent, because the box is modal and holds up the Enter key click
    // until it is closed. The timer fires inside the box's own event loop, notes what it shows and
    // accepts it, which lets the test go on.
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        shown = box->text();
        format = box->textFormat();
        box->accept();
    });
    size->setFocus(Qt::OtherFocusReason);
    size->selectAll();
    QTest::keyClicks(size, QStringLiteral("<b>big</b>"));
    QTest::keyClick(size, Qt::Key_Return);
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(shown, QStringLiteral("point 1, size: not a size in pixels: '<b>big</b>' (more than "
                                   "0, at most 100)"));
    QCOMPARE(panel.Objects()[0].Text("size"), std::string("6"));
}

void TObjectsWindowTest::NoMoreThanFifteenObjectsAreAdded() {
    Window().Open();
    const TObjectKind kinds[] = {TObjectKind::Surface, TObjectKind::Curve, TObjectKind::Point};
    for (int added = 0; added < MaxAddedObjects; ++added) {
        // The kinds take turns, so fifteen additions make five of each, and the last one, at place
        // 14, is a point.
        QPushButton* button = Window().AddButton(kinds[added % 3]);
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The number is written out, so a change of MaxAddedObjects makes this test fail and not pass
    // with a new limit.
    QCOMPARE(Panel->Objects().size(), size_t{15});
    QCOMPARE(Window().List()->count(), 15);
    // Places 0, 3, 6, 9 and 12 are surfaces. Their numbers run from 2, so the fifth is surface 6.
    QCOMPARE(Window().List()->item(12)->text(), QStringLiteral("surface 6: x(r,s) = r"));
    QCOMPARE(Window().Selected(), 14);
    for (const TObjectKind kind : kinds) {
        QVERIFY(!Window().AddButton(kind)->isEnabled());
        // A disabled button ignores the click, so the count has to stay at fifteen.
        QTest::mouseClick(Window().AddButton(kind), Qt::LeftButton);
    }
    QCOMPARE(Panel->Objects().size(), size_t{15});
    ExpectCoresScene();
    QTest::mouseClick(Window().RemoveButton(), Qt::LeftButton);
    for (const TObjectKind kind : kinds)
        QVERIFY(Window().AddButton(kind)->isEnabled());
    // A scene set from elsewhere counts as well.
    Panel->SetObjects(std::vector<TSceneObject>(15, Object(TObjectKind::Point, 1)));
    QVERIFY(!Window().AddButton(TObjectKind::Curve)->isEnabled());
    QTRY_VERIFY(!Panel->Busy());
    QVERIFY(Messages.empty());
}

// The Objects window takes changes while Start draws: the drawing keeps the objects it began
// with, and the frame after it draws the changed ones.
void TObjectsWindowTest::ChangesWhileADrawingRunsAreDrawnAfterIt() {
    TPanelTexts slow;
    // A term of some thousand multiplications at each point that adds 0: the drawing lasts
    // well beyond the first look in at its events.
    slow[TEdit::RovZ] += "+0*(0.9999+r*s/1000000)^999";
    const TSurfaceOptions options{{160, 40}, EveryEdge, false};
    // This first drawing still uses the default texts and is quick. The slow ones are shown after
    // it, so that only the Start under test has to work through them.
    StartWith(TPanelTexts{}, options,
              {Object(TObjectKind::Surface, 2), Object(TObjectKind::Curve, 1)});
    Panel->ShowTexts(slow);
    Window().Open();
    Window().List()->setCurrentRow(0);
    bool changedWhileDrawing = false;
    QTimer watcher;
    watcher.setInterval(5);
    connect(&watcher, &QTimer::timeout, this, [&] {
        // The timer can fire only when events are handled. Until a drawing is running it does
        // nothing and tries again 5 ms later.
        if (!Panel->Busy()) return;
        // Stopped before the clicks, so that the changes are made once and not again at the next
        // tick.
        watcher.stop();
        QTest::mouseClick(Window().RemoveButton(), Qt::LeftButton);
        QTest::mouseClick(Window().AddButton(TObjectKind::Point), Qt::LeftButton);
        // Read after both clicks, so it is true only if the drawing was still running once the
        // changes had been made.
        changedWhileDrawing = Panel->Busy();
    });
    watcher.start();
    QTest::mouseClick(Panel->StartButton(), Qt::LeftButton);
    // Checked straight after the click on Start: by the time it returns, the drawing must have let
    // the timer in.
    QVERIFY(changedWhileDrawing);
    const std::vector<TSceneObject> expected{Object(TObjectKind::Curve, 1),
                                             Object(TObjectKind::Point, 1)};
    QCOMPARE(Panel->Objects(), expected);
    // The frame after the drawing works through the slow formula too, so the wait is allowed 20
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!Panel->Busy(), 20000);
    // Panel->Objects() holds the scene as edited, while ShownObjects() has to catch up with it
    // once the later frame is drawn.
    QCOMPARE(Panel->ShownObjects(), expected);
    QVERIFY(SamePicture(View().Picture(), CoreScene(slow, options, expected)));
    QVERIFY(Messages.empty());
}

// The saved PPM's pixels are the core's drawing of the scene, in red, green, blue.
void TObjectsWindowTest::SavingThePictureWritesTheCoresScene() {
    const std::vector<TSceneObject> objects{
        Object(TObjectKind::Surface, 2, {{"fz", "r*s"}, {"r1", "-3"}, {"r2", "3"}}),
        Object(TObjectKind::Curve, 1, {{"fz", "4*r"}, {"width", "5"}}),
        Object(TObjectKind::Point, 1, {{"z", "-2"}, {"size", "12"}})};
    const TSurfaceOptions options{{80, 20}, EveryEdge, false, THiding::Exact, true};
    StartWith(TPanelTexts{}, options, objects);
    const TPicture expected = CoreScene(TPanelTexts{}, options, objects);
    // If the objects did not change the picture, a file saved without them would pass the checks
    // below.
    QVERIFY(!SamePicture(expected, CorePlain(TPanelTexts{}, options)));
    AnswerFile(QStringLiteral("scene.ppm"));
    Panel->ViewMenu().SavePictureAs();
    QVERIFY(Messages.empty());
    const QByteArray saved = Read(QStringLiteral("scene.ppm"));
    const QByteArray header("P6\n500 500\n255\n");
    QVERIFY(saved.startsWith(header));
    // The header has 15 bytes and each pixel 3, so a picture of 500 by 500 makes 15 + 750000 =
    // 750015 bytes, with nothing between the lines or at the end.
    QCOMPARE(saved.size(), header.size() + 3 * PictureWidth * PictureHeight);
    qsizetype at = header.size();
    for (int y = 0; y < PictureHeight; ++y) {
        for (int x = 0; x < PictureWidth; ++x, at += 3) {
            const TColor colour = expected.PixelAt(x, y);
            // The array holds chars, which may be signed: a byte of 200 would then read as -56 and
            // never equal the colour. The cast brings it back to 0 to 255.
            const bool same = static_cast<uint8_t>(saved[at]) == colour.Red &&
                              static_cast<uint8_t>(saved[at + 1]) == colour.Green &&
                              static_cast<uint8_t>(saved[at + 2]) == colour.Blue;
            if (!same) QFAIL(qPrintable(QStringLiteral("pixel (%1, %2)").arg(x).arg(y)));
        }
    }

    // A drawing that ends with an object's message writes nothing and names the object.
    Panel->SetObjects({Object(TObjectKind::Curve, 1, {{"fy", "sin x"}})});
    QTest::mouseClick(Panel->StartButton(), Qt::LeftButton);
    // Start has already reported the bad formula. Clearing that message leaves the one from saving
    // alone to be counted.
    Messages.clear();
    AnswerFile(QStringLiteral("bad.ppm"));
    Panel->ViewMenu().SavePictureAs();
    QCOMPARE(Messages.size(), size_t{1});
    QVERIFY2(
        Messages[0].Text.endsWith(QStringLiteral("was not written: curve 1, y(r): Chybny vyraz")),
        qPrintable(Messages[0].Text));
    QVERIFY(!QFile::exists(Folder.filePath(QStringLiteral("bad.ppm"))));
    Messages.clear();
}

// A plain example clears the objects and its hiding and axes are the defaults; the grid, mesh
// and shading are kept.
void TObjectsWindowTest::APlainExampleLeavesNoObject() {
    const TSurfaceOptions chosen{{160, 40}, 4, true, THiding::Exact, true};
    StartWith(TPanelTexts{}, chosen,
              {Object(TObjectKind::Surface, 2), Object(TObjectKind::Point, 1)});
    Window().Open();
    // The test needs an example without objects, and the next line stops it if this place in the
    // list ever holds another kind.
    const TExample& sphere = Examples()[1];
    QVERIFY(sphere.Objects.empty());
    Action(FromUtf8(sphere.Name))->trigger();
    QTRY_VERIFY(!Panel->Busy());
    QVERIFY(Panel->Objects().empty());
    QCOMPARE(Window().List()->count(), 0);
    // Equals the chosen options except for the last two, the hiding and the axes, which are back
    // at their defaults.
    const TSurfaceOptions kept{{160, 40}, 4, true, THiding::Order, false};
    QCOMPARE(Panel->Options(), kept);
    QVERIFY(SamePicture(View().Picture(), CorePlain(TextsOf(sphere), kept)));
    QVERIFY(Messages.empty());
}

// Needs the examples that add objects.
void TObjectsWindowTest::AnExampleBringsItsObjectsAndChoices() {
    const auto examples = Examples();
    // Takes the first example that has objects, wherever it stands, so the test does not depend on
    // the order of the list.
    const auto composite =
        std::find_if(examples.begin(), examples.end(),
                     [](const TExample& example) { return !example.Objects.empty(); });
    QVERIFY2(composite != examples.end(), "no example adds objects");
    const TSurfaceOptions chosen{{160, 40}, 4, true, THiding::Order, false};
    StartWith(TPanelTexts{}, chosen, {});
    Window().Open();
    Action(FromUtf8(composite->Name))->trigger();
    QTRY_VERIFY(!Panel->Busy());
    QCOMPARE(Panel->Texts().Text, TextsOf(*composite).Text);
    QCOMPARE(Panel->Objects(), ObjectsOf(*composite));
    // The result depends on the options before the example as well as on the example, so those set
    // above are passed in.
    QCOMPARE(Panel->Options(), OptionsOf(*composite, chosen));
    QCOMPARE(Window().List()->count(), static_cast<int>(composite->Objects.size()));
    ExpectCoresScene();
    QVERIFY(Messages.empty());
}

// Needs the scene files' sections for objects and their hiding and axes lines.
void TObjectsWindowTest::ScenesCarryTheObjectsHidingAndAxes() {
    // The changed fields cover a formula, a colour and a switch, and the point keeps its defaults,
    // so the file has to bring back both kinds of text.
    const std::vector<TSceneObject> objects{
        Object(TObjectKind::Surface, 2, {{"fz", "r*s"}, {"front", "#102030"}, {"visible", "off"}}),
        Object(TObjectKind::Curve, 1, {{"fz", "4*r"}}), Object(TObjectKind::Point, 1)};
    const TSurfaceOptions options{{80, 20}, EveryEdge, false, THiding::Exact, true};
    StartWith(TPanelTexts{}, options, objects);
    AnswerFile(QStringLiteral("objects.scene"));
    Panel->ViewMenu().SaveInputsAs();
    QVERIFY(Messages.empty());

    // Empties the scene and resets the options, so that what is found after opening can only have
    // come from the file.
    StartWith(TPanelTexts{}, TSurfaceOptions{}, {});
    // The chooser set for saving is still in place and names the same file.
    Panel->ViewMenu().OpenInputs();
    // The condition keeps Messages[0] from being read when there is no message.
    QVERIFY2(Messages.empty(), Messages.empty() ? "" : qPrintable(Messages[0].Text));
    QCOMPARE(Panel->Objects(), objects);
    QCOMPARE(Panel->Options(), options);
    QCOMPARE(Window().List()->count(), 3);
    QVERIFY(Action(QStringLiteral("Exact hiding"))->isChecked());
    QVERIFY(Action(QStringLiteral("Axes"))->isChecked());
    ExpectCoresScene();

    StartWith(TPanelTexts{}, TSurfaceOptions{}, {});
    // Opens the same file by its path, without the menu or the chooser, and has to give the same
    // scene.
    OpenScene(*Panel, Folder.filePath(QStringLiteral("objects.scene")).toStdString());
    QCOMPARE(Panel->Objects(), objects);
    QCOMPARE(Panel->Options(), options);
    QVERIFY(Messages.empty());
}

// Makes the QApplication and runs the test slots. The moc file has to be included below it because
// a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TObjectsWindowTest)
#include "objects_window_test.moc"
