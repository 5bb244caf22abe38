// The grid, mesh and shading in the view window's menu: each choice redraws the picture shown
// as the core draws it with that choice, custom values are asked and checked, the surface is
// exported on the grid chosen, and scene files carry the choices.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFile>
#include <QInputDialog>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "core/drawing/examples.h"
#include "core/drawing/parameters.h"
#include "core/drawing/sampling.h"
#include "core/drawing/surface_drawing.h"
#include "core/drawing/surface_options.h"
#include "windows/ControlPanel.h"
#include "windows/command_line.h"
#include "windows/view_menu.h"
#include "windows/view_window.h"

// These tests drive one control panel and its view window as a user would, and compare what the
// window shows with a picture the core draws directly from the same texts and options. A test sets
// texts and options, lines up the answer to the coming question, triggers a menu action and then
// checks options, check marks, picture, files and messages. The panel, the recorded messages and
// the temporary folder are shared by the tests, so each test sets the state it needs. The
// declaration itself lets the options travel through the test data tables.
Q_DECLARE_METATYPE(TSurfaceOptions)

// For QCOMPARE's report: "160x40, mesh 4, shade on".
char* toString(const TSurfaceOptions& options) {
    // QCOMPARE finds this overload by argument type and frees the result with delete[]. The text
    // must therefore be a copy from qstrdup, which allocates with new[]; the temporary string is
    // gone once this statement ends.
    return qstrdup((GridText(options.Grid) + ", mesh " + MeshText(options.Mesh) + ", shade " +
                    std::string(SwitchText(options.Shade)))
                       .c_str());
}

namespace {

// The picture Start draws from the texts with the options, as the core draws it.
TPicture CoreDrawing(const TPanelTexts& texts, const TSurfaceOptions& options) {
    TPicture picture;
    // The image is prepared before the texts are read, so texts that cannot be read still give a
    // picture of full size with nothing drawn on it.
    picture.PrepareImage(PictureWidth, PictureHeight);
    TDrawingInputs inputs;
    // A result that converts to true means the reading failed.
    if (ReadParameters(texts, inputs)) return picture;
    // Set after the reading, so the options passed in win over whatever the reading left there.
    inputs.Options = options;
    TSurfaceSampling sampling;
    TNoWindowHost host;
    TDrawingReport report;
    DrawSurface(inputs, sampling, picture, host, report);
    return picture;
}

bool SamePicture(const TPicture& one, const TPicture& other) {
    // The sizes come first: when they differ, && stops before memcmp, which would otherwise
    // compare blocks of unequal length.
    return one.Width() == other.Width() && one.Height() == other.Height() &&
           std::memcmp(one.Bytes(), other.Bytes(),
                       static_cast<size_t>(one.BytesPerLine()) * one.Height()) == 0;
}

// The cells the core samples for the texts on the grid.
int CoreCells(const TPanelTexts& texts, TGridSize grid) {
    TDrawingInputs inputs;
    // The caller doubles this count, so a failure here becomes -2 and cannot match the -1 that
    // TrianglesIn gives for a malformed file.
    if (ReadParameters(texts, inputs)) return -1;
    inputs.Options.Grid = grid;
    TSurfaceSampling sampling;
    sampling.Sample(inputs);
    return static_cast<int>(sampling.Cells().size());
}

// The triangles a surface file holds, read from its own count: OBJ's "f" lines, binary STL's
// count after its 80-byte header (the size must agree), PLY's face element; -1 when malformed.
int TrianglesIn(const QByteArray& file, const QString& extension) {
    if (extension == QStringLiteral(".obj")) {
        int faces = 0;
        // Each comparison adds 0 or 1. The blank after the f keeps out lines that merely begin
        // with that letter, and an empty file counts 0.
        for (const QByteArray& line : file.split('\n'))
            faces += line.startsWith("f ");
        return faces;
    }
    if (extension == QStringLiteral(".stl")) {
        // The 80-byte header and the 4-byte count make 84 bytes, the least that can be read below.
        if (file.size() < 84) return -1;
        uint32_t count = 0;
        // The count is little-endian, so it is built from its highest byte at 83 down to 80. Bytes
        // 4A 0D 00 00 give 13 * 256 + 74 = 3402. The cast to unsigned char keeps bytes from 128 up
        // from being added as negative numbers.
        for (int at = 83; at >= 80; --at)
            count = count * 256 + static_cast<unsigned char>(file[at]);
        // A binary STL triangle takes 50 bytes: twelve 4-byte floats and a 2-byte attribute. With
        // 3402 triangles the file must have 84 + 170100 = 170184 bytes; a cut or overlong file
        // gives -1.
        return file.size() == 84 + 50 * qsizetype{count} ? static_cast<int>(count) : -1;
    }
    const qsizetype face = file.indexOf("element face ");
    if (!file.startsWith("ply\n") || face < 0) return -1;
    // The 13 skips the text "element face " itself, and the number runs to the end of that line.
    // Text that is not a number gives 0.
    return file.mid(face + 13, file.indexOf('\n', face) - face - 13).toInt();
}

} // namespace

// Qt Test runs the private slots in the order declared here, and calls a slot ending in _data
// first to fill the table for its test. The order matters: the first test needs a panel on which
// Start has not been pressed yet.
class TDrawingOptionsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void NothingIsDrawnBeforeTheFirstStartAndTheDefaultsDrawAsBefore();
    void EachChoiceRedrawsThePictureAsTheCoreDrawsIt_data();
    void EachChoiceRedrawsThePictureAsTheCoreDrawsIt();
    void ACustomValueIsAskedAndABadOneChangesNothing_data();
    void ACustomValueIsAskedAndABadOneChangesNothing();
    void EscStopsTheDrawingOfAMillionCells();
    void ExportWritesTheTrianglesOfTheGridChosen_data();
    void ExportWritesTheTrianglesOfTheGridChosen();
    void AFailedExportWritesNothing_data();
    void AFailedExportWritesNothing();
    void ScenesCarryTheChoicesAndExamplesKeepThem();

  private:
    TDraw3D& View() { return Panel->ViewWindow(); }
    // The action of the menu (by object name; the view window's menu for "") whose text,
    // without its "&", is text.
    QAction* Action(const QString& menu, const QString& text);
    // Default texts, the options, and a picture drawn by Start.
    void StartWith(const TSurfaceOptions& options);
    void AnswerFile(const QString& name, const QString& filter = QString());
    // Types text into the next input dialog and accepts it; a null text cancels it.
    void AnswerDialog(const QString& text);
    QByteArray Read(const QString& name);
    void Write(const QString& name, const QByteArray& content);

    // Created in initTestCase and kept for all tests, so texts and options a test leaves behind
    // are still there for the next one.
    std::unique_ptr<TControl_Panel> Panel;
    // Filled by the function given to the panel. A test that counts messages needs it empty
    // beforehand: StartWith clears it, and a test that expects messages without StartWith clears
    // it itself.
    std::vector<TMessage> Messages;
    QTemporaryDir Folder;
    QString Prefilled; // what the last input dialog offered
};

void TDrawingOptionsTest::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    Panel = std::make_unique<TControl_Panel>(
        [this](const TMessage& message) { Messages.push_back(message); });
    Panel->show();
    // Key and mouse events are sent to the windows later, so the tests wait until the view window
    // is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&View()));
    QVERIFY(Folder.isValid());
}

QAction* TDrawingOptionsTest::Action(const QString& menu, const QString& text) {
    // The submenus are looked up among the view window's children by object name; an unknown name
    // gives null, and so does an item that is not found.
    auto* owner = menu.isEmpty() ? &Panel->ViewMenu().Menu() : View().findChild<QMenu*>(menu);
    if (owner == nullptr) return nullptr;
    for (QAction* action : owner->actions()) {
        // The text is a copy, so removing the "&" leaves the menu alone. The match is exact: while
        // a custom value is in force the item reads "Custom (200 × 50)..." and a search for
        // "Custom..." finds nothing.
        if (action->text().remove(QLatin1Char('&')) == text) return action;
    }
    return nullptr;
}

void TDrawingOptionsTest::StartWith(const TSurfaceOptions& options) {
    Panel->ShowTexts(TPanelTexts{});
    Panel->SetOptions(options);
    // The click returns only when the drawing has ended, so callers can look at the picture at
    // once.
    QTest::mouseClick(Panel->StartButton(), Qt::LeftButton);
    // Cleared last, so a test sees only the messages its own actions cause.
    Messages.clear();
}

void TDrawingOptionsTest::AnswerFile(const QString& name, const QString& filter) {
    // The chooser runs later, when the menu asks for a file, so name and filter are captured by
    // value. It stays in force for further questions: one call can serve both a save and the
    // opening after it. Setting the question's filter plays the user picking one in the dialog; an
    // empty filter leaves the question as it came.
    Panel->ViewMenu().SetFileChooser([this, name, filter](TFileQuestion& question) {
        if (!filter.isEmpty()) question.Filter = filter;
        return Folder.filePath(name);
    });
}

void TDrawingOptionsTest::AnswerDialog(const QString& text) {
    // Must be called before the action is triggered. The trigger does not return while the dialog
    // is open, so the zero timer fires inside the dialog's own event loop and answers it from
    // there.
    QTimer::singleShot(0, this, [this, text] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        Prefilled = dialog->textValue();
        // Null and empty differ here: a null text cancels, while "" is typed and accepted as an
        // empty answer.
        if (text.isNull()) return dialog->reject();
        dialog->setTextValue(text);
        dialog->accept();
    });
}

QByteArray TDrawingOptionsTest::Read(const QString& name) {
    QFile file(Folder.filePath(name));
    // A file that cannot be opened reads as empty, so a missing file and an empty one look the
    // same to the tests.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TDrawingOptionsTest::Write(const QString& name, const QByteArray& content) {
    QFile file(Folder.filePath(name));
    // In a helper QVERIFY returns only from the helper: the test is marked failed, but its
    // remaining lines still run.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Runs first: no picture is shown yet, so a choice only changes the options.
void TDrawingOptionsTest::NothingIsDrawnBeforeTheFirstStartAndTheDefaultsDrawAsBefore() {
    QCOMPARE(Panel->Options(), TSurfaceOptions{});
    for (const auto& [menu, item] : {std::pair{"GridMenu", "80 × 20"}, {"MeshMenu", "Every edge"}})
        QVERIFY2(Action(QString::fromUtf8(menu), QString::fromUtf8(item))->isChecked(), item);
    QVERIFY(!Action(QString(), QStringLiteral("Shade"))->isChecked());

    TPicture white;
    // A prepared picture with nothing drawn is what the window must still show after the choice
    // below.
    white.PrepareImage(PictureWidth, PictureHeight);
    Action(QStringLiteral("GridMenu"), QStringLiteral("160 × 40"))->trigger();
    QCOMPARE(Panel->Options().Grid, (TGridSize{160, 40}));
    QVERIFY(!Panel->Busy());
    // Gives a redraw that was merely queued the time to run, so that it would show up in the
    // comparison.
    QTest::qWait(50);
    QVERIFY(SamePicture(View().Picture(), white));

    Action(QStringLiteral("GridMenu"), QStringLiteral("80 × 20"))->trigger();
    QTest::mouseClick(Panel->StartButton(), Qt::LeftButton);
    QVERIFY(SamePicture(View().Picture(), CoreDrawing(TPanelTexts{}, TSurfaceOptions{})));
    QVERIFY(Messages.empty());
}

void TDrawingOptionsTest::EachChoiceRedrawsThePictureAsTheCoreDrawsIt_data() {
    QTest::addColumn<TSurfaceOptions>("before");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::addColumn<TSurfaceOptions>("after");
    const QString grid = QStringLiteral("GridMenu");
    const QString mesh = QStringLiteral("MeshMenu");
    const TSurfaceOptions defaults;
    // The options are written as grid, mesh, shade. A mesh of 0 draws no lines, 1 every line and n
    // every nth line; EveryEdge is a choice of its own.
    QTest::newRow("grid 160x40") << defaults << grid << "160 × 40"
                                 << TSurfaceOptions{{160, 40}, EveryEdge, false};
    QTest::newRow("grid 320x80") << defaults << grid << "320 × 80"
                                 << TSurfaceOptions{{320, 80}, EveryEdge, false};
    QTest::newRow("grid 640x160") << defaults << grid << "640 × 160"
                                  << TSurfaceOptions{{640, 160}, EveryEdge, false};
    // Starts from a mesh and shade other than the defaults, to show that a grid choice leaves both
    // as they were.
    QTest::newRow("grid back to 80x20") << TSurfaceOptions{{320, 80}, 2, true} << grid << "80 × 20"
                                        << TSurfaceOptions{{80, 20}, 2, true};
    QTest::newRow("every line") << TSurfaceOptions{{80, 20}, 4, false} << mesh << "Every line"
                                << TSurfaceOptions{{80, 20}, 1, false};
    QTest::newRow("every 4th line")
        << defaults << mesh << "Every 4th line" << TSurfaceOptions{{80, 20}, 4, false};
    QTest::newRow("no lines") << defaults << mesh << "None" << TSurfaceOptions{{80, 20}, 0, false};
    QTest::newRow("every edge again")
        << TSurfaceOptions{{160, 40}, 8, false} << mesh << "Every edge"
        << TSurfaceOptions{{160, 40}, EveryEdge, false};
    QTest::newRow("shade on") << TSurfaceOptions{{160, 40}, 4, false} << QString() << "Shade"
                              << TSurfaceOptions{{160, 40}, 4, true};
    QTest::newRow("shade off") << TSurfaceOptions{{80, 20}, EveryEdge, true} << QString() << "Shade"
                               << defaults;
}

// The redraw is a frame of the picture shown, and what it shows differs from the picture
// before: a choice that did not reach the drawing would fail here.
void TDrawingOptionsTest::EachChoiceRedrawsThePictureAsTheCoreDrawsIt() {
    QFETCH(TSurfaceOptions, before);
    QFETCH(QString, menu);
    QFETCH(QString, item);
    QFETCH(TSurfaceOptions, after);
    StartWith(before);
    // A copy, since the redraw changes the window's own picture and the old one is needed for
    // comparison afterwards.
    const TPicture shown = View().Picture();
    QVERIFY(SamePicture(shown, CoreDrawing(TPanelTexts{}, before)));
    QAction* action = Action(menu, item);
    QVERIFY(action != nullptr);
    action->trigger();
    QCOMPARE(Panel->Options(), after);
    // A grid or mesh item must be checked after its choice, while Shade is a switch and follows
    // the option. In the row "shade off" both sides of the || are false, so the item must be
    // unchecked.
    QCOMPARE(action->isChecked(), item != QStringLiteral("Shade") || after.Shade);
    // The redraw may still be running when the trigger returns; the pictures are compared only
    // once the panel is idle.
    QTRY_VERIFY(!Panel->Busy());
    QVERIFY(!SamePicture(View().Picture(), shown));
    QVERIFY(SamePicture(View().Picture(), CoreDrawing(TPanelTexts{}, after)));
    QVERIFY(Messages.empty());
}

void TDrawingOptionsTest::ACustomValueIsAskedAndABadOneChangesNothing_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("typed");     // null: the dialog cancelled
    QTest::addColumn<QString>("prefilled"); // the current value, offered
    QTest::addColumn<TSurfaceOptions>("after");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("expected"); // in the message; "" for none
    const QString grid = QStringLiteral("GridMenu");
    const QString mesh = QStringLiteral("MeshMenu");
    const TSurfaceOptions defaults;
    // Built from pointer and size, so the text need not end in a zero byte.
    const QString gridExpected =
        QString::fromUtf8(GridExpected.data(), static_cast<qsizetype>(GridExpected.size()));
    const QString meshExpected =
        QString::fromUtf8(MeshExpected.data(), static_cast<qsizetype>(MeshExpected.size()));
    QTest::newRow("200x50") << grid << "200x50"
                            << "80x20" << TSurfaceOptions{{200, 50}, EveryEdge, false}
                            << "Custom (200 × 50)..."
                            << "";
    // 1000 is still accepted here, while 1001 is refused below.
    QTest::newRow("blanks and a times sign")
        << grid << " 7 × 1000 "
        << "80x20" << TSurfaceOptions{{7, 1000}, EveryEdge, false} << "Custom (7 × 1000)..."
        << "";
    // A typed size that has an item of its own checks that item, not the custom one.
    QTest::newRow("a ready grid typed")
        << grid << "160x40"
        << "80x20" << TSurfaceOptions{{160, 40}, EveryEdge, false} << "160 × 40"
        << "";
    for (const char* bad : {"0x5", "-3x20", "1001x20", "80x", "ten", "80", "2.5x20"})
        QTest::newRow(bad) << grid << bad << "80x20" << defaults << "80 × 20" << gridExpected;
    QTest::newRow("grid cancelled") << grid << QString() << "80x20" << defaults << "80 × 20"
                                    << "";
    QTest::newRow("mesh 3") << mesh << "3"
                            << "all" << TSurfaceOptions{{80, 20}, 3, false}
                            << "Custom (every 3rd line)..."
                            << "";
    // Twelve takes "th" although it ends in 2, unlike 2nd or 22nd.
    QTest::newRow("mesh 12") << mesh << "12"
                             << "all" << TSurfaceOptions{{80, 20}, 12, false}
                             << "Custom (every 12th line)..."
                             << "";
    QTest::newRow("mesh all") << mesh << "all"
                              << "all" << defaults << "Every edge"
                              << "";
    // The empty text is an answer, not a cancel, so it too must bring the message. Quoting it in
    // the row's name keeps that name from being blank.
    for (const char* bad : {"-1", "1.5", "every", ""})
        QTest::newRow(qPrintable(QStringLiteral("mesh '%1'").arg(QString::fromUtf8(bad))))
            << mesh << bad << "all" << defaults << "Every edge" << meshExpected;
}

void TDrawingOptionsTest::ACustomValueIsAskedAndABadOneChangesNothing() {
    QFETCH(QString, menu);
    QFETCH(QString, typed);
    QFETCH(QString, prefilled);
    QFETCH(TSurfaceOptions, after);
    QFETCH(QString, checked);
    QFETCH(QString, expected);
    // Starting from the defaults also gives the custom item its plain name, which the search below
    // relies on.
    StartWith(TSurfaceOptions{});
    const TPicture shown = View().Picture();
    // Without this, a dialog that did not come could pass with the value left by the row before.
    Prefilled.clear();
    AnswerDialog(typed);
    Action(menu, QStringLiteral("Custom..."))->trigger();
    QCOMPARE(Prefilled, prefilled);
    QCOMPARE(Panel->Options(), after);
    QTRY_VERIFY(!Panel->Busy());
    QVERIFY(SamePicture(View().Picture(), CoreDrawing(TPanelTexts{}, after)));
    // The items are taken through the action group of the menu's first one, to check that exactly
    // one choice is marked, custom item included.
    const QList<QAction*> checkedItems =
        View().findChild<QMenu*>(menu)->actions().first()->actionGroup()->actions();
    const auto isChecked = [](const QAction* action) { return action->isChecked(); };
    QCOMPARE(static_cast<int>(std::count_if(checkedItems.begin(), checkedItems.end(), isChecked)),
             1);
    QVERIFY2(Action(menu, checked) != nullptr && Action(menu, checked)->isChecked(),
             qPrintable(checked));
    if (expected.isEmpty()) {
        QVERIFY(Messages.empty());
        return;
    }
    // The message quotes the answer without its outer blanks, so the empty mesh answer appears as
    // ''.
    QCOMPARE(Messages.size(), size_t{1});
    QVERIFY2(Messages[0].Text.contains(QStringLiteral("'%1'").arg(typed.trimmed())) &&
                 Messages[0].Text.contains(expected),
             qPrintable(Messages[0].Text));
    QVERIFY(SamePicture(View().Picture(), shown));
}

// A million cells take a while: the busy cursor comes, and Esc stops the drawing without a box.
void TDrawingOptionsTest::EscStopsTheDrawingOfAMillionCells() {
    StartWith(TSurfaceOptions{});
    bool busyCursor = false;
    bool stillDrawing = false;
    // A term of some thousand multiplications at each of the million points that adds 0: the
    // drawing lasts well beyond the moment the busy cursor comes, however fast the machine.
    const QString fz = Panel->Edit(TEdit::RovZ)->text();
    Panel->Edit(TEdit::RovZ)->setText(fz + QStringLiteral("+0*(0.9999+r*s/1000000)^999"));
    AnswerDialog(QStringLiteral("1000x1000"));
    // Looks in at the events the drawing lets through, and presses Esc once the busy cursor
    // shows.
    QTimer watcher;
    // Declared after the two flags its handler writes, so it is destroyed before them.
    watcher.setInterval(5);
    connect(&watcher, &QTimer::timeout, this, [&] {
        busyCursor = QApplication::overrideCursor() != nullptr &&
                     QApplication::overrideCursor()->shape() == Qt::BusyCursor;
        if (!Panel->Busy() || !busyCursor) return;
        // Stopping first also freezes busyCursor at true. A later tick, after the cursor is
        // restored, would set it back to false and fail the check below.
        watcher.stop();
        stillDrawing = true;
        QTest::keyClick(&View(), Qt::Key_Escape);
    });
    watcher.start();
    Action(QStringLiteral("GridMenu"), QStringLiteral("Custom..."))->trigger();
    // An idle panel alone proves nothing, as the drawing could have ended by itself; stillDrawing
    // shows that Esc was pressed while it ran.
    QTRY_VERIFY_WITH_TIMEOUT(!Panel->Busy() && stillDrawing, 20000);
    QVERIFY(busyCursor);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(Messages.empty());
    // Stopping the drawing does not take back the choice of grid.
    QCOMPARE(Panel->Options().Grid, (TGridSize{1000, 1000}));
    Panel->Edit(TEdit::RovZ)->setText(fz);
    Panel->SetOptions(TSurfaceOptions{});
}

void TDrawingOptionsTest::ExportWritesTheTrianglesOfTheGridChosen_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<TSurfaceOptions>("options");
    QTest::addColumn<QString>("written");
    QTest::newRow("obj by its name") << "torus.obj"
                                     << "" << TSurfaceOptions{} << "torus.obj";
    // A name without an ending gets the one of the chosen filter.
    QTest::newRow("stl by the filter") << "torus"
                                       << "STL surface (*.stl)" << TSurfaceOptions{} << "torus.stl";
    // The ending counts in capitals too and the name is kept as typed. Mesh none and shade on must
    // not change the number of triangles.
    QTest::newRow("the name beats the filter")
        << "torus.PLY"
        << "OBJ surface (*.obj)" << TSurfaceOptions{{80, 20}, 0, true} << "torus.PLY";
    QTest::newRow("a finer grid") << "fine.obj"
                                  << "" << TSurfaceOptions{{160, 40}, 4, false} << "fine.obj";
    // The filter's ending is appended, it does not replace the unknown one.
    QTest::newRow("an unknown ending gets the filter's")
        << "fine.txt"
        << "STL surface (*.stl)" << TSurfaceOptions{{200, 50}, EveryEdge, false} << "fine.txt.stl";
}

void TDrawingOptionsTest::ExportWritesTheTrianglesOfTheGridChosen() {
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QFETCH(TSurfaceOptions, options);
    QFETCH(QString, written);
    // Start is not pressed here: the export works from the panel's present texts and options, not
    // from the picture shown.
    Panel->ShowTexts(TPanelTexts{});
    Panel->SetOptions(options);
    AnswerFile(name, filter);
    Action(QString(), QStringLiteral("Export surface..."))->trigger();
    QVERIFY(Messages.empty());
    const int cells = CoreCells(TPanelTexts{}, options.Grid);
    // For the default grid the count is also fixed as a number, 1701 = 81 * 21, so the expectation
    // does not rest on the core alone. The file must then hold 3402 triangles.
    if (options.Grid == TGridSize{}) QCOMPARE(cells, 1701);
    // Each cell is written as two triangles. Lower case lets "torus.PLY" be read as PLY.
    QCOMPARE(TrianglesIn(Read(written), written.right(4).toLower()), 2 * cells);
}

void TDrawingOptionsTest::AFailedExportWritesNothing_data() {
    QTest::addColumn<int>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("message");
    // Marks a row that changes no edit and expects no file, before or after the export.
    const int none = -1;
    QTest::newRow("a formula error") << int(TEdit::RovY) << "sin x"
                                     << "kept.obj"
                                     << "Error"
                                     << "Chybny vyraz";
    QTest::newRow("a malformed number") << int(TEdit::R2) << "6.28.1"
                                        << "kept.stl"
                                        << "Error"
                                        << "Chybne cislo";
    QTest::newRow("equal limits of r") << int(TEdit::R2) << "0"
                                       << "kept.ply"
                                       << "Error"
                                       << "Příliš mnoho buněk: zkontrolujte meze r a s";
    QTest::newRow("a folder that is not there") << none << ""
                                                << "no-such-folder/surface.obj"
                                                << "linpersp"
                                                << "no-such-folder/surface.obj";
}

// An existing file stays as it was.
void TDrawingOptionsTest::AFailedExportWritesNothing() {
    QFETCH(int, edit);
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, message);
    Panel->ShowTexts(TPanelTexts{});
    Panel->SetOptions(TSurfaceOptions{});
    if (edit >= 0) {
        // Written before the export, so that a file opened for writing too early would be found
        // emptied.
        Write(name, "earlier");
        Panel->Edit(static_cast<TEdit>(edit))->setText(text);
    }
    AnswerFile(name);
    Action(QString(), QStringLiteral("Export surface..."))->trigger();
    QCOMPARE(Messages.size(), size_t{1});
    QCOMPARE(Messages[0].Caption, caption);
    QVERIFY2(Messages[0].Text.contains(message), qPrintable(Messages[0].Text));
    QCOMPARE(Read(name), edit >= 0 ? QByteArray("earlier") : QByteArray());
    // The next row expects exactly one message and does not go through StartWith, so this one must
    // not remain.
    Messages.clear();
    Panel->ShowTexts(TPanelTexts{});
}

void TDrawingOptionsTest::ScenesCarryTheChoicesAndExamplesKeepThem() {
    StartWith(TSurfaceOptions{});
    // The three choices follow each other without waiting for the redraws between them; only the
    // state after the last one is checked.
    Action(QStringLiteral("GridMenu"), QStringLiteral("160 × 40"))->trigger();
    Action(QStringLiteral("MeshMenu"), QStringLiteral("Every 4th line"))->trigger();
    Action(QString(), QStringLiteral("Shade"))->trigger();
    QTRY_VERIFY(!Panel->Busy());
    const TSurfaceOptions chosen{{160, 40}, 4, true};
    QCOMPARE(Panel->Options(), chosen);
    AnswerFile(QStringLiteral("chosen.scene"));
    Panel->ViewMenu().SaveInputsAs();
    const QByteArray scene = Read(QStringLiteral("chosen.scene"));
    // The line break in front makes each a whole line. The file is read without text conversion,
    // so the lines must end in a bare \n.
    for (const char* line : {"\ngrid = 160x40\n", "\nmesh = 4\n", "\nshade = on\n"})
        QVERIFY2(scene.contains(line), line);

    // Opening it brings the choices back, checked, and draws with them.
    Panel->SetOptions(TSurfaceOptions{});
    QVERIFY(Action(QStringLiteral("GridMenu"), QStringLiteral("80 × 20"))->isChecked());
    Panel->ViewMenu().OpenInputs();
    QCOMPARE(Panel->Options(), chosen);
    QVERIFY(Action(QStringLiteral("GridMenu"), QStringLiteral("160 × 40"))->isChecked());
    QVERIFY(Action(QStringLiteral("MeshMenu"), QStringLiteral("Every 4th line"))->isChecked());
    QVERIFY(Action(QString(), QStringLiteral("Shade"))->isChecked());
    QVERIFY(SamePicture(View().Picture(), CoreDrawing(TPanelTexts{}, chosen)));

    // An example keeps them.
    Action(QStringLiteral("ExamplesMenu"), QStringLiteral("Sphere"))->trigger();
    QCOMPARE(Panel->Options(), chosen);
    // Ties the menu item "Sphere" to the second entry of the examples; reordering them breaks this
    // check.
    QVERIFY(SamePicture(View().Picture(), CoreDrawing(TextsOf(Examples()[1]), chosen)));

    // A scene without choices has the defaults, from the menu and from the command line.
    Write(QStringLiteral("plain.scene"), "fz = 2*sin(s)\n");
    AnswerFile(QStringLiteral("plain.scene"));
    Panel->ViewMenu().OpenInputs();
    QCOMPARE(Panel->Options(), TSurfaceOptions{});
    QVERIFY(Action(QStringLiteral("MeshMenu"), QStringLiteral("Every edge"))->isChecked());
    OpenScene(*Panel, Folder.filePath(QStringLiteral("chosen.scene")).toStdString());
    QCOMPARE(Panel->Options(), chosen);
    QVERIFY(Messages.empty());
    Panel->SetOptions(TSurfaceOptions{});
}

// The moc file must be included at the end because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(TDrawingOptionsTest)
#include "drawing_options_test.moc"
