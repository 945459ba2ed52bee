#include "hosts/terminal/outputpace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <deque>

namespace terminal {
namespace {

using Clock = OutputPace::Clock;
using std::chrono::milliseconds;

// A link of `bytesPerSecond` and `delayMs` each way between the pace's
// writer and a terminal that answers every query when it arrives. The writer
// has a frame of `frameBytes` ready every `everyMs` and writes it once the
// pace allows (a frame held back is replaced by the next: only the newest
// goes). Time is the test's own.
struct Link {
    double bytesPerSecond;
    int delayMs;
    bool paced = true;
    // From this time on the link carries `slowerBytesPerSecond` instead.
    int slowerFromMs = INT_MAX;
    double slowerBytesPerSecond = 0;

    struct Run {
        int framesReady = 0, framesWritten = 0;
        int heldAfterWarmUp = 0;  // ticks with a frame ready but held, after the first 1.5 s
        double settleMs = 0;      // from the last frame being ready to the terminal having all bytes
        std::size_t mostUnshown = 0;
        double rate = 0;
        int queries = 0;
        double mostLagMs = 0;  // from a frame being ready to the terminal having it all
    };

    Run play(OutputPace &pace, int frames, std::size_t frameBytes, int everyMs) {
        Run run;
        // The start-up probe: some 60 bytes there, the answers back.
        pace.roundTrip(std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(60 / bytesPerSecond + 2 * delayMs / 1000.0)));
        Clock::time_point start{}, now = start;
        double linkFree = 0;           // seconds from start at which the link has carried all written
        std::deque<double> answersAt;  // seconds from start
        bool ready = false;
        double lastReady = 0, lastDelivered = 0;
        auto seconds = [&](Clock::time_point t) { return std::chrono::duration<double>(t - start).count(); };
        for (int ms = 0; ms < frames * everyMs + 60000; ms++) {
            now = start + milliseconds(ms);
            while (!answersAt.empty() && answersAt.front() <= seconds(now)) {
                answersAt.pop_front();
                pace.answered(now);
            }
            if (ms % everyMs == 0 && run.framesReady < frames) {
                ready = true;
                run.framesReady++;
                lastReady = seconds(now);
            }
            bool tick = ms % everyMs == 0;
            if (ready && (!paced || pace.mayWrite(now))) {
                std::size_t bytes = frameBytes;
                if (paced && pace.written(bytes, now)) {
                    bytes += OutputPace::QUERY.size();
                    run.queries++;
                }
                double rate = ms < slowerFromMs ? bytesPerSecond : slowerBytesPerSecond;
                linkFree = std::max(linkFree, seconds(now)) + double(bytes) / rate;
                lastDelivered = linkFree + delayMs / 1000.0;
                run.mostLagMs = std::max(run.mostLagMs, (lastDelivered - lastReady) * 1000);
                if (paced && pace.unanswered() > answersAt.size())
                    answersAt.push_back(lastDelivered + delayMs / 1000.0);
                run.framesWritten++;
                ready = false;
            } else if (ready && tick && ms >= 1500) {
                run.heldAfterWarmUp++;
            }
            run.mostUnshown = std::max(run.mostUnshown, pace.unshown());
            if (run.framesReady == frames && !ready && answersAt.empty() && seconds(now) > lastDelivered) break;
        }
        run.settleMs = (lastDelivered - lastReady) * 1000;
        run.rate = pace.bytesPerSecond();
        return run;
    }
};

OutputPace answeringpace() {
    OutputPace pace;
    pace.setAnswering(true);
    return pace;
}

// Dense scroll steps of 200 bytes, 30 ms apart, for 2 s: faster than a slow
// link carries them. Paced, the screen settles within about two frames of
// the link after the last step; written as they come, it falls seconds behind.
TEST(OutputPace, OnASlowLinkTheScreenStaysAboutOneFrameBehind) {
    for (int delayMs : {0, 100}) {
        SCOPED_TRACE("delay " + std::to_string(delayMs));
        Link link{9600 / 8.0, delayMs};
        OutputPace pace = answeringpace();
        Link::Run paced = link.play(pace, 60, 200, 30);
        double frameMs = 200 / link.bytesPerSecond * 1000;
        EXPECT_LE(paced.settleMs, 2.5 * frameMs + 2 * delayMs);
        EXPECT_LT(paced.framesWritten, paced.framesReady / 2) << "stale frames were skipped";
        // The answers show the link's rate; with one frame on its way each
        // round trip, the long delay hides some of it, never adds to it.
        EXPECT_LE(paced.rate, 1.25 * link.bytesPerSecond);
        if (delayMs == 0) {
            EXPECT_GE(paced.rate, 0.75 * link.bytesPerSecond);
        }

        link.paced = false;
        OutputPace unused;
        Link::Run unpaced = link.play(unused, 60, 200, 30);
        EXPECT_GT(unpaced.settleMs, 5000);
    }
}

// A link fast enough for every frame: after the first 1.5 s none is held,
// the long delay notwithstanding, and the last one arrives after the delay.
TEST(OutputPace, AFastLinkCarriesEveryFrameWhateverItsDelay) {
    for (int delayMs : {0, 100}) {
        SCOPED_TRACE("delay " + std::to_string(delayMs));
        Link link{1e6 / 8, delayMs};
        OutputPace pace = answeringpace();
        Link::Run run = link.play(pace, 100, 200, 30);
        EXPECT_EQ(run.heldAfterWarmUp, 0);
        EXPECT_LE(run.settleMs, delayMs + 5);
        // Answers within a few milliseconds: a query with some 2 kB, not with
        // every frame or two (20 kB in 3 s).
        if (delayMs == 0) {
            EXPECT_LE(run.queries, 100 * 200 / int(OutputPace::QUERY_BYTES_MOST) + 2);
        }
    }
}

// Frames that the fast link carried at once queue up once it has become slow:
// no more than what goes between two queries before the frames are held, and
// from then on the screen stays a frame or two behind while the rate is
// learnt anew.
TEST(OutputPace, ALinkThatGetsSlowIsFollowedWithinAFewKilobytes) {
    for (int delayMs : {0, 100}) {
        SCOPED_TRACE("delay " + std::to_string(delayMs));
        Link link{1e6 / 8, delayMs, true, 2000, 9600 / 8.0};
        OutputPace pace = answeringpace();
        Link::Run run = link.play(pace, 150, 200, 30);
        double frameMs = 200 / link.slowerBytesPerSecond * 1000;
        EXPECT_LE(run.mostLagMs,
                  (OutputPace::QUERY_BYTES_MOST + 2 * 200) / link.slowerBytesPerSecond * 1000 + 2 * delayMs);
        EXPECT_LE(run.settleMs, 3 * frameMs + 2 * delayMs);
        EXPECT_LT(run.framesWritten, 2000 / 30 + (150 - 2000 / 30) / 2) << "stale frames were skipped";
    }
}

// Bytes of one-byte frames written until one carries a query, after the
// first screen's was answered in `answerMs`; from the second frame on, the
// time is `laterMs` after the first screen's query.
std::size_t bytesuntilquery(int answerMs, int laterMs) {
    OutputPace pace = answeringpace();
    Clock::time_point now{};
    pace.roundTrip(milliseconds(answerMs));
    EXPECT_TRUE(pace.written(1000, now));
    now += milliseconds(answerMs);
    pace.answered(now);
    std::size_t bytes = 0;
    while (bytes < 100000) {
        bytes++;
        if (pace.written(1, now)) {
            EXPECT_EQ(pace.unanswered(), 1u);
            EXPECT_FALSE(pace.written(1000, now)) << "one query on its way at a time";
            return bytes;
        }
        if (bytes == 1) now = std::max(now, Clock::time_point{} + milliseconds(laterMs));
    }
    return bytes;
}

// A single cursor move never carries one; over a link that answers at once,
// neither does a scroll step or two, only some kB or a second's worth.
TEST(OutputPace, SmallFramesGoWithoutQueriesUntilEnoughBytesWent) {
    struct Case {
        int answerMs, laterMs;
        std::size_t bytes;
    } cases[] = {
        {100, 0, OutputPace::QUERY_BYTES},
        {1, 0, OutputPace::QUERY_BYTES_MOST},
        {1, 999, OutputPace::QUERY_BYTES_MOST},
        {1, 1000, OutputPace::QUERY_BYTES},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("answered in " + std::to_string(c.answerMs) + " ms, then " + std::to_string(c.laterMs) + " ms");
        EXPECT_EQ(bytesuntilquery(c.answerMs, c.laterMs), c.bytes);
    }
}

TEST(OutputPace, AFrameWaitsForTheAnswerUntilTheRateIsKnown) {
    OutputPace pace = answeringpace();
    Clock::time_point now{};
    EXPECT_TRUE(pace.mayWrite(now));
    EXPECT_TRUE(pace.written(700 - OutputPace::QUERY.size(), now));  // the first screen
    EXPECT_FALSE(pace.mayWrite(now + milliseconds(10)));
    pace.answered(now + milliseconds(20));
    EXPECT_TRUE(pace.mayWrite(now + milliseconds(20)));
    EXPECT_EQ(pace.unshown(), 0u);
    // At most 700 bytes in 20 ms: the frame may have taken all of that time on the link.
    EXPECT_NEAR(pace.bytesPerSecond(), 35000, 1);
    EXPECT_EQ(pace.shortestRoundTrip(), milliseconds(20));
}

// Before any answer, and after answers that came at once (when queries go
// seldom): the same two seconds.
TEST(OutputPace, ATerminalThatStopsAnsweringIsNotWaitedForAgain) {
    for (bool answeredQuickly : {false, true}) {
        SCOPED_TRACE(answeredQuickly ? "after quick answers" : "before any answer");
        OutputPace pace = answeringpace();
        Clock::time_point now{};
        if (answeredQuickly) {
            pace.roundTrip(milliseconds(1));
            ASSERT_TRUE(pace.written(1000, now));
            pace.answered(now + milliseconds(1));
            now += std::chrono::seconds(2);
        }
        ASSERT_TRUE(pace.written(600 - OutputPace::QUERY.size(), now));  // the query makes it 600
        EXPECT_EQ(pace.msUntilGiveUp(now), 2500) << "two seconds beyond 600 bytes at 9,600 bit/s";
        EXPECT_FALSE(pace.mayWrite(now + milliseconds(2499)));
        EXPECT_TRUE(pace.mayWrite(now + milliseconds(2500)));
        EXPECT_FALSE(pace.answering());
        EXPECT_FALSE(pace.written(600, now + milliseconds(2500))) << "no more queries";
        EXPECT_TRUE(pace.mayWrite(now + milliseconds(2501)));
        EXPECT_EQ(pace.msUntilGiveUp(now + milliseconds(2501)), -1);
    }
}

TEST(OutputPace, WithoutAnswersEverythingGoesAtOnce) {
    OutputPace pace;  // the terminal did not answer the start-up probe
    Clock::time_point now{};
    for (int i = 0; i < 100; i++) EXPECT_FALSE(pace.written(1000, now));
    EXPECT_TRUE(pace.mayWrite(now));
    pace.answered(now);  // a key that reads like an answer changes nothing
    EXPECT_EQ(pace.unanswered(), 0u);
    EXPECT_TRUE(pace.mayWrite(now));
}

TEST(OutputPace, LeavingTheScreenForgetsWhatWasOnItsWay) {
    OutputPace pace = answeringpace();
    Clock::time_point now{};
    pace.written(700, now);
    ASSERT_FALSE(pace.mayWrite(now));
    pace.forget();
    EXPECT_EQ(pace.unanswered(), 0u);
    EXPECT_TRUE(pace.mayWrite(now));
    EXPECT_TRUE(pace.written(700, now)) << "still asking";
}

}  // namespace
}  // namespace terminal
