// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the capitals file Hauptst.TVX and the same table as C++ source from data/capitals.tsv.
//
//   make_capitals <capitals.tsv> <Hauptst.TVX> <capitals_table.cpp>
//
// Every fault in the table is reported as "<file>:<line>: error: <what>" and fails the build, so a
// name that would be cut, garbled or unanswerable never reaches the program.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"

namespace {

// Turns the table into a file of fixed-size records and into a C++ array, both indexed by record
// number. readTable parses and checks the lines and goes on after a fault, so one run can report
// several. The encoders run only on a table without faults and therefore copy names without
// checking them again. Names are held in CP437 from checkedName onwards, one byte for each
// character.
constexpr int kRecords = 220;
// A length byte and the name's room, twice: 1 + 28 + 1 + 20 = 50. encodeFile has the resulting
// offsets 29 and 30 as plain numbers, so a change of room must be made there too.
constexpr int kRecordSize = 50;
constexpr std::size_t kCountryRoom = 28;
constexpr std::size_t kCapitalRoom = 20;
constexpr std::string_view kHeader = "record\tcontinent\tcountry\tcapital";
constexpr std::array<std::string_view, 5> kContinents = {"Europe", "Asia", "Africa", "Americas", "Oceania"};

struct Record {
    std::string country;  // CP437
    std::string capital;  // CP437
    int line = 0;         // where it was defined; 0 for an unused record
};

// Counts the faults it prints; readTable goes by the count at its end to refuse the table.
class Diagnostics {
public:
    explicit Diagnostics(std::string file) : file_(std::move(file)) {}
    void report(int line, const std::string& what) {
        std::cerr << file_ << ':' << line << ": error: " << what << '\n';
        ++count_;
    }
    int count() const { return count_; }

private:
    std::string file_;
    int count_ = 0;
};

// Keeps empty fields, so "1\t\tX" gives three and a missing name still reaches its own check.
std::vector<std::string> splitTabs(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t tab = line.find('\t', start);
        // Without a further tab, npos - start is still larger than the rest of the line, and
        // substr stops at the end.
        fields.emplace_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

// Takes digits only, so a sign or blank is refused; "007" gives 7. Three digits at most keep n
// from overflowing, and the range is left to the caller.
std::optional<int> parseRecordNumber(const std::string& text) {
    if (text.empty() || text.size() > 3) return std::nullopt;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The CP437 form of a name, or a description of why it cannot stand in the file. A name must
// come back unchanged from CP437, show only visible characters (a no-break space looks like a
// blank but cannot be typed as one) and have no blank at either end, since answers are
// compared exactly.
std::optional<std::string> checkedName(const std::string& utf8, std::string_view what, std::size_t room,
                                       std::string& problem) {
    const std::string cp = tvx::utf8ToCp437(utf8);
    const std::string quoted = std::string(what) + " \"" + utf8 + "\"";
    // Tested first, because front() and back() below need at least one character.
    if (utf8.empty()) {
        problem = std::string(what) + " is empty";
    } else if (tvx::cp437ToUtf8(cp) != utf8) {
        problem = quoted + " has characters without a CP437 code";
    } else if (cp.find_first_of(std::string("\x7F\xFF", 2)) != std::string::npos ||
               std::any_of(cp.begin(), cp.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
        // The cast above matters where char is signed: codes from 0x80 up would be negative there
        // and count as below 0x20.
        problem = quoted + " has an invisible character";
    } else if (cp.front() == ' ' || cp.back() == ' ') {
        problem = quoted + " starts or ends with a blank";
    } else if (cp.size() > room) {
        // The size counted is that of the CP437 form: an "ü" takes two bytes in UTF-8 but one
        // here.
        problem = quoted + " has " + std::to_string(cp.size()) + " characters, at most " +
                  std::to_string(room) + " fit";
    } else {
        return cp;
    }
    return std::nullopt;
}

// The continent is only checked, by exact spelling; Record does not keep it and neither output
// contains it.
bool knownContinent(const std::string& name) {
    for (std::string_view c : kContinents)
        if (name == c) return true;
    return false;
}

std::optional<std::array<Record, kRecords>> readTable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << path << ": cannot be read\n";
        return std::nullopt;
    }
    Diagnostics diag(path);
    std::array<Record, kRecords> table{};
    bool headerSeen = false;
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        // The file is opened in binary, so lines ending in CR LF still carry the CR, which would
        // otherwise become part of the capital.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        // The first line that is neither empty nor a comment is taken as the header, even if it is
        // wrong.
        if (!headerSeen) {
            if (line != kHeader) diag.report(lineNo, "the header must be \"" + std::string(kHeader) + "\"");
            headerSeen = true;
            continue;
        }
        const std::vector<std::string> fields = splitTabs(line);
        if (fields.size() != 4) {
            diag.report(lineNo, "expected 4 tab-separated fields, found " + std::to_string(fields.size()));
            continue;
        }
        const std::optional<int> n = parseRecordNumber(fields[0]);
        if (!n || *n < 1 || *n > kRecords) {
            diag.report(lineNo, "record number \"" + fields[0] + "\" is not a number from 1 to 220");
            continue;
        }
        // Record 1 is in slot 0 and record 220 in slot 219, whatever the order of the lines.
        Record& record = table[static_cast<std::size_t>(*n - 1)];
        if (record.line != 0) {
            diag.report(lineNo,
                        "record " + fields[0] + " was already given in line " + std::to_string(record.line));
            continue;
        }
        if (!knownContinent(fields[1])) diag.report(lineNo, "unknown continent \"" + fields[1] + "\"");
        std::string problem;
        std::optional<std::string> country = checkedName(fields[2], "country", kCountryRoom, problem);
        if (!country) diag.report(lineNo, problem);
        std::optional<std::string> capital = checkedName(fields[3], "capital", kCapitalRoom, problem);
        if (!capital) diag.report(lineNo, problem);
        // Set even when a name was refused, so that a second line with this number is still
        // reported. The names then stay empty, and the comparison below skips the record.
        record.line = lineNo;
        if (country && capital) {
            record.country = *country;
            record.capital = *capital;
        }
    }
    if (!headerSeen) diag.report(1, "no header line and no records");
    // Only countries must be unique; a capital may appear in several records. Comparing the CP437
    // forms is enough, since each came back unchanged from UTF-8.
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].line == 0 || table[i].country.empty()) continue;
        for (std::size_t j = i + 1; j < table.size(); ++j)
            if (table[j].country == table[i].country)
                diag.report(table[j].line, "country \"" + tvx::cp437ToUtf8(table[j].country) +
                                               "\" is already in line " + std::to_string(table[i].line));
    }
    if (diag.count() > 0) return std::nullopt;
    return table;
}

// The bytes start as zeros, so an unused record is 50 zero bytes with both lengths 0, and short
// names are padded with zeros.
std::string encodeFile(const std::array<Record, kRecords>& table) {
    std::string bytes(std::size_t{kRecords} * kRecordSize, '\0');
    for (std::size_t i = 0; i < table.size(); ++i) {
        char* r = bytes.data() + i * kRecordSize;
        r[0] = static_cast<char>(table[i].country.size());
        // copy adds no terminator; the length byte before the name tells where it ends.
        table[i].country.copy(r + 1, kCountryRoom);
        r[29] = static_cast<char>(table[i].capital.size());
        table[i].capital.copy(r + 30, kCapitalRoom);
    }
    return bytes;
}

// Octal escapes always take three digits, so no following character can join them (a hex
// escape would swallow the "e" in "\x81e").
std::string cppLiteral(const std::string& cp437) {
    std::string out = "\"";
    for (char ch : cp437) {
        auto b = static_cast<unsigned char>(ch);
        if (b == '"' || b == '\\') {
            out += '\\';
            out += ch;
        } else if (b >= 0x20 && b < 0x7F) {
            out += ch;
        } else {
            // Room for a backslash, three digits and the terminator: 0x81 becomes \201, and the
            // largest, 0xFF, becomes \377.
            char esc[5];
            std::snprintf(esc, sizeof esc, "\\%03o", b);
            out += esc;
        }
    }
    return out + '"';
}

// Unused records are written too, as two empty strings, so that position i always holds record i +
// 1, the number in the trailing comment.
std::string encodeSource(const std::array<Record, kRecords>& table) {
    std::ostringstream out;
    out << "// Generated by make_capitals from data/capitals.tsv: change the table, not this file.\n"
           "#include \"distraction/capitals_data.h\"\n\n"
           "namespace tvx {\n\n"
           "const std::array<CapitalRecord, kCapitalRecords>& builtInCapitals() {\n"
           "    static const std::array<CapitalRecord, kCapitalRecords> table = {{\n";
    for (std::size_t i = 0; i < table.size(); ++i)
        out << "        {" << cppLiteral(table[i].country) << ", " << cppLiteral(table[i].capital)
            << "},  // " << i + 1 << '\n';
    out << "    }};\n"
           "    return table;\n"
           "}\n\n"
           "}  // namespace tvx\n";
    return out.str();
}

// Written beside the target and renamed over it, so a failed run never leaves a half file
// that the build would take for up to date.
bool writeFile(const std::string& path, const std::string& bytes) {
    const std::string temp = path + ".tmp";
    {
        // The inner block closes the stream before the file is renamed.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // A failed open or write leaves the stream in a failed state, so this one test covers them
        // as well as the flush.
        if (!out.flush()) {
            std::cerr << temp << ": cannot be written\n";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::cerr << path << ": cannot be written: " << ec.message() << '\n';
        return false;
    }
    return true;
}

}  // namespace

// Exits with 2 for a wrong call and 1 for a faulty table or failed write, which stops the build.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: make_capitals <capitals.tsv> <Hauptst.TVX> <capitals_table.cpp>\n";
        return 2;
    }
    const std::optional<std::array<Record, kRecords>> table = readTable(argv[1]);
    if (!table) return 1;
    // The source is written only once the capitals file is in place.
    if (!writeFile(argv[2], encodeFile(*table)) || !writeFile(argv[3], encodeSource(*table))) return 1;
    return 0;
}
