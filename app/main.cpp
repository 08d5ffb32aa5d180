#include "app/Application.h"
#include "app/MainWindowProgram.h"
#include "app/Unit1.h"

#include <QByteArray>
#include <QStyleFactory>

int main(int argc, char** argv)
{
    // Positions, sizes and fonts are in pixels and stay so on any screen.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    Application application(argc, argv);
    Application::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    return RunMainWindow([] { return std::make_unique<TForm1>(); });
}
