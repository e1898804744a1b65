// SPDX-License-Identifier: GPL-3.0-or-later
// The grade keys of the competition form, every key against the table of each kind.
#include <gtest/gtest.h>

#include <string>

#include "competition/competition.h"

namespace tvx {
namespace {

TEST(CompetitionKeys, EachKindAcceptsExactlyTheGradeKeysOfItsExercise) {
    struct Kind {
        char kind;
        std::string accepted;
    };
    // Upper and lower case of a kind share one set of keys. An empty string means that no key at
    // all is accepted, as for 'a' and for the unknown 'x'.
    const Kind kinds[] = {
        {'m', "1234567890ABCDEabcde"},
        {'M', "1234567890ABCDEabcde"},
        {'f', "123"},
        {'F', "123"},
        {'b', "123456789"},
        {'B', "123456789"},
        {'g', "12345678"},
        {'G', "12345678"},
        {'a', ""},
        {'A', ""},
        {'x', ""},
    };
    for (const Kind& k : kinds) {
        // Going through all 256 codes also proves the refusals, among them code 0, which find does
        // not meet in any of the strings.
        for (int code = 0; code < 256; ++code) {
            const char key = static_cast<char>(code);
            EXPECT_EQ(gradeKeyAccepted(k.kind, key), k.accepted.find(key) != std::string::npos)
                << k.kind << " key " << code;
        }
    }
}

TEST(CompetitionKeys, EveryGradeKeyStandsForItsGradeAndNoOtherKeyForOne) {
    // The place in the string plus one is the grade: '9' is 9, '0' is 10, 'A' is 11, 'E' is 15 and
    // 'K' is 20. J is left out, so it must give 0 like any other foreign key.
    const std::string keys = "1234567890ABCDEFGHIK";
    const std::string lower = "1234567890abcdefghik";
    for (int code = 0; code < 256; ++code) {
        const char key = static_cast<char>(code);
        std::size_t at = keys.find(key);
        if (at == std::string::npos) at = lower.find(key);
        EXPECT_EQ(gradeForKey(key), at == std::string::npos ? 0 : static_cast<int>(at) + 1) << code;
    }
}

}  // namespace
}  // namespace tvx
