#include "hosts/terminal/outputpace.h"

#include <gtest/gtest.h>

#include <algorithm>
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

    struct Run {
        int framesReady = 0, framesWritten = 0;
        int heldAfterWarmUp = 0;  // ticks with a frame ready but held, after the first 1.5 s
        double settleMs = 0;      // from the last frame being ready to the terminal having all bytes
        std::size_t mostUnshown = 0;
        double rate = 0;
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
                if (paced && pace.written(bytes, now)) bytes += OutputPace::QUERY.size();
                linkFree = std::max(linkFree, seconds(now)) + double(bytes) / bytesPerSecond;
                lastDelivered = linkFree + delayMs / 1000.0;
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
    }
}

// On a fast terminal (the first screen answered within a millisecond).
TEST(OutputPace, SmallFramesGoWithoutQueriesUntilEnoughBytesWent) {
    OutputPace pace = answeringpace();
    Clock::time_point now{};
    pace.roundTrip(milliseconds(1));
    ASSERT_TRUE(pace.written(1000, now));
    now += milliseconds(1);
    pace.answered(now);
    std::size_t bytes = 0;
    while (bytes + 1 < OutputPace::QUERY_BYTES) {
        EXPECT_FALSE(pace.written(1, now)) << "a cursor move of one byte after " << bytes;
        bytes++;
    }
    EXPECT_TRUE(pace.written(1, now));
    EXPECT_EQ(pace.unanswered(), 1u);
    EXPECT_FALSE(pace.written(1, now)) << "one query on its way at a time";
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

TEST(OutputPace, ATerminalThatStopsAnsweringIsNotWaitedForAgain) {
    OutputPace pace = answeringpace();
    Clock::time_point now{};
    pace.written(600 - OutputPace::QUERY.size(), now);  // the query makes it 600
    EXPECT_EQ(pace.msUntilGiveUp(now), 2500) << "two seconds beyond 600 bytes at 9,600 bit/s";
    EXPECT_FALSE(pace.mayWrite(now + milliseconds(2499)));
    EXPECT_TRUE(pace.mayWrite(now + milliseconds(2500)));
    EXPECT_FALSE(pace.answering());
    EXPECT_FALSE(pace.written(600, now + milliseconds(2500))) << "no more queries";
    EXPECT_TRUE(pace.mayWrite(now + milliseconds(2501)));
    EXPECT_EQ(pace.msUntilGiveUp(now + milliseconds(2501)), -1);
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
