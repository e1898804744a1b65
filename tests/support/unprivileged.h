// SPDX-License-Identifier: GPL-3.0-or-later
// Running part of a test as an ordinary user.
#pragma once

#include <functional>

namespace tvx::test {

// File permissions bind only ordinary users, and the tests may run as root (CI does). As root
// this forks, the child becomes the user "nobody" and runs `body`, whose failures it reports;
// the test fails if the child does. Anyone else runs `body` directly. Make files inside `body`,
// in a directory of its own: nobody cannot enter root's.
void asOrdinaryUser(const std::function<void()>& body);

}  // namespace tvx::test
