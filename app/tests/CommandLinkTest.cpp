// Calibration and service commands and raw sends as they reach the
// instrument's end of a pseudo-terminal, and what vlagomer-sim makes of them.
#include "app/tests/LinkTesting.h"

#include "app/WarningBox.h"
#include "link/SendFrame.h"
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
        form.OpenServiceWindow();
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
        form.Timer1->stop();
        steps();
        form.Timer1->start();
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
        form.btSetup->click();
        form.btInpAll->click();
    });
    EXPECT_EQ(NextCommand(), SetupDefaultsSetAll);
    EXPECT_EQ(Receive(peer, 34), pollFrame) << "a command is sent once";
}

TEST_F(ServiceLink, ZeroSettingsGoOutAsTyped)
{
    OpenAndTakeAPoll();
    BetweenTwoTicks([&] {
        form.edDtIn->setText(QStringLiteral("0.5"));
        form.edU1_ZIn->setText(QStringLiteral("1234"));
        form.edU2_ZIn->setText(QStringLiteral("0"));
        form.btZInp->click();
    });
    EXPECT_EQ(NextCommand(), ZeroSettingsExample);
}

TEST_F(ServiceLink, ClearingTheTableGoesOutOnceConfirmed)
{
    OpenAndTakeAPoll();
    BetweenTwoTicks([&] { form.btTabClear->click(); });
    EXPECT_EQ(NextCommand(), ClearTable);
    EXPECT_EQ(warnings.size(), 1) << "the service window asks first";
}

TEST_F(ServiceLink, OfTwoStagingsBetweenWorkTicksOnlyTheSecondArrives)
{
    OpenAndTakeAPoll();
    BetweenTwoTicks([&] {
        form.btSetup->click();
        form.btInpAll->click();
        form.btTabClear->click();
    });
    EXPECT_EQ(NextCommand(), ClearTable);
    const Bytes following = Receive(peer, 34 * 3, 1600ms);
    EXPECT_EQ(std::count(following.begin(), following.end(), std::uint8_t{0x88}), 0)
        << "the first command never follows";
}

// Whichever instrument is opened next, it has not been asked to lose its table.
TEST_F(ServiceLink, CommandStagedWithThePortClosedIsNotSentToTheNextInstrument)
{
    form.btTabClear->click();
    EXPECT_EQ(SharedState.CommandPending, 1);
    RunWindowFor(300ms);
    Open(peer.Path());
    AnswerAPoll(peer);
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(Receive(peer, 34, 1s), pollFrame) << "frame " << frame;
    EXPECT_EQ(SharedState.CommandPending, 0);
}

TEST_F(ServiceLink, CommandStagedDuringADownloadIsDropped)
{
    OpenAndTakeAPoll();
    SharedState.DownloadActive = 1;
    form.btTabClear->click();
    // Whatever the download sends meanwhile, the command is not among it.
    const Bytes during = Receive(peer, 34 * 4, 1500ms);
    SharedState.DownloadActive = 0;
    const Bytes after = Receive(peer, 34 * 2, 1500ms);
    EXPECT_EQ(SharedState.CommandPending, 0);
    for (const Bytes* frames : {&during, &after})
        EXPECT_EQ(std::count(frames->begin(), frames->end(), std::uint8_t{0x85}), 0);
}

struct RawSendCase {
    const char* Name;
    QString Text;
    Bytes Before; // a frame SendFrame sent just before, or none
    Bytes Expected;
};

void PrintTo(const RawSendCase& row, std::ostream* out) { *out << row.Name; }

class RawSends : public ServiceLink, public ::testing::WithParamInterface<RawSendCase> {};

TEST_P(RawSends, TakeTheLengthOfTheLastFrameSent)
{
    Open(peer.Path());
    form.Timer1->stop(); // nothing but the test's own sends on the line
    if (!GetParam().Before.empty()) {
        SendFrame(GetParam().Before.data(), static_cast<int>(GetParam().Before.size()));
        ASSERT_EQ(Receive(peer, GetParam().Before.size()), GetParam().Before);
    }
    const std::int32_t length = SharedState.TxLength;
    const std::uint32_t expected = SharedState.ExpectedReplyLength;

    form.Edit1->setText(GetParam().Text);
    ASSERT_TRUE(form.Button1->isEnabled());
    form.Button1->click();
    EXPECT_EQ(Receive(peer, GetParam().Expected.size()), GetParam().Expected);
    EXPECT_TRUE(peer.Read(1, 200ms).empty()) << "nothing beyond the length";
    EXPECT_EQ(SharedState.TxLength, length);
    EXPECT_EQ(SharedState.ExpectedReplyLength.load(), expected);
    EXPECT_TRUE(RunWindowUntil([&] { return StatusText() == QStringLiteral(" "); }));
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
    form.ComboBox2->setCurrentText(QStringLiteral("115200"));
    Open(peer.Path());
    EXPECT_FALSE(form.ComboBox2->isEnabled());
    DCB settings{};
    settings.DCBlength = sizeof settings;
    ASSERT_TRUE(GetCommState(SharedState.PortHandle, &settings));
    EXPECT_EQ(settings.BaudRate, 9600u);

    // The line switches work on the open port and report nothing.
    EXPECT_TRUE(form.CheckBox1->isEnabled());
    form.CheckBox1->click();
    form.CheckBox2->click();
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
    QLineEdit* inputs[] = {form.edCoeffAIn, form.edCoeffBIn, form.edCoeffCIn, form.edKtIn, form.edWmaxIn, form.edVbIn};
    for (int tag = 0; tag < CalibrationInputCount; ++tag)
        inputs[tag]->setText(calibration[tag]);
    form.btInpAll->click();
    EXPECT_TRUE(RunWindowUntil([&] {
        return form.edCoefA->text() == QStringLiteral("0.95") && form.edCoefB->text() == QStringLiteral("0.4")
               && form.edCoefC->text() == QStringLiteral("-0.25") && form.edKt->text() == QStringLiteral("0.5")
               && form.edWmax->text() == QStringLiteral("2.5") && form.edVb->text() == QStringLiteral("7.1");
    }, 3s)) << form.edCoefA->text().toStdString();

    form.edCoeffAIn->setText(QStringLiteral("1.25"));
    form.btInpA->click();
    EXPECT_TRUE(RunWindowUntil([&] { return form.edCoefA->text() == QStringLiteral("1.25"); }, 3s));

    form.edDtIn->setText(QStringLiteral("0.5"));
    form.edU1_ZIn->setText(QStringLiteral("1234"));
    form.edU2_ZIn->setText(QStringLiteral("987"));
    form.btZInp->click();
    EXPECT_TRUE(RunWindowUntil([&] {
        return form.edDt->text() == QStringLiteral("0.5") && form.edU1_Z->text() == QStringLiteral("1234")
               && form.edU2_Z->text() == QStringLiteral("987");
    }, 3s));

    // The access code is the one identification value a status frame carries.
    form.edS->setText(QStringLiteral("4711"));
    form.edM->setText(QStringLiteral("12"));
    form.edY->setText(QStringLiteral("2024"));
    form.edC->setText(QStringLiteral("4321"));
    form.Button5->click();
    EXPECT_TRUE(RunWindowUntil([&] { return form.edK->text() == QStringLiteral("4321"); }, 3s));
    EXPECT_EQ(SharedState.DeviceAccessCode, 4321);

    form.btTabClear->click();
    EXPECT_TRUE(RunWindowUntil([&] { return form.edPq->text() == QStringLiteral("1"); }, 3s));
}

} // namespace
