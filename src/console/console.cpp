// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/console.h"

namespace tvx {

namespace {
constexpr std::int64_t kNsPerMs = 1'000'000;
}

Console::Console(Backend& backend) : backend_(backend) { reseedFromClock(); }

// Turns a pending signal into an exception that unwinds from the waiting call. After detach it
// does nothing, so the closing save cannot be interrupted a second time.
void Console::checkSignal() {
    if (detached_) return;
    if (int sig = backend_.pendingSignal()) throw Interrupted{sig};
}

void Console::present() {
    if (detached_ || pictureShown_) return;
    // The flag is needed beside the comparison: before the first drawing, and after a picture, the
    // terminal does not show presented_ even if the two screens are equal.
    if (everPresented_ && screen == presented_) return;
    backend_.present(screen);
    presented_ = screen;
    everPresented_ = true;
}

int Console::readKey() {
    if (detached_) return key::kReturn;
    checkSignal();
    // The screen is drawn only when the program really has to wait; keys typed ahead are taken
    // without a redraw.
    if (keys_.empty()) {
        present();
        while (keys_.empty()) {
            // The wait can also end because of a signal with no key in the queue, so the signal is
            // checked before the queue is tested again.
            backend_.waitForKeys(keys_, -1);
            checkSignal();
        }
    }
    int k = keys_.front();
    keys_.pop_front();
    return k;
}

bool Console::keyPressed() {
    if (detached_) return false;
    checkSignal();
    // A deadline of now has passed by the time it is looked at, which makes this a poll.
    if (keys_.empty()) backend_.waitForKeys(keys_, backend_.nowNs());
    checkSignal();
    return !keys_.empty();
}

std::string Console::readLine(std::size_t maxLength) {
    std::string line;
    for (;;) {
        int k = readKey();
        if (k == key::kReturn) break;
        if (k == key::kExtended) {
            // Left in the queue, the second code would be read as a character: cursor up sends 72,
            // which is 'H'.
            if (keyPressed()) readKey();  // the second code of a cursor or function key
            continue;
        }
        if (k == key::kBackspace) {
            if (line.empty()) continue;
            line.pop_back();
            // At the left edge the erased character stands at the end of the row above. In a
            // window 20 wide, column 1 of row 3 leads back to column 20 of row 2.
            int x = screen.whereX(), y = screen.whereY();
            if (x > 1) {
                --x;
            } else if (y > 1) {
                x = screen.window().width();
                --y;
            }
            screen.gotoXY(x, y);
            screen.writeChar(' ');
            screen.gotoXY(x, y);
            continue;
        }
        if (k < 32 || line.size() >= maxLength) continue;
        line += static_cast<char>(k);
        screen.writeChar(static_cast<std::uint8_t>(k));
    }
    screen.lineEnd();
    return line;
}

void Console::waitMs(std::int64_t ms) {
    if (detached_) return;
    checkSignal();
    present();
    // The clock is read after drawing, so a slow terminal does not shorten the wait. A negative
    // time counts as 0, which still draws and checks for a signal.
    const std::int64_t deadline = backend_.nowNs() + (ms > 0 ? ms : 0) * kNsPerMs;
    while (backend_.nowNs() < deadline) {
        backend_.sleepUntil(deadline);
        checkSignal();
    }
}

std::int64_t Console::nowMs() { return backend_.nowNs() / kNsPerMs; }

std::int64_t Console::nowNs() { return backend_.nowNs(); }

LocalTime Console::localTime() { return backend_.localTime(); }

int Console::random(int n) {
    // A range of one value uses up no draw, so it does not shift the sequence of later numbers.
    if (n <= 1) return 0;
    if (randomSource_) return randomSource_->draw(n);
    return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(rng_));
}

void Console::reseedFromClock() {
    if (randomSource_) randomSource_->reseeded();
    rng_.seed(backend_.seed());
}

bool Console::canShowPictures() { return !detached_ && backend_.canShowPictures(); }

void Console::waitForPictureRoom() {
    if (detached_) return;
    checkSignal();
    backend_.waitForPictureRoom();
    checkSignal();
}

void Console::showPicture(const Picture& picture) {
    if (detached_) return;
    checkSignal();
    backend_.showPicture(picture);
    pictureShown_ = true;
}

void Console::removePicture() {
    if (!pictureShown_) return;
    pictureShown_ = false;
    // Makes the next present draw even if the text screen has not changed since it was covered.
    everPresented_ = false;
    backend_.removePicture();
}

void Console::setNumLock(bool on) { backend_.setNumLock(on); }

void Console::detach() {
    detached_ = true;
    keys_.clear();
}

}  // namespace tvx
