/*
 * Runs the page's input and drawing code against a Machine on a quiet host, with no browser. Key
 * names go through keymeaning alone, then whole events go through deliver, and the results are
 * read back from the keyboard and the mouse driver. The last test holds WebScreen's pixels against
 * renderscreen's. Tests that need a machine build their own, but within a test the steps build on
 * each other: buttons stay down and planes stay written until a later step changes them.
 */
#include "hosts/web/webinput.h"

#include <gtest/gtest.h>

#include "hosts/web/webscreen.h"
#include "tests/quiethost.h"

namespace {

// Takes bytes until the keyboard has none left, so each call returns what came since the last one
// and leaves nothing over for the next expectation.
std::string typed(Machine &machine) {
    std::string bytes;
    while (auto b = machine.keyboard.take()) bytes += char(*b);
    return bytes;
}

// An empty string and nullopt differ: the first is a character with no Shift-JIS form, for which
// deliver answers false, the second a key that means nothing here, which deliver passes over with
// true. Ctrl with Enter still gives a carriage return because named keys are looked up before ctrl
// is considered. For letters the low five bits count: z is 7Ah, and 7Ah & 1Fh is 1Ah.
TEST(WebInput, KeysOfTheDomMeanWhatTheTerminalsKeysMean) {
    struct Case {
        const char *key;
        bool ctrl;
        std::optional<web::KeyMeaning> meaning;
    } cases[] = {
        {"a", false, std::string("a")},
        {"Z", false, std::string("Z")},
        {" ", false, std::string(" ")},
        {"Enter", false, std::string("\r")},
        {"Escape", false, std::string("\x1b")},
        {"Backspace", false, std::string("\b")},
        {"Tab", false, std::string("\t")},
        {"z", true, std::string("\x1a")},
        {"Y", true, std::string("\x19")},
        {"c", true, std::string("\x03")},
        {"ArrowUp", false, EDITKEY_UP},
        {"ArrowLeft", false, EDITKEY_LEFT},
        {"Insert", false, EDITKEY_INS},
        {"Delete", false, EDITKEY_DEL},
        // Page Down moves the view forward, as ROLL UP does.
        {"PageDown", false, EDITKEY_ROLL_UP},
        {"PageUp", false, EDITKEY_ROLL_DOWN},
        {"ｱ", false, std::string("\xb1")},
        {"あ", false, std::string("\x82\xa0")},
        {"😀", false, std::string()},
        {"Shift", false, std::nullopt},
        {"F1", false, std::nullopt},
        {"Process", false, std::nullopt},
        {"1", true, std::nullopt},
        {"Enter", true, std::string("\r")},
    };
    for (const Case &c : cases) EXPECT_EQ(web::keymeaning(c.key, c.ctrl), c.meaning) << c.key << " ctrl " << c.ctrl;
}

TEST(WebInput, KeysTextAndPastesReachTheKeyboard) {
    QuietHost host;
    Machine machine(host);
    // The fields of an event in order: kind, x, y, button, ctrl, text.
    EXPECT_TRUE(web::deliver(machine, {web::EventKind::Key, 0, 0, 0, false, "q"}));
    EXPECT_TRUE(web::deliver(machine, {web::EventKind::Key, 0, 0, 0, true, "z"}));
    EXPECT_EQ(typed(machine), "q\x1a");
    EXPECT_TRUE(web::deliver(machine, {web::EventKind::Key, 0, 0, 0, false, "ArrowRight"}));
    std::uint8_t right[KEYSTRING_BYTES];
    machine.keyboard.getString(EDITKEY_RIGHT, right);
    // The expected byte is read from the keyboard's own string for the key, so the test holds
    // whatever that byte is, as long as the string is one byte long.
    EXPECT_EQ(typed(machine), std::string(1, char(right[0])));
    // An input method's composition ends as typed text, in Shift-JIS.
    EXPECT_TRUE(web::deliver(machine, {web::EventKind::Text, 0, 0, 0, false, "漢字A"}));
    // The literal is in two pieces because a hex escape takes in every hex digit that follows: in
    // one piece, the A would become part of \x9a.
    EXPECT_EQ(typed(machine), "\x8a\xbf\x8e\x9a"
                              "A");
    // What Shift-JIS lacks is left out, and said.
    EXPECT_FALSE(web::deliver(machine, {web::EventKind::Text, 0, 0, 0, false, "a😀b"}));
    // The characters on either side of the lost one are still typed; the false result alone tells
    // of the loss.
    EXPECT_EQ(typed(machine), "ab");
    EXPECT_FALSE(web::deliver(machine, {web::EventKind::Key, 0, 0, 0, false, "😀"}));
    EXPECT_EQ(typed(machine), "");
    EXPECT_TRUE(web::deliver(machine, {web::EventKind::Paste, 0, 0, 0, false, "ab\r\nあ"}));
    // An assertion that stops the test, since the next line dereferences what takePaste returns.
    ASSERT_TRUE(machine.keyboard.pasteWaiting());
    EXPECT_EQ(machine.keyboard.takePaste()->text, "ab\r\n\x82\xa0");
    // The wheel is the roll keys, with the strings the program gave them.
    const std::uint8_t up[KEYSTRING_BYTES] = {0x0B}, down[KEYSTRING_BYTES] = {0x0C};
    // Two different strings tell the directions apart: a positive wheel value must give ROLL UP's
    // 0Bh, a negative one ROLL DOWN's 0Ch.
    machine.keyboard.setString(EDITKEY_ROLL_UP, up);
    machine.keyboard.setString(EDITKEY_ROLL_DOWN, down);
    EXPECT_TRUE(web::deliver(machine, {web::EventKind::Wheel, 0, 0, 1, false, ""}));
    EXPECT_TRUE(web::deliver(machine, {web::EventKind::Wheel, 0, 0, -1, false, ""}));
    EXPECT_EQ(typed(machine), "\x0b\x0c");
}

// INT 33h function 5 (presses) and 6 (releases) of a button: count and place.
MouseRegs query(Machine &machine, std::uint16_t function, std::uint16_t button) {
    MouseRegs regs;
    regs.ax = function;
    regs.bx = button;
    // The driver answers in the same registers: bx goes in as the button and comes back as the
    // count, with the place in cx and dx.
    machine.mouse.call(regs);
    return regs;
}

TEST(WebInput, ThePointerMovesToTheDotAndButtonsCount) {
    QuietHost host;
    Machine machine(host);
    web::deliver(machine, {web::EventKind::Move, 100, 50, 0, false, ""});
    EXPECT_EQ(machine.mouse.x(), 100);
    EXPECT_EQ(machine.mouse.y(), 50);
    // The left press is at a dot of its own, so that the place asked for later cannot be mistaken
    // for that of the presses after it.
    web::deliver(machine, {web::EventKind::Press, 17, 33, 0, false, ""});
    web::deliver(machine, {web::EventKind::Press, 20, 40, 2, false, ""});
    web::deliver(machine, {web::EventKind::Press, 20, 40, 1, false, ""});
    web::deliver(machine, {web::EventKind::Press, 20, 40, 3, false, ""});  // a side button: none of the driver's
    // Three buttons down are three bits, 7. The side button maps to no driver button and adds
    // none; once the left one is released, 6 remains.
    EXPECT_EQ(machine.mouse.buttons(), 7);
    MouseRegs middle = query(machine, 5, MouseDriver::MIDDLE);
    EXPECT_EQ(middle.bx, 1);
    // The release moves the pointer to the last dot of the 640 by 400 screen before it counts, yet
    // the left button's press must still report 17, 33.
    web::deliver(machine, {web::EventKind::Release, 639, 399, 0, false, ""});
    MouseRegs left = query(machine, 5, MouseDriver::LEFT);
    EXPECT_EQ(left.bx, 1);
    EXPECT_EQ(left.cx, 17);
    EXPECT_EQ(left.dx, 33);
    MouseRegs released = query(machine, 6, MouseDriver::LEFT);
    EXPECT_EQ(released.bx, 1);
    EXPECT_EQ(released.cx, 639);
    EXPECT_EQ(released.dx, 399);
    EXPECT_EQ(machine.mouse.buttons(), 6);
}

TEST(WebScreen, DrawsAgainOnlyWhenThePlanesOrThePageChanged) {
    std::string error;
    std::optional<picture::ScreenFont> font = picture::ScreenFont::load(error);
    ASSERT_TRUE(font) << error;
    QuietHost host;
    Machine machine(host);
    web::WebScreen screen(*font);
    // The first update has nothing drawn before it and must report a change; the second, with
    // nothing touched in between, must not.
    ASSERT_TRUE(screen.update(machine));
    EXPECT_FALSE(screen.update(machine));
    int off = TextScreen::offset(0, 0);
    machine.text.codes[off] = 'A';
    machine.text.attrs[off] = 0x41;  // red, visible
    ASSERT_TRUE(screen.update(machine));
    EXPECT_FALSE(screen.update(machine));
    // The pixels are those of the shot's renderer, in the digital palette.
    picture::ScreenImage image;
    picture::renderscreen(machine.text, machine.gfx, *font, image);
    const std::vector<std::uint8_t> &rgba = screen.rgba();
    int lit = 0;
    // Each pixel of the image is a colour number, and four bytes of rgba, the last one full
    // opacity. The assertions stop at the first wrong pixel instead of reporting each one.
    for (std::size_t i = 0; i < image.pixels.size(); i++) {
        picture::Rgb rgb = picture::colourrgb(image.pixels[i]);
        ASSERT_EQ(rgba[i * 4], rgb.r);
        ASSERT_EQ(rgba[i * 4 + 1], rgb.g);
        ASSERT_EQ(rgba[i * 4 + 2], rgb.b);
        ASSERT_EQ(rgba[i * 4 + 3], 0xFF);
        lit += image.pixels[i] == 1;
    }
    // Without a lit pixel the comparison above would also pass on two blank pictures.
    EXPECT_GT(lit, 0);
    // No cell is written here: showing the other page must by itself cause one new drawing.
    machine.gfx.displayMode(0xD0);  // page 1 shown
    EXPECT_TRUE(screen.update(machine));
    EXPECT_FALSE(screen.update(machine));
}

}  // namespace
