/*
 * Translates between a Windows control block and termios, in both directions, through small tables
 * and flag tests. To change a line, a caller checks the block with CanCarry, writes it over the
 * current termios, hands that to the driver, reads it back and compares the two with
 * TookLineSettings. The functions here keep no state and make no device calls; they work on the
 * structures passed in.
 */
#include "platform/serial/LineSettings.h"

#include <algorithm>
#include <array>
#include <utility>

namespace serial {

namespace {

// Searched in both directions, by rate and by speed constant, so each rate and each constant may
// appear only once.
constexpr std::array<std::pair<DWORD, speed_t>, 30> Speeds{{
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
}};

constexpr std::array<std::pair<BYTE, tcflag_t>, 4> Sizes{{{5, CS5}, {6, CS6}, {7, CS7}, {8, CS8}}};

// Null for a rate outside the table, such as 12345; CanCarry relies on this to refuse it.
const std::pair<DWORD, speed_t>* SpeedForRate(DWORD rate)
{
    const auto found = std::find_if(Speeds.begin(), Speeds.end(), [rate](const auto& s) { return s.first == rate; });
    return found == Speeds.end() ? nullptr : &*found;
}

// 0 for a speed without a rate (B0, the line hung up).
DWORD RateForSpeed(speed_t speed)
{
    const auto found = std::find_if(Speeds.begin(), Speeds.end(), [speed](const auto& s) { return s.second == speed; });
    return found == Speeds.end() ? 0 : found->first;
}

void SetFlag(tcflag_t& flags, tcflag_t flag, bool on)
{
    if (on)
        flags |= flag;
    else
        flags &= ~flag;
}

constexpr tcflag_t LineFlags = CSIZE | PARENB | CSTOPB | CRTSCTS;
// Kept apart from LineFlags because these bits choose the kind of parity and mean nothing while
// PARENB is off.
constexpr tcflag_t ParityKindFlags = PARODD | CMSPAR;
constexpr tcflag_t InputFlags = INPCK | IXON | IXOFF;

} // namespace

void MakeRaw(termios& settings)
{
    settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IUCLC
                                               | IXON | IXOFF | IXANY | IMAXBEL);
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    settings.c_cflag |= CLOCAL | CREAD;
    // With VTIME 0 this sets no time limit; on a descriptor opened non-blocking, a read with
    // nothing there fails with EAGAIN instead of waiting.
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
}

DCB InitialControlBlock()
{
    DCB block{};
    block.DCBlength = sizeof(DCB);
    block.fBinary = 1;
    block.XonLim = 2048;
    block.XoffLim = 512;
    return block;
}

// The caller fills the block with its remembered values first, since the RTS branch below looks at
// the old fRtsControl and not just at the terminal.
void ReadLineSettings(const termios& settings, DCB& block)
{
    block.DCBlength = sizeof(DCB);
    block.BaudRate = RateForSpeed(::cfgetospeed(&settings));
    block.fParity = (settings.c_iflag & INPCK) != 0;
    block.fOutX = (settings.c_iflag & IXON) != 0;
    block.fInX = (settings.c_iflag & IXOFF) != 0;

    const bool handshake = (settings.c_cflag & CRTSCTS) != 0;
    block.fOutxCtsFlow = handshake;
    if (handshake)
        block.fRtsControl = RTS_CONTROL_HANDSHAKE;
    else if (block.fRtsControl == RTS_CONTROL_HANDSHAKE)
        block.fRtsControl = RTS_CONTROL_ENABLE; // handshake switched off elsewhere leaves RTS raised

    const tcflag_t size = settings.c_cflag & CSIZE;
    // The search cannot fail: CSIZE masks two bits, and the four sizes in the table cover all
    // their values.
    block.ByteSize = std::find_if(Sizes.begin(), Sizes.end(), [size](const auto& s) { return s.second == size; })->first;

    if ((settings.c_cflag & PARENB) == 0)
        block.Parity = NOPARITY;
    else if ((settings.c_cflag & CMSPAR) != 0)
        block.Parity = (settings.c_cflag & PARODD) != 0 ? MARKPARITY : SPACEPARITY;
    else
        block.Parity = (settings.c_cflag & PARODD) != 0 ? ODDPARITY : EVENPARITY;
    // CSTOPB is a single bit, so ONE5STOPBITS can never come out of a read.
    block.StopBits = (settings.c_cflag & CSTOPB) != 0 ? TWOSTOPBITS : ONESTOPBIT;

    block.XonChar = static_cast<char>(settings.c_cc[VSTART]);
    block.XoffChar = static_cast<char>(settings.c_cc[VSTOP]);
}

// Checks without changing anything, so a refused block leaves the line as it was. A block with
// fOutxCtsFlow set but fRtsControl at RTS_CONTROL_ENABLE fails the last test, because CRTSCTS
// would switch on both halves.
bool CanCarry(const DCB& block)
{
    return SpeedForRate(block.BaudRate) != nullptr
           && block.ByteSize >= 5 && block.ByteSize <= 8
           && block.Parity <= SPACEPARITY
           && (block.StopBits == ONESTOPBIT || block.StopBits == TWOSTOPBITS)
           && block.fDtrControl != DTR_CONTROL_HANDSHAKE
           && block.fRtsControl != RTS_CONTROL_TOGGLE
           // One terminal flag stands for both halves of the hardware handshake.
           && (block.fOutxCtsFlow != 0) == (block.fRtsControl == RTS_CONTROL_HANDSHAKE);
}

void WriteLineSettings(const DCB& block, termios& settings)
{
    // Dereferenced without a test, as is the size search below: a rate or size that CanCarry
    // refuses would be undefined behaviour here.
    const speed_t speed = SpeedForRate(block.BaudRate)->second;
    ::cfsetispeed(&settings, speed);
    ::cfsetospeed(&settings, speed);

    SetFlag(settings.c_iflag, INPCK, block.fParity != 0);
    SetFlag(settings.c_iflag, IXON, block.fOutX != 0);
    SetFlag(settings.c_iflag, IXOFF, block.fInX != 0);

    // Cleared first because the lines below only add size and parity bits. Going from 8 bits with
    // odd parity to 7 bits with even parity would otherwise keep CS8 and PARODD.
    settings.c_cflag &= ~(LineFlags | ParityKindFlags);
    settings.c_cflag |= std::find_if(Sizes.begin(), Sizes.end(), [&](const auto& s) { return s.first == block.ByteSize; })->second;
    switch (block.Parity) {
    case ODDPARITY: settings.c_cflag |= PARENB | PARODD; break;
    case EVENPARITY: settings.c_cflag |= PARENB; break;
    // CMSPAR makes the parity bit constant, and PARODD then selects 1 (mark) rather than 0
    // (space).
    case MARKPARITY: settings.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case SPACEPARITY: settings.c_cflag |= PARENB | CMSPAR; break;
    default: break;
    }
    SetFlag(settings.c_cflag, CSTOPB, block.StopBits == TWOSTOPBITS);
    SetFlag(settings.c_cflag, CRTSCTS, block.fRtsControl == RTS_CONTROL_HANDSHAKE);

    settings.c_cc[VSTART] = static_cast<cc_t>(block.XonChar);
    settings.c_cc[VSTOP] = static_cast<cc_t>(block.XoffChar);
}

bool TookLineSettings(const termios& written, const termios& taken)
{
    const bool parity = (written.c_cflag & PARENB) != 0;
    // Without parity the kind bits are left out, so a driver that alters PARODD or CMSPAR while
    // PARENB is off does not count as having refused the settings.
    const tcflag_t cflags = LineFlags | (parity ? ParityKindFlags : 0);
    return ::cfgetispeed(&written) == ::cfgetispeed(&taken)
           && ::cfgetospeed(&written) == ::cfgetospeed(&taken)
           && (written.c_cflag & cflags) == (taken.c_cflag & cflags)
           && (written.c_iflag & InputFlags) == (taken.c_iflag & InputFlags)
           && written.c_cc[VSTART] == taken.c_cc[VSTART]
           && written.c_cc[VSTOP] == taken.c_cc[VSTOP];
}

} // namespace serial
