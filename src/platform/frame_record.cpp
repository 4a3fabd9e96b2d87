// Recording a frame's drawing as plain commands, already through the camera.
#include "frame_record.h"

#include "platform_internal.h"

// Screen position and scale of a point drawn now (through the camera in 2D mode).
static Vector2 ToScreen(Vector2 position, const Camera2D* camera) {
    return camera != nullptr ? GetWorldToScreen2D(position, *camera) : position;
}
static float ToScreenScale(const Camera2D* camera) { return camera != nullptr ? camera->zoom : 1.0f; }
static float CameraTurn(const Camera2D* camera) { return camera != nullptr ? camera->rotation : 0.0f; }

static FrameCommand Coloured(FrameOp op, Color color) {
    FrameCommand command;
    command.op = op;
    command.r = color.r;
    command.g = color.g;
    command.b = color.b;
    command.a = color.a;
    return command;
}

void ClearFrameRecord(FrameRecord& frame) {
    frame.commands.clear();
    frame.text.clear();
}

void RecordClear(FrameRecord& frame, Color color) {
    frame.commands.push_back(Coloured(FrameOp::CLEAR, color));
}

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
    command.sourceX = static_cast<float>(static_cast<int>(source.x));
    command.sourceY = static_cast<float>(static_cast<int>(source.y));
    command.sourceWidth = static_cast<float>(static_cast<int>(source.width));
    command.sourceHeight = static_cast<float>(static_cast<int>(source.height));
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
    command.textStart = static_cast<uint32_t>(frame.text.size());
    command.textLength = static_cast<uint32_t>(bytes.size());
    frame.text.append(bytes);
    frame.commands.push_back(command);
}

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

std::string_view CommandText(const FrameRecord& frame, const FrameCommand& command) {
    return std::string_view(frame.text).substr(command.textStart, command.textLength);
}
