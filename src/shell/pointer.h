// The game's own pointer, drawn over everything while keys or a gamepad steer it.
#pragma once

// Draws it at the pointer when the platform says the game must; nothing otherwise. Called last
// in a frame, so it stays a plain draw over a finished picture.
void DrawGamePointer();

// How far right of the pointer a label shown at its tip starts, so that the arrow covers none
// of it: the arrow's width while the game draws its pointer, nothing under the system's.
int PointerLabelShift();
