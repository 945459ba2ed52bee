// The history against its random model: random actions of every kind, undos,
// redos, saves and loads, with the Sheet and the history's counts checked
// after each action against the list of whole Sheet states they should give.
#include "tests/historymodel.h"
#include "tests/script/session.h"

#include <random>

namespace {

using namespace historymodel;

// Gives the rest of the first line that starts with the name and a blank, so a name that is only
// the beginning of a longer one does not match. A name not found is recorded as a failure, and the
// result is empty.
std::string field(const Session::Lines &state, const std::string &name) {
    for (const std::string &line : state)
        if (line.starts_with(name + " ")) return line.substr(name.size() + 1);
    ADD_FAILURE() << "no field " << name;
    return "";
}

TEST(HistoryModel, RandomActionsGiveExactlyTheStatesOfTheReference) {
    constexpr int SESSIONS = 12, ACTIONS = 120;
    for (unsigned seed = 1; seed <= SESSIONS; seed++) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Each seed draws its own sequence. The distribution's mapping is left to the
        // implementation, so a seed repeats its actions only with the same standard library.
        std::mt19937 random(seed);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
        std::vector<Action> actions;
        std::string script;
        ActionMaker maker;
        for (int i = 0; i < ACTIONS; i++) {
            actions.push_back(maker.next(pick));
            // Every action is followed by its own dump, so the i-th "state" and "sheet" sections
            // show the editor just after action i.
            script += actions.back().lines + "dump sheet state\n";
        }

        Session s;
        ASSERT_EQ(s.play(script), 3) << s.err;
        Reference reference(SheetState{});
        for (int i = 0; i < ACTIONS; i++) {
            const Session::Lines state = s.section("state", i);
            const SheetState now{s.section("sheet", i), std::stoi(field(state, "sheetUsedLines")),
                                 std::stoi(field(state, "sheetHighOffset"))};
            // The reference has to take the action before its counts are compared, because
            // position(), steps() and saved() then speak of the same moment as the dump. An empty
            // text means the state fits. The first mismatch ends the test.
            const std::string fault = reference.after(actions[i].kind, now);
            ASSERT_EQ(fault, "") << "after action " << i << ":\n" << actions[i].lines;
            ASSERT_EQ(field(state, "historyPosition"), std::to_string(reference.position())) << "action " << i;
            ASSERT_EQ(field(state, "historySteps"), std::to_string(reference.steps())) << "action " << i;
            ASSERT_EQ(field(state, "savedPosition"), std::to_string(reference.saved())) << "action " << i;
            ASSERT_EQ(field(state, "modified"), reference.modified() ? "1" : "0") << "action " << i;
        }
    }
}

}  // namespace
