// Copy, paste and cut through the offscreen platform's real clipboard.
#include <QClipboard>
#include <QGuiApplication>

#include "text_editor_test_support.h"

namespace Zivi::Testing {
namespace {

    class TextEditorClipboard : public EditorFixture {
    protected:
        // Putting "before" on the clipboard lets each test tell whether a copy wrote anything.
        void SetUp() override
        {
            EditorFixture::SetUp();
            QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        }
        QString Clipboard() { return QGuiApplication::clipboard()->text(); }
    };

    TEST_F(TextEditorClipboard, InsertKeyCopiesWithCtrlPastesWithShiftAndDoesNothingAlone)
    {
        Type(u"hello");
        // Key's second flag is Shift and its third is Ctrl. Ctrl+A selects all five characters, so
        // plain Insert changes nothing and Ctrl+Insert copies "hello".
        Key('A', false, true);
        Key(VK_INSERT); // plain Insert
        EXPECT_EQ(Clipboard(), QStringLiteral("before"));
        EXPECT_EQ(Text(), QStringLiteral("hello"));
        Key(VK_INSERT, false, true);
        EXPECT_EQ(Clipboard(), QStringLiteral("hello"));
        // End drops the selection, so Shift+Insert appends the copy: the text becomes ten
        // characters with the caret after them.
        Key(VK_END);
        Key(VK_INSERT, true, false);
        EXPECT_EQ(Text(), QStringLiteral("hellohello"));
        EXPECT_EQ(editor->CaretPosition(), 10u);
    }

    TEST_F(TextEditorClipboard, CutAndPasteRoundTripThroughTheClipboard)
    {
        Type(u"one two");
        // The caret is placed at 3 and the selection extended to the end, which selects " two" so
        // Ctrl+X can cut it.
        editor->SetSelection(kMoveAbsoluteLeading, 3, false);
        editor->SetSelection(kMoveTextEnd, 0, true);
        Key('X', false, true);
        EXPECT_EQ(Text(), QStringLiteral("one"));
        EXPECT_EQ(Clipboard(), QStringLiteral(" two"));
        // Home moves the caret to 0, so the paste goes in front, and the caret ends after its four
        // characters.
        Key(VK_HOME);
        Key('V', false, true);
        EXPECT_EQ(Text(), QStringLiteral(" twoone"));
        EXPECT_EQ(editor->CaretPosition(), 4u);

        // The edit menu's commands do the same.
        Key('A', false, true);
        EXPECT_EQ(editor->OnEditCommand(kEditCopy), S_OK);
        EXPECT_EQ(Clipboard(), QStringLiteral(" twoone"));
        EXPECT_EQ(editor->OnEditCommand(kEditCut), S_OK);
        EXPECT_TRUE(Text().isEmpty());
        EXPECT_EQ(editor->OnEditCommand(kEditPaste), S_OK);
        EXPECT_EQ(Text(), QStringLiteral(" twoone"));
    }

    TEST_F(TextEditorClipboard, PastedTextStopsAtAZeroAndKeepsLineBreaksAndPairs)
    {
        // The clipboard holds a, CR, LF, the emoji as two UTF-16 units, b, then a zero and
        // "hidden".
        QGuiApplication::clipboard()->setText(
            QString::fromUtf16(u"a\r\n\U0001F600b") + QChar(u'\0') + QStringLiteral("hidden"));
        Key('V', false, true);
        EXPECT_EQ(Text(), QString::fromUtf16(u"a\r\n\U0001F600b"));
        // Only the six units before the zero are pasted (1 + 2 + 2 + 1), and the caret lands after
        // them.
        EXPECT_EQ(editor->CaretPosition(), 6u);
    }

    TEST_F(TextEditorClipboard, EmptySelectionCopiesNothingAndEmptyClipboardPastesNothing)
    {
        Type(u"abc");
        // Typing leaves no selection, so Ctrl+C keeps "before". Pasting from a cleared clipboard
        // leaves the text and the caret at 3 unchanged.
        Key('C', false, true);
        EXPECT_EQ(Clipboard(), QStringLiteral("before"));
        QGuiApplication::clipboard()->clear();
        Key('V', false, true);
        EXPECT_EQ(Text(), QStringLiteral("abc"));
        EXPECT_EQ(editor->CaretPosition(), 3u);
    }

} // namespace
} // namespace Zivi::Testing
