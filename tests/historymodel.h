// The random model of the history, shared by its test and the session fuzz
// target: random user actions as script lines, each a whole change (a
// placement, a drag, a run, a cut, a paste, a move, text, the mark, U), an
// undo, a redo, a save or a load, beginning and ending in dot mode; and the
// reference they are checked against after each action: the list of whole
// Sheet states the history should hold, its position and the saved one.
#pragma once
#include <string>
#include <vector>

namespace historymodel {

// A whole Sheet: its lines (as a dump gives them, or the bytes) and its extent.
struct SheetState {
    std::vector<std::string> lines;
    int usedLines = 0, highOffset = 0;
    bool operator==(const SheetState &) const = default;
};

enum class ActionKind { Change, Undo, Redo, Save, Load };

struct Action {
    ActionKind kind;
    std::string lines;  // script lines, each ending in a line end
};

constexpr const char *FILE_NAME = "model.txt";

// What the editor should hold after each action, as far as the history goes.
class Reference {
public:
    explicit Reference(SheetState start) : states_{std::move(start)} {}

    bool modified() const { return position_ != saved_; }
    int position() const { return position_; }
    int saved() const { return saved_; }
    int steps() const { return static_cast<int>(states_.size()) - 1; }
    int bells() const { return bells_; }

    // Takes in the action and the Sheet it left; empty when that Sheet is the
    // one the history should give, else what went wrong.
    std::string after(ActionKind kind, const SheetState &now) {
        switch (kind) {
        case ActionKind::Change:
            // A change that left the Sheet as it was is no step.
            if (now == states_[position_]) return "";
            states_.resize(position_ + 1);
            states_.push_back(now);
            if (saved_ > position_) saved_ = -1;
            position_++;
            return "";
        case ActionKind::Undo: return move(-1, now);
        case ActionKind::Redo: return move(+1, now);
        case ActionKind::Save:
            fileExists_ = true;
            // An empty drawing saves an empty file and counts as no save.
            if (now.usedLines > 0) saved_ = position_;
            return now == states_[position_] ? "" : "a save changed the Sheet";
        case ActionKind::Load:
            if (!fileExists_) return now == states_[position_] ? "" : "a load that failed changed the Sheet";
            states_ = {now};
            position_ = saved_ = 0;
            return "";
        }
        return "";
    }

private:
    std::string move(int by, const SheetState &now) {
        const int to = position_ + by;
        if (to < 0 || to > steps()) {
            bells_++;
            return now == states_[position_] ? "" : "a step past the end changed the Sheet";
        }
        position_ = to;
        return now == states_[position_] ? "" : "the Sheet is not the one of position " + std::to_string(to);
    }

    std::vector<SheetState> states_;
    int position_ = 0, saved_ = 0, bells_ = 0;
    bool fileExists_ = false;
};

// `pick(lo, hi)` gives a number from lo to hi, both included.
// A cell of the drawing area above its last row, where the menu bar and the
// prompts stand while they are shown: anywhere for the pen, on the Sheet's
// columns (78 at start-up) where a rectangle or a Block place is picked.
template <class Pick>
std::string drawcell(Pick &pick) {
    return std::to_string(pick(0, 79)) + " " + std::to_string(pick(1, 21));
}
template <class Pick>
std::string sheetcell(Pick &pick) {
    return std::to_string(pick(0, 77)) + " " + std::to_string(pick(1, 21));
}

// The lines of an action never depend on what the Sheet holds: the question
// before a load is answered Y when it comes, and a Y typed into the name
// instead is taken back. What they do depend on follows from the actions
// made: whether the file exists (after a save) and whether the clipboard holds
// a Block (after a cut, a move, text or the mark), without which a paste would
// leave its click to the menu.
class ActionMaker {
public:
    template <class Pick>
    Action next(Pick &pick) {
        Action action = make(pick);
        fileExists_ = fileExists_ || action.kind == ActionKind::Save;
        return action;
    }

private:
    template <class Pick>
    Action make(Pick &pick) {
        static const char *const TEXTS[] = {"ab", "漢字", "ｱ", "x y", "■"};
        switch (pick(0, 15)) {
        case 0:
        case 1: return change("click " + drawcell(pick) + "\n");
        case 2: {
            std::string lines = "down " + drawcell(pick) + "\n";
            for (int i = pick(1, 4); i > 0; i--) lines += "move " + drawcell(pick) + "\n";
            return change(lines + "up " + drawcell(pick) + "\n");
        }
        case 3: return change("key S\nclick " + drawcell(pick) + "\nclick " + drawcell(pick) + "\nkey S\n");
        case 4:
            return clipping("key Esc\nkey C\nclick " + sheetcell(pick) + "\nclick " + sheetcell(pick) + "\nkey Esc\n");
        case 5:
            if (!clipFull_) return change("click " + drawcell(pick) + "\n");
            return change("key Esc\nkey P\nclick " + sheetcell(pick) + "\nkey Esc\n");
        case 6:
            return clipping("key Esc\nkey M\nclick " + sheetcell(pick) + "\nclick " + sheetcell(pick) + "\nclick " +
                            sheetcell(pick) + "\nkey Esc\n");
        case 7:
            return clipping(std::string("key C\ntype ") + TEXTS[pick(0, 4)] + "\nkey Enter\nclick " + sheetcell(pick) +
                            "\nkey Enter\n");
        case 8: return clipping("key D\nclick " + sheetcell(pick) + "\n");
        case 9: return change("key U\n");
        case 10: return {ActionKind::Undo, pick(0, 1) ? "key CtrlZ\n" : "key S\nkey CtrlZ\nkey S\n"};
        case 11:
        case 12: return {ActionKind::Undo, "key CtrlZ\n"};
        case 13: return {ActionKind::Redo, pick(0, 1) ? "key CtrlY\n" : "key S\nkey CtrlY\nkey S\n"};
        case 14:
            // The name offered (the last one typed) is taken back first.
            return {ActionKind::Save, std::string("key Esc\nkey S\nkey") + backspaces() + "\ntype " + FILE_NAME +
                                          "\nkey Enter\n" + (fileExists_ ? "key U\n" : "") + "key Esc\n"};
        default:
            return {ActionKind::Load,
                    std::string("key Esc\nkey R\nkey Y\nkey Backspace\ntype ") + FILE_NAME + "\nkey Enter\nkey Esc\n"};
        }
    }

    static Action change(std::string lines) { return {ActionKind::Change, std::move(lines)}; }
    Action clipping(std::string lines) {
        clipFull_ = true;
        return change(std::move(lines));
    }
    static std::string backspaces() {
        std::string keys;
        for (int i = 0; i < 10; i++) keys += " Backspace";
        return keys;
    }

    bool fileExists_ = false, clipFull_ = false;
};

}  // namespace historymodel
