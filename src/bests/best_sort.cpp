// SPDX-License-Identifier: GPL-3.0-or-later
#include "bests/best_sort.h"

#include <array>
#include <string_view>

#include "bests/kind_menu.h"
#include "shell/screen_kit.h"

namespace tvx {

namespace {

// Two menus lead to a sort: the first picks a kind letter, the second a sort key, and Esc in
// either leaves the files untouched. The pair then goes to sortBestValuesFile, once for a single
// kind or once per kind for letter A, which reads a table, reorders it in memory and writes it
// back whole. mustFollow alone settles the order, so ascending or descending is decided there and
// not in the sorting loop. Index 0 of a table holds the spare record, not a result, and the sort
// uses it as its swap buffer.
struct SortTarget {
    char letter;
    std::string_view kindText;
};

constexpr SortTarget kTargets[] = {
    {'M', "Merken u. Wiedergeben"}, {'F', "Merken u. Wiedergeben (m. F.)"},
    {'B', "Rechnen m. Buchstaben"}, {'G', "Spiel m. Grundrechenarten"},
    {'A', "allen Aufgabenarten"},
};

std::string_view kindTextOf(char letter) {
    for (const SortTarget& t : kTargets)
        if (t.letter == letter) return t.kindText;
    return {};
}

// Character codes from the left as unsigned bytes; a beginning comes before the longer text.
int compareText(std::string_view a, std::string_view b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        // Unsigned values keep CP437 umlauts behind the ASCII letters: ü is 129 and follows Z,
        // which is 90, whereas as a signed char it would be -127 and come first.
        auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

void drawSortKeyMenu(Session& s, std::string_view kindText, bool withMark) {
    wholeScreen(s);
    clearWindow(s);
    clearInColours(s, colour::kBlue, colour::kWhite);
    window(s, 15, 4, kScreenColumns, kScreenRows);
    writeLine(s, "Sie möchten die gespeicherten Bestwerte zu "_cp);
    writeLine(s, std::string(kindText) + " sortieren.");
    writeLine(s, "Wählen Sie bitte das Merkmal aus, nach dem sortiert"_cp);
    writeLine(s, "werden soll.");
    writeLine(s);
    writeLine(s, "Sortier-Merkmal                                Taste");
    writeRuleLine(s, kSingleRule, 52);
    writeLine(s);
    writeLine(s, "Datum                                            <D>");
    writeLine(s, "Name                                             <N>");
    writeLine(s, "Geschlecht                                       <G>");
    writeLine(s, "Alter                                            <A>");
    writeLine(s, "Punktzahl                                        <P>");
    writeLine(s, "Prozentfaktor_Zeit                               <Z>");
    if (withMark) writeLine(s, "Stoer-Art                                        <S>");
    writeLine(s);
    writeRuleLine(s, kSingleRule, 52);
    writeLine(s);
    writeLine(s, "zurück                                         <Esc>"_cp);
}

// Esc (nothing) or the accepted key in upper case.
std::optional<SortKey> readSortKey(Session& s, bool withMark) {
    for (;;) {
        int k = readKey(s);
        if (k == key::kEsc) return std::nullopt;
        if (k >= 'a' && k <= 'z') k = k - 'a' + 'A';
        switch (k) {
            case 'D':
            case 'N':
            case 'G':
            case 'A':
            case 'P':
            // The cast works because the values of SortKey are the menu letters themselves; a new
            // key needs its letter both here and in the enum.
            case 'Z': return static_cast<SortKey>(k);
            case 'S':
                if (withMark) return SortKey::Mark;
                break;
            default: break;
        }
    }
}

}  // namespace

void sortKindMenu(Session& s) {
    wholeScreen(s);
    clearWindow(s);
    clearInColours(s, colour::kBlue, colour::kWhite);
    hideCursor(s);
    drawKindMenu(s, " SORTIEREN ", 40, true);
    if (std::optional<char> k = readKindMenuKey(s, true)) sortKeyMenu(s, *k);
}

void sortKeyMenu(Session& s, char kindLetter) {
    bool withMark = kindLetter == 'M';
    drawSortKeyMenu(s, kindTextOf(kindLetter), withMark);
    std::optional<SortKey> key = readSortKey(s, withMark);
    if (!key) return;
    // A has to be caught before kindOfMenuKey, which would turn it into Memorize.
    if (kindLetter == 'A') {
        for (ExerciseKind k : kAllKinds) sortBestValuesFile(s, k, *key);
    } else {
        sortBestValuesFile(s, kindOfMenuKey(kindLetter), *key);
    }
}

bool mustFollow(const BestRecord& a, const BestRecord& b, SortKey key) {
    switch (key) {
        // Stamps are compared as text from the left, so the day counts before the month.
        case SortKey::Date: return compareText(a.stamp, b.stamp) > 0;
        case SortKey::Name: return compareText(a.name, b.name) > 0;
        // The reversed sign makes this key descending: w comes before m.
        case SortKey::Sex: return compareText(a.sex, b.sex) < 0;
        case SortKey::Age: return a.age > b.age;
        case SortKey::Mark: return compareText(a.distractionMark, b.distractionMark) < 0;
        case SortKey::Score: return a.score < b.score;
        case SortKey::Pfz: return a.scorePfZ > b.scorePfZ;
    }
    return false;
}

void sortBestTable(BestTable& table, SortKey key) {
    std::vector<Bytes>& r = table.records;
    const std::size_t n = r.size();
    // Each record decoded once, and moved along with its bytes.
    std::vector<BestRecord> d;
    d.reserve(n);
    for (std::size_t i = 0; i < n; ++i) d.push_back(table.record(i));
    // The first pass compares with the spare record itself and only copies into it; the
    // passes after it are a plain exchange sort of the results.
    for (std::size_t j = 0; j + 1 < n; ++j) {
        for (std::size_t k = j + 1; k < n; ++k) {
            if (!mustFollow(d[j], d[k], key)) continue;
            // For j = 0 these copies only overwrite the spare; from j = 1 on they are a real swap.
            // With scores 10, 30, 20 behind a spare of 0, the first pass leaves 30 in the spare,
            // and the later ones end with 30, 20, 10 behind a spare of 10.
            r[0] = r[j];
            r[j] = r[k];
            r[k] = r[0];
            // The decoded copies must make the same moves as the bytes, or the next comparison
            // would judge a different record than the one at that index.
            d[0] = d[j];
            d[j] = d[k];
            d[k] = d[0];
        }
    }
}

void sortBestValuesFile(Session& s, ExerciseKind kind, SortKey key) {
    std::optional<BestTable> table = readBestTable(s, kind, NoticeForm::Sort);
    // The missing table must be tested first, since count() needs one. Returning here also spares
    // the file a rewrite without any effect on the order.
    if (!table || table->count() <= 1) return;
    sortBestTable(*table, key);
    // Written beside the old file and renamed over it: a crash leaves one whole file.
    RecordFile(s.file(bestFileName(kind)), bestRecordSize(kind)).rewriteFront(table->records);
}

}  // namespace tvx
