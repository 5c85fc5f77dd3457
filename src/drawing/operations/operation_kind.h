// Kinds of drawing operation (shared with the tool numbers), interaction modes and the cursor
// icons that a hit test asks for.
#pragma once

#include <cstdint>

namespace Zivi {

enum class OperationKind : std::int32_t {
    None = 0,
    Freehand = 1,
    Arrow = 2,
    Eraser = 3,
    EraseArea = 4,
    Line = 5,
    Rectangle = 6,
    Ellipse = 7,
    TextBox = 8,
    Selection = 9,
    CutHole = 10,
    PastedImage = 11,
    // There is no kind 12.
    ImportedImage = 13,
};

enum InteractionMode : int {
    kInteractionIdle = 0,
    kInteractionMoving = 1,
    kInteractionResizing = 2,
    kInteractionSelected = 3,
};

// Cursor icon resources: over the body while pressing, while hovering, over a handle.
inline constexpr int kCursorBodyPressed = 261;
inline constexpr int kCursorBodyHover = 262;
inline constexpr int kCursorHandle = 263;

// Kinds with eight box handles (the shapes that are resized by their corners and edges).
constexpr bool HasBoxHandles(OperationKind kind)
{
    switch (kind) {
    case OperationKind::Rectangle:
    case OperationKind::Ellipse:
    case OperationKind::TextBox:
    case OperationKind::Selection:
    case OperationKind::CutHole:
    case OperationKind::PastedImage:
    case OperationKind::ImportedImage:
        return true;
    default:
        return false;
    }
}

// Kinds whose handle positions follow their points.
constexpr bool TracksHandles(OperationKind kind)
{
    return HasBoxHandles(kind) || kind == OperationKind::Arrow || kind == OperationKind::Line;
}

} // namespace Zivi
