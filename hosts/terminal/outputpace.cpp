#include "hosts/terminal/outputpace.h"

#include <algorithm>

namespace terminal {

namespace {

using Seconds = std::chrono::duration<double>;

// Beyond twice the round trip, the link's own time for this much more may be
// unanswered: about one frame at the slowest links.
constexpr auto LINK_SLACK = std::chrono::milliseconds(20);
// How long an answer may take beyond what the bytes on their way need at the
// slowest link served (9,600 bit/s) before the terminal counts as not
// answering.
constexpr auto GIVE_UP_AFTER = std::chrono::seconds(2);
constexpr double SLOWEST_BYTES_PER_SECOND = 9600 / 8.0;
// Beyond twice the time an answer should take (the round trip and the bytes
// before it at the rate seen), the link has become slower than it was.
constexpr auto OVERDUE_SLACK = std::chrono::milliseconds(10);
// An answer later than the quickest by this, or a quarter of it, came
// through a queue.
constexpr auto QUEUE_SLACK = std::chrono::milliseconds(10);

}  // namespace

void OutputPace::roundTrip(Clock::duration rtt) {
    rttMin_ = std::min(rttMin_, rtt);
    answered_ = true;
}

double OutputPace::window() const {
    if (!answered_) return 0;
    // A link that never queued keeps two round trips on its way, so that what
    // the answers show (no more than it was given) never holds it back; one
    // that did, a round trip: all it carries without a queue.
    return rate_ * Seconds((queued_ ? 1 : 2) * rttMin_ + LINK_SLACK).count();
}

bool OutputPace::mayWrite(Clock::time_point now) {
    if (!answering_ || queries_.empty()) return true;
    if (now >= giveUpAt()) {
        // The terminal stopped answering: no more waiting on it.
        answering_ = false;
        forget();
        return true;
    }
    return double(unshown()) <= window() && now < overdueAt();
}

OutputPace::Clock::time_point OutputPace::overdueAt() const {
    const Query &oldest = queries_.front();
    if (!answered_ || rate_ <= 0) return Clock::time_point::max();
    Seconds expected = 2 * (Seconds(rttMin_) + Seconds(double(oldest.through - shown_) / rate_)) + OVERDUE_SLACK;
    return oldest.sent + std::chrono::duration_cast<Clock::duration>(expected);
}

bool OutputPace::written(std::size_t bytes, Clock::time_point now) {
    if (written_ == queried_) firstUnqueried_ = now;
    written_ += bytes;
    if (!answering_ || !queries_.empty() || !queryDue(now)) return false;
    written_ += QUERY.size();
    queried_ = written_;
    queries_.push_back({written_, now});
    lastQuery_ = now;
    return true;
}

bool OutputPace::queryDue(Clock::time_point now) const {
    if (double(unshown()) > window()) return true;
    std::size_t unqueried = written_ - queried_;
    if (unqueried < QUERY_BYTES) return false;
    // Over a fast link the query would go with every few small frames (a
    // scroll step, a cursor move) for nothing; should the link get slow, the
    // next one's answer is late, which holds the frames and makes the queries
    // frequent again.
    return !quick_ || unqueried >= QUERY_BYTES_MOST || now - lastQuery_ >= QUERY_SPACING;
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
    // An answer later than the quickest one and its own bytes at the rate
    // seen (a single large frame, the first screen say, is no queue) came
    // through a queue: the link was busy, and may be slower than it was; the
    // rate seen falls towards what the answers show, by half at most at each
    // (the link may have been idle for part of the time between them).
    // Otherwise the link carried all it was given, and the rate is at least
    // what the answers show.
    auto rtt = now - query.sent;
    bool queued = false;
    if (answered_ && rate_ > 0) {
        auto carried = std::chrono::duration_cast<Clock::duration>(Seconds(double(query.through - shown_) / rate_));
        queued = rtt > rttMin_ + carried + std::max<Clock::duration>(QUEUE_SLACK, rttMin_ / 4);
    }
    if (seconds > 0) {
        double rate = double(query.through - shown_) / seconds;
        rate_ = std::max(rate, queued ? rate_ / 2 : rate_);
    }
    queued_ = queued_ || queued;
    quick_ = rtt <= QUICK_ANSWER;
    rttMin_ = std::min(rttMin_, rtt);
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
