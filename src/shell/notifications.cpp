// The notification log.
#include "notifications.h"

#include "platform/platform.h"
#include "shell/speech.h"

// Pushing puts each message at the front and drops the oldest from the back, so drawing just walks
// the list downwards.
static constexpr int NOTIFICATION_X = 10;
static constexpr int NOTIFICATION_FONT_SIZE = NOTIFICATION_LINE_HEIGHT;
static constexpr Color NOTIFICATION_COLOR = {0, 255, 255, 255};

std::vector<std::string> notifications;

void PushNotification(std::string message) {
    if (notifications.size() >= MAX_NOTIFICATIONS) notifications.pop_back();
    // Spoken before the insert, which moves the text out of message.
    SayText(message);
    notifications.insert(notifications.begin(), std::move(message));
}

void DrawNotifications() {
    for (size_t i = 0; i < notifications.size(); ++i) {
        // Index 0 lands at y 20, index 4 at 100, ending at NOTIFICATION_LOG_BOTTOM, 120.
        DrawText(notifications[i].c_str(), NOTIFICATION_X, NOTIFICATION_LINE_HEIGHT * static_cast<int>(i + 1),
                 NOTIFICATION_FONT_SIZE, NOTIFICATION_COLOR);
    }
}
