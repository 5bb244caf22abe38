// Counting the paint events a widget receives, for the window tests.
#pragma once

#include <QEvent>
#include <QObject>

// Install it as an event filter on the widget.
class TPaintCounter : public QObject {
  public:
    int Count = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++Count;
        return false;
    }
};
