// An editor over an empty shared text, with a box 400 × 200 at (10, 20).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "drawing/text/text_editor.h"
#include "platform/graphics/text_factory.h"
#include "platform/window/messages.h"

namespace Zivi::Testing {

// Each test gets a new editor with a 24-point Arial format, a black text effect, a 400 × 200 box
// at (10, 20) and empty text. SetUp's ASSERT checks end the test early if any step fails.
class EditorFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Platform::GetTextFactory(&factory), S_OK);
        ASSERT_EQ(factory->CreateTextFormat(QStringLiteral("Arial"), 400,
                      Platform::FontStyle::Normal, 5, 24.0f, QStringLiteral("en-us"), &format),
            S_OK);
        ASSERT_EQ(
            CreateTextEditor(nullptr, QStringLiteral("Text"), format.Get(), factory.Get(), &editor),
            S_OK);
        ComPtr<DrawingEffect> black;
        ASSERT_EQ(CreateDrawingEffect(0xFF000000u, &black), S_OK);
        editor->SetTextEffect(black.Get());
        // The text is shared by every editor: start each test from an empty one.
        editor->ResetEditor();
        // A delete key press follows the reset, and the check at the end of SetUp makes sure the
        // text is empty. No test starts on text that an earlier test left in the shared text.
        editor->OnKeyDown(VK_DELETE, false, false);
        editor->SetLayoutBox(10, 20, 400, 200, true);
        ASSERT_TRUE(Text().isEmpty());
    }
    // Reads the editor's whole current text through GetText's out-parameter.
    QString Text()
    {
        QString text;
        editor->GetText(&text);
        return text;
    }
    // Each UTF-16 code unit is sent to OnChar in order, so a character outside the basic plane
    // arrives as two calls.
    void Type(std::u16string_view text)
    {
        for (char16_t c : text)
            editor->OnChar(c);
    }
    // Shift and control default to released, so Key(VK_BACK) is a plain key press.
    void Key(UINT key, bool shift = false, bool control = false)
    {
        editor->OnKeyDown(key, shift, control);
    }

    ComPtr<Platform::TextFactory> factory;
    ComPtr<Platform::TextFormat> format;
    ComPtr<TextEditor> editor;
};

} // namespace Zivi::Testing
