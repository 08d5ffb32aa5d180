// Test entry for suites that need widgets, timers or hand-overs to the
// user-interface thread: the QApplication must exist before any test runs.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string_view>

int main(int argc, char** argv)
{
    // --scale=F: the toolkit's scale for the whole run, as a Windows display
    // set to F × 100 %; it must be known before the application exists.
    double scale = 1;
    for (int i = 1; i < argc; ++i) {
        if (const std::string_view argument(argv[i]); argument.starts_with("--scale=")) {
            const QByteArray factor(argument.substr(8).data(), static_cast<qsizetype>(argument.size() - 8));
            qputenv("QT_SCALE_FACTOR", factor);
            scale = factor.toDouble();
        }
    }
    // The offscreen platform's own screen is 800×600, smaller than a desktop:
    // windows are tested on a desktop-sized one unless the run names another,
    // of 1920×1080 device-independent pixels at any scale.
    QTemporaryDir screenFolder;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && screenFolder.isValid()) {
        QFile screen(screenFolder.filePath(QStringLiteral("screen.json")));
        if (screen.open(QIODevice::WriteOnly)) {
            screen.write(QStringLiteral(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": %1, "height": %2,)"
                                        R"( "logicalDpiX": 96, "logicalDpiY": 96, "dpr": 1}]})")
                             .arg(qRound(1920 * scale))
                             .arg(qRound(1080 * scale))
                             .toUtf8());
            screen.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screen.fileName()));
        }
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
