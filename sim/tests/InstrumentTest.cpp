// The simulated instrument driven by the program's own frame builders.
#include "sim/Instrument.h"
#include "sim/InstrumentFrames.h"
#include "sim/Readings.h"
#include "sim/StartingState.h"

#include "protocol/Frames.h"
#include "protocol/StatusReadings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// FrameBuffer has one size for frames of different lengths, so the caller says how many leading
// bytes belong to the frame. Nothing here checks that length fits the buffer.
Bytes Sent(const FrameBuffer& frame, std::size_t length)
{
    return Bytes(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(length));
}

Bytes CommandBytes(std::uint8_t code, const ::CommandSlots& values)
{
    FrameBuffer frame{};
    WriteCommandFrame(frame, code, values);
    return Sent(frame, CommandFrameBytes);
}

// The name is passed on as code page 1251 bytes, one byte per character, and index counts rows
// from 0.
Bytes GradeRowBytes(int index, double a, double b, double c, std::string_view name1251)
{
    FrameBuffer frame{};
    BuildGradeRowFrame(frame, index, a, b, c, name1251);
    return Sent(frame, GradeRowFrameBytes);
}

Bytes GradeEndBytes(int count)
{
    FrameBuffer frame{};
    BuildGradeEndFrame(frame, count);
    return Sent(frame, CommandFrameBytes);
}

Bytes RowRequestBytes(int index)
{
    FrameBuffer frame{};
    BuildRowRequestFrame(frame, index);
    return Sent(frame, CommandFrameBytes);
}

// The two iterators come from separate calls, so PollFrame() has to hand out the same storage each
// time.
Bytes PollFrameBytes()
{
    return Bytes(PollFrame().begin(), PollFrame().end());
}

// The added 0.9 must not carry into the next number: 7.9 decodes to 7, and TripleMax + 0.9 still
// decodes to TripleMax.
TEST(TripleAgreement, EveryNumberTheProgramEncodesIsDecodedTruncated)
{
    for (int value = 0; value <= TripleMax; ++value) {
        ASSERT_EQ(DecodeTriple(EncodeTriple(value)), value);
        ASSERT_EQ(DecodeTriple(EncodeTriple(value + 0.9)), std::min(value, TripleMax));
    }
}

class InstrumentTest : public ::testing::Test {
protected:
    Instrument instrument{MakeStartingState({})};
    // Members are initialised in the order they are declared, so this must stay below instrument.
    // It is a copy, so frames handled later do not alter it.
    const InstrumentState before = instrument.State();
};

TEST_F(InstrumentTest, PollAnswersWithTheStatusOfTheState)
{
    const Bytes reply = instrument.HandleFrame(PollFrameBytes());
    const StatusFrame expected = BuildStatusFrame(before);
    EXPECT_EQ(reply, Bytes(expected.begin(), expected.end()));
}

TEST_F(InstrumentTest, GradeRowsAndEndOfUploadGetNoAnswer)
{
    // An empty vector is how HandleFrame says that nothing is to be sent back.
    EXPECT_TRUE(instrument.HandleFrame(GradeRowBytes(0, 1.0, 0.42, 0.5, "Row")).empty());
    EXPECT_TRUE(instrument.HandleFrame(GradeEndBytes(1)).empty());
}

TEST_F(InstrumentTest, FrameOfTheWrongLengthIsIgnored)
{
    // One byte is missing from an otherwise correct poll, so the length alone must make
    // HandleFrame refuse it.
    Bytes shortPoll = PollFrameBytes();
    shortPoll.pop_back();
    EXPECT_TRUE(instrument.HandleFrame(shortPoll).empty());
}

// One row of the command table: the frame to send, given by Code and Slots, and the effect it must
// have, given by Change. A quantity that Change leaves alone is expected to keep its earlier
// value.
struct CommandCase {
    const char* Name;
    std::uint8_t Code;
    ::CommandSlots Slots;
    std::function<void(InstrumentState&)> Change; // what the command does to the state before it
};

// GoogleTest finds this overload by its parameter type and prints the name in failure messages in
// place of a dump of the object's bytes.
void PrintTo(const CommandCase& row, std::ostream* out) { *out << row.Name; }

// InstrumentTest already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class InstrumentCommandTest : public InstrumentTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(InstrumentCommandTest, ChangesOnlyItsOwnQuantitiesAndReportsThem)
{
    // The expectation starts from the state before the command, so a command that also touches
    // some other quantity in the status frame makes the comparison fail.
    InstrumentState expected = before;
    GetParam().Change(expected);

    const Bytes reply = instrument.HandleFrame(CommandBytes(GetParam().Code, GetParam().Slots));

    const StatusFrame status = BuildStatusFrame(expected);
    EXPECT_EQ(reply, Bytes(status.begin(), status.end()));
    // The reply has been checked above; this checks that the stored state changed as well, so that
    // later polls agree with the reply.
    EXPECT_EQ(BuildStatusFrame(instrument.State()), status);
    // For the table just the row count is compared here, not the contents of the rows.
    EXPECT_EQ(instrument.State().Grades.size(), expected.Grades.size());
    EXPECT_EQ(instrument.State().SerialNumber, expected.SerialNumber);
    EXPECT_EQ(instrument.State().Month, expected.Month);
    EXPECT_EQ(instrument.State().Year, expected.Year);
}

INSTANTIATE_TEST_SUITE_P(Commands, InstrumentCommandTest,
    ::testing::Values(
        CommandCase{"SetAll", CmdSetAll,
                    {Scaled(ValueKind::Coefficient, 0.95), Scaled(ValueKind::Coefficient, 0.4),
                     Scaled(ValueKind::Coefficient, -0.25), Scaled(ValueKind::Coefficient, 0.013),
                     Scaled(ValueKind::Thousandths, 2.5), Scaled(ValueKind::Thousandths, 7.1), 0, 500, 0, 0, 6},
                    [](InstrumentState& s) {
                        // Coefficients travel as 10000 plus a thousand times the value, which
                        // keeps negative ones above zero: 0.95 becomes 10950 and -0.25 becomes
                        // 9750. Thousandths have no offset, so 2.5 becomes 2500.
                        s.A = 10950;
                        s.B = 10400;
                        s.C = 9750;
                        s.Kt = 10013;
                        s.Wmax = 2500;
                        s.Ub = 7100;
                    }},
        CommandCase{"SetA", CmdSetA, {Scaled(ValueKind::Coefficient, 1.25), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                    [](InstrumentState& s) { s.A = 11250; }},
        CommandCase{"SetZero", CmdSetZero,
                    {10000, 10000, 10000, 10000, 0, 0, 0, Scaled(ValueKind::Correction, 0.5), 1234, 987, 6},
                    [](InstrumentState& s) {
                        // A correction travels as 500 plus ten times the value, so 0.5 becomes
                        // 505. The 10000s in the first four slots, which SetAll uses for A, B, C
                        // and Kt, must have no effect under this command.
                        s.Dt = 505;
                        s.U1_Z = 1234;
                        s.U2_Z = 987;
                    }},
        CommandCase{"SetIdentTakesTheAccessCodeFromItsFourthValue", CmdSetIdent,
                    {4711, 12, 2024, 5555, 0, 0, 0, 0, 0, 0, 0},
                    [](InstrumentState& s) {
                        // These values travel as plain integers, without the offsets used for
                        // coefficients and corrections.
                        s.SerialNumber = 4711;
                        s.Month = 12;
                        s.Year = 2024;
                        s.K = 5555;
                    }},
        CommandCase{"ClearTable", CmdClearTable, {10000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                    [](InstrumentState& s) {
                        s.Grades.clear();
                        // With no rows left, an old row number would point at nothing, so it goes
                        // back to 0 together with the clearing.
                        s.GradeNumber = 0;
                    }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(InstrumentTest, UploadReplacesTheTableThatRowRequestsReadBack)
{
    const std::string cyrillic = "\xCD\xE5\xF4\xF2\xFC"; // "Нефть"
    const std::string long20 = "ABCDEFGHIJKLMNOPQRST";
    instrument.HandleFrame(GradeRowBytes(0, 1.0, 0.42, 0.5, cyrillic));
    // The numbers cover a negative, a zero and a large coefficient: by the 10000 offset they
    // travel as 9500, 10000 and 30000.
    instrument.HandleFrame(GradeRowBytes(1, -0.5, 0.0, 20.0, long20));
    instrument.HandleFrame(GradeEndBytes(2));

    // Byte 13 carries the row count less one, so two rows give 1.
    EXPECT_EQ(BuildStatusFrame(instrument.State())[13], 1) << "two grades stored";
    const Bytes first = instrument.HandleFrame(RowRequestBytes(0));
    // ReadGradeReply gets a bare pointer and cannot see the length, so a short reply has to stop
    // the test here.
    ASSERT_EQ(first.size(), GradeReplyBytes);
    const ::GradeReply row0 = ReadGradeReply(first.data());
    EXPECT_FALSE(row0.EndMarker);
    // Names come back padded with blanks to 16 characters: 5 letters and 11 blanks.
    EXPECT_EQ(row0.Name1251, cyrillic + std::string(11, ' '));
    EXPECT_FLOAT_EQ(row0.A, 1.0f);
    EXPECT_FLOAT_EQ(row0.B, 0.42f);
    EXPECT_FLOAT_EQ(row0.C, 0.5f);

    // The vector returned by HandleFrame lives until the end of this statement, so the parsed
    // GradeReply must not point back into it.
    const ::GradeReply row1 = ReadGradeReply(instrument.HandleFrame(RowRequestBytes(1)).data());
    EXPECT_EQ(row1.Name1251, long20.substr(0, 15) + " ") << "fifteen characters travel, the sixteenth is blank";
    EXPECT_FLOAT_EQ(row1.A, -0.5f);
    EXPECT_FLOAT_EQ(row1.B, 0.0f);
    EXPECT_FLOAT_EQ(row1.C, 20.0f);

    // Two rows have the indexes 0 and 1. A request for index 2 is still answered, with an end
    // marker, which is how a reader learns where the table stops.
    EXPECT_TRUE(ReadGradeReply(instrument.HandleFrame(RowRequestBytes(2)).data()).EndMarker);
}

TEST_F(InstrumentTest, EndOfUploadKeepsOnlyTheRowsItCounts)
{
    for (int i = 0; i < 3; ++i)
        instrument.HandleFrame(GradeRowBytes(i, 1.0, 0.0, 0.0, "Row " + std::to_string(i)));
    // Three rows were sent but the count says 2, so the row at index 2 is dropped.
    instrument.HandleFrame(GradeEndBytes(2));
    EXPECT_EQ(instrument.State().Grades.size(), 2u);

    // A later upload does not see rows left over from this one.
    instrument.HandleFrame(GradeEndBytes(3));
    // No rows were sent before this second end frame, yet its count of 3 is honoured: the missing
    // rows come out blank with zero coefficients. "Row 2" from the first upload must not reappear.
    ASSERT_EQ(instrument.State().Grades.size(), 3u);
    const ::GradeReply third = ReadGradeReply(instrument.HandleFrame(RowRequestBytes(2)).data());
    EXPECT_EQ(third.Name1251, std::string(16, ' '));
    EXPECT_FLOAT_EQ(third.A, 0.0f);
}

TEST_F(InstrumentTest, TableHoldsAtMost31Rows)
{
    // Indexes 0 to 30 fit. Rows 31 and 32 must be dropped without disturbing the others, and the
    // count of 33 must be cut to MaxGradeRows.
    for (int i = 0; i < 33; ++i)
        instrument.HandleFrame(GradeRowBytes(i, 1.0, 0.0, 0.0, "Row " + std::to_string(i)));
    instrument.HandleFrame(GradeEndBytes(33));
    ASSERT_EQ(instrument.State().Grades.size(), MaxGradeRows);
    EXPECT_EQ(ReadGradeReply(instrument.HandleFrame(RowRequestBytes(30)).data()).Name1251,
              "Row 30" + std::string(10, ' '));
    EXPECT_TRUE(ReadGradeReply(instrument.HandleFrame(RowRequestBytes(31)).data()).EndMarker);
}

TEST_F(InstrumentTest, GradeInUseFallsBackToTheFirstWhenTheTableShrinks)
{
    // State() gives write access, so a row can be put in use without a frame. Row 4 is gone once
    // the upload leaves a single row, and byte 12, the row in use, must then read 0.
    instrument.State().GradeNumber = 4;
    instrument.HandleFrame(GradeRowBytes(0, 1.0, 0.0, 0.0, "Only"));
    instrument.HandleFrame(GradeEndBytes(1));
    EXPECT_EQ(BuildStatusFrame(instrument.State())[12], 0);
}

TEST(StartingState, ReportsTheGivenCodeAndReadingsAtRest)
{
    const InstrumentState state = MakeStartingState({.AccessCode = 4321, .EmptyTable = false});
    const StatusFrame frame = BuildStatusFrame(state);
    EXPECT_EQ(RawReading(frame, Reading::AccessCode), 4321);
    EXPECT_EQ(RawReading(frame, Reading::GradeCount), 4);
    EXPECT_EQ(RawReading(frame, Reading::W), 1200);
    // The raw temperature covers 415 degrees in 65536 steps starting at -273, and the correction
    // (raw less 500, in tenths) is added to it. One step is about 0.006 degrees, so the tolerance
    // of 0.01 leaves room for rounding to a whole step.
    EXPECT_NEAR(RawReading(frame, Reading::Temperature) * 415.0 / 65536 - 273
                    + (RawReading(frame, Reading::Dt) - 500) / 10.0,
                20.0, 0.01);

    const ::GradeReply first = ReadGradeReply(BuildGradeReply(state.Grades.front()).data());
    EXPECT_EQ(first.Name1251, "\xD1\xE0\xEC\xEE\xF2\xEB\xEE\xF0        "); // "Самотлор" in code page 1251
    EXPECT_FLOAT_EQ(first.A, 1.0f);
}

TEST(StartingState, EmptyTableAnswersTheFirstRequestWithTheEndMarker)
{
    Instrument instrument(MakeStartingState({.AccessCode = 1234, .EmptyTable = true}));
    EXPECT_TRUE(ReadGradeReply(instrument.HandleFrame(RowRequestBytes(0)).data()).EndMarker);
}

TEST(ReadingsDrift, WanderWithinPlausibleBoundsAndDoNotStandStill)
{
    InstrumentState state = MakeStartingState({});
    // The fixed seed makes the walk the same on each run, so a failure can be reproduced.
    ReadingsDrift drift(7);
    // The extremes start at the wrong ends so that the first sample replaces both.
    std::uint16_t lowestW = 65535, highestW = 0;
    double lowestT = 1e9, highestT = -1e9;
    for (int poll = 0; poll < 20000; ++poll) { // close to three hours at two polls a second
        drift.Advance(0.5, state);
        lowestW = std::min(lowestW, state.W);
        highestW = std::max(highestW, state.W);
        // Dt is left out here, so the limits below apply to the uncorrected temperature.
        const double temperature = state.T * 415.0 / 65536 - 273;
        lowestT = std::min(lowestT, temperature);
        highestT = std::max(highestT, temperature);
        // This must hold after each step, not just at the end; ASSERT stops at the first step that
        // breaks it.
        ASSERT_GT(state.N1, state.U1_Z);
        ASSERT_GT(state.N2, state.U2_Z);
    }
    EXPECT_GE(lowestW, 500);
    EXPECT_LE(highestW, 2000);
    EXPECT_GT(highestW - lowestW, 200) << "water content should wander";
    EXPECT_GT(lowestT, 12.0);
    EXPECT_LT(highestT, 28.0);
    EXPECT_GT(highestT - lowestT, 0.5) << "temperature should wander";
}

} // namespace
} // namespace sim
