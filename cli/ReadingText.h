#pragma once
// One poll's readings as the watch command writes them: a plain line for a
// person, or a CSV row, with a column for each reading the table of readings
// gives one, in its order. Numbers always with '.' as the decimal point.
#include "protocol/StatusReadings.h"

#include <string>

// "2026-12-16T08:41:03.250+03:00  W 1.234 %  t 21.5 °C  grade 3  A 1.000 ..."
std::string ReadingLine(const std::string& isoTime, StatusBytes frame);

std::string ReadingCsvHeader(); // "time,W,temperature,grade,A,B,C,Kt,Wmax,Ub"
std::string ReadingCsvRow(const std::string& isoTime, StatusBytes frame);
