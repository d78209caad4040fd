#pragma once
// The statistics screen: resumes counted in all, by education level and by
// job intention.
void statistics();
