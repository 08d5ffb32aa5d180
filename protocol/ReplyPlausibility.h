#pragma once
// What the instrument can send, checked before a reply is taken: a frame
// read out of step with the instrument's replies (the tail of one glued to
// the head of the next) carries values no instrument reports, so it is
// dropped rather than shown. One table of ranges for the status frame, in
// the readings' own units.
#include "protocol/FrameConstants.h"
#include "protocol/StatusReadings.h"

#include <array>
#include <cstdint>
#include <span>

struct PlausibleRange {
    Reading Id;
    double Lowest, Highest;
};

// The coefficients come from seven-bit triples; the grade in use lies in
// the table; the temperature is that of oil in a laboratory or the field.
// The table holds at most 64 grades: more than the grid shows, so that an
// instrument with an overfull table is still heard and its read refused in
// words.
inline constexpr std::array<PlausibleRange, 6> StatusPlausibility{{
    {Reading::A, -10.0, 20.0},
    {Reading::B, -10.0, 20.0},
    {Reading::C, -10.0, 20.0},
    {Reading::Kt, -10.0, 20.0},
    {Reading::GradeCount, 1, 64},
    {Reading::Temperature, -60.0, 150.0},
}};

bool StatusFramePlausible(StatusBytes frame);

// The end marker, or a row whose three coefficients are numbers a triple
// could have carried.
bool GradeReplyPlausible(std::span<const std::uint8_t, GradeReplyLength> reply);

// By its length: a status frame or a grade reply; anything else is not.
bool ReplyPlausible(std::span<const std::uint8_t> reply);
