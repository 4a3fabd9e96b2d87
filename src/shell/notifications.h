// The notification log: the game's short messages in the top-left corner, newest on top,
// five at most. Any code pushes; the main loop draws it once per frame, after everything else.
#pragma once

#include <string>
#include <vector>

inline constexpr int MAX_NOTIFICATIONS = 5;

extern std::vector<std::string> notifications;  // index 0 is the newest

void PushNotification(std::string message);
void DrawNotifications();
