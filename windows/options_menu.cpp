// The grid, mesh, shading, hiding and axes items: each choice a new TSurfaceOptions for the panel,
// and the checks redrawn from the panel's options whoever changed them (a scene file, too).
#include "windows/options_menu.h"

#include <array>
#include <string_view>

#include <QAction>
#include <QActionGroup>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>

#include "windows/ControlPanel.h"
#include "windows/view_window.h"

namespace {

struct TMeshChoice {
    int Mesh;
    const char* Text;
};

// The mesh choices offered ready, every edge (the default) first.
constexpr std::array<TMeshChoice, 6> MeshChoices{{{EveryEdge, "Every edge"},
                                                  {1, "Every line"},
                                                  {2, "Every 2nd line"},
                                                  {4, "Every 4th line"},
                                                  {8, "Every 8th line"},
                                                  {0, "None"}}};

QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString GridChoiceText(TGridSize grid) {
    return QStringLiteral("%1 × %2").arg(grid.R).arg(grid.S);
}

// 1st, 2nd, 3rd, 4th, ..., 11th, 12th, 13th, ..., 21st.
QString Ordinal(int number) {
    const int lastTwo = number % 100;
    const int last = number % 10;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        if (last == 1) suffix = "st";
        if (last == 2) suffix = "nd";
        if (last == 3) suffix = "rd";
    }
    return QString::number(number) + QLatin1String(suffix);
}

QString MeshChoiceText(int mesh) {
    if (mesh == EveryEdge) return QStringLiteral("every edge");
    if (mesh == 0) return QStringLiteral("no lines");
    if (mesh == 1) return QStringLiteral("every line");
    return QStringLiteral("every %1 line").arg(Ordinal(mesh));
}

// A grid as typed: blanks anywhere, and "×" or "X" for the x, are taken as well.
std::optional<TGridSize> ReadTypedGrid(QString text) {
    text.remove(QLatin1Char(' ')).replace(QChar(0x00D7), QLatin1Char('x'));
    return ReadGrid(text.replace(QLatin1Char('X'), QLatin1Char('x')).toStdString());
}

} // namespace

TOptionsMenu::TOptionsMenu(TControl_Panel& panel, QMenu& menu) : QObject(&menu), Panel(panel) {
    QMenu* grid = menu.addMenu(tr("G&rid"));
    grid->setObjectName(QStringLiteral("GridMenu"));
    auto* grids = new QActionGroup(grid);
    for (const TGridSize choice : GridChoices) {
        QAction* action = AddChoice(*grid, *grids, GridChoiceText(choice));
        connect(action, &QAction::triggered, this, [this, choice] {
            TSurfaceOptions options = Panel.Options();
            options.Grid = choice;
            Choose(options);
        });
        GridActions.push_back(action);
    }
    grid->addSeparator();
    CustomGrid = AddChoice(*grid, *grids, QString());
    connect(CustomGrid, &QAction::triggered, this, &TOptionsMenu::AskGrid);

    QMenu* mesh = menu.addMenu(tr("&Mesh"));
    mesh->setObjectName(QStringLiteral("MeshMenu"));
    auto* meshes = new QActionGroup(mesh);
    for (const TMeshChoice choice : MeshChoices) {
        QAction* action = AddChoice(*mesh, *meshes, QString::fromUtf8(choice.Text));
        connect(action, &QAction::triggered, this, [this, choice] {
            TSurfaceOptions options = Panel.Options();
            options.Mesh = choice.Mesh;
            Choose(options);
        });
        MeshActions.push_back(action);
    }
    mesh->addSeparator();
    CustomMesh = AddChoice(*mesh, *meshes, QString());
    connect(CustomMesh, &QAction::triggered, this, &TOptionsMenu::AskMesh);

    Shade = menu.addAction(tr("S&hade"));
    Shade->setCheckable(true);
    connect(Shade, &QAction::triggered, this, [this](bool checked) {
        TSurfaceOptions options = Panel.Options();
        options.Shade = checked;
        Choose(options);
    });
    ExactHiding = menu.addAction(tr("Exac&t hiding"));
    ExactHiding->setCheckable(true);
    connect(ExactHiding, &QAction::triggered, this, [this](bool checked) {
        TSurfaceOptions options = Panel.Options();
        options.Hiding = checked ? THiding::Exact : THiding::Order;
        Choose(options);
    });
    Axes = menu.addAction(tr("&Axes"));
    Axes->setCheckable(true);
    connect(Axes, &QAction::triggered, this, [this](bool checked) {
        TSurfaceOptions options = Panel.Options();
        options.Axes = checked;
        Choose(options);
    });
    connect(&Panel, &TControl_Panel::OptionsChanged, this, &TOptionsMenu::ShowOptions);
    ShowOptions();
}

QAction* TOptionsMenu::AddChoice(QMenu& menu, QActionGroup& group, const QString& text) {
    QAction* action = menu.addAction(text);
    action->setCheckable(true);
    group.addAction(action);
    return action;
}

// Choosing what is chosen already draws nothing: the picture shown is that one.
void TOptionsMenu::Choose(const TSurfaceOptions& options) {
    if (options == Panel.Options()) return ShowOptions();
    Panel.SetOptions(options);
    if (Panel.HasDrawn()) Panel.RequestFrame();
}

void TOptionsMenu::ShowOptions() {
    const TSurfaceOptions& options = Panel.Options();
    bool ready = false;
    for (size_t index = 0; index < GridActions.size(); ++index) {
        const bool chosen = GridChoices[index] == options.Grid;
        GridActions[index]->setChecked(chosen);
        ready = ready || chosen;
    }
    CustomGrid->setChecked(!ready);
    CustomGrid->setText(ready ? tr("&Custom...")
                              : tr("&Custom (%1)...").arg(GridChoiceText(options.Grid)));
    ready = false;
    for (size_t index = 0; index < MeshActions.size(); ++index) {
        const bool chosen = MeshChoices[index].Mesh == options.Mesh;
        MeshActions[index]->setChecked(chosen);
        ready = ready || chosen;
    }
    CustomMesh->setChecked(!ready);
    CustomMesh->setText(ready ? tr("&Custom...")
                              : tr("&Custom (%1)...").arg(MeshChoiceText(options.Mesh)));
    Shade->setChecked(options.Shade);
    ExactHiding->setChecked(options.Hiding == THiding::Exact);
    Axes->setChecked(options.Axes);
}

std::optional<QString> TOptionsMenu::AskText(const QString& title, const QString& label,
                                             const QString& value) {
    bool accepted = false;
    const QString text = QInputDialog::getText(&Panel.ViewWindow(), title, label, QLineEdit::Normal,
                                               value, &accepted);
    if (!accepted) return std::nullopt;
    return text.trimmed();
}

void TOptionsMenu::AskGrid() {
    ShowOptions(); // the group checked the custom item when it was clicked
    const TSurfaceOptions& current = Panel.Options();
    const std::optional<QString> text = AskText(
        tr("Custom grid"), tr("Steps of r and s, R x S (each from 1 to %1):").arg(MaxGridSide),
        FromView(GridText(current.Grid)));
    if (!text) return;
    const std::optional<TGridSize> grid = ReadTypedGrid(*text);
    if (!grid)
        return Panel.ShowMessageBox(
            {QString::fromUtf8(ApplicationTitle), QMessageBox::Warning,
             tr("Not a grid: '%1'. Expected %2.").arg(*text, FromView(GridExpected))});
    TSurfaceOptions options = current;
    options.Grid = *grid;
    Choose(options);
}

void TOptionsMenu::AskMesh() {
    ShowOptions();
    const TSurfaceOptions& current = Panel.Options();
    const std::optional<QString> text =
        AskText(tr("Custom mesh"),
                tr("Draw the cell sides on every Nth grid line (0: none, all: every edge); N:"),
                FromView(MeshText(current.Mesh)));
    if (!text) return;
    const std::optional<int> mesh = ReadMesh(text->toStdString());
    if (!mesh)
        return Panel.ShowMessageBox(
            {QString::fromUtf8(ApplicationTitle), QMessageBox::Warning,
             tr("Not a mesh: '%1'. Expected %2.").arg(*text, FromView(MeshExpected))});
    TSurfaceOptions options = current;
    options.Mesh = *mesh;
    Choose(options);
}
