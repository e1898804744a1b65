// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/display_width.h"

#include <locale.h>
#include <wchar.h>

#include "console/cp437.h"

namespace tvx {

namespace {

constexpr locale_t kNoLocale = static_cast<locale_t>(0);

// wcwidth answers by the thread's locale, and a process in the C locale knows no character
// beyond ASCII: the widths come from a UTF-8 locale of their own, made once for the process and
// set only while a text is measured.
class Utf8Widths {
public:
    Utf8Widths() {
        static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", kNoLocale);
        if (utf8 != kNoLocale) saved_ = ::uselocale(utf8);
    }
    ~Utf8Widths() {
        if (saved_ != kNoLocale) ::uselocale(saved_);
    }
    Utf8Widths(const Utf8Widths&) = delete;
    Utf8Widths& operator=(const Utf8Widths&) = delete;

    std::size_t of(char32_t c) const {
        const int width = ::wcwidth(static_cast<wchar_t>(c));
        if (width >= 0) return static_cast<std::size_t>(width);
        // Without a UTF-8 locale at all, every printable character is taken for one column.
        const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
        return saved_ == kNoLocale && !control ? 1 : 0;
    }

private:
    locale_t saved_ = kNoLocale;
};

}  // namespace

std::size_t displayWidth(std::string_view utf8) {
    const Utf8Widths widths;
    std::size_t columns = 0;
    for (std::size_t i = 0; i < utf8.size();) columns += widths.of(decodeUtf8(utf8, i));
    return columns;
}

}  // namespace tvx
