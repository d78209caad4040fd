// Long scripted sessions for the memory check and the benchmarks.
#pragma once

#include <cstddef>
#include <string>

// Fills every slot, then runs `rounds` rounds of listings, queries of every
// kind, statistics, a partial and a full modify and a delete (each save
// screen declined) and the entry that fills the wiped slot again; ends with
// 9. No save or load is confirmed, so the session never waits. With
// big_answer > 0, each round also gives one remark and one menu choice
// that many bytes long.
std::string long_session(int rounds, std::size_t big_answer = 0);
