// The transfer over plain rows, with the frames it sends recorded instead of
// going to a port.
#include "grades/GradeTransfer.h"

#include "platform/Cp1251.h"
#include "protocol/Frames.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <functional>
#include <map>
#include <ostream>

namespace {

using Frame = std::vector<std::uint8_t>;

// Plays the table and the window towards the transfer: rows live in an array and each notice is
// appended to a list, so tests can check the order and number of notices as well as their text.
// Access goes through at, which throws on a row outside the array.
class PlainRows : public GradeTransferSide {
public:
    GradeRecord Row(int row) const override { return rows.at(static_cast<std::size_t>(row)); }
    void SetRow(int row, const GradeRecord& record) override { rows.at(static_cast<std::size_t>(row)) = record; }
    void ShowStatus(const QString& text) override { statuses.append(text); }
    void RowSent(const QString& name) override { sent.append(name); }
    void TransferCut(const QString& text) override { cuts.append(text); }

    // One element more than there are rows, so that a row's number is its index.
    std::array<GradeRecord, TransferRowCount + 1> rows{}; // [0] unused
    QStringList statuses;
    QStringList sent;
    QStringList cuts;
};

// Wires a transfer to recorded frames instead of a line. Nothing moves by itself: a test runs each
// step, reports whether a frame was written and hands in each reply, and so decides their order.
// The lambdas read the fixture's members when called, which lets a test change openingSequence or
// bytesWithoutReply between two steps.
class Transfer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Matches the "1234" that the tests pass to StartUpload. A different number reported later
        // stops a running upload, which the case AnotherInstrumentAtTheLine uses.
        status.Report(1234);
    }

    GradeTransfer transfer{side,
                           TransferLine{[this] { ++discards; },
                                        [this](std::span<const std::uint8_t> frame, std::uint32_t expectedReply) {
                                            // The span is only a view, so the bytes are copied
                                            // before a later frame can overwrite them.
                                            frames.emplace_back(frame.begin(), frame.end());
                                            answers.push_back(expectedReply);
                                            // Taken after the push, so the first frame gets number
                                            // 1.
                                            return Latest();
                                        },
                                        [this] { return openingSequence; }, &frameBuffer,
                                        [this] { return bytesWithoutReply; }},
                           status};

    // The number of the frame sent last: frames are numbered from 1.
    std::uint64_t Latest() const { return frames.size(); }

    // Every frame sent so far was written.
    void AllWritten()
    {
        // Counts from 1 at each call, so frames already reported would be reported again by a
        // second call.
        for (std::uint64_t sequence = 1; sequence <= Latest(); ++sequence)
            transfer.SendResult(sequence, true);
    }

    // Writes the row directly, as an edit in the table would, without telling the transfer. The
    // default coefficients can be sent, so a test that is about names need not give them; an empty
    // name takes the row out of an upload.
    void Name(int row, const char* name, const char* a = "1.000", const char* b = "0.420", const char* c = "0.500")
    {
        side.rows[static_cast<std::size_t>(row)] = {QString::fromUtf8(name), QString::fromUtf8(a),
                                                   QString::fromUtf8(b), QString::fromUtf8(c)};
    }

    // Expected frames come from the protocol's own builder. The tests thus check which row is
    // sent, with what index and in which order, and leave the byte layout aside.
    static Frame RowFrame(int index, double a, double b, double c, const char* name1251)
    {
        FrameBuffer frame{};
        BuildGradeRowFrame(frame, index, a, b, c, name1251);
        // The buffer is shared by several kinds of frame, so it is cut to this one's length before
        // comparing.
        return Frame(frame.begin(), frame.begin() + GradeRowFrameLength);
    }

    static Frame EndFrame(int count)
    {
        FrameBuffer frame{};
        BuildGradeEndFrame(frame, count);
        return Frame(frame.begin(), frame.begin() + CommandFrameLength);
    }

    // Builds an answer as the instrument sends it: 16 name bytes, then three floats of four bytes
    // each at offsets 16, 20 and 24. The name must have at least 16 characters, which is why
    // callers pad theirs with blanks; indexing past its end would be undefined.
    static std::array<std::uint8_t, GradeReplyLength> Reply(const std::string& name16, float a, float b, float c)
    {
        std::array<std::uint8_t, GradeReplyLength> reply{};
        for (std::size_t i = 0; i < 16; ++i)
            reply[i] = static_cast<std::uint8_t>(name16[i]);
        // The first two name bytes travel swapped: "row 1" leaves here as "orw 1". The transfer
        // has to swap them back for the expected names to match.
        std::swap(reply[0], reply[1]);
        const float values[] = {a, b, c};
        for (int k = 0; k < 3; ++k) {
            // Takes the float's bits as an integer and writes the lowest byte first, whatever the
            // host's byte order. For 11000 the bits are 0x462BE000, so the bytes are 00 E0 2B 46.
            const auto bits = std::bit_cast<std::uint32_t>(values[k]);
            for (int i = 0; i < 4; ++i)
                reply[16 + 4 * k + i] = static_cast<std::uint8_t>(bits >> (8 * i));
        }
        return reply;
    }

    // A reply of zeros throughout, which ends a download instead of filling a row.
    static std::array<std::uint8_t, GradeReplyLength> EndMarker() { return {}; }

    PlainRows side;
    InstrumentStatus status;
    FrameBuffer frameBuffer{};
    // Frames numbered up to this one belong to an earlier opening of the port. A test imitates a
    // reopening by setting it to the latest number.
    std::uint64_t openingSequence = 0;
    bool bytesWithoutReply = false; // as the line tells
    std::vector<Frame> frames;
    // The answer length each frame asked for.
    std::vector<std::uint32_t> answers;
    int discards = 0;
};

TEST_F(Transfer, UploadSendsTheNamedRowsInOrderThenTheCountOneFramePerStep)
{
    // The named rows are scattered, but the frames count them from 0 without gaps: row 7 goes out
    // with index 1. A name of one blank counts as a name, so row 20 is sent too.
    Name(3, "Самотлор");
    Name(7, "B", "-0.5", "20", "0.42");
    Name(20, " ");
    Name(31, "last");
    ASSERT_EQ(transfer.StartUpload(QStringLiteral("1234")).Result, TransferStart::Started);
    EXPECT_TRUE(transfer.Uploading());
    EXPECT_EQ(side.statuses, QStringList{QString::fromUtf8(TransferWaitText)});
    EXPECT_TRUE(frames.empty()) << "nothing leaves before the first work tick";

    // The staged rows are the upload's own: later edits do not reach it.
    Name(7, "changed");
    // Four rows and the end frame make five steps.
    for (int step = 0; step < 5; ++step)
        transfer.UploadStep();
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(side.statuses.last(), QString::fromUtf8(TransferWaitText)) << "done only once the end frame is written";
    AllWritten();
    EXPECT_EQ(frames[0], RowFrame(0, 1.0, 0.42, 0.5, "\xD1\xE0\xEC\xEE\xF2\xEB\xEE\xF0"));
    EXPECT_EQ(frames[1], RowFrame(1, -0.5, 20, 0.42, "B"));
    EXPECT_EQ(frames[2], RowFrame(2, 1.0, 0.42, 0.5, " "));
    EXPECT_EQ(frames[3], RowFrame(3, 1.0, 0.42, 0.5, "last"));
    // The end frame carries the number of rows sent, not the number of the last row.
    EXPECT_EQ(frames[4], EndFrame(4));
    EXPECT_EQ(discards, 0) << "the upload discards no input of its own";
    EXPECT_FALSE(transfer.Uploading());
    EXPECT_EQ(transfer.RowCounter(), 0);
    // Each upload frame, the end frame included, expects an answer as long as a status frame.
    EXPECT_EQ(answers, std::vector<std::uint32_t>(5, StatusFrameLength));
    EXPECT_EQ(side.statuses.last(), QString::fromUtf8(UploadDoneText));
    EXPECT_EQ(side.sent, (QStringList{QStringLiteral("Самотлор"), QStringLiteral("B"), QStringLiteral(" "),
                                      QStringLiteral("last")}));
}

TEST_F(Transfer, ALongNameIsCountedWholeAndSentCut)
{
    Name(1, "ABCDEFGHIJKLMNOPQRST");
    // The name has 20 characters, so without an answer of yes the upload would not start.
    ASSERT_EQ(transfer.StartUpload(QStringLiteral("1234"), [](const QString&) { return true; }).Result,
              TransferStart::Started);
    transfer.UploadStep();
    EXPECT_EQ(side.sent, QStringList{QStringLiteral("ABCDEFGHIJKLMNOPQRST")});
    // The window is told the full name, while the frame holds its first 15 characters.
    EXPECT_EQ(frames.at(0), RowFrame(0, 1, 0.42, 0.5, "ABCDEFGHIJKLMNO"));
}

TEST_F(Transfer, NoNamedRowStartsNothingAndLeavesARunningUploadAsItWas)
{
    EXPECT_EQ(transfer.StartUpload(QStringLiteral("1234")).Result, TransferStart::NothingToSend);
    EXPECT_FALSE(transfer.Uploading());
    EXPECT_TRUE(side.statuses.isEmpty());

    Name(2, "A");
    Name(4, "B");
    ASSERT_EQ(transfer.StartUpload(QStringLiteral("1234")).Result, TransferStart::Started);
    transfer.UploadStep();
    // Both names are cleared while the upload runs. The new start finds nothing to send and has to
    // return before it touches the staged rows or the counter.
    Name(2, "");
    Name(4, "");
    EXPECT_EQ(transfer.StartUpload(QStringLiteral("1234")).Result, TransferStart::NothingToSend);
    EXPECT_TRUE(transfer.Uploading());
    EXPECT_EQ(transfer.RowCounter(), 1);
    transfer.UploadStep();
    transfer.UploadStep();
    // The upload still sends B from its own copy, then the count of the two rows it was started
    // with.
    EXPECT_EQ(frames.back(), EndFrame(2));
}

TEST_F(Transfer, UploadClickedAgainStartsOverFromTheGrid)
{
    Name(1, "A");
    Name(2, "B");
    ASSERT_EQ(transfer.StartUpload(QStringLiteral("1234")).Result, TransferStart::Started);
    transfer.UploadStep();
    // A second start replaces the staged rows: the counter goes back to 0 and the new name leaves
    // with index 0, where A had already been sent.
    Name(1, "C");
    ASSERT_EQ(transfer.StartUpload(QStringLiteral("1234")).Result, TransferStart::Started);
    EXPECT_EQ(transfer.RowCounter(), 0);
    transfer.UploadStep();
    EXPECT_EQ(frames.back(), RowFrame(0, 1, 0.42, 0.5, "C"));
}

struct CoefficientCase {
    const char* name;
    const char* a;
    const char* b;
    const char* c;
    const char* message; // of row 5; empty: it passes
};

void PrintTo(const CoefficientCase& row, std::ostream* os) { *os << row.name; }

class UploadCoefficients : public Transfer, public ::testing::WithParamInterface<CoefficientCase> {};

// A text that is not a number would have made the upload repeat its row for
// ever; one out of range the encoder would have clamped. Each is told, row
// by row, in the one refusal.
TEST_P(UploadCoefficients, ThatCannotBeSentRefuseTheUploadNamingRowAndText)
{
    // An upload of a single row is already running, so the checks at the end can tell whether the
    // refused start disturbed it.
    Name(2, "first");
    ASSERT_EQ(transfer.StartUpload(QStringLiteral("1234")).Result, TransferStart::Started);
    transfer.UploadStep();
    Name(5, "bad", GetParam().a, GetParam().b, GetParam().c);
    // Three texts that are not numbers make row 9 a fault in each case. The start is therefore
    // refused even where row 5 passes, and the message shows whether row 5 was wrongly named.
    Name(9, "worse", "x", "y", "z");

    const TransferStart start = transfer.StartUpload(QStringLiteral("1234"));
    EXPECT_EQ(start.Result, TransferStart::Refused);
    QStringList told;
    if (*GetParam().message != '\0')
        told.append(QString::fromUtf8(GetParam().message));
    // Faults are told by row and then by column, one to a line. The closing sentence follows the
    // last of them on the same line.
    told << QStringLiteral("Строка 9: коэффициент А \"x\" не число.")
         << QStringLiteral("Строка 9: коэффициент В \"y\" не число.")
         << QStringLiteral("Строка 9: коэффициент С \"z\" не число.");
    EXPECT_EQ(start.Message, told.join(QLatin1Char('\n')) + QStringLiteral(" Запись не начата."));
    EXPECT_EQ(transfer.StagedRows().size(), 1u) << "the running upload goes on with its rows";
    EXPECT_EQ(transfer.RowCounter(), 1);
    transfer.UploadStep();
    // One row had been staged, so the next step sends the end frame with a count of 1.
    EXPECT_EQ(frames.back(), EndFrame(1));
}

// A text that does not parse is quoted as typed, whereas one out of range is told without quotes
// or outer blanks: " 3e4 " reads as 30000 and appears as 3e4. The bounds themselves pass, -10
// below and 20 above, the latter also as " 2e1 "; -10.001 and 20.0001 fall just outside. A comma
// is not taken as a decimal point.
INSTANTIATE_TEST_SUITE_P(
    Texts, UploadCoefficients,
    ::testing::Values(
        CoefficientCase{"Empty", "", "0.4", "0.5", "Строка 5: коэффициент А \"\" не число."},
        CoefficientCase{"TwoPoints", "1", "0..4", "0.5", "Строка 5: коэффициент В \"0..4\" не число."},
        CoefficientCase{"LoneSign", "1", "0.4", "-", "Строка 5: коэффициент С \"-\" не число."},
        CoefficientCase{"DecimalComma", "1,5", "0.4", "0.5", "Строка 5: коэффициент А \"1,5\" не число."},
        CoefficientCase{"BelowTheRange", "-10.001", "0.4", "0.5",
                        "Строка 5: коэффициент А = -10.001 вне допустимого диапазона от -10.000 до 20.000."},
        CoefficientCase{"AboveTheRange", "1", "20.0001", "0.5",
                        "Строка 5: коэффициент В = 20.0001 вне допустимого диапазона от -10.000 до 20.000."},
        CoefficientCase{"FarAboveWithExponent", "1", "0.4", " 3e4 ",
                        "Строка 5: коэффициент С = 3e4 вне допустимого диапазона от -10.000 до 20.000."},
        // These pass: only row 9 is told.
        CoefficientCase{"BlanksAndExponent", " 1e0 ", "+.5", "-0", ""},
        CoefficientCase{"TheBounds", "-10", "20.000", " 2e1 ", ""}),
    [](const ::testing::TestParamInfo<CoefficientCase>& info) { return std::string(info.param.name); });

// A frame carries 15 characters of a name: longer ones are cut only when
// the user agrees, and nothing starts when they do not.
TEST_F(Transfer, NamesLongerThanARowHoldsAreCutOnlyWhenTheAnswerIsYes)
{
    // Exactly 15 characters, the longest name that raises no question.
    Name(2, "fifteen chars..");
    // Length goes by characters of the code page, one byte each: this has 17, though its UTF-8
    // form is longer.
    Name(3, "Самотлор, куст 17");
    Name(7, "sixteen chars...");
    QStringList questions;
    // Makes a callback that notes each question and gives a fixed answer. The answer is captured
    // by value because the parameter is gone once this lambda returns; the list is captured by
    // reference so that all callbacks add to the same one.
    const auto answer = [&](bool yes) {
        return [&questions, yes](const QString& question) {
            questions.append(question);
            return yes;
        };
    };

    // A refusal comes before anything is staged, so there is neither a running upload nor a text
    // on the status line.
    EXPECT_EQ(transfer.StartUpload(QStringLiteral("1234"), answer(false)).Result, TransferStart::Declined);
    EXPECT_EQ(questions, QStringList{QStringLiteral("Имена в строках 3, 7 длиннее 15 знаков и будут обрезаны. Продолжить?")});
    EXPECT_FALSE(transfer.Uploading());
    EXPECT_TRUE(side.statuses.isEmpty());
    // Without a callback the answer counts as no, so a caller that cannot ask does not cut names
    // unnoticed.
    EXPECT_EQ(transfer.StartUpload(QStringLiteral("1234")).Result, TransferStart::Declined) << "nobody to ask";

    ASSERT_EQ(transfer.StartUpload(QStringLiteral("1234"), answer(true)).Result, TransferStart::Started);
    for (int step = 0; step < 4; ++step)
        transfer.UploadStep();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0], RowFrame(0, 1, 0.42, 0.5, "fifteen chars.."));
    // The text given here has 16 characters, one more than a frame carries, so the expected frame
    // is itself cut and ends in the blank after "куст".
    EXPECT_EQ(frames[1], RowFrame(1, 1, 0.42, 0.5, TextToCp1251(QStringLiteral("Самотлор, куст 1")).c_str()));
    EXPECT_EQ(frames[2], RowFrame(2, 1, 0.42, 0.5, "sixteen chars.."));

    // Row 2 keeps its 15 characters and is not named; with row 9 alone left over the limit the
    // question takes its singular wording.
    Name(3, "");
    Name(7, "");
    Name(9, "a name that is far too long");
    questions.clear();
    EXPECT_EQ(transfer.StartUpload(QStringLiteral("1234"), answer(false)).Result, TransferStart::Declined);
    EXPECT_EQ(questions, QStringList{QStringLiteral("Имя в строке 9 длиннее 15 знаков и будет обрезано. Продолжить?")});
}

TEST_F(Transfer, OneTransferAtATime)
{
    Name(1, "A");
    ASSERT_EQ(transfer.StartUpload(QStringLiteral("1234")).Result, TransferStart::Started);
    // Refusal must come before the rows are emptied, or a mistaken click during an upload would
    // clear the table.
    const TransferStart download = transfer.StartDownload();
    EXPECT_EQ(download.Result, TransferStart::Refused);
    EXPECT_EQ(download.Message, QString::fromUtf8(UploadRunningText));
    EXPECT_FALSE(transfer.Downloading());
    EXPECT_EQ(side.rows[1].Name, QStringLiteral("A")) << "no row emptied";

    // One step for the row and one for the end frame. No write has been reported yet, but with the
    // end frame sent the upload no longer counts as running, and a download may start.
    transfer.UploadStep();
    transfer.UploadStep();
    ASSERT_FALSE(transfer.Uploading());
    ASSERT_EQ(transfer.StartDownload().Result, TransferStart::Started);
    const TransferStart upload = transfer.StartUpload(QStringLiteral("1234"));
    EXPECT_EQ(upload.Result, TransferStart::Refused);
    EXPECT_EQ(upload.Message, QString::fromUtf8(DownloadRunningText));
    EXPECT_FALSE(transfer.Uploading());
    EXPECT_TRUE(transfer.Downloading());
}

TEST_F(Transfer, DownloadFillsRowsFromTheRepliesUntilTheEndMarker)
{
    Name(5, "old");
    ASSERT_EQ(transfer.StartDownload().Result, TransferStart::Started);
    // This is the default; the other choice, AtFirstReply, has a test of its own.
    EXPECT_EQ(side.rows[5], GradeRecord{}) << "rows are emptied at the start";

    transfer.DownloadStep();
    ASSERT_EQ(frames.size(), 1u);
    // The command comes first and the row index, here 0, is in the next byte; the rest stays zero.
    Frame request(CommandFrameLength, 0);
    request[0] = CmdGradeRead;
    EXPECT_EQ(frames[0], request);
    // Unlike an upload, a download discards waiting input, so that old bytes are not taken for the
    // answer to its request.
    EXPECT_EQ(discards, 1);
    EXPECT_EQ(answers, std::vector<std::uint32_t>{GradeReplyLength});

    // Values arrive offset by 10000 and in thousandths: 11000 is 1.000, 10420 is 0.420 and 9500 is
    // -0.500. Blanks and control bytes in the name are kept as they are.
    transfer.HandleGradeReply(Reply("\xD1\xE0\xEC\xEE\xF2\xEB\xEE\xF0 \x01\x02 end.", 11000, 10420, 9500), Latest());
    EXPECT_EQ(side.rows[1], (GradeRecord{Cp1251ToText("\xD1\xE0\xEC\xEE\xF2\xEB\xEE\xF0 \x01\x02 end."),
                                        QStringLiteral("1.000"), QStringLiteral("0.420"), QStringLiteral("-0.500")}));
    transfer.DownloadStep();
    EXPECT_EQ(frames.back()[1], 1) << "the next request asks for index 1";
    // The end marker answers index 1, so the table had one row. The counter returns to 0 and the
    // done text is shown.
    transfer.HandleGradeReply(EndMarker(), Latest());
    EXPECT_FALSE(transfer.Downloading());
    EXPECT_EQ(transfer.RowCounter(), 0);
    EXPECT_EQ(side.statuses, (QStringList{QString::fromUtf8(TransferWaitText),
                                          QString::fromUtf8(DownloadRowText) + QStringLiteral("1"),
                                          QString::fromUtf8(DownloadDoneText)}));
}

// Started while the port is closed: only a reply taken empties the rows, so a
// download stopped before one leaves them as they were.
TEST_F(Transfer, RowsEmptiedAtTheFirstReplyStayUntilOneIsTaken)
{
    Name(5, "old");
    ASSERT_EQ(transfer.StartDownload(GradeTransfer::EmptyRows::AtFirstReply).Result, TransferStart::Started);
    transfer.DownloadStep();
    // The number belongs to no frame sent, so the reply is dropped, and a dropped reply must not
    // empty the rows.
    transfer.HandleGradeReply(Reply("not asked for   ", 11000, 11000, 11000), Latest() + 1);
    EXPECT_EQ(side.rows[5].Name, QStringLiteral("old")) << "a reply not taken";
    ASSERT_TRUE(transfer.Cancel());
    EXPECT_EQ(side.rows[5].Name, QStringLiteral("old")) << "stopped before any reply";

    // The request the cancelled download left may still be answered: a row
    // is taken when two requests in a row get the same answer.
    ASSERT_EQ(transfer.StartDownload(GradeTransfer::EmptyRows::AtFirstReply).Result, TransferStart::Started);
    transfer.DownloadStep();
    // The cancelled download left a request open, so this answer could be its late one. It is only
    // held, and the old rows stay.
    transfer.HandleGradeReply(Reply("first row       ", 11000, 11000, 11000), Latest());
    EXPECT_EQ(side.rows[5].Name, QStringLiteral("old")) << "an answer not yet taken";
    transfer.DownloadStep();
    // The second request gets the same answer, which confirms the row: the table is emptied now,
    // and row 1 is filled after that.
    transfer.HandleGradeReply(Reply("first row       ", 11000, 11000, 11000), Latest());
    EXPECT_EQ(side.rows[1].Name, QStringLiteral("first row       "));
    EXPECT_EQ(side.rows[5], GradeRecord{});

    Name(5, "old");
    ASSERT_EQ(transfer.StartDownload(GradeTransfer::EmptyRows::AtFirstReply).Result, TransferStart::Started);
    transfer.DownloadStep();
    // The request before this start had been answered, so one reply is enough and the end marker
    // is taken at once.
    transfer.HandleGradeReply(EndMarker(), Latest());
    EXPECT_EQ(side.rows[1], GradeRecord{}) << "an empty table empties the rows too";
    EXPECT_EQ(side.rows[5], GradeRecord{});
}

TEST_F(Transfer, AReplyWithoutARequestOfThisDownloadIsNotTaken)
{
    ASSERT_EQ(transfer.StartDownload().Result, TransferStart::Started);
    transfer.DownloadStep();
    transfer.DownloadStep(); // no answer to the first: the same index again
    // The index moves on only when a row is taken, so the repeated request is the same byte for
    // byte.
    EXPECT_EQ(frames[0], frames[1]);
    // The answer to the first request came after the second left: it is
    // not the second's.
    transfer.HandleGradeReply(Reply("too late        ", 11000, 11000, 11000), 1);
    // The reply was handed in for frame 1 when frame 2 was the latest, and so it was dropped.
    EXPECT_EQ(side.rows[1], GradeRecord{});
    // Two replies come for frame 2. The first is held for confirmation; the second answers no
    // further request, so it neither confirms nor replaces it.
    transfer.HandleGradeReply(Reply("first row       ", 11000, 11000, 11000), 2);
    transfer.HandleGradeReply(Reply("extra bytes     ", 11000, 11000, 11000), 2);
    EXPECT_EQ(side.rows[1], GradeRecord{}) << "once a request went unanswered, one answer may be the late one";
    transfer.DownloadStep();
    // Request 3 gets the answer that is being held, so row 1 is filled and the counter goes to 1.
    transfer.HandleGradeReply(Reply("first row       ", 11000, 11000, 11000), 3);
    EXPECT_EQ(side.rows[1].Name, QStringLiteral("first row       "));
    EXPECT_EQ(side.rows[2], GradeRecord{});
    EXPECT_EQ(transfer.RowCounter(), 1);

    // Started over while the request for index 1 is out: its answer must not
    // land in row 1.
    transfer.DownloadStep();
    // Starting over forgets the request that is out. Its answer carries the latest frame number,
    // yet it was asked for by the earlier download and is dropped.
    ASSERT_EQ(transfer.StartDownload().Result, TransferStart::Started);
    transfer.HandleGradeReply(Reply("second row      ", 11000, 11000, 11000), Latest());
    EXPECT_EQ(side.rows[1], GradeRecord{});
    EXPECT_EQ(transfer.RowCounter(), 0);
    transfer.DownloadStep();
    EXPECT_EQ(frames.back()[1], 0);
}

TEST_F(Transfer, BeyondThirtyOneRowsTheLastRequestRepeatsAndOverwritesRow31)
{
    ASSERT_EQ(transfer.StartDownload().Result, TransferStart::Started);
    for (int index = 0; index < 34; ++index) {
        transfer.DownloadStep();
        // The index stops at 31: rounds 31, 32 and 33 all ask for the same one.
        EXPECT_EQ(frames.back()[1], std::min(index, 31));
        // Each answer has a different name, so it can be seen which one a row ended up with.
        std::string name = "row " + std::to_string(index);
        name.resize(16, ' ');
        transfer.HandleGradeReply(Reply(name, 11000, 11000, 11000), Latest());
    }
    EXPECT_EQ(transfer.RowCounter(), 31);
    // Index 29 fills row 30. Row 31 takes index 30 and then each repeat of 31, so it holds the
    // last answer, "row 33".
    EXPECT_EQ(side.rows[30].Name.trimmed(), QStringLiteral("row 29"));
    EXPECT_EQ(side.rows[31].Name.trimmed(), QStringLiteral("row 33"));
    // The repeats do not end the download; the end marker still does.
    transfer.DownloadStep();
    transfer.HandleGradeReply(EndMarker(), Latest());
    EXPECT_FALSE(transfer.Downloading());
    EXPECT_EQ(side.statuses.last(), QString::fromUtf8(DownloadDoneText));
}

// A transfer that cannot go on stops with the reason on the status line,
// and keeps what was read or says what was written.
class TransferStop;

// One way in which a transfer is cut short. The function plays it on the fixture, and the text is
// expected both on the status line and as the notice of the cut.
struct StopCase {
    const char* name;
    std::function<void(TransferStop&)> play; // on a table of four named rows
    const char* text;                        // the status line after it
    int rowsKept;                            // download rows filled and left
};

// GoogleTest prints a case through this operator, which keeps its output to the name.
std::ostream& operator<<(std::ostream& out, const StopCase& row)
{
    return out << row.name;
}

// The functions in the case table are not members of the fixture and could not reach its protected
// parts; the using declarations at the end of the class make those they need public.
class TransferStop : public Transfer, public ::testing::WithParamInterface<StopCase> {
public:
    // A download that has read this many rows, each answered at its first request.
    void ReadRows(int rows)
    {
        // An ASSERT in a helper leaves only the helper; the test that called it goes on.
        ASSERT_EQ(transfer.StartDownload().Result, TransferStart::Started);
        for (int row = 1; row <= rows; ++row) {
            transfer.DownloadStep();
            std::string name = "row " + std::to_string(row);
            // Reply reads 16 characters, so the name is padded to that length.
            name.resize(16, ' ');
            transfer.HandleGradeReply(Reply(name, 11000, 11000, 11000), Latest());
        }
    }

    void StartUpload() { ASSERT_EQ(transfer.StartUpload(QStringLiteral("1234")).Result, TransferStart::Started); }

    // Work ticks, each running the step of the transfer that is active.
    void WorkTicks(int count)
    {
        // Once a transfer has stopped, further ticks do nothing. Cases therefore add a few and
        // count the frames to show that no more leave.
        for (int tick = 0; tick < count; ++tick) {
            if (transfer.Uploading())
                transfer.UploadStep();
            if (transfer.Downloading())
                transfer.DownloadStep();
        }
    }

    using Transfer::AllWritten;
    using Transfer::frames;
    using Transfer::Latest;
    using Transfer::openingSequence;
    using Transfer::bytesWithoutReply;
    using Transfer::status;
    using Transfer::transfer;
};

// The number of rows told counts frames reported as written, not frames sent, so a row whose write
// failed or was not reported is left out.
INSTANTIATE_TEST_SUITE_P(
    Cut, TransferStop,
    ::testing::Values(
        StopCase{"RowFrameNotWritten",
                 [](TransferStop& f) {
                     f.StartUpload();
                     for (int step = 0; step < 3; ++step)
                         f.transfer.UploadStep();
                     f.transfer.SendResult(1, true);
                     f.transfer.SendResult(2, true);
                     // Three rows have left, but the third was not written, which makes it 2 of 4.
                     f.transfer.SendResult(3, false);
                     f.WorkTicks(3); // nothing more leaves
                     EXPECT_EQ(f.frames.size(), 3u);
                 },
                 "Ошибка передачи: запись прервана, передано строк: 2 из 4", 0},
        StopCase{"EndFrameNotWritten",
                 [](TransferStop& f) {
                     f.StartUpload();
                     for (int step = 0; step < 5; ++step)
                         f.transfer.UploadStep();
                     for (std::uint64_t sequence = 1; sequence <= 4; ++sequence)
                         f.transfer.SendResult(sequence, true);
                     // All four rows were written, yet without the end frame the upload still
                     // counts as cut and not as done.
                     f.transfer.SendResult(5, false);
                 },
                 "Ошибка передачи: запись прервана, передано строк: 4 из 4", 0},
        StopCase{"AnotherInstrumentAtTheLine",
                 [](TransferStop& f) {
                     f.StartUpload();
                     // The start had accepted the code against 1234. The step compares again
                     // before sending, so not a single frame reaches the other instrument.
                     f.status.Report(1111); // reported since the port was reopened
                     f.transfer.UploadStep();
                     EXPECT_TRUE(f.frames.empty());
                 },
                 "Неверный код доступа !", 0},
        StopCase{"PortClosedMidUpload",
                 [](TransferStop& f) {
                     f.StartUpload();
                     f.transfer.UploadStep();
                     f.transfer.SendResult(1, true);
                     f.transfer.PortClosed();
                     f.WorkTicks(3);
                     EXPECT_EQ(f.frames.size(), 1u) << "the next opening gets no row";
                 },
                 "Порт закрывался: запись прервана, передано строк: 1 из 4", 0},
        // Closed and opened again before the window was told (a device that
        // came back): the next step stops the upload as the close would.
        StopCase{"PortReopenedMidUpload",
                 [](TransferStop& f) {
                     f.StartUpload();
                     for (int step = 0; step < 2; ++step)
                         f.transfer.UploadStep();
                     f.AllWritten();
                     // Both frames now belong to an earlier opening. No one calls PortClosed here:
                     // the next step has to notice it from this number alone.
                     f.openingSequence = f.Latest();
                     f.WorkTicks(3);
                     EXPECT_EQ(f.frames.size(), 2u) << "the next opening gets no row";
                 },
                 "Порт закрывался: запись прервана, передано строк: 2 из 4", 0},
        StopCase{"UploadCancelled",
                 [](TransferStop& f) {
                     f.StartUpload();
                     f.transfer.UploadStep();
                     f.transfer.SendResult(1, true);
                     // One row was written; after the cancel even the end frame must not leave, as
                     // it would announce a finished table.
                     EXPECT_TRUE(f.transfer.Cancel());
                     f.WorkTicks(3);
                     EXPECT_EQ(f.frames.size(), 1u) << "no end frame after a cancel";
                 },
                 "Запись прервана, передано строк: 1 из 4", 0},
        StopCase{"RequestNotWritten",
                 [](TransferStop& f) {
                     f.ReadRows(2);
                     f.transfer.DownloadStep();
                     // The request for row 3 was not written; the two rows already read stay in
                     // the table.
                     f.transfer.SendResult(f.Latest(), false);
                 },
                 "Ошибка передачи: чтение прервано, считано строк: 2", 2},
        StopCase{"RowNeverAnswered",
                 [](TransferStop& f) {
                     f.ReadRows(3);
                     const std::size_t before = f.frames.size();
                     // Five ticks more than the limit allows, so that a request too many would be
                     // counted. The three answered requests are subtracted.
                     f.WorkTicks(MaxRowRequests + 5);
                     EXPECT_EQ(f.frames.size() - before, static_cast<std::size_t>(MaxRowRequests))
                         << "a bounded number of requests for the silent row";
                 },
                 "Прибор не ответил на запрос строки № 4: чтение прервано, считано строк: 3", 3},
        StopCase{"RowAnsweredTooLate",
                 [](TransferStop& f) {
                     f.ReadRows(3);
                     // The silence is the same as in the case before, but the line tells of bytes
                     // that formed no reply, and the reason shown changes with it.
                     f.bytesWithoutReply = true;
                     f.WorkTicks(MaxRowRequests + 5);
                 },
                 "Ответ прибора на запрос строки № 4 пришёл слишком поздно: чтение прервано, считано строк: 3", 3},
        StopCase{"DownloadCancelled",
                 [](TransferStop& f) {
                     f.ReadRows(1);
                     EXPECT_TRUE(f.transfer.Cancel());
                     // The second cancel finds nothing running, returns false and must not report
                     // another cut.
                     EXPECT_FALSE(f.transfer.Cancel());
                 },
                 "Чтение прервано, считано строк: 1", 1}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

TEST_P(TransferStop, EndsWithTheReasonShown)
{
    // Gives the uploads their four rows. In the download cases these names are emptied at the
    // start, so a "row N" found later can only have been read.
    for (int row = 1; row <= 4; ++row)
        Name(row, "up");
    GetParam().play(*this);
    EXPECT_FALSE(transfer.Uploading());
    EXPECT_FALSE(transfer.Downloading());
    EXPECT_EQ(transfer.RowCounter(), 0);
    ASSERT_FALSE(side.statuses.isEmpty());
    EXPECT_EQ(side.statuses.last(), QString::fromUtf8(GetParam().text));
    // The whole list is compared, so the cut has to be told exactly once.
    EXPECT_EQ(side.cuts, QStringList{QString::fromUtf8(GetParam().text)});
    for (int row = 1; row <= GetParam().rowsKept; ++row)
        EXPECT_EQ(side.rows[static_cast<std::size_t>(row)].Name.trimmed(), QStringLiteral("row %1").arg(row));
}

// What a download reads is shown where the user sees it: it goes on at the
// next opening, from the row that was due.
TEST_F(Transfer, AClosedPortLeavesADownloadWaitingForTheNextOpening)
{
    ASSERT_EQ(transfer.StartDownload().Result, TransferStart::Started);
    transfer.DownloadStep();
    transfer.HandleGradeReply(Reply("first row       ", 11000, 11000, 11000), Latest());
    transfer.DownloadStep();
    // The port closes while the request for index 1 is out. An upload would be cut here; the
    // download stays active and reports nothing.
    transfer.PortClosed();
    openingSequence = Latest();
    EXPECT_TRUE(transfer.Downloading());
    EXPECT_TRUE(side.cuts.isEmpty());
    transfer.DownloadStep();
    // The request lost with the old opening is sent again, so no row is skipped.
    EXPECT_EQ(frames.back()[1], 1);
    // A single end marker is enough although the last request before the closing got no answer:
    // that request belonged to the earlier opening.
    transfer.HandleGradeReply(EndMarker(), Latest());
    EXPECT_EQ(side.statuses.last(), QString::fromUtf8(DownloadDoneText));
    EXPECT_EQ(side.rows[1].Name, QStringLiteral("first row       "));
}

} // namespace

namespace {

// An instrument whose every answer lands `late` requests after the request
// it answers, as one that answers later than a frame's time does. Its table
// holds `rows` grades and it reports `reported`.
struct StreamCase {
    const char* name;
    int late;
    int rows;
    int reported;
    bool exact; // the whole table is read; else the download stops saying so
};

std::ostream& operator<<(std::ostream& out, const StreamCase& row)
{
    return out << row.name;
}

class DownloadStream : public Transfer, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(DownloadStream, GivesTheExactTableOrStopsNeverAWrongOne)
{
    const StreamCase& stream = GetParam();
    std::vector<std::array<std::uint8_t, GradeReplyLength>> table;
    // Each row has its own name and its own first coefficient, 10000 plus 1000 for each row, so no
    // two real answers are alike and a repeated answer means a repeated row.
    for (int row = 0; row < stream.rows; ++row)
        table.push_back(Reply("row " + std::to_string(row) + std::string(11, ' '), 10000 + 1000.0f * row, 10000, 10000));
    // The count is what lets a download notice that the end marker came a row too early or too
    // late.
    status.GradeCount = stream.reported;
    ASSERT_EQ(transfer.StartDownload().Result, TransferStart::Started);
    std::vector<std::array<std::uint8_t, GradeReplyLength>> answers; // one per request, in order
    // The bound keeps a download that never ends from hanging the test; the assertion after the
    // loop then fails.
    for (int step = 0; step < 200 && transfer.Downloading(); ++step) {
        transfer.DownloadStep();
        const std::size_t index = frames.back()[1];
        // An index past the table gets the end marker, as from an instrument with no more rows.
        answers.push_back(index < table.size() ? table[index] : EndMarker());
        // Picks the answer that lands now. With late 1 the first request gets none and the second
        // gets the answer to the first. It is handed in under the latest number, so the transfer
        // cannot tell from the number that it is an old one.
        const int answered = static_cast<int>(answers.size()) - 1 - stream.late;
        if (answered >= 0)
            transfer.HandleGradeReply(answers[static_cast<std::size_t>(answered)], Latest());
    }
    ASSERT_FALSE(transfer.Downloading());
    // Two outcomes are allowed, the complete table or a stop with its reason, and the case says
    // which one is due.
    const bool done = side.statuses.last() == QString::fromUtf8(DownloadDoneText);
    EXPECT_EQ(done, stream.exact) << side.statuses.last().toStdString();
    for (int row = 1; row <= TransferRowCount; ++row) {
        const QString name = side.rows[static_cast<std::size_t>(row)].Name.trimmed();
        if (done && row <= stream.rows) {
            EXPECT_EQ(name, QStringLiteral("row %1").arg(row - 1));
        } else {
            // After a stop a row may be empty, but if it holds a name it must be its own. The same
            // holds below the end of a table that was read in full.
            EXPECT_TRUE(name.isEmpty() || name == QStringLiteral("row %1").arg(row - 1))
                << "row " << row << " holds " << name.toStdString();
        }
    }
}

// With answers late by one, requests 2 and 3 both bring row 0, and the repeat confirms it, so the
// table can still be read exactly. A count that disagrees with the rows read stops the download in
// either direction, 3 against 4 or 3 against 2. The one exception here is an empty table reported
// as 1, which is accepted as read.
INSTANTIATE_TEST_SUITE_P(
    Answers, DownloadStream,
    ::testing::Values(StreamCase{"InStep", 0, 3, 3, true}, StreamCase{"LateByOneRequest", 1, 3, 3, true},
                      // Each row then takes the answer of the row before: the
                      // end comes one row late, against the count.
                      StreamCase{"LateByTwoRequests", 2, 3, 3, false},
                      StreamCase{"LateByThreeRequests", 3, 3, 3, false},
                      StreamCase{"EmptyTableReportedAsOne", 0, 0, 1, true},
                      StreamCase{"OneGradeLateByOne", 1, 1, 1, true},
                      StreamCase{"FewerRowsThanReported", 0, 3, 4, false},
                      StreamCase{"MoreRowsThanReported", 0, 3, 2, false}),
    [](const ::testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

} // namespace
