// A frame's drawing written down instead of drawn: each call of the frame, already through the
// camera, as one plain command. The SDL layer records every frame, compares it with the frame
// on screen, and renders and presents only a frame that differs, so a still screen costs
// nothing but its input and its clock. Nothing here touches SDL, so the tests check it whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform.h"
#include "platform_internal.h"

enum class FrameOp : uint8_t {
    CLEAR,      // the whole target in color
    RECTANGLE,  // x, y, width, height filled with color
    CIRCLE,     // a disc of radius width about x, y in color
    TEXTURE,    // source of texture into x, y, width, height, turned by angle about centre, tinted
    TEXT,       // text at x, y: size in width, spacing in height, origin in source x and y
    CLIP,       // from here on only x, y, width, height is drawn
    UNCLIP,     // from here on the whole target
};

inline constexpr unsigned int FLIP_HORIZONTAL = 1;
inline constexpr unsigned int FLIP_VERTICAL = 2;

struct FrameCommand {
    FrameOp op = FrameOp::CLEAR;
    uint8_t flip = 0;  // TEXTURE: FLIP_HORIZONTAL and FLIP_VERTICAL
    uint8_t r = 0;     // colour, or the tint of a texture or text
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
    unsigned int texture = 0;  // TEXTURE: the texture's id
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float sourceX = 0.0f;
    float sourceY = 0.0f;
    float sourceWidth = 0.0f;
    float sourceHeight = 0.0f;
    float angle = 0.0f;  // degrees
    float centreX = 0.0f;
    float centreY = 0.0f;
    uint32_t textStart = 0;  // TEXT: where its bytes start in the record's text
    uint32_t textLength = 0;

    bool operator==(const FrameCommand&) const = default;
};

struct FrameRecord {
    std::vector<FrameCommand> commands;
    std::string text;  // the bytes of every TEXT command, one after another

    bool operator==(const FrameRecord&) const = default;
};

// Empties the record for the next frame, keeping its memory.
void ClearFrameRecord(FrameRecord& frame);

// The drawing calls of the platform, written down. camera is the 2D camera in force, or
// nullptr outside BeginMode2D/EndMode2D.
void RecordClear(FrameRecord& frame, Color color);
void RecordRectangle(FrameRecord& frame, Rectangle rec, Color color, const Camera2D* camera);
void RecordCircle(FrameRecord& frame, Vector2 centre, float radius, Color color, const Camera2D* camera);
void RecordTexture(FrameRecord& frame, unsigned int texture, Rectangle source, Rectangle dest, Vector2 origin,
                   float rotation, Color tint, const Camera2D* camera);
void RecordText(FrameRecord& frame, const char* text, Vector2 position, Vector2 origin, float rotation,
                float fontSize, float spacing, Color tint, const Camera2D* camera);
void RecordClip(FrameRecord& frame, int x, int y, int width, int height);
void RecordUnclip(FrameRecord& frame);

// Every command of from after those frame holds, as if drawn again.
void AppendFrameRecord(FrameRecord& frame, const FrameRecord& from);

// The text of a TEXT command.
std::string_view CommandText(const FrameRecord& frame, const FrameCommand& command);

// ---------------------------------------------------------------------------------------------
// The changed area: where a frame differs from the frame on screen
// ---------------------------------------------------------------------------------------------

// The pixels both rectangles hold, or an empty rectangle.
PixelRect IntersectRects(const PixelRect& a, const PixelRect& b);

// The pixels a drawing command may touch, clipped to the clip in force and the picture, or an
// empty rectangle. A margin of a pixel around each shape covers the rasteriser's rounding.
PixelRect CommandBounds(const FrameRecord& frame, const FrameCommand& command, PixelRect clip);

// Where next differs from shown in a picture of width x height, as a few rectangles that do
// not overlap: each command that differs, or has a different clip, brings the area it
// touched in either frame. False when the whole picture is better drawn again: the frames
// differ almost everywhere, or either does not begin by clearing the picture (then what it
// leaves depends on the picture before it).
bool FindChangedArea(const FrameRecord& shown, const FrameRecord& next, int width, int height,
                     std::vector<PixelRect>& area);
