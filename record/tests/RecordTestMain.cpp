// Test entry with an event loop for the recorder's timer. Run as
// "record_tests --record-as-child FOLDER" it is the recording program a
// test kills: it adds a reading every few milliseconds and tells standard
// output the number of each one once the recorder took it.
#include "record/Recorder.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int RecordUntilKilled(const QString& folder)
{
    Recorder recorder(folder);
    if (recorder.Start(RecordTime::Now(), "Оператор", "Проба 1"))
        return 1;
    int count = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const RecordTime now = RecordTime::Now();
        if (count % 40 == 39)
            recorder.NewSample(now, "Проба " + std::to_string(count / 40 + 2));
        recorder.Add({.Time = now, .W = count * 0.001, .Temperature = -5.5, .Grade = 3, .A = 1, .B = 0.42, .C = 0.5});
        if (recorder.Current().Readings().size() != static_cast<std::size_t>(count + 1))
            QCoreApplication::exit(1);
        const std::string line = std::to_string(++count) + "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    });
    tick.start(2);
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--record-as-child") == 0)
        return RecordUntilKilled(QString::fromLocal8Bit(argv[2]));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
