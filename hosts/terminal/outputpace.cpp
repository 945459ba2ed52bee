#include "hosts/terminal/outputpace.h"

#include <algorithm>

namespace terminal {

namespace {

using Seconds = std::chrono::duration<double>;

// A rate seen once fades by this much at every answer that shows a lower
// one, so a link that got slower is noticed within some tens of answers.
constexpr double RATE_FADE = 0.95;
// How long an answer may take beyond what the bytes on their way need at the
// slowest link served (9,600 bit/s) before the terminal counts as not
// answering.
constexpr auto GIVE_UP_AFTER = std::chrono::seconds(2);
constexpr double SLOWEST_BYTES_PER_SECOND = 9600 / 8.0;

}  // namespace

void OutputPace::roundTrip(Clock::duration rtt) {
    rttMin_ = std::min(rttMin_, rtt);
    answered_ = true;
}

double OutputPace::window() const {
    double drained = answered_ ? 2 * rate_ * Seconds(rttMin_).count() : 0;
    return std::max(drained, double(QUERY_BYTES));
}

bool OutputPace::mayWrite(Clock::time_point now) {
    if (!answering_ || queries_.empty()) return true;
    if (now >= giveUpAt()) {
        // The terminal stopped answering: no more waiting on it.
        answering_ = false;
        forget();
        return true;
    }
    return double(unshown()) <= window();
}

bool OutputPace::written(std::size_t bytes, Clock::time_point now) {
    if (written_ == queried_) firstUnqueried_ = now;
    written_ += bytes;
    if (!answering_ || !queries_.empty()) return false;
    std::size_t unqueried = written_ - queried_;
    if (unqueried < QUERY_BYTES && double(unshown()) <= window()) return false;
    written_ += QUERY.size();
    queried_ = written_;
    queries_.push_back({written_, now});
    return true;
}

void OutputPace::answered(Clock::time_point now) {
    if (queries_.empty()) return;  // a key that reads like an answer (Shift+F3), or one given up on
    Query query = queries_.front();
    queries_.pop_front();
    // The bytes since the answer before, over the longer of the time they
    // took to send and the time between the answers: on a busy link the
    // answers come as fast as it drains. The first answer has only the time
    // from its first byte, a round trip included: less than the rate.
    double seconds = Seconds(lastAnswer_ == Clock::time_point{} ? now - firstUnqueried_
                                                                : std::max(query.sent - lastSent_, now - lastAnswer_))
                         .count();
    if (seconds > 0) rate_ = std::max(double(query.through - shown_) / seconds, rate_ * RATE_FADE);
    rttMin_ = std::min(rttMin_, now - query.sent);
    answered_ = true;
    shown_ = query.through;
    lastSent_ = query.sent;
    lastAnswer_ = now;
}

void OutputPace::forget() {
    queries_.clear();
    shown_ = queried_ = written_;
    lastAnswer_ = {};
}

OutputPace::Clock::time_point OutputPace::giveUpAt() const {
    const Query &oldest = queries_.front();
    auto carrying = std::chrono::duration_cast<Clock::duration>(
        Seconds(double(oldest.through - shown_) / SLOWEST_BYTES_PER_SECOND));
    return oldest.sent + carrying + GIVE_UP_AFTER;
}

int OutputPace::msUntilGiveUp(Clock::time_point now) const {
    if (!answering_ || queries_.empty()) return -1;
    auto left = giveUpAt() - now;
    return left.count() <= 0 ? 0 : int(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

}  // namespace terminal
