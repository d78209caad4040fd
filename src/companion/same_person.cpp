/*
 * Finds resumes that share a phone or an e-mail by reducing each value to a key and gathering the
 * indexes that meet at one key. same_people builds the groups; shared_values, alike_as and
 * held_alike then word or test one group, guided by its phone and email flags. Groups hold
 * indexes, not resumes, so held_alike must get the same list, in the same order, that same_people
 * got.
 */
#include "companion/same_person.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>

#include "companion/data_table.h"
#include "companion/text/blanks.h"
#include "companion/text/statistic.h"
#include "companion/text/utf8_text.h"
#include "record/datafile.h"

namespace jd {

// Only ASCII digits are kept, so a country code stays in the key: +86 13800000001 gives
// 8613800000001, which does not meet 13800000001.
std::string phone_key(std::string_view phone) {
    std::string digits;
    digits.reserve(phone.size());
    for (char c : phone)
        if (c >= '0' && c <= '9')
            digits += c;
    return digits;
}

std::string email_key(std::string_view email) {
    std::string_view text = trimmed(email);
    std::string folded;
    return without_case(text, folded) ? std::string(text) : folded;
}

std::vector<person_group> same_people(const std::vector<contact>& people,
                                      const std::function<bool(const std::vector<std::size_t>&)>& counts) {
    // Each key's resumes, in their order, found by a hash of the key: a
    // register's keys are mostly different, and sorting them cost more.
    std::vector<person_group> sharing;
    std::vector<std::string> texts;  // what the keys of the maps view
    // The map keys are views into these strings, so the vector must not reallocate: a short string
    // can hold its characters inside itself, and moving it would leave the view dangling. Each
    // resume adds at most two keys, which this covers.
    texts.reserve(2 * people.size());
    std::unordered_map<std::string_view, std::size_t> phones;
    std::unordered_map<std::string_view, std::size_t> emails;
    auto add = [&](std::string key, std::size_t member, bool email) {
        if (key.empty())
            return;
        std::unordered_map<std::string_view, std::size_t>& seen = email ? emails : phones;
        auto found = seen.find(key);
        if (found == seen.end()) {
            // sharing.size() is the index of the group pushed next, so it has to be read before
            // that push.
            found = seen.emplace(texts.emplace_back(std::move(key)), sharing.size()).first;
            sharing.push_back({{}, !email, email});
        }
        sharing[found->second].members.push_back(member);
    };
    for (std::size_t n = 0; n < people.size(); ++n) {
        add(phone_key(people[n].phone), n, false);
        add(email_key(people[n].email), n, true);
    }
    std::vector<person_group> groups;
    for (person_group& one : sharing) {
        if (one.members.size() < 2 || !counts(one.members))
            continue;
        // Members ascend, as resumes are added in order, so equal sets compare equal. Phone {0, 2}
        // and e-mail {0, 2} become one group with both flags; {0, 2} and {0, 2, 5} stay two.
        auto same = std::find_if(groups.begin(), groups.end(),
                                 [&](const person_group& g) { return g.members == one.members; });
        if (same == groups.end()) {
            groups.push_back(std::move(one));
            continue;
        }
        same->phone = same->phone || one.phone;
        same->email = same->email || one.email;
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

// Stricter than the keys: 138 0000 0001 and 13800000001 share a key but are not held alike, nor
// are e-mails that differ in case. The group must have a member, as the first is read unchecked.
bool held_alike(const std::vector<contact>& people, const person_group& group) {
    const contact& first = people[group.members[0]];
    auto alike = [](std::string_view one, std::string_view other) {
        return one == other || trimmed(one) == trimmed(other);
    };
    return std::all_of(group.members.begin(), group.members.end(), [&](std::size_t n) {
        return (!group.phone || alike(people[n].phone, first.phone)) &&
               (!group.email || alike(people[n].email, first.email));
    });
}

}  // namespace jd
