/*
 * Feeds byte streams to a FrameReader and compares the frames it gives back and its count of
 * discarded bytes. Frame and Join build the streams; each table row lists the reads in order of
 * arrival.
 */
#include "sim/FrameReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// length must be at least 1, since the code overwrites the first byte.
Bytes Frame(std::uint8_t code, std::size_t length, std::uint8_t fill = 0x00)
{
    Bytes frame(length, fill);
    frame[0] = code;
    return frame;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The fill bytes here stay below 0x80, so none of them can pass for one of the codes and cut the
// frame short.
const Bytes Poll = Frame(0x87, 34);
const Bytes GradeRow = Frame(0x80, 43, 0x20);
const Bytes RowRequest = Frame(0x90, 34, 0x01);

struct ReaderCase {
    const char* Name;
    std::vector<Bytes> Reads; // as they come off the line
    std::vector<Bytes> Frames;
    std::size_t Discarded;
};

void PrintTo(const ReaderCase& row, std::ostream* out) { *out << row.Name; }

class FrameReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(FrameReaderTest, FindsWholeFramesAndDropsTheRest)
{
    // One reader serves all reads of a row, because a frame may begin in one and end in another.
    FrameReader reader;
    std::vector<Bytes> frames;
    for (const Bytes& read : GetParam().Reads)
        for (Bytes& frame : reader.Feed(read))
            frames.push_back(std::move(frame));
    EXPECT_EQ(frames, GetParam().Frames);
    EXPECT_EQ(reader.DiscardedBytes(), GetParam().Discarded);
}

// Bytes of an unfinished frame are not discarded while it may still be completed: 34 of a grade
// row's 43 give no frame and a count of 0. When a new code cuts a poll off after 10 bytes, those
// 10 are counted.
INSTANTIATE_TEST_SUITE_P(Streams, FrameReaderTest,
    ::testing::Values(
        ReaderCase{"PollInOneRead", {Poll}, {Poll}, 0},
        ReaderCase{"PollOverThreeReads",
                   {Bytes(Poll.begin(), Poll.begin() + 1), Bytes(Poll.begin() + 1, Poll.begin() + 20),
                    Bytes(Poll.begin() + 20, Poll.end())},
                   {Poll}, 0},
        ReaderCase{"GradeRowIs43Bytes", {GradeRow}, {GradeRow}, 0},
        ReaderCase{"GradeRowNotDoneAt34", {Bytes(GradeRow.begin(), GradeRow.begin() + 34)}, {}, 0},
        ReaderCase{"TwoFramesInOneRead", {Join({GradeRow, RowRequest})}, {GradeRow, RowRequest}, 0},
        ReaderCase{"NoiseBeforeTheCode", {Join({Bytes{0x11, 0x13, 0x7F}, Poll})}, {Poll}, 3},
        ReaderCase{"FrameCutShortByTheNextCode",
                   {Join({Bytes(Poll.begin(), Poll.begin() + 10), RowRequest})}, {RowRequest}, 10},
        ReaderCase{"UnknownCodeAndItsBytesSkipped", {Join({Bytes{0xA5, 0x01, 0x02}, Poll})}, {Poll}, 3}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace sim
