// How much the editor may send before the terminal has shown what went
// before. Over a slow link (a serial line, SSH on a mobile connection) frames
// written faster than the link carries them queue up, and the screen shows
// the picture seconds late. A pseudo-terminal takes some 20 kB before a write
// blocks and says nothing of what is queued behind it, so the terminal is
// asked: a cursor position request goes out after a frame, and its answer
// says that everything before it has arrived. The answers' spacing gives the
// rate the link drains at, the quickest answer (or the start-up probe's) its
// round trip; while more is unanswered than the link carries in two round
// trips and 20 ms (one round trip once an answer came through a queue), no
// frame is written, and the next frame is made from the
// newest state once an answer comes: the frames in between are never sent.
// An answer later than the rate and round trip seen so far would make it
// holds the frames too, and one that came through a queue gives the rate
// anew, so a link that gets slower is followed within an answer or two.
// Queries go out only after enough bytes (a single cursor move costs none);
// while the answers come at once (a local terminal, a fast network) only now
// and then, so that small frames seldom carry one, yet often enough that a
// link that gets slow is seen within a fraction of a second or a few kB. A
// terminal that does not answer within a few seconds is not asked again.
//
// Pure: the host gives it the times and byte counts.
#pragma once
#include <chrono>
#include <cstddef>
#include <deque>
#include <string_view>

namespace terminal {

class OutputPace {
public:
    using Clock = std::chrono::steady_clock;

    // The query: a cursor position request, which every terminal answers.
    static constexpr std::string_view QUERY = "\x1b[6n";
    // Bytes written with no query before one goes with the next frame.
    static constexpr std::size_t QUERY_BYTES = 128;
    // While the answers come quickly: the time between queries, and the
    // bytes that may go unasked meanwhile.
    static constexpr Clock::duration QUERY_SPACING = std::chrono::seconds(1);
    static constexpr std::size_t QUERY_BYTES_MOST = 2048;
    // An answer within this of its query came over a fast link.
    static constexpr Clock::duration QUICK_ANSWER = std::chrono::milliseconds(20);

    // Whether the terminal answers queries (it answered the start-up probe);
    // a terminal that does not is never asked, and every frame goes at once.
    void setAnswering(bool answering) { answering_ = answering; }
    bool answering() const { return answering_; }
    // A round trip seen elsewhere (the start-up probe's).
    void roundTrip(Clock::duration rtt);

    // Whether a frame may be written at `now`.
    bool mayWrite(Clock::time_point now);
    // A frame of `bytes` is being written at `now`: true when the query should
    // follow it (then the bytes include the query's).
    bool written(std::size_t bytes, Clock::time_point now);
    // An answer to a query came.
    void answered(Clock::time_point now);
    // Queries not answered yet: the way out of full screen waits for their
    // answers, so that none reaches the shell.
    std::size_t unanswered() const { return queries_.size(); }
    // Everything written counts as shown (the terminal was left, and the
    // answers read on the way out).
    void forget();
    // Milliseconds until an unanswered query is given up (-1: none waits),
    // for the host's wait while a frame is held back.
    int msUntilGiveUp(Clock::time_point now) const;

    // What the answers have shown, for tests: the bytes the link drains each
    // second (0 before two answers) and the shortest round trip (zero before one).
    double bytesPerSecond() const { return rate_; }
    Clock::duration shortestRoundTrip() const { return answered_ ? rttMin_ : Clock::duration::zero(); }
    // The bytes written since the last answered query.
    std::size_t unshown() const { return written_ - shown_; }

private:
    struct Query {
        std::size_t through;  // the bytes written before it, itself included
        Clock::time_point sent;
    };
    // The unanswered bytes allowed while a query is on its way.
    double window() const;
    // Whether the frame just written at `now` should carry a query.
    bool queryDue(Clock::time_point now) const;
    Clock::time_point giveUpAt() const;
    // When the oldest unanswered query is later than the link as seen so far
    // would make it: a sign that the link got slower, so frames wait.
    Clock::time_point overdueAt() const;

    bool answering_ = false;
    std::deque<Query> queries_;
    std::size_t written_ = 0, shown_ = 0, queried_ = 0;
    bool answered_ = false;
    bool queued_ = false;  // an answer came through a queue: the link can be busy
    bool quick_ = false;   // the last answer came within QUICK_ANSWER
    Clock::duration rttMin_ = Clock::duration::max();
    double rate_ = 0;
    Clock::time_point lastSent_{}, lastAnswer_{};
    Clock::time_point lastQuery_{};  // when the last query was written
    // When the first byte after the last query (or since forgetting) was written.
    Clock::time_point firstUnqueried_{};
};

}  // namespace terminal
