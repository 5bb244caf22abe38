// The control panel: its controls, the view window's start-up, and the handlers of its events.
#include "app/ControlPanel.h"

#include <exception>
#include <string_view>

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/surface_drawing.h"
#include "view/float_fault.h"
#include "view/view_window.h"

TControl_Panel* Control_Panel = nullptr;

namespace {

// Where the panel stands: its frame's top-left corner at (54, 100), outer size 308 x 224.
// Qt sizes a window by its client area and places it by its frame, so the outer size is
// mapped to a client area by the usual frame of a 4-pixel border and a 23-pixel caption bar:
// 300 x 197. The controls are placed relative to that client area.
constexpr int PanelLeft = 54;
constexpr int PanelTop = 100;
constexpr int FrameBorder = 4;
constexpr int CaptionBarHeight = 23;
constexpr int PanelClientWidth = 308 - 2 * FrameBorder;
constexpr int PanelClientHeight = 224 - CaptionBarHeight - FrameBorder;

// Where the view window goes at start-up: its frame at (370, 100), right of the panel.
constexpr int ViewLeft = 370;
constexpr int ViewTop = 100;

constexpr int ControlFontPixels = 10;
constexpr int StaticTextFontPixels = 15;

// "MS Sans Serif" at a character height of pixels. Where it is missing, a narrow sans-serif
// font at the same height, so that the captions fit the widths of their static texts as they
// do in the panel's own font; failing that, the system's sans-serif font.
QFont PanelFont(int pixels) {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans Narrow"),
                      QStringLiteral("DejaVu Sans Condensed")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    return font;
}

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void ShowModalMessage(const TMessage& message) {
    QMessageBox box(message.Icon, message.Caption, message.Text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

void Show(const TMessage& message) {
    if (TControl_Panel::ShowMessage)
        TControl_Panel::ShowMessage(message);
    else
        ShowModalMessage(message);
}

// Runs an event handler's work; a fault it raises ends the work and is reported in a box
// with the application's title, so no exception ever leaves a handler.
template <typename TWork> void RunHandler(TWork&& work) {
    try {
        work();
    } catch (const TFloatFault& fault) {
        Show({ApplicationTitle, QMessageBox::Critical, FromUtf8(FloatFaultMessage(fault))});
    } catch (const std::exception& error) {
        Show({ApplicationTitle, QMessageBox::Critical, QString::fromUtf8(error.what())});
    } catch (...) {
        Show({ApplicationTitle, QMessageBox::Critical, QStringLiteral("Unknown error.")});
    }
}

// The drawing's window: the view window, and the program's own messages in an error box.
class TViewWindowHost final : public TDrawingHost {
  public:
    explicit TViewWindowHost(TDraw3D& window) : Window(window) {}
    void ShowViewWindow() override { Window.show(); }
    void RepaintPicture() override { Window.RepaintPicture(); }
    void ShowError(std::string_view message) override {
        // A drawing whose formula fails has already cleared the picture; the screen shows that
        // before the box waits for the user, as nothing else repaints an uncovered window.
        Window.RepaintPicture();
        Show({QStringLiteral("Error"), QMessageBox::Critical, FromUtf8(message)});
    }

  private:
    TDraw3D& Window;
};

} // namespace

std::function<void(const TMessage&)> TControl_Panel::ShowMessage = ShowModalMessage;

TControl_Panel::TControl_Panel() {
    Control_Panel = this;
    setObjectName(QStringLiteral("Control_Panel"));
    setWindowTitle(QStringLiteral("Lin. Perspective - Control Panel"));
    setFont(PanelFont(ControlFontPixels));
    resize(PanelClientWidth, PanelClientHeight);
    move(PanelLeft, PanelTop);
    CreateControls();
    SetTabOrder();
    for (QLineEdit* edit : {EditX1, EditX2, EditY1})
        edit->installEventFilter(this);
    SetDraw3D();
}

TControl_Panel::~TControl_Panel() {
    // No loss of focus may reach SetY2 while the windows are taken apart.
    for (QLineEdit* edit : {EditX1, EditX2, EditY1})
        edit->removeEventFilter(this);
    if (Draw3D == ViewWindow.get()) Draw3D = nullptr;
    ViewWindow.reset();
    if (Control_Panel == this) Control_Panel = nullptr;
}

void TControl_Panel::CreateControls() {
    Start_Button = AddButton("Start_Button", {124, 7, 39, 20}, "Start");
    StaticText10 = AddStaticText("StaticText10", {13, 7, 76, 20}, "Perspectine");
    EditAlfa = AddEdit("EditAlfa", {124, 33, 39, 21}, "30");
    EditBeta = AddEdit("EditBeta", {124, 59, 39, 21}, "25");
    StaticText14 = AddStaticText("StaticText14", {215, 33, 39, 20}, "Scale");
    StaticText15 = AddStaticText("StaticText15", {169, 59, 20, 20}, "x =");
    StaticText16 = AddStaticText("StaticText16", {169, 85, 21, 20}, "y =");
    EditX1 = AddEdit("EditX1", {189, 59, 39, 21}, "-7");
    EditX2 = AddEdit("EditX2", {234, 59, 40, 21}, "7");
    EditY1 = AddEdit("EditY1", {189, 85, 39, 21}, "-6.5");
    EditY2 = AddEdit("EditY2", {234, 85, 40, 21}, "7.5");
    EditY2->setEnabled(false);
    Exit_Button = AddButton("Exit_Button", {169, 7, 40, 20}, "Exit");
    StaticText1 = AddStaticText("StaticText1", {169, 111, 111, 20}, "Parameters Limits");
    EditR1 = AddEdit("EditR1", {189, 137, 39, 21}, "0");
    EditR2 = AddEdit("EditR2", {234, 137, 40, 21}, "6.28");
    EditS1 = AddEdit("EditS1", {189, 163, 39, 21}, "3.14");
    EditS2 = AddEdit("EditS2", {234, 163, 40, 21}, "6.28");
    StaticText2 = AddStaticText("StaticText2", {169, 137, 15, 20}, "r=");
    StaticText3 = AddStaticText("StaticText3", {169, 163, 18, 20}, "s=");
    StaticText4 = AddStaticText("StaticText4", {13, 111, 39, 20}, "x(r,s)=");
    EditRovX = AddEdit("EditRovX", {59, 111, 104, 21}, "sin(r)*(4+2*cos(s))");
    EditRovY = AddEdit("EditRovY", {59, 137, 104, 21}, "cos(r)*(4+2*cos(s))");
    EditRovZ = AddEdit("EditRovZ", {59, 163, 104, 21}, "2*sin(s)");
    StaticText5 = AddStaticText("StaticText5", {13, 137, 40, 20}, "y(r,s)=");
    StaticText6 = AddStaticText("StaticText6", {13, 163, 39, 20}, "z(r,s)=");
    StaticText7 = AddStaticText("StaticText7", {13, 33, 93, 20}, "Horizont. angle");
    StaticText8 = AddStaticText("StaticText8", {13, 59, 86, 20}, "Vertical angle");
    StaticText9 = AddStaticText("StaticText9", {13, 85, 69, 20}, "Center Dist");
    EditD = AddEdit("EditD", {124, 85, 39, 21}, "15");

    Edits = {EditX1, EditX2,   EditY1,   EditY2,   EditR1,   EditR2,   EditS1,
             EditS2, EditRovX, EditRovY, EditRovZ, EditAlfa, EditBeta, EditD};
    connect(Start_Button, &QPushButton::clicked, this, &TControl_Panel::Plocha);
    connect(Exit_Button, &QPushButton::clicked, this, &TControl_Panel::Exit);
}

// Tab visits the controls that take the focus in this order; EditY2, disabled, is passed by.
void TControl_Panel::SetTabOrder() {
    QWidget* const order[] = {Start_Button, EditAlfa,    EditBeta, EditX1, EditX2, EditY1,
                              EditY2,       Exit_Button, EditR1,   EditR2, EditS1, EditS2,
                              EditRovX,     EditRovY,    EditRovZ, EditD};
    for (size_t i = 1; i < std::size(order); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

QPushButton* TControl_Panel::AddButton(const char* name, QRect geometry, const char* caption) {
    auto* button = new QPushButton(QString::fromUtf8(caption), this);
    button->setObjectName(QString::fromUtf8(name));
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QLabel* TControl_Panel::AddStaticText(const char* name, QRect geometry, const char* caption) {
    auto* label = new QLabel(QString::fromUtf8(caption), this);
    label->setObjectName(QString::fromUtf8(name));
    label->setGeometry(geometry);
    label->setFont(PanelFont(StaticTextFontPixels));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

QLineEdit* TControl_Panel::AddEdit(const char* name, QRect geometry, const char* text) {
    auto* edit = new QLineEdit(QString::fromUtf8(text), this);
    edit->setObjectName(QString::fromUtf8(name));
    edit->setGeometry(geometry);
    return edit;
}

// Creates the view window with a 500 x 500 client area and picture, puts it right of the
// panel and shows it.
void TControl_Panel::SetDraw3D() {
    ViewWindow = std::make_unique<TDraw3D>();
    Draw3D = ViewWindow.get();
    Draw3D->resize(PictureWidth, PictureHeight);
    Draw3D->PrepareImage(PictureWidth, PictureHeight);
    Draw3D->move(ViewLeft, ViewTop);
    Draw3D->setWindowTitle(QStringLiteral("Param Plane - Hide of Edges"));
    Draw3D->show();
}

TPanelTexts TControl_Panel::Texts() const {
    TPanelTexts texts;
    for (int index = 0; index < EditCount; ++index) {
        texts.Text[index] = Edits[index]->text().toStdString();
    }
    return texts;
}

void TControl_Panel::SelectEdit(TEdit edit) {
    QLineEdit* const target = Edits[static_cast<int>(edit)];
    target->setFocus(Qt::OtherFocusReason);
    target->selectAll();
}

void TControl_Panel::Plocha() {
    if (Drawing || !Draw3D) return;
    Drawing = true;
    TDrawingReport report;
    RunHandler([&] {
        const TPanelTexts texts = Texts();
        TViewWindowHost host(*Draw3D);
        ::Plocha(texts, Draw3D->State, Draw3D->Picture, host, report);
    });
    Drawing = false;
    if (report.BadNumber) SelectEdit(*report.BadNumber);
}

void TControl_Panel::Exit() {
    if (Draw3D) Draw3D->hide();
    QCoreApplication::exit(0);
}

void TControl_Panel::SetY2() {
    if (!Draw3D) return;
    RunHandler([&] {
        const std::optional<std::string> text =
            ::SetY2(Texts(), Draw3D->State, Draw3D->width(), Draw3D->height());
        if (text) EditY2->setText(QString::fromStdString(*text));
    });
}

// Every loss of focus of the three window-limit edits, whatever its reason (Tab, a click,
// another window becoming active), derives Y2 anew.
bool TControl_Panel::eventFilter(QObject* watched, QEvent* event) {
    const bool windowLimit = watched == EditX1 || watched == EditX2 || watched == EditY1;
    if (windowLimit && event->type() == QEvent::FocusOut) SetY2();
    return QWidget::eventFilter(watched, event);
}

// The view window keeps the program running; closing the panel only hides it.
void TControl_Panel::closeEvent(QCloseEvent* event) {
    hide();
    event->ignore();
}
