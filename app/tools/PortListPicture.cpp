// Draws the window's port list, dropped down, into a PNG for the README.
// The simulator's terminal is published as a by-id name in a device tree of
// its own, which the window's port discovery is pointed at.
//
//   build/app/port-list-picture docs/port-list.png
#include "app/Application.h"
#include "app/ToolkitEnvironment.h"
#include "app/MainWindow.h"
#include "sim/testing/SimulatorProcess.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPainter>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: port-list-picture OUT.png\n";
        return 2;
    }
    QTemporaryDir machine;
    const std::filesystem::path root = machine.path().toStdString();
    // A screen as large as a desktop's, so that the list drops down below the box.
    const std::filesystem::path screen = root / "screen.json";
    std::ofstream(screen) << R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
                          << R"( "logicalDpiX": 96, "logicalDpiY": 96, "dpr": 1}]})";
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QByteArray::fromStdString(screen.string()));
    // As the program itself starts.
    PrepareToolkitEnvironment();
    Application application(argc, argv);
    Application::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    std::filesystem::create_directories(root / "dev/serial/by-id");
    sim::testing::SimulatorProcess simulator(
        {"--steady", "--link", (root / "dev/serial/by-id/usb-vlagomer-sim_Instrument_Simulator-if00").string()});

    MainWindow form;
    form.portDiscoveryRoot = root;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    form.portNameBox->showPopup();
    QWidget* const popup = form.portNameBox->view()->window();
    if (!QTest::qWaitForWindowExposed(popup))
        return 1;
    const int discovered = form.portNameBox->count() - 1;
    form.portNameBox->view()->setCurrentIndex(form.portNameBox->model()->index(discovered, 0));
    QTest::qWait(100);

    // The popup is a window of its own: laid over the window where it shows,
    // reaching past the window's edge as it does on a desktop.
    const QRect window(QPoint(0, 0), form.size());
    const QRect list(form.mapFromGlobal(popup->geometry().topLeft()), popup->size());
    const QRect combo(form.portNameBox->mapTo(&form, QPoint(0, 0)), form.portNameBox->size());
    const QRect canvas = window.united(list);
    QPixmap picture(canvas.size());
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.translate(-canvas.topLeft());
        painter.drawPixmap(window.topLeft(), form.grab());
        painter.drawPixmap(list.topLeft(), popup->grab());
    }
    const QRect shown = combo.united(list).adjusted(-24, -24, 24, 24).intersected(canvas).translated(-canvas.topLeft());
    if (!picture.copy(shown).save(QString::fromLocal8Bit(argv[1]))) {
        std::cerr << "cannot write " << argv[1] << '\n';
        return 1;
    }
    std::cout << "the list: ";
    for (int i = 0; i < form.portNameBox->count(); ++i)
        std::cout << form.portNameBox->itemText(i).toStdString() << (i + 1 < form.portNameBox->count() ? ", " : "\n");
    return 0;
}
