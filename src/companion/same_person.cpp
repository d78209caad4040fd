#include "companion/same_person.h"

#include <algorithm>
#include <cstddef>
#include <tuple>

#include "companion/data_table.h"
#include "companion/text/blanks.h"
#include "companion/text/utf8_text.h"
#include "record/datafile.h"

namespace jd {

std::string phone_key(std::string_view phone) {
    std::string digits;
    for (char c : phone)
        if (c >= '0' && c <= '9')
            digits += c;
    return digits;
}

std::string email_key(std::string_view email) { return case_folded(trimmed(email)); }

namespace {

// One resume's phone or e-mail key.
struct keyed {
    bool email;
    std::string key;
    std::size_t member;
};

bool operator<(const keyed& a, const keyed& b) {
    return std::tie(a.email, a.key, a.member) < std::tie(b.email, b.key, b.member);
}

std::vector<keyed> keys_of(const std::vector<contact>& people) {
    std::vector<keyed> keys;
    for (std::size_t n = 0; n < people.size(); ++n) {
        if (std::string key = phone_key(people[n].phone); !key.empty())
            keys.push_back({false, key, n});
        if (std::string key = email_key(people[n].email); !key.empty())
            keys.push_back({true, key, n});
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace

std::vector<person_group> same_people(const std::vector<contact>& people,
                                      const std::function<bool(const std::vector<std::size_t>&)>& counts) {
    std::vector<keyed> keys = keys_of(people);
    std::vector<person_group> groups;
    for (std::size_t start = 0, end = 0; start < keys.size(); start = end) {
        person_group one;
        for (end = start;
             end < keys.size() && keys[end].email == keys[start].email && keys[end].key == keys[start].key;
             ++end)
            one.members.push_back(keys[end].member);
        if (one.members.size() < 2 || !counts(one.members))
            continue;
        (keys[start].email ? one.email : one.phone) = true;
        auto same = std::find_if(groups.begin(), groups.end(),
                                 [&](const person_group& g) { return g.members == one.members; });
        if (same != groups.end())
            same->email = same->email || one.email;
        else
            groups.push_back(one);
    }
    std::sort(groups.begin(), groups.end(),
              [](const person_group& a, const person_group& b) { return a.members < b.members; });
    return groups;
}

std::string shared_values(const contact& first, const person_group& group) {
    const text_field& phone = text_field_at<offsetof(struct person, number)>();
    const text_field& email = text_field_at<offsetof(struct person, email)>();
    auto quoted = [](std::string_view text) { return "“" + shown(text) + "”"; };
    std::string line;
    if (group.phone)
        line += std::string(phone.label) + " " + quoted(first.phone);
    if (group.phone && group.email)
        line += " 和";
    if (group.email)
        line += std::string(email.label) + " " + quoted(first.email);
    return line;
}

std::string alike_as(const person_group& group) {
    return group.phone && group.email ? " 相同（电话只比数字，邮箱不分大小写）"
           : group.phone              ? " 相同（只比数字）"
                                      : " 相同（不分大小写）";
}

bool held_alike(const std::vector<contact>& people, const person_group& group) {
    const contact& first = people[group.members[0]];
    return std::all_of(group.members.begin(), group.members.end(), [&](std::size_t n) {
        return (!group.phone || trimmed(people[n].phone) == trimmed(first.phone)) &&
               (!group.email || trimmed(people[n].email) == trimmed(first.email));
    });
}

}  // namespace jd
