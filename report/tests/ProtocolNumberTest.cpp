/*
 * Runs NextProtocolNumber on temporary folders at a fixed time, so that each number is known
 * beforehand. The table of cases puts a count file in place, or none, and asks for several numbers
 * in a row, each call building on the file the last one left. A separate test blocks the folder to
 * reach the number made from the time.
 */
#include "report/ProtocolNumber.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <ostream>
#include <vector>

namespace {

struct NumberCase {
    const char* Name;
    const char* CountFile; // what the folder held before; nullptr: no file
    std::vector<const char*> Numbers; // the protocols made one after another on 3 January 2027, 17:35:12
};

// Lets GoogleTest show a case by its name instead of its raw bytes.
void PrintTo(const NumberCase& row, std::ostream* os) { *os << row.Name; }

class ProtocolNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ProtocolNumberTest, CountsTheProtocolsOfTheDay)
{
    QTemporaryDir folder;
    const QString data = folder.filePath(QStringLiteral("data/vlagomer"));
    if (GetParam().CountFile != nullptr) {
        ASSERT_TRUE(QDir().mkpath(data));
        // Closed at the end of this block, which puts the bytes on the disk before the first call
        // reads them.
        QFile file(data + QStringLiteral("/protocol-count"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().CountFile);
    }
    const QDateTime now(QDate(2027, 1, 3), QTime(17, 35, 12));
    for (const char* expected : GetParam().Numbers)
        EXPECT_EQ(NextProtocolNumber(data, now).toStdString(), expected);
}

// Three digits are a minimum, so 1000 is not cut. "seven" has one field instead of two and -4 is
// below zero: both start again at 1.
INSTANTIATE_TEST_SUITE_P(
    Counts, ProtocolNumberTest,
    ::testing::Values(NumberCase{"first_ever", nullptr, {"20270103-001", "20270103-002", "20270103-003"}},
                      NumberCase{"same_day", "2027-01-03 41\n", {"20270103-042", "20270103-043"}},
                      NumberCase{"next_day", "2027-01-02 7\n", {"20270103-001"}},
                      NumberCase{"past_a_thousand", "2027-01-03 999\n", {"20270103-1000"}},
                      NumberCase{"corrupt_file", "seven\n", {"20270103-001"}},
                      NumberCase{"negative_count", "2027-01-03 -4\n", {"20270103-001"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ProtocolNumber, WithoutAPlaceForTheCountGivesTheTimeOfDay)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A file where the folder should be: the folder cannot be made.
    const QDateTime now(QDate(2027, 1, 3), QTime(17, 35, 12));
    EXPECT_EQ(NextProtocolNumber(folder.filePath(QStringLiteral("blocked/vlagomer")), now),
              QStringLiteral("20270103-173512"));
}

} // namespace
