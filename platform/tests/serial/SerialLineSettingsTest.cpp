// The device control block over a terminal's settings: what opening leaves,
// what is read, what is written, what is refused.
#include "platform/WinSerial.h"
#include "platform/tests/serial/PortTesting.h"
#include "platform/tests/serial/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <cstring>

namespace serial::testing {
namespace {

// Leaves opening to each test, so that a test can first put the terminal into the state the port
// should find.
class LineSettings : public ::testing::Test {
protected:
    void Open()
    {
        port_ = ScopedHandle(OpenPort(line_.Path()));
        ASSERT_TRUE(port_.Valid()) << GetLastError();
    }

    DCB Read()
    {
        DCB block{};
        block.DCBlength = sizeof(DCB);
        // A fatal assertion cannot be used in a function that returns a value, so a failure is
        // recorded and the block is returned as it stands.
        EXPECT_TRUE(GetCommState(port_.Get(), &block)) << GetLastError();
        return block;
    }

    PseudoTerminal line_;
    ScopedHandle port_;
};

// A tty holds a terminal's settings and the line settings of the last user;
// opening makes it a binary line and leaves the line settings to SetCommState.
TEST_F(LineSettings, OpeningMakesTheTerminalRawAndLeavesTheLineAsItWas)
{
    // Sets input translation that opening must clear, along with parity checking, two stop bits
    // and 2400 baud, which it must leave alone. CLOCAL is taken away so that finding it later
    // shows that opening set it.
    line_.ChangeSettings([](termios& settings) {
        settings.c_iflag |= INPCK | ISTRIP | INLCR | IGNCR | IXANY | PARMRK;
        settings.c_cflag |= CSTOPB;
        settings.c_cflag &= ~static_cast<tcflag_t>(CLOCAL);
        cfsetispeed(&settings, B2400);
        cfsetospeed(&settings, B2400);
    });
    Open();

    // The settings belong to the terminal and not to a descriptor, so the test's own descriptor
    // sees what the port changed.
    const termios settings = line_.Settings();
    EXPECT_EQ(settings.c_lflag & (ICANON | ECHO | ECHONL | ISIG | IEXTEN), 0u);
    EXPECT_EQ(settings.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP | IXON | IXOFF | IXANY | PARMRK), 0u);
    EXPECT_EQ(settings.c_oflag & OPOST, 0u);
    EXPECT_EQ(settings.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    // With a minimum of one byte and no timer, a blocking read returns as soon as anything is
    // there.
    EXPECT_EQ(settings.c_cc[VMIN], 1);
    EXPECT_EQ(settings.c_cc[VTIME], 0);

    // From here on the line settings of the previous user, which opening has to keep.
    EXPECT_NE(settings.c_iflag & INPCK, 0u);
    EXPECT_NE(settings.c_cflag & CSTOPB, 0u);
    EXPECT_EQ(cfgetospeed(&settings), static_cast<speed_t>(B2400));
}

// A name may lead to a terminal someone works in (a console, /dev/tty): it
// must not stay a raw line once the port is closed.
TEST_F(LineSettings, ClosingPutsBackWhatOpeningFound)
{
    const termios before = line_.Settings();
    Open();
    ASSERT_TRUE(ConfigureAsTheProgramDoes(port_.Get())) << GetLastError();
    // Makes sure the terminal really was changed; otherwise the comparison below would pass
    // without anything having been put back.
    ASSERT_EQ(line_.Settings().c_lflag & ICANON, 0u);
    port_.Close();

    const termios after = line_.Settings();
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
    EXPECT_EQ(std::memcmp(after.c_cc, before.c_cc, sizeof before.c_cc), 0);
}

TEST_F(LineSettings, ANewPortReadsAsTheTerminalIsWithWindowsDefaultsForTheRest)
{
    // Differs from the 9600 baud of the program's own block, so reading 4800 shows that the rate
    // comes from the terminal.
    line_.ChangeSettings([](termios& settings) {
        cfsetispeed(&settings, B4800);
        cfsetospeed(&settings, B4800);
    });
    Open();
    const DCB block = Read();
    EXPECT_EQ(block.DCBlength, sizeof(DCB));
    EXPECT_EQ(block.BaudRate, 4800u);
    EXPECT_EQ(block.ByteSize, 8);
    EXPECT_EQ(block.Parity, NOPARITY);
    EXPECT_EQ(block.StopBits, ONESTOPBIT);
    EXPECT_EQ(block.fBinary, 1u);
    // The slave starts with XON/XOFF on in both directions, so these zeros are the work of
    // opening.
    EXPECT_EQ(block.fOutX, 0u) << "XON/XOFF is off once open";
    EXPECT_EQ(block.fInX, 0u);
    EXPECT_EQ(block.fOutxCtsFlow, 0u);
    EXPECT_EQ(block.XonChar, 0x11);
    EXPECT_EQ(block.XoffChar, 0x13);
    // A termios has no place for these limits, so the port has to supply them itself.
    EXPECT_EQ(block.XonLim, 2048);
    EXPECT_EQ(block.XoffLim, 512);
}

// The parameter tells whether the terminal checks parity before the port is opened.
class ParityChecking : public LineSettings, public ::testing::WithParamInterface<bool> {};

TEST_P(ParityChecking, IsKeptAsReadWhenThePortIsConfigured)
{
    // Set explicitly in both cases, so that the test does not rest on the default of a new
    // terminal.
    if (GetParam())
        line_.ChangeSettings([](termios& settings) { settings.c_iflag |= INPCK; });
    else
        line_.ChangeSettings([](termios& settings) { settings.c_iflag &= ~static_cast<tcflag_t>(INPCK); });
    Open();
    EXPECT_EQ(Read().fParity, GetParam() ? 1u : 0u);

    ASSERT_TRUE(ConfigureAsTheProgramDoes(port_.Get())) << GetLastError();
    // Configuring reads the block, changes part of it and writes it back; the flag has to survive
    // that trip in the terminal as well as in the block.
    EXPECT_EQ((line_.Settings().c_iflag & INPCK) != 0, GetParam());
    EXPECT_EQ(Read().fParity, GetParam() ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Terminal, ParityChecking, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

// Everything written comes back: the terminal's fields from the terminal,
// the others from the port.
TEST_F(LineSettings, WhatIsWrittenIsReadBack)
{
    Open();
    // Starts from what the port reports, so the fields not set below hold values it gave out
    // itself.
    DCB written = Read();
    written.BaudRate = 19200;
    written.StopBits = TWOSTOPBITS;
    written.fParity = 1;
    written.fOutX = 1;
    written.fInX = 1;
    // CTS flow and the RTS handshake go together, because the terminal has one flag, CRTSCTS, for
    // both. Either one alone is among the refused cases below.
    written.fOutxCtsFlow = 1;
    written.fRtsControl = RTS_CONTROL_HANDSHAKE;
    written.fDtrControl = DTR_CONTROL_ENABLE;
    written.XonChar = 0x01;
    written.XoffChar = 0x02;
    // The fields from here on are not looked for in the terminal's settings below, only in the
    // block that is read back.
    written.fOutxDsrFlow = 1;
    written.fDsrSensitivity = 1;
    written.fTXContinueOnXoff = 1;
    written.fErrorChar = 1;
    written.fNull = 1;
    written.fAbortOnError = 1;
    written.XonLim = 100;
    written.XoffLim = 200;
    written.ErrorChar = '?';
    written.EofChar = 0x1A;
    written.EvtChar = 0x7E;
    ASSERT_TRUE(SetCommState(port_.Get(), &written)) << GetLastError();

    const termios settings = line_.Settings();
    EXPECT_EQ(cfgetospeed(&settings), static_cast<speed_t>(B19200));
    EXPECT_EQ(cfgetispeed(&settings), static_cast<speed_t>(B19200));
    EXPECT_NE(settings.c_cflag & CSTOPB, 0u);
    EXPECT_NE(settings.c_cflag & CRTSCTS, 0u);
    // Outgoing XON/XOFF shows as IXON and incoming as IXOFF.
    EXPECT_EQ(settings.c_iflag & (INPCK | IXON | IXOFF), static_cast<tcflag_t>(INPCK | IXON | IXOFF));
    EXPECT_EQ(settings.c_cc[VSTART], 0x01);
    EXPECT_EQ(settings.c_cc[VSTOP], 0x02);

    const DCB read = Read();
    // Compared as bytes, so a field that changed on the way is caught even if it is not named
    // above.
    EXPECT_EQ(std::memcmp(&read, &written, sizeof(DCB)), 0);

    // The serial link's own block switches the handshake off again.
    DCB program = read;
    ForceLineSettings(program);
    ASSERT_TRUE(SetCommState(port_.Get(), &program)) << GetLastError();
    // Both flags were on after the previous write, so this shows that the program's block clears
    // them and does not merely leave them off.
    EXPECT_EQ(line_.Settings().c_cflag & (CRTSCTS | CSTOPB), 0u);
    EXPECT_EQ(Read().BaudRate, 9600u);
}

// A row spoils a single field of a block that the port has already accepted.
struct RefusedCase {
    const char* name;
    void (*change)(DCB&);
};

// GoogleTest prints a parameter through this operator, so a failure shows the row's name.
std::ostream& operator<<(std::ostream& out, const RefusedCase& row)
{
    return out << row.name;
}

class RefusedValue : public LineSettings, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedValue, FailsAndLeavesTheLineAsItWas)
{
    Open();
    // Brings the port to a configuration known to be accepted, so a refusal below can only come
    // from the changed field.
    ASSERT_TRUE(ConfigureAsTheProgramDoes(port_.Get()));
    const termios before = line_.Settings();
    const DCB blockBefore = Read();

    DCB block = blockBefore;
    GetParam().change(block);
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(SetCommState(port_.Get(), &block));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    // A refused block must leave no trace in two places: the terminal's flags, and the values the
    // port keeps for itself and reports in its block.
    const termios after = line_.Settings();
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    const DCB blockAfter = Read();
    EXPECT_EQ(std::memcmp(&blockAfter, &blockBefore, sizeof(DCB)), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Values, RefusedValue,
    ::testing::Values(
        RefusedCase{"RateWithoutATerminalSpeed", [](DCB& b) { b.BaudRate = 12345; }},
        RefusedCase{"RateZero", [](DCB& b) { b.BaudRate = 0; }},
        RefusedCase{"OneAndAHalfStopBits", [](DCB& b) { b.StopBits = ONE5STOPBITS; }},
        RefusedCase{"StopBitsBeyondTwo", [](DCB& b) { b.StopBits = 3; }},
        RefusedCase{"FourDataBits", [](DCB& b) { b.ByteSize = 4; }},
        RefusedCase{"NineDataBits", [](DCB& b) { b.ByteSize = 9; }},
        RefusedCase{"UnknownParity", [](DCB& b) { b.Parity = 5; }},
        RefusedCase{"DtrHandshake", [](DCB& b) { b.fDtrControl = DTR_CONTROL_HANDSHAKE; }},
        RefusedCase{"RtsToggle", [](DCB& b) { b.fRtsControl = RTS_CONTROL_TOGGLE; }},
        RefusedCase{"CtsFlowWithoutRtsHandshake", [](DCB& b) { b.fOutxCtsFlow = 1; }},
        RefusedCase{"RtsHandshakeWithoutCtsFlow", [](DCB& b) { b.fRtsControl = RTS_CONTROL_HANDSHAKE; }},
        // A pseudo-terminal has 8 bits without parity only.
        RefusedCase{"SevenDataBitsTheDeviceKeepsAtEight", [](DCB& b) { b.ByteSize = 7; }},
        RefusedCase{"ParityTheDeviceDoesNotTake", [](DCB& b) { b.Parity = EVENPARITY; }}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// The two levels are varied separately, so a port that mixed up DTR and RTS would fail the row
// where they differ.
struct ModemLinesCase {
    const char* name;
    DWORD dtr;
    DWORD rts;
};

std::ostream& operator<<(std::ostream& out, const ModemLinesCase& row)
{
    return out << row.name;
}

class ModemLines : public LineSettings, public ::testing::WithParamInterface<ModemLinesCase> {};

// A pseudo-terminal has no DTR or RTS: setting them must not make the port
// unusable there.
TEST_P(ModemLines, OnAPseudoTerminalDoNotFailAndReadBackAsWritten)
{
    Open();
    DCB block = Read();
    block.fDtrControl = GetParam().dtr;
    block.fRtsControl = GetParam().rts;
    ASSERT_TRUE(SetCommState(port_.Get(), &block)) << GetLastError();
    // The device has no such lines to ask, so the values must come from what the port remembers of
    // the last write.
    const DCB read = Read();
    EXPECT_EQ(read.fDtrControl, GetParam().dtr);
    EXPECT_EQ(read.fRtsControl, GetParam().rts);
    // Raising and lowering either line directly must succeed too, whatever the block has just set.
    for (const DWORD function : {SETDTR, CLRDTR, SETRTS, CLRRTS})
        EXPECT_TRUE(EscapeCommFunction(port_.Get(), function)) << function;
}

INSTANTIATE_TEST_SUITE_P(Lines, ModemLines,
                         ::testing::Values(ModemLinesCase{"BothLow", DTR_CONTROL_DISABLE, RTS_CONTROL_DISABLE},
                                           ModemLinesCase{"BothHigh", DTR_CONTROL_ENABLE, RTS_CONTROL_ENABLE},
                                           ModemLinesCase{"DtrHighRtsLow", DTR_CONTROL_ENABLE, RTS_CONTROL_DISABLE}),
                         [](const ::testing::TestParamInfo<ModemLinesCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(LineSettings, UnknownEscapeFunctionIsRefused)
{
    // The port is open and working, so the refusal is about the function number alone.
    Open();
    EXPECT_FALSE(EscapeCommFunction(port_.Get(), 99));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(LineSettings, OnlyTheRecordWithoutTimeoutsIsTaken)
{
    Open();
    // All zeros means no timeouts: a read then waits until it has its bytes. This is the record
    // the program sets.
    COMMTIMEOUTS none{};
    EXPECT_TRUE(SetCommTimeouts(port_.Get(), &none));
    COMMTIMEOUTS interval{};
    // On Windows this value, with the other read timeouts at zero, asks for reads that return at
    // once with what is there. The port refuses it instead of accepting a mode it would not
    // follow.
    interval.ReadIntervalTimeout = 0xFFFFFFFFu;
    EXPECT_FALSE(SetCommTimeouts(port_.Get(), &interval));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

} // namespace
} // namespace serial::testing
