// A device that vanishes under an open port and comes back under the same
// name, as an adapter unplugged and plugged in again: vlagomer-sim hangs up,
// and a new one publishes its terminal at the same path. Meanwhile the last
// readings stay, dimmed.
#include "app/ReadingColours.h"
#include "app/tests/LinkTesting.h"
#include "app/tests/ShownCaption.h"

#include "link/PortReturnWatch.h"
#include "link/ExchangeScheduler.h"
#include "sim/testing/SimulatorProcess.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

using namespace linktesting;
using sim::testing::SimulatorProcess;

const QString NoLink = QString::fromUtf8(NoLinkText);

class PortReturn : public Link {
protected:
    std::vector<QString> ShownReadings() const
    {
        std::vector<QString> texts{form.waterReading->text()};
        for (QLineEdit* field : Indicators())
            texts.push_back(field->text());
        return texts;
    }

    std::vector<QLineEdit*> Indicators() const
    {
        return {form.gradeNumberIndicator, form.gradeCountIndicator,    form.ktIndicator,    form.wmaxIndicator, form.ubIndicator,
                form.temperatureIndicator, form.coefAIndicator, form.coefBIndicator, form.coefCIndicator};
    }

    // Every shown reading in one colour; nothing when they differ.
    std::optional<QColor> ReadingsColour() const
    {
        const QColor colour = form.waterReading->palette().color(QPalette::WindowText);
        for (QLineEdit* field : Indicators())
            if (field->palette().color(QPalette::Text) != colour)
                return std::nullopt;
        return colour;
    }

    bool Live() { return form.instrument().Reported && !form.readingsStale(); }

    // Opens the port at the simulator's name and waits for its readings.
    void OpenAndSeeReadings() { OpenAndSeeReadings(link); }
    void OpenAndSeeReadings(const std::string& name)
    {
        form.instrument().Forget();
        Open(name);
        ASSERT_TRUE(RunWindowUntil([&] { return Live(); }, 5s)) << "no readings from the simulator";
        ASSERT_EQ(ReadingsColour(), LiveReadingColour);
    }

    QTemporaryDir folder;
    const std::string link = folder.filePath(QStringLiteral("ttyUSB0")).toStdString();
};

TEST_F(PortReturn, AReplugUnderTheSameNameIsOpenedAgainAndTheReadingsComeBackLive)
{
    auto first = std::make_unique<SimulatorProcess>(std::vector<std::string>{"--hangup-after", "2", "--link", link});
    OpenAndSeeReadings();

    ASSERT_TRUE(RunWindowUntil([&] { return form.linkStatusLabel->text() == NoLink; }, 10s));
    EXPECT_TRUE(form.readingsStale());
    const std::optional<QColor> stale = ReadingsColour();
    ASSERT_TRUE(stale);
    EXPECT_NE(*stale, LiveReadingColour);
    const std::vector<QString> lastReadings = ShownReadings();
    EXPECT_EQ(first->WaitForExit(10s), 0);

    // While the device is away: the last readings stay, dimmed, and the port
    // stays the user's open port.
    RunWindowFor(1500ms);
    EXPECT_EQ(ShownReadings(), lastReadings);
    EXPECT_TRUE(form.readingsStale());
    EXPECT_TRUE(form.portButton->isChecked());
    EXPECT_EQ(ShownCaption(form.portButton), QStringLiteral("Закрыть порт"));
    EXPECT_FALSE(form.portNameBox->isEnabled());

    SimulatorProcess second({"--link", link});
    // Within about two seconds; the margin is for a busy machine.
    EXPECT_TRUE(RunWindowUntil([&] { return Live(); }, 10s)) << "the readings did not come back";
    EXPECT_EQ(ReadingsColour(), LiveReadingColour);
    EXPECT_TRUE(RunWindowUntil([&] { return form.linkStatusLabel->text().isEmpty(); }, 3s));
    EXPECT_TRUE(form.statusBar->panel(0)->toolTip().contains(QStringLiteral("открыт заново")))
        << form.statusBar->panel(0)->toolTip().toStdString();
    EXPECT_TRUE(form.portNoticeLine->text().contains(QStringLiteral("открыт заново"))) << "visible, not only on hover";
    EXPECT_TRUE(RunWindowUntil([&] { return form.portNoticeLine->text().isEmpty(); },
                               std::chrono::milliseconds(MainWindow::ReopenNoticeMs + 2000)))
        << "for a few seconds";
    EXPECT_TRUE(form.portButton->isChecked());
    EXPECT_EQ(ShownCaption(form.portButton), QStringLiteral("Закрыть порт"));

    // The button still closes it, and then for good.
    ClickPortButton();
    EXPECT_FALSE(form.portReturnWatch->Watching());
    EXPECT_EQ(form.link().Handle(), nullptr);
    EXPECT_TRUE(form.readingsStale()) << "readings of a closed port are stale";
    EXPECT_EQ(form.statusBar->panel(0)->toolTip(), QString());
}

// The name README recommends: udev removes /dev/serial/by-id (and
// /dev/serial) once the only adapter's link is gone, and makes them anew
// when it is plugged in again.
TEST_F(PortReturn, AByIdNameWhoseFoldersWentWithTheAdapterIsOpenedAgain)
{
    const QString byId = folder.filePath(QStringLiteral("dev/serial/by-id"));
    ASSERT_TRUE(QDir().mkpath(byId));
    const std::string name = (byId + QStringLiteral("/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0")).toStdString();
    auto first = std::make_unique<SimulatorProcess>(std::vector<std::string>{"--hangup-after", "2", "--link", name});
    OpenAndSeeReadings(name);
    ASSERT_TRUE(RunWindowUntil([&] { return form.linkStatusLabel->text() == NoLink; }, 10s));
    EXPECT_EQ(first->WaitForExit(10s), 0);
    // The simulator took its link with it; the emptied folders go as udev
    // removes them, after the window has found the port gone.
    ASSERT_TRUE(QDir().rmdir(byId));
    ASSERT_TRUE(QDir().rmdir(folder.filePath(QStringLiteral("dev/serial"))));
    RunWindowFor(1500ms);

    ASSERT_TRUE(QDir().mkpath(byId));
    SimulatorProcess second({"--link", name});
    // Within the two seconds README promises; the margin is for a busy machine.
    EXPECT_TRUE(RunWindowUntil([&] { return Live(); }, 10s)) << "the by-id port was not opened again";
    EXPECT_TRUE(form.portButton->isChecked());
}

TEST_F(PortReturn, AfterTheUsersOwnCloseAReturningDeviceIsLeftAlone)
{
    SimulatorProcess first({"--hangup-after", "1", "--link", link});
    OpenAndSeeReadings();
    ASSERT_TRUE(RunWindowUntil([&] { return form.linkStatusLabel->text() == NoLink; }, 10s));
    ClickPortButton();
    EXPECT_EQ(ShownCaption(form.portButton), QStringLiteral("Открыть порт"));
    EXPECT_EQ(first.WaitForExit(10s), 0);

    SimulatorProcess second({"--link", link});
    RunWindowFor(std::chrono::milliseconds(2 * PortReturnWatch::RetryInterval + 500));
    EXPECT_EQ(form.link().Handle(), nullptr);
    EXPECT_FALSE(form.portButton->isChecked());
    EXPECT_TRUE(form.portNameBox->isEnabled());
    EXPECT_TRUE(form.readingsStale());
}

// A port closed by its button: the readings it showed are dimmed at once,
// and the first status frame after opening again shows them live.
TEST_F(PortReturn, ClosingThePortDimsTheReadingsAndTheNextFrameShowsThemLive)
{
    SimulatorProcess simulator({"--link", link});
    OpenAndSeeReadings();
    ClickPortButton();
    EXPECT_TRUE(form.readingsStale());
    const std::optional<QColor> stale = ReadingsColour();
    ASSERT_TRUE(stale);
    EXPECT_NE(*stale, LiveReadingColour);

    OpenAndSeeReadings();
}

} // namespace
