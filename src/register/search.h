#pragma once
// The query screen: finds resumes by id, name, job intention, education
// level or school, one record table per match.
void search();
