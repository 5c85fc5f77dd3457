// The text tool's editor: owns the text of the box being typed into, the caret and the
// selection, answers keyboard, mouse and clipboard input and draws itself into the draw
// device's canvas through a TextRenderTarget. Positions are UTF-16 units of the text; line
// breaks are CR LF pairs. All editors of the process share one text.
//
// Threads: input comes from the window thread; Draw may also run on the frame path, so
// drawing and every change of the layout take the editor's lock.
#pragma once

#include <QString>
#include <cstdint>
#include <mutex>

#include "drawing/operations/font_record.h"
#include "drawing/text/drawing_effect.h"
#include "drawing/text/text_render_target.h"
#include "platform/graphics/text_factory.h"
#include "platform/window/messages.h"

namespace Zivi {

// Caret moves of TextEditor::SetSelection.
enum CaretMove : int {
    kMoveLeft = 0,
    kMoveRight = 1,
    kMoveUp = 2,
    kMoveDown = 3,
    kMoveLeftBy = 4,
    kMoveRightBy = 5,
    kMoveWordLeft = 6,
    kMoveWordRight = 7,
    kMoveLineStart = 8,
    kMoveLineEnd = 9,
    kMoveTextStart = 10,
    kMoveTextEnd = 11,
    kMoveAbsoluteLeading = 12,
    kMoveAbsoluteTrailing = 13,
    kMoveSelectAll = 14,
};

// The edit menu's commands.
inline constexpr UINT kEditCopy = 32771;
inline constexpr UINT kEditPaste = 32772;
inline constexpr UINT kEditCut = 32773;

// The effects' colours (ARGB).
inline constexpr std::uint32_t kPageBackgroundArgb = 0x88FFFFFF;
inline constexpr std::uint32_t kSelectionArgb = 0xFF87CEFA;
inline constexpr std::uint32_t kSelectionNonTextArgb = 0x8087CEFA;
inline constexpr std::uint32_t kCaretArgb = 0xFF000000;

class TextEditor : public IUnknown {
public:
    static constexpr IID kIid = MakeGuid("E2A4F7C1-9B35-4D08-86AF-3C1E5B7D9024");
    using Interfaces = InterfaceList<TextEditor>;

    TextEditor(HWND window, Platform::TextFormat *format, Platform::TextFactory *factory);

    HRESULT SetTextRenderTarget(TextRenderTarget *target);
    // Caret to the start, box 0 × 0 at its origin, everything selected, the fresh flag set.
    HRESULT ResetEditor();
    HRESULT GetText(QString *text);
    // size in pixels; applied to the whole text and kept as the caret's format.
    HRESULT SetFont(const FontRecord &font);
    // The colour effect of the whole text (the device gives opaque black).
    HRESULT SetTextEffect(DrawingEffect *effect);
    HRESULT SetLayoutBox(float x, float y, float width, float height, bool keep);
    // 1 when the point lies strictly inside the layout box.
    int HitTestBox(Platform::RenderTarget *target, float x, float y);
    HRESULT OnMouseButton(UINT message, float x, float y);
    HRESULT OnMouseMove(float x, float y);
    HRESULT OnChar(UINT character);
    // Reads Shift and Ctrl from the keyboard.
    HRESULT OnKeyDown(UINT key);
    HRESULT OnKeyDown(UINT key, bool shift, bool control);
    HRESULT OnEditCommand(UINT id);
    HRESULT Draw();
    HRESULT SetScale(float scale);
    HRESULT SetOffset(float x, float y);

    // Moves the caret (CaretMove); true when caret or anchor changed.
    bool SetSelection(int mode, std::uint32_t amount, bool extend, bool refreshFormat = true);

    // --- read-only views ---
    std::uint32_t CaretAnchor();
    // The caret's position including its trailing offset.
    std::uint32_t CaretPosition();
    Platform::RectF LayoutBox();
    // The caret rectangle in canvas pixels.
    Platform::RectF CaretRect();
    // The colour (ARGB) of the character before the caret.
    std::uint32_t CaretColor();
    // Where the input method shows its composition, in window pixels.
    Platform::Point2F CompositionPoint();

private:
    friend HRESULT CreateTextEditor(HWND, const QString &, Platform::TextFormat *,
        Platform::TextFactory *, ComPtr<TextEditor> *);
    struct Range {
        std::uint32_t start;
        std::uint32_t length;
    };
    Range SelectionRange() const;
    // The cluster holding the position (length 0 at the end of the text).
    Range ClusterAt(std::uint32_t position) const;
    HRESULT RebuildLayout(); // under lock_, after the text changed
    HRESULT InsertAt(std::uint32_t position, const QString &text);
    HRESULT DeleteRange(std::uint32_t position, std::uint32_t length);
    void DeleteSelection();
    void CopyToClipboard();
    void PasteFromClipboard();
    void SnapLeading(std::uint32_t position);
    void SnapTrailing(std::uint32_t position);
    void UpdateCaretFormat();
    void UpdateCaret();
    Platform::RectF CaretRectLocked() const;
    bool StandsInsideCrLf() const;

    mutable std::recursive_mutex lock_;
    HWND window_;
    ComPtr<Platform::TextFactory> factory_;
    ComPtr<Platform::TextFormat> format_;
    ComPtr<Platform::TextLayout> layout_;
    ComPtr<DrawingEffect> pageBackground_;
    ComPtr<DrawingEffect> selection_;
    ComPtr<DrawingEffect> selectionNonText_;
    ComPtr<DrawingEffect> caret_;
    ComPtr<DrawingEffect> textEffect_;
    ComPtr<TextRenderTarget> renderTarget_;
    Platform::RectF
        box_ {}; // left, top and the layout's maximum size as right - left, bottom - top
    std::uint32_t anchor_ = 0;
    std::uint32_t position_ = 0;
    std::uint32_t trailing_ = 0;
    FontRecord caretFont_ {};
    std::uint32_t caretColor_ = 0xFF000000;
    FontRecord font_ {};
    bool mouse_ = false;
    bool fresh_ = false;
    float scale_ = 1;
    Platform::Point2F offset_ {};
};

// A new editor of the shared text, laid out with the format, 1 × 1 in size.
HRESULT CreateTextEditor(HWND window, const QString &name, Platform::TextFormat *format,
    Platform::TextFactory *factory, ComPtr<TextEditor> *out);

} // namespace Zivi
