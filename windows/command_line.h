// The windowed program's command line, once Qt has taken its own options: at most one scene
// file, whose inputs the control panel starts with.
#pragma once

#include <optional>
#include <string>

#include <QStringList>

class TControl_Panel;

// What the command line asks for.
struct TCommandLine {
    std::optional<std::string> Scene;
    std::string Error; // a usage error, "" for none
};

// Reads "FILE", "--scene FILE" or "--scene=FILE" (arguments[0] is the program).
TCommandLine ReadCommandLine(const QStringList& arguments);

// The scene's inputs, choices, objects and parameters into the panel; a file that cannot be read
// is said in a box (and on the standard error), "FILE:LINE: reason", and the panel keeps its
// texts.
void OpenScene(TControl_Panel& panel, const std::string& path);
