/*
 * Keeps one text for the whole process and lets each editor edit it and lay it out. Every change
 * goes through InsertAt or DeleteRange. These change the shared text under its own lock and then
 * rebuild this editor's layout from a fresh copy, after which the caller moves the caret with
 * SetSelection. Mouse, character, key and edit-menu input all come down to inserts, deletes,
 * clipboard transfers and SetSelection calls. Wherever both locks are held, lock_ is taken before
 * the shared-text lock. lock_ is recursive, so the input handlers can call DeleteSelection,
 * InsertAt and SetSelection while already holding it.
 */
#include "drawing/text/text_editor.h"

#include <algorithm>
#include <new>

#include "platform/editing/clipboard_text.h"
#include "platform/window/window_api.h"

namespace Zivi {

namespace {

    // The one text that every editor of the process edits.
    std::recursive_mutex &SharedTextLock()
    {
        // A function-local static is built on first use, so every editor gets the same mutex
        // however early it is first called.
        static std::recursive_mutex lock;
        return lock;
    }
    // Read or change this only while holding SharedTextLock; InsertAt and DeleteRange are the only
    // writers here.
    QString &SharedText()
    {
        static QString text;
        return text;
    }
    // Returns a copy so the caller can lay it out after the lock is released without seeing later
    // edits.
    QString CopyOfSharedText()
    {
        std::lock_guard lock(SharedTextLock());
        return SharedText();
    }

    // Covers every UTF-16 unit, e.g. "ab\r\n" gives start 0, length 4.
    Platform::TextRange Whole(const QString &text)
    {
        return { 0, static_cast<std::uint32_t>(text.size()) };
    }

    // Values outside their accepted range are clamped: style to 0..2 and stretch to 1..9, so a
    // stretch of 12 is applied as 9. An empty family name or a size of 0 or less leaves the
    // format's own value in place.
    void ApplyFont(Platform::TextLayout *layout, const FontRecord &font, Platform::TextRange range)
    {
        if (font.familyName[0]) layout->SetFontFamilyName(font.Family(), range);
        layout->SetLocaleName(font.Locale(), range);
        layout->SetFontWeight(font.weight, range);
        layout->SetFontStyle(static_cast<Platform::FontStyle>(std::clamp(font.style, 0, 2)), range);
        layout->SetFontStretch(std::clamp(font.stretch, 1, 9), range);
        if (font.size > 0) layout->SetFontSize(font.size, range);
        layout->SetUnderline(font.underline != 0, range);
        layout->SetStrikethrough(font.strikethrough != 0, range);
    }

    // UTF-16 high (leading) surrogate range; IsLowSurrogate below is the trailing half.
    constexpr bool IsHighSurrogate(char16_t unit)
    {
        return unit >= 0xD800 && unit <= 0xDBFF;
    }
    constexpr bool IsLowSurrogate(char16_t unit)
    {
        return unit >= 0xDC00 && unit <= 0xDFFF;
    }

} // namespace

// Copies the format's font into font_ and into caretFont_, so both match the base format before
// any text is styled.
TextEditor::TextEditor(HWND window, Platform::TextFormat *format, Platform::TextFactory *factory)
    : window_(window)
    , factory_(factory)
    , format_(format)
{
    const Platform::FontDescription &base = format->Font();
    font_.SetFamily(base.family);
    font_.SetLocale(base.locale);
    font_.size = base.size;
    font_.weight = base.weight;
    font_.stretch = base.stretch;
    font_.style = static_cast<std::int32_t>(base.style);
    caretFont_ = font_;
}

// name is ignored. *out is cleared first and only set on success, so any failed step leaves it
// null and the partly built editor is released with the local ComPtr.
HRESULT CreateTextEditor(HWND window, const QString & /*name*/, Platform::TextFormat *format,
    Platform::TextFactory *factory, ComPtr<TextEditor> *out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!format || !factory) return E_INVALIDARG;
    ComPtr<TextEditor> editor(new (std::nothrow) SharedObject<TextEditor>(window, format, factory));
    if (!editor) return E_OUTOFMEMORY;
    // The first layout is 1 × 1; SetLayoutBox later rebuilds it at the real box size.
    HRESULT hr = factory->CreateTextLayout(CopyOfSharedText(), format, 1, 1, &editor->layout_);
    if (FAILED(hr)) return hr;
    if (FAILED(CreateDrawingEffect(kPageBackgroundArgb, &editor->pageBackground_))
        || FAILED(CreateDrawingEffect(kSelectionArgb, &editor->selection_))
        || FAILED(CreateDrawingEffect(kSelectionNonTextArgb, &editor->selectionNonText_))
        || FAILED(CreateDrawingEffect(kCaretArgb, &editor->caret_)))
        return E_OUTOFMEMORY;
    // Reads the format at position 0 of the new layout, since the caret starts at 0.
    editor->UpdateCaretFormat();
    *out = std::move(editor);
    return S_OK;
}

HRESULT TextEditor::SetTextRenderTarget(TextRenderTarget *target)
{
    std::lock_guard lock(lock_);
    // Replaces any earlier target; Draw returns E_FAIL while none is set.
    renderTarget_ = ComPtr<TextRenderTarget>(target);
    return S_OK;
}

// The shared text itself is kept, so after a reset any existing text is laid out in a zero-size
// box and then selected whole. fresh_ makes the next SetLayoutBox without keep select all again.
HRESULT TextEditor::ResetEditor()
{
    {
        std::lock_guard lock(lock_);
        anchor_ = position_ = trailing_ = 0;
        box_.right = box_.left;
        box_.bottom = box_.top;
        fresh_ = true;
        const HRESULT hr = RebuildLayout();
        if (FAILED(hr)) return hr;
    }
    SetSelection(kMoveSelectAll, 0, false);
    return S_OK;
}

HRESULT TextEditor::GetText(QString *text)
{
    if (!text) return E_POINTER;
    *text = CopyOfSharedText();
    return S_OK;
}

// Restyles the current layout in place without a rebuild; RebuildLayout reapplies font_ after
// later edits. UpdateCaret moves the input-method caret because the new size can move the caret.
HRESULT TextEditor::SetFont(const FontRecord &font)
{
    std::lock_guard lock(lock_);
    font_ = font;
    caretFont_ = font;
    const QString text = layout_->GetText();
    ApplyFont(layout_.Get(), font_, Whole(text));
    UpdateCaret();
    return S_OK;
}

HRESULT TextEditor::SetTextEffect(DrawingEffect *effect)
{
    std::lock_guard lock(lock_);
    textEffect_ = ComPtr<DrawingEffect>(effect);
    // textEffect_ is kept so RebuildLayout can colour the whole text again after each edit;
    // UpdateCaretFormat then rereads the caret colour.
    layout_->SetDrawingEffect(effect, Whole(layout_->GetText()));
    UpdateCaretFormat();
    return S_OK;
}

// Negative sizes become 0, e.g. (10, 20, -5, 30) gives a box from (10, 20) to (10, 50). fresh_ is
// consumed only by a call without keep.
HRESULT TextEditor::SetLayoutBox(float x, float y, float width, float height, bool keep)
{
    bool selectAll = false;
    {
        std::lock_guard lock(lock_);
        if (fresh_ && !keep) {
            selectAll = true;
            fresh_ = false;
        }
        box_ = { x, y, x + std::max(width, 0.0f), y + std::max(height, 0.0f) };
        const HRESULT hr = RebuildLayout();
        if (FAILED(hr)) return hr;
    }
    // Called after the inner scope; SetSelection takes lock_ itself.
    if (selectAll) SetSelection(kMoveSelectAll, 0, false);
    return S_OK;
}

int TextEditor::HitTestBox(Platform::RenderTarget * /*target*/, float x, float y)
{
    std::lock_guard lock(lock_);
    // Strict comparisons, so points on the edge and any point of a zero-size box give 0.
    return x > box_.left && x < box_.right && y > box_.top && y < box_.bottom ? 1 : 0;
}

// Caller holds lock_. On failure layout_ keeps the old layout.
HRESULT TextEditor::RebuildLayout()
{
    // A new layout of the whole text at the box size; the font applies to everything and
    // each character keeps the colour it had (the device's text effect where it had none).
    const QString text = CopyOfSharedText();
    ComPtr<Platform::TextLayout> layout;
    const HRESULT hr = factory_->CreateTextLayout(
        text, format_.Get(), box_.right - box_.left, box_.bottom - box_.top, &layout);
    if (FAILED(hr)) return hr;
    ApplyFont(layout.Get(), font_, Whole(text));
    if (textEffect_) layout->SetDrawingEffect(textEffect_.Get(), Whole(text));
    layout_ = std::move(layout);
    return S_OK;
}

// Positions past the end are clamped, e.g. 10 on a 4-unit text inserts at 4. Only this editor's
// layout is rebuilt afterwards.
HRESULT TextEditor::InsertAt(std::uint32_t position, const QString &inserted)
{
    std::lock_guard lock(lock_);
    {
        std::lock_guard textLock(SharedTextLock());
        QString &text = SharedText();
        position = std::min<std::uint32_t>(position, static_cast<std::uint32_t>(text.size()));
        try {
            text.insert(position, inserted);
        } catch (const std::bad_alloc &) {
            // Returns before RebuildLayout, so the layout is not rebuilt for a failed insert.
            return E_OUTOFMEMORY;
        }
    }
    return RebuildLayout();
}

// A start at or past the end is a no-op returning S_OK without a rebuild. The length is clipped to
// the end, e.g. text of 5 units, position 3, length 10 removes 2.
HRESULT TextEditor::DeleteRange(std::uint32_t position, std::uint32_t length)
{
    std::lock_guard lock(lock_);
    {
        std::lock_guard textLock(SharedTextLock());
        QString &text = SharedText();
        if (position >= static_cast<std::uint32_t>(text.size())) return S_OK;
        text.remove(position,
            std::min<std::uint32_t>(length, static_cast<std::uint32_t>(text.size()) - position));
    }
    return RebuildLayout();
}

// Orders anchor and caret either way round, e.g. anchor 7 and caret 3 give start 3, length 4.
TextEditor::Range TextEditor::SelectionRange() const
{
    const std::uint32_t caret = position_ + trailing_;
    const std::uint32_t start = std::min(anchor_, caret);
    return { start, std::max(anchor_, caret) - start };
}

// After the delete the caret lands at the range start with the anchor collapsed onto it; nothing
// happens for an empty selection.
void TextEditor::DeleteSelection()
{
    std::lock_guard lock(lock_);
    const Range range = SelectionRange();
    if (range.length == 0) return;
    if (SUCCEEDED(DeleteRange(range.start, range.length)))
        SetSelection(kMoveAbsoluteLeading, range.start, false);
}

// Only a left-button press acts. The point is made relative to the box before hit testing, and
// Shift extends from the current anchor. mouse_ lets later moves drag the selection.
HRESULT TextEditor::OnMouseButton(UINT message, float x, float y)
{
    if (message != WM_LBUTTONDOWN) return S_OK;
    std::lock_guard lock(lock_);
    mouse_ = true;
    bool trailing = false;
    bool inside = false;
    Platform::HitTestMetrics hit;
    const HRESULT hr = layout_->HitTestPoint(x - box_.left, y - box_.top, &trailing, &inside, &hit);
    if (FAILED(hr)) return hr;
    // The high bit of GetKeyState is set while the key is held down.
    const bool shift = (Platform::GetKeyState(static_cast<int>(VK_SHIFT)) & 0x8000) != 0;
    SetSelection(trailing ? kMoveAbsoluteTrailing : kMoveAbsoluteLeading, hit.textPosition, shift);
    return S_OK;
}

HRESULT TextEditor::OnMouseMove(float x, float y)
{
    std::lock_guard lock(lock_);
    if (!mouse_) return S_OK;
    bool trailing = false;
    bool inside = false;
    Platform::HitTestMetrics hit;
    const HRESULT hr = layout_->HitTestPoint(x - box_.left, y - box_.top, &trailing, &inside, &hit);
    if (FAILED(hr)) return hr;
    // extend is true, so the anchor stays where the press put it.
    SetSelection(trailing ? kMoveAbsoluteTrailing : kMoveAbsoluteLeading, hit.textPosition, true);
    return S_OK;
}

HRESULT TextEditor::OnChar(UINT character)
{
    // Control characters below 32 are dropped except tab (9); Enter arrives through OnKeyDown
    // instead.
    if (character < 32 && character != 9) return S_OK;
    std::lock_guard lock(lock_);
    DeleteSelection();
    QString inserted;
    // Code points above 0xFFFF become a surrogate pair, e.g. 0x1F600 gives value 0xF600, high
    // 0xD800 + 0x3D = 0xD83D and low 0xDC00 + 0x200 = 0xDE00.
    if (character > 0xFFFF) {
        const UINT value = character - 0x10000;
        inserted.append(QChar(static_cast<char16_t>(0xD800 + (value >> 10))));
        inserted.append(QChar(static_cast<char16_t>(0xDC00 + (value & 0x3FF))));
    } else {
        inserted.append(QChar(static_cast<char16_t>(character)));
    }
    const HRESULT hr = InsertAt(position_ + trailing_, inserted);
    if (FAILED(hr)) return hr;
    // Moves by one cluster, so a surrogate pair is stepped over whole. refreshFormat false keeps
    // caretFont_ and caretColor_ as they were instead of rereading them from the layout.
    SetSelection(kMoveRight, 1, false, false);
    return S_OK;
}

HRESULT TextEditor::OnKeyDown(UINT key)
{
    const bool shift = (Platform::GetKeyState(static_cast<int>(VK_SHIFT)) & 0x8000) != 0;
    const bool control = (Platform::GetKeyState(static_cast<int>(VK_CONTROL)) & 0x8000) != 0;
    return OnKeyDown(key, shift, control);
}

HRESULT TextEditor::OnKeyDown(UINT key, bool shift, bool control)
{
    std::lock_guard lock(lock_);
    switch (key) {
    // With no selection, removes two units when the caret follows a surrogate pair or a CR LF,
    // else one. For example, "a\r\n" with the caret at 3 deletes units 1..2 and leaves the caret
    // at 1.
    case VK_BACK: {
        const Range range = SelectionRange();
        if (range.length) {
            DeleteSelection();
            break;
        }
        const std::uint32_t caret = position_ + trailing_;
        if (caret == 0) break;
        const QString text = layout_->GetText();
        std::uint32_t count = 1;
        if (caret >= 2) {
            const char16_t before = text.at(caret - 1).unicode();
            const char16_t twoBefore = text.at(caret - 2).unicode();
            if ((IsLowSurrogate(before) && IsHighSurrogate(twoBefore))
                || (before == u'\n' && twoBefore == u'\r'))
                count = 2;
        }
        if (SUCCEEDED(DeleteRange(caret - count, count)))
            SetSelection(kMoveAbsoluteLeading, caret - count, false);
        break;
    }
    // Inserts CR LF and places the caret after both units, so it never rests between them.
    case VK_RETURN: {
        DeleteSelection();
        const std::uint32_t caret = position_ + trailing_;
        if (SUCCEEDED(InsertAt(caret, QStringLiteral("\r\n"))))
            SetSelection(kMoveAbsoluteLeading, caret + 2, false);
        break;
    }
    // Ctrl turns a line move into a text move; Shift keeps the anchor and so extends the
    // selection.
    case VK_END:
        SetSelection(control ? kMoveTextEnd : kMoveLineEnd, 0, shift);
        break;
    case VK_HOME:
        SetSelection(control ? kMoveTextStart : kMoveLineStart, 0, shift);
        break;
    case VK_LEFT:
        SetSelection(control ? kMoveWordLeft : kMoveLeft, 0, shift);
        break;
    case VK_RIGHT:
        SetSelection(control ? kMoveWordRight : kMoveRight, 0, shift);
        break;
    case VK_UP:
        SetSelection(kMoveUp, 0, shift);
        break;
    case VK_DOWN:
        SetSelection(kMoveDown, 0, shift);
        break;
    case VK_INSERT:
        // Ctrl is checked first, so Ctrl+Shift+Insert copies.
        if (control)
            CopyToClipboard();
        else if (shift)
            PasteFromClipboard();
        break;
    // With no selection, deletes the whole span HitTestTextPosition reports at the caret; when
    // that span has length 0 nothing is deleted.
    case VK_DELETE: {
        const Range range = SelectionRange();
        if (range.length) {
            DeleteSelection();
            break;
        }
        const std::uint32_t caret = position_ + trailing_;
        float x = 0;
        float y = 0;
        Platform::HitTestMetrics hit;
        layout_->HitTestTextPosition(caret, false, &x, &y, &hit);
        if (hit.length && SUCCEEDED(DeleteRange(hit.textPosition, hit.length)))
            SetSelection(kMoveAbsoluteLeading, hit.textPosition, false);
        break;
    }
    // Letter cases match virtual-key codes, which equal the upper-case ASCII letters.
    case 'A':
        if (control) SetSelection(kMoveSelectAll, 0, false);
        break;
    case 'C':
        if (control) CopyToClipboard();
        break;
    case 'V':
        if (control) PasteFromClipboard();
        break;
    case 'X':
        // With an empty selection the copy does nothing and DeleteSelection does nothing either.
        if (control) {
            CopyToClipboard();
            DeleteSelection();
        }
        break;
    default:
        break;
    }
    return S_OK;
}

// Unknown ids give E_INVALIDARG, unlike OnKeyDown, which returns S_OK for any key.
HRESULT TextEditor::OnEditCommand(UINT id)
{
    std::lock_guard lock(lock_);
    switch (id) {
    case kEditCopy:
        CopyToClipboard();
        break;
    case kEditPaste:
        PasteFromClipboard();
        break;
    case kEditCut:
        CopyToClipboard();
        DeleteSelection();
        break;
    default:
        return E_INVALIDARG;
    }
    return S_OK;
}

void TextEditor::CopyToClipboard()
{
    const Range range = SelectionRange();
    if (range.length == 0) return;
    // Takes the units from the layout's copy of the text; an empty selection leaves the clipboard
    // untouched.
    Platform::SetClipboardText(layout_->GetText().mid(range.start, range.length));
}

void TextEditor::PasteFromClipboard()
{
    DeleteSelection();
    QString pasted;
    // A failed read or a failed insert clears pasted, so the caret then moves by 0.
    if (!Platform::GetClipboardText(&pasted)) pasted.clear();
    if (!pasted.isEmpty() && FAILED(InsertAt(position_ + trailing_, pasted))) pasted.clear();
    // Moves past what was pasted, e.g. 3 units at caret 2 give caret 5, pushed on to a cluster end
    // if 5 falls inside one. With nothing pasted, the anchor still collapses onto the caret.
    SetSelection(kMoveRightBy, static_cast<std::uint32_t>(pasted.size()), false);
}

} // namespace Zivi
