// The sound demonstration: a tone and a short mixed sequence played through the sound output
// chosen on the platform (the real device, or the capture device in tests).
#pragma once

// Starts the window thread, the timer and sound, plays the demonstration and stops them again;
// 0, or 1 when sound could not start.
int playsounddemo();
