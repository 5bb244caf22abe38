// The view window's choices beyond the panel's inputs: the "Grid" and "Mesh" submenus and the
// "Shade", "Exact hiding" and "Axes" items, which follow the panel's options and redraw the
// picture shown.
#pragma once

#include <optional>
#include <vector>

#include <QObject>
#include <QString>

#include "core/drawing/surface_options.h"

class QAction;
class QActionGroup;
class QMenu;
class TControl_Panel;

class TOptionsMenu : public QObject {
    Q_OBJECT

  public:
    // Adds the submenus and the item to menu; the panel keeps the options.
    TOptionsMenu(TControl_Panel& panel, QMenu& menu);

    // Asks for a grid R x S, then a mesh, in a dialog (prefilled with the current one); a
    // value it does not take is said in a box naming it, and nothing changes.
    void AskGrid();
    void AskMesh();

  private:
    QAction* AddChoice(QMenu& menu, QActionGroup& group, const QString& text);
    // New options into the panel, and the picture shown redrawn with them as the view's
    // turning redraws it.
    void Choose(const TSurfaceOptions& options);
    // The checks and the custom items' texts as the panel's options are.
    void ShowOptions();
    std::optional<QString> AskText(const QString& title, const QString& label,
                                   const QString& value);

    TControl_Panel& Panel;
    std::vector<QAction*> GridActions; // as GridChoices
    QAction* CustomGrid = nullptr;
    std::vector<QAction*> MeshActions; // as MeshChoices
    QAction* CustomMesh = nullptr;
    QAction* Shade = nullptr;
    QAction* ExactHiding = nullptr;
    QAction* Axes = nullptr;
};
