// The notification log: the game's short messages in the top-left corner, newest on top,
// five at most. Any code pushes; the main loop draws it once per frame, after everything else.
// Each line pushed is also said, when speech is on.
#pragma once

#include <string>
#include <vector>

inline constexpr int MAX_NOTIFICATIONS = 5;
inline constexpr int NOTIFICATION_LINE_HEIGHT = 20;  // and the font size: lines touch

// The first pixel row below the log's lowest line. The log stays over everything, so a score
// that must stay readable is drawn from here down.
inline constexpr int NOTIFICATION_LOG_BOTTOM = NOTIFICATION_LINE_HEIGHT * (MAX_NOTIFICATIONS + 1);

extern std::vector<std::string> notifications;  // index 0 is the newest

void PushNotification(std::string message);
void DrawNotifications();
