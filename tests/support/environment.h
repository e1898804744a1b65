// SPDX-License-Identifier: GPL-3.0-or-later
// An environment variable set or removed for the length of a test.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace tvx::test {

class ScopedVariable {
public:
    // Without a value the variable is removed.
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (old_) {
            ::setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace tvx::test
