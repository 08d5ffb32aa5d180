#pragma once
// The application object: an exception escaping the handling of any event
// is shown and the message loop goes on. The toolkit's own texts (dialog
// buttons, file dialogs, context menus) are Russian whatever the locale, as
// the rest of the interface is.
#include <QApplication>
#include <QTranslator>

class Application : public QApplication {
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    QTranslator toolkitTexts_;
};
