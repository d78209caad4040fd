/*
 * Builds everything an operator would type as one string, before any session reads it.
 * long_session drives a writer: line() appends an answer, and texts() appends a whole resume and
 * also records in the model what its slot should then hold. query() reads the model back to work
 * out how many matches to press Enter for, so texts() must have run for a slot before a query
 * counts on it. The delete in a round leaves the model alone, because the same round enters that
 * slot again with the same name, level, post and school.
 */
#include "session_script.h"

#include <algorithm>
#include <string_view>

namespace {

const char* const levels[] = {"博士", "硕士", "本科学士", "专科学士"};
const char* const posts[] = {"后端工程师",     "前端工程师", "运维工程师", "SRE工程师",
                             "网络安全工程师", "测试工程师", "产品经理"};
const char* const schools[] = {"清华大学", "北京大学", "复旦大学", "浙江大学", "南京大学"};

// What the table holds: the texts each slot was given, cut as the text
// entry cuts them, so that the script knows how many matches to wait for.
struct model {
    std::string name[200], max_study[200], think[200], school[200];
};

// Keeps width - 1 bytes, the room a field has before its NUL. It counts bytes and not characters,
// so a Chinese character of three bytes may be split.
std::string cut(std::string_view text, std::size_t width) {
    return std::string(text.substr(0, std::min(text.size(), width - 1)));
}

struct writer {
    std::string script;
    model table;

    void line(std::string_view text) {
        script += text;
        script += '\n';
    }

    // The fifteen answers of slot k's resume.
    void texts(int k, std::string_view tip) {
        std::string name = "姓名" + std::to_string(k);
        line(name);
        line(k % 2 ? "男" : "女");
        line("1990.01.01");
        line("1380000" + std::to_string(k));
        line("user" + std::to_string(k) + "@example.com");
        line(levels[k % 4]);
        line(schools[k % 5]);
        line("计算机");
        line(std::to_string(k % 30));
        line(posts[k % 7]);
        line("C++");
        line("某公司");
        line("2015-2020");
        line("开发");
        line(tip);
        table.name[k] = cut(name, 20);
        table.max_study[k] = cut(levels[k % 4], 20);
        table.think[k] = cut(posts[k % 7], 20);
        table.school[k] = cut(schools[k % 5], 20);
    }

    // A query by text: the key, then one Enter for each match.
    void query(int option, std::string_view key, const std::string (&field)[200], bool first_only) {
        line(std::to_string(option));
        line(key);
        // The key is cut by its own limit, which can exceed the field's: a post of seven Chinese
        // characters, 21 bytes, stays whole here but was stored as 19, so it matches nothing and
        // gets no Enter.
        std::string stored_key = cut(key, option == 2 ? 20 : 30);
        for (const std::string& value : field) {
            if (value != stored_key)
                continue;
            line("");
            if (first_only)
                break;
        }
    }
};

}  // namespace

std::string long_session(int rounds, std::size_t big_answer) {
    writer w;
    w.line("1");
    for (int k = 0; k < 200; ++k) {
        w.line("1");
        w.line(std::to_string(k + 1));
        w.texts(k, "备注");
    }
    w.line("");  // the pause after the last slot
    const std::string big_tip(big_answer, 'x');
    for (int r = 0; r < rounds; ++r) {
        // 37 and 200 share no factor, so 200 rounds in a row visit every slot once: 0, 37, 74 and
        // so on, with round 6 at 222 % 200 = 22.
        int k = (r * 37) % 200;
        std::string id = std::to_string(k + 1);
        for (int listing = 0; listing < 5; ++listing) {
            w.line(listing == 0 && big_answer ? "2" + std::string(big_answer, ' ') : "2");
            w.line("");
        }
        w.line("3");
        w.line("1");
        w.line(id);
        w.line("");
        // Names are unique, so this takes one Enter; a level is shared by 50 slots and a school by
        // 40.
        w.query(2, w.table.name[k], w.table.name, false);
        w.query(3, posts[r % 7], w.table.think, true);
        w.query(4, levels[r % 4], w.table.max_study, false);
        w.query(5, schools[r % 5], w.table.school, false);
        w.line("6");
        w.script += "6\n1\n\n2\n\n3\n\n4\n";                       // statistics
        w.script += "4\n1\n" + id + "\n2\n1\n139\n1\n2\n\n\n2\n";  // new phone number
        w.script += "4\n1\n" + id + "\n1\n" + id + "\n";           // full modify
        w.texts(k, "改过");
        w.script += "1\n2\n\n\n2\n";
        w.script += "5\n1\n" + id + "\n1\n2\n\n2\n\n";  // delete
        w.script += "1\n1\n" + id + "\n";               // slot k again
        w.texts(k, big_answer ? std::string_view(big_tip) : "又来");
        w.line("");
    }
    w.line("9");
    return w.script;
}
