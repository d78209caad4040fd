#pragma once
// The load screen: on confirmation the data file replaces the table.
void load();
