/*
 * Runs the text field editor on scripted keys and checks the stored text, the cursor column and
 * the drawn field. The fixture links a control to a ShortString through data, and Script feeds
 * keys that EditTextField consumes until Enter or Esc ends the edit. Where the script stops
 * without either, the exhausted-script exception leaves the field in mid-edit, so its cursor can
 * be inspected. Other tests enter through RunEventLoop or call the character helpers directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "line_editor.h"
#include "pc_scan_codes.h"
#include "toolkit_fixture.h"

namespace {
// Lies above the byte range, so one number can hold either a typed character or a scan code. HOME,
// for instance, is 147h: the flag 100h plus scan code 47h.
constexpr std::uint16_t EXTENDED = 0x100;
constexpr std::uint16_t HOME = EXTENDED | SCAN_HOME;
constexpr std::uint16_t END = EXTENDED | SCAN_END;
constexpr std::uint16_t LEFT = EXTENDED | SCAN_LEFT;
constexpr std::uint16_t RIGHT = EXTENDED | SCAN_RIGHT;
constexpr std::uint16_t INS = EXTENDED | SCAN_INSERT;
constexpr std::uint16_t DEL = EXTENDED | SCAN_DELETE;
constexpr std::uint16_t BACKSPACE = 8;
constexpr std::uint16_t ENTER = 13;
constexpr std::uint16_t ESC = 27;

// Keys 20 ms apart, slower than the editor's redraw at every key, so that
// the type-ahead buffer never fills.
void Script(const std::vector<std::uint16_t>& keys, std::uint32_t at = 1) {
    for (std::uint16_t key : keys) {
        if (key & EXTENDED) {
            // The cast drops the EXTENDED flag and leaves the bare scan code.
            HeadlessExtendedKey(at, static_cast<std::uint8_t>(key));
        } else {
            HeadlessKey(at, static_cast<std::uint8_t>(key));
        }
        at += 20;
    }
}

// Turns each character into a key and appends Enter unless other closing keys are given. Without a
// closing key the editor would wait until the script is exhausted.
std::vector<std::uint16_t> Typed(const std::string& text, std::vector<std::uint16_t> after = {ENTER}) {
    std::vector<std::uint16_t> keys(text.begin(), text.end());
    keys.insert(keys.end(), after.begin(), after.end());
    return keys;
}
}  // namespace

class LineEditorTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        UsePanelLook();
        Start();
        field.kind = CK_TEXTFIELD;
        field.flags = CF_SINK | CF_HOTKEY | CF_CLICK | CF_LEFT;
        field.hotkey = '!';
        field.x = 40;
        field.y = 104;
        field.extent = 40;
        field.limit = 51;
        // The field edits this string in place through a pointer, so both are members of the
        // fixture and live equally long.
        field.data = &text;
    }
    Control field;
    ShortString text;
};

TEST_F(LineEditorTest, KeysEditTheText) {
    struct Case {
        const char* before;
        // The text may hold limit - 1 characters. With limit 4 the cursor stops in column 3, X is
        // inserted there to give ABXC, and the cut to three characters leaves ABX.
        std::uint16_t limit;
        std::vector<std::uint16_t> keys;
        const char* after;
    } cases[] = {
        {"ABC", 51, {BACKSPACE, ENTER}, "ABC"},  // Backspace in column 1
        {"ABC", 51, {END, DEL, ENTER}, "ABC"},   // Del after the last character
        {"ABC", 51, {END, BACKSPACE, ENTER}, "AB"},
        {"ABC", 51, {DEL, ENTER}, "BC"},
        {"ABC", 51, {END, HOME, 'X', ENTER}, "XABC"},
        {"ABC", 51, {HOME, END, 'X', ENTER}, "ABCX"},
        {"ABC", 51, {END, LEFT, 'X', ENTER}, "ABXC"},
        {"ABC", 51, {RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, 'X', ENTER}, "ABCX"},  // Right stops after the text
        {"ABC", 4, {RIGHT, RIGHT, RIGHT, RIGHT, 'X', ENTER}, "ABX"},           // and at limit - 1
        {"ABC", 51, {INS, 'X', 'Y', ENTER}, "XYC"},                            // overwrite
        {"ABC", 51, {END, INS, 'X', ENTER}, "ABC"},                            // not kept after the end
        {"ABC", 51, {INS, INS, 'X', ENTER}, "XABC"},
        {"ABC", 51, {LEFT, '\x1f', EXTENDED | 0x3B, ENTER}, "ABC"},  // other keys do nothing
        {"", 0, Typed("XYZ"), ""},                                   // limit becomes 1
    };
    // The cursor starts in column 1, which is why Del without a preceding move removes the A.
    for (const Case& c : cases) {
        ResetToolkitState();
        UsePanelLook();
        Start();
        text = c.before;
        field.limit = c.limit;
        // A field without a target gets its own text as the target, which the last check of the
        // loop confirms. Clearing it here makes each case start from that situation.
        field.target = nullptr;
        Script(c.keys);
        EditTextField(&field);
        EXPECT_EQ(text.view(), c.after) << "from " << c.before;
        // While editing, value holds the cursor column, and it is back at 0 once the edit has
        // ended.
        EXPECT_EQ(field.value, 0);
        EXPECT_EQ(field.target, &text);
    }
}

TEST_F(LineEditorTest, TheTextStaysWithinLimitAndCapacity) {
    struct Case {
        std::uint16_t limit;
        std::size_t kept;
    } cases[] = {{51, 50}, {81, 80}};
    for (const Case& c : cases) {
        ResetToolkitState();
        UsePanelLook();
        Start();
        text = "";
        field.limit = c.limit;
        Script(Typed(std::string(90, 'N')));
        EditTextField(&field);
        EXPECT_EQ(text.view(), std::string(c.kept, 'N'));
    }
}

TEST_F(LineEditorTest, EscShowsTheOldTextAndLeavesTheTargetAlone) {
    ShortString target = "TARGET";
    text = "OLD";
    field.target = &target;
    // The keys change the text before Esc, so the old contents really have to be restored and not
    // merely left alone.
    Script({'N', 'E', 'W', BACKSPACE, ESC});
    EditTextField(&field);
    EXPECT_EQ(text.view(), "OLD");
    EXPECT_EQ(target.view(), "TARGET");
}

TEST_F(LineEditorTest, EnterStoresInTheTargetAndTheFieldKeepsItsVisibleWindow) {
    ShortString target;
    text = "ABCDEF";
    field.extent = 3;
    field.limit = 10;
    field.target = &target;
    // End puts the cursor in column 7 of a window three wide, so the view scrolls by four
    // characters.
    Script({END, ENTER});
    EditTextField(&field);
    EXPECT_EQ(target.view(), "ABCDEF");
    EXPECT_EQ(text.length, 6);
    // Reads the raw bytes because the characters are shifted to the front while length stays 6.
    // The target received the whole text.
    EXPECT_EQ(std::string(text.text, 2), "EF") << "scrolled by 7 - 3 = 4";
}

TEST_F(LineEditorTest, TheFieldIsDrawnWithItsCursorWhileEditing) {
    text = "AB";
    Script({END});  // then the script runs out while the editor waits
    EXPECT_THROW(EditTextField(&field), HeadlessScriptExhausted);
    EXPECT_EQ(field.value, 3);
    // Sunken look; the cursor cell after the text, in the light edge colour.
    const int tx = 40 + (239 - 12 + 1) / 2;
    EXPECT_EQ(ScreenAt(tx + 12, 105), 7);
    EXPECT_EQ(ScreenAt(tx + 17, 109), 7);
    EXPECT_EQ(ScreenAt(tx + 18, 109), 9);
}

TEST_F(LineEditorTest, AScrolledFieldShowsItsCursorOnTheVisibleColumn) {
    // Six characters in a field three wide: after End the cursor is column 7,
    // the window starts at character 5 (E F and the cursor), and the cell is
    // drawn as column 3, the body's last six pixels (x + 12 .. x + 17).
    text = "ABCDEF";
    field.extent = 3;
    field.limit = 10;
    Script({END});
    EXPECT_THROW(EditTextField(&field), HeadlessScriptExhausted);
    EXPECT_EQ(field.value, 7) << "the real column again once drawn";
    EXPECT_EQ(std::string(text.text, 2), "EF");
    // The last pixel of the second visible column still has the body colour, so the cursor cell
    // does not start too early.
    EXPECT_EQ(ScreenAt(40 + 11, 104), 9);
    EXPECT_EQ(ScreenAt(40 + 12, 104), 7);
    EXPECT_EQ(ScreenAt(40 + 17, 109), 7);
}

TEST_F(LineEditorTest, TheEventLoopOpensTheFieldByItsHotkey) {
    text = "OLD.ZAT";
    Script({END, BACKSPACE, BACKSPACE, BACKSPACE, 'M', 'O', 'V', ENTER}, 100);  // typed once the field is open
    // The default key '!' equals the field's hotkey, so the loop opens the editor and returns
    // after Enter. Three Backspaces turn OLD.ZAT into OLD. before MOV is typed.
    EXPECT_EQ(RunEventLoop('!', &field), '!');
    EXPECT_EQ(text.view(), "OLD.MOV");
    EXPECT_EQ(Toolkit().currentControl, &field);
}

TEST(LineEditorHelpersTest, InsertAndDeleteCharacters) {
    ShortString s = "ACD";
    // Positions count from 1, and length + 1 is allowed and appends, as the insert at 5 shows.
    InsertChar(s, 'B', 2);
    EXPECT_EQ(s.view(), "ABCD");
    InsertChar(s, 'E', 5);
    EXPECT_EQ(s.view(), "ABCDE");
    DeleteChar(s, 1);
    EXPECT_EQ(s.view(), "BCDE");
    // The byte freed at the end is cleared, not left holding the old last character.
    EXPECT_EQ(s.text[4], 0);
    // A position behind the text changes nothing.
    DeleteChar(s, 5);
    EXPECT_EQ(s.view(), "BCDE");
    ShortString full(std::string(80, 'x'));
    // A full string ignores the insert, even at the front where shifting would push out the last
    // character.
    InsertChar(full, 'y', 1);
    EXPECT_EQ(full.view(), std::string(80, 'x'));
}
