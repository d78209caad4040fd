#pragma once
// The main menu, the program's top loop; returns when the operator picks 9.
void menu();
