// Typing and the editing keys: what ends up in the text and where the caret goes.
#include "text_editor_test_support.h"

namespace Zivi::Testing {
namespace {

    using TextEditorKeys = EditorFixture;

    TEST_F(TextEditorKeys, EnterInsertsCrLfThatBackspaceAndLeftTreatAsOne)
    {
        // In "ab\r\nc" the caret starts at 5, and one Left puts it at 4, just after the LF.
        Type(u"ab");
        Key(VK_RETURN);
        Type(u"c");
        EXPECT_EQ(Text(), QStringLiteral("ab\r\nc"));
        EXPECT_EQ(editor->CaretPosition(), 5u);
        Key(VK_LEFT);
        EXPECT_EQ(editor->CaretPosition(), 4u);
        Key(VK_LEFT); // over the line break, never between CR and LF
        EXPECT_EQ(editor->CaretPosition(), 2u);
        Key(VK_RIGHT);
        EXPECT_EQ(editor->CaretPosition(), 4u);
        // Backspace at 4 removes both CR and LF, leaving "abc" with the caret at 2.
        Key(VK_BACK);
        EXPECT_EQ(Text(), QStringLiteral("abc"));
        EXPECT_EQ(editor->CaretPosition(), 2u);
    }

    TEST_F(TextEditorKeys, CharacterAboveFFFFIsOneSurrogatePair)
    {
        Type(u"a");
        // 0x1F600 becomes the surrogate pair D83D DE00, so the caret advances by 2, and Left,
        // Right and Backspace each treat the two units as one.
        editor->OnChar(0x1F600);
        EXPECT_EQ(Text(), QString::fromUtf16(u"a\U0001F600"));
        ASSERT_EQ(Text().size(), 3);
        EXPECT_EQ(Text().at(1).unicode(), 0xD83D);
        EXPECT_EQ(Text().at(2).unicode(), 0xDE00);
        EXPECT_EQ(editor->CaretPosition(), 3u);
        Key(VK_LEFT);
        EXPECT_EQ(editor->CaretPosition(), 1u);
        Key(VK_RIGHT);
        EXPECT_EQ(editor->CaretPosition(), 3u);
        Key(VK_BACK);
        EXPECT_EQ(Text(), QStringLiteral("a"));
    }

    TEST_F(TextEditorKeys, TabIsKeptAndOtherControlCharactersAreDropped)
    {
        // Of these, only tab (9) and space (32) are inserted. Backspace (8) meets empty text, and
        // 10 and 13 are dropped here; line breaks come only from VK_RETURN.
        for (UINT c : { 1u, 8u, 9u, 10u, 13u, 27u, 31u, 32u })
            editor->OnChar(c);
        EXPECT_EQ(Text(), QStringLiteral("\t "));
    }

    TEST_F(TextEditorKeys, DeleteRemovesTheClusterAtTheCaretOrTheSelection)
    {
        Type(u"ab");
        Key(VK_RETURN);
        Type(u"cd");
        // Ctrl+Home puts the caret at 0, so Delete removes 'a'. Right then stops before the CR,
        // and the next Delete removes CR and LF together.
        Key(VK_HOME, false, true);
        Key(VK_DELETE);
        EXPECT_EQ(Text(), QStringLiteral("b\r\ncd"));
        Key(VK_RIGHT);
        Key(VK_DELETE); // the whole line break
        EXPECT_EQ(Text(), QStringLiteral("bcd"));
        // Shift+Right selects 'c', and Delete removes the selection instead of the character after
        // it.
        Key(VK_RIGHT, true); // Shift extends
        Key(VK_DELETE);
        EXPECT_EQ(Text(), QStringLiteral("bd"));
    }

    TEST_F(TextEditorKeys, HomeEndAndWordMoves)
    {
        Type(u"one two three");
        struct Case {
            UINT key;
            bool control;
            std::uint32_t from;
            std::uint32_t to;
        };
        // Each case places the caret with no selection and presses one key. In "one two three",
        // Ctrl word moves stop at the word starts 0, 4 and 8, and 13 is the text end.
        const Case cases[] = {
            { VK_HOME, false, 13, 0 },
            { VK_END, false, 0, 13 },
            { VK_RIGHT, true, 0, 4 },
            { VK_RIGHT, true, 4, 8 },
            { VK_LEFT, true, 13, 8 },
            { VK_LEFT, true, 8, 4 },
            { VK_HOME, true, 13, 0 },
            { VK_END, true, 0, 13 },
        };
        for (const Case &c : cases) {
            editor->SetSelection(kMoveAbsoluteLeading, c.from, false);
            Key(c.key, false, c.control);
            EXPECT_EQ(editor->CaretPosition(), c.to) << "key " << c.key << " from " << c.from;
        }
    }

    TEST_F(TextEditorKeys, UpAndDownKeepTheColumn)
    {
        Type(u"abcdef");
        Key(VK_RETURN);
        Type(u"abcdef");
        editor->SetSelection(kMoveAbsoluteLeading, 3, false);
        Key(VK_DOWN);
        // The second line starts at 8 after "abcdef" and CR LF, so column 3 maps to 8 + 3 = 11.
        EXPECT_EQ(editor->CaretPosition(), 11u);
        Key(VK_DOWN); // no line after the last
        EXPECT_EQ(editor->CaretPosition(), 11u);
        Key(VK_UP);
        EXPECT_EQ(editor->CaretPosition(), 3u);
        Key(VK_END);
        // End on the first line stops at 6, before the CR.
        EXPECT_EQ(editor->CaretPosition(), 6u); // before the line break
    }

    TEST_F(TextEditorKeys, ShiftExtendsAndCtrlASelectsAll)
    {
        Type(u"hello");
        Key(VK_HOME);
        Key(VK_RIGHT, true);
        Key(VK_RIGHT, true);
        // The anchor stays at 0 while the caret moves, so typing J replaces "he".
        EXPECT_EQ(editor->CaretAnchor(), 0u);
        EXPECT_EQ(editor->CaretPosition(), 2u);
        Type(u"J");
        EXPECT_EQ(Text(), QStringLiteral("Jllo"));
        Key('A', false, true);
        Type(u"x");
        EXPECT_EQ(Text(), QStringLiteral("x"));
    }

    TEST_F(TextEditorKeys, TypingIntoANewBoxReplacesThePreviousText)
    {
        Type(u"first box");
        editor->ResetEditor();
        // Reset leaves a zero-width layout box, and typing after the new box is set starts from
        // empty text.
        EXPECT_EQ(editor->LayoutBox().right - editor->LayoutBox().left, 0.0f);
        editor->SetLayoutBox(50, 60, 300, 100, false);
        Type(u"new");
        EXPECT_EQ(Text(), QStringLiteral("new"));
    }

    TEST_F(TextEditorKeys, ClickPlacesTheCaretAndDragSelects)
    {
        Type(u"abcdef");
        // Ask the layout where the characters are through the caret rectangle.
        editor->SetSelection(kMoveAbsoluteLeading, 4, false);
        const Platform::RectF at4 = editor->CaretRect();
        editor->SetSelection(kMoveAbsoluteLeading, 1, false);
        const Platform::RectF at1 = editor->CaretRect();
        const float y = (at1.top + at1.bottom) / 2;
        const float x1 = (at1.left + at1.right) / 2;
        const float x4 = (at4.left + at4.right) / 2;
        editor->OnMouseButton(WM_LBUTTONDOWN, x4 + 1, y);
        EXPECT_EQ(editor->CaretPosition(), 4u);
        // Dragging moves only the caret to 1, and the anchor stays where the click put it, at 4.
        editor->OnMouseMove(x1 + 1, y);
        EXPECT_EQ(editor->CaretAnchor(), 4u);
        EXPECT_EQ(editor->CaretPosition(), 1u);
        // Points one pixel apart at x=10/11 and x=409/410 show where the box hit test starts and
        // stops counting a point as inside.
        EXPECT_EQ(editor->HitTestBox(nullptr, 11, 21), 1);
        EXPECT_EQ(editor->HitTestBox(nullptr, 10, 21), 0);
        EXPECT_EQ(editor->HitTestBox(nullptr, 409, 219), 1);
        EXPECT_EQ(editor->HitTestBox(nullptr, 410, 100), 0);
    }

} // namespace
} // namespace Zivi::Testing
