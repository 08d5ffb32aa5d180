#pragma once
// The application object: an exception escaping the handling of any event
// is shown and the message loop goes on.
#include <QApplication>

class Application : public QApplication {
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
