// The work shift at the factory: red items drop, the player catches them with a box that
// follows the pointer sideways. Opened by "Work"; closed by "Back" or by the first lost item.
#include "minigames.h"
#include "shell/assets.h"
#include "shell/game_state.h"
#include "world/world.h"

static constexpr float SPAWN_INTERVAL_SECONDS = 1.0f;
static constexpr int SPAWN_X_MIN = 200;
static constexpr int SPAWN_X_MAX = 800;
static constexpr float SPAWN_Y = 100.0f;
static constexpr float FALL_PIXELS_PER_SECOND = 100.0f;  // at speed factor 1
static constexpr float SPEED_GROWTH_PER_SECOND = 0.1f;
static constexpr float SPEED_MIN = 1.0f;
static constexpr float SPEED_MAX = 10.0f;
static constexpr float END_LINE_Y = 700.0f;
static constexpr float ITEM_RADIUS = 20.0f;
static constexpr Color ITEM_COLOR = RED;
static constexpr float BOX_SCALE = 0.25f;  // of the box picture's own size
static constexpr float BOX_Y = 600.0f;
static constexpr int CATCH_PAY = 1;

std::vector<Vector2> fallingItems;
float spawnTimer = SPAWN_INTERVAL_SECONDS;
float fallSpeed = SPEED_MIN;

void ResetWorkShift() {
    fallingItems.clear();
    spawnTimer = SPAWN_INTERVAL_SECONDS;
    fallSpeed = SPEED_MIN;
}

// The circle touches or overlaps the box: the box's nearest point is within the radius.
static bool Caught(Vector2 item, Rectangle box) {
    const float nearestX = Clamp(item.x, box.x, box.x + box.width);
    const float nearestY = Clamp(item.y, box.y, box.y + box.height);
    const float dx = item.x - nearestX;
    const float dy = item.y - nearestY;
    return dx * dx + dy * dy <= ITEM_RADIUS * ITEM_RADIUS;
}

void UpdateDrawWorkShift() {
    // Advance or spawn, never both: the spawning frame itself does not count down.
    const float dt = GetFrameTime();
    if (spawnTimer > 0.0f) {
        spawnTimer -= dt;
        for (Vector2& item : fallingItems) item.y += dt * (fallSpeed * FALL_PIXELS_PER_SECOND);
        fallSpeed = Clamp(fallSpeed + dt * SPEED_GROWTH_PER_SECOND, SPEED_MIN, SPEED_MAX);
    } else {
        const float x = static_cast<float>(GetRandomValue(SPAWN_X_MIN, SPAWN_X_MAX));
        spawnTimer = SPAWN_INTERVAL_SECONDS;
        fallingItems.push_back(Vector2{x, SPAWN_Y});
    }

    // "Back": a clean list and the starting speed; catches were paid as they happened.
    if (BackButton()) {
        activeMiniGame = NONE;
        fallingItems.clear();
        fallSpeed = SPEED_MIN;
        return;
    }

    // The factory over the play area.
    BeginPlayAreaClip();
    DrawTextureWhole(texFactoryBackground, PLAY_AREA);

    // The box follows the pointer sideways only.
    const float w = texBox.width * BOX_SCALE;
    const float h = texBox.height * BOX_SCALE;
    const Rectangle catcherRect = {FollowPointer(w, h).x, BOX_Y, w, h};
    DrawTextureWhole(texBox, catcherRect);

    // Each item: a lost one ends the shift but the pass goes on and the item stays listed.
    for (size_t i = 0; i < fallingItems.size();) {
        const Vector2 item = fallingItems[i];
        if (item.y > END_LINE_Y) {
            activeMiniGame = NONE;
            fallSpeed = SPEED_MIN;
        }
        DrawCircle(static_cast<int>(item.x), static_cast<int>(item.y), ITEM_RADIUS, ITEM_COLOR);
        if (Caught(item, catcherRect)) {
            player.cash = AddMoney(player.cash, CATCH_PAY);
            PlaySound(sndSelect);
            fallingItems.erase(fallingItems.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }

    // Done with the play area's clip.
    EndScissorMode();
}
