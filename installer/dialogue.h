#pragma once
// The installer's one pass: display set-up, banner, instruction page with the package
// test, the four questions, the extraction of the chosen player, the closing line.

// Clears the whole screen and writes banner rows 1 to 7.
void ShowBanner();
// Instruction page, package test, error page and retries. False when the user pressed
// Escape on either page.
bool InstructionScreen();
// Runs the whole dialogue and ends the program.
[[noreturn]] void RunInstaller();
