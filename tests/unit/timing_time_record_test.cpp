// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "timing/time_factor.h"

namespace tvx {
namespace {

// Pins the four stored bytes of a time record and the arithmetic behind calibratedProzentfaktor.
// The same rows are encoded and then decoded, so both directions must agree on the layout: 0x01,
// the tag 's' (0x73), then a signed 16-bit value with its low byte first. For example 20000 is
// 0x4E20 and is stored as 20 4E.
TEST(TimeRecordBytes, LengthByteTagThenLittleEndianValue) {
    const struct {
        std::int16_t value;
        Bytes bytes;
    } cases[] = {
        {38, {0x01, 0x73, 0x26, 0x00}},
        {20000, {0x01, 0x73, 0x20, 0x4E}},
        {-1, {0x01, 0x73, 0xFF, 0xFF}},
        {-32768, {0x01, 0x73, 0x00, 0x80}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encodeTimeRecord(TimeRecord{'s', c.value}), c.bytes) << c.value;
        TimeRecord back = decodeTimeRecord(c.bytes);
        EXPECT_EQ(back.prozentfaktor, c.value);
        EXPECT_EQ(back.tag, 's');
    }
}

// Both the length byte 0 and the tag 'x' differ from what encoding writes, yet 0x64 0x00 still
// reads as 100.
TEST(TimeRecordBytes, ReadingDoesNotCheckTheTag) {
    TimeRecord r = decodeTimeRecord({0x00, 'x', 0x64, 0x00});
    EXPECT_EQ(r.prozentfaktor, 100);
}

// 10 x 100 / 26 = 38.46 gives 38. Results are held within 1 to 9999; zero or negative seconds give
// 9999 instead of a division, and a negative p gives 1.
TEST(CalibratedProzentfaktor, TenTimesPOverSecondsRoundedAndAlwaysUsable) {
    const struct {
        std::int16_t p;
        std::int64_t seconds;
        std::int16_t expected;
    } cases[] = {
        {100, 26, 38},       {100, 25, 40}, {100, 27, 37},
        {100, 10, 100},      {100, 13, 77}, {50, 8, 63},  // 62.5: halves away from zero
        {100, 2000, 1},                                   // 0.5 rounds up to 1
        {100, 3000, 1},                                   // 0.33 would be 0: no usable value
        {9999, 1, 9999},                                  // 99990, beyond the range
        {100, 0, 9999},                                   // faster than a second can tell
        {100, -36000, 9999}, {-5, 10, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(calibratedProzentfaktor(c.p, c.seconds), c.expected) << c.p << " / " << c.seconds;
    }
}

}  // namespace
}  // namespace tvx
