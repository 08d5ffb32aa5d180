// What a raw send puts into the send buffer.
#include "service/RawSend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Buffer = std::array<std::uint8_t, TxBufferSize>;

struct RawTextCase {
    const char* Name;
    QString Text;
    std::vector<std::uint8_t> Leading; // then zero bytes to the end
};

// Lets GoogleTest print the case name in a failure message.
void PrintTo(const RawTextCase& row, std::ostream* out) { *out << row.Name; }

class RawSendBuffer : public ::testing::TestWithParam<RawTextCase> {};

TEST_P(RawSendBuffer, HoldsTheTextInCodePage1251ThenZeros)
{
    Buffer buffer;
    // Starting from non-zero bytes makes the test fail if the space behind the text is not
    // cleared.
    buffer.fill(0xEE); // what an earlier frame left
    FillRawSendBuffer(buffer, GetParam().Text);

    const std::vector<std::uint8_t>& leading = GetParam().Leading;
    // This has to stop the test, because the checks below would run past the buffer if the
    // expected bytes were longer than it.
    ASSERT_LE(leading.size(), buffer.size());
    EXPECT_TRUE(std::equal(leading.begin(), leading.end(), buffer.begin()));
    EXPECT_TRUE(std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(leading.size()), buffer.end(),
                            [](std::uint8_t byte) { return byte == 0; }));
}

std::vector<std::uint8_t> Repeated(std::uint8_t byte, std::size_t count)
{
    // Parentheses select the count-and-value constructor; braces would be taken as a list of
    // elements.
    return std::vector<std::uint8_t>(count, byte);
}

// The euro sign has a code in the page (0x88), while the check mark has none and becomes 0x3F,
// '?'. The lambda puts Name into the test name, so names must be unique and without spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Texts, RawSendBuffer,
    ::testing::Values(RawTextCase{"Latin", QStringLiteral("ABC"), {0x41, 0x42, 0x43}},
                      RawTextCase{"Empty", QString(), {}},
                      RawTextCase{"Cyrillic", QStringLiteral("Тест №1"), {0xD2, 0xE5, 0xF1, 0xF2, 0x20, 0xB9, 0x31}},
                      RawTextCase{"OutsideTheCodePage", QStringLiteral("a€b✓"), {0x61, 0x88, 0x62, 0x3F}},
                      RawTextCase{"LongestThatFits", QString(254, QLatin1Char('x')), Repeated('x', 254)},
                      // The last byte always stays the closing zero.
                      RawTextCase{"LongerIsCut", QString(300, QLatin1Char('y')), Repeated('y', 254)}),
    [](const ::testing::TestParamInfo<RawTextCase>& info) { return std::string(info.param.Name); });

} // namespace
