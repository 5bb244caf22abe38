// The view window's menu (right button or the Menu key) and its shortcuts: copying the
// picture, the examples, bringing back the control panel and the formula guide.
#pragma once

#include <QObject>

class QAction;
class QMenu;
class TControl_Panel;
class TDraw3D;

class TViewMenu : public QObject {
    Q_OBJECT

  public:
    TViewMenu(TControl_Panel& panel, TDraw3D& view);

    // The menu as it pops up; its actions also answer their shortcuts in the view window.
    QMenu& Menu() { return *Popup; }

    // The picture as shown, to the clipboard as an image.
    void CopyPicture();
    // The example's texts into the panel, then drawn as Start draws them.
    void ChooseExample(int index);
    void ShowControlPanel();
    void ShowFormulaGuide();

  private:
    QAction* AddAction(const QString& text, const QKeySequence& shortcut,
                       void (TViewMenu::*slot)());

    TControl_Panel& Panel;
    TDraw3D& View;
    QMenu* Popup = nullptr;
};
