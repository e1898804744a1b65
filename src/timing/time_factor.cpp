// SPDX-License-Identifier: GPL-3.0-or-later
#include "timing/time_factor.h"

#include <string_view>

#include "bests/file_notice.h"
#include "shell/screen_kit.h"

namespace tvx {

namespace {

constexpr std::int64_t kCalibrationNominalMs = 26000;

constexpr std::string_view kNoticeRows[] = {
    "",
    "   Haben Sie bitte ein wenig Geduld!!!",
    "   Das Programm stellt sich jetzt auf die Geschwindigkeit, mit",
    "   der Ihr System momentan arbeitet, ein.",
    "   Die Wartezeiten (Während der z.B. Vorgaben eingeblendet werden)"_cp,
    "   entsprechen dann genau der Standardwartezeit.",
    "   Dies ist notwendig, wenn Sie die von Ihnen erzielten Ergebnisse",
    "   mit denen vergleichen wollen, die in der Datei Handbuch.TXT",
    "   angegeben werden.",
    "",
    "   Sie können die Wartezeiten auch jederzeit selbst über das"_cp,
    "   Hauptmenue (Taste Z) verändern, z.B. um besondere Wettbewerbs-"_cp,
    "   bedingungen zu schaffen.",
    "   Sehen Sie dazu bitte im Handbuch unter 'Zeiteinstellung' nach!",
    "",
    "   Nachdem die Zeiteinstellung automatisch vorgenommen wurde,",
    "   erscheint am oberen Rand des Bildschirms eine entsprechende",
    "   Meldung. Sie können dann mit RETURN fortfahren."_cp,
};

RecordFile timeFile(const Session& s) { return RecordFile(s.file(kTimeFileName), kTimeRecordSize); }

// Whole seconds of the monotonic clock: unlike the time of day it never runs backwards, so
// an interval across 10:00, 20:00 or midnight is measured as long as it was.
std::int64_t monotonicSeconds(Session& s) { return s.con.nowMs() / 1000; }

void showCalibrationDone(Session& s) {
    // The message panel's shadow shows only right of the notice panel.
    window(s, 76, 3, 77, 4);
    clearInColours(s, colour::kBlack, colour::kBlack);
    window(s, 6, 2, 75, 3);
    clearWindow(s);
    clearInColours(s, colour::kGreen, colour::kWhite);
    writeLine(s, "   Die Automatische Zeiteinstellung wurde abgeschlossen.");
    write(s, "   Weiter geht's mit RETURN.");
}

void calibrate(Session& s, std::int16_t prozentfaktorZeit) {
    std::int64_t waitMs = scaledMs(prozentfaktorZeit, kCalibrationNominalMs);
    calibrationNotice(s);
    std::int64_t t0 = monotonicSeconds(s);
    s.con.waitMs(waitMs);
    std::int64_t t1 = monotonicSeconds(s);
    std::int16_t calibrated = calibratedProzentfaktor(prozentfaktorZeit, t1 - t0);
    showCalibrationDone(s);
    s.timeRecord = TimeRecord{'s', calibrated};
    timeFile(s).create({encodeTimeRecord(s.timeRecord)});
    waitForReturn(s);
}

}  // namespace

Bytes encodeTimeRecord(const TimeRecord& record) {
    auto value = static_cast<std::uint16_t>(record.prozentfaktor);
    return {1, static_cast<std::uint8_t>(record.tag), static_cast<std::uint8_t>(value & 0xFF),
            static_cast<std::uint8_t>(value >> 8)};
}

TimeRecord decodeTimeRecord(const Bytes& bytes) {
    TimeRecord record;
    // The tag is not checked; its one character is kept as it stands.
    record.tag = static_cast<char>(bytes[1]);
    record.prozentfaktor = static_cast<std::int16_t>(bytes[2] | (bytes[3] << 8));
    return record;
}

std::int16_t calibratedProzentfaktor(std::int16_t prozentfaktorZeit, std::int64_t elapsedSeconds) {
    constexpr std::int64_t kLowest = 1, kHighest = 9999;
    if (elapsedSeconds <= 0) return kHighest;  // faster than the clock can tell
    // Rounded to nearest, halves away from zero.
    std::int64_t tenfold = 10 * static_cast<std::int64_t>(prozentfaktorZeit);
    std::int64_t magnitude = ((tenfold < 0 ? -tenfold : tenfold) * 2 + elapsedSeconds) / (2 * elapsedSeconds);
    std::int64_t n = tenfold < 0 ? -magnitude : magnitude;
    if (n < kLowest) n = kLowest;
    if (n > kHighest) n = kHighest;
    return static_cast<std::int16_t>(n);
}

void loadOrCalibrateTimeFactor(Session& s, std::int16_t prozentfaktorZeit) {
    if (!fileExists(s, kTimeFileName)) {
        calibrate(s, prozentfaktorZeit);
        return;
    }
    // Only the first record counts; bytes after it do not make the file unreadable.
    RecordReadResult read = timeFile(s).readAll(1);
    // A value below 1 would make every wait vanish, and with it every string to memorise: it
    // is as useless as a file that cannot be read. The file is left for the user to delete.
    if (read.records.empty() || decodeTimeRecord(read.records.front()).prozentfaktor < 1) {
        showUnreadableFileNotice(s, kTimeFileName);
        return;
    }
    s.timeRecord = decodeTimeRecord(read.records.front());
}

void calibrationNotice(Session& s) {
    wholeScreen(s);
    clearInColours(s, colour::kBlue, colour::kBlue);
    drawShadowPanel(s, 6, 4, 75, 22, colour::kLightGrey, colour::kRed);
    hideCursor(s);
    for (std::string_view row : kNoticeRows) writeLine(s, row);
}

}  // namespace tvx
