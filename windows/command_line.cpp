// Reading the windowed program's command line and opening its scene file.
#include "windows/command_line.h"

#include <cstdio>

#include <QMessageBox>

#include "core/scene/scene_file.h"
#include "windows/ControlPanel.h"

TCommandLine ReadCommandLine(const QStringList& arguments) {
    TCommandLine line;
    for (qsizetype at = 1; at < arguments.size(); ++at) {
        const std::string argument = arguments[at].toStdString();
        std::optional<std::string> scene;
        if (argument == "--scene") {
            if (at + 1 == arguments.size()) return {{}, "option --scene needs a file"};
            scene = arguments[++at].toStdString();
        } else if (argument.starts_with("--scene=")) {
            scene = argument.substr(8);
        } else if (argument.starts_with("-") && argument != "-") {
            return {{}, "unknown option: " + argument};
        } else {
            scene = argument;
        }
        if (line.Scene) return {{}, "one scene file at most"};
        if (scene->empty()) return {{}, "an empty scene file name"};
        line.Scene = scene;
    }
    return line;
}

void OpenScene(TControl_Panel& panel, const std::string& path) {
    std::string error;
    const std::optional<TScene> scene = ReadSceneFile(path, error);
    if (scene) {
        panel.ShowTexts(scene->Texts);
        panel.SetObjects(scene->Objects);
        panel.SetParameters(scene->Parameters);
        return panel.SetOptions(scene->Options);
    }
    std::fprintf(stderr, "linpersp: %s\n", error.c_str());
    panel.ShowMessageBox({QString::fromUtf8(ApplicationTitle), QMessageBox::Critical,
                          QString::fromStdString(error)});
}
