#pragma once
// The listing screen: every stored resume in one record table.
void output();
