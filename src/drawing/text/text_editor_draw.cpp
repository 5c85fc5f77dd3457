// The editor drawn into its text render target: the page background of the box, selection
// highlights, the caret and the text.
#include <vector>

#include "drawing/text/text_editor.h"

namespace Zivi {

HRESULT TextEditor::Draw()
{
    std::lock_guard lock(lock_);
    if (!renderTarget_) return E_FAIL;
    TextRenderTarget *target = renderTarget_.Get();
    const Platform::Matrix3x2 saved = target->GetTransform();
    // The editor's own view transform is the identity: the target's transform stands.
    target->SetTransform(saved);

    target->FillRectangle(box_, pageBackground_.Get());
    target->PushAxisAlignedClip(box_);

    const Range range = SelectionRange();
    std::vector<Platform::HitTestMetrics> ranges;
    if (range.length) {
        layout_->HitTestTextRange(range.start, range.length, box_.left, box_.top, &ranges);
        target->SetAntialiasing(false);
        for (const Platform::HitTestMetrics &r : ranges)
            if (r.isText)
                target->FillRectangle(
                    { r.left, r.top, r.left + r.width, r.top + r.height }, selection_.Get());
        target->SetAntialiasing(true);
    }

    target->SetAntialiasing(false);
    target->FillRectangle(CaretRectLocked(), caret_.Get());
    target->SetAntialiasing(true);

    const HRESULT hr = target->DrawTextLayout(layout_.Get(), { box_.left, box_.top });

    if (!ranges.empty()) {
        target->SetAntialiasing(false);
        for (const Platform::HitTestMetrics &r : ranges)
            if (!r.isText)
                target->FillRectangle(
                    { r.left, r.top, r.left + std::max(r.width, 4.0f * scale_), r.top + r.height },
                    selectionNonText_.Get());
        target->SetAntialiasing(true);
    }

    target->PopAxisAlignedClip();
    target->SetTransform(saved);
    return hr;
}

} // namespace Zivi
