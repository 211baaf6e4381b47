// The page as the script runner: with `?replay` in its address, the page
// plays runner scripts that a test hands it, frame by frame at the script's
// frame time, and paints every frame on its canvas as it paints a game. The
// test reads the canvas at each `screenshot NAME` of the script, and the dump
// at the end, to compare with the window's pictures and the headless run.
#pragma once

// Takes the canvas (at most `max_pixel_ratio` canvas pixels per CSS pixel)
// and puts window.pawfuseReplay on the page; no player's game starts.
void start_replay(float max_pixel_ratio);

// The runner's dump of the script being replayed, or null when none is.
const char* replay_dump();
