#pragma once
// The save screen: on confirmation the table replaces the data file.
void save();
