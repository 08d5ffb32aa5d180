// Which replies could have come from the instrument: a frame read out of
// step with its replies must not pass for one.
#include "protocol/ReplyPlausibility.h"

#include "protocol/StatusReadings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

namespace {

// A status frame as an instrument at rest sends it: 20 °C, 0.85 % water,
// grade 1 of 3, coefficients of both signs.
StatusFrameBytes AtRest()
{
    StatusFrameBytes frame{};
    // Raw field numbers, not quantities: A 11000 is (11000 - 10000) / 1000 = 1.0, C 9500 is -0.5,
    // Temperature 46270 is 46270 / 65536 * 415, about 293 K. Grade bytes count from zero, so 0 and
    // 2 read as 1 of 3. U1 and U2 are computed and have no field.
    const std::pair<Reading, std::uint16_t> fields[] = {
        {Reading::A, 11000}, {Reading::B, 10420}, {Reading::C, 9500},  {Reading::Kt, 10000},
        {Reading::Wmax, 2000}, {Reading::Ub, 6800}, {Reading::GradeNumber, 0}, {Reading::GradeCount, 2},
        {Reading::Dt, 500},  {Reading::U1Zero, 1200}, {Reading::U2Zero, 1150}, {Reading::N1, 21000},
        {Reading::N2, 16150}, {Reading::N3, 26000}, {Reading::Temperature, 46270}, {Reading::W, 850},
        {Reading::AccessCode, 4321}};
    for (const auto& [reading, raw] : fields)
        PutRawReading(frame, reading, raw);
    return frame;
}

// An edit made to a fresh frame at rest, and the verdict expected. The name becomes part of the
// test's name, so keep it unique and of letters and digits.
struct StatusCase {
    const char* name;
    std::function<void(StatusFrameBytes&)> change;
    bool plausible;
};

// GoogleTest prints a failing parameter through this instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const StatusCase& row)
{
    return out << row.name;
}

class StatusPlausibility : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusPlausibility, TellsAFrameTheInstrumentCanSend)
{
    StatusFrameBytes frame = AtRest();
    GetParam().change(frame);
    EXPECT_EQ(StatusFramePlausible(frame), GetParam().plausible);
    // The same bytes must get the same verdict when the check is chosen by length.
    EXPECT_EQ(ReplyPlausible(frame), GetParam().plausible);
}

// Each refused row breaks one rule: C 30001 is 20.001, above 20; grade number 3 reads as 4 of 3;
// count 248 reads as 249, above 64; Dt 6500 corrects by 600 degrees; temperature 0 is 0 K, far
// below -60 °C.
INSTANTIATE_TEST_SUITE_P(
    Fields, StatusPlausibility,
    ::testing::Values(
        StatusCase{"AtRest", [](StatusFrameBytes&) {}, true},
        StatusCase{"LastGradeOfAFullTable",
                   [](StatusFrameBytes& f) {
                       // Reads as 31 of 31: a number equal to the count passes.
                       PutRawReading(f, Reading::GradeNumber, 30);
                       PutRawReading(f, Reading::GradeCount, 30);
                   },
                   true},
        StatusCase{"CoefficientsAtTheirBounds",
                   [](StatusFrameBytes& f) {
                       // The ends of a triple give -10.0 and 20.0, and the range includes both.
                       PutRawReading(f, Reading::A, 0);
                       PutRawReading(f, Reading::Kt, 30000);
                   },
                   true},
        StatusCase{"CoefficientBeyondATriple", [](StatusFrameBytes& f) { PutRawReading(f, Reading::C, 30001); },
                   false},
        StatusCase{"GradeBeyondTheCount", [](StatusFrameBytes& f) { PutRawReading(f, Reading::GradeNumber, 3); },
                   false},
        StatusCase{"CountBeyondAnyTable", [](StatusFrameBytes& f) { PutRawReading(f, Reading::GradeCount, 248); },
                   false},
        // The reading once shown from a tail glued to a head.
        StatusCase{"TemperatureOfMoltenRock", [](StatusFrameBytes& f) { PutRawReading(f, Reading::Dt, 6500); },
                   false},
        StatusCase{"NoSensorAtAbsoluteZero", [](StatusFrameBytes& f) { PutRawReading(f, Reading::Temperature, 0); },
                   false}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

// Every way of reading two such frames out of step: the tail of one, the
// head of the next.
TEST(StatusPlausibility, NoFrameReadOutOfStepPasses)
{
    StatusFrameBytes next = AtRest();
    PutRawReading(next, Reading::W, 912);
    PutRawReading(next, Reading::N1, 21040);
    // Cuts of 0 or 32 would leave a whole frame. A cut of 2 puts B, stored as B4 28, where A is
    // read high byte first: 0xB428 is 46120, or 36.12, above 20.
    for (std::size_t cut = 1; cut < StatusFrameLength; ++cut) {
        StatusFrameBytes glued{};
        const StatusFrameBytes first = AtRest();
        std::copy(first.begin() + cut, first.end(), glued.begin());
        std::copy(next.begin(), next.begin() + cut, glued.begin() + (StatusFrameLength - cut));
        EXPECT_FALSE(StatusFramePlausible(glued)) << "cut after byte " << cut;
    }
}

std::vector<std::uint8_t> GradeReplyOf(float a, float b, float c, std::uint8_t first = 'x')
{
    // Byte 0 stays a space, so the reply is no end marker.
    std::vector<std::uint8_t> reply(GradeReplyLength, ' ');
    reply[1] = first;
    const float values[] = {a, b, c};
    // Floats go low byte first at 16, 20 and 24, whatever the host's byte order.
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 4; ++i)
            reply[16 + 4 * k + i] = static_cast<std::uint8_t>(std::bit_cast<std::uint32_t>(values[k]) >> (8 * i));
    return reply;
}

TEST(GradeReplyPlausibility, TellsARowAnInstrumentCanHold)
{
    EXPECT_TRUE(ReplyPlausible(GradeReplyOf(11000, 10420, 9500)));
    EXPECT_TRUE(ReplyPlausible(GradeReplyOf(0, 30000, 10000))) << "the coefficients' bounds";
    // 30100 becomes 20.1 and -5 becomes -10.005, both beyond the slack; the third row carries a
    // quiet NaN.
    EXPECT_FALSE(ReplyPlausible(GradeReplyOf(30100, 10000, 10000)));
    EXPECT_FALSE(ReplyPlausible(GradeReplyOf(10000, -5, 10000)));
    EXPECT_FALSE(ReplyPlausible(GradeReplyOf(10000, 10000, std::bit_cast<float>(0x7FC00000u))));
    // Coefficients of 0xFF bytes would decode as NaN, so this passes only because byte 0 settles
    // it first.
    std::vector<std::uint8_t> end(GradeReplyLength, 0xFF);
    end[0] = 0x00;
    EXPECT_TRUE(ReplyPlausible(end)) << "the end marker, whatever follows it";
    EXPECT_FALSE(ReplyPlausible(std::vector<std::uint8_t>(31, 0x10))) << "no reply of another length";
}

} // namespace
