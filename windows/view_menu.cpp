// The view window's menu: each action a few lines over the panel and the core.
#include "windows/view_menu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QMessageBox>

#include "core/drawing/examples.h"
#include "windows/ControlPanel.h"
#include "windows/formula_guide.h"
#include "windows/view_window.h"

TViewMenu::TViewMenu(TControl_Panel& panel, TDraw3D& view)
    : QObject(&panel), Panel(panel), View(view), Popup(new QMenu(&view)) {
    Popup->setObjectName(QStringLiteral("ViewMenu"));
    AddAction(tr("&Copy picture"), QKeySequence::Copy, &TViewMenu::CopyPicture);
    QMenu* examples = Popup->addMenu(tr("&Examples"));
    examples->setObjectName(QStringLiteral("ExamplesMenu"));
    for (int index = 0; index < static_cast<int>(Examples().size()); ++index) {
        const auto name = Examples()[index].Name;
        QAction* action = examples->addAction(
            QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        connect(action, &QAction::triggered, this, [this, index] { ChooseExample(index); });
    }
    Popup->addSeparator();
    AddAction(tr("Show control &panel"), QKeySequence(), &TViewMenu::ShowControlPanel);
    AddAction(tr("Formula &guide"), QKeySequence::HelpContents, &TViewMenu::ShowFormulaGuide);
    connect(&view, &TDraw3D::MenuRequested, this,
            [this](QPoint globalPosition) { Popup->popup(globalPosition); });
}

// An action of the menu whose shortcut works wherever the view window has the focus.
QAction* TViewMenu::AddAction(const QString& text, const QKeySequence& shortcut,
                              void (TViewMenu::*slot)()) {
    QAction* action = Popup->addAction(text);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    View.addAction(action);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

void TViewMenu::CopyPicture() {
    const TPicture& picture = View.Picture();
    // The picture's pixels are bytes blue, green, red (core/raster/picture.h); copied, as the
    // clipboard keeps the image after the picture changes.
    const QImage image(picture.Bytes(), picture.Width(), picture.Height(), picture.BytesPerLine(),
                       QImage::Format_BGR888);
    QApplication::clipboard()->setImage(image.copy());
}

void TViewMenu::ChooseExample(int index) {
    Panel.ShowTexts(TextsOf(Examples()[index]));
    Panel.Plocha();
}

void TViewMenu::ShowControlPanel() {
    Panel.show();
    Panel.raise();
    Panel.activateWindow();
}

void TViewMenu::ShowFormulaGuide() {
    QMessageBox guide(QMessageBox::NoIcon, tr(FormulaGuideTitle), tr(FormulaGuide), QMessageBox::Ok,
                      &View);
    guide.setTextFormat(Qt::RichText);
    guide.exec();
}
