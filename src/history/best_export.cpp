// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/best_export.h"

#include "console/cp437.h"
#include "console/record_file.h"
#include "history/run_history.h"

namespace tvx {

namespace {

// Quoted when a spreadsheet would otherwise split it or drop its blanks. A text a spreadsheet
// would take for a formula (a name "=1+2") gets an apostrophe in front, which marks it as text;
// blanks before it count too, as a spreadsheet told to trim them would drop them first.
std::string csvField(std::string_view utf8) {
    const std::size_t first = utf8.find_first_not_of(' ');
    const bool formula = first != std::string_view::npos &&
                         std::string_view("=+-@\t\r").find(utf8[first]) != std::string_view::npos;
    const bool quote = formula || utf8.find_first_of(",\"") != std::string_view::npos ||
                       (!utf8.empty() && (utf8.front() == ' ' || utf8.back() == ' '));
    if (!quote) return std::string(utf8);
    std::string out = formula ? "\"'" : "\"";
    for (char c : utf8) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// CP437 shows its codes 0-31 and 127 as glyphs, so nothing from a file becomes a control
// character on the way out.
std::string textField(std::string_view cp437) { return csvField(cp437ToUtf8(cp437)); }

}  // namespace

std::string exportLine(ExerciseKind kind, const BestRecord& r) {
    std::string line(1, kindLetter(kind));
    line += ',' + textField(r.stamp);
    line += ',' + textField(r.name);
    line += ',' + textField(r.sex);
    line += ',' + (r.age == 0 ? std::string() : std::to_string(r.age));
    line += ',' + (r.distractionMark == " " ? std::string() : textField(r.distractionMark));
    line += ',' + std::to_string(r.score);
    line += ',' + std::to_string(r.scorePfZ);
    return line;
}

namespace {

// The results of one best-values file (or one of its archives), each line after `prefix`;
// false when the file had to be skipped, which `err` then says.
bool exportFile(const std::filesystem::path& dataDir, const std::string& name, ExerciseKind kind,
                const std::string& prefix, std::ostream& out, std::ostream& err) {
    const RecordFile file(dataDir / name, bestRecordSize(kind));
    // Every whole record, also beyond the 100 the program reads: an export may rescue them.
    // A file far beyond them is no file of the program's and is not read at all.
    const std::size_t limit = kMaxExportBytes / bestRecordSize(kind);
    const RecordReadResult read = file.readAll(limit);
    if (read.code == ioerror::kFileNotFound) return true;
    if (read.fileRecords > limit) {
        err << "talvorex: " << name << " ist mit über " << (kMaxExportBytes >> 20)
            << " MB zu groß für Bestwerte, übersprungen.\n";
        return false;
    }
    if (read.code != 0) {
        if (read.code == ioerror::kDiskRead) {
            err << "talvorex: " << name << " ist beschädigt (leer oder unvollständig), übersprungen.\n";
        } else {
            err << "talvorex: " << name << " ist nicht lesbar (Fehler " << read.code << "), übersprungen.\n";
        }
        return false;
    }
    for (std::size_t i = 1; i < read.records.size(); ++i)
        out << prefix << exportLine(kind, decodeBestRecord(kind, read.records[i])) << '\n';
    return true;
}

}  // namespace

int exportBestValues(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err,
                     ExportArchives archives) {
    int code = 0;
    const bool withArchives = archives == ExportArchives::Include;
    // With the archives every line names its file: the time stamps carry no year.
    out << (withArchives ? "Datei," : "") << kExportHeader << '\n';
    for (ExerciseKind kind : kAllKinds) {
        std::vector<std::string> names;
        if (withArchives) names = bestArchiveNames(dataDir, kind);
        names.emplace_back(bestFileName(kind));
        for (const std::string& name : names)
            if (!exportFile(dataDir, name, kind, withArchives ? name + "," : "", out, err)) code = 1;
    }
    out.flush();
    if (!out) {
        err << "talvorex: Die Ausgabe konnte nicht geschrieben werden.\n";
        return 1;
    }
    return code;
}

}  // namespace tvx
