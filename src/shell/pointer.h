// The game's own pointer, drawn over everything while keys or a gamepad steer it.
#pragma once

// Draws it at the pointer when the platform says the game must; nothing otherwise. Called last
// in a frame, so it stays a plain draw over a finished picture.
void DrawGamePointer();
