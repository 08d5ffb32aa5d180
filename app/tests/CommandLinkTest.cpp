// Calibration and service commands and raw sends as they reach the
// instrument's end of a pseudo-terminal, and what vlagomer-sim makes of them.
#include "app/tests/LinkTesting.h"

#include "app/WarningBox.h"
#include "platform/WinSerial.h"
#include "protocol/Frames.h"
#include "protocol/tests/CommandFrameBytes.h"
#include "sim/testing/SimulatorProcess.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

using namespace linktesting;
using namespace commandbytes;

// The window as `vlagomer --service` shows it, against a test-played instrument.
class ServiceLink : public Link {
protected:
    void SetUp() override
    {
        Link::SetUp();
        previousBoxes = SetWarningBoxes({[this](const QString& text) { warnings << text; },
                                         [this](const QString& text) {
                                             warnings << text;
                                             return true;
                                         }});
        form.openServiceWindow();
    }
    void TearDown() override { SetWarningBoxes(std::move(previousBoxes)); }

    // Opens the port and answers the first poll, so that the next frame is
    // the one a work tick sends.
    void OpenAndTakeAPoll()
    {
        Open(peer.Path());
        AnswerAPoll(peer);
    }

    // Holds the exchange while the test stages, so that no tick falls between.
    template <class Steps>
    void BetweenTwoTicks(Steps steps)
    {
        form.exchangeTimer->stop();
        steps();
        form.exchangeTimer->start();
    }

    // The next frame that is not a poll: on a slow machine a poll may come
    // first, the ticks having gone on while the test waited.
    Bytes NextCommand()
    {
        Bytes frame;
        for (int attempt = 0; attempt < 3; ++attempt) {
            frame = Receive(peer, 34);
            if (frame != pollFrame)
                break;
        }
        return frame;
    }

    QStringList warnings;
    WarningBoxes previousBoxes;
};

TEST_F(ServiceLink, SetupDefaultsSetAllGoesOutOnTheNextWorkTick)
{
    OpenAndTakeAPoll();
    BetweenTwoTicks([&] {
        form.calibrationDefaultsButton->click();
        form.writeAllButton->click();
    });
    EXPECT_EQ(NextCommand(), SetupDefaultsSetAll);
    EXPECT_EQ(Receive(peer, 34), pollFrame) << "a command is sent once";
}

TEST_F(ServiceLink, ZeroSettingsGoOutAsTyped)
{
    OpenAndTakeAPoll();
    BetweenTwoTicks([&] {
        form.dtInput->setText(QStringLiteral("0.5"));
        form.u1ZeroInput->setText(QStringLiteral("1234"));
        form.u2ZeroInput->setText(QStringLiteral("0"));
        form.writeZeroButton->click();
    });
    EXPECT_EQ(NextCommand(), ZeroSettingsExample);
}

TEST_F(ServiceLink, ClearingTheTableGoesOutOnceConfirmed)
{
    OpenAndTakeAPoll();
    BetweenTwoTicks([&] { form.clearInstrumentTableButton->click(); });
    EXPECT_EQ(NextCommand(), ClearTable);
    EXPECT_EQ(warnings.size(), 1) << "the service window asks first";
}

TEST_F(ServiceLink, OfTwoStagingsBetweenWorkTicksOnlyTheSecondArrives)
{
    OpenAndTakeAPoll();
    BetweenTwoTicks([&] {
        form.calibrationDefaultsButton->click();
        form.writeAllButton->click();
        form.clearInstrumentTableButton->click();
    });
    EXPECT_EQ(NextCommand(), ClearTable);
    const Bytes following = Receive(peer, 34 * 3, 1600ms);
    EXPECT_EQ(std::count(following.begin(), following.end(), std::uint8_t{0x88}), 0)
        << "the first command never follows";
}

// Whichever instrument is opened next, it has not been asked to lose its
// table: the command is refused at the click, and the user told.
TEST_F(ServiceLink, CommandClickedWithThePortClosedIsNotSentToTheNextInstrument)
{
    form.clearInstrumentTableButton->click();
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Порт закрыт: команда не отправлена")});
    EXPECT_FALSE(form.exchange().CommandStaged());
    RunWindowFor(300ms);
    Open(peer.Path());
    AnswerAPoll(peer);
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(Receive(peer, 34, 1s), pollFrame) << "frame " << frame;
    EXPECT_FALSE(form.exchange().CommandStaged());
}

TEST_F(ServiceLink, CommandStagedDuringADownloadIsDropped)
{
    OpenAndTakeAPoll();
    ASSERT_EQ(form.gradeTransfer().StartDownload().Result, TransferStart::Started);
    form.clearInstrumentTableButton->click();
    // Whatever the download sends meanwhile, the command is not among it.
    const Bytes during = Receive(peer, 34 * 4, 1500ms);
    form.gradeTransfer().Cancel();
    const Bytes after = Receive(peer, 34 * 2, 1500ms);
    EXPECT_FALSE(form.exchange().CommandStaged());
    for (const Bytes* frames : {&during, &after})
        EXPECT_EQ(std::count(frames->begin(), frames->end(), std::uint8_t{0x85}), 0);
}

struct RawSendCase {
    const char* Name;
    QString Text;
    Bytes Before; // a frame the exchange sent just before, or none
    Bytes Expected;
};

void PrintTo(const RawSendCase& row, std::ostream* out) { *out << row.Name; }

class RawSends : public ServiceLink, public ::testing::WithParamInterface<RawSendCase> {};

TEST_P(RawSends, TakeTheLengthOfTheLastFrameSent)
{
    Open(peer.Path());
    form.exchangeTimer->stop(); // nothing but the test's own sends on the line
    if (!GetParam().Before.empty()) {
        form.link().Send(GetParam().Before, StatusFrameLength);
        ASSERT_EQ(Receive(peer, GetParam().Before.size()), GetParam().Before);
    }

    form.rawInput->setText(GetParam().Text);
    ASSERT_TRUE(form.rawSendButton->isEnabled());
    form.rawSendButton->click();
    EXPECT_EQ(Receive(peer, GetParam().Expected.size()), GetParam().Expected);
    EXPECT_TRUE(peer.Read(1, 200ms).empty()) << "nothing beyond the length";
    EXPECT_TRUE(RunWindowUntil([&] { return StatusText() == QStringLiteral(" "); }));
    // A raw send is no frame of the exchange: the next one takes the same length.
    form.rawSendButton->click();
    EXPECT_EQ(Receive(peer, GetParam().Expected.size()), GetParam().Expected);
    EXPECT_TRUE(peer.Read(1, 200ms).empty()) << "nothing beyond the length";
}

Bytes TextThenZeros(const std::string& text, std::size_t length)
{
    Bytes bytes(text.begin(), text.end());
    bytes.resize(length, 0x00);
    return bytes;
}

Bytes GradeRow()
{
    FrameBuffer frame{};
    BuildGradeRowFrame(frame, 0, 1.0, 0.42, 0.5, "Row");
    return Bytes(frame.begin(), frame.begin() + GradeRowFrameLength);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RawSends,
    ::testing::Values(
        RawSendCase{"ThreeLetters", QStringLiteral("ABC"), {}, TextThenZeros("ABC", 34)},
        RawSendCase{"Empty", QString(), {}, Bytes(34, 0x00)},
        RawSendCase{"LongerThanTheFrame", QString(60, QLatin1Char('z')), {}, Bytes(34, 'z')},
        RawSendCase{"AfterAGradeRow", QStringLiteral("ABC"), GradeRow(), TextThenZeros("ABC", 43)}),
    [](const ::testing::TestParamInfo<RawSendCase>& info) { return std::string(info.param.Name); });

TEST_F(ServiceLink, RateListHasNoEffectOnThePort)
{
    form.baudRateBox->setCurrentText(QStringLiteral("115200"));
    Open(peer.Path());
    EXPECT_FALSE(form.baudRateBox->isEnabled());
    DCB settings{};
    settings.DCBlength = sizeof settings;
    ASSERT_TRUE(GetCommState(form.link().Handle(), &settings));
    EXPECT_EQ(settings.BaudRate, 9600u);

    // The line switches work on the open port and report nothing.
    EXPECT_TRUE(form.dtrBox->isEnabled());
    form.dtrBox->click();
    form.rtsBox->click();
    EXPECT_EQ(Receive(peer, 34), pollFrame);
    EXPECT_TRUE(RunWindowUntil([&] { return StatusText() == QStringLiteral(" "); }));
}

// vlagomer-sim takes each write and answers with its new values.
class SimulatorCommands : public ServiceLink {
protected:
    void SetUp() override
    {
        ServiceLink::SetUp();
        Open(simulator.Path());
        ASSERT_TRUE(RunWindowUntil([&] { return replies >= 1; }));
    }

    sim::testing::SimulatorProcess simulator{{"--steady"}};
};

TEST_F(SimulatorCommands, IndicationShowsTheWrittenValues)
{
    const QString calibration[] = {QStringLiteral("0.95"), QStringLiteral("0.4"), QStringLiteral("-0.25"),
                                   QStringLiteral("0.5"),  QStringLiteral("2.5"), QStringLiteral("7.1")};
    QLineEdit* inputs[] = {form.coefAInput, form.coefBInput, form.coefCInput, form.ktInput, form.wmaxInput, form.ubInput};
    for (int tag = 0; tag < CalibrationInputCount; ++tag)
        inputs[tag]->setText(calibration[tag]);
    form.writeAllButton->click();
    EXPECT_TRUE(RunWindowUntil([&] {
        return form.coefAIndicator->text() == QStringLiteral("0.95") && form.coefBIndicator->text() == QStringLiteral("0.4")
               && form.coefCIndicator->text() == QStringLiteral("-0.25") && form.ktIndicator->text() == QStringLiteral("0.5")
               && form.wmaxIndicator->text() == QStringLiteral("2.5") && form.ubIndicator->text() == QStringLiteral("7.1");
    }, 3s)) << form.coefAIndicator->text().toStdString();

    form.coefAInput->setText(QStringLiteral("1.25"));
    form.writeCoefAButton->click();
    EXPECT_TRUE(RunWindowUntil([&] { return form.coefAIndicator->text() == QStringLiteral("1.25"); }, 3s));

    form.dtInput->setText(QStringLiteral("0.5"));
    form.u1ZeroInput->setText(QStringLiteral("1234"));
    form.u2ZeroInput->setText(QStringLiteral("987"));
    form.writeZeroButton->click();
    EXPECT_TRUE(RunWindowUntil([&] {
        return form.dtIndicator->text() == QStringLiteral("0.5") && form.u1ZeroIndicator->text() == QStringLiteral("1234")
               && form.u2ZeroIndicator->text() == QStringLiteral("987");
    }, 3s));

    // The access code is the one identification value a status frame carries.
    form.serialNumberInput->setText(QStringLiteral("4711"));
    form.monthInput->setText(QStringLiteral("12"));
    form.yearInput->setText(QStringLiteral("2024"));
    form.newAccessCodeInput->setText(QStringLiteral("4321"));
    form.writeIdentButton->click();
    EXPECT_TRUE(RunWindowUntil([&] { return form.kIndicator->text() == QStringLiteral("4321"); }, 3s));
    EXPECT_EQ(form.instrument().AccessCode, 4321);

    form.clearInstrumentTableButton->click();
    EXPECT_TRUE(RunWindowUntil([&] { return form.gradeCountIndicator->text() == QStringLiteral("1"); }, 3s));
}

} // namespace
