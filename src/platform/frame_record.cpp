// Recording a frame's drawing as plain commands, already through the camera.
#include "frame_record.h"

#include <algorithm>
#include <cmath>

#include "platform_internal.h"

// Screen position and scale of a point drawn now (through the camera in 2D mode).
static Vector2 ToScreen(Vector2 position, const Camera2D* camera) {
    return camera != nullptr ? GetWorldToScreen2D(position, *camera) : position;
}
// Lengths take only the zoom and angles only the rotation, while positions go through the full
// transform. With no camera these give 1 and 0, so callers multiply and add without a branch.
static float ToScreenScale(const Camera2D* camera) { return camera != nullptr ? camera->zoom : 1.0f; }
static float CameraTurn(const Camera2D* camera) { return camera != nullptr ? camera->rotation : 0.0f; }

// Fields a command does not use must stay at their defaults, because equality compares all of
// them. A stray value in an unused field would make two identical drawings count as different.
static FrameCommand Coloured(FrameOp op, Color color) {
    FrameCommand command;
    command.op = op;
    command.r = color.r;
    command.g = color.g;
    command.b = color.b;
    command.a = color.a;
    return command;
}

// Commands and text are emptied together, since each TEXT command holds an offset into the text.
void ClearFrameRecord(FrameRecord& frame) {
    frame.commands.clear();
    frame.text.clear();
}

void RecordClear(FrameRecord& frame, Color color) {
    frame.commands.push_back(Coloured(FrameOp::CLEAR, color));
}

// The corner goes through the camera and the size through the zoom alone: at zoom 2 a 30 x 10
// rectangle is recorded as 60 x 20. A negative size is kept as given, and CommandBounds sorts the
// edges later.
void RecordRectangle(FrameRecord& frame, Rectangle rec, Color color, const Camera2D* camera) {
    const float scale = ToScreenScale(camera);
    const Vector2 at = ToScreen(Vector2{rec.x, rec.y}, camera);
    FrameCommand command = Coloured(FrameOp::RECTANGLE, color);
    command.x = at.x;
    command.y = at.y;
    command.width = rec.width * scale;
    command.height = rec.height * scale;
    frame.commands.push_back(command);
}

void RecordCircle(FrameRecord& frame, Vector2 centre, float radius, Color color, const Camera2D* camera) {
    // A circle without a positive radius leaves no command, so adding or removing one does not
    // make two frames differ.
    if (radius <= 0.0f) return;
    const Vector2 at = ToScreen(centre, camera);
    FrameCommand command = Coloured(FrameOp::CIRCLE, color);
    command.x = at.x;
    command.y = at.y;
    command.width = radius * ToScreenScale(camera);
    frame.commands.push_back(command);
}

// A negative source size mirrors the picture along that axis.
void RecordTexture(FrameRecord& frame, unsigned int texture, Rectangle source, Rectangle dest, Vector2 origin,
                   float rotation, Color tint, const Camera2D* camera) {
    // The sign of the source size turns into a flip flag here, so the size recorded below is not
    // negative.
    FrameCommand command = Coloured(FrameOp::TEXTURE, tint);
    if (source.width < 0) {
        command.flip |= FLIP_HORIZONTAL;
        source.width = -source.width;
    }
    if (source.height < 0) {
        command.flip |= FLIP_VERTICAL;
        source.height = -source.height;
    }
    const float scale = ToScreenScale(camera);
    const Vector2 at = ToScreen(Vector2{dest.x, dest.y}, camera);
    command.texture = texture;
    // The source is cut to whole texels, dropping the fraction: 3.7 becomes 3. Two sources that
    // differ only in that fraction are therefore recorded as the same command.
    command.sourceX = static_cast<float>(static_cast<int>(source.x));
    command.sourceY = static_cast<float>(static_cast<int>(source.y));
    command.sourceWidth = static_cast<float>(static_cast<int>(source.width));
    command.sourceHeight = static_cast<float>(static_cast<int>(source.height));
    // The caller's destination is where the origin lands, but the command stores the top left
    // corner before turning. With screen position 100, origin 10 and zoom 2, x is 80 and centreX
    // is 20. The pivot x + centreX is then 100 again, which is how CommandBounds finds it.
    command.x = at.x - origin.x * scale;
    command.y = at.y - origin.y * scale;
    command.width = dest.width * scale;
    command.height = dest.height * scale;
    command.centreX = origin.x * scale;
    command.centreY = origin.y * scale;
    command.angle = rotation + CameraTurn(camera);
    frame.commands.push_back(command);
}

void RecordText(FrameRecord& frame, const char* text, Vector2 position, Vector2 origin, float rotation,
                float fontSize, float spacing, Color tint, const Camera2D* camera) {
    // This must come before the string_view is built, since building one from a null pointer is
    // undefined.
    if (text == nullptr) return;
    const float zoom = ToScreenScale(camera);
    const Vector2 at = ToScreen(position, camera);
    const std::string_view bytes(text);
    FrameCommand command = Coloured(FrameOp::TEXT, tint);
    command.x = at.x;
    command.y = at.y;
    command.width = fontSize * zoom;
    command.height = spacing * zoom;
    command.sourceX = origin.x * zoom;
    command.sourceY = origin.y * zoom;
    command.angle = rotation + CameraTurn(camera);
    // The start is the length of the text before the append below, so these lines must keep their
    // order. An empty string still records a command, of length 0.
    command.textStart = static_cast<uint32_t>(frame.text.size());
    command.textLength = static_cast<uint32_t>(bytes.size());
    frame.text.append(bytes);
    frame.commands.push_back(command);
}

// The clip is taken in target pixels and does not pass through a camera. A negative width or
// height becomes 0, which gives an empty clip under which the bounds of later shapes are empty
// too.
void RecordClip(FrameRecord& frame, int x, int y, int width, int height) {
    FrameCommand command;
    command.op = FrameOp::CLIP;
    command.x = static_cast<float>(x);
    command.y = static_cast<float>(y);
    command.width = static_cast<float>(width < 0 ? 0 : width);
    command.height = static_cast<float>(height < 0 ? 0 : height);
    frame.commands.push_back(command);
}

void RecordUnclip(FrameRecord& frame) {
    FrameCommand command;
    command.op = FrameOp::UNCLIP;
    frame.commands.push_back(command);
}

// The two records must be different objects, because the loop grows one command list while walking
// the other.
void AppendFrameRecord(FrameRecord& frame, const FrameRecord& from) {
    // Taken before any text is added, this is how far the appended bytes move. If frame already
    // holds 5 bytes, a text that started at 3 in from starts at 8 here.
    const auto textShift = static_cast<uint32_t>(frame.text.size());
    for (FrameCommand command : from.commands) {
        if (command.op == FrameOp::TEXT) command.textStart += textShift;
        frame.commands.push_back(command);
    }
    frame.text += from.text;
}

// The view points into the record's own text, so it holds only until that text is changed or
// cleared. The command must come from this same record, or its offsets mean nothing.
std::string_view CommandText(const FrameRecord& frame, const FrameCommand& command) {
    return std::string_view(frame.text).substr(command.textStart, command.textLength);
}

// ---------------------------------------------------------------------------------------------
// The changed area
// ---------------------------------------------------------------------------------------------

static constexpr int BOUNDS_MARGIN = 2;              // pixels around a shape for the rasteriser's rounding
static constexpr size_t MOST_CHANGED_RECTS = 16;     // beyond this, one rectangle around them all
static constexpr long long WHOLE_AREA_PERCENT = 60;  // a change this large redraws the picture whole

static bool IsEmpty(const PixelRect& rect) { return rect.width <= 0 || rect.height <= 0; }

// Rectangles that only share an edge have no common pixel: x 0 to 10 and x 10 to 15 give left =
// right = 10, hence the empty result. AddChange therefore keeps such neighbours apart.
PixelRect IntersectRects(const PixelRect& a, const PixelRect& b) {
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top) return PixelRect{0, 0, 0, 0};
    return PixelRect{left, top, right - left, bottom - top};
}

// Empty rectangles are not skipped here: one at 0, 0 would stretch the result to the corner.
// Callers pass only rectangles that hold pixels, which AddChange ensures by dropping empty ones
// first.
static PixelRect Around(const PixelRect& a, const PixelRect& b) {
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return PixelRect{left, top, right - left, bottom - top};
}

// The pixels of a box from (left, top) to (right, bottom) in floats, widened by the margin.
// Anything not finite may reach anywhere.
static PixelRect PixelsOf(float left, float top, float right, float bottom) {
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom))
        return PixelRect{-(1 << 20), -(1 << 20), 1 << 21, 1 << 21};
    // Rounding goes outward on both sides before the margin is added, so partly covered pixels
    // count. A span from 10.3 to 20.2 becomes 8 to 23.
    const auto low = [](float v) {
        return static_cast<int>(std::max(std::floor(v), -1.0e6f)) - BOUNDS_MARGIN;
    };
    const auto high = [](float v) {
        return static_cast<int>(std::min(std::ceil(v), 1.0e6f)) + BOUNDS_MARGIN;
    };
    return PixelRect{low(left), low(top), high(right) - low(left), high(bottom) - low(top)};
}

// The box around a local rectangle turned by angle degrees about pivot and placed at it.
static PixelRect TurnedBox(float pivotX, float pivotY, float left, float top, float right, float bottom,
                           float angle) {
    // An unturned box needs no trigonometry and keeps its exact edges.
    if (angle == 0.0f) return PixelsOf(pivotX + left, pivotY + top, pivotX + right, pivotY + bottom);
    const float radians = angle * 3.14159265358979f / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    const float xs[2] = {left, right};
    const float ys[2] = {top, bottom};
    // The low bit of i picks left or right and the high bit top or bottom, which visits all four
    // corners. The first corner sets the extremes, because starting from 0 would drag the box to
    // the picture's corner. For example, a box from -10, -20 to 10, 20 about pivot 50, 50 turned
    // by 90 degrees spans about 30 to 70 across and 40 to 60 down.
    for (int i = 0; i < 4; ++i) {
        const float lx = xs[i & 1];
        const float ly = ys[i >> 1];
        const float x = pivotX + lx * c - ly * s;
        const float y = pivotY + lx * s + ly * c;
        minX = i == 0 ? x : std::min(minX, x);
        maxX = i == 0 ? x : std::max(maxX, x);
        minY = i == 0 ? y : std::min(minY, y);
        maxY = i == 0 ? y : std::max(maxY, y);
    }
    return PixelsOf(minX, minY, maxX, maxY);
}

// The box of a text's glyphs, laid out as the renderer lays them out: from the top left, moved
// by -origin and turned about its position.
static PixelRect TextBox(const FrameRecord& frame, const FrameCommand& command) {
    const float size = command.width;
    const float scale = size / FONT_BASE_SIZE;
    // The line gap is given at the font's base size, so it is scaled like the glyphs.
    const float lineHeight = size + FONT_LINE_GAP * size / FONT_BASE_SIZE;
    float x = 0.0f;
    float y = 0.0f;
    bool any = false;
    float right = 0.0f;
    float bottom = 0.0f;
    const std::string_view text = CommandText(frame, command);
    for (size_t at = 0; at < text.size();) {
        // NextTextChar moves at past the character it reads, which is why the loop has no step of
        // its own.
        const char32_t ch = NextTextChar(text, at);
        if (ch == '\n') {
            x = 0.0f;
            y += lineHeight;
            continue;
        }
        const FontGlyph& glyph = GetFontGlyph(ch);
        // A space moves the pen but paints nothing, so trailing spaces do not widen the box.
        if (ch != ' ') {
            right = any ? std::max(right, x + glyph.width * scale) : x + glyph.width * scale;
            bottom = any ? std::max(bottom, y + size) : y + size;
            any = true;
        }
        // Spacing is added after the right edge is measured, so the gap behind the last glyph is
        // not counted.
        x += glyph.width * scale + command.height;
    }
    // Text of nothing but spaces and line breaks, or no text, touches no pixel.
    if (!any) return PixelRect{0, 0, 0, 0};
    // The origin is subtracted before turning, so the text's position stays the pivot.
    return TurnedBox(command.x, command.y, std::min(0.0f, right) - command.sourceX,
                     std::min(0.0f, bottom) - command.sourceY, std::max(0.0f, right) - command.sourceX,
                     std::max(0.0f, bottom) - command.sourceY, command.angle);
}

PixelRect CommandBounds(const FrameRecord& frame, const FrameCommand& command, PixelRect clip) {
    switch (command.op) {
        case FrameOp::CLEAR:
            return PixelRect{-(1 << 20), -(1 << 20), 1 << 21, 1 << 21};  // a clear ignores the clip
        case FrameOp::RECTANGLE:
            // Sorting the edges lets a rectangle with a negative size still give a proper box.
            return IntersectRects(clip, PixelsOf(std::min(command.x, command.x + command.width),
                                                 std::min(command.y, command.y + command.height),
                                                 std::max(command.x, command.x + command.width),
                                                 std::max(command.y, command.y + command.height)));
        case FrameOp::CIRCLE:
            return IntersectRects(clip, PixelsOf(command.x - command.width, command.y - command.width,
                                                 command.x + command.width, command.y + command.width));
        case FrameOp::TEXTURE:
            return IntersectRects(clip,
                                  TurnedBox(command.x + command.centreX, command.y + command.centreY,
                                            std::min(0.0f, command.width) - command.centreX,
                                            std::min(0.0f, command.height) - command.centreY,
                                            std::max(0.0f, command.width) - command.centreX,
                                            std::max(0.0f, command.height) - command.centreY, command.angle));
        case FrameOp::TEXT:
            return IntersectRects(clip, TextBox(frame, command));
        case FrameOp::CLIP:
        case FrameOp::UNCLIP:
            // A clip change paints nothing itself. Its effect shows in the commands after it,
            // whose clips then differ in SameCommand.
            break;
    }
    return PixelRect{0, 0, 0, 0};
}

// The clip in force at each command of a frame.
static void ClipsOf(const FrameRecord& frame, PixelRect picture, std::vector<PixelRect>& clips) {
    clips.clear();
    PixelRect clip = picture;
    for (const FrameCommand& command : frame.commands) {
        if (command.op == FrameOp::CLIP) {
            // A new clip replaces the one before and is cut only to the picture, so clips do not
            // nest. In an 800 x 600 picture, a clip at x 700 of width 200 keeps a width of 100.
            clip = IntersectRects(
                picture, PixelRect{static_cast<int>(command.x), static_cast<int>(command.y),
                                   static_cast<int>(command.width), static_cast<int>(command.height)});
        } else if (command.op == FrameOp::UNCLIP) {
            clip = picture;
        }
        // One entry is pushed for every command, clip commands included, so clips and commands
        // share their indexes.
        clips.push_back(clip);
    }
}

// The clip counts as part of the command, since the same shape under another clip leaves different
// pixels.
static bool SameCommand(const FrameRecord& a, const FrameCommand& ca, const PixelRect& clipA,
                        const FrameRecord& b, const FrameCommand& cb, const PixelRect& clipB) {
    // A text's place among the record's bytes is no part of what it draws.
    FrameCommand a2 = ca;
    FrameCommand b2 = cb;
    a2.textStart = b2.textStart = 0;
    // Lengths are compared with the other fields, so the bytes are read only for texts that
    // already match in everything else.
    return a2 == b2 && clipA.x == clipB.x && clipA.y == clipB.y && clipA.width == clipB.width &&
           clipA.height == clipB.height &&
           (ca.op != FrameOp::TEXT || CommandText(a, ca) == CommandText(b, cb));
}

// Adds a rectangle, merging every one it overlaps into one around them, so none overlap.
static void AddChange(std::vector<PixelRect>& area, PixelRect rect) {
    if (IsEmpty(rect)) return;
    for (size_t i = 0; i < area.size();) {
        if (!IsEmpty(IntersectRects(area[i], rect))) {
            rect = Around(area[i], rect);
            area.erase(area.begin() + static_cast<std::ptrdiff_t>(i));
            // The grown rectangle may now reach ones already passed, so the search starts over.
            // Take an area of 0, 9 and 20, 0, both 10 x 10, and add 5, 5 of 18 x 3. It misses the
            // first and merges with the second into 5, 0 of 25 x 10, which now overlaps the first.
            // Each restart removes one entry, so the loop ends.
            i = 0;
        } else {
            ++i;
        }
    }
    area.push_back(rect);
}

// Commands equal at the start and at the end of both frames are left out; between them, two
// runs of the same length are compared command by command, others change as a whole.
bool FindChangedArea(const FrameRecord& shown, const FrameRecord& next, int width, int height,
                     std::vector<PixelRect>& area) {
    area.clear();
    const auto beginsWithClear = [](const FrameRecord& frame) {
        return !frame.commands.empty() && frame.commands.front().op == FrameOp::CLEAR;
    };
    if (!beginsWithClear(shown) || !beginsWithClear(next)) return false;
    const PixelRect picture{0, 0, width, height};
    // The clip lists are static to reuse their memory between frames, so two calls must not run at
    // the same time.
    static std::vector<PixelRect> shownClips;
    static std::vector<PixelRect> nextClips;
    ClipsOf(shown, picture, shownClips);
    ClipsOf(next, picture, nextClips);
    const size_t shownCount = shown.commands.size();
    const size_t nextCount = next.commands.size();
    const auto same = [&](size_t i, size_t j) {
        return SameCommand(shown, shown.commands[i], shownClips[i], next, next.commands[j], nextClips[j]);
    };
    size_t prefix = 0;
    while (prefix < shownCount && prefix < nextCount && same(prefix, prefix)) ++prefix;
    size_t suffix = 0;
    // Counting only what the prefix left over keeps a command from being matched from both ends.
    // If one command is inserted, as in A B against A X B, prefix and suffix are both 1 and only X
    // remains.
    while (suffix < shownCount - prefix && suffix < nextCount - prefix &&
           same(shownCount - 1 - suffix, nextCount - 1 - suffix))
        ++suffix;

    const auto add = [&](const FrameRecord& frame, size_t i, const std::vector<PixelRect>& clips) {
        AddChange(area, IntersectRects(picture, CommandBounds(frame, frame.commands[i], clips[i])));
    };
    const size_t shownEnd = shownCount - suffix;
    const size_t nextEnd = nextCount - suffix;
    // With equal counts, commands pair up by index, and equal ones in the middle are left out as
    // well.
    if (shownEnd - prefix == nextEnd - prefix) {
        for (size_t i = prefix; i < shownEnd; ++i) {
            if (same(i, i)) continue;
            // Both places are needed: the old one to uncover what lay beneath, the new one to draw
            // the shape.
            add(shown, i, shownClips);
            add(next, i, nextClips);
        }
    } else {
        for (size_t i = prefix; i < shownEnd; ++i) add(shown, i, shownClips);
        for (size_t i = prefix; i < nextEnd; ++i) add(next, i, nextClips);
    }

    // The single box may cover far more than the pieces did, so this comes before the sum that
    // decides on a full redraw.
    if (area.size() > MOST_CHANGED_RECTS) {
        PixelRect around = area.front();
        for (const PixelRect& rect : area) around = Around(around, rect);
        area.assign(1, around);
    }
    long long changed = 0;
    // Because the rectangles do not overlap, their sizes add up without counting a pixel twice.
    for (const PixelRect& rect : area) changed += static_cast<long long>(rect.width) * rect.height;
    // In an 800 x 600 picture the limit is 288000 pixels, and reaching it exactly already returns
    // false. Identical frames give true with an empty area, while a new clear colour covers the
    // picture and gives false. The 64-bit product leaves room for the factor of 100.
    return changed * 100 < static_cast<long long>(width) * height * WHOLE_AREA_PERCENT;
}
