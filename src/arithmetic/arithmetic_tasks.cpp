// SPDX-License-Identifier: GPL-3.0-or-later
#include "arithmetic/arithmetic_tasks.h"

#include <array>

namespace tvx {

namespace {

// Makes up the tasks and moves their second number. drawGameTask picks an operation, draws both
// numbers from the grade's row in kGrades and works out the result; a division gets its second
// number from findDivisor, so that it comes out even. For the display, runPosition turns a step
// into a cell and runEnds tells the caller's loop when to stop.
struct Range {
    int low, high;
};

struct GradeNumbers {
    // Subtraction uses these too. In each row the lowest first number is at least the highest
    // second one (20 and 20 in grade 3), so no difference is negative.
    Range addFirst, addSecond;
    Range multiplyFirst, multiplySecond;
    Range divideFirst;
    int divisorLimit;
};

// Index 0 is unused; odd grades never multiply or divide.
constexpr std::array<GradeNumbers, 9> kGrades = {{
    {},
    {{10, 19}, {1, 10}, {}, {}, {}, 0},
    {{10, 19}, {1, 10}, {1, 10}, {0, 5}, {20, 60}, 11},
    {{20, 49}, {0, 20}, {}, {}, {}, 0},
    {{20, 49}, {10, 20}, {0, 10}, {6, 12}, {50, 100}, 20},
    {{50, 100}, {20, 50}, {}, {}, {}, 0},
    {{50, 100}, {20, 50}, {10, 19}, {5, 12}, {100, 199}, 20},
    {{200, 500}, {100, 200}, {}, {}, {}, 0},
    {{200, 500}, {100, 200}, {20, 100}, {6, 12}, {200, 1000}, 50},
}};

// Both ends can come up: {10, 19} asks for random(10), which gives 0 to 9, and adds 10.
std::int16_t draw(Session& s, Range r) {
    return static_cast<std::int16_t>(r.low + s.con.random(r.high - r.low + 1));
}

}  // namespace

int divisorLimit(int grade) { return kGrades[static_cast<std::size_t>(grade)].divisorLimit; }

DivisorSearch findDivisor(Session& s, std::int16_t first, int limit) {
    s.con.reseedFromClock();
    int tries = 0;
    int divisor = 0;
    do {
        ++tries;
        divisor = s.con.random(limit) + 2;
    } while (first % divisor != 0 && tries != first);
    // Both fallbacks divide evenly. In grade 2, 37 has no divisor from 2 to 12, so after 37 tries
    // it becomes 37 : 1.
    if (tries == first) divisor = first % 5 == 0 ? first : 1;
    return {static_cast<std::int16_t>(divisor), tries};
}

GameTask drawGameTask(Session& s, int grade) {
    const GradeNumbers& n = kGrades[static_cast<std::size_t>(grade)];
    s.con.reseedFromClock();
    GameTask t;
    // Relies on the Operation values 1 to 4: 1 + random(2) can only give Add or Subtract, the two
    // whose ranges odd grades fill.
    t.operation = static_cast<Operation>(1 + s.con.random(grade % 2 == 0 ? 4 : 2));
    int result = 0;
    switch (t.operation) {
        case Operation::Add:
            t.first = draw(s, n.addFirst);
            t.second = draw(s, n.addSecond);
            t.sign = '+';
            result = t.first + t.second;
            break;
        case Operation::Subtract:
            t.first = draw(s, n.addFirst);
            t.second = draw(s, n.addSecond);
            t.sign = '-';
            result = t.first - t.second;
            break;
        case Operation::Multiply:
            t.first = draw(s, n.multiplyFirst);
            t.second = draw(s, n.multiplySecond);
            t.sign = '*';
            result = t.first * t.second;
            break;
        case Operation::Divide:
            t.first = draw(s, n.divideFirst);
            t.second = findDivisor(s, t.first, n.divisorLimit).divisor;
            t.sign = ':';
            result = t.first / t.second;
            break;
    }
    // The largest result is 100 * 12 = 1200 in grade 8, which fits 16 bits.
    t.result = static_cast<std::int16_t>(result);
    return t;
}

// Step 1 of Add and Subtract is the middle cell (20, 9) itself, while Multiply and Divide start
// one column beside it.
PlayAreaPosition runPosition(Operation operation, int step) {
    switch (operation) {
        case Operation::Add: return {20, 10 - step};
        case Operation::Subtract: return {20, 8 + step};
        case Operation::Multiply: return {20 + step, 9};
        case Operation::Divide: return {20 - step, 9};
    }
    return {20, 9};
}

// Testing for equality is enough because each step moves one cell. Two digits running right stop
// at step 17, where x is 37 and the cursor 39.
bool runEnds(PlayAreaPosition p, int length) {
    const int cursorX = p.x + length;
    return p.y == 1 || p.y == 17 || cursorX == 39 || cursorX == 1 + length;
}

}  // namespace tvx
