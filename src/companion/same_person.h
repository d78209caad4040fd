// Resumes that may be one person entered twice: one phone number or one
// e-mail address, compared as check, import and the registers' check all
// compare them (a phone by its digits, so that 138 0000 0001 is
// 13800000001; an e-mail without the blanks around it and in any case).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace jd {

// A resume's phone and e-mail, as it holds them.
struct contact {
    std::string_view phone;
    std::string_view email;
};

// Two or more resumes, by their index among those given, in order, and
// what they share.
struct person_group {
    std::vector<std::size_t> members;
    bool phone = false;
    bool email = false;
};

// What a phone or an e-mail is compared by; empty when there is nothing to compare.
std::string phone_key(std::string_view phone);
std::string email_key(std::string_view email);

// The groups of resumes that share a phone or an e-mail and that `counts`
// keeps (for example: under two ids); a group that shares both is one. The
// groups are in the order of their first member.
std::vector<person_group> same_people(const std::vector<contact>& people,
                                      const std::function<bool(const std::vector<std::size_t>&)>& counts);

// "联系电话 “138…” 和个人电子邮箱 “z@…”": the values a group shares, as
// `first` holds them.
std::string shared_values(const contact& first, const person_group& group);

// How the values were compared, in brackets: " 相同（只比数字）" and the like.
std::string alike_as(const person_group& group);

// True when every member holds the shared values as the first does, but
// for the blanks around them.
bool held_alike(const std::vector<contact>& people, const person_group& group);

}  // namespace jd
